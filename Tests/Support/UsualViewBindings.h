#pragma once

#include "Ingredient/ViewControlSettings.h"

namespace Tandrel::Test {

// The view-control bindings of a usual set-up: popup on the right button,
// panning on the middle button, zoom with Alt and the right button.
inline void ApplyUsualViewBindings(ViewControlSettings& settings)
{
    settings.SetPopupMenuKey1(0);
    settings.SetPopupMenuKey2(0);
    settings.SetPopupMenuMouse(1);
    settings.SetPanningKey1(0);
    settings.SetPanningKey2(0);
    settings.SetPanningMouse(2);
    settings.SetPanningSubMouse(2);
    settings.SetZoomKey1(2);
    settings.SetZoomKey2(0);
    settings.SetZoomMouse(1);
}

}  // namespace Tandrel::Test
