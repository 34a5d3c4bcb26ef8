/*
 * Ties an Edge, whose ends are kept in the world frame, to one Line of a LineList, and answers
 * questions about the junctions, nearby points and contiguous neighbours of that line. Init looks
 * the line up by index; an edge without a line stays usable, and its line queries answer false,
 * null or a default position. Junction tests compare Point pointers, because neighbouring lines
 * share their end points, while nearness tests convert local parameters to outline parameters
 * first. ReplacePoint, AddCrossingPoint and AddSeamPointParameter write through to the Line
 * itself, so every edge on the same line sees the change.
 */
#include "PatternEditor/Model/LineEdge.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

namespace Tandrel {

namespace {

// A null point gives a default vec2, which looks like a real position; callers that must tell the
// two apart report a separate found flag.
vec2 WorldEnd(const mat3& world, const Point* point)
{
    return point != nullptr ? world.TransformPoint2D(point->m_Position) : vec2();
}

// Compares identity, not position: two distinct points at the same place do not match.
bool IsEndPointOf(const Point* point, const Line* line)
{
    return point != nullptr && line != nullptr && (point == line->m_pStartPoint || point == line->m_pEndPoint);
}

// The parameter of the line's point nearest the position; 0 when the line
// cannot say (a curve of a single sample).
float NearestParameter(const Line& line, const vec2& position)
{
    vec2 nearest;
    float t = 0.0f;
    return line.FindNearestPoint(position, nearest, t) ? t : 0.0f;
}

}  // namespace

// The base class receives the end positions already mapped by world, while Init keeps the matrix
// so that later queries can map other points of the line the same way.
LineEdge::LineEdge(Shape2D* shape, Point* start, Point* end, float t0, float t1, bool startFlag, bool endFlag,
                   LineList* lines, uint32_t lineIndex, int32_t edgeIndex, const mat3& world, bool onPatternOrHole)
    : Edge(WorldEnd(world, start), WorldEnd(world, end), edgeIndex, onPatternOrHole)
{
    Init(shape, start, end, t0, t1, startFlag, endFlag, lines, lineIndex, world);
}

void LineEdge::Init(Shape2D* shape, Point* start, Point* end, float t0, float t1, bool startFlag, bool endFlag,
                    LineList* lines, uint32_t lineIndex, const mat3& world)
{
    m_pShape = shape;
    m_pStartPoint = start;
    m_pEndPoint = end;
    m_T0 = t0;
    m_T1 = t1;
    m_StartFlag = startFlag;
    m_EndFlag = endFlag;
    m_pLineList = lines;
    m_LineIndex = lineIndex;
    m_WorldMatrix = world;
    // Looked up once: the pointer does not follow later changes to the list, so Init has to run
    // again if the line at this index changes. An index past the end leaves it null.
    m_pLine = lines != nullptr && lineIndex < lines->size() ? (*lines)[lineIndex] : nullptr;
}

// ---- Junctions ----------------------------------------------------------------------------------

void LineEdge::GetFarEnds(bool atStart, const Point*& first, const Point*& second) const
{
    // Both outputs are cleared first, so an unbound edge or a missing neighbour leaves two nulls,
    // never just one end filled in.
    first = nullptr;
    second = nullptr;
    if (m_pLine == nullptr || m_pLineList == nullptr)
        return;
    // The junction at the start joins the previous line to this one, so the ends away from it are
    // the previous line's start and this line's end. At the end, the same holds for this line and
    // the next. first always lies before the junction in outline order and second after it.
    if (atStart) {
        const Line* previous = m_pLineList->GetPreviousLine(m_LineIndex);
        if (previous == nullptr)
            return;
        first = previous->m_pStartPoint;
        second = m_pLine->m_pEndPoint;
    } else {
        const Line* next = m_pLineList->GetNextLine(m_LineIndex);
        if (next == nullptr)
            return;
        first = m_pLine->m_pStartPoint;
        second = next->m_pEndPoint;
    }
}

bool LineEdge::IsAdjacentTo(const LineEdge& other) const
{
    if (m_pLine == nullptr || other.m_pLine == nullptr)
        return false;
    return IsEndPointOf(m_pLine->m_pStartPoint, other.m_pLine) || IsEndPointOf(m_pLine->m_pEndPoint, other.m_pLine);
}

// Here atStart picks the junction of the other edge's line; this edge contributes only its own
// line's two end points.
bool LineEdge::TouchesLineEnd(const LineEdge& other, bool atStart) const
{
    if (m_pLine == nullptr)
        return false;
    const Point* first = nullptr;
    const Point* second = nullptr;
    other.GetFarEnds(atStart, first, second);
    for (const Point* end : {m_pLine->m_pStartPoint, m_pLine->m_pEndPoint})
        if (end != nullptr && (end == first || end == second))
            return true;
    return false;
}

bool LineEdge::ShareFarEnds(bool atStart, const LineEdge& other, bool otherAtStart) const
{
    const Point* mine[2] = {nullptr, nullptr};
    const Point* theirs[2] = {nullptr, nullptr};
    GetFarEnds(atStart, mine[0], mine[1]);
    other.GetFarEnds(otherAtStart, theirs[0], theirs[1]);
    for (const Point* a : mine)
        for (const Point* b : theirs)
            if (a != nullptr && a == b)
                return true;
    return false;
}

vec2 LineEdge::GetFarEndBefore(bool atStart, bool& found) const
{
    const Point* first = nullptr;
    const Point* second = nullptr;
    GetFarEnds(atStart, first, second);
    found = first != nullptr;
    return WorldEnd(m_WorldMatrix, first);
}

vec2 LineEdge::GetFarEndAfter(bool atStart, bool& found) const
{
    const Point* first = nullptr;
    const Point* second = nullptr;
    GetFarEnds(atStart, first, second);
    found = second != nullptr;
    return WorldEnd(m_WorldMatrix, second);
}

// Ties are treated differently on the two sides. With q at distance 5 from p, a far end before the
// junction at distance 5 makes the answer false, but one after it at distance 5 still leaves it
// true. A far end that does not exist never rules q out.
bool LineEdge::IsCloserThanFarEnds(bool atStart, const vec2& p, const vec2& q) const
{
    const float candidate = Distance(p, q);
    bool found = false;
    const vec2 before = GetFarEndBefore(atStart, found);
    if (found && Distance(before, p) <= candidate)
        return false;
    const vec2 after = GetFarEndAfter(atStart, found);
    return !(found && Distance(after, p) < candidate);
}

// Uses m_pLineList unchecked, so callers test it for null first.
float LineEdge::GetOutlineDistanceTo(float fromParameter, float x) const
{
    return std::fabs(m_pLineList->GetSignedOutlineDistance(fromParameter, x));
}

// t is local to the line, but tolerance is measured in outline parameter, so the same tolerance
// covers a larger share of t on a line with a short outline range.
bool LineEdge::IsNearLineEnd(bool atStart, float t, float tolerance) const
{
    if (m_pLine == nullptr || m_pLineList == nullptr)
        return false;
    const float end = atStart ? m_pLine->m_OutlineStart : m_pLine->m_OutlineEnd;
    return GetOutlineDistanceTo(end, m_pLine->ToOutlineParameter(t)) <= tolerance;
}

bool LineEdge::IsJointAtLineStart(const LineEdge& other, float x) const
{
    if (m_pLine == nullptr || m_pLineList == nullptr)
        return false;
    // With two lines both end points are shared, so identity cannot decide and the edge end nearer
    // to x does. With m_T0 = 0, m_T1 = 1 and x = 0.1, 0.9 > 0.1 gives the start; a tie gives the
    // end.
    if (m_pLineList->size() == 2)
        return std::fabs(m_T1 - x) > std::fabs(m_T0 - x);
    return IsEndPointOf(m_pLine->m_pStartPoint, other.m_pLine);
}

// Makes the same choice as IsJointAtLineStart, then maps the chosen point to the world frame. When
// the other line does not hold this line's start point, the end point is returned without checking
// that it is shared.
void LineEdge::GetJointPoint(vec2& out, const LineEdge& other, float x) const
{
    if (m_pLine == nullptr || m_pLineList == nullptr) {
        out = vec2();
        return;
    }
    // On a two-line outline both lines share both end points; the parameter
    // tells which junction is meant.
    bool atStart = false;
    if (m_pLineList->size() == 2)
        atStart = std::fabs(m_T1 - x) > std::fabs(m_T0 - x);
    else
        atStart = IsEndPointOf(m_pLine->m_pStartPoint, other.m_pLine);
    out = WorldEnd(m_WorldMatrix, atStart ? m_pLine->m_pStartPoint : m_pLine->m_pEndPoint);
}

// ---- Nearness along the line ---------------------------------------------------------------------

bool LineEdge::IsNearLineVertex(float t, float tolerance) const
{
    if (m_pLine == nullptr || m_pLineList == nullptr)
        return false;
    const float x = m_pLine->ToOutlineParameter(t);
    if (GetOutlineDistanceTo(m_pLine->m_OutlineStart, x) <= tolerance ||
        GetOutlineDistanceTo(m_pLine->m_OutlineEnd, x) <= tolerance)
        return true;
    for (const float seam : m_pLine->m_SeamPointParameters)
        if (GetOutlineDistanceTo(m_pLine->ToOutlineParameter(seam), x) <= tolerance)
            return true;
    return false;
}

// On a bound line, parameter is written even when the result is false, so it is meaningful only
// after true. With the start 0.02 away, the end 0.3 away and a seam point 0.01 away, parameter
// becomes the seam's value, and the result is true for a tolerance of 0.01 or more.
bool LineEdge::FindNearestLineVertex(float t, float tolerance, float& parameter) const
{
    if (m_pLine == nullptr || m_pLineList == nullptr)
        return false;
    const float x = m_pLine->ToOutlineParameter(t);
    const float toStart = GetOutlineDistanceTo(m_pLine->m_OutlineStart, x);
    const float toEnd = GetOutlineDistanceTo(m_pLine->m_OutlineEnd, x);
    float best = toEnd;
    parameter = 1.0f;
    // Strict comparisons settle ties: the end wins over the start, and a seam point must be
    // strictly nearer than both.
    if (toStart < toEnd) {
        best = toStart;
        parameter = 0.0f;
    }
    for (const float seam : m_pLine->m_SeamPointParameters) {
        const float distance = GetOutlineDistanceTo(m_pLine->ToOutlineParameter(seam), x);
        if (distance < best) {
            best = distance;
            parameter = seam;
        }
    }
    return best <= tolerance;
}

// Compares untransformed m_Position values, so point must be in the same frame as those, not
// mapped by m_WorldMatrix. The distance must be strictly below tolerance; a tolerance of 0 finds
// nothing.
Point* LineEdge::FindNearbyPoint(const vec2& point, float tolerance) const
{
    Point* found = nullptr;
    float best = FLT_MAX;
    const auto consider = [&](Point* candidate) {
        if (candidate == nullptr)
            return;
        const float distance = Distance(candidate->m_Position, point);
        if (distance < tolerance && distance < best) {
            best = distance;
            found = candidate;
        }
    };
    consider(m_pStartPoint);
    consider(m_pEndPoint);
    if (m_pLine == nullptr)
        return found;
    for (uint32_t i = 0; i < m_pLine->GetCurvePointCount(); ++i)
        consider(m_pLine->GetPointAt(i));
    // Crossing points are a fallback: an end or control point within tolerance wins even when a
    // crossing lies nearer.
    if (found != nullptr)
        return found;
    for (Point* crossing : m_pLine->m_CrossingPoints)
        consider(crossing);
    return found;
}

// ---- Repairs ---------------------------------------------------------------------------------------

void LineEdge::ReplacePoint(std::vector<LineEdge>& edges, Point* newPoint, Point* oldPoint) const
{
    if (oldPoint == nullptr || newPoint == nullptr)
        return;
    // The set drops duplicate indices, so each edge is handled once and is recorded once per call
    // on the new point. This edge is added as well, in case the old point does not list it.
    std::set<int32_t> users;
    for (const uint32_t index : oldPoint->m_EdgeIndices)
        if (index < edges.size())
            users.insert(static_cast<int32_t>(index));
    if (m_EdgeIndex >= 0 && static_cast<size_t>(m_EdgeIndex) < edges.size())
        users.insert(m_EdgeIndex);

    for (const int32_t index : users) {
        LineEdge& edge = edges[static_cast<size_t>(index)];
        Line* line = edge.m_pLine;
        if (edge.m_pStartPoint == oldPoint) {
            // The line's own end moves only when the edge's flag for that side is set; otherwise
            // just the edge is redirected.
            if (edge.m_StartFlag && line != nullptr)
                line->m_pStartPoint = newPoint;
            edge.m_pStartPoint = newPoint;
        } else if (edge.m_pEndPoint == oldPoint) {
            if (edge.m_EndFlag && line != nullptr)
                line->m_pEndPoint = newPoint;
            edge.m_pEndPoint = newPoint;
        }
        if (line == nullptr)
            continue;
        // Only the working list changes; m_OwnedControlPointList still holds the old point, so its
        // ownership is unaffected. Samples and the edges' stored positions are not refreshed here.
        std::replace(line->m_ControlPointList.begin(), line->m_ControlPointList.end(), oldPoint, newPoint);
        std::replace(line->m_CrossingPoints.begin(), line->m_CrossingPoints.end(), oldPoint, newPoint);
    }
    for (const int32_t index : users)
        newPoint->m_EdgeIndices.push_back(static_cast<uint32_t>(index));
}

void LineEdge::AddCrossingPoint(Point* point, float tolerance)
{
    if (point == nullptr || m_pLine == nullptr)
        return;
    // An edge flagged at either side refuses points that coincide with one of the line's two ends,
    // so an end is not recorded again as a crossing.
    if (m_StartFlag || m_EndFlag) {
        for (const Point* end : {m_pLine->m_pStartPoint, m_pLine->m_pEndPoint}) {
            if (end == nullptr)
                continue;
            if (end == point || Distance(end->m_Position, point->m_Position) <= tolerance)
                return;
        }
    }
    PointList& crossings = m_pLine->m_CrossingPoints;
    if (std::find(crossings.begin(), crossings.end(), point) != crossings.end())
        return;
    // Keeps the crossings ordered along the line: after the last one that
    // lies at or before the new point.
    const float t = NearestParameter(*m_pLine, point->m_Position);
    // With crossings at 0.2 and 0.6 and a new point at 0.4, position becomes 1 and the point goes
    // between them. Equal parameters keep insertion order.
    size_t position = 0;
    for (size_t k = 0; k < crossings.size(); ++k)
        if (crossings[k] != nullptr && NearestParameter(*m_pLine, crossings[k]->m_Position) <= t)
            position = k + 1;
    crossings.insert(crossings.begin() + static_cast<std::ptrdiff_t>(position), point);
}

// t is a local parameter, since readers pass it through ToOutlineParameter. Values are appended
// unsorted, which suits the nearness queries because they scan the whole list.
void LineEdge::AddSeamPointParameter(float t)
{
    if (m_pLine != nullptr)
        m_pLine->m_SeamPointParameters.push_back(t);
}

float ComputeAverageEdgeExtent(std::vector<LineEdge>& edges, float& out, float margin)
{
    out = UpdateBoundsAndAverageExtent(edges, margin);
    return out;
}

// ---- Contiguous edges ------------------------------------------------------------------------

vec2 GetLineEdgeStart(const std::vector<LineEdge>& edges, size_t index, bool previous, bool& found)
{
    found = false;
    if (index >= edges.size())
        return vec2();
    if (!previous) {
        found = true;
        return edges[index].m_Start;
    }
    // The edge before counts only if it ends where this one starts. The first edge has none, as
    // the search does not wrap around to the last. For edges A to B and B to C, index 1 gives A
    // with previous set and B without.
    if (index == 0 || edges[index - 1].m_End != edges[index].m_Start)
        return vec2();
    found = true;
    return edges[index - 1].m_Start;
}

// The flag works the opposite way to the one in GetLineEdgeStart: true asks for this edge's own
// end, false for the end of the edge that continues it.
vec2 GetLineEdgeEnd(const std::vector<LineEdge>& edges, size_t index, bool own, bool& found)
{
    found = false;
    if (index >= edges.size())
        return vec2();
    if (own) {
        found = true;
        return edges[index].m_End;
    }
    if (index + 1 >= edges.size() || edges[index + 1].m_Start != edges[index].m_End)
        return vec2();
    found = true;
    return edges[index + 1].m_End;
}

}  // namespace Tandrel
