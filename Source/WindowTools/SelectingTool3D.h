#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel {

// The screen region of the cloth-vertex tools: a box spanned by its first
// point and the moving corner, or a lasso through its points. Points are
// window pixels with y measured from the bottom of the viewport.
class SelectingTool3D {
public:
    enum Kind : int32_t { kBox = 0, kLasso = 1 };
    using VertexRef = std::pair<int32_t, int32_t>;
    // A lasso point this close to the last one is not added (pixels).
    static constexpr float kLassoStep = 1.0f;

    SelectingTool3D() = default;
    virtual ~SelectingTool3D() = default;

    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetKind() const { return m_kind; }
    void Clear() { m_points.clear(); }
    void AddPoint(const vec2& p) { m_points.push_back(p); }
    void SetCurrentPoint(const vec2& p) { m_currentPoint = p; }
    const vec2& GetCurrentPoint() const { return m_currentPoint; }
    bool IsEmpty() const { return m_points.empty(); }
    // The newest point; the region must not be empty.
    const vec2& LastPoint() const { return m_points.back(); }
    const std::vector<vec2>& GetPoints() const { return m_points; }
    // Inside the polygon of the points (even-odd rule).
    bool Contains(const vec2& p) const;
    // Smallest and largest x and y over the points and the current point.
    void GetBounds(vec2& min, vec2& max) const;
    // A box becomes its four corners, counter-clockwise from the lowest x
    // and y; a lasso stays as it is.
    void MakeBoxPolygon();
    // Every (pattern, vertex) whose window position lies inside.
    void CollectInside(const std::vector<std::vector<vec2>>& positions, std::set<VertexRef>& out);
    void DrawOutline() const;
    // The outline in two-colour dashes.
    void DrawStippled(const float colourA[3], const float colourB[3]) const;

private:
    int32_t m_kind = kBox;
    std::vector<vec2> m_points;
    vec2 m_currentPoint;
};

}  // namespace Tandrel
