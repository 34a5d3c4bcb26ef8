// The geometry an outline stitch rebuilds from its span: the offset path,
// the quads along it and their stitch repeats.
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include "Math/Geometry.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/EdgeVoxel.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>

namespace Tandrel {
namespace {

// Edges shorter than this are removed from the offset path.
constexpr float kShortEdge = 0.1f;
// Consecutive edges farther apart than this are bridged (curved corners).
constexpr float kGap = 1.0f;
// A joint that turns by 10 degrees or less stays sharp.
const float kSharpJointCos = std::cos(2.9670596f);
// Quad ends turn with the path up to 20 degrees.
const float kRightAngleCos = std::cos(static_cast<float>(M_PI) / 2.0f);
// An extension direction closer than this (as a sine) to the edge is not used.
constexpr float kMinSlantSine = 1e-3f;

// A point this much closer to the span than the offset is still valid.
constexpr float kClearanceSlack = 0.1f;
// Points along an end edge that are tried before it is trimmed.
constexpr uint32_t kTrimSamples = 20;
// Slack on the line parameters in ExtendEnd. It is a fraction of a segment's length and not a
// distance, so on a segment 100 long it allows 0.001 beyond either end.
constexpr float kParameterSlack = 1e-5f;
// Edge boxes of the self-crossing search are grown by this much.
constexpr float kCrossingBoxMargin = 0.50001f;
// Distance below which SplitSelfCrossings takes two path points, or a point and an edge, as
// touching.
constexpr float kSamePoint = 1e-5f;
// Covers the point tests' distance and the segment test's parameter slack
// (1e-5 of an edge's length past its ends), with room for rounding.
constexpr float kTouchSlack = 4e-5f;

// The line's segments in the world frame: its chord when straight, else its
// consecutive sample points.
std::vector<std::array<vec2, 2>> WorldSegmentsOf(const Line& line, const mat3& world)
{
    // A curve needs at least two samples to form a segment. With fewer it falls through to the
    // chord below, so the result has at least one segment. Five samples give four segments, in the
    // order of the line's parameter.
    std::vector<std::array<vec2, 2>> segments;
    if (line.IsCurve() && line.m_Samples.size() >= 2) {
        for (size_t i = 0; i + 1 < line.m_Samples.size(); ++i)
            segments.push_back({world.TransformPoint2D(line.m_Samples[i].m_Position),
                                world.TransformPoint2D(line.m_Samples[i + 1].m_Position)});
        return segments;
    }
    vec2 a;
    vec2 b;
    line.Evaluate(a, 0.0f);
    line.Evaluate(b, 1.0f);
    segments.push_back({world.TransformPoint2D(a), world.TransformPoint2D(b)});
    return segments;
}

// A triangular piece at an extended end: the named corner repeats another.
StitchSegment MakeWedge(std::vector<vec2> corners, int32_t repeatedCorner)
{
    // The repeated index goes into m_CornerSide, where MapToMesh reads it: 0 or 3 takes the side
    // between corners 3 and 0 as zero long, 1 or 2 the side between corners 2 and 1. A wedge built
    // with the wrong index would get a wrong share of the stitch repeats.
    StitchSegment wedge;
    wedge.m_Corners = std::move(corners);
    wedge.m_CornerPiece = true;
    wedge.m_CornerSide = repeatedCorner;
    return wedge;
}

mat3 WorldMatrixOf(const Shape2D& shape)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world;
}

}  // namespace

// Without a shape the answer is false, so SetFlip also stores false on an unbound stitch.
bool OuterLineStitchShape2D::CanFlip() const
{
    const Shape2D* shape = GetShape();
    return shape != nullptr && !shape->IsPatternOrHole();
}

void OuterLineStitchShape2D::SetFlip(bool flip)
{
    // A refused flip is stored as false and not kept for later. SetFlipValue in the header skips
    // both this check and the rebuild.
    m_Flip = flip && CanFlip();
    Rebuild();
}

void OuterLineStitchShape2D::SetExtendStart(bool extend)
{
    m_ExtendStart = extend;
    Rebuild();
}

void OuterLineStitchShape2D::SetExtendEnd(bool extend)
{
    m_ExtendEnd = extend;
    Rebuild();
}

void OuterLineStitchShape2D::SetCornerType(int32_t index)
{
    // Any index other than 0 counts as curved. Both values are set before the rebuild because
    // RoundCorners, BridgeGaps and BuildSegments depend on m_CurvedCorner.
    m_CurvedCorner = index != 0;
    SetCornerTypeIndex(index);
    Rebuild();
}

void OuterLineStitchShape2D::Rebuild()
{
    // Clearing comes before the checks, so a stitch without span lines or without a path ends up
    // with no geometry instead of keeping the previous one.
    ClearGeometry();
    if (m_pStartLine == nullptr || m_pEndLine == nullptr)
        return;
    std::vector<StitchPathEdge> edges;
    StitchPathPointList points;
    BuildPath(edges, points);
    if (edges.empty())
        return;
    // The order matters: the quads are built from the finished offset path and the extension
    // directions it leaves behind, and MapToMesh splits and measures those quads. All of this runs
    // in the 2D editor frame, so the change to shape space has to come after it.
    BuildOffsetPath(edges, points, m_Offset);
    BuildSegments(m_Thickness);
    MapToMesh();
    TransformToShapeSpace();
    RemapDetailedLines();
}

void OuterLineStitchShape2D::BuildOffsetPath(std::vector<StitchPathEdge>& edges, StitchPathPointList& points,
                                             float offset)
{
    Shape2D* shape = GetShape();
    if (shape == nullptr || edges.empty())
        return;
    const bool closed = IsClosedPath();

    // Normals toward the stitch side.
    const bool insideRight = IsInsideOnRight(edges, points);
    // The two reasons do not cancel each other: a hole with flip set is still turned just once.
    const bool mirrored = shape->IsHole() || m_Flip;
    for (StitchPathEdge& edge : edges) {
        const vec2& a = points.PositionOf(edge.m_From);
        const vec2& b = points.PositionOf(edge.m_To);
        // This is the edge direction turned to its right with y pointing up: an edge from (0, 0)
        // to (1, 0) gives (0, -1). The two sign changes below then move it to the stitch side.
        vec2 n = vec2(b.y - a.y, a.x - b.x).Normalized();
        if (!insideRight)
            n = -n;
        if (mirrored)
            n = -n;
        edge.m_Normal = n;
    }

    // Edges whose offset collapses: the bisector rays of their two ends cross.
    const size_t count = edges.size();
    if (count >= 2) {
        // Indices are collected first and erased afterwards, so each edge is judged by the normals
        // of its original neighbours.
        std::vector<size_t> removal;
        for (size_t i = 0; i < count; ++i) {
            const bool hasPrev = closed || i > 0;
            const bool hasNext = closed || i + 1 < count;
            // An open end has no neighbour and gets a zero vector, which makes its ray run along
            // the edge's own normal.
            const vec2 prev = hasPrev ? edges[(i + count - 1) % count].m_Normal : vec2();
            const vec2 next = hasNext ? edges[(i + 1) % count].m_Normal : vec2();
            const vec2 u = (edges[i].m_Normal + prev).Normalized();
            const vec2 v = (edges[i].m_Normal + next).Normalized();
            const vec2& a = points.PositionOf(edges[i].m_From);
            const vec2& b = points.PositionOf(edges[i].m_To);
            vec2 hit;
            // Example with offset 2: an edge from (0, 0) to (1, 0) with normal (0, 1) lies between
            // neighbours with normals (1, 0) and (-1, 0). The rays end at about (1.41, 1.41) and
            // (-0.41, 1.41) and cross at (0.5, 0.5), so the edge is removed. At a length of 4 they
            // would not meet and it would stay.
            if (IntersectSegments2D(a, a + u * offset, b, b + v * offset, hit))
                removal.push_back(i);
        }
        // Erasing from the back keeps the remaining smaller indices correct.
        for (auto it = removal.rbegin(); it != removal.rend(); ++it)
            edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(*it));
    }

    // The offset edges.
    for (const StitchPathEdge& edge : edges) {
        // Each edge is shifted along its own normal, so wherever the path turns or an edge was
        // removed, neighbours no longer meet. JoinCorners has to close these places before
        // anything relies on a connected path.
        const vec2 shift = edge.m_Normal * offset;
        const uint32_t from = m_PathPoints.FindOrAdd(points.PositionOf(edge.m_From) + shift);
        const uint32_t to = m_PathPoints.FindOrAdd(points.PositionOf(edge.m_To) + shift);
        StitchPathEdge& added = m_PathEdges.emplace_back(from, to);
        added.m_Normal = edge.m_Normal;
    }
    if (m_PathEdges.empty())
        return;

    // Joining comes first because the removal of short edges relies on neighbours sharing point
    // indices. The crossings are then sought on the cleaned path, and MarkStitchedEdges needs
    // their marks to tell kept stretches from dropped ones.
    JoinCorners(closed);
    RemoveShortEdges(closed);
    SplitSelfCrossings();
    bool startTrimmed = false;
    bool endTrimmed = false;
    MarkStitchedEdges(closed, startTrimmed, endTrimmed);
    // Dropping edges can leave gaps in the list. Corners are rounded and gaps bridged after this
    // point, so no arc is spent on a stretch that is not stitched.
    m_PathEdges.remove_if([](const StitchPathEdge& edge) { return !edge.m_Stitched; });
    if (m_PathEdges.empty())
        return;
    if (m_CurvedCorner) {
        RoundCorners(closed);
        BridgeGaps(closed);
    }
    if (shape->GetLines().IsClosed() && offset != 0.0f)
        ExtendPathEnds(startTrimmed, endTrimmed);
}

void OuterLineStitchShape2D::SplitSelfCrossings()
{
    // Neighbouring edges are not compared with each other, so a path needs at least three edges
    // before there is a pair to test.
    const size_t count = m_PathEdges.size();
    if (count < 3)
        return;
    // The iterators fix which edge each index means. The boxes, the grid and the split lists below
    // all use this numbering, in list order.
    std::vector<PathEdgeList::iterator> edges;
    edges.reserve(count);
    for (auto it = m_PathEdges.begin(); it != m_PathEdges.end(); ++it)
        edges.push_back(it);
    std::vector<vec2> minima;
    std::vector<vec2> maxima;
    const float meanDiagonal = GetPathEdgeBoxes(minima, maxima, kCrossingBoxMargin);
    EdgeVoxel grid;
    // The table size is twice the edge count, limited so that the cast to int32_t cannot overflow.
    grid.Init(static_cast<int32_t>(std::min<size_t>(2 * count, INT32_MAX)), 10);
    grid.SetCellSize(meanDiagonal);
    grid.AddEdgeBoxes(minima, maxima);

    const auto near = [](const vec2& p, const vec2& q) { return Distance(p, q) < kSamePoint; };
    const auto onSegment = [](const vec2& p, const vec2& a, const vec2& b) {
        return DistancePointToSegment2D(a, b, p) < kSamePoint;
    };
    // The grown boxes find candidates; these tight ones (the edge's own box
    // grown by the tolerances of the tests below) drop at once the many
    // pairs of a densely sampled path that lie near but do not touch, so
    // the work per edge stays the same however short the edges get.
    std::vector<std::array<vec2, 2>> tight(count);
    for (size_t i = 0; i < count; ++i) {
        const vec2 a = m_PathPoints.PositionOf(edges[i]->m_From);
        const vec2 b = m_PathPoints.PositionOf(edges[i]->m_To);
        // The slack grows with the edge because the segment test allows a fraction of its length:
        // a length of 100 gives 4e-5 * 101, about 0.004. A smaller slack could drop pairs that the
        // tests below would accept.
        const float slack = kTouchSlack * (1.0f + Distance(a, b));
        tight[i] = {vec2(std::min(a.x, b.x) - slack, std::min(a.y, b.y) - slack),
                    vec2(std::max(a.x, b.x) + slack, std::max(a.y, b.y) + slack)};
    }
    const auto mayTouch = [&tight](size_t i, size_t j) {
        return tight[i][0].x <= tight[j][1].x && tight[j][0].x <= tight[i][1].x && tight[i][0].y <= tight[j][1].y &&
               tight[j][0].y <= tight[i][1].y;
    };
    // Split points are collected per edge and applied after the whole search. Splitting at once
    // would replace edges that later comparisons still read through their iterators.
    std::vector<std::vector<vec2>> splits(count);
    for (size_t i = 0; i < count; ++i) {
        const StitchPathEdge& ei = *edges[i];
        grid.ForEachCandidate2D(minima[i], maxima[i], [&](uint32_t j) {
            // Neighbours meet at their joint anyway, so they are skipped, as is an edge paired
            // with itself. In a closed path the last and the first edge are count - 1 apart and do
            // get through; their joint is marked, but MarkStitchedEdges ignores the mark at the
            // start of its first edge.
            if (j >= count || (j > i ? j - i : i - j) <= 1 || !mayTouch(i, j))
                return;
            const StitchPathEdge& ej = *edges[j];
            const vec2 a0 = m_PathPoints.PositionOf(ei.m_From);
            const vec2 a1 = m_PathPoints.PositionOf(ei.m_To);
            const vec2 b0 = m_PathPoints.PositionOf(ej.m_From);
            const vec2 b1 = m_PathPoints.PositionOf(ej.m_To);
            const auto mark = [this](uint32_t point) { m_PathPoints[point].m_Crossing = true; };
            const std::array<std::array<uint32_t, 2>, 4> shared = {{{ei.m_From, ej.m_From},
                                                                    {ei.m_From, ej.m_To},
                                                                    {ei.m_To, ej.m_From},
                                                                    {ei.m_To, ej.m_To}}};
            for (const auto& pair : shared) {
                // Where two ends coincide the path already has a point, so marking both is enough
                // and no split is needed. The return keeps the touch tests below from reporting
                // the same place again.
                if (near(m_PathPoints.PositionOf(pair[0]), m_PathPoints.PositionOf(pair[1]))) {
                    mark(pair[0]);
                    mark(pair[1]);
                    return;
                }
            }
            // An end that lies on the other edge splits that other edge and is itself the crossing
            // point. The tests form a chain, so one visit of a pair records at most one place.
            if (onSegment(a0, b0, b1)) {
                splits[j].push_back(a0);
                mark(ei.m_From);
            } else if (onSegment(a1, b0, b1)) {
                splits[j].push_back(a1);
                mark(ei.m_To);
            } else if (onSegment(b0, a0, a1)) {
                splits[i].push_back(b0);
                mark(ej.m_From);
            } else if (onSegment(b1, a0, a1)) {
                splits[i].push_back(b1);
                mark(ej.m_To);
            } else {
                vec2 x;
                // A true crossing is recorded for edge i alone. Edge j gets its own split when its
                // turn comes and the search offers the pair the other way round.
                if (IntersectSegments2D(a0, a1, b0, b1, x))
                    splits[i].push_back(x);
            }
        });
    }
    // List iterators stay valid while other edges are replaced.
    for (size_t i = 0; i < count; ++i)
        SplitPathEdge(splits[i], edges[i]);
}

std::vector<std::array<vec2, 2>> OuterLineStitchShape2D::GetSpanSegments() const
{
    std::vector<std::array<vec2, 2>> segments;
    const Shape2D* shape = GetShape();
    if (shape == nullptr)
        return segments;
    const LineList& lines = shape->GetLines();
    const auto n = static_cast<int64_t>(lines.size());
    const mat3 world = WorldMatrixOf(*shape);
    const auto add = [&](const Line* line) {
        if (line == nullptr)
            return;
        const std::vector<std::array<vec2, 2>> lineSegments = WorldSegmentsOf(*line, world);
        segments.insert(segments.end(), lineSegments.begin(), lineSegments.end());
    };
    // The whole outline is taken in list order, with no need for start line, end line or
    // direction.
    if (IsWholeOutline(false)) {
        for (const Line* line : lines)
            add(line);
        return segments;
    }
    int64_t k = shape->GetLineIndex(m_pStartLine);
    // An empty result means there is no clearance to keep: IsValidOffsetPoint then decides by the
    // pattern test alone.
    if (n == 0 || k < 0 || shape->GetLineIndex(m_pEndLine) < 0)
        return segments;
    // Start and end line are taken whole, whatever the span's parameters on them. With four lines,
    // start 3 and end 1, the walk visits 3, 0, 1 along the outline and 3, 2, 1 against it. The
    // bound of n visits ends the loop even if the end line is not met.
    for (int64_t visited = 0; visited < n; ++visited) {
        const Line* line = lines[static_cast<size_t>(k)];
        add(line);
        if (line == m_pEndLine)
            break;
        k = m_Direction ? (k + 1) % n : (k - 1 + n) % n;
    }
    return segments;
}

bool OuterLineStitchShape2D::IsValidOffsetPoint(const vec2& point) const
{
    // The segments are gathered anew on each call. Loops over many points should gather them once
    // and use the overload below, as MarkStitchedEdges does.
    return IsValidOffsetPoint(point, GetSpanSegments());
}

bool OuterLineStitchShape2D::IsValidOffsetPoint(const vec2& point,
                                                const std::vector<std::array<vec2, 2>>& spanSegments) const
{
    const Pattern* pattern = GetPattern();
    if (pattern == nullptr || GetShape() == nullptr)
        return false;
    // The pattern tests the point in its own frame, while the span segments are in the world frame
    // like the point itself. Only the first test therefore uses the transformed point.
    mat3 inverse;
    pattern->GetInverseWorldMatrix(inverse);
    if (!pattern->IsPointInside(inverse.TransformPoint2D(point)))
        return false;
    // With an offset of 5 a point 4.95 from the span passes and one 4.8 away fails. Without the
    // slack, rounding could reject points of the offset path itself. For offsets below 0.1 the
    // limit is negative and no distance fails.
    const float clearance = m_Offset - kClearanceSlack;
    return std::none_of(spanSegments.begin(), spanSegments.end(), [&](const std::array<vec2, 2>& segment) {
        return DistancePointToSegment2D(segment[0], segment[1], point) < clearance;
    });
}

bool OuterLineStitchShape2D::IsPathEdgeInvalid(const StitchPathEdge& edge, uint32_t sampleCount) const
{
    return IsPathEdgeInvalid(edge, sampleCount, GetSpanSegments());
}

bool OuterLineStitchShape2D::IsPathEdgeInvalid(const StitchPathEdge& edge, uint32_t sampleCount,
                                               const std::vector<std::array<vec2, 2>>& spanSegments) const
{
    const vec2 a = m_PathPoints.PositionOf(edge.m_From);
    const vec2 b = m_PathPoints.PositionOf(edge.m_To);
    // A count of 0 becomes 1, which avoids dividing by zero and still tests both ends. A count of
    // 20 tests 21 points, and a single valid one is enough to keep the edge.
    const uint32_t n = std::max<uint32_t>(sampleCount, 1);
    for (uint32_t k = 0; k <= n; ++k) {
        if (IsValidOffsetPoint(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)), spanSegments))
            return false;
    }
    return true;
}

void OuterLineStitchShape2D::MarkStitchedEdges(bool closed, bool& startTrimmed, bool& endTrimmed)
{
    startTrimmed = false;
    endTrimmed = false;
    if (m_PathEdges.empty())
        return;
    const std::vector<std::array<vec2, 2>> spanSegments = GetSpanSegments();
    // Each crossing switches between a kept and a dropped stretch.
    bool stitched = closed ? IsValidOffsetPoint(m_PathPoints.PositionOf(m_PathEdges.front().m_From), spanSegments)
                           : true;
    // With crossings at the starts of the third and the fifth of six edges, an open path gets
    // kept, kept, dropped, dropped, kept, kept. This relies on the path having been split at its
    // crossings, so that a change falls on the start of an edge.
    for (auto it = m_PathEdges.begin(); it != m_PathEdges.end(); ++it) {
        if (it != m_PathEdges.begin() && m_PathPoints[it->m_From].m_Crossing)
            stitched = !stitched;
        it->m_Stitched = stitched;
    }
    const Shape2D* shape = GetShape();
    // The trimming below is for open stitches on a closed outline. In the other cases both trim
    // flags stay false.
    if (closed || shape == nullptr || !shape->GetLines().IsClosed())
        return;
    if (m_PathEdges.front().m_Stitched) {
        for (auto it = m_PathEdges.begin(); it != m_PathEdges.end(); ++it) {
            // The walk stops at the first edge with a valid sample, so just a connected run at the
            // end is removed and invalid edges further in stay.
            if (!IsPathEdgeInvalid(*it, kTrimSamples, spanSegments))
                break;
            it->m_Stitched = false;
            startTrimmed = true;
        }
    }
    if (m_PathEdges.back().m_Stitched) {
        // The walk back stops before the first edge, which is not tested from this side.
        for (auto it = std::prev(m_PathEdges.end()); it != m_PathEdges.begin(); --it) {
            if (!IsPathEdgeInvalid(*it, kTrimSamples, spanSegments))
                break;
            it->m_Stitched = false;
            endTrimmed = true;
        }
    }
}

void OuterLineStitchShape2D::ExtendPathEnds(bool startTrimmed, bool endTrimmed)
{
    const Shape2D* shape = GetShape();
    // A stitch around the whole outline has no ends. Zero directions tell BuildSegments to cut no
    // slanted end.
    if (IsWholeOutline(false) || shape == nullptr || m_PathEdges.empty()) {
        m_StartExtensionDirection = vec2();
        m_EndExtensionDirection = vec2();
        return;
    }
    const LineList& lines = shape->GetLines();
    const auto n = static_cast<int32_t>(lines.size());
    const int32_t startIndex = shape->GetLineIndex(m_pStartLine);
    const int32_t endIndex = shape->GetLineIndex(m_pEndLine);
    if (n == 0 || startIndex < 0 || endIndex < 0)
        return;
    const bool along = m_Direction;
    // The comparison is exact: a span that starts a little way along its line, say at 0.01, is not
    // at the corner and is not prolonged. Against the outline's direction the line is entered at
    // parameter 1.
    const bool startsAtCorner = along ? m_StartT == 0.0f : m_StartT == 1.0f;
    if (m_ExtendStart && !startTrimmed && startsAtCorner) {
        // The neighbour is the line just before the span as the stitch runs. Adding n keeps the
        // remainder from going negative: with four lines and start index 0, (0 - 1 + 4) % 4 gives
        // 3.
        const int32_t before = along ? (startIndex - 1 + n) % n : (startIndex + 1) % n;
        const Line* neighbour = lines[static_cast<size_t>(before)];
        // Parallel lines end the whole prolongation, the other end included.
        if (neighbour == nullptr || !ExtendEnd(true, *neighbour, m_StartExtensionDirection))
            return;
    } else {
        m_StartExtensionDirection = vec2();
    }
    // This mirrors the start: along the outline the span leaves its last line at 1, against it at
    // 0.
    const bool endsAtCorner = along ? m_EndT == 1.0f : m_EndT == 0.0f;
    if (m_ExtendEnd && !endTrimmed && endsAtCorner) {
        const int32_t after = along ? (endIndex + 1) % n : (endIndex - 1 + n) % n;
        const Line* neighbour = lines[static_cast<size_t>(after)];
        if (neighbour != nullptr)
            ExtendEnd(false, *neighbour, m_EndExtensionDirection);
    } else {
        m_EndExtensionDirection = vec2();
    }
}

bool OuterLineStitchShape2D::ExtendEnd(bool atStart, const Line& neighbour, vec2& direction)
{
    StitchPathEdge& edge = atStart ? m_PathEdges.front() : m_PathEdges.back();
    const vec2 p0 = m_PathPoints.PositionOf(edge.m_From);
    const vec2 p1 = m_PathPoints.PositionOf(edge.m_To);
    // The end's own point is where the ray leaves from.
    const vec2 origin = atStart ? p1 : p0;
    // The ray runs from the edge's inner point through its outer end, so t is 0 at the inner point
    // and 1 at the present end. A hit with t above 1 lengthens the edge, one between 0 and 1
    // shortens it.
    const vec2 toward = atStart ? p0 : p1;
    for (const std::array<vec2, 2>& segment : WorldSegmentsOf(neighbour, WorldMatrixOf(*GetShape()))) {
        float s = 0.0f;
        float t = 0.0f;
        if (!IntersectLineParameters2D(segment[0], segment[1], origin, toward, s, t))
            return false;
        // A hit must lie on this segment of the neighbour and not behind the ray's origin. For a
        // curved neighbour the loop goes on to the next segment, and the first hit in sample order
        // is used.
        if (s < -kParameterSlack || s > 1.0f + kParameterSlack || t <= -kParameterSlack)
            continue;
        vec2 x;
        if (!IntersectLines2D(segment[0], segment[1], origin, toward, x))
            return false;
        const uint32_t k = m_PathPoints.FindOrAdd(x);
        if (atStart)
            edge.m_From = k;
        else
            edge.m_To = k;
        // The sign depends on how the neighbour's points run. BuildSegments turns the direction to
        // the side of the edge's normal before using it.
        direction = (segment[1] - segment[0]).Normalized();
        return true;
    }
    // When no segment is hit, the end and the stored direction remain untouched. The result is
    // still true, so a missed start does not keep ExtendPathEnds from handling the other end.
    return true;
}

void OuterLineStitchShape2D::JoinCorners(bool closed)
{
    if (m_PathEdges.size() < 2)
        return;
    const auto join = [this](StitchPathEdge& e1, StitchPathEdge& e2, PathEdgeList::iterator insertAt) {
        const vec2 p0 = m_PathPoints.PositionOf(e1.m_From);
        const vec2 p1 = m_PathPoints.PositionOf(e1.m_To);
        const vec2 q0 = m_PathPoints.PositionOf(e2.m_From);
        const vec2 q1 = m_PathPoints.PositionOf(e2.m_To);
        vec2 x;
        // Offsetting to the inner side of a turn makes the two edges overlap. Both are cut back to
        // the point where they cross.
        if (IntersectSegments2D(p0, p1, q0, q1, x)) {
            const uint32_t k = m_PathPoints.FindOrAdd(x);
            e1.m_To = k;
            e2.m_From = k;
            return;
        }
        // Both directions point toward the corner: d1 forward along the first edge, d2 backward
        // along the second. Below, s and t are the distances from p1 and q0 to the meeting point,
        // so both positive means that it lies ahead of both edges.
        const vec2 d1 = (p1 - p0).Normalized();
        const vec2 d2 = (q0 - q1).Normalized();
        const float c = d2.y * d1.x - d1.y * d2.x;
        const float s = (d2.y * (q0.x - p1.x) - (q0.y - p1.y) * d2.x) / c;
        const float t = -(d1.y * (p1.x - q0.x) - (p1.y - q0.y) * d1.x) / c;
        // Nearly parallel edges are rejected by the test on c, so quotients computed from a tiny c
        // do not decide anything. With p1 = (10, 0), d1 = (1, 0), q0 = (12, 2) and d2 = (0, -1), c
        // is -1, s and t are 2, and the edges meet at (12, 0).
        if (std::abs(c) > 0.001f && s > 0.0f && t > 0.0f && IntersectLines2D(p1, p1 + d1, q0, q0 + d2, x)) {
            const vec2 w1 = (p1 - x).Normalized();
            const vec2 w2 = (q0 - x).Normalized();
            // The dot product is the cosine of the angle between the edges as seen from the
            // corner. At 120 degrees it is -0.5 and the corner is prolonged to a point; at 60
            // degrees it is 0.5 and the corner is cut, which keeps a narrow turn from ending in a
            // long spike.
            if (Dot(w1, w2) < kRightAngleCos) {
                const uint32_t k = m_PathPoints.FindOrAdd(x);
                e1.m_To = k;
                e2.m_From = k;
                return;
            }
            const uint32_t k = m_PathPoints.FindOrAdd(GetCornerCutPoint(x, p1, q0));
            const vec2 n1 = e1.m_Normal;
            const vec2 n2 = e2.m_Normal;
            // Both new edges go in front of insertAt, one after the other, so they follow the path
            // from e1 over the cut point to e2. Each takes its side from the neighbouring edge's
            // normal.
            StitchPathEdge& first = *m_PathEdges.emplace(insertAt, e1.m_To, k);
            OrientEdgeNormal(first, n1);
            StitchPathEdge& second = *m_PathEdges.emplace(insertAt, k, e2.m_From);
            OrientEdgeNormal(second, n2);
            return;
        }
        // With no usable meeting point, a straight edge links the two ends, so the path stays
        // connected in this case too.
        StitchPathEdge& bridge = *m_PathEdges.emplace(insertAt, e1.m_To, e2.m_From);
        OrientEdgeNormal(bridge, e1.m_Normal + e2.m_Normal);
    };
    // Edges inserted before e2 keep their place; the walk goes on with e2.
    for (auto it = m_PathEdges.begin(); std::next(it) != m_PathEdges.end();) {
        const auto next = std::next(it);
        join(*it, *next, next);
        it = next;
    }
    if (closed) {
        StitchPathEdge& last = m_PathEdges.back();
        StitchPathEdge& first = m_PathEdges.front();
        // The joint edges go to the front of the list, which on a closed path is the place between
        // last and first. The path may therefore start with a joint edge afterwards.
        join(last, first, m_PathEdges.begin());
    }
}

void OuterLineStitchShape2D::RemoveShortEdges(bool closed)
{
    auto it = m_PathEdges.begin();
    // At least one edge is left, however short the whole path is.
    while (it != m_PathEdges.end() && m_PathEdges.size() >= 2) {
        auto h = std::next(it);
        if (h == m_PathEdges.end()) {
            // The last edge of an open path has nothing after it to take over its point, so it
            // stays even when it is short.
            if (!closed)
                break;
            h = m_PathEdges.begin();
        }
        StitchPathEdge& edge = *it;
        const vec2 a = m_PathPoints.PositionOf(edge.m_From);
        const vec2 b = m_PathPoints.PositionOf(edge.m_To);
        if ((a - b).Length() >= kShortEdge) {
            ++it;
            continue;
        }
        StitchPathEdge& after = *h;
        // The start of an open path must not move, so the next edge is drawn back to it instead of
        // meeting halfway.
        if (!closed && it == m_PathEdges.begin()) {
            after.m_From = edge.m_From;
            OrientEdgeNormal(after, after.m_Normal);
        } else {
            StitchPathEdge& before = it == m_PathEdges.begin() ? m_PathEdges.back() : *std::prev(it);
            const bool joinedBefore = before.m_To == edge.m_From;
            const bool joinedAfter = after.m_From == edge.m_To;
            // Both neighbours move to the middle: a short edge from (0, 0) to (0.06, 0) becomes
            // one shared point at (0.03, 0). Their normals are set again because their directions
            // have changed slightly.
            if (joinedBefore && joinedAfter) {
                const uint32_t k = m_PathPoints.FindOrAdd((a + b) * 0.5f);
                before.m_To = k;
                after.m_From = k;
                OrientEdgeNormal(before, before.m_Normal);
                OrientEdgeNormal(after, after.m_Normal);
            } else if (joinedBefore) {
                before.m_To = edge.m_To;
                OrientEdgeNormal(before, before.m_Normal);
            } else if (joinedAfter) {
                after.m_From = edge.m_From;
                OrientEdgeNormal(after, after.m_Normal);
            } else {
                // The joins leave every edge joined to its neighbours; an
                // edge that is not stays rather than tearing the path.
                ++it;
                continue;
            }
        }
        // The walk goes on with the edge after the erased one, so it is measured with its moved
        // start.
        it = m_PathEdges.erase(it);
    }
}

void OuterLineStitchShape2D::RoundCorners(bool closed)
{
    if (m_PathEdges.size() < 2)
        return;
    const auto round = [this](StitchPathEdge& s, StitchPathEdge& r, PathEdgeList::iterator insertAt) {
        const vec2 sFrom = m_PathPoints.PositionOf(s.m_From);
        const vec2 sTo = m_PathPoints.PositionOf(s.m_To);
        const vec2 rFrom = m_PathPoints.PositionOf(r.m_From);
        const vec2 rTo = m_PathPoints.PositionOf(r.m_To);
        const float dS = Distance(sFrom, sTo);
        const float dR = Distance(rFrom, rTo);
        // Both directions lead away from the corner, so a straight run gives c = -1 and a right
        // angle gives 0. The negated test below also leaves the joint alone when c is not a
        // number.
        const vec2 u = -(sTo - sFrom).Normalized();
        const vec2 v = (rTo - rFrom).Normalized();
        const float c = Dot(u, v);
        if (!(c > kSharpJointCos))
            return;
        // This is the thickness divided by the tangent of half the corner angle: one thickness at
        // 90 degrees, about 1.73 at 60 degrees. A path that folds back on itself gives infinity,
        // which the next line limits.
        float tangent = m_Thickness / std::sqrt((1.0f - c) / (1.0f + c));
        // The limit keeps both arc ends inside their edges: with thickness 2 and edges of 1 and 5,
        // the distance drops from 2 to 0.9 at a right angle. An edge rounded at its first end is
        // measured again at its already shortened length for the second.
        tangent = std::min(tangent, 0.9f * std::min(dS, dR));
        const vec2 ps = sTo + u * tangent;
        const vec2 pr = rFrom + v * tangent;
        vec2 centre;
        // Parallel normals have no centre: the corner stays sharp.
        if (!std::isfinite(tangent) || !IntersectLines2D(ps, ps + s.m_Normal, pr, pr + r.m_Normal, centre))
            return;
        const float radius = std::max(Distance(ps, centre), Distance(pr, centre));
        vec2 middle = s.m_Normal + r.m_Normal;
        float sAhead = 0.0f;
        float rAhead = 0.0f;
        const vec2 ns = s.m_Normal.Normalized();
        const vec2 nr = r.m_Normal.Normalized();
        // The sum of the normals points to the stitch side. If the normals meet ahead of the
        // edges, the centre lies on that side and the arc on the opposite side of it, so the
        // direction from the centre to the middle of the arc has to be reversed.
        if (std::abs(Cross(ns, nr)) > 0.001f && IntersectLineParameters2D(ps, ps + ns, pr, pr + nr, sAhead, rAhead) &&
            sAhead > 0.0f && rAhead > 0.0f)
            middle = -middle;
        middle.Normalize();
        s.m_To = m_PathPoints.FindOrAdd(ps);
        r.m_From = m_PathPoints.FindOrAdd(pr);
        const vec2 a = (ps - centre).Normalized();
        const vec2 b = (pr - centre).Normalized();
        // Directions from the centre, found by halving: first the middle, then the quarters, then
        // the eighths. A 90 degree arc gets eight steps of 11.25 degrees each.
        vec2 d[9];
        d[4] = middle;
        d[2] = (a + middle).Normalized();
        d[6] = (b + middle).Normalized();
        d[1] = (d[2] + a).Normalized();
        d[3] = (d[2] + middle).Normalized();
        d[5] = (d[6] + middle).Normalized();
        d[7] = (d[6] + b).Normalized();
        // The outer two entries reuse the end points of the shortened edges, so the arc shares
        // their indices and joins them without a gap. This is also why d[0] and d[8] are not
        // filled.
        uint32_t q[9];
        q[0] = s.m_To;
        q[8] = r.m_From;
        for (const int k : {4, 2, 6, 1, 3, 5, 7})
            q[k] = m_PathPoints.FindOrAdd(centre + d[k] * radius);
        const vec2 hint = s.m_Normal + r.m_Normal;
        for (int k = 0; k < 8; ++k) {
            StitchPathEdge& arc = *m_PathEdges.emplace(insertAt, q[k], q[k + 1]);
            OrientEdgeNormal(arc, hint);
        }
    };
    for (auto it = m_PathEdges.begin(); std::next(it) != m_PathEdges.end();) {
        const auto next = std::next(it);
        round(*it, *next, next);
        // The walk goes on with the next original edge. The arc edges inserted before it are not
        // rounded again.
        it = next;
    }
    if (closed)
        round(m_PathEdges.back(), m_PathEdges.front(), m_PathEdges.begin());
}

void OuterLineStitchShape2D::BridgeGaps(bool closed)
{
    if (m_PathEdges.size() < 2)
        return;
    const auto bridge = [this](const StitchPathEdge& y, const StitchPathEdge& w, PathEdgeList::iterator insertAt) {
        // Dropped stretches leave such gaps. One of 0.8 stays open, one of 1.5 gets an edge
        // between the existing end points.
        if (Distance(m_PathPoints.PositionOf(y.m_To), m_PathPoints.PositionOf(w.m_From)) <= kGap)
            return;
        const vec2 hint = y.m_Normal + w.m_Normal;
        StitchPathEdge& added = *m_PathEdges.emplace(insertAt, y.m_To, w.m_From);
        OrientEdgeNormal(added, hint);
    };
    for (auto it = m_PathEdges.begin(); std::next(it) != m_PathEdges.end();) {
        const auto next = std::next(it);
        bridge(*it, *next, next);
        it = next;
    }
    if (closed)
        bridge(m_PathEdges.back(), m_PathEdges.front(), m_PathEdges.begin());
}

// ---- Quads --------------------------------------------------------------------------------

void OuterLineStitchShape2D::BuildSegments(float thickness)
{
    m_Segments.clear();
    if (m_PathEdges.empty())
        return;
    const bool closed = IsClosedPath();
    std::vector<const StitchPathEdge*> edges;
    for (const StitchPathEdge& edge : m_PathEdges)
        edges.push_back(&edge);
    const size_t count = edges.size();
    bool sharpPending = false;
    // A closed path visits its first edge once more at the end, adding nothing.
    const size_t visits = closed ? count + 1 : count;
    for (size_t step = 0; step < visits; ++step) {
        const size_t i = step % count;
        const StitchPathEdge& edge = *edges[i];
        if (!edge.m_Stitched)
            continue;
        const vec2 a = m_PathPoints.PositionOf(edge.m_From);
        const vec2 b = m_PathPoints.PositionOf(edge.m_To);
        // The direction points backward, from the end to the start. It serves for sines, where its
        // sign does not matter.
        const vec2 d = (a - b).Normalized();
        const vec2 n = edge.m_Normal;
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < count;
        // At an open end the missing neighbour counts as zero, so the bisector becomes the edge's
        // own normal and the end is cut square.
        const vec2 np = hasPrev ? edges[(i + count - 1) % count]->m_Normal : vec2();
        const vec2 nn = hasNext ? edges[(i + 1) % count]->m_Normal : vec2();
        vec2 m0 = (n + np).Normalized();
        vec2 m1 = (n + nn).Normalized();
        float s0 = std::sqrt(std::max(0.0f, 1.0f - Dot(m0, d) * Dot(m0, d)));
        float s1 = std::sqrt(std::max(0.0f, 1.0f - Dot(m1, d) * Dot(m1, d)));
        bool sharpEnd = false;
        if (!m_CurvedCorner) {
            // A small sine means that the bisector runs almost along the edge, and the division
            // for h0 and h1 would push the corners far out. Such a joint gets a square end
            // instead. The quad before sees the same joint as its end, so just the end side notes
            // it for the texture run.
            if (kSquareEndSin > std::abs(s0)) {
                m0 = n;
                s0 = 1.0f;
            }
            if (kSquareEndSin > std::abs(s1)) {
                m1 = n;
                s1 = 1.0f;
                sharpEnd = true;
            }
            if (Dot(m0, n) < 0.0f)
                m0 = -m0;
            if (Dot(m1, n) < 0.0f)
                m1 = -m1;
        }
        // An extended end is cut along the neighbouring outline line. A
        // direction along the edge (left from an earlier build) would give
        // corners at infinity: that end stays as it is.
        const auto facing = [&n](const vec2& direction) {
            return Dot(direction, n) < 0.0f ? -direction : direction;
        };
        const auto slantSine = [&d](const vec2& m) { return std::sqrt(std::max(0.0f, 1.0f - Dot(m, d) * Dot(m, d))); };
        const bool extendedStart = !closed && i == 0 && m_StartExtensionDirection.LengthSquared() > 0.0f &&
                                   slantSine(m_StartExtensionDirection) > kMinSlantSine;
        const bool extendedEnd = !closed && i + 1 == count && m_EndExtensionDirection.LengthSquared() > 0.0f &&
                                 slantSine(m_EndExtensionDirection) > kMinSlantSine;
        if (extendedStart) {
            m0 = facing(m_StartExtensionDirection);
            // The other end is turned to the same side as well. Otherwise the corners could swap
            // sides between start and end and the quad would twist.
            m1 = facing(m1);
            s0 = slantSine(m0);
        }
        if (extendedEnd) {
            m1 = facing(m_EndExtensionDirection);
            m0 = facing(m0);
            s1 = slantSine(m1);
        }
        // Dividing by the sine keeps the strip's width constant across slanted ends. With
        // thickness 2 and a bisector at 45 degrees the half length is 1.41, which puts the corner
        // exactly 1 away from the edge.
        const float h0 = thickness / (2.0f * s0);
        const float h1 = thickness / (2.0f * s1);
        // Corners 0 and 3 lie on the normal's side at start and end, corners 1 and 2 on the other
        // side. The wedges and the texture coordinates rely on this order.
        const std::array<vec2, 4> slanted = {a + m0 * h0, a - m0 * h0, b - m1 * h1, b + m1 * h1};
        std::array<vec2, 4> c = slanted;
        // The slanted ends become square ends of the quad and wedges beyond
        // them; the tests read the slanted corners.
        const vec2 p = n * thickness;
        std::optional<StitchSegment> startWedge;
        std::optional<StitchSegment> endWedge;
        if (extendedStart) {
            const auto& [c0, c1, c2, c3] = slanted;
            // This finds which start corner lies farther along. For an edge from (0, 0) to (10,
            // 0), normal (0, 1), thickness 2 and a cut at 45 degrees, c0 is (1, 1) and c1 is (-1,
            // -1). The products are 22 and -18, so the quad starts square at x = 1 and the wedge
            // fills the triangle to (-1, -1).
            if (!(Dot(c0 - c1, c2 - c1) > Dot(c1 - c0, c3 - c0))) {
                c[0] = c1 + p;
                startWedge = MakeWedge({c0, c0, c1, c1 + p}, 1);
            } else {
                c[1] = c0 - p;
                startWedge = MakeWedge({c0, c1, c0 - p, c0}, 0);
            }
        }
        if (extendedEnd) {
            const auto& [c0, c1, c2, c3] = slanted;
            // The same choice at the end: the corner that lies less far along sets the square end,
            // and the wedge reaches from there to the other one.
            if (!(Dot(c0 - c3, c2 - c3) > Dot(c1 - c2, c3 - c2))) {
                c[2] = c3 - p;
                endWedge = MakeWedge({c3, c3 - p, c2, c3}, 3);
            } else {
                c[3] = c2 + p;
                endWedge = MakeWedge({c2 + p, c2, c2, c3}, 2);
            }
        }
        StitchSegment quad;
        quad.m_Corners = {c[0], c[1], c[2], c[3]};
        const bool repeatedFirst = closed && step == count;
        // The quad that ends at a sharp corner ends its run.
        if (sharpEnd)
            sharpPending = true;
        // Pieces are added in path order, start wedge, quad, end wedge, because MapToMesh lets the
        // texture run on from one piece to the next.
        if (startWedge) {
            // A sharp end pending here stays for the next quad.
            m_Segments.push_back(std::move(*startWedge));
            m_Segments.push_back(std::move(quad));
            if (endWedge)
                m_Segments.push_back(std::move(*endWedge));
        } else if (!repeatedFirst) {
            if (!m_CurvedCorner && sharpPending) {
                quad.m_RunEnd = true;
                sharpPending = false;
            }
            m_Segments.push_back(std::move(quad));
            if (endWedge)
                m_Segments.push_back(std::move(*endWedge));
        }
    }
}

void OuterLineStitchShape2D::MapToMesh()
{
    if (GetShape() == nullptr || m_Segments.empty())
        return;
    // Splitting comes first because the repeats below are stored by index and must match the final
    // pieces.
    SplitLongSegments(m_Thickness);

    // Runs of whole stitch repeats.
    const float period = m_Period;
    // With an unusable period all repeats stay 0, so each run counts as too short and gets zero
    // coordinates instead of a division by zero.
    const bool periodUsable = period > 0.0f && std::isfinite(period);
    std::vector<float> repeats(m_Segments.size(), 0.0f);
    for (size_t i = 0; i < m_Segments.size(); ++i) {
        const StitchSegment& segment = m_Segments[i];
        if (segment.m_Corners.size() != 4 || !periodUsable)
            continue;
        const std::vector<vec2>& c = segment.m_Corners;
        float g = Distance(c[3], c[0]);
        float m = Distance(c[2], c[1]);
        if (segment.m_CornerPiece) {
            if (segment.m_CornerSide == 0 || segment.m_CornerSide == 3)
                g = 0.0f;
            if (segment.m_CornerSide == 1 || segment.m_CornerSide == 2)
                m = 0.0f;
        }
        // The mean of the two long sides gives the piece's length. A wedge has one of them set to
        // zero, which halves the mean, and the factor 2 restores the length of the side that is
        // left.
        repeats[i] = ((g + m) * 0.5f) / period * (segment.m_CornerPiece ? 2.0f : 1.0f);
    }
    size_t runStart = 0;
    for (size_t i = 0; i < m_Segments.size(); ++i) {
        // A run ends at a piece marked m_RunEnd or at the last piece, so each piece belongs to
        // exactly one run.
        if (!m_Segments[i].m_RunEnd && i + 1 < m_Segments.size())
            continue;
        float sum = 0.0f;
        for (size_t j = runStart; j <= i; ++j)
            sum += repeats[j];
        // Below half a repeat the run would round to zero. The negated comparison also catches a
        // sum that is not a number, and the whole run then gets zero coordinates.
        const bool tooShort = !(sum >= 0.5f) || !std::isfinite(sum);
        // The run is stretched or squeezed to the nearest whole number: 7.4 repeats become 7 with
        // a scale of about 0.946, and 0.5 becomes 1 with a scale of 2.
        const float scale = tooShort ? 0.0f : std::floor(sum + 0.5f) / sum;
        float u = 0.0f;
        for (size_t j = runStart; j <= i; ++j) {
            StitchSegment& segment = m_Segments[j];
            if (tooShort) {
                segment.m_TextureCoordinates.assign(4, vec2());
                continue;
            }
            // Each piece starts where the one before ended. Pieces of 3 and 4.4 repeats get u from
            // 0 to about 2.84 and from there to 7, so the pattern does not jump between them.
            const float next = u + scale * repeats[j];
            segment.m_TextureCoordinates = {vec2(u, 1.0f), vec2(u, 0.0f), vec2(next, 0.0f), vec2(next, 1.0f)};
            u = next;
        }
        // The next run starts again at u = 0. As the finished run ended on a whole repeat, the
        // pattern is also complete at the corner between them.
        runStart = i + 1;
    }
}

}  // namespace Tandrel
