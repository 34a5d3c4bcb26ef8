// A shape's selection lives in its points, lines, control points and outline
// stitches; these operations set, test, snapshot and highlight it.
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>

namespace Tandrel {

namespace {

// Converts a distance on screen to world units. Without a camera the result is 0, so the caller
// works with no margin.
float Pixels(const Camera* camera, uint32_t pixels)
{
    return camera != nullptr ? camera->PixelsToWorldLength(pixels) : 0.0f;
}

// Runs the operation on every child of the node that is a shape.
template <typename Operation>
void ForChildShapes(const Transformer& node, Operation operation)
{
    // The cast gives null for children of other types and for null children, and both are skipped.
    for (Transformer* child : node.GetChildren()) {
        if (auto* shape = dynamic_cast<Shape2D*>(child))
            operation(*shape);
    }
}

}  // namespace

// The point is inside when it lies on the negative side of all four edges, so normal i must point
// outwards and corner i must lie on its edge. A point exactly on an edge counts as outside.
bool IsPointInConvexQuad(const vec2 (&normals)[4], const vec2 (&corners)[4], const vec2& point)
{
    for (int i = 0; i < 4; ++i) {
        if (!(Dot(point - corners[i], normals[i]) < 0.0f))
            return false;
    }
    return true;
}

// ---- Element overrides --------------------------------------------------------------------------

void Shape2D::CollectSelected(std::vector<Element*>& out)
{
    // A selected shape stands for its own outline stitches, so they are listed one by one only
    // when the shape itself is not selected. Children are asked in both cases.
    if (IsSelected()) {
        out.push_back(this);
    } else {
        for (OuterLineStitchShape2D* stitch : m_OuterLineStitches) {
            if (stitch != nullptr && stitch->IsSelected())
                out.push_back(stitch);
        }
    }
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->CollectSelected(out);
    }
}

// Records the selection as bits in list order, so a state fits the shape only while its points and
// lines keep their number and order. The bits are gathered before it is known whether anything is
// selected, and are dropped if nothing is.
void Shape2D::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    std::vector<bool> pointBits;
    std::vector<bool> lineBits;
    std::vector<std::vector<bool>> controlPointBits;
    bool any = false;
    for (const Point* point : m_Points) {
        pointBits.push_back(point->m_Selected);
        any = any || point->m_Selected;
    }
    for (const Line* line : m_Lines) {
        lineBits.push_back(line->m_Selected);
        any = any || line->m_Selected;
        if (!line->IsCurve())
            continue;
        // Only curves add an entry, so the index counts curves and not lines. A straight line
        // followed by two curves gives three line bits but two lists of control point bits; a
        // reader has to skip straight lines in the same way.
        std::vector<bool>& bits = controlPointBits.emplace_back();
        for (const Point* control : line->m_ControlPointList) {
            bits.push_back(control->m_Selected);
            any = any || control->m_Selected;
        }
    }

    Pattern* pattern = AsPattern();
    // A pattern is also recorded when it is selected as a whole or has selected 3D vertices, even
    // if none of its points and lines is selected.
    const bool recorded =
        pattern != nullptr ? any || !pattern->GetSelected3DVertices().empty() || pattern->IsSelected() : any;
    if (recorded) {
        // The reference points into the vector and is good only until the vector grows, so the
        // state is filled completely before the stitches and child shapes add theirs.
        ElementSelectionState& state = out.emplace_back(this);
        state.pointBits = std::move(pointBits);
        state.lineBits = std::move(lineBits);
        state.controlPointBits = std::move(controlPointBits);
        if (pattern != nullptr) {
            for (const uint32_t vertex : pattern->GetSelected3DVertices())
                state.selectedVertices.insert(static_cast<int>(vertex));
        }
    }
    for (OuterLineStitchShape2D* stitch : m_OuterLineStitches) {
        if (stitch != nullptr && stitch->IsSelected())
            out.emplace_back(stitch);
    }
    ForChildShapes(*this, [&out](Shape2D& shape) { shape.CollectSelectionStates(out); });
}

// ---- Selecting ------------------------------------------------------------------------------

void Shape2D::SelectPointsAndLines(const std::vector<Point*>& points, const std::vector<Line*>& lines, bool toggle,
                                   bool wholeShape)
{
    // A call with neither points nor lines is dropped before it can clear the current selection.
    if (!trAssert(!points.empty() || !lines.empty(), kShape2DSource, __LINE__))
        return;
    if (!toggle) {
        // Clicking an unselected part replaces the selection; clicking an
        // already selected one keeps the rest of it.
        if (wholeShape) {
            Library::Instance().UnselectAll();
        } else {
            // The test reads the flags before anything below sets them. One unselected part among
            // those clicked is enough to clear the whole selection, which the loops at the end
            // then start anew.
            if (std::any_of(points.begin(), points.end(), [](const Point* p) { return !p->m_Selected; }))
                Library::Instance().UnselectAll();
            if (std::any_of(lines.begin(), lines.end(), [](const Line* l) { return !l->m_Selected; }))
                Library::Instance().UnselectAll();
        }
    }
    if (wholeShape) {
        SelectAllPointsAndLines();
        return;
    }
    // With toggle each part flips by itself, so a mixed group stays mixed: one selected and one
    // unselected point swap their states. Without toggle all given parts end up selected.
    for (Point* point : points)
        point->m_Selected = toggle ? !point->m_Selected : true;
    for (Line* line : lines) {
        if (toggle && line->m_Selected)
            line->Unselect();
        else
            line->Select();
    }
}

void Shape2D::SelectOutlineStitches()
{
    for (OuterLineStitchShape2D* stitch : m_OuterLineStitches) {
        if (stitch != nullptr)
            stitch->Select();
    }
    // Only a pattern passes the call on to its child shapes; for another shape the call ends with
    // its own stitches.
    if (GetType() == kElementTypePattern)
        ForChildShapes(*this, [](Shape2D& shape) { shape.SelectOutlineStitches(); });
}

// Appends the parts of the shape that lie in the dragged rectangle and returns whether the shape
// is hit. If the shape as a whole passes the test with a margin of six pixels, all its points and
// lines are taken at once. Otherwise they are tested singly, unless just whole shapes are wanted.
bool Shape2D::SelectInRectangle(const vec2& a, const vec2& b, PointList& points, LineList& lines, bool wholeOnly,
                                const Camera* camera)
{
    const float inset = Pixels(camera, 4) + Pixels(camera, 2);
    if (IsInsideDragRectangle(a, b, inset)) {
        points.insert(points.end(), m_Points.begin(), m_Points.end());
        lines.insert(lines.end(), m_Lines.begin(), m_Lines.end());
        return true;
    }
    if (wholeOnly)
        return false;

    // The drag may run in any direction, so a and b can be any two opposite corners. The corner
    // order and the normals below rely on low and high being sorted.
    const vec2 low(std::min(a.x, b.x), std::min(a.y, b.y));
    const vec2 high(std::max(a.x, b.x), std::max(a.y, b.y));
    const vec2 corners[4] = {low, vec2(high.x, low.y), high, vec2(low.x, high.y)};
    vec2 normals[4];
    for (int i = 0; i < 4; ++i) {
        // Turns each edge by a quarter so that its normal points outwards, as IsPointInConvexQuad
        // needs. For the edge from low to (high.x, low.y), d is (-width, 0) and the normal becomes
        // (0, -1), away from the rectangle.
        const vec2 d = corners[i] - corners[(i + 1) % 4];
        normals[i] = vec2(-d.y, d.x);
        normals[i].Normalize();
    }
    CollectPointsInPolygon(corners, normals, points);
    // The lines of an arrow are not tested, since CollectPointsInPolygon already takes an arrow
    // whole through its points.
    if (!m_Arrow)
        CollectLinesInRectangle(low, high, lines);
    return !(points.empty() && lines.empty()) && !m_SketchPointsHidden;
}

// The corners are in world coordinates and the points in those of the shape, so each position is
// transformed before the test.
void Shape2D::CollectPointsInPolygon(const vec2 (&corners)[4], const vec2 (&normals)[4], PointList& points) const
{
    const mat3 world = GetWorld2D();
    for (Point* point : m_Points) {
        if (!IsPointInConvexQuad(normals, corners, world.TransformPoint2D(point->m_Position)))
            continue;
        // An arrow is taken whole as soon as any of its points is inside.
        if (m_Arrow) {
            points.insert(points.end(), m_Points.begin(), m_Points.end());
            // Leaving at once matters: going on would add the complete point list again for each
            // further point inside.
            return;
        }
        points.push_back(point);
    }
}

// Takes a line only if its world bounds lie wholly within the box. Bounds that touch the border
// still count, unlike points, which must lie strictly inside.
void Shape2D::CollectLinesInRectangle(const vec2& min, const vec2& max, LineList& lines) const
{
    const mat3 world = GetWorld2D();
    for (Line* line : m_Lines) {
        vec2 lineMin;
        vec2 lineMax;
        line->GetBounds(lineMin, lineMax, world, vec2(), vec2(), false, false);
        if (lineMin.x >= min.x && lineMin.y >= min.y && lineMax.x <= max.x && lineMax.y <= max.y)
            lines.push_back(line);
    }
}

// Asks whether the outline meets the rectangle, after growing it by the tolerance on all sides.
// One line that meets it is enough, whereas CollectLinesInRectangle wants lines wholly inside.
bool Shape2D::IntersectsRectangle(const vec2& a, const vec2& b, float tolerance) const
{
    const vec2 min(std::min(a.x, b.x) - tolerance, std::min(a.y, b.y) - tolerance);
    const vec2 max(std::max(a.x, b.x) + tolerance, std::max(a.y, b.y) + tolerance);
    const mat3 world = GetWorld2D();
    return std::any_of(m_Lines.begin(), m_Lines.end(),
                       [&](const Line* line) { return line != nullptr && line->MeetsBox(min, max, world); });
}

// ---- Tests ----------------------------------------------------------------------------------

bool Shape2D::SelectionLeavesTooFewPoints()
{
    bool closed = !m_Lines.empty() && m_Lines.IsClosed();
    // Gives the points fresh indices so that none carries a mark from an earlier call. The marks
    // set below stay on the points after the return, so code that reads m_Index next has to
    // renumber again.
    m_Points.RenumberPoints();
    // With its points hidden, a closed outline of two lines counts as open.
    if (closed && m_PointsHidden && m_Lines.size() == 2)
        closed = false;

    // The point count is an index no point has after renumbering: it marks
    // the points the deletion would take away.
    const auto removed = static_cast<uint32_t>(m_Points.size());
    // A selected line takes both its end points with it. A point shared by two selected lines, or
    // selected itself as well, is marked twice but counted once.
    for (Line* line : m_Lines) {
        if (!line->m_Selected)
            continue;
        if (line->m_pStartPoint != nullptr)
            line->m_pStartPoint->m_Index = removed;
        if (line->m_pEndPoint != nullptr)
            line->m_pEndPoint->m_Index = removed;
    }
    for (Point* point : m_Points) {
        if (point->m_Selected)
            point->m_Index = removed;
    }
    const auto left = std::count_if(m_Points.begin(), m_Points.end(),
                                    [removed](const Point* point) { return point->m_Index != removed; });
    // A closed outline needs three points and an open one two. Selecting one line of a closed
    // triangle leaves one point and gives true; selecting one point of a closed square leaves
    // three and gives false.
    return closed ? left <= 2 : left <= 1;
}

// ---- Highlighting -----------------------------------------------------------------------------

void Shape2D::HighlightAll()
{
    m_Marked = true;
    for (Point* point : m_Points)
        point->m_Highlighted = true;
    for (Line* line : m_Lines) {
        line->m_Highlighted = true;
        line->m_ControlPointHighlighted = true;
        for (Point* control : line->m_ControlPointList)
            control->m_Highlighted = true;
    }
    ForChildShapes(*this, [](Shape2D& shape) { shape.HighlightAll(); });
}

// Undoes what HighlightAll sets, field by field and down through the child shapes. A highlight
// flag added to one of the two needs its counterpart in the other.
void Shape2D::ClearHighlight()
{
    m_Marked = false;
    for (Point* point : m_Points)
        point->m_Highlighted = false;
    for (Line* line : m_Lines) {
        line->m_Highlighted = false;
        line->m_ControlPointHighlighted = false;
        for (Point* control : line->m_ControlPointList)
            control->m_Highlighted = false;
    }
    ForChildShapes(*this, [](Shape2D& shape) { shape.ClearHighlight(); });
}

// Adds highlights to the selected points and lines and removes none, so earlier highlights remain
// unless ClearHighlight runs first. Control points and the mark of the shape itself are left
// alone.
void Shape2D::MarkSelectedParts()
{
    for (Point* point : m_Points) {
        if (point->m_Selected)
            point->m_Highlighted = true;
    }
    for (Line* line : m_Lines) {
        if (line->m_Selected)
            line->m_Highlighted = true;
    }
    ForChildShapes(*this, [](Shape2D& shape) { shape.MarkSelectedParts(); });
}

}  // namespace Tandrel
