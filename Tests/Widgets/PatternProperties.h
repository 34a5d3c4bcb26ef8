#pragma once
// Pattern properties the bound-editor tests edit, as getters and setters of
// the editors' form, and a small square pattern outline.

#include "PatternEditor/Model/Pattern.h"

#include <vector>

namespace Tandrel::EditorTest {

inline std::vector<vec2> Square(float x, float side = 10.0f)
{
    return {vec2(x, 0), vec2(x + side, 0), vec2(x + side, side), vec2(x, side)};
}

inline bool Draped(Pattern& pattern)
{
    return pattern.IsDraped();
}

inline void SetDraped(Pattern& pattern, bool value)
{
    pattern.SetDraped(value);
}

inline int Layer(Pattern& pattern)
{
    return pattern.GetLayer();
}

inline void SetLayer(Pattern& pattern, int value)
{
    pattern.SetLayer(value);
}

inline float Weft(Pattern& pattern)
{
    return pattern.GetShrinkageWeft();
}

inline void SetWeft(Pattern& pattern, float value)
{
    pattern.SetShrinkageWeft(value);
}

}  // namespace Tandrel::EditorTest
