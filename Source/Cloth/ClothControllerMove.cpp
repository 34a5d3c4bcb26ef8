// Moving and turning selected cloth vertices; sewn vertices share one
// position.
#include "Cloth/ClothController.h"

#include "Math/mat4.h"
#include "PatternEditor/Model/Pattern.h"

namespace Tandrel {

namespace {

// Moves and rotates selected vertices directly in the patterns' 3D points and then pushes every
// pattern's points on to the solver side. Vertices sewn together form a linked group, and each
// edit copies the new point to the rest of the group so that seams stay closed. Both edits finish
// the running cloth step first and refresh the render shapes last.
vec3* PositionOf(Pattern* pattern, int32_t vertex)
{
    if (pattern == nullptr || vertex < 0 || static_cast<size_t>(vertex) >= pattern->GetPositions3D().size())
        return nullptr;
    return &pattern->GetPositions3D()[static_cast<size_t>(vertex)];
}

Pattern* PatternAtIndex(const PatternList& patterns, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < patterns.size() ? patterns[static_cast<size_t>(index)] : nullptr;
}

// Every other member of the vertex's sewn group.
template <class Visit>
void ForEachLinkedMember(const PatternList& patterns, const ClothController::VertexRef& r, Visit&& visit)
{
    const Pattern* pattern = PatternAtIndex(patterns, r.first);
    if (pattern == nullptr)
        return;
    const auto& sets = pattern->GetLinkedVertices();
    if (r.second < 0 || static_cast<size_t>(r.second) >= sets.size() || sets[static_cast<size_t>(r.second)].empty())
        return;
    // The member list is read from the group's representative, which may lie on another pattern,
    // so its indices are checked again.
    const ClothController::VertexRef rep = pattern->GetLinkedRepresentative(r);
    const Pattern* owner = PatternAtIndex(patterns, rep.first);
    if (owner == nullptr || rep.second < 0 || static_cast<size_t>(rep.second) >= owner->GetLinkedVertices().size())
        return;
    for (const ClothController::VertexRef& member : owner->GetLinkedVertices()[static_cast<size_t>(rep.second)]) {
        if (member != r)
            visit(member);
    }
}

}  // namespace

// Inactive patterns and invalid references are skipped. The moved set keeps a group from being
// shifted twice: with two sewn vertices at x = 5 both selected and an offset of 10, the first
// takes both to 15, and without the set the second would take them to 25.
void ClothController::TranslateVertices(const vec3& offset, const VertexRefSet& vertices)
{
    FinishClothStep();
    VertexRefSet moved;
    for (const VertexRef& r : vertices) {
        Pattern* pattern = PatternAt(r.first);
        if (pattern == nullptr || !pattern->IsActive() || moved.count(r) != 0)
            continue;
        vec3* point = PositionOf(pattern, r.second);
        if (point == nullptr)
            continue;
        // A vertex sewn to one that does not move or is pinned stays; a
        // pinned vertex takes its partners along.
        VertexRef anchor;
        if (FlagOf(pattern->GetPinnedVertices(), r.second) == 0
            && (FindAnchorVertex(r, anchor) || FindPinnedLinkedVertex(r, anchor)))
            continue;
        *point += offset;
        moved.insert(r);
        const vec3 target = *point;
        ForEachLinkedMember(m_patterns, r, [this, &moved, &target](const VertexRef& member) {
            if (vec3* other = PositionOf(PatternAt(member.first), member.second)) {
                *other = target;
                moved.insert(member);
            }
        });
    }
    // Partners may lie on patterns that have no selected vertex, so every pattern is pushed, not
    // just the selected ones.
    for (size_t i = 0; i < m_patterns.size(); ++i)
        PushPatternPositions(static_cast<int32_t>(i), false, true);
    UpdateRenderShapesIfShown();
}

// The plain average of the pattern positions, unweighted by size; the zero vector when there is no
// pattern.
vec3 ClothController::GetPosition() const
{
    vec3 sum;
    size_t count = 0;
    for (const Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        sum += pattern->GetPosition();
        ++count;
    }
    return count == 0 ? vec3() : sum / static_cast<float>(count);
}

// Rotation and copying to partners are separate passes. In a single pass, a selected partner would
// first receive the rotated point and then be rotated again, so 90 degrees would become 180.
void ClothController::RotateVertices(const mat4& rotation, const vec3& pivot, const VertexRefSet& vertices)
{
    FinishClothStep();
    for (const VertexRef& r : vertices) {
        if (vec3* point = PositionOf(PatternAt(r.first), r.second))
            *point = pivot + rotation.TransformPoint(*point - pivot);
    }
    for (const VertexRef& r : vertices) {
        const vec3* point = PositionOf(PatternAt(r.first), r.second);
        if (point == nullptr)
            continue;
        const vec3 target = *point;
        ForEachLinkedMember(m_patterns, r, [this, &target](const VertexRef& member) {
            if (vec3* other = PositionOf(PatternAt(member.first), member.second))
                *other = target;
        });
    }
    for (size_t i = 0; i < m_patterns.size(); ++i)
        PushPatternPositions(static_cast<int32_t>(i), false, true);
    UpdateRenderShapesIfShown();
}

// Needs a built cloth and does nothing otherwise. The normals are computed after the last push,
// since they depend on the positions of the whole cloth.
void ClothController::SyncAllPatternsToSolver()
{
    if (!IsClothBuilt())
        return;
    for (size_t i = 0; i < m_patterns.size(); ++i)
        PushPatternPositions(static_cast<int32_t>(i), true, false);
    ComputeNormals();
}

}  // namespace Tandrel
