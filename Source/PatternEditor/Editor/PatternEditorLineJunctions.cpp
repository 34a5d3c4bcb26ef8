// Where the lines of a pattern's internal shapes touch or cross other lines:
// split parameters on both lines and a virtual seam point pair that later
// welds the two meshes there.
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/EdgeVoxel.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <vector>

namespace Tandrel {

namespace {

// A line end within this distance of another line touches it.
constexpr float kContactDistance = 0.5f;
// A second line whose corner lies this near the touching end shares it.
constexpr float kCornerRadius = 0.70710678f;
// Closer than this the touching end lies on the line.
constexpr float kOnLine = 1e-5f;
// Crossings this near (along the line) to an end or a split add nothing.
constexpr float kCrossingGap = kCornerRadius + 1e-5f;
// A partner line much farther away than the nearest one is no corner.
constexpr float kJunctionCornerRatio = 2.0f;

struct JunctionContact {
    uint32_t edge = 0;
    float t = 0.0f;
    vec2 nearest;
    float distance = 0.0f;
    bool processed = false;
};

float LineParameterAt(const LineEdge& edge, float s)
{
    if (s == 0.0f)
        return edge.m_T0;
    if (s == 1.0f)
        return edge.m_T1;
    return (1.0f - s) * edge.m_T0 + s * edge.m_T1;
}

vec2 WorldPointOnLine(const LineEdge& edge, float t)
{
    vec2 local;
    edge.m_pLine->Evaluate(local, t);
    return edge.m_WorldMatrix.TransformPoint2D(local);
}

// One pattern's junction search over its edge list and grid.
class JunctionSearch {
public:
    JunctionSearch(Pattern& pattern, std::vector<LineEdge>& edges, const EdgeVoxel& grid)
        : m_pattern(pattern), m_edges(edges), m_grid(grid)
    {
    }

    bool Run()
    {
        ForEachLineEnd([this](LineEdge& l, bool atStart) { SplitAtContacts(l, atStart); });
        ForEachLineEnd([this](LineEdge& l, bool atStart) { PairContacts(l, atStart); });
        ForEachNearPair([this](LineEdge& h, LineEdge& j) { JoinCrossing(h, j); }, false);
        ForEachNearPair([this](LineEdge& h, LineEdge& e) { JoinNearTouch(h, e); }, true);
        return m_ok;
    }

private:
    template <class Visit>
    void ForEachLineEnd(Visit&& visit)
    {
        for (LineEdge& l : m_edges) {
            if (l.m_pLine == nullptr)
                continue;
            if (l.m_StartFlag)
                visit(l, true);
            if (l.m_EndFlag)
                visit(l, false);
        }
    }

    // The edges near the end of l: at most 0.5 away, inside their box,
    // of another line that does not meet l's line there, not both outer.
    std::vector<JunctionContact> CollectContacts(const LineEdge& l, bool atStart) const
    {
        const vec2 p = atStart ? l.m_Start : l.m_End;
        std::vector<JunctionContact> out;
        for (const uint32_t index : m_grid.GetPointBucket(p)) {
            const LineEdge& i = m_edges[index];
            if (i.m_pLine == nullptr || i.m_pLine == l.m_pLine)
                continue;
            if (l.m_OnPatternOrHole != 0 && i.m_OnPatternOrHole != 0)
                continue;
            if (!i.BoundsContain(p) || i.TouchesLineEnd(l, atStart))
                continue;
            if (std::any_of(out.begin(), out.end(), [&](const JunctionContact& c) { return c.edge == index; }))
                continue;
            float s = 0.0f;
            const vec2 c = ClosestPointOnSegment2D(i.m_Start, i.m_End, p, s);
            const float d = Distance(c, p);
            if (d > kContactDistance)
                continue;
            out.push_back({index, LineParameterAt(i, s), c, d, false});
        }
        return out;
    }

    static JunctionContact* NearestUnprocessed(std::vector<JunctionContact>& contacts)
    {
        JunctionContact* best = nullptr;
        for (JunctionContact& c : contacts)
            if (!c.processed && (best == nullptr || c.distance < best->distance))
                best = &c;
        return best;
    }

    // Another unprocessed contact whose line meets the nearest one's line at
    // a corner within reach of the end.
    JunctionContact* FindCornerPartner(std::vector<JunctionContact>& contacts, const JunctionContact& nearest,
                                       const LineEdge& l, bool atStart) const
    {
        const LineEdge& n = m_edges[nearest.edge];
        const vec2 p = atStart ? l.m_Start : l.m_End;
        for (JunctionContact& c : contacts) {
            const LineEdge& j = m_edges[c.edge];
            if (c.processed || &c == &nearest || j.m_pLine == n.m_pLine || !n.m_pLine->SharesEndPointWith(*j.m_pLine))
                continue;
            vec2 corner;
            n.GetJointPoint(corner, j, nearest.t);
            if (l.IsCloserThanFarEnds(atStart, corner, p) && Distance(corner, p) <= kCornerRadius)
                return &c;
        }
        return nullptr;
    }

    static bool IsCorner(const JunctionContact* partner, float d)
    {
        return partner != nullptr && d >= kOnLine && partner->distance / d < kJunctionCornerRatio;
    }

    // First pass: the touched line gets a split where the end meets it,
    // unless the end sits at a corner of two touched lines.
    void SplitAtContacts(LineEdge& l, bool atStart)
    {
        const vec2 p = atStart ? l.m_Start : l.m_End;
        std::vector<JunctionContact> kept;
        for (const JunctionContact& c : CollectContacts(l, atStart)) {
            const LineEdge& i = m_edges[c.edge];
            if (l.IsCloserThanFarEnds(atStart, c.nearest, p) && !i.IsNearLineVertex(c.t, kContactDistance))
                kept.push_back(c);
        }
        while (JunctionContact* nearest = NearestUnprocessed(kept)) {
            if (!IsCorner(FindCornerPartner(kept, *nearest, l, atStart), nearest->distance))
                m_edges[nearest->edge].AddSeamPointParameter(nearest->t);
            nearest->processed = true;
        }
    }

    // Second pass: the end is paired with the split (or line end) it
    // touches, or with both corner ends of two touched lines.
    void PairContacts(LineEdge& l, bool atStart)
    {
        const vec2 p = atStart ? l.m_Start : l.m_End;
        std::vector<JunctionContact> kept;
        for (const JunctionContact& c : CollectContacts(l, atStart)) {
            const LineEdge& i = m_edges[c.edge];
            float snapped = 0.0f;
            const vec2 test = i.FindNearestLineVertex(c.t, kContactDistance, snapped) ? WorldPointOnLine(i, snapped)
                                                                                      : c.nearest;
            if (!l.IsCloserThanFarEnds(atStart, test, p))
                continue;
            const bool nearStart = c.t < 0.5f;
            if (i.IsNearLineEnd(nearStart, c.t, kContactDistance) && i.ShareFarEnds(nearStart, l, atStart))
                continue;
            kept.push_back(c);
        }
        const float own = atStart ? l.m_T0 : l.m_T1;
        while (JunctionContact* a = NearestUnprocessed(kept)) {
            const LineEdge& ae = m_edges[a->edge];
            const JunctionContact* partner = FindCornerPartner(kept, *a, l, atStart);
            const bool nearEnd =
                ae.IsNearLineEnd(true, a->t, kContactDistance) || ae.IsNearLineEnd(false, a->t, kContactDistance);
            if (partner == nullptr || (!nearEnd && !IsCorner(partner, a->distance))) {
                float snapped = 0.0f;
                if (ae.FindNearestLineVertex(a->t, kContactDistance, snapped))
                    AddPair(l, own, ae, snapped, true);
                else
                    Fail("a touching line end found no split to pair with.");
            } else {
                const LineEdge& me = m_edges[partner->edge];
                AddPair(l, own, ae, ae.IsJointAtLineStart(me, a->t) ? 0.0f : 1.0f, true);
                AddPair(l, own, me, me.IsJointAtLineStart(ae, partner->t) ? 0.0f : 1.0f, true);
            }
            a->processed = true;
        }
    }

    // Visits every pair of edges (lower index first) whose boxes share a
    // cell and overlap, not both outer, of lines that do not meet; with
    // curvedOnly at least one of the lines is a curve.
    template <class Visit>
    void ForEachNearPair(Visit&& visit, bool curvedOnly)
    {
        for (size_t h = 0; h < m_edges.size(); ++h) {
            const auto stamp = static_cast<int32_t>(h);
            const vec2 min(m_edges[h].m_Bounds[0], m_edges[h].m_Bounds[1]);
            const vec2 max(m_edges[h].m_Bounds[2], m_edges[h].m_Bounds[3]);
            m_grid.ForEachCandidate2D(min, max, [&](uint32_t j) {
                LineEdge& H = m_edges[h];
                LineEdge& J = m_edges[j];
                if (j <= h || J.m_VisitMark >= stamp)
                    return;
                J.m_VisitMark = stamp;
                if (H.m_pLine == nullptr || J.m_pLine == nullptr)
                    return;
                if ((H.m_OnPatternOrHole != 0 && J.m_OnPatternOrHole != 0) || !H.BoundsOverlap(J) || H.IsAdjacentTo(J))
                    return;
                if (curvedOnly && !H.m_pLine->IsCurve() && !J.m_pLine->IsCurve())
                    return;
                visit(H, J);
            });
        }
        for (LineEdge& edge : m_edges)
            edge.m_VisitMark = -1;
    }

    void JoinCrossing(LineEdge& h, LineEdge& j)
    {
        float s = 0.0f;
        float r = 0.0f;
        if (!SegmentsIntersect2D(h.m_Start, h.m_End, j.m_Start, j.m_End, s, r))
            return;
        const float u = LineParameterAt(h, s);
        const float v = LineParameterAt(j, r);
        if (h.IsNearLineVertex(u, kCrossingGap) || j.IsNearLineVertex(v, kCrossingGap))
            return;
        h.AddSeamPointParameter(u);
        j.AddSeamPointParameter(v);
        AddPair(h, u, j, v, false);
    }

    // Whether the sample point at the chosen end of edge x is the point of
    // its own line nearest to c among its neighbouring samples.
    bool IsLocalNearest(const LineEdge& x, bool atStart, const vec2& c) const
    {
        const auto index = static_cast<size_t>(x.m_EdgeIndex);
        const vec2 q = atStart ? x.m_Start : x.m_End;
        const float d = Distance(q, c);
        bool found = false;
        const vec2 before = atStart ? GetLineEdgeStart(m_edges, index, true, found) : x.m_Start;
        if ((!atStart || found) && !(Distance(before, c) > d))
            return false;
        const vec2 after = atStart ? x.m_End : GetLineEdgeEnd(m_edges, index, false, found);
        return !((atStart || found) && Distance(after, c) < d);
    }

    // A sample point of x (not its line's end) within reach of segment s.
    void TryNearTouch(LineEdge& h, LineEdge& e, LineEdge& x, bool atStart, LineEdge& s)
    {
        if (atStart ? x.m_StartFlag : x.m_EndFlag)
            return;
        const vec2 q = atStart ? x.m_Start : x.m_End;
        float sParameter = 0.0f;
        const vec2 c = ClosestPointOnSegment2D(s.m_Start, s.m_End, q, sParameter);
        if (Distance(q, c) > kContactDistance || !IsLocalNearest(x, atStart, c))
            return;
        const float onS = LineParameterAt(s, sParameter);
        const float onX = atStart ? x.m_T0 : x.m_T1;
        const float spacing = m_pattern.GetMeshResolution();
        if (s.IsNearLineVertex(onS, spacing) || x.IsNearLineVertex(onX, spacing))
            return;
        s.AddSeamPointParameter(onS);
        x.AddSeamPointParameter(onX);
        const float onH = &x == &h ? onX : onS;
        const float onE = &x == &e ? onX : onS;
        AddPair(h, onH, e, onE, false);
    }

    void JoinNearTouch(LineEdge& h, LineEdge& e)
    {
        TryNearTouch(h, e, e, true, h);
        TryNearTouch(h, e, e, false, h);
        TryNearTouch(h, e, h, true, e);
        TryNearTouch(h, e, h, false, e);
    }

    // A new pair between the two line places, kept by the pattern and
    // registered with both lines (when checkHeld, only if neither line holds
    // a pair that already marks one of its two places).
    void AddPair(const LineEdge& a, float ta, const LineEdge& b, float tb, bool checkHeld)
    {
        auto* pair = new VirtualSeamPointPair;
        pair->m_A.Set(a.m_pShape, a.m_pLine, ta);
        pair->m_B.Set(b.m_pShape, b.m_pLine, tb);
        m_pattern.GetVirtualSeamPointPairs().push_back(pair);
        if (checkHeld && (a.m_pLine->HasMatchingSeamPointPair(*pair) || b.m_pLine->HasMatchingSeamPointPair(*pair)))
            return;
        a.m_pLine->m_SeamPointPairs.push_back(pair);
        b.m_pLine->m_SeamPointPairs.push_back(pair);
    }

    void Fail(const char* message)
    {
        std::fprintf(stderr, "Cloth preparation: %s\n", message);
        m_ok = false;
    }

    Pattern& m_pattern;
    std::vector<LineEdge>& m_edges;
    const EdgeVoxel& m_grid;
    bool m_ok = true;
};

// The outline's lines, then every hole's (outer), then the other internal
// shapes' lines; each edge's index is its place in the list.
void CollectJunctionEdges(Pattern& pattern, std::vector<LineEdge>& edges)
{
    const auto appendShape = [&edges](Shape2D& shape, bool outer) {
        mat3 world;
        shape.GetWorldMatrix(world);
        LineList& lines = shape.GetLines();
        for (size_t i = 0; i < lines.size(); ++i)
            Shape2D::AppendLineEdges(edges, &shape, lines[i], &lines, world, static_cast<uint32_t>(i), outer,
                                     static_cast<int32_t>(edges.size()), false);
    };
    appendShape(pattern, true);
    for (Shape2D* inner : pattern.GetInternalShapes())
        if (inner != nullptr && inner->IsHole())
            appendShape(*inner, true);
    for (Shape2D* inner : pattern.GetInternalShapes())
        if (inner != nullptr && !inner->IsHole())
            appendShape(*inner, false);
}

void AddSpanEndSplits(const SeamLine& side)
{
    if (side.m_pStartLine != nullptr)
        side.m_pStartLine->m_SeamPointParameters.push_back(side.m_StartT);
    if (side.m_pEndLine != nullptr)
        side.m_pEndLine->m_SeamPointParameters.push_back(side.m_EndT);
}

}  // namespace

bool PatternEditor::FindLineJunctions(SeamLinePairList& pairs)
{
    const std::vector<Pattern*> patterns(m_Patterns.begin(), m_Patterns.end());
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        pattern->ClearLineSegmentData();
        pattern->ClearVirtualSeamPointPairs();
    }
    for (SeamLinePair* pair : pairs) {
        if (pair == nullptr)
            continue;
        for (SeamLine* side : {&pair->m_SideA, &pair->m_SideB}) {
            AddSpanEndSplits(*side);
            side->RegisterWithLines();
        }
    }
    if (Library::Instance().GetSceneShader() != nullptr) {
        for (SeamLinePair* pair : pairs)
            if (pair != nullptr)
                pair->ReplaceDetailedSeamLines();
    }

    bool ok = true;
    std::vector<LineEdge> edges;
    EdgeVoxel grid;
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        edges.clear();
        CollectJunctionEdges(*pattern, edges);
        grid.SetUpForEdges(edges);
        ok = JunctionSearch(*pattern, edges, grid).Run() && ok;
    }
    return ok;
}

}  // namespace Tandrel
