// The geometry of a seam topstitch: both sides built along their seam
// sides, and equal whole numbers of stitch repeats on both sides however
// their lengths differ.
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <vector>

namespace Tandrel {
namespace {

// A pattern's own outline carries a centred strip; internal lines and holes
// one to the inner side.
bool IsCentredOn(const Shape2D* shape)
{
    return shape != nullptr && dynamic_cast<const Pattern*>(shape) != nullptr && !shape->IsHole();
}

}  // namespace

void SeamLineStitchShape2DPair::Rebuild()
{
    for (SeamStitchSide& side : m_Sides) {
        side.ClearGeometry();
        if (side.m_pStartLine == nullptr || side.m_pEndLine == nullptr)
            continue;
        std::vector<StitchPathEdge> edges;
        StitchPathPointList points;
        side.BuildPath(edges, points);
        if (edges.empty())
            return;
        side.TakePath(edges, points);
        side.BuildSideSegments(m_Thickness, IsCentredOn(side.GetShape()));
    }
    MapSidesToTexture();
    for (SeamStitchSide& side : m_Sides)
        side.TransformToShapeSpace();
}

void SeamLineStitchShape2DPair::MapSidesToTexture()
{
    for (const SeamStitchSide& side : m_Sides) {
        if (side.GetShape() == nullptr || side.GetSegments().empty())
            return;
    }
    const float l0 = m_Sides[0].GetPathLength();
    const float l1 = m_Sides[1].GetPathLength();
    const size_t reference = l1 <= l0 ? 1 : 0;
    const float shorter = std::min(l0, l1);
    // A side of no length has no ratio to the other: no stitches are drawn.
    const float ratio = shorter > 0.0f ? std::max(l0, l1) / shorter : 0.0f;
    for (size_t i = 0; i < m_Sides.size(); ++i) {
        const float period = i == reference ? m_Period : ratio * m_Period;
        m_Sides[i].MapToTexture(m_Thickness, ratio > 0.0f ? period : 0.0f, i);
    }
}

}  // namespace Tandrel
