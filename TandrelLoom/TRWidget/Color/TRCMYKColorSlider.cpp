/*
 * Passes the base slider group four channels, each with 100 and a percent sign, and turns the
 * base's ReportColor call into ChangeCMYKColor, which keeps the pressed flag as given.
 */
#include "TRCMYKColorSlider.h"

namespace Tandrel {

TRCMYKColorSlider::TRCMYKColorSlider(QWidget* parent)
    : TRColorSliderGroup(Space::Cmyk,
                         {
        {" C", "CyanSlider", TRColorSlider::Cyan, "SpCyan", 100, "%"},
        {" M", "MagentaSlider", TRColorSlider::Magenta, "SpMagenta", 100, "%"},
        {" Y", "YellowSlider", TRColorSlider::Yellow, "SpYellow", 100, "%"},
        {" K", "BlackSlider", TRColorSlider::Black, "SpBlack", 100, "%"},
                         },
                         parent)
{
}

TRCMYKColorSlider::~TRCMYKColorSlider() = default;

}  // namespace Tandrel
