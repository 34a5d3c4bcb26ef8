// Snapping in the pattern window: a dragged shape is pulled onto the outline
// of the snap target, whose edges are hashed into a grid once per target so
// that each mouse move only looks at the cells around the moving points.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Tandrel {

namespace {

// Computes the offset that pulls moving edges onto target edges. Building a target fills
// m_SnapTargetEdges and hashes them into m_SnapVoxels, and collecting moving edges fills
// m_SnapMovingEdges; ComputeSnapOffset reads all three, so both steps must come first. A drag
// takes its moving edges from the preview clones, while a single point is wrapped as a moving list
// of one edge. One pass looks for target edges near moving ends, and an optional second pass looks
// for target corners near moving edges.
constexpr float kSnapMinimum = 0.55f;
constexpr float kSnapMaximum = 5.0f;
constexpr uint32_t kSnapPixels = 4;
constexpr float kTiny = 1e-5f;
// A corner wins over the nearer edge point only while under this ratio.
constexpr float kJointRatio = 2.0f;
// The part of a moving line near its ends that target vertices leave alone.
constexpr float kVertexEndMargin = 0.1f;

bool InsideBounds(const Edge& edge, const vec2& p)
{
    return p.x >= edge.m_Bounds[0] && p.y >= edge.m_Bounds[1] && p.x <= edge.m_Bounds[2] && p.y <= edge.m_Bounds[3];
}

// Whether the end of the moving edge snaps (start end or far end).
bool EndSnaps(const LineEdge& edge, bool atStart)
{
    switch (edge.m_Kind) {
    case 1:
        return atStart;
    case 2:
        return !atStart;
    case 3:
    case 4:
        // Inside a curve the far end is the next piece's start.
        return atStart || edge.m_EndFlag;
    // Other kinds, 0 among them, snap no end, but the vertex pass still tests them against target
    // corners.
    default:
        return false;
    }
}

// Sine of the angle from the target's direction to p, so its sign tells the side. For a target
// from (0, 0) to (2, 0) and p at (1, 1), cross is 2 and scale about 2.83, giving about 0.71. A
// zero-length target or p at its start gives 0, which is neither side.
float SideOf(const LineEdge& target, const vec2& p)
{
    const vec2 d = target.m_End - target.m_Start;
    const vec2 r = p - target.m_Start;
    const float cross = d.x * r.y - d.y * r.x;
    const float scale = d.Length() * r.Length();
    return scale > 0.0f ? cross / scale : 0.0f;
}

// A candidate of one moving point against one target edge.
struct SnapCandidate {
    size_t target = 0;
    vec2 closest;
    float distance = 0.0f;
    // Parameter along the whole line, not along this edge piece.
    float lineParameter = 0.0f;
};

// A point of the moving outline whose displacement the refinement checks.
struct RememberedPoint {
    Line* line = nullptr;
    float parameter = 0.0f;
    // Copied when the candidate is chosen, while the line is evaluated afresh each time, so two
    // evaluations around a transform differ by what the line itself did.
    mat3 world;
};

vec2 EvaluateRemembered(const RememberedPoint& point)
{
    vec2 local;
    if (point.line != nullptr)
        point.line->Evaluate(local, point.parameter);
    return point.world.TransformPoint2D(local);
}

}  // namespace

float PatternEditor::SnapTolerance() const
{
    // Four pixels at the current zoom, held within limits: a span of 0.1 units becomes 0.55, 2
    // stays 2, and 12 becomes 5.
    return std::clamp(m_Camera.PixelsToWorldLength(kSnapPixels), kSnapMinimum, kSnapMaximum);
}

void PatternEditor::SetSnappingActive(bool active)
{
    m_SnappingActive = active;
    if (!active || m_PickedShape == nullptr || !m_SnapTargetEdges.empty())
        return;
    BuildSnapTarget(m_PickedShape->GetType() == kElementTypePattern ? m_PickedShape
                                                                    : FindOwningPattern(m_PickedShape),
                    false);
}

void PatternEditor::BuildSnapTarget(Shape2D* shape, bool allLines)
{
    // Everything is cleared first, so each early return leaves an empty target, which
    // ComputeSnapOffset answers with a zero offset.
    m_SnapVoxels.Clear();
    m_SnapTargetEdges.clear();
    m_SnapMovingEdges.clear();
    m_SnapTargetShape = nullptr;
    if (shape == nullptr)
        return;
    // A shape that moves whole leaves nothing of itself to snap to.
    if (!allLines && shape->IsEntirelySelected(true))
        return;
    int32_t edgeIndex = 0;
    shape->CollectOutlineEdges(m_SnapTargetEdges, allLines, edgeIndex);
    if (m_SnapTargetEdges.empty())
        return;
    HashSnapTargetEdges();
    // Set only once edges exist and are hashed; SnapToPattern compares against it to decide
    // whether to rebuild.
    m_SnapTargetShape = shape;
}

// Starts from the given pattern's own target and adds the outlines of patterns that own nothing
// selected. Owners of the selection are left out because they move with the drag.
void PatternEditor::BuildDragSnapTarget(Shape2D* pattern)
{
    BuildSnapTarget(pattern, false);
    if (pattern == nullptr)
        return;
    const bool ownLines = !m_SnapTargetEdges.empty();
    const std::vector<Shape2D*> moving = CollectSelectionOwners();
    int32_t edgeIndex = static_cast<int32_t>(m_SnapTargetEdges.size());
    for (Pattern* other : m_Patterns) {
        if (other != nullptr && other != pattern && std::find(moving.begin(), moving.end(), other) == moving.end())
            other->CollectOutlineEdges(m_SnapTargetEdges, true, edgeIndex);
    }
    if (m_SnapTargetEdges.empty())
        return;
    // The first hash covered just the pattern's own edges, so the grid is built again over the
    // longer list.
    HashSnapTargetEdges();
    // The inner polygon tool builds its own target over any pattern but
    // the one it finds already targeted.
    m_SnapTargetShape = ownLines ? pattern : nullptr;
}

// Must run after every change to the target list, because grid indices are used as positions in
// it. The list must not be empty, since the last index is its size minus one; the callers test for
// that.
void PatternEditor::HashSnapTargetEdges()
{
    m_SnapVoxels.Clear();
    for (size_t i = 0; i < m_SnapTargetEdges.size(); ++i)
        m_SnapTargetEdges[i].m_EdgeIndex = static_cast<int32_t>(i);
    const auto last = static_cast<int32_t>(m_SnapTargetEdges.size() - 1);
    m_SnapVoxels.Init(2 * last, EdgeVoxel::kEdgeGrowthStep);
    const float margin = std::max(m_Camera.PixelsToWorldLength(kSnapPixels), kSnapMinimum) + kTiny;
    float cellSize = 0.0f;
    ComputeAverageEdgeExtent(m_SnapTargetEdges, cellSize, margin);
    m_SnapVoxels.SetCellSize(cellSize);
    m_SnapVoxels.BuildFromLineEdges(m_SnapTargetEdges);
}

// Lists each owner once, in the order first met: shapes of A, B and A again give A, B. A shape
// with no owning pattern stands for itself. CollectMovingEdges finds preview clones by position in
// this list, so the order matters.
std::vector<Shape2D*> PatternEditor::CollectSelectionOwners()
{
    std::vector<Shape2D*> selected;
    CollectPatterns(selected);
    std::vector<Shape2D*> owners;
    for (Shape2D* shape : selected) {
        Shape2D* owner = shape->GetType() == kElementTypePattern ? shape : FindOwningPattern(shape);
        if (owner == nullptr)
            owner = shape;
        if (std::find(owners.begin(), owners.end(), owner) == owners.end())
            owners.push_back(owner);
    }
    return owners;
}

void PatternEditor::CollectMovingEdges(Shape2D* pattern)
{
    if (pattern == nullptr)
        return;
    m_SnapMovingEdges.clear();
    // The clones are made in the order the owners of the selection come.
    const std::vector<Shape2D*> owners = CollectSelectionOwners();
    const auto at = std::find(owners.begin(), owners.end(), pattern);
    const auto index = static_cast<size_t>(at - owners.begin());
    if (at == owners.end() || index >= m_PreviewPatterns.size() || m_PreviewPatterns[index] == nullptr)
        return;
    Pattern* clone = m_PreviewPatterns[index];
    // Clones start unselected: the pattern itself tells whether it moves whole.
    if (pattern->IsEntirelySelected(true)) {
        int32_t edgeIndex = 0;
        clone->CollectOutlineEdges(m_SnapMovingEdges, true, edgeIndex);
        for (LineEdge& edge : m_SnapMovingEdges)
            edge.m_Kind = 4;
    } else {
        clone->CollectEdgesAroundSelection(m_SnapMovingEdges, 0, m_mode == ModeEditCurvePoint);
    }
}

// Finds the offset for one world point by treating it as a single moving edge; the result is zero
// when nothing is in reach. It overwrites m_SnapMovingEdges, so edges collected for a drag must be
// collected again afterwards.
vec2 PatternEditor::SnapPointToTarget(vec2& offset, Shape2D* target, const vec2& point)
{
    offset = vec2();
    if (target == nullptr)
        return offset;
    mat3 inverse;
    target->GetInverseWorldMatrix(inverse);
    mat3 world;
    target->GetWorldMatrix(world);
    // A point-sized moving edge: both of its ends are the point.
    Point probe(inverse.TransformPoint2D(point), false);
    m_SnapMovingEdges.clear();
    m_SnapMovingEdges.emplace_back(target, &probe, &probe, 0.0f, 1.0f, true, true, nullptr, 0, 0, world, false);
    m_SnapMovingEdges.back().m_Kind = 1;
    ComputeSnapOffset(offset, 0, 0, vec2(), false);
    // The edge was built on probe, a local variable, so it must not outlive this call.
    m_SnapMovingEdges.clear();
    return offset;
}

// Moves point in place, and only while snapping is active. The target is rebuilt with all lines
// when another shape is targeted, so repeated calls on one pattern reuse the grid.
void PatternEditor::SnapToPattern(Shape2D* shape, vec2& point)
{
    if (!m_SnappingActive || shape == nullptr)
        return;
    Shape2D* pattern = shape->GetType() == kElementTypePattern ? shape : FindOwningPattern(shape);
    if (pattern == nullptr)
        return;
    if (pattern != m_SnapTargetShape)
        BuildSnapTarget(pattern, true);
    vec2 offset;
    SnapPointToTarget(offset, pattern, point);
    point = point + offset;
}

// Two passes compete through one best distance: snapping ends against target edges, then, with
// refine, target corners against moving edges, which win only when strictly nearer. handle,
// cursorKind and delta serve just the final refinement, which replays the transform.
vec2 PatternEditor::ComputeSnapOffset(vec2& offset, int32_t handle, int32_t cursorKind, const vec2& delta,
                                      bool refine)
{
    offset = vec2();
    if (m_SnapTargetEdges.empty())
        return offset;
    const float tau = SnapTolerance();
    for (LineEdge& edge : m_SnapMovingEdges)
        edge.UpdateBounds(kSnapMinimum);
    float best = std::numeric_limits<float>::max();
    std::optional<RememberedPoint> remembered;

    // The joint of the nearest candidate with another candidate's edge.
    const auto jointOf = [this](const std::vector<SnapCandidate>& candidates, const SnapCandidate& nearest,
                                vec2& joint) {
        const LineEdge& edge = m_SnapTargetEdges[nearest.target];
        for (const SnapCandidate& other : candidates) {
            const LineEdge& otherEdge = m_SnapTargetEdges[other.target];
            // Pieces of the same line are skipped, so the segments of one curve do not count as
            // corners.
            if (other.target == nearest.target || otherEdge.m_pLine == edge.m_pLine || !edge.IsAdjacentTo(otherEdge))
                continue;
            edge.GetJointPoint(joint, otherEdge, nearest.lineParameter);
            return true;
        }
        return false;
    };
    const auto choose = [&](float distance, const vec2& plain, bool hasJoint, const vec2& joint, float jointDistance) {
        // With the edge 0.5 away, a corner at 0.9 wins (ratio 1.8), while one at 1.2 loses (2.4).
        // A point already on the edge keeps it, which also avoids dividing by zero.
        if (hasJoint && distance >= kTiny && jointDistance / distance < kJointRatio) {
            offset = joint;
            // The corner's own distance becomes the mark to beat, so a later candidate that lies
            // nearer than the corner can still take over.
            best = jointDistance;
            return true;
        }
        offset = plain;
        best = distance;
        return false;
    };

    // Edge pass: each snapping end of a moving edge against the target
    // edges in its cell.
    const size_t movingCount = m_SnapMovingEdges.size();
    std::vector<SnapCandidate> candidates;
    for (size_t h = 0; h < movingCount; ++h) {
        const LineEdge& moving = m_SnapMovingEdges[h];
        for (const bool atStart : {true, false}) {
            if (!EndSnaps(moving, atStart))
                continue;
            const vec2 p = atStart ? moving.m_Start : moving.m_End;
            const bool middleCurvePiece = moving.m_Kind == 3 && h > 0 && h + 1 < movingCount;
            candidates.clear();
            for (const uint32_t index : m_SnapVoxels.GetPointBucket(p)) {
                if (index >= m_SnapTargetEdges.size())
                    continue;
                const LineEdge& target = m_SnapTargetEdges[index];
                if (!InsideBounds(target, p) || target.TouchesLineEnd(moving, atStart))
                    continue;
                if (middleCurvePiece) {
                    const vec2 a = m_SnapMovingEdges[h - 1].m_Start;
                    const vec2 b = m_SnapMovingEdges[h + 1].m_Start;
                    const float dp = DistancePointToSegment2D(target.m_Start, target.m_End, p);
                    const float da = DistancePointToSegment2D(target.m_Start, target.m_End, a);
                    const float db = DistancePointToSegment2D(target.m_Start, target.m_End, b);
                    // The point must be a local extreme of distance along the curve: with
                    // neighbours at 1.0 and 1.2, 0.8 passes and 1.1 is skipped.
                    const bool nearer = dp < da && dp < db;
                    const bool farther = dp > da && dp > db;
                    if (!nearer && !farther)
                        continue;
                    // Neighbours on opposite sides mean the curve crosses the target's line here
                    // instead of turning near it; a product of 0 passes.
                    if (SideOf(target, a) * SideOf(target, b) < 0.0f)
                        continue;
                }
                const float distance = DistancePointToSegment2D(target.m_Start, target.m_End, p);
                if (distance > tau)
                    continue;
                float s = 0.0f;
                const vec2 q = ClosestPointOnSegment2D(target.m_Start, target.m_End, p, s);
                // Turns the position on the piece into a parameter of the whole line: s = 0.25 on
                // a piece from 0.4 to 0.6 gives 0.45.
                candidates.push_back({index, q, (q - p).Length(), (1.0f - s) * target.m_T0 + s * target.m_T1});
            }
            if (candidates.empty())
                continue;
            const SnapCandidate& nearest = *std::min_element(
                candidates.begin(), candidates.end(),
                [](const SnapCandidate& a, const SnapCandidate& b) { return a.distance < b.distance; });
            if (nearest.distance >= best)
                continue;
            vec2 joint;
            const bool hasJoint = jointOf(candidates, nearest, joint);
            const bool tookJoint =
                choose(nearest.distance, nearest.closest - p, hasJoint, joint - p, (joint - p).Length());
            // A new winner discards the old remembered point. Only a kind 3 end pulled to a plain
            // edge point is remembered; a corner offset is taken as it is.
            remembered.reset();
            if (!tookJoint && moving.m_Kind == 3 && moving.m_pLine != nullptr) {
                const float t = atStart ? moving.m_T0 : moving.m_T1;
                remembered = RememberedPoint{moving.m_pLine, t, moving.m_WorldMatrix};
            }
        }
    }

    // Vertex pass: target corners against the inner part of each moving edge.
    if (refine) {
        for (const LineEdge& moving : m_SnapMovingEdges) {
            float nearestDistance = std::numeric_limits<float>::max();
            vec2 nearestOffset;
            vec2 nearestVertex;
            const LineEdge* nearestTarget = nullptr;
            float nearestParameter = 0.0f;
            std::vector<SnapCandidate> near;
            m_SnapVoxels.ForEachCandidate2D(
                vec2(moving.m_Bounds[0], moving.m_Bounds[1]), vec2(moving.m_Bounds[2], moving.m_Bounds[3]),
                [&](uint32_t index) {
                    if (index >= m_SnapTargetEdges.size())
                        return;
                    const LineEdge& target = m_SnapTargetEdges[index];
                    for (const bool atStart : {true, false}) {
                        const vec2 v = atStart ? target.m_Start : target.m_End;
                        if (DistancePointToSegment2D(moving.m_Start, moving.m_End, v) > tau)
                            continue;
                        float s = 0.0f;
                        const vec2 c = ClosestPointOnSegment2D(moving.m_Start, moving.m_End, v, s);
                        const float t = (1.0f - s) * moving.m_T0 + s * moving.m_T1;
                        // Skips corners that are the moving line's own end points, compared by
                        // Point identity rather than by position.
                        if (moving.m_Kind == 0 && target.m_pLine != nullptr && moving.m_pLineList != nullptr) {
                            const Point* end = atStart ? target.m_pLine->m_pStartPoint : target.m_pLine->m_pEndPoint;
                            if (moving.m_pLine != nullptr &&
                                (moving.m_pLine->m_pStartPoint == end || moving.m_pLine->m_pEndPoint == end))
                                continue;
                        }
                        // t runs along the whole line, not the piece: on a piece from 0 to 0.2, s
                        // = 0.25 gives 0.05 and is skipped.
                        if (!(t > kVertexEndMargin && t < 1.0f - kVertexEndMargin))
                            continue;
                        const float distance = (v - c).Length();
                        near.push_back({index, v, distance, atStart ? target.m_T0 : target.m_T1});
                        if (distance < nearestDistance) {
                            nearestDistance = distance;
                            nearestOffset = v - c;
                            nearestVertex = v;
                            nearestTarget = &target;
                            nearestParameter = near.back().lineParameter;
                        }
                    }
                });
            if (nearestTarget == nullptr || nearestDistance >= best)
                continue;
            // The pointer difference recovers the index; it holds because the target list does not
            // change during the pass.
            SnapCandidate nearest{static_cast<size_t>(nearestTarget - m_SnapTargetEdges.data()), vec2(),
                                  nearestDistance, nearestParameter};
            vec2 joint;
            const bool hasJoint = jointOf(near, nearest, joint);
            // The joint replaces the vertex the inner point of the edge goes to.
            const vec2 jointOffset = nearestOffset + (joint - nearestVertex);
            choose(nearestDistance, nearestOffset, hasJoint, jointOffset, jointOffset.Length());
            // The remembered point belongs to an end that has just lost, so its scaling must not
            // apply to this offset.
            remembered.reset();
        }
    }

    // A transform that does not carry every point by the full offset (a
    // curve with one end moving) is made up for by scaling the offset.
    if (refine && remembered) {
        if (!trAssert(m_PickedShape != nullptr, __FILE__, __LINE__))
            return offset;
        const vec2 before = EvaluateRemembered(*remembered);
        const vec2 target = before + offset;
        // Moves the preview by the unscaled offset to measure its effect. The preview is left
        // there, so the caller has to apply the returned offset itself.
        TransformPreview(handle, cursorKind, delta + offset);
        const vec2 after = EvaluateRemembered(*remembered);
        const float d1 = (after - before).Length();
        const float d2 = (after - target).Length();
        // If an offset 2 long carries the point just 1 along it, d1 and d2 are both 1 and the
        // offset doubles to 4. A point that did not move is left out, as d1 would divide by zero.
        if (d2 > kTiny && d1 > kTiny)
            offset = offset * (1.0f + d2 / d1);
    }
    return offset;
}

}  // namespace Tandrel
