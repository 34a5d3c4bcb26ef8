#include "TRWidget/TRSubInnerFrame.h"

#include "TRWidget/TRPalette.h"

namespace Tandrel {

TRSubInnerFrame::TRSubInnerFrame(QWidget* parent) : TRFixedNameFrame(parent)
{
    ApplyFixedStyle(QStringLiteral("frame_SubInner"),
                    QStringLiteral("QFrame#%1 {background: %2; border: 1px solid; border-color: %3; "
                                   "border-bottom-color: %4; border-right-color: %4;}"),
                    {TRPalette::kDialog, TRPalette::kOutline, TRPalette::kRaisedLight});
}

}  // namespace Tandrel
