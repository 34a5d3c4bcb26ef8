#include "TRWidget/TROutterFrame.h"

#include "TRWidget/TRPalette.h"

namespace Tandrel {

TROutterFrame::TROutterFrame(QWidget* parent) : TRFixedNameFrame(parent)
{
    ApplyFixedStyle(QStringLiteral("frame_Outter"), QStringLiteral("QFrame#%1 {background: %2; border: 1px solid %3;}"),
                    {TRPalette::kPanel, TRPalette::kOutline});
}

}  // namespace Tandrel
