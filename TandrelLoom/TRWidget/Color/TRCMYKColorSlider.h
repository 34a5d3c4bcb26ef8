#pragma once

#include "TRColorSliderGroup.h"

namespace Tandrel {

// The channel sliders of cyan, magenta, yellow and black in percent; white at first.
class TRCMYKColorSlider : public TRColorSliderGroup {
    Q_OBJECT

public:
    explicit TRCMYKColorSlider(QWidget* parent = nullptr);
    ~TRCMYKColorSlider() override;

signals:
    // The colour after a user change; true for a strip press and every spin
    // box edit.
    void ChangeCMYKColor(const QColor& colour, bool pressed = false);

protected:
    void ReportColor(const QColor& colour, bool pressed) override { emit ChangeCMYKColor(colour, pressed); }
};

}  // namespace Tandrel
