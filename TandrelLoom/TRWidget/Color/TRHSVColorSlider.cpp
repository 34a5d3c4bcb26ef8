/*
 * Sets up the shared slider group with hue up to 360 and saturation and value up to 100;
 * ReportColor hands each reported colour on as ChangeHSVColor.
 */
#include "TRHSVColorSlider.h"

namespace Tandrel {

TRHSVColorSlider::TRHSVColorSlider(QWidget* parent)
    : TRColorSliderGroup(Space::Hsv,
                         {
        {" H", "HueSlider", TRColorSlider::Hue, "SpHue", 360, "o"},
        {" S", "SatSlider", TRColorSlider::Sat, "SpSat", 100, "%"},
        {" V", "ValSlider", TRColorSlider::Val, "SpVal", 100, "%"},
                         },
                         parent)
{
    repaint();
}

TRHSVColorSlider::~TRHSVColorSlider() = default;

}  // namespace Tandrel
