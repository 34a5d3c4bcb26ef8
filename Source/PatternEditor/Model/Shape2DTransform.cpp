// Moving, rotating and scaling a shape and moving its selected points.
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {
namespace {

// Fills just the four rotation entries and relies on a new mat3 being the identity for the others.
// For 90 degrees, entries 0, 1, 3 and 4 become 0, 1, -1 and 0, apart from rounding.
mat3 Rotation2D(float degrees)
{
    const float radians = degrees * 3.1415927f / 180.0f;
    mat3 r;
    r[0] = std::cos(radians);
    r[1] = std::sin(radians);
    r[3] = -r[1];
    r[4] = r[0];
    return r;
}

mat3 Scaling2D(const vec2& factors)
{
    mat3 s;
    s[0] = factors.x;
    s[4] = factors.y;
    return s;
}

// The positions stored for the sizes are moved along with the current one. Otherwise
// ApplyGradedSize would later bring back a place from before the transform.
void MovePoint(Point& point, const mat3& m)
{
    point.m_Position = m.TransformPoint2D(point.m_Position);
    for (vec2& size : point.m_SizePositions)
        size = m.TransformPoint2D(size);
}

}  // namespace

// ---- Whole-shape transforms (the local transform only) -----------------------------

void Shape2D::ApplyWorldTransform(const mat3& m)
{
    // Stays the identity when the parent has no 2D transform, so the local matrix is then simply m
    // times the world matrix.
    mat3 parentInverse;
    if (const auto* parent = dynamic_cast<const Transformer2D*>(GetParent()))
        parent->GetInverseWorldMatrix(parentInverse);
    // The world matrix is parent times local, so this local matrix makes the new world matrix m
    // times the old one. That lets callers give m in world coordinates under any invertible
    // parent. The coordinates of the points do not change.
    SetLocalMatrix(parentInverse * m * GetWorld2D());
}

void Shape2D::Translate(const vec2& offset) { ApplyWorldTransform(mat3::Translation2D(offset.x, offset.y)); }

void Shape2D::RotateAboutPoint(float degrees, const vec2& centre)
{
    // The rightmost matrix acts first: the centre goes to the origin, the rotation follows, and
    // the centre goes back. Turning (3, 0) by 180 degrees about (2, 0) gives (1, 0), then (-1, 0),
    // then (1, 0).
    ApplyWorldTransform(mat3::Translation2D(centre.x, centre.y) * Rotation2D(degrees)
                        * mat3::Translation2D(-centre.x, -centre.y));
}

// Scales with the centre kept in place, in the same three steps as the rotation. A factor of 2
// about (1, 0) takes (3, 0) to (5, 0).
void Shape2D::ScaleAboutPoint(const vec2& factors, const vec2& centre)
{
    ApplyWorldTransform(mat3::Translation2D(centre.x, centre.y) * Scaling2D(factors)
                        * mat3::Translation2D(-centre.x, -centre.y));
}

// Translate changes just the matrix; this version also refreshes the bounding rectangle. Code that
// calls Translate directly has to do that itself.
void Shape2D::Move(const vec2& offset)
{
    Translate(offset);
    UpdateBoundingRectangle(true);
}

void Shape2D::Rotate2D(float degrees, const vec2& centre)
{
    RotateAboutPoint(degrees, centre);
    UpdateBoundingRectangle(true);
}

void Shape2D::Scale2D(const vec2& factors, const vec2& centre, bool full)
{
    ScaleAboutPoint(factors, centre);
    // Moving and rotating keep all lengths, but scaling changes them, so the geometry is updated
    // here before the rectangle.
    UpdateGeometry(full);
    UpdateBoundingRectangle(true);
}

// ---- Point positions ------------------------------------------------------------------

void Shape2D::TransformPoints(const mat3& m)
{
    // Changes the stored coordinates instead of the local matrix. The ends of the lines are
    // covered by the point list, so the second loop has just the control points of curves left.
    // Samples and bounds are not refreshed here.
    for (Point* point : m_Points)
        MovePoint(*point, m);
    for (Line* line : m_Lines) {
        if (!line->IsCurve())
            continue;
        for (Point* control : line->m_ControlPointList)
            MovePoint(*control, m);
    }
}

void Shape2D::CopyPointPositionsFrom(const Shape2D& source)
{
    // Shapes of another topology share only what both of them have.
    const size_t points = std::min(m_Points.size(), source.m_Points.size());
    for (size_t i = 0; i < points; ++i)
        m_Points[i]->m_Position = source.m_Points[i]->m_Position;
    const size_t lines = std::min(m_Lines.size(), source.m_Lines.size());
    for (size_t i = 0; i < lines; ++i) {
        const Line* from = source.m_Lines[i];
        if (!from->IsCurve())
            continue;
        PointList& controls = m_Lines[i]->m_ControlPointList;
        const size_t count = std::min(controls.size(), from->m_ControlPointList.size());
        for (size_t j = 0; j < count; ++j)
            controls[j]->m_Position = from->m_ControlPointList[j]->m_Position;
    }
    // The positions were written directly, so the samples, outline parameters and rectangle still
    // describe the old shape until these calls.
    m_Lines.UpdateAllSamples();
    m_Lines.UpdateOutlineParameters(GetWorld2D());
    UpdateBoundingRectangle(true);
}

void Shape2D::ApplyGradedSize(int32_t sizeIndex)
{
    // End points and control points must switch to the same size before the geometry is updated,
    // or curves would mix two sizes.
    m_Points.SelectSize(sizeIndex);
    for (Line* line : m_Lines)
        line->m_ControlPointList.SelectSize(sizeIndex);
    UpdateGeometry(true);
}

// ---- Moving the selection ---------------------------------------------------------------

void Shape2D::MoveSelection(const vec2& offset, int32_t mode, bool full)
{
    // The offset comes in world coordinates while positions are stored in those of the shape. It
    // is transformed as a direction, so the place of the shape does not enter into it.
    const vec2 local = GetInverseWorld2D().TransformDirection2D(offset);
    PointList endPoints;
    PointList controlPoints;
    switch (mode) {
    case 0:
        endPoints.CollectSelectedEndPoints(m_Lines);
        controlPoints.CollectCurveControlPoints(m_Lines, 0);
        break;
    case 1:
        controlPoints.CollectCurveControlPoints(m_Lines, 1);
        break;
    case 2:
        endPoints.CollectSelectedEndPoints(m_Lines);
        if (endPoints.empty())
            controlPoints.CollectCurveControlPoints(m_Lines, 2);
        break;
    default:
        break;
    }
    std::vector<vec2> offsets;
    // Offsets and points are matched by index alone: first the end points, then the control
    // points. The collectors above and CollectPointsToMove must therefore handle the same lines in
    // the same order for a given mode, or points receive offsets meant for others.
    CollectPointsToMove(endPoints, offsets, local, mode);
    for (size_t j = 0; j < endPoints.size() && j < offsets.size(); ++j)
        endPoints[j]->m_Position += offsets[j];
    for (size_t i = 0; i < controlPoints.size() && endPoints.size() + i < offsets.size(); ++i)
        controlPoints[i]->m_Position += offsets[endPoints.size() + i];
    UpdateGeometry(full);
    UpdateBoundingRectangle(true);
}

void Shape2D::CollectPointsToMove(const PointList& endPoints, std::vector<vec2>& offsets, const vec2& offset,
                                  int32_t mode) const
{
    // One offset per point the move changes, in the order of the end points
    // and then of the control points the collectors gather.
    const auto repeat = [&](size_t count) { offsets.insert(offsets.end(), count, offset); };
    switch (mode) {
    case 0:
        repeat(endPoints.size());
        for (const Line* line : m_Lines) {
            const size_t controls = line->m_ControlPointList.size();
            if (line->m_CurveType == kCurveQuadratic) {
                if (line->m_Selected && controls > 0)
                    repeat(1);
            } else if (line->m_CurveType >= kCurveSpline && line->m_CurveType <= kCurveArc) {
                if (line->m_Selected)
                    repeat(controls);
                else if (line->IsSelectedOrEndSelected())
                    ComputeControlPointWeights(*line, m_PickedPosition, offsets, offset);
            }
        }
        break;
    case 1:
        for (const Line* line : m_Lines) {
            if (!line->m_Selected)
                continue;
            if (line->m_CurveType == kCurveQuadratic && !line->m_ControlPointList.empty())
                repeat(1);
            else if (line->m_CurveType == kCurveSpline)
                ComputeControlPointWeights(*line, m_PickedPosition, offsets, offset);
        }
        break;
    case 2:
        repeat(endPoints.size());
        for (const Line* line : m_Lines) {
            repeat(static_cast<size_t>(std::count_if(line->m_ControlPointList.begin(), line->m_ControlPointList.end(),
                                                     [](const Point* point) { return point->m_Selected; })));
        }
        break;
    default:
        break;
    }
}

void Shape2D::ComputeControlPointWeights(const Line& line, const vec2& pickedPosition, std::vector<vec2>& offsets,
                                         const vec2& offset) const
{
    float t = 0.0f;
    if (line.m_pStartPoint != nullptr && line.m_pStartPoint->m_Selected) {
        t = 1e-5f;
    } else if (line.m_pEndPoint != nullptr && line.m_pEndPoint->m_Selected) {
        t = 0.99999f;
    } else {
        vec2 nearest;
        line.FindNearestPoint(pickedPosition, nearest, t);
    }
    for (uint32_t i = 0; i < line.m_ControlPointList.size(); ++i) {
        const float b = line.GetControlPointParameter(i);
        float weight = 0.0f;
        if (b < t) {
            // The small value keeps the division defined when the nearest place is the very start
            // of the line; the anchor below does the same for its end.
            weight = b / (t == 0.0f ? 1e-5f : t);
        } else {
            const float anchor = t == 1.0f ? 1.0f - 1e-5f : t;
            weight = 1.0f - (b - anchor) / (1.0f - anchor);
        }
        offsets.push_back(offset * weight);
    }
}

}  // namespace Tandrel
