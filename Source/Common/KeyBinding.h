#pragma once

namespace Tandrel {

class ViewControlSettings;

// Whether the keys and buttons held at the latest view event match one of
// the user's view-control bindings. Some extras are tolerated: Ctrl and
// Shift on a binding of no key, Shift on a Ctrl binding, Ctrl on a Shift
// binding, and the left button on a binding without it.
//
// Modifier masks: Shift 0x2000000, Ctrl 0x4000000, Alt 0x8000000, space bar
// 0x20 (only these four bits take part); buttons: left 1, right 2, middle 4.

// The key test of a binding's key mask against the held modifiers.
bool MatchesModifierBinding(int bindingKeys, int currentKeys);
// The button test of a binding's button mask against the held buttons.
bool MatchesButtonBinding(int bindingButtons, int currentButtons);

// Both tests, against the held state given or, without it, against the
// Library's current modifier keys and mouse buttons.
bool MatchesViewBinding(int keys, int mouse, int currentKeys, int currentButtons);
bool MatchesViewBinding(int keys, int mouse);

// The bindings of a record against the held state given.
bool MatchRotationBinding(const ViewControlSettings& settings, int currentKeys, int currentButtons);
// The panning binding, else the second panning mouse: with the panning keys
// when it is the same button mask, with no key when it differs.
bool MatchPanningBinding(const ViewControlSettings& settings, int currentKeys, int currentButtons);
bool MatchPopupMenuBinding(const ViewControlSettings& settings, int currentKeys, int currentButtons);
bool MatchZoomBinding(const ViewControlSettings& settings, int currentKeys, int currentButtons);
// The axis-movement key with either panning mouse.
bool MatchAxisMovementBinding(const ViewControlSettings& settings, int currentKeys, int currentButtons);

// The same against the Library's record (read at each call, so a reload of
// the preferences takes effect at the next event) and its current state.
// False when the record has been released.
bool MatchRotationBinding();
bool MatchPanningBinding();
bool MatchPopupMenuBinding();
bool MatchZoomBinding();
bool MatchAxisMovementBinding();

}  // namespace Tandrel
