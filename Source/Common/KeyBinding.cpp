#include "Common/KeyBinding.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

namespace Tandrel {

namespace {

constexpr int kShift = ViewControlSettings::kShiftMask;
constexpr int kCtrl = ViewControlSettings::kCtrlMask;
constexpr int kModifierBits = kShift | kCtrl | ViewControlSettings::kAltMask | ViewControlSettings::kSpaceMask;
constexpr int kLeft = ViewControlSettings::kLeftButton;

using Matcher = bool (*)(const ViewControlSettings&, int, int);

bool MatchWithLibraryState(Matcher matcher)
{
    const Library& library = Library::Instance();
    const ViewControlSettings* settings = library.GetViewControlSettings();
    return settings && matcher(*settings, library.GetCurrentModifierKeys(), library.GetCurrentMouseButtons());
}

}  // namespace

bool MatchesModifierBinding(int bindingKeys, int currentKeys)
{
    const int binding = bindingKeys & kModifierBits;
    const int current = currentKeys & kModifierBits;
    // No key, Ctrl alone or Shift alone: the binding's keys must be held, and
    // besides them only Ctrl and Shift may be.
    if (binding == 0 || binding == kCtrl || binding == kShift)
        return (current & binding) == binding && (current & ~(kCtrl | kShift)) == 0;
    // Space, Alt and every combination: exactly those keys.
    return current == binding;
}

bool MatchesButtonBinding(int bindingButtons, int currentButtons)
{
    if (currentButtons == bindingButtons)
        return true;
    return (bindingButtons & kLeft) == 0 && currentButtons == (bindingButtons | kLeft);
}

bool MatchesViewBinding(int keys, int mouse, int currentKeys, int currentButtons)
{
    return MatchesModifierBinding(keys, currentKeys) && MatchesButtonBinding(mouse, currentButtons);
}

bool MatchesViewBinding(int keys, int mouse)
{
    const Library& library = Library::Instance();
    return MatchesViewBinding(keys, mouse, library.GetCurrentModifierKeys(), library.GetCurrentMouseButtons());
}

bool MatchRotationBinding(const ViewControlSettings& s, int currentKeys, int currentButtons)
{
    return MatchesViewBinding(s.GetRotationKey1() | s.GetRotationKey2(), s.GetRotationMouse(), currentKeys,
                              currentButtons);
}

bool MatchPanningBinding(const ViewControlSettings& s, int currentKeys, int currentButtons)
{
    const int keys = s.GetPanningKey1() | s.GetPanningKey2();
    if (MatchesViewBinding(keys, s.GetPanningMouse(), currentKeys, currentButtons))
        return true;
    const int secondKeys = s.GetPanningSubMouse() == s.GetPanningMouse() ? keys : 0;
    return MatchesViewBinding(secondKeys, s.GetPanningSubMouse(), currentKeys, currentButtons);
}

bool MatchPopupMenuBinding(const ViewControlSettings& s, int currentKeys, int currentButtons)
{
    return MatchesViewBinding(s.GetPopupMenuKey1() | s.GetPopupMenuKey2(), s.GetPopupMenuMouse(), currentKeys,
                              currentButtons);
}

bool MatchZoomBinding(const ViewControlSettings& s, int currentKeys, int currentButtons)
{
    return MatchesViewBinding(s.GetZoomKey1() | s.GetZoomKey2(), s.GetZoomMouse(), currentKeys, currentButtons);
}

bool MatchAxisMovementBinding(const ViewControlSettings& s, int currentKeys, int currentButtons)
{
    return MatchesViewBinding(s.GetAxisMovementKey(), s.GetPanningMouse(), currentKeys, currentButtons) ||
           MatchesViewBinding(s.GetAxisMovementKey(), s.GetPanningSubMouse(), currentKeys, currentButtons);
}

bool MatchRotationBinding()
{
    return MatchWithLibraryState(MatchRotationBinding);
}

bool MatchPanningBinding()
{
    return MatchWithLibraryState(MatchPanningBinding);
}

bool MatchPopupMenuBinding()
{
    return MatchWithLibraryState(MatchPopupMenuBinding);
}

bool MatchZoomBinding()
{
    return MatchWithLibraryState(MatchZoomBinding);
}

bool MatchAxisMovementBinding()
{
    return MatchWithLibraryState(MatchAxisMovementBinding);
}

}  // namespace Tandrel
