// The outline check of the cloth preparation: outer lines (outline and
// holes) may neither touch nor cross; lines of internal shapes that touch
// or cross another line are welded to it through shared boundary points.
#include "Math/Geometry.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/EdgeVoxel.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/SegmentEdge.h"
#include "PatternEditor/Model/UBPList.h"

#include <QCoreApplication>

#include <array>
#include <vector>

namespace Tandrel {

namespace {

// An end within this distance of a line touches it.
constexpr float kWeldDistance = 0.5f;
// Outer lines this close touch.
constexpr float kTouching = 1e-5f;
// A crossing this near a boundary point reuses it.
constexpr float kCrossingReuse = 0.1f;
// A partner line much farther away than the nearest one is no corner.
constexpr float kOutlineCornerRatio = 2.0f;

QString PatternNameLine(const Pattern& pattern) { return QString("Pattern Name : %1").arg(pattern.GetName()); }

const SegmentEdge* EdgeAt(const std::vector<SegmentEdge>& edges, int32_t index)
{
    // An index of -1 marks the open end of a chain and gives null, as does an index past the list,
    // so callers can follow the links without a check of their own.
    return index >= 0 && static_cast<size_t>(index) < edges.size() ? &edges[static_cast<size_t>(index)] : nullptr;
}

bool OutlineBoxesOverlap(const Edge& a, const Edge& b)
{
    // The bounds are stored as least x, least y, greatest x, greatest y. The comparisons are
    // inclusive, so boxes that share just a border still overlap and a touching pair is not lost.
    return a.m_Bounds[0] <= b.m_Bounds[2] && b.m_Bounds[0] <= a.m_Bounds[2] && a.m_Bounds[1] <= b.m_Bounds[3] &&
           b.m_Bounds[1] <= a.m_Bounds[3];
}

bool OutlineIsInsideBox(const Edge& edge, const vec2& p)
{
    return p.x >= edge.m_Bounds[0] && p.x <= edge.m_Bounds[2] && p.y >= edge.m_Bounds[1] && p.y <= edge.m_Bounds[3];
}

// One edge per pair of successive boundary points of every segment of the
// shape, its loop closed when the shape's outline is.
void AppendShapeEdges(Shape2D& shape, bool outer, std::vector<SegmentEdge>& edges)
{
    // The list may already hold the edges of other shapes. Remembering where this shape begins
    // lets its loop be closed on itself.
    const size_t first = edges.size();
    for (Segment* segment : shape.GetSegments()) {
        if (segment == nullptr)
            continue;
        UBPOnSegmentList& points = segment->m_BoundaryPoints;
        // Written as k + 1 < size so that an empty segment does not wrap around below zero. Four
        // boundary points give three edges, while none or one gives no edge.
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const auto index = static_cast<int32_t>(edges.size());
            // The neighbours are first taken to be the entries before and after, which also links
            // the last edge of one segment to the first of the next. The two ends of the shape are
            // corrected below.
            edges.emplace_back(points[k], points[k + 1], segment, index, index - 1, index + 1, outer);
        }
    }
    if (edges.size() == first)
        return;
    const bool closed = shape.GetLines().IsClosed();
    // These references are taken after the last insertion, since growth of the vector would leave
    // them dangling. If the shape added edges 5 to 8, a closed outline links 5 back to 8 and 8 on
    // to 5; an open one gets -1 at both ends.
    SegmentEdge& head = edges[first];
    SegmentEdge& tail = edges.back();
    head.m_PreviousEdgeIndex = closed ? tail.m_EdgeIndex : -1;
    tail.m_NextEdgeIndex = closed ? head.m_EdgeIndex : -1;
}

// The far ends of the two edges that meet at the chosen end of edge o.
std::array<const UBP*, 2> GetOutlineWindow(const std::vector<SegmentEdge>& edges, const SegmentEdge& o, bool atStart)
{
    if (atStart) {
        const SegmentEdge* previous = EdgeAt(edges, o.m_PreviousEdgeIndex);
        return {previous != nullptr ? previous->m_pStartPoint : nullptr, o.m_pEndPoint};
    }
    const SegmentEdge* next = EdgeAt(edges, o.m_NextEdgeIndex);
    return {o.m_pStartPoint, next != nullptr ? next->m_pEndPoint : nullptr};
}

bool TouchesWindow(const std::vector<SegmentEdge>& edges, const SegmentEdge& w, const SegmentEdge& o, bool atStart)
{
    // Points are compared by identity, not by position. On a chain A, B, C, D the window at the
    // start of B-C is A and C, so A-B, B-C and C-D all count as natural neighbours and are not
    // taken for contacts.
    for (const UBP* point : GetOutlineWindow(edges, o, atStart))
        if (point != nullptr && (point == w.m_pStartPoint || point == w.m_pEndPoint))
            return true;
    return false;
}

// Tells whether x belongs to the chosen end of o: it may be no farther from that end than from the
// other end, nor than from the far end of the neighbouring edge. Equal distances count as near.
bool IsNearestToEdgeEnd(const std::vector<SegmentEdge>& edges, const SegmentEdge& o, bool atStart, const vec2& x)
{
    if (edges.empty())
        return true;
    const vec2 chosen = atStart ? o.m_pStartEntry->GetPosition() : o.m_pEndEntry->GetPosition();
    const vec2 other = atStart ? o.m_pEndEntry->GetPosition() : o.m_pStartEntry->GetPosition();
    const float d = Distance(x, chosen);
    if (d > Distance(x, other))
        return false;
    // The entry next in the list may belong to another shape or lie beyond an open end, so its
    // adjacency is checked before its far end is used.
    const SegmentEdge* neighbour = EdgeAt(edges, o.m_EdgeIndex + (atStart ? -1 : 1));
    if (neighbour == nullptr || !neighbour->IsAdjacentTo(o))
        return true;
    const vec2 far = atStart ? neighbour->m_pStartEntry->GetPosition() : neighbour->m_pEndEntry->GetPosition();
    return !(d > Distance(x, far));
}

// Welds the chosen end of o to edge w near z: to a boundary point of w (or
// of the pattern) within the tolerance, or to a new one on w's segment.
// Points on patterns or holes are never pulled onto other lines.
void SnapBoundaryPointToEdge(Pattern& pattern, const vec2& z, float tolerance, SegmentEdge& w, const SegmentEdge& o, bool atStart, bool joinToW, bool outer)
{
    // Each boundary point may already be welded into a group. The decisions below use the root of
    // the group, because that is where the mark for patterns and holes is read.
    UBP* r = atStart ? o.m_pStartPoint : o.m_pEndPoint;
    if (r == nullptr || w.m_pSegment == nullptr)
        return;
    UBP* q = r->FindRoot();
    const bool a = q->IsOnPatternOrHole();
    UBPList& list = pattern.GetBoundaryPoints();

    UBP* found = nullptr;
    UBP* t = list.FindNearest(w.m_pSegment->m_BoundaryPoints, found, z, tolerance);
    q->m_Joint = true;
    if (t != nullptr)
        t->m_Joint = true;

    if (t != nullptr && t != q) {
        // Points already in one group need no second weld. Otherwise the point that would be
        // joined to the other is tested: the end of o when joinToW is set, the found point when
        // not, and an outer one stays where it is.
        if (found != nullptr && found->IsConnectedTo(r))
            return;
        const bool b = t->IsOnPatternOrHole();
        if (joinToW ? a : b)
            return;
    } else {
        // Reached when no point lies within the tolerance or the one found is the root of o's end
        // itself. An outer end is then refused if w's own ends are both outer, or if it would be
        // the one to be joined.
        const bool wEndsOuter = w.m_pStartPoint != nullptr && w.m_pEndPoint != nullptr &&
                                w.m_pStartPoint->FindRoot()->IsOnPatternOrHole() &&
                                w.m_pEndPoint->FindRoot()->IsOnPatternOrHole();
        if ((a && wEndsOuter) || (joinToW && a))
            return;
        Shape2D* owner = w.m_pStartPoint != nullptr ? w.m_pStartPoint->m_pShape : nullptr;
        // A temporary point on the same segment answers the connection test, so a weld that
        // already exists leaves no extra point in the pattern's list.
        UBP trial(z, owner);
        trial.AttachToSegment(*w.m_pSegment);
        if (r->IsConnectedTo(&trial))
            return;
        t = list.Create(z, owner);
        t->AttachToSegment(*w.m_pSegment);
        // CheckTouch skips points with this mark, so a point created by a weld does not start a
        // contact search of its own later in the same pass.
        t->m_Merged = true;
    }

    if (outer)
        t->SetOnPatternOrHole(true);
    if (joinToW)
        q->UnionWith(t);
    else
        t->UnionWith(q);
    w.InsertUBP(t);
}

struct OutlineContact {
    uint32_t edge = 0;
    vec2 nearest;
    float distance = 0.0f;
    // True when w comes before o in the edge list. Outer edges are listed first, so an inner end
    // near an outline is joined to the outline and not the other way round.
    bool joinToW = false;
};

// One pattern's check over its edge list and grid.
class OutlineCheck {
public:
    OutlineCheck(Pattern& pattern, std::vector<SegmentEdge>& edges, const EdgeVoxel& grid)
        : m_pattern(pattern), m_edges(edges), m_grid(grid)
    {
    }

    // False with the text at the first outer lines that touch or cross.
    bool Run(QString& message)
    {
        // The ends are welded before the crossings are looked for, so lines that merely touch
        // already share a point by then and are not cut a second time.
        for (size_t o = 0; o < m_edges.size(); ++o) {
            for (const bool atStart : {true, false}) {
                if (!CheckTouch(o, atStart)) {
                    message = QCoreApplication::translate("PatternEditor",
                                                          "Outer lines are too close. Please move them apart. ") +
                              PatternNameLine(m_pattern);
                    return false;
                }
            }
        }
        if (!CheckCrossings()) {
            message = QCoreApplication::translate("PatternEditor",
                                                  "Outer lines are crossed. Please decrease the Particle Distance. ") +
                      PatternNameLine(m_pattern);
            return false;
        }
        return true;
    }

private:
    // Whether the far ends around w's start (or end) include a window point
    // of o's chosen end.
    bool WEndMeetsWindow(const SegmentEdge& w, bool wStart, const SegmentEdge& o, bool atStart) const
    {
        // This catches a line that reaches o's end around a corner: w itself is no neighbour, but
        // the edge next to it shares a window point with o.
        const std::array<const UBP*, 2> window = GetOutlineWindow(m_edges, o, atStart);
        const std::array<const UBP*, 2> around = GetOutlineWindow(m_edges, w, wStart);
        for (const UBP* a : around)
            for (const UBP* b : window)
                if (a != nullptr && a == b)
                    return true;
        return false;
    }

    // Tests one end of an edge against the edges in its grid bucket. Returns false for outer lines
    // that touch; otherwise it welds the end to the best contact, if there is one, and returns
    // true.
    bool CheckTouch(size_t oIndex, bool atStart)
    {
        SegmentEdge& o = m_edges[oIndex];
        const UBPOnSegment* entry = atStart ? o.m_pStartEntry : o.m_pEndEntry;
        if (entry == nullptr || entry->GetUBP() == nullptr)
            return true;
        UBP* s = entry->GetUBP();
        // The flag doubles as a visited mark. An end shared by two edges is examined from the
        // first one that reaches it and skipped from the second.
        if (s->m_Merged)
            return true;
        s->m_Merged = true;
        const vec2 p = entry->GetPosition();

        std::vector<OutlineContact> contacts;
        for (const uint32_t index : m_grid.GetPointBucket(p)) {
            const SegmentEdge& w = m_edges[index];
            vec2 wStart;
            vec2 wEnd;
            w.GetStart(wStart);
            w.GetEnd(wEnd);
            float parameter = 0.0f;
            const vec2 c = ClosestPointOnSegment2D(wStart, wEnd, p, parameter);
            const float d = Distance(c, p);
            // Two outer lines are never welded. Unless they are natural neighbours, a distance of
            // up to kTouching fails the pattern, and a greater one is ignored here.
            if (o.m_OnPatternOrHole != 0 && w.m_OnPatternOrHole != 0) {
                if (!TouchesWindow(m_edges, w, o, atStart) && d <= kTouching)
                    return false;
                continue;
            }
            if (!OutlineIsInsideBox(w, p) || TouchesWindow(m_edges, w, o, atStart) || w.ContainsUBP(s) ||
                d > kWeldDistance)
                continue;
            // The parameter tells which half of w is closest. If the contact lies near that end of
            // w and the edges around it lead back to o's own neighbours, it is part of the same
            // corner and no weld is wanted.
            if (parameter < 0.5f && Distance(c, wStart) <= kWeldDistance && WEndMeetsWindow(w, true, o, atStart))
                continue;
            if (parameter >= 0.5f && Distance(c, wEnd) <= kWeldDistance && WEndMeetsWindow(w, false, o, atStart))
                continue;
            contacts.push_back({index, c, d, static_cast<size_t>(index) < oIndex});
        }
        if (contacts.empty())
            return true;

        // The strict comparison keeps the first of equally near contacts, so the result follows
        // the order of the grid bucket.
        size_t nearest = 0;
        for (size_t k = 1; k < contacts.size(); ++k)
            if (contacts[k].distance < contacts[nearest].distance)
                nearest = k;
        const OutlineContact& n = contacts[nearest];
        const SegmentEdge& nEdge = m_edges[n.edge];
        // The partner is another contact whose edge adjoins the nearest one. Their joint must be
        // close to p and belong to this end of o, so that the end can be welded to the corner
        // rather than beside it.
        const OutlineContact* partner = nullptr;
        vec2 corner;
        for (size_t k = 0; k < contacts.size() && partner == nullptr; ++k) {
            const SegmentEdge& candidate = m_edges[contacts[k].edge];
            if (k == nearest || !candidate.IsAdjacentTo(nEdge))
                continue;
            vec2 x;
            candidate.GetJointPoint(x, nEdge);
            if (IsNearestToEdgeEnd(m_edges, o, atStart, x) && Distance(x, p) <= kWeldDistance) {
                partner = &contacts[k];
                corner = x;
            }
        }
        // With the nearest line at 0.1 and the partner at 0.15 the ratio is 1.5 and the corner is
        // taken; with the partner at 0.25 it is 2.5 and the nearest point on the line is used. The
        // lower limit on n.distance also keeps the division away from zero.
        const bool atCorner =
            partner != nullptr && n.distance >= kTouching && partner->distance / n.distance < kOutlineCornerRatio;
        SnapBoundaryPointToEdge(m_pattern, atCorner ? corner : n.nearest, kWeldDistance, m_edges[n.edge], o,
                                atStart, n.joinToW, o.m_OnPatternOrHole != 0);
        return true;
    }

    // The boundary point of the edge's segment at the crossing, made when
    // none lies within reach.
    UBP* CrossingPoint(SegmentEdge& edge, const vec2& x)
    {
        // Reusing a point within 0.1 avoids tiny edges beside an existing boundary point.
        if (UBP* near = edge.FindNearbyUBP(x, kCrossingReuse))
            return near;
        Shape2D* owner = edge.m_pSegment != nullptr ? edge.m_pSegment->m_pShape : nullptr;
        UBP* created = m_pattern.GetBoundaryPoints().Create(x, owner);
        if (edge.m_pSegment != nullptr)
            created->AttachToSegment(*edge.m_pSegment);
        edge.InsertUBP(created);
        return created;
    }

    bool CheckCrossings()
    {
        // The marks start below 0, the stamp of the first edge, so that no candidate looks visited
        // at the outset.
        for (SegmentEdge& edge : m_edges)
            edge.m_VisitMark = -1;
        bool ok = true;
        for (size_t e = 0; e < m_edges.size() && ok; ++e) {
            const auto stamp = static_cast<int32_t>(e);
            const vec2 min(m_edges[e].m_Bounds[0], m_edges[e].m_Bounds[1]);
            const vec2 max(m_edges[e].m_Bounds[2], m_edges[e].m_Bounds[3]);
            m_grid.ForEachCandidate2D(min, max, [&](uint32_t f) {
                // Each pair is handled from its lower index, which also rules out an edge against
                // itself. The grid walk goes on after a failure, so the ok test makes the
                // remaining calls do nothing.
                if (!ok || f <= e)
                    return;
                SegmentEdge& E = m_edges[e];
                SegmentEdge& F = m_edges[f];
                vec2 e0, e1, f0, f1;
                E.GetStart(e0);
                E.GetEnd(e1);
                F.GetStart(f0);
                F.GetEnd(f1);
                vec2 x;
                if (E.m_OnPatternOrHole != 0 && F.m_OnPatternOrHole != 0) {
                    if (!F.IsAdjacentTo(E) && IntersectSegments2D(e0, e1, f0, f1, x))
                        ok = false;
                    return;
                }
                // The grid can offer the same candidate more than once for one edge. The stamp is
                // the index of E, so F is skipped for the rest of this E but is open again for the
                // next one.
                if (F.m_VisitMark >= stamp)
                    return;
                F.m_VisitMark = stamp;
                if (!OutlineBoxesOverlap(E, F) || F.IsAdjacentTo(E) || F.SharesUBPWith(E) ||
                    !IntersectSegments2D(e0, e1, f0, f1, x))
                    return;
                UBP* onE = CrossingPoint(E, x);
                UBP* onF = CrossingPoint(F, x);
                // The two lines keep their own boundary points at the crossing, and the union
                // makes both count as one.
                onF->UnionWith(onE);
                // Testing E alone is enough: outer edges come first in the list and E has the
                // lower index, so in a mixed pair the outer line is E.
                if (E.m_OnPatternOrHole != 0) {
                    onE->SetOnPatternOrHole(true);
                    onF->SetOnPatternOrHole(true);
                }
            });
        }
        return ok;
    }

    Pattern& m_pattern;
    std::vector<SegmentEdge>& m_edges;
    const EdgeVoxel& m_grid;
};

}  // namespace

// Stops at the first pattern that fails, with its message set. The checks also weld points as they
// go, so patterns before it, and the failing one itself, may already have new or joined boundary
// points.
bool PatternEditor::ValidateOutlines(QString& message)
{
    std::vector<SegmentEdge> edges;
    EdgeVoxel grid;
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr || dynamic_cast<CurvedPattern*>(pattern) != nullptr)
            continue;
        edges.clear();
        // The order of the three steps matters: the outline, then the holes, then the other
        // internal shapes. Both the direction of the welds and the marking of crossing points rely
        // on outer edges having the lower indices.
        AppendShapeEdges(*pattern, true, edges);
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr && inner->IsHole())
                AppendShapeEdges(*inner, true, edges);
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr && !inner->IsHole())
                AppendShapeEdges(*inner, false, edges);
        // The grid is set up after the last edge is added, since its candidates are indices into
        // this list. Both objects are reused from pattern to pattern.
        grid.SetUpForEdges(edges);
        if (!OutlineCheck(*pattern, edges, grid).Run(message))
            return false;
    }
    return true;
}

}  // namespace Tandrel
