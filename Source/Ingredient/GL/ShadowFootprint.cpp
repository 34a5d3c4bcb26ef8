/*
 * Reported points are projected to window texels and gathered into one bounding box, which Drawn
 * turns into a whole-texel rect on the map. The static reports reach the innermost living
 * footprint through a file-wide pointer, and an outer one resumes when the inner ends without
 * receiving its box. A point that cannot be projected makes the footprint unbounded for the rest
 * of its life. The rect functions are independent of that state and treat a rect without area as
 * empty.
 */
#include "Ingredient/GL/ShadowFootprint.h"

#include "Ingredient/GL/CurrentGLTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tandrel {
namespace {

// The footprint collecting now; null outside the shadow pass.
ShadowFootprint* g_current = nullptr;

// Texels a primitive may cover past its corners: the width of a line or a
// point, and the rasteriser's snapping of the corners.
constexpr double kMarginTexels = 2.0;

}  // namespace

ShadowFootprint::ShadowFootprint(int mapWidth, int mapHeight)
    : m_mapWidth(mapWidth), m_mapHeight(mapHeight), m_outer(g_current)
{
    g_current = this;
}

ShadowFootprint::~ShadowFootprint()
{
    g_current = m_outer;
}

void ShadowFootprint::AddPoints(std::span<const vec3> points)
{
    if (g_current != nullptr)
        g_current->Add(points);
}

void ShadowFootprint::AddUnbounded()
{
    if (g_current != nullptr)
        g_current->m_unbounded = true;
}

void ShadowFootprint::Add(std::span<const vec3> points)
{
    if (m_unbounded || points.empty())
        return;
    // One transform serves the whole span, so points must be reported while the matrices of their
    // draw are current.
    const CurrentGLTransform transform;
    // Column-major: clip = m * point.
    const CurrentGLTransform::Matrix& m = transform.ObjectToClip();
    for (const vec3& p : points) {
        const double x = p.x;
        const double y = p.y;
        const double z = p.z;
        // The test on w is written as a negated comparison so that NaN fails it as well as zero
        // and negative values.
        const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
        // Behind the eye a projection's points wrap round: nothing bounds
        // what they draw.
        if (!(w > 0.0) || !std::isfinite(w)) {
            m_unbounded = true;
            return;
        }
        // Clip to window: divide by w, then map -1..1 to 0..width. On a map 1024 wide, clip x 0.5
        // with w 1 gives (0.5 + 1) * 0.5 * 1024 = 768.
        const double windowX = ((m[0] * x + m[4] * y + m[8] * z + m[12]) / w + 1.0) * 0.5 * m_mapWidth;
        const double windowY = ((m[1] * x + m[5] * y + m[9] * z + m[13]) / w + 1.0) * 0.5 * m_mapHeight;
        if (!std::isfinite(windowX) || !std::isfinite(windowY)) {
            m_unbounded = true;
            return;
        }
        // The first point sets both ends; starting from the initial zeros would stretch every box
        // to the map's lower left corner.
        if (!m_any) {
            m_minX = m_maxX = windowX;
            m_minY = m_maxY = windowY;
            m_any = true;
            continue;
        }
        m_minX = std::min(m_minX, windowX);
        m_maxX = std::max(m_maxX, windowX);
        m_minY = std::min(m_minY, windowY);
        m_maxY = std::max(m_maxY, windowY);
    }
}

ShadowFootprint::Rect ShadowFootprint::Drawn() const
{
    if (m_unbounded)
        return Whole(m_mapWidth, m_mapHeight);
    if (!m_any)
        return {};
    // Clamping comes before the conversion to int, as a point far off the map may exceed the range
    // of int.
    const auto clampX = [this](double x) { return int(std::clamp(x, 0.0, double(m_mapWidth))); };
    const auto clampY = [this](double y) { return int(std::clamp(y, 0.0, double(m_mapHeight))); };
    // Rounding goes outwards after the margin: x from 10.3 to 20.6 becomes 8.3 to 22.6, then 8 to
    // 23, a width of 15. A box wholly beyond one side has both ends clamped to that side and comes
    // out empty.
    const int left = clampX(std::floor(m_minX - kMarginTexels));
    const int right = clampX(std::ceil(m_maxX + kMarginTexels));
    const int bottom = clampY(std::floor(m_minY - kMarginTexels));
    const int top = clampY(std::ceil(m_maxY + kMarginTexels));
    return {left, bottom, right - left, top - bottom};
}

ShadowFootprint::Rect ShadowFootprint::Intersection(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x);
    const int bottom = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int top = std::min(a.y + a.height, b.y + b.height);
    // Rects that only touch share no texel: x 0 to 4 and x 4 to 8 give left = right = 4, hence
    // empty.
    if (a.IsEmpty() || b.IsEmpty() || left >= right || bottom >= top)
        return {};
    return {left, bottom, right - left, top - bottom};
}

std::array<ShadowFootprint::Rect, 4> ShadowFootprint::Outside(const Rect& whole, const Rect& hole)
{
    if (whole.IsEmpty())
        return {};
    const int left = whole.x;
    const int right = whole.x + whole.width;
    const int bottom = whole.y;
    const int top = whole.y + whole.height;
    // The hole as far as it lies inside whole.
    const int holeLeft = std::clamp(hole.x, left, right);
    const int holeRight = std::clamp(hole.x + hole.width, left, right);
    const int holeBottom = std::clamp(hole.y, bottom, top);
    const int holeTop = std::clamp(hole.y + hole.height, bottom, top);
    if (hole.IsEmpty() || holeLeft >= holeRight || holeBottom >= holeTop)
        return {whole, Rect{}, Rect{}, Rect{}};
    // For whole {0, 0, 10, 10} and hole {2, 3, 4, 5}: below {0, 0, 10, 3}, above {0, 8, 10, 2},
    // left {0, 3, 2, 5}, right {6, 3, 4, 5}, together 80 texels, which is 100 less the hole's 20.
    return {Rect{left, bottom, whole.width, holeBottom - bottom}, Rect{left, holeTop, whole.width, top - holeTop},
            Rect{left, holeBottom, holeLeft - left, holeTop - holeBottom},
            Rect{holeRight, holeBottom, right - holeRight, holeTop - holeBottom}};
}

ShadowFootprint::Rect ShadowFootprint::Union(const Rect& a, const Rect& b)
{
    // An empty rect still has a position, often 0, 0, which would otherwise pull the union towards
    // it.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const int left = std::min(a.x, b.x);
    const int bottom = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

}  // namespace Tandrel
