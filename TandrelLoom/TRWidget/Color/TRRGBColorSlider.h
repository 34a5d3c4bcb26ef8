#pragma once

#include "TRColorSliderGroup.h"

namespace Tandrel {

// The channel sliders of red, green and blue; its colour is invalid until the first colour arrives.
class TRRGBColorSlider : public TRColorSliderGroup {
    Q_OBJECT

public:
    explicit TRRGBColorSlider(QWidget* parent = nullptr);
    ~TRRGBColorSlider() override;

signals:
    // The colour after a user change; true for a strip press and every spin
    // box edit.
    void ChangeRGBColor(const QColor& colour, bool pressed = false);

protected:
    void ReportColor(const QColor& colour, bool pressed) override { emit ChangeRGBColor(colour, pressed); }
};

}  // namespace Tandrel
