// The transform preview of the selection: resetting the clones from their
// shapes, moving, turning and scaling them, the edge constraint, and the
// arrow-key nudge that shows its result before the key is released.
#include "PatternEditor/Editor/Editor2D.h"

#include "Ingredient/ElementType.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"

#include <cmath>
#include <vector>

namespace Tandrel {

namespace {

// Guide line reach on each side of the anchor; it multiplies unit directions, so it is a length in
// the pattern plane.
constexpr float kEdgeGuideLength = 10000.0f;

// The clone of source is one made from it: the same kind of element (the
// sketch previews only some kinds, so the lists may not line up).
bool IsCloneOf(const Shape2D& clone, const Shape2D& source)
{
    // Only the kind is compared, so callers still depend on both lists being in the same order.
    return clone.GetType() == source.GetType();
}

// Point and picked positions are local to their shape, so they must pass through here before being
// compared with the pointer or with another shape's points.
vec2 ToWorld(const Shape2D& shape, const vec2& local)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world.TransformPoint2D(local);
}

}  // namespace

void Editor2D::SyncPreviewMatrices()
{
    std::vector<Shape2D*> sources;
    CollectPatterns(sources);
    // Pairs are matched by index, and entries past the shorter list stay as they are.
    const size_t count = std::min(sources.size(), m_PreviewShapes.size());
    for (size_t i = 0; i < count; ++i) {
        Shape2D* source = sources[i];
        Shape2D* clone = m_PreviewShapes[i];
        if (source == nullptr || clone == nullptr || !IsCloneOf(*clone, *source))
            continue;
        // This mirrors the move branch of ApplyTransformToShapes: a shape moved whole is reset
        // through its matrix, a partly selected one through its points.
        if (source->IsEntirelySelected(true)) {
            clone->SetLocalMatrix(source->GetLocalMatrix());
            clone->UpdateBoundingRectangle(true);
        } else {
            clone->CopyPointPositionsFrom(*source);
        }
    }
}

void Editor2D::SyncPreviewMatricesDeep(int32_t kind)
{
    // A plain move, kind 0, takes this way out, since it may have shifted single points that a
    // matrix reset would not bring back.
    if (kind < 1 || kind > 10) {
        SyncPreviewMatrices();
        return;
    }
    std::vector<Shape2D*> sources;
    CollectPatterns(sources);
    const size_t count = std::min(sources.size(), m_PreviewShapes.size());
    for (size_t i = 0; i < count; ++i) {
        Shape2D* source = sources[i];
        Shape2D* clone = m_PreviewShapes[i];
        if (source == nullptr || clone == nullptr || !IsCloneOf(*clone, *source))
            continue;
        clone->SetLocalMatrix(source->GetLocalMatrix());
        // A scale also changes the internal shapes' own placements.
        auto* sourcePattern = dynamic_cast<Pattern*>(source);
        auto* clonePattern = dynamic_cast<Pattern*>(clone);
        if (kind != 1 && sourcePattern != nullptr && clonePattern != nullptr) {
            const Shape2DList& from = sourcePattern->GetInternalShapes();
            const Shape2DList& to = clonePattern->GetInternalShapes();
            for (size_t k = 0; k < from.size() && k < to.size(); ++k) {
                if (from[k] != nullptr && to[k] != nullptr)
                    to[k]->SetLocalMatrix(from[k]->GetLocalMatrix());
            }
        }
        // Runs after the internal shapes have their matrices back and before the box is updated; a
        // turn leaves the internal placements alone and skips it.
        if (kind != 1)
            clone->UpdateGeometry(true);
        clone->UpdateBoundingRectangle(true);
    }
}

// The shapes are changed in place and each call adds to what is already there, so a preview must
// be reset first. A turn reads only value.x, and a move ignores the centre.
void Editor2D::ApplyTransformToShapes(int32_t kind, int32_t moveMode, const std::vector<Shape2D*>& shapes,
                                      const vec2& value, const vec2& centre, bool full)
{
    for (Shape2D* shape : shapes) {
        if (shape == nullptr)
            continue;
        if (kind == 0) {
            if (shape->IsEntirelySelected(true))
                shape->Move(value);
            else
                shape->MoveSelection(value, moveMode, full);
        } else if (kind == 1) {
            shape->Rotate2D(value.x, centre);
        } else {
            shape->Scale2D(value, centre, full);
        }
    }
}

// The value is the whole transform since the start, not an increment: turning by 10 and then by 15
// degrees leaves the clones at 15, not 25. The reset must come before the anchor is read, or the
// centre would come from the clones as last transformed.
void Editor2D::TransformPreview(int32_t kind, int32_t moveMode, const vec2& value)
{
    SyncPreviewMatricesDeep(kind);
    const vec2 centre = m_PreviewShapes.GetAnchorPoint(kind);
    ApplyTransformToShapes(kind, moveMode, m_PreviewShapes, value, centre, true);
}

// As in TransformPreview, the offset counts from the shapes' own places; the current tool decides
// how partly selected shapes move.
void Editor2D::MovePreviewBy(const vec2& offset, bool full)
{
    SyncPreviewMatrices();
    ApplyTransformToShapes(0, GetMoveMode(), m_PreviewShapes, offset, vec2(), full);
}

vec2 Editor2D::GetPickedAnchor()
{
    // A fixed fallback, not a position; the result alone does not tell the caller that nothing is
    // picked.
    if (m_PickedShape == nullptr)
        return vec2(1.0f, 0.0f);
    if (m_PickedShape->GetPickedPoint() == nullptr && m_PickedShape->GetPickedLine() == nullptr)
        return m_PickedShape->GetBoundingBoxCenter();
    return ToWorld(*m_PickedShape, m_PickedShape->GetPickedPosition());
}

vec2 Editor2D::ConstrainToShapeEdges()
{
    Shape2D* shape = m_PickedShape;
    if (shape == nullptr || (shape->GetPickedPoint() == nullptr && shape->GetPickedLine() == nullptr))
        return vec2(1.0f, 0.0f);
    const vec2 anchor = ToWorld(*shape, shape->GetPickedPosition());
    std::vector<Line*> lines;
    std::vector<vec2> directions;
    // A picked point takes precedence when a line is picked as well.
    if (shape->GetPickedPoint() != nullptr)
        shape->CollectLineDirectionsAtPoint(shape->GetPickedPoint(), lines, directions);
    else
        shape->CollectLineDirectionsAtLine(shape->GetPickedLine(), lines, directions);

    std::vector<vec2> units;
    std::vector<vec2> guideHalves;
    for (const vec2& raw : directions) {
        // For a raw direction (3, 4) the length is 5, the unit (0.6, 0.8) and the guide half
        // (6000, 8000). Dividing by a zero length would put invalid numbers into the search.
        const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
        // A line of no length gives no direction to follow.
        if (!(length > 0.0f))
            continue;
        units.push_back(raw * (1.0f / length));
        guideHalves.push_back(units.back() * kEdgeGuideLength);
    }
    return ConstrainToDirections(anchor, units, guideHalves);
}

// The offset is written only on success; on false the caller's value is untouched.
bool Editor2D::GetPointDragOffset(vec2& offset)
{
    if (!CanDragPickedShape() || m_PickedPreviewIndex < 0 ||
        m_PickedPreviewIndex >= static_cast<int32_t>(m_PreviewShapes.size()))
        return false;
    const Shape2D* clone = m_PreviewShapes[static_cast<size_t>(m_PickedPreviewIndex)];
    if (clone == nullptr)
        return false;
    const PointList& points = m_PickedShape->GetPoints();
    const PointList& clonePoints = clone->GetPoints();
    // Points are paired by index, and the first selected one stands for the whole drag.
    for (size_t i = 0; i < points.size() && i < clonePoints.size(); ++i) {
        if (!points[i]->m_Selected)
            continue;
        // Comparing in world coordinates catches both ways a clone moves, by its matrix or by its
        // points.
        offset = ToWorld(*clone, clonePoints[i]->m_Position) - ToWorld(*m_PickedShape, points[i]->m_Position);
        return true;
    }
    return false;
}

// ---- Arrow-key nudge -------------------------------------------------------------------

void Editor2D::NudgePreview(int key)
{
    auto* shape = dynamic_cast<Shape2D*>(FindDeepestSelected());
    if (shape == nullptr || shape->IsLocked())
        return;
    // Only the first key of a nudge records the origin; later keys build on it until the flag is
    // cleared.
    if (!m_NudgeActive) {
        m_NudgeOrigin = m_NudgePos = shape->GetBoundingBoxCenter();
        RefreshPatterns();
        m_PickedShape = shape;
    }
    vec2 step;
    switch (key) {
    case kKeyUp:
        step.y = m_ArrowKeyStep;
        break;
    case kKeyDown:
        step.y = -m_ArrowKeyStep;
        break;
    case kKeyLeft:
        step.x = -m_ArrowKeyStep;
        break;
    // Any key other than up, down and left moves right, so callers must pass arrow keys only.
    default:
        step.x = m_ArrowKeyStep;
        break;
    }
    // With a step of 10, up, up and right add up to an offset of (10, 20) from the origin.
    m_NudgePos += step;
    // The clones start again from their shapes, so every clone takes the
    // whole nudge so far, not this key's step alone.
    SyncPreviewMatrices();
    // Move mode 0 is used whatever the current tool, unlike in MovePreviewBy.
    ApplyTransformToShapes(0, 0, m_PreviewShapes, m_NudgePos - m_NudgeOrigin, vec2(), true);
    m_NudgeActive = true;
}

}  // namespace Tandrel
