/*
 * Lays quads along a topstitch's path edges, centred on each edge. The constructor takes over the
 * stitch's span and band sizes; the path itself is read through m_Stitch when the base class maps
 * the strip, so the stitch must outlive the band. Points are computed in the shape's own frame and
 * transformed to world only when a quad is added.
 */
#include "PatternEditor/Sewing/DetailedStitchLine.h"

#include "Math/Geometry.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchShape2D.h"

#include <cmath>

namespace Tandrel {
namespace {

// An edge is cut into pieces of this many band widths (both sides) while
// it holds at least that many.
constexpr float kPieceWidths = 10.0f;

}  // namespace

DetailedStitchLine::DetailedStitchLine(StitchShape2D& stitch) : m_Stitch(stitch)
{
    InitFromSpan(stitch.GetSpan());
    SetBand(kRepeatLength, kWidth, 0.0f, 1.0f);
}

void DetailedStitchLine::BuildStripMesh()
{
    const Shape2D* shape = m_Stitch.GetShape();
    if (shape == nullptr || m_Stitch.GetPattern() == nullptr)
        return;
    mat3 world;
    shape->GetWorldMatrix(world);
    const float w = GetWidth();
    const StitchPathPointList& points = m_Stitch.GetPathPoints();
    const auto addQuad = [&](const vec2& c0, const vec2& c1, const vec2& c2, const vec2& c3) {
        AddQuad(world.TransformPoint2D(c0), world.TransformPoint2D(c1), world.TransformPoint2D(c2),
                world.TransformPoint2D(c3));
    };
    for (const StitchPathEdge& edge : m_Stitch.GetPathEdges()) {
        const vec2 a = points.PositionOf(edge.m_From);
        const vec2 b = points.PositionOf(edge.m_To);
        const vec2 n = SegmentNormal2D(a, b);
        const float length = Distance(a, b);
        const float widths = length / (2.0f * w);
        // Written as a negated comparison so that NaN also takes the single-quad path; infinity
        // must too, as it cannot be cast to a count.
        if (!(widths >= kPieceWidths) || !std::isfinite(widths)) {
            addQuad(a - n * w, a + n * w, b + n * w, b - n * w);
            continue;
        }
        // A band width of 3 gives pieces of 60. An edge of 150 measures 25 double widths, so count
        // is 2 and the last quad covers 120 to 150.
        const vec2 step = (b - a).Normalized() * (2.0f * kPieceWidths * w);
        const auto count = static_cast<uint32_t>(widths / kPieceWidths);
        for (uint32_t i = 0; i < count; ++i) {
            const vec2 from = a + step * static_cast<float>(i);
            const vec2 to = a + step * static_cast<float>(i + 1);
            addQuad(from - n * w, from + n * w, to + n * w, to - n * w);
        }
        const vec2 from = a + step * static_cast<float>(count);
        addQuad(from - n * w, from + n * w, b + n * w, b - n * w);
    }
}

}  // namespace Tandrel
