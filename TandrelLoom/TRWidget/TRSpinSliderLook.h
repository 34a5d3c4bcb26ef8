#pragma once

#include "TRWidget/TRFieldLook.h"

#include <QEvent>
#include <QSlider>

namespace Tandrel {

// The slider looks of the spin slider rows: the sub-page drawn with the
// plain pictures while the row edits, with the "_2" pictures at rest (rules
// of the application sheet chosen by the slider's look property).
struct TRSpinSliderLook {
    static void ShowResting(QSlider* slider)
    {
        TRFieldLook::SetLookProperty(slider, TRFieldLook::kSliderProperty, "resting");
    }

    // The slider's look follows the focus of the row's position fields.
    static void FollowFocus(QSlider* slider, const QEvent* event)
    {
        if (event->type() == QEvent::FocusIn)
            TRFieldLook::SetLookProperty(slider, TRFieldLook::kSliderProperty, "editing");
        else if (event->type() == QEvent::FocusOut)
            ShowResting(slider);
    }

    // Position steps of an angle delta: whole degrees of fifteen.
    static int WheelSteps(int angleDelta) { return (angleDelta / 8) / 15; }
};

}  // namespace Tandrel
