/*
 * Implements the box or lasso region: its bounds, its point-in-polygon tests and its dashed
 * outline. A drag fills m_points and m_currentPoint; MakeBoxPolygon then turns a box into four
 * corners, so that box and lasso share the same tests. Contains checks one point against every
 * edge, while CollectInside sorts the edges into EdgeBands first, to test many points cheaply.
 * Both use the same crossing rule and must be changed together.
 */
#include "WindowTools/SelectingTool3D.h"

#include <GL/glew.h>

#include <algorithm>

namespace Tandrel {

bool SelectingTool3D::Contains(const vec2& p) const
{
    bool inside = false;
    const size_t n = m_points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const vec2& a = m_points[i];
        const vec2& b = m_points[j];
        // Counts the edges crossed to the right of p. The first test also rules out level edges,
        // so the division never meets zero. For a square from 0 to 10 and p = (5, 5), only the
        // edge at x = 10 counts, and one crossing means inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void SelectingTool3D::GetBounds(vec2& min, vec2& max) const
{
    // Starting from the current point gives an empty region defined bounds.
    min = max = m_currentPoint;
    for (const vec2& p : m_points) {
        min = vec2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = vec2(std::max(max.x, p.x), std::max(max.y, p.y));
    }
}

// The first point must still be the pressed corner when this runs. A press at (10, 40) dragged to
// (30, 20) gives (10, 20), (30, 20), (30, 40), (10, 40).
void SelectingTool3D::MakeBoxPolygon()
{
    if (m_kind != kBox || m_points.empty())
        return;
    const vec2 a = m_points.front();
    const vec2 lo(std::min(a.x, m_currentPoint.x), std::min(a.y, m_currentPoint.y));
    const vec2 hi(std::max(a.x, m_currentPoint.x), std::max(a.y, m_currentPoint.y));
    m_points = {lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)};
}

namespace {

// The polygon's edges sorted into horizontal bands of the bounding box, so
// that a point meets only the edges that span its own band: a long lasso
// over a dense cloth then costs a few edges per vertex, not all of them.
class EdgeBands {
public:
    EdgeBands(const std::vector<vec2>& points, float low, float high)
        : m_points(points), m_low(low)
    {
        const size_t n = points.size();
        const size_t bands = std::clamp<size_t>(n, 1, kMaxBands);
        const float span = high - low;
        // A polygon of zero height gets scale 0, which puts everything into band 0.
        m_scale = span > 0.0f ? static_cast<float>(bands) / span : 0.0f;
        m_last = bands - 1;
        std::vector<uint32_t> counts(bands + 1, 0u);
        const auto forEachBand = [&](auto&& visit) {
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float y0 = std::min(points[i].y, points[j].y);
                const float y1 = std::max(points[i].y, points[j].y);
                for (size_t b = Band(y0), e = Band(y1); b <= e; ++b)
                    visit(b, static_cast<uint32_t>(i));
            }
        };
        // Counting one slot ahead lets the running sum yield start offsets: bands with 2 and 3
        // edges give 0, 2, 3 and then 0, 2, 5.
        forEachBand([&](size_t band, uint32_t) { ++counts[band + 1]; });
        for (size_t b = 0; b < bands; ++b)
            counts[b + 1] += counts[b];
        // Copied before the second pass, which advances counts as it places the edges.
        m_starts = counts;
        m_edges.resize(counts.back());
        forEachBand([&](size_t band, uint32_t edge) { m_edges[counts[band]++] = edge; });
    }

    // The even-odd rule over the edges of the point's band; the same test
    // as over every edge, since no other edge crosses the point's height.
    bool Contains(const vec2& p) const
    {
        const size_t band = Band(p.y);
        const size_t n = m_points.size();
        bool inside = false;
        for (uint32_t k = m_starts[band]; k < m_starts[band + 1]; ++k) {
            const size_t i = m_edges[k];
            const vec2& a = m_points[i];
            // Edge i joins point i to the one before it, and edge 0 closes the polygon, as in the
            // constructor.
            const vec2& b = m_points[i == 0 ? n - 1 : i - 1];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    }

private:
    static constexpr size_t kMaxBands = 1024;

    size_t Band(float y) const
    {
        const float at = (y - m_low) * m_scale;
        if (!(at > 0.0f))
            return 0;
        // The top of the box works out one band too high, so it is held to the last. Edges and
        // points share this rounding, so an edge that spans a point's height is found in its band.
        return std::min(static_cast<size_t>(at), m_last);
    }

    // Held by reference, so the points must outlive the bands and stay unchanged.
    const std::vector<vec2>& m_points;
    float m_low = 0.0f;
    float m_scale = 0.0f;
    size_t m_last = 0;
    std::vector<uint32_t> m_starts;
    std::vector<uint32_t> m_edges;
};

}  // namespace

void SelectingTool3D::CollectInside(const std::vector<std::vector<vec2>>& positions, std::set<VertexRef>& out)
{
    MakeBoxPolygon();
    out.clear();
    if (m_points.size() < 3)
        return;
    // Unlike GetBounds, this leaves out the current point, so the bands cover just the polygon's
    // height.
    vec2 lo = m_points.front();
    vec2 hi = lo;
    for (const vec2& p : m_points) {
        lo = vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    const EdgeBands bands(m_points, lo.y, hi.y);
    for (size_t pattern = 0; pattern < positions.size(); ++pattern) {
        const std::vector<vec2>& window = positions[pattern];
        for (size_t vertex = 0; vertex < window.size(); ++vertex) {
            const vec2& p = window[vertex];
            // The bounds reject most vertices before the polygon test.
            if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y || !bands.Contains(p))
                continue;
            // Found in order: each goes at the end.
            out.emplace_hint(out.end(), static_cast<int32_t>(pattern), static_cast<int32_t>(vertex));
        }
    }
}

void SelectingTool3D::DrawOutline() const
{
    if (m_points.empty())
        return;
    if (m_kind == kBox) {
        const vec2 a = m_points.front();
        const vec2 b = m_currentPoint;
        glBegin(GL_LINES);
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, a.y);
        glVertex2f(b.x, a.y);
        glVertex2f(b.x, b.y);
        glVertex2f(b.x, b.y);
        glVertex2f(a.x, b.y);
        glVertex2f(a.x, b.y);
        glVertex2f(a.x, a.y);
        glEnd();
        return;
    }
    glBegin(GL_LINE_LOOP);
    for (const vec2& p : m_points)
        glVertex2f(p.x, p.y);
    glEnd();
}

void SelectingTool3D::DrawStippled(const float colourA[3], const float colourB[3]) const
{
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_SMOOTH);
    // The two patterns are complements, so the second pass fills the gaps of the first: with
    // factor 4, colourB takes pixels 0 to 3 and colourA 4 to 7.
    glLineStipple(4, 0xAAAA);
    glColor3fv(colourA);
    DrawOutline();
    glLineStipple(4, 0x5555);
    glColor3fv(colourB);
    DrawOutline();
    glPopAttrib();
}

}  // namespace Tandrel
