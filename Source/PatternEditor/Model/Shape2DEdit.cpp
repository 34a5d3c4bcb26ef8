// Structural edits of a shape's outline: adding, splitting, deleting and
// unfolding. Edits drop elements from the current lists and never delete
// them (the undo record keeps them); what they create goes to the caller.
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace Tandrel {
namespace {

// A new point closer than this to an existing one would sit on it.
constexpr float kOnPointDistance = 0.55f;

// Compares addresses, not geometry, and gives -1 when the line is absent. Callers must test for
// that before using the result as an offset.
int32_t IndexOf(const std::vector<Line*>& lines, const Line* line)
{
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int32_t>(it - lines.begin());
}

int32_t IndexOf(const std::vector<Point*>& points, const Point* point)
{
    const auto it = std::find(points.begin(), points.end(), point);
    return it == points.end() ? -1 : static_cast<int32_t>(it - points.begin());
}

vec2 Midpoint(const vec2& a, const vec2& b) { return (a + b) * 0.5f; }

// The control points of the quadratic pieces between consecutive split
// points: the tangent at each split point cut with the two control legs
// keeps every piece on the old curve's shape.
std::vector<vec2> SplitQuadraticControls(const Line& line, const PointList& splits)
{
    // Ends up with one control more than there are splits, matching the number of pieces. The
    // caller must make sure that the line has a control point, since front() is read without a
    // test.
    std::vector<vec2> controls;
    vec2 control = line.m_ControlPointList.front()->m_Position;
    vec2 from = line.m_pStartPoint->m_Position;
    const vec2 to = line.m_pEndPoint->m_Position;
    // For a nearly straight line the tangent runs almost along both control legs, so cutting them
    // gives no reliable point. Such lines keep the midpoint controls.
    const bool straight = line.IsNearlyStraight();
    const size_t n = line.m_Samples.size();
    // After each split, from and control describe only the rest of the curve up to the old end.
    // The splits must therefore come in order from start to end.
    for (const Point* split : splits) {
        const vec2 s = split->m_Position;
        // The fallback puts each control in the middle of its chord, which makes the piece
        // straight.
        vec2 pieceControl = Midpoint(from, s);
        vec2 nextControl = Midpoint(s, to);
        if (!straight && n != 0) {
            float best = FLT_MAX;
            float at = 0.0f;
            // Finds the parameter of the split on the remaining curve by trying n evenly spaced
            // values. Only the number of samples is used, not their positions, because those
            // belong to the whole line and not to the rest.
            for (size_t j = 0; j < n; ++j) {
                const float x = static_cast<float>(j) / static_cast<float>(n);
                const vec2 b = from * ((1 - x) * (1 - x)) + control * (2 * x * (1 - x)) + to * (x * x);
                const float d = (b - s).Length();
                if (d < best) {
                    best = d;
                    at = x;
                }
            }
            // The derivative of the quadratic at the split. From (0,0) over control (10,10) to
            // (20,0), a split at 0.5 lies on (10,5) and has the tangent (1,0); it cuts the legs at
            // (5,5) and (15,5), the controls of the two halves.
            const vec2 tangent = ((control - from) * (2 * (1 - at)) + (to - control) * (2 * at)).Normalized();
            vec2 first;
            vec2 second;
            // Both controls are replaced together or not at all, so a failed cut on one leg never
            // mixes a tangent control with a midpoint one.
            if (IntersectLines2D(s + tangent, s - tangent, from, control, first) &&
                IntersectLines2D(s + tangent, s - tangent, control, to, second)) {
                pieceControl = first;
                nextControl = second;
            }
        }
        controls.push_back(pieceControl);
        control = nextControl;
        from = s;
    }
    // What is left after the last split is the control of the final piece.
    controls.push_back(control);
    return controls;
}

}  // namespace

// Puts each notch on the line nearest to its position, so notches survive when the line that
// carried them is replaced. The positions must be in the same space as the lines' points.
void Shape2D::AttachNotchPoints(Shape2D*, const std::vector<vec2>& positions, const LineList& lines)
{
    if (positions.empty() || lines.empty())
        return;
    for (const vec2& position : positions) {
        Line* winner = nullptr;
        float winnerT = 0.0f;
        float best = FLT_MAX;
        for (Line* line : lines) {
            vec2 nearest;
            float t = 0.0f;
            // A line that yields no nearest point is passed over; if none does, the notch is
            // dropped.
            if (!line->FindNearestPoint(position, nearest, t))
                continue;
            const float d = (nearest - position).Length();
            // The strict comparison lets the earlier line win a tie, for instance when a notch
            // lies exactly on a joint between two lines.
            if (d < best) {
                best = d;
                winner = line;
                winnerT = t;
            }
        }
        if (winner != nullptr)
            winner->m_NotchPoints.emplace_back(winner, winnerT);
    }
}

// Adds a curve point at the picked position and turns a line that is not a spline into one. On a
// refusal created stays null and the outline is unchanged, though the selection may already have
// been cleared.
bool Shape2D::AddPointOnPickedLine(Point*& created)
{
    created = nullptr;
    Line* line = m_pPickedLine;
    if (!trAssert(line != nullptr, kShape2DSource, __LINE__))
        return false;
    Library::Instance().UnselectAll();

    const vec2 at = m_PickedPosition;
    const auto tooClose = [&](const Point* point) {
        return point != nullptr && (point->m_Position - at).Length() < kOnPointDistance;
    };
    if (line->m_CurveType == kCurveSpline) {
        if (std::any_of(line->m_ControlPointList.begin(), line->m_ControlPointList.end(), tooClose))
            return false;
    } else if (tooClose(line->m_pStartPoint) || tooClose(line->m_pEndPoint)) {
        return false;
    }

    created = new Point(at, true, kCurveSpline);
    if (line->m_CurveType == kCurveSpline) {
        uint32_t index = 0;
        line->FindSplineInsertIndex(at, index);
        // Keeps the insert position within the list; an index equal to its size appends the point.
        index = std::min<uint32_t>(index, static_cast<uint32_t>(line->m_ControlPointList.size()));
        line->m_ControlPointList.insert(line->m_ControlPointList.begin() + index, created);
    } else {
        // The old control points stay owned by the line, for undo.
        line->m_CurveType = kCurveSpline;
        // The new point becomes the only control point, so a former quadratic control no longer
        // shapes the line.
        line->m_ControlPointList.clear();
        line->m_ControlPointList.push_back(created);
    }
    // The insertion shifted the later control points, so they are numbered again before the
    // geometry is rebuilt.
    line->m_ControlPointList.RenumberPoints();
    UpdateGeometry(true);
    return true;
}

// Tells whether each split position keeps its distance from both ends of the picked line. One
// position that is too near refuses the whole split.
bool Shape2D::CanSplitPickedLine() const
{
    const Line* line = m_pPickedLine;
    if (!trAssert(line != nullptr, kShape2DSource, __LINE__))
        return false;
    // The distances are measured in world space, so the shape's scale counts: points 0.3 apart
    // locally are 0.6 apart at scale 2 and pass the limit of 0.55.
    const mat3 world = GetWorld2D();
    const vec2 start = world.TransformPoint2D(line->m_pStartPoint->m_Position);
    const vec2 end = world.TransformPoint2D(line->m_pEndPoint->m_Position);
    // Falls back to the picked position when no split positions are set, the same choice
    // ReplacePickedLine makes.
    const std::vector<vec2> positions = m_SplitPositions.empty() ? std::vector<vec2>{m_PickedPosition} : m_SplitPositions;
    return std::none_of(positions.begin(), positions.end(), [&](const vec2& local) {
        const vec2 p = world.TransformPoint2D(local);
        return (p - start).Length() < kOnPointDistance || (p - end).Length() < kOnPointDistance;
    });
}

// Splits the picked line at the split positions and puts the pieces in its place. The new points
// and lines are appended to the caller's lists, which may already hold elements from earlier
// splits.
void Shape2D::ReplacePickedLine(PointList& createdPoints, LineList& createdLines, bool full)
{
    Line* picked = m_pPickedLine;
    if (!trAssert(picked != nullptr, kShape2DSource, __LINE__))
        return;
    Library::Instance().UnselectAll();
    if (m_SplitPositions.empty())
        m_SplitPositions.push_back(m_PickedPosition);
    m_Lines.UpdateOutlineParameters(GetWorld2D());

    // Remembers where this call's points begin, so that points already in the list are not used as
    // splits here.
    const size_t firstPoint = createdPoints.size();
    for (const vec2& position : m_SplitPositions)
        createdPoints.push_back(new Point(position, true, 0));
    PointList splits;
    splits.assign(createdPoints.begin() + static_cast<std::ptrdiff_t>(firstPoint), createdPoints.end());
    const size_t firstLine = createdLines.size();
    SplitLineAtPoints(*picked, splits, createdLines);

    const int32_t k = IndexOf(m_Points, picked->m_pStartPoint);
    // The new points go directly behind the start point, in split order, so the point list keeps
    // following the outline.
    m_Points.insert(m_Points.begin() + (k + 1), splits.begin(), splits.end());
    const int32_t l = IndexOf(m_Lines, picked);
    if (!trAssert(l >= 0, kShape2DSource, __LINE__))
        return;
    m_Lines.erase(m_Lines.begin() + l);
    LineList pieces;
    pieces.assign(createdLines.begin() + static_cast<std::ptrdiff_t>(firstLine), createdLines.end());
    m_Lines.insert(m_Lines.begin() + l, pieces.begin(), pieces.end());
    UpdateGeometry(full);

    std::vector<vec2> notches;
    // The picked line is out of the list but still exists, so its notches can be read now and
    // shared out among the pieces only.
    picked->CollectNotchPositions(notches);
    AttachNotchPoints(this, notches, pieces);
}

// Builds one piece more than there are split points and returns that number. The points must run
// from the line's start to its end, since each piece joins two neighbours in the list. Neither the
// line nor the shape's lists are changed.
uint32_t Shape2D::SplitLineAtPoints(Line& line, const PointList& splitPoints, LineList& out)
{
    const auto count = static_cast<uint32_t>(splitPoints.size() + 1);
    const auto pieceStart = [&](size_t i) { return i == 0 ? line.m_pStartPoint : splitPoints[i - 1]; };
    const auto pieceEnd = [&](size_t i) { return i == splitPoints.size() ? line.m_pEndPoint : splitPoints[i]; };

    if (line.m_CurveType == kCurveSpline) {
        const mat3 world = GetWorld2D();
        // The line's end is taken as 1 without a search, because on a line that closes on itself
        // the nearest point could just as well be the start.
        const auto parameterOf = [&](const Point* point, bool isEnd) {
            if (isEnd)
                return 1.0f;
            vec2 nearest;
            float t = 0.0f;
            line.FindNearestPoint(point->m_Position, nearest, t);
            return t;
        };
        for (size_t i = 0; i < count; ++i) {
            Point* start = pieceStart(i);
            Point* end = pieceEnd(i);
            const float t0 = i == 0 ? 0.0f : parameterOf(start, false);
            const float t1 = parameterOf(end, i == splitPoints.size());
            const vec2 startWorld = world.TransformPoint2D(start->m_Position);
            const vec2 endWorld = world.TransformPoint2D(end->m_Position);
            std::vector<vec2> inner;
            for (const Point* control : line.m_ControlPointList) {
                const float t = parameterOf(control, false);
                const vec2 p = world.TransformPoint2D(control->m_Position);
                // A control goes to the piece whose parameter range holds it, ends excluded, so no
                // two pieces share one. With a split at 0.4, controls at 0.2 and 0.7 go to the
                // first and second piece. A control almost on a piece's end is dropped, as it
                // would double that end point.
                if (t > t0 && t < t1 && (p - startWorld).Length() > kOnPointDistance &&
                    (p - endWorld).Length() > kOnPointDistance)
                    inner.push_back(control->m_Position);
            }
            out.push_back(new Line(start, end, inner, kCurveSpline, false, 0, 0, GetId()));
        }
        return count;
    }

    // A quadratic of an old file may have lost its control point: its pieces
    // are straight then, like those of the other curve types.
    if (line.m_CurveType == kCurveQuadratic && !line.m_ControlPointList.empty()) {
        // One control per piece, in piece order, so controls[i] belongs to piece i.
        const std::vector<vec2> controls = SplitQuadraticControls(line, splitPoints);
        for (size_t i = 0; i < count; ++i)
            out.push_back(new Line(pieceStart(i), pieceEnd(i), {controls[i]}, kCurveQuadratic, false, 0, 0, GetId()));
        return count;
    }
    if (line.m_CurveType == kCurveQuadratic)
        std::fprintf(stderr, "Shape2D: a quadratic line without its control point was split into straight pieces.\n");
    for (size_t i = 0; i < count; ++i)
        out.push_back(new Line(pieceStart(i), pieceEnd(i), false, 0, 0));
    return count;
}

// Removes the marked points and the lines that touch them, then closes the gaps with straight
// lines. On a refusal createdLines is left as it was.
bool Shape2D::DeleteSelectedPoints(std::unique_ptr<LineList>& createdLines)
{
    // The second call is needed for more than its answer: it sets the marks that the deletion
    // below reads.
    if (HasSelection() && SelectionLeavesTooFewPoints())
        return false;
    // SelectionLeavesTooFewPoints marks the points the deletion removes with
    // the point count; without a selection nothing carries the mark.
    const auto mark = static_cast<uint32_t>(m_Points.size());
    // Has to be read before anything is erased, because afterwards the outline may have gaps.
    const bool closed = !m_Lines.empty() && m_Lines.IsClosed();
    if (!HasSelection())
        m_Points.RenumberPoints();

    const auto marked = [mark](const Point* point) { return point != nullptr && point->m_Index == mark; };
    std::erase_if(m_Points, marked);
    std::vector<vec2> notches;
    // A selected line is removed even if both its end points stay; the loop below then joins them
    // with a straight line unless another line already does. Notch positions are gathered here,
    // while the line that holds them is at hand.
    std::erase_if(m_Lines, [&](Line* line) {
        if (!line->m_Selected && !marked(line->m_pStartPoint) && !marked(line->m_pEndPoint))
            return false;
        line->CollectNotchPositions(notches);
        return true;
    });

    createdLines = std::make_unique<LineList>();
    createdLines->SetOwnsElements(true);
    const size_t m = m_Points.size();
    // A closed outline needs a line after its last point, back to the first; an open one has one
    // line fewer than points. With no points left there is nothing to join, and m - 1 would wrap
    // around.
    const size_t last = closed ? m : (m == 0 ? 0 : m - 1);
    for (size_t j = 0; j < last; ++j) {
        Point* from = m_Points[j];
        Point* to = m_Points[(j + 1) % m];
        // Only gaps get a new line. Deleting P1 from the closed outline P0 to P3 removes P0-P1 and
        // P1-P2; P2-P3 and P3-P0 are found, so only P0-P2 is created.
        if (m_Lines.HasLineBetween(from, to))
            continue;
        auto* line = new Line(from, to, false, 0, 0);
        createdLines->push_back(line);
        int32_t at = 0;
        if (!m_Lines.empty()) {
            // Keeps the line order in step with the outline: behind the line that arrives at the
            // gap, or else in front of the one that leaves it.
            if (const Line* before = m_Lines.FindLineEndingAt(from))
                at = IndexOf(m_Lines, before) + 1;
            else if (const Line* after = m_Lines.FindLineStartingAt(to))
                at = IndexOf(m_Lines, after);
            else
                at = static_cast<int32_t>(m_Lines.size());  // nothing to join: the outline ends with it
        }
        m_Lines.insert(m_Lines.begin() + at, line);
    }
    m_Points.RenumberPoints();

    AttachNotchPoints(this, notches, m_Lines);
    // Must follow the rebuilding of m_Lines, since the stitches are tested against that list.
    RemoveDetachedOutlineStitches();
    UpdateGeometry(true);
    return true;
}

// Removes one corner by merging the lines on both sides into a single spline. The two old lines
// are handed to removedLines and not deleted.
bool Shape2D::DeleteCornerPoint(Point* point, LineList& createdLine, LineList& removedLines)
{
    if (point == nullptr || m_Lines.empty())
        return false;
    const int32_t pointIndex = IndexOf(m_Points, point);
    const bool closed = m_Lines.IsClosed();
    // The first and last point of an open outline have a line on one side only, so there is
    // nothing to merge.
    if (!closed && (pointIndex == 0 || pointIndex == static_cast<int32_t>(m_Points.size()) - 1))
        return false;
    Line* first = m_Lines.FindLineEndingAt(point);
    Line* second = m_Lines.FindLineStartingAt(point);
    if (first == nullptr || second == nullptr)
        return false;

    removedLines.push_back(first);
    removedLines.push_back(second);
    std::vector<vec2> through;
    // The spline is led through the first line's handles, the old corner and then the second
    // line's handles. That order follows the outline, and keeping the corner's position holds the
    // curve near the old shape.
    first->CollectHandlePoints(through);
    through.push_back(point->m_Position);
    second->CollectHandlePoints(through);
    auto* joined = new Line(first->m_pStartPoint, second->m_pEndPoint, through, kCurveSpline, false, 0, 0, GetId());
    createdLine.push_back(joined);

    const int32_t a = IndexOf(m_Lines, first);
    const int32_t b = IndexOf(m_Lines, second);
    if (!trAssert(a >= 0 && b >= 0, kShape2DSource, __LINE__))
        return false;
    if (pointIndex >= 0)
        m_Points.erase(m_Points.begin() + pointIndex);
    // At point 0 of a closed outline the first line is the last in the list: with four lines a = 3
    // and b = 0. The joined line then goes to 0 and 3 is erased. Erasing the higher index leaves
    // the lower one valid.
    m_Lines[static_cast<size_t>(std::min(a, b))] = joined;
    m_Lines.erase(m_Lines.begin() + std::max(a, b));
    m_Points.RenumberPoints();
    m_Lines.RenumberLines();

    m_Lines.UpdateAllSamples();
    m_Lines.UpdateOutlineParameters(GetWorld2D());
    UpdateBoundingRectangle(true);
    std::vector<vec2> notches;
    first->CollectNotchPositions(notches);
    second->CollectNotchPositions(notches);
    // Only the joined line is offered, so the old notches cannot jump to another part of the
    // outline.
    AttachNotchPoints(this, notches, createdLine);
    return true;
}

// Mirrors the outline across one of its lines and drops that line, which leaves one closed outline
// of double width. An open outline or a line of another shape is refused before the record is
// touched.
bool Shape2D::UnfoldOnLine(ShapeOutlineState& record, Line* axis)
{
    if (axis == nullptr || m_Lines.empty() || !m_Lines.IsClosed())
        return false;
    const int32_t l = IndexOf(m_Lines, axis);
    if (l < 0)
        return false;
    // The old state has to be captured before the first change to the lists.
    record.Capture(this);

    const mat3 world = GetWorld2D();
    const mat3 toLocal = GetInverseWorld2D();
    const vec2 a = world.TransformPoint2D(axis->m_pStartPoint->m_Position);
    const vec2 b = world.TransformPoint2D(axis->m_pEndPoint->m_Position);
    // The mirror axis in world space is given by the point a and the unit direction d.
    const vec2 d = (b - a).Normalized();
    m_Points.RenumberPoints();
    m_Lines.RenumberLines();

    const size_t n = m_Points.size();
    const auto endIndex = static_cast<size_t>(IndexOf(m_Points, axis->m_pEndPoint));
    PointList& created = *record.createdPoints;
    if (n != 2) {
        // Copies all points but the two axis ends, starting behind the axis end. For P0 to P3 with
        // axis P0-P1 these are P2 and P3. With two points there is nothing to copy.
        for (size_t i = 0; i + 2 < n; ++i)
            created.AppendMirroredPoint(*m_Points[(endIndex + 1 + i) % n], toLocal, world, d, a, 0, true);
    }
    const int32_t k = IndexOf(m_Points, axis->m_pStartPoint);
    // Inserting each point at the same place reverses their order, as a mirrored outline needs:
    // the example becomes P0, P3', P2', P1, P2, P3.
    for (Point* point : created)
        m_Points.insert(m_Points.begin() + (k + 1), point);
    m_Points.RenumberPoints();

    // The mirror images of the outline's other lines, walked backwards from
    // the axis, join the new points from the axis start to the axis end.
    const size_t count = m_Points.size();
    const size_t lineCount = m_Lines.size();
    LineList& lines = *record.createdLines;
    size_t j = static_cast<size_t>(k);
    for (size_t step = 0; step + 1 < lineCount && m_Points[j] != axis->m_pEndPoint; ++step) {
        const size_t next = (j + 1) % count;
        const Line* source = m_Lines[(static_cast<size_t>(l) + lineCount - 1 - step) % lineCount];
        lines.push_back(new Line(*this, *source, m_Points[j], m_Points[next], a, b, source->m_GID));
        j = next;
    }

    m_Lines.erase(m_Lines.begin() + l);
    m_Lines.insert(m_Lines.begin() + l, lines.begin(), lines.end());
    m_Lines.RenumberLines();
    // The axis is no longer in the outline, so stitches that start or end on it go as well.
    RemoveDetachedOutlineStitches();
    UpdateGeometry(true);
    return true;
}

// Moves the ownership of the created elements from the record to the shape, so that only one side
// deletes them.
void Shape2D::AdoptCreatedOutline(ShapeOutlineState& record)
{
    // The stores own the current lists' elements first; what the record
    // created is among them now, so it must not delete them too.
    RefreshStores();
    // Either list may be missing, so each is tested on its own.
    if (record.createdPoints)
        record.createdPoints->clear();
    if (record.createdLines)
        record.createdLines->clear();
}

// Drops the stitches whose span starts or ends on a line that has left the outline. Lines between
// the two are not looked at, and the stitch objects themselves are not deleted here.
void Shape2D::RemoveDetachedOutlineStitches()
{
    std::erase_if(m_OuterLineStitches, [this](OuterLineStitchShape2D* stitch) {
        const ParametricLine& span = stitch->GetSpan();
        return IndexOf(m_Lines, span.m_pStartLine) < 0 || IndexOf(m_Lines, span.m_pEndLine) < 0;
    });
}

}  // namespace Tandrel
