#include "TRWidget/TRSubFrame.h"

#include "TRWidget/TRPalette.h"

namespace Tandrel {

TRSubFrame::TRSubFrame(QWidget* parent) : TRFixedNameFrame(parent)
{
    ApplyFixedStyle(QStringLiteral("frame_Sub"),
                    QStringLiteral("QFrame#%1 {background-color: %2; border: 1px solid; border-color: %3; "
                                   "border-bottom-color: %4; border-right-color: %4;}"),
                    {TRPalette::kWindow, TRPalette::kOutline, TRPalette::kRaisedLight});
}

}  // namespace Tandrel
