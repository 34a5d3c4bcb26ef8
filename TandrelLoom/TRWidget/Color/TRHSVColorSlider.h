#pragma once

#include "TRColorSliderGroup.h"

namespace Tandrel {

// The channel sliders of hue in degrees, saturation and value in percent; white at first.
class TRHSVColorSlider : public TRColorSliderGroup {
    Q_OBJECT

public:
    explicit TRHSVColorSlider(QWidget* parent = nullptr);
    ~TRHSVColorSlider() override;

signals:
    // The colour after a user change; true for a strip press and every spin
    // box edit.
    void ChangeHSVColor(const QColor& colour, bool pressed = false);

protected:
    void ReportColor(const QColor& colour, bool pressed) override { emit ChangeHSVColor(colour, pressed); }
};

}  // namespace Tandrel
