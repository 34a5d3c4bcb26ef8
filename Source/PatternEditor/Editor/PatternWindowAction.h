#pragma once

#include "Math/vec2.h"

#include <cstdint>

namespace Tandrel {

// A mouse tool of the 2D pattern window that keeps state of its own while
// the editor is in its mode; the editor owns it and drops it on every mode
// change.
class PatternWindowAction {
public:
    PatternWindowAction() = default;
    PatternWindowAction(const PatternWindowAction&) = delete;
    PatternWindowAction& operator=(const PatternWindowAction&) = delete;
    virtual ~PatternWindowAction() = default;

    // Draws the patterns the way the tool shows them, and its overlay.
    virtual void Draw() {}
    // The Delete command while the tool is active; what it returns goes back
    // to the window host.
    virtual int32_t DeleteSelection() { return 0; }
    // Abandons whatever the tool has half done.
    virtual void StartOverOperation() {}

    // The point is in the pattern window's world; keyFlags are the keyboard
    // modifiers of the event (Shift 0x2000000, Control 0x4000000).
    virtual void OnMousePress(const vec2& /*point*/, bool /*button*/, int32_t /*keyFlags*/, int32_t& /*cursor*/) {}
    virtual void OnMouseMove(const vec2& /*point*/, bool /*buttonHeld*/, int32_t /*keyFlags*/, int32_t& /*cursor*/)
    {
    }
    virtual void OnMouseRelease(const vec2& /*point*/) {}
    // keyFlags as for the mouse: the modifiers after the key changed.
    virtual void OnKeyPress(int32_t /*keyFlags*/, int32_t& /*cursor*/) {}
    virtual void OnKeyRelease(int32_t /*keyFlags*/, int32_t& /*cursor*/) {}
};

}  // namespace Tandrel
