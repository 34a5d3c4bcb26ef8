#pragma once

#include <cstdint>

namespace Tandrel {

// The display switches of a cloth controller. The document keeps the last
// removed controller's switches, so the next cloth starts with them.
class ClothControllerDisplayState {
public:
    ClothControllerDisplayState() = default;
    ClothControllerDisplayState(const ClothControllerDisplayState&) = default;
    ClothControllerDisplayState& operator=(const ClothControllerDisplayState&) = default;
    virtual ~ClothControllerDisplayState() = default;

    int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode) { m_displayMode = mode; }

private:
    int32_t m_displayMode = 0;
};

}  // namespace Tandrel
