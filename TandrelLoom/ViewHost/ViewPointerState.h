#pragma once

#include <Qt>

class QKeyEvent;

// The program's shared pointer state (the Library's current mouse buttons
// and modifier keys) as both window hosts record it from their events:
// buttons 1 left, 2 right, 4 middle; Control, Shift and Alt by their Qt
// values, and 0x20 while the space bar is held.
class ViewPointerState {
public:
    static int ButtonBits(Qt::MouseButtons buttons);
    static int ModifierBits(Qt::KeyboardModifiers modifiers);
    // The modifiers of the event, with the space bar from the held-key table.
    static void RecordModifiers(Qt::KeyboardModifiers modifiers);
    // A modifier key's own event: platforms differ on whether its modifiers
    // hold the key itself, so the key decides.
    static void RecordKeyModifiers(const QKeyEvent& event, bool pressed);
    static void Record(int buttons, Qt::KeyboardModifiers modifiers);
    // What a released button leaves: its bit and the modifiers it was
    // released with are cleared, not flipped. A press of another button in
    // between has already rewritten the record; a flip would put the
    // released button back into it.
    static void ClearReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
};
