/*
 * Turns the small codes of keys and mouse buttons into bit masks through fixed tables, without
 * touching any object's state.
 */
#include "Ingredient/ViewControlSettings.h"

namespace Tandrel {

int32_t ViewControlSettings::KeyCodeToMask(int32_t code)
{
    switch (code) {
    case 1:
        return kCtrlMask;
    case 2:
        return kAltMask;
    case 3:
        return kShiftMask;
    case 4:
        return kSpaceMask;
    default:
        return 0;
    }
}

int32_t ViewControlSettings::MouseCodeToMask(int32_t code)
{
    switch (code) {
    case 0:
        return kLeftButton;
    case 1:
        return kRightButton;
    case 2:
        return kMiddleButton;
    case 3:
        return kLeftButton | kRightButton;
    default:
        return 0;
    }
}

int32_t ViewControlSettings::PanningMouseCodeToMask(int32_t code)
{
    // Other codes take the common table: 2 still gives the middle button, and an unknown code
    // gives 0.
    return code == 3 ? kLeftButton : MouseCodeToMask(code);
}

}  // namespace Tandrel
