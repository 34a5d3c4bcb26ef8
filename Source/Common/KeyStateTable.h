#pragma once

#include <cstdint>

namespace Tandrel {

// Which keys (Qt key codes) are held down right now. The main window fills
// it from its key events; tools that act differently while a key is held
// (the 3D pick with W) read it.
class KeyStateTable {
public:
    static constexpr int32_t kKeyW = 87;

    static bool IsDown(int32_t key);
    // Codes outside the table are ignored.
    static void SetDown(int32_t key, bool down);
    static void ReleaseAll();
};

}  // namespace Tandrel
