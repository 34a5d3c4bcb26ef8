#pragma once

namespace Tandrel {

// Which keys are held down: the main window records every press and
// release, the core reads the keys that change what a click does.
class PressedKeys {
public:
    static void SetPressed(int key, bool pressed);
    static bool IsPressed(int key);
    static void ReleaseAll();
};

}  // namespace Tandrel
