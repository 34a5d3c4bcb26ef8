// Which part of a shape lies under the cursor of the 2D window, and what a
// click on it selects.
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"

#include <cfloat>

namespace Tandrel {

namespace {

// The edit modes in which a locked pattern still answers a click inside it:
// the tools that draw an internal shape into it (dart, inner polygon, inner
// rectangle, inner circle).
bool IsInnerShapeDrawingMode()
{
    const PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return false;
    const int mode = editor->GetMode();
    return mode == 2 || mode == 3 || mode == 4 || mode == 16;
}

// With the inner-shape lock on, a click on a pattern selects its internal
// shapes along only in the select and transform tools.
bool ChildrenJoinPickSelection()
{
    const PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr || !editor->HasDisplayBit(PatternEditor::kFlagInnerShapeLock))
        return true;
    const int mode = editor->GetMode();
    return mode == 7 || mode == 19;
}

// The children of a shape are shapes; anything else cannot be the answer.
Shape2D* AsShape(Element* element)
{
    return dynamic_cast<Shape2D*>(element);
}

}  // namespace

Shape2D* Shape2D::Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera)
{
    m_pPickedPoint = nullptr;
    m_pPickedLine = nullptr;
    m_BoundingRectangle.m_HoverHandle = -1;
    if (!m_BoundingRectangle.HitTest(point, camera))
        return nullptr;

    const bool isPattern = GetType() == kElementTypePattern;
    if (Shape2D* child = AsShape(Transformer::Pick(point, tolerance, wholeShape, pickFlags, camera))) {
        if (!m_Locked || isPattern)
            return child;
    }

    // Print textures are moved as a whole: only their interior answers.
    if (GetType() != kElementTypePrintTexture && PickPointOrLine(point, tolerance, pickFlags, camera)) {
        if (wholeShape || m_Locked) {
            m_pPickedPoint = nullptr;
            m_pPickedLine = nullptr;
        }
        if (!m_Locked)
            return this;
    }

    if ((pickFlags & kPickInterior) == 0 || m_Lines.empty()
        || !IsPointInside(GetInverseWorld2D().TransformPoint2D(point)))
        return nullptr;
    if (!m_Locked)
        return this;
    if (!isPattern)
        return nullptr;
    return IsInnerShapeDrawingMode() ? this : nullptr;
}

bool Shape2D::PickPointOrLine(const vec2& point, float tolerance, int32_t pickFlags, const Camera* camera)
{
    m_pPickedPoint = nullptr;
    m_pPickedLine = nullptr;
    if (!m_BoundingRectangle.HitTest(point, camera))
        return false;
    if ((pickFlags & (kPickPoints | kPickControlPoints)) != 0) {
        const vec2 local = GetInverseWorld2D().TransformPoint2D(point);
        if (PickPointOrControlPoint(GetWorld2D(), point, local, tolerance, (pickFlags & kPickControlPoints) != 0))
            return true;
    }
    if ((pickFlags & kPickLines) != 0)
        return PickNearestLine(point, tolerance, camera);
    return false;
}

bool Shape2D::PickPointOrControlPoint(const mat3& world, const vec2& point, const vec2& localPoint, float tolerance,
                                      bool withControlPoints)
{
    // Only the nearest outline point is tried: a farther one within the
    // tolerance never stands in for it.
    Point* nearest = m_Points.FindNearestPoint(localPoint);
    if (nearest != nullptr && Distance(world.TransformPoint2D(nearest->m_Position), point) < tolerance) {
        m_pPickedPoint = nearest;
        m_PickedPosition = nearest->m_Position;
        return true;
    }
    m_pPickedPoint = nullptr;
    if (!withControlPoints)
        return false;

    Line* line = m_Lines.FindNearestControlPointLine(localPoint);
    m_pPickedLine = line;
    if (line == nullptr)
        return false;
    for (Point* control : line->m_ControlPointList) {
        if (control != nullptr && Distance(world.TransformPoint2D(control->m_Position), point) < tolerance) {
            line->m_ControlPointPicked = true;
            m_pPickedPoint = control;
            m_PickedPosition = control->m_Position;
            return true;
        }
    }
    m_pPickedPoint = nullptr;
    m_pPickedLine = nullptr;
    return false;
}

bool Shape2D::PickNearestLine(const vec2& point, float tolerance, const Camera* camera)
{
    m_pPickedLine = nullptr;
    m_PickedLineDistance = FLT_MAX;
    if (!m_BoundingRectangle.HitTest(point, camera))
        return false;
    return FindNearestLine(point, tolerance, camera);
}

bool Shape2D::FindNearestLine(const vec2& point, float tolerance, const Camera* /*camera*/)
{
    m_pPickedLine = nullptr;
    m_PickedLineDistance = FLT_MAX;
    const vec2 local = GetInverseWorld2D().TransformPoint2D(point);
    vec2 nearest;
    float t = 0.0f;
    Line* line = m_Lines.FindNearestLine(local, nearest, t);
    if (line == nullptr)
        return false;
    const float distance = Distance(GetWorld2D().TransformPoint2D(nearest), point);
    if (!(distance < tolerance))
        return false;
    m_pPickedLine = line;
    m_PickedLineDistance = distance;
    m_PickedPosition = nearest;
    m_PickedParameter = t;
    return true;
}

namespace {

using OwnLinePick = bool (Shape2D::*)(const vec2&, float, const Camera*);

// The nearest pick of the shape given its children's answer: the shape's
// own line wins a tie with a child.
Shape2D* ChooseNearest(Shape2D& shape, Shape2D* child, float childDistance, OwnLinePick ownPick, const vec2& point,
                       float tolerance, float& distance, Camera* camera)
{
    if (shape.IsLocked()) {
        // A locked shape never offers its own lines; a locked pattern still
        // offers its internal shapes.
        if (shape.GetType() == kElementTypePattern) {
            distance = childDistance;
            return child;
        }
        distance = FLT_MAX;
        return nullptr;
    }
    (shape.*ownPick)(point, tolerance, camera);
    const float own = shape.GetPickedLineDistance();
    if (own > childDistance) {
        distance = childDistance;
        return child;
    }
    distance = own;
    return &shape;
}

}  // namespace

Shape2D* Shape2D::PickNearest(const vec2& point, float tolerance, float& distance, Camera* camera)
{
    float childDistance = FLT_MAX;
    Shape2D* child = AsShape(Transformer::PickNearest(point, tolerance, childDistance, camera));
    return ChooseNearest(*this, child, childDistance, &Shape2D::PickNearestLine, point, tolerance, distance, camera);
}

Shape2D* Shape2D::PickNearestAlt(const vec2& point, float tolerance, float& distance, Camera* camera)
{
    float childDistance = FLT_MAX;
    Shape2D* child = AsShape(Transformer::PickNearestAlt(point, tolerance, childDistance, camera));
    return ChooseNearest(*this, child, childDistance, &Shape2D::FindNearestLine, point, tolerance, distance, camera);
}

void Shape2D::SelectPicked()
{
    if (!trAssert(m_pPickedPoint != nullptr, kShape2DSource, __LINE__))
        return;
    m_pPickedPoint->m_Selected = true;
    if (m_pPickedLine != nullptr) {
        m_pPickedLine->MoveSelectionToControlPoint();
        m_pPickedLine = nullptr;
    }
}

void Shape2D::ApplyPickSelection(bool toggle, bool wholeShape)
{
    std::vector<Point*> points;
    std::vector<Line*> lines;
    if (m_pPickedPoint != nullptr)
        points.push_back(m_pPickedPoint);
    if (m_pPickedLine != nullptr)
        lines.push_back(m_pPickedLine);
    const bool nothingPicked = points.empty() && lines.empty();
    if (nothingPicked) {
        points.assign(m_Points.begin(), m_Points.end());
        lines.assign(m_Lines.begin(), m_Lines.end());
    }
    // A shape without an outline has nothing of its own to select.
    if (!points.empty() || !lines.empty())
        SelectPointsAndLines(points, lines, toggle, wholeShape);
    if (!nothingPicked)
        return;
    const bool childrenJoin = ChildrenJoinPickSelection();
    for (Transformer* child : GetChildren()) {
        if (child == nullptr)
            continue;
        if (!toggle)
            child->Unselect();
        Shape2D* shape = AsShape(child);
        if (shape != nullptr && childrenJoin)
            shape->ApplyPickSelection(true, wholeShape);
    }
}

void Shape2D::HighlightPicked()
{
    if (m_pPickedPoint == nullptr && m_pPickedLine == nullptr) {
        HighlightAll();
        return;
    }
    if (m_pPickedLine != nullptr) {
        if (m_pPickedLine->m_ControlPointPicked) {
            if (m_pPickedPoint != nullptr)
                m_pPickedPoint->m_Highlighted = true;
            m_pPickedLine->m_ControlPointHighlighted = true;
        } else {
            m_pPickedLine->m_Highlighted = true;
        }
        return;
    }
    m_pPickedPoint->m_Highlighted = true;
}

void Shape2D::GetPickedLineSplitLengths(float& before, float& after) const
{
    if (m_pPickedLine == nullptr) {
        before = -1.0f;
        after = -1.0f;
        return;
    }
    const float length = m_pPickedLine->GetLength(GetWorld2D());
    before = length * m_PickedParameter;
    after = (1.0f - m_PickedParameter) * length;
}

bool Shape2D::IsPickedPointInnerCorner() const
{
    if (m_pPickedPoint == nullptr || m_pPickedPoint->m_Kind != 0)
        return false;
    if (GetType() != kElementTypeShape2D || m_Lines.empty() || m_Lines.IsClosed())
        return true;
    return m_pPickedPoint != m_Lines.front()->m_pStartPoint && m_pPickedPoint != m_Lines.back()->m_pEndPoint;
}

}  // namespace Tandrel
