/*
 * Sets up the shared slider group with three rows that each run to 255 and carry no unit;
 * ReportColor hands each reported colour on as ChangeRGBColor.
 */
#include "TRRGBColorSlider.h"

namespace Tandrel {

TRRGBColorSlider::TRRGBColorSlider(QWidget* parent)
    : TRColorSliderGroup(Space::Rgb,
                         {
        {" R", "RedSlider", TRColorSlider::Red, "SpRed", 255, nullptr},
        {" G", "GreenSlider", TRColorSlider::Green, "SpGreen", 255, nullptr},
        {" B", "BlueSlider", TRColorSlider::Blue, "SpBlue", 255, nullptr},
                         },
                         parent)
{
}

TRRGBColorSlider::~TRRGBColorSlider() = default;

}  // namespace Tandrel
