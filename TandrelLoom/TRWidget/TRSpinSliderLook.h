#pragma once

#include <QEvent>
#include <QLatin1String>
#include <QSlider>

namespace Tandrel {

// The slider looks of the spin slider rows: the sub-page drawn with the
// plain pictures while the row edits, with the "_2" pictures at rest.
struct TRSpinSliderLook {
    static constexpr const char* kSliderEditing =
        "QSlider::sub-page:horizontal {border-image: url(:TandrelLoom/Resources/Common/img_control_horizontal_bar.png) 1; "
        "border-width: 1px;}QSlider::sub-page:vertical {border-image: "
        "url(:TandrelLoom/Resources/Common/img_control_vertical_bar.png) 1; border-width: 1px;}";
    static constexpr const char* kSliderResting =
        "QSlider::sub-page:horizontal {border-image: url(:TandrelLoom/Resources/Common/img_control_horizontal_bar_2.png) "
        "1; border-width: 1px;}QSlider::sub-page:vertical {border-image: "
        "url(:TandrelLoom/Resources/Common/img_control_vertical_bar_2.png) 1; border-width: 1px;}";

    // The slider's look follows the focus of the row's position fields.
    static void FollowFocus(QSlider* slider, const QEvent* event)
    {
        if (event->type() == QEvent::FocusIn)
            slider->setStyleSheet(QLatin1String(kSliderEditing));
        else if (event->type() == QEvent::FocusOut)
            slider->setStyleSheet(QLatin1String(kSliderResting));
    }

    // Position steps of an angle delta: whole degrees of fifteen.
    static int WheelSteps(int angleDelta) { return (angleDelta / 8) / 15; }
};

}  // namespace Tandrel
