#pragma once

#include "Ingredient/Camera.h"
#include "Math/vec2.h"
#include "Common/PacxRecords.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace Tandrel::Test {

// A 2D camera on which one pixel is one world unit.
inline std::unique_ptr<Camera> NewPixelCamera()
{
    auto camera = std::make_unique<Camera>();
    camera->SetViewportRect(0, 0, 100, 100);
    camera->SetOrthoWidth(50.0f);
    return camera;
}

// The corners of an axis-aligned square, counter-clockwise from (x, y).
inline std::vector<vec2> Square(float x, float y, float side)
{
    return {vec2(x, y), vec2(x + side, y), vec2(x + side, y + side), vec2(x, y + side)};
}

// A parsed PACX line through the given points (one size each).
inline PacxLineRecord LineRecord(int32_t gid, int32_t type, std::initializer_list<vec2> positions)
{
    PacxLineRecord record;
    record.m_GID = gid;
    record.m_CurveType = type;
    for (const vec2& p : positions)
        record.m_Points.push_back({{}, p});
    return record;
}

}  // namespace Tandrel::Test
