/*
 * Unfolds a piece across one of its lines. Shape2D::UnfoldOnLine changes the outline first; then
 * notches, internal shapes and dummy shapes are mirrored across the same axis, taken in world
 * coordinates. The new shapes go into the piece and into the caller's lists, which hold the same
 * pointers and not further copies.
 */
#include "PatternEditor/Model/Pattern.h"

#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"

#include <vector>

namespace Tandrel {

bool Pattern::UnfoldOnLine(ShapeOutlineState& record, Line* axis, Shape2DList& newShapes, DummyShape2DList& newDummies)
{
    if (!Shape2D::UnfoldOnLine(record, axis))
        return false;
    // The axis has left the outline, but its end points stay where they were.
    const mat3 world = GetWorld2D();
    const vec2 a = world.TransformPoint2D(axis->m_pStartPoint->m_Position);
    const vec2 b = world.TransformPoint2D(axis->m_pEndPoint->m_Position);
    MirrorNotchesAcrossLine(axis);

    // The caller's list may already hold entries, so only those from here on join the piece. They
    // join in a second loop because growing m_InternalShapes while walking it would break the
    // iteration.
    const size_t firstShape = newShapes.size();
    for (Shape2D* source : m_InternalShapes) {
        auto* copy = new Shape2D(*source, a, b, this);
        newShapes.push_back(copy);
        const LineList& sourceLines = source->GetLines();
        LineList& copyLines = copy->GetLines();
        // With different line counts the lines cannot be paired by position. The copy is still
        // kept, only without link ids.
        if (copyLines.size() != sourceLines.size())
            continue;
        // The copy remembers which line of the drawn half it mirrors.
        for (size_t k = 0; k < copyLines.size(); ++k) {
            copyLines[k]->m_HasLinkId = true;
            copyLines[k]->m_LinkId = sourceLines[k]->m_GID;
        }
    }
    for (size_t i = firstShape; i < newShapes.size(); ++i) {
        AddChild(newShapes[i]);
        m_InternalShapes.push_back(newShapes[i]);
    }

    const size_t firstDummy = newDummies.size();
    for (DummyShape2D* source : m_DummyShapes)
        newDummies.push_back(new DummyShape2D(*source, a, b, this));
    for (size_t i = firstDummy; i < newDummies.size(); ++i)
        m_DummyShapes.push_back(newDummies[i]);

    UpdateTextureCoordinates(0);
    return true;
}

void Pattern::MirrorNotchesAcrossLine(const Line* axis)
{
    if (axis == nullptr || axis->m_pStartPoint == nullptr || axis->m_pEndPoint == nullptr)
        return;
    const mat3 world = GetWorld2D();
    const mat3 toLocal = GetInverseWorld2D();
    const vec2 origin = world.TransformPoint2D(axis->m_pStartPoint->m_Position);
    const vec2 direction = (world.TransformPoint2D(axis->m_pEndPoint->m_Position) - origin).Normalized();

    std::vector<vec2> notches;
    GetLines().CollectNotchPositions(notches);
    std::vector<vec2> mirrored;
    mirrored.reserve(notches.size());
    for (const vec2& notch : notches) {
        const vec2 p = world.TransformPoint2D(notch);
        // The mirror image is twice the foot of the perpendicular minus the point. For an axis
        // running up from (0, 0), a notch at (3, 4) has its foot at (0, 4) and lands at (-3, 4).
        const vec2 foot = origin + direction * Dot(p - origin, direction);
        mirrored.push_back(toLocal.TransformPoint2D(foot * 2.0f - p));
    }
    AttachNotchPoints(this, mirrored, GetLines());
}

}  // namespace Tandrel
