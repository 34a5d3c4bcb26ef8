// What the pattern editor makes of a drawn polyline, and the split points
// previewed on the picked line before the line-length dialog splits it.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Math/mat3.h"
#include "PatternEditor/Model/InnerShapeTrial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {

namespace {

// Split points closer than this to a line end are refused.
constexpr float kSplitEndTolerance = 0.55f;

}  // namespace

void PatternEditor::CloseDrawnShape(Shape2D* shape)
{
    AddDrawnShape(shape, true);
}

void PatternEditor::FinishOpenDrawnShape(Shape2D* shape)
{
    AddDrawnShape(shape, false);
}

void PatternEditor::AddDrawnShape(Shape2D* shape, bool closed)
{
    Pattern* pattern = shape != nullptr ? FindOwningPattern(shape) : nullptr;
    if (pattern == nullptr || m_DrawnPoints.empty())
        return;
    std::vector<int32_t> kinds = m_DrawnPointKinds;
    kinds.resize(m_DrawnPoints.size(), 0);
    // An open line ends at a corner.
    if (!closed)
        kinds.back() = 0;

    // Try the shape on a copy first, so that an outline the pattern cannot
    // take leaves the pattern untouched.
    if (!PatternAcceptsInnerShape(*pattern, m_DrawnPoints, kinds, closed, false))
        return;
    auto* added = new Shape2D(m_DrawnPoints, kinds, pattern, closed, false);
    AddInnerShapes(pattern, {added});
}

bool PatternEditor::PreviewSplitByCount(uint32_t count)
{
    Shape2D* shape = m_PickedShape;
    Line* line = shape != nullptr ? shape->GetPickedLine() : nullptr;
    if (line == nullptr || count <= 1)
        return false;
    mat3 world;
    shape->GetWorldMatrix(world);
    const float step = 1.0f / static_cast<float>(count);
    // A line of no length has nothing to split.
    const float length = line->GetLength(world);
    if (!(length > 0.0f) || !std::isfinite(length) || line->IsNearEndPoint(world, step))
        return false;
    std::vector<vec2>& points = shape->GetSplitPositions();
    points.clear();
    const float margin = std::max(0.2f * step, kSplitEndTolerance / length);
    // Counted rather than summed, so that rounding cannot add a point.
    for (uint32_t k = 1; k < count; ++k) {
        const float t = static_cast<float>(k) * step;
        if (!(1.0f - t > margin))
            break;
        vec2 point;
        line->Evaluate(point, t);
        points.push_back(point);
    }
    shape->SetSplitPreviewStep(step);
    // The preview's length labels read the piece from the pick parameter.
    shape->SetPickedParameter(step);
    return true;
}

bool PatternEditor::PreviewSplitByLength(float piece, bool fromEnd)
{
    Shape2D* shape = m_PickedShape;
    Line* line = shape != nullptr ? shape->GetPickedLine() : nullptr;
    // A piece of no length would never reach the line's end.
    if (line == nullptr || !(piece > 0.0f) || piece >= 1.0f)
        return false;
    mat3 world;
    shape->GetWorldMatrix(world);
    const float length = line->GetLength(world);
    if (!(length > 0.0f) || !std::isfinite(length) || line->IsNearEndPoint(world, piece))
        return false;
    std::vector<vec2>& points = shape->GetSplitPositions();
    points.clear();
    const auto append = [&](float t) {
        vec2 point;
        line->Evaluate(point, t);
        points.push_back(point);
    };
    double start = 0.0;
    if (fromEnd) {
        // The piece nearest the start is what is left over.
        const double k = std::max(1.0, std::ceil((1.0 - piece) / piece - 1e-6));
        start = 1.0 - k * piece;
        if (!line->IsNearEndPoint(world, static_cast<float>(start)))
            append(static_cast<float>(start));
    }
    // Each point from its own index: a running sum drifts by more than a
    // piece along a long line cut into short pieces.
    const double end = 1.0 - kSplitEndTolerance / length;
    for (int64_t i = 1;; ++i) {
        const double t = start + static_cast<double>(i) * piece;
        if (t >= end)
            break;
        append(static_cast<float>(t));
    }
    shape->SetSplitPreviewStep(piece);
    shape->SetPickedParameter(piece);
    return true;
}

}  // namespace Tandrel
