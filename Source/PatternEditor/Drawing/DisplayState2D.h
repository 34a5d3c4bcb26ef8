#pragma once

#include "Math/vec3.h"

#include <array>
#include <cstdint>

namespace Tandrel {

// The drawing style of one kind of item (points or lines) for one drawing
// call: the call's mode flags and a size (point size or line width) and an
// RGB colour per state, in the order normal, selected, highlighted,
// selected and highlighted.
struct DisplayStatePointLine {
    enum State : int32_t { kNormal = 0, kSelected = 1, kHighlighted = 2, kSelectedHighlighted = 3 };

    virtual ~DisplayStatePointLine() = default;

    static State StateOf(bool selected, bool highlighted)
    {
        if (highlighted)
            return selected ? kSelectedHighlighted : kHighlighted;
        return selected ? kSelected : kNormal;
    }
    void SetAll(float size, const vec3& colour)
    {
        m_Sizes.fill(size);
        m_Colors.fill(colour);
    }

    int32_t m_Mode = 0;
    std::array<float, 4> m_Sizes{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<vec3, 4> m_Colors{};
};

// A shape's drawing style: its points part, then its lines part.
struct DisplayState2D {
    virtual ~DisplayState2D() = default;

    DisplayStatePointLine m_Points;
    DisplayStatePointLine m_Lines;
};

}  // namespace Tandrel
