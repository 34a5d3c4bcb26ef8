/*
 * Builds and edits one piece of an outline, running between two end points that it only refers to.
 * Control points sit in a working list that gives their order and are handed to a second list for
 * ownership. The curve constructors reset the fields, fill, number and adopt the control points
 * and then sample the curve, while the record reader stops before sampling. Vertex and spring
 * indices tie the piece to the cloth mesh, and the elastic setters use them to write into the
 * springs.
 */
#include "PatternEditor/Model/Line.h"

#include "Cloth/Solver/DeforTandrelSpring.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Transformer2D.h"
#include "PatternEditor/Undo/OwningList.h"
#include "Common/PacxRecords.h"

#include <algorithm>
#include <cfloat>

namespace Tandrel {

Line::Line() = default;

Line::Line(Point* start, Point* end, bool selected, uint32_t gid, uint32_t linkId)
{
    InitDefaults();
    m_pStartPoint = start;
    m_pEndPoint = end;
    m_Selected = selected;
    m_GID = gid;
    m_LinkId = linkId;
    m_HasLinkId = true;
}

Line::Line(Point* start, Point* end, const std::vector<vec2>& controlPositions, int32_t curveType, bool selected,
           uint32_t gid, uint32_t linkId, uint32_t ownerId)
{
    InitFromPositions(start, end, controlPositions, curveType, selected, gid, linkId, ownerId, {});
}

Line::Line(const PointList& points, uint32_t first, uint32_t last, int32_t curveType, bool selected, uint32_t gid,
           uint32_t linkId, uint32_t ownerId)
{
    InitDefaults();
    if (!trAssert(first < points.size() && last < points.size(), kLineSource, __LINE__))
        return;
    if (curveType == kCurveStraight) {
        m_pStartPoint = points[first];
        m_pEndPoint = points[last];
        m_Selected = selected;
        m_GID = gid;
        m_LinkId = linkId;
        m_HasLinkId = true;
        return;
    }
    // A run that does not end after its start closes the outline at point 0.
    const bool endsInside = last != 0 && last >= first;
    // With 8 points, first 5 and last 0, points 6 and 7 become control points and point 0 the end.
    // First 2 and last 5 take points 3 and 4 and end at point 5.
    const size_t runEnd = endsInside ? last : points.size();
    Point* end = endsInside ? points[last] : points[0];
    std::vector<vec2> positions;
    std::vector<std::vector<vec2>> sizePositions;
    for (size_t i = first + 1; i < runEnd; ++i) {
        positions.push_back(points[i]->m_Position);
        sizePositions.push_back(points[i]->m_SizePositions);
    }
    InitFromPositions(points[first], end, positions, curveType, selected, gid, linkId, ownerId, sizePositions);
}

Line::Line(const Transformer2D& shape, const Line& source, Point* newStart, Point* newEnd, const vec2& axisPoint,
           const vec2& secondAxisPoint, uint32_t linkId)
{
    InitDefaults();
    m_pStartPoint = newStart;
    m_pEndPoint = newEnd;
    m_CurveType = source.m_CurveType;
    m_Selected = false;
    // The copy's m_GID takes the source's m_LinkId, which ties it to the line it mirrors.
    m_GID = source.m_LinkId;
    m_LinkId = linkId;
    m_HasLinkId = true;
    m_ElasticRatio = source.m_ElasticRatio;
    m_ElasticStrength = source.m_ElasticStrength;
    m_Elastic = source.m_Elastic;
    if (m_CurveType == kCurveStraight)
        return;

    const vec2 axis = (secondAxisPoint - axisPoint).Normalized();
    mat3 toLocal;
    mat3 toWorld;
    shape.GetInverseWorldMatrix(toLocal);
    shape.GetWorldMatrix(toWorld);
    const PointList& sources = source.m_ControlPointList;
    // A quadratic line has one control point, so order plays no part. For the other curves,
    // controls 1, 2, 3 arrive as mirrored 3, 2, 1, which fits only if newStart mirrors the
    // source's end and newEnd its start.
    if (m_CurveType == kCurveQuadratic) {
        if (!sources.empty())
            m_ControlPointList.AppendMirroredPoint(*sources.front(), toLocal, toWorld, axis, axisPoint, 1, false);
    } else {
        // The copy runs the other way round the outline.
        for (auto it = sources.rbegin(); it != sources.rend(); ++it)
            m_ControlPointList.AppendMirroredPoint(**it, toLocal, toWorld, axis, axisPoint, 2, false);
    }
    m_ControlPointList.RenumberPoints();
    AdoptControlPoints();
    UpdateSamples();
}

// The end points are shared with the source, while control points, notches and pins are made anew.
// Mesh and spring indices, seam points, owner id and segment range are not assigned and keep this
// line's values.
Line& Line::operator=(const Line& other)
{
    if (this == &other)
        return *this;
    m_pStartPoint = other.m_pStartPoint;
    m_pEndPoint = other.m_pEndPoint;
    m_SampleParameters = other.m_SampleParameters;
    m_Samples = other.m_Samples;
    m_OutlineStart = other.m_OutlineStart;
    m_OutlineEnd = other.m_OutlineEnd;
    m_CurveType = other.m_CurveType;
    m_Selected = other.m_Selected;
    m_ControlPointMode = other.m_ControlPointMode;
    m_ControlPointPicked = other.m_ControlPointPicked;
    m_ControlPointHighlighted = other.m_ControlPointHighlighted;
    m_Index = other.m_Index;
    m_Highlighted = other.m_Highlighted;
    m_AuxiliaryList = other.m_AuxiliaryList;
    m_Elastic = other.m_Elastic;
    m_ElasticRatio = other.m_ElasticRatio;
    m_ElasticStrength = other.m_ElasticStrength;
    m_GID = other.m_GID;
    m_LinkId = other.m_LinkId;

    m_ControlPointList.clear();
    m_ControlPointList.SetOwnsElements(false);
    for (const Point* point : other.m_ControlPointList)
        m_ControlPointList.push_back(new Point(*point));

    // A notch refers to its line, so each is rebuilt for this one and carries over only m_T.
    m_NotchPoints.clear();
    for (const NotchPoint& notch : other.m_NotchPoints)
        m_NotchPoints.emplace_back(this, notch.m_T);

    AdoptControlPoints();

    m_PinList.clear();
    m_PinList.SetOwnsElements(false);
    for (const Pin* pin : other.m_PinList)
        m_PinList.push_back(new Pin(*pin));
    AdoptPins();
    return *this;
}

Line::~Line() { ReleaseContents(); }

// Leaves the end points and notches untouched, so callers bind the ends afterwards. The ratio of
// 0.8 asks for 80 percent of an edge's length: an edge of 10 gets the target 8.
void Line::InitDefaults()
{
    m_ControlPointList.clear();
    m_SampleParameters.clear();
    m_Samples.clear();
    m_MeshVertexIndices.clear();
    m_PinList.clear();
    m_SeamPointParameters.clear();
    m_SeamPointPairs.clear();
    m_Selected = false;
    m_CurveType = kCurveStraight;
    m_Elastic = false;
    m_GID = 0;
    m_LinkId = 0;
    m_OwnerId = 0;
    m_HasLinkId = false;
    m_SegmentRangeStart = 0.0f;
    m_SegmentRangeEnd = 0.0f;
    m_ControlPointPicked = false;
    m_ControlPointMode = false;
    m_ControlPointHighlighted = false;
    m_Highlighted = false;
    m_ElasticRatio = 0.8f;
    m_ElasticStrength = 1.0e6f;
}

void Line::InitFromPositions(Point* start, Point* end, const std::vector<vec2>& positions, int32_t curveType,
                             bool selected, uint32_t gid, uint32_t linkId, uint32_t ownerId,
                             const std::vector<std::vector<vec2>>& sizePositions)
{
    InitDefaults();
    m_pStartPoint = start;
    m_pEndPoint = end;
    m_CurveType = curveType;
    m_Selected = selected;
    m_GID = gid;
    m_LinkId = linkId;
    m_OwnerId = ownerId;
    // With no positions there is nothing to bend, so whatever curve type was asked for becomes
    // straight.
    if (positions.empty()) {
        m_CurveType = kCurveStraight;
        return;
    }
    // Size positions count only if there is one entry per position; with any other number they are
    // ignored as a whole.
    const bool withSizes = sizePositions.size() == positions.size();
    for (size_t i = 0; i < positions.size(); ++i) {
        auto* point = new Point(positions[i], false, curveType);
        if (withSizes)
            point->m_SizePositions = sizePositions[i];
        m_ControlPointList.push_back(point);
    }
    m_ControlPointList.RenumberPoints();
    AdoptControlPoints();
    UpdateSamples();
}

// Entry 0 of the record is the start point, so control points begin at entry 1. False means the
// record does not fit the shape, but ends and control points may already be set by then, so a
// failed line is not necessarily empty. The samples are still empty on return, even after success.
bool Line::InitFromOutlineRecord(const PacxLineRecord& record, uint32_t startIndex, uint32_t endIndex,
                                 const PointList& shapePoints, bool closed, bool last, uint32_t ownerId)
{
    InitDefaults();
    m_CurveType = record.m_CurveType;
    m_GID = static_cast<uint32_t>(record.m_GID);
    m_OwnerId = ownerId;
    // An end index past the last point wraps, which closes the outline: with 6 points, 6 becomes
    // 0. If there are no points at all, the start check stops the build before point 0 is touched.
    if (endIndex >= shapePoints.size())
        endIndex = 0;
    if (startIndex >= shapePoints.size()) {
        m_CurveType = kCurveStraight;
        return false;
    }
    const auto bind = [&] {
        m_pStartPoint = shapePoints[startIndex];
        m_pEndPoint = shapePoints[endIndex];
        m_pStartPoint->m_Kind = 0;
        m_pEndPoint->m_Kind = 0;
    };
    // The shape points after the start stand for the control points; the
    // shape drops them once every line is built.
    const auto markCovered = [&](size_t count, int64_t kind) {
        for (size_t k = 1; k <= count; ++k) {
            if (startIndex + k >= shapePoints.size())
                return false;
            shapePoints[startIndex + k]->m_Kind = kind;
        }
        return true;
    };
    const auto& entries = record.m_Points;
    switch (m_CurveType) {
    case kCurveStraight:
        bind();
        return true;
    case kCurveQuadratic: {
        // The last run of an open outline also holds the outline's end point,
        // which must stay a corner: such a run needs three entries.
        const size_t needed = !closed && last ? 3 : 2;
        if (entries.size() < needed)
            return false;
        m_ControlPointList.push_back(new Point(entries[1].m_Position, false, kCurveQuadratic,
                                               entries[1].m_SizePositions));
        bind();
        const bool covered = markCovered(1, kCurveQuadratic);
        AdoptControlPoints();
        return covered;
    }
    case kCurveSpline:
    case kCurveBezier:
    case kCurveArc: {
        // Five entries give four control points, or three on the last run of an open outline,
        // where the fifth is the end point.
        size_t count = entries.empty() ? 0 : entries.size() - 1;
        // The last run of an open outline also holds the outline's end point.
        if (!closed && last && count > 0)
            --count;
        bind();
        for (size_t i = 1; i <= count; ++i)
            m_ControlPointList.push_back(new Point(entries[i].m_Position, false, m_CurveType,
                                                   entries[i].m_SizePositions));
        const bool covered = markCovered(count, m_CurveType);
        m_ControlPointList.RenumberPoints();
        AdoptControlPoints();
        return covered;
    }
    default:
        // An unknown curve type leaves the line without end points.
        m_CurveType = kCurveStraight;
        return false;
    }
}

void Line::ClearCurve()
{
    // Ownership is switched off before the clear so that only the pointers are dropped.
    m_ControlPointList.SetOwnsElements(false);
    m_ControlPointList.clear();
    m_Samples.clear();
    m_SampleParameters.clear();
    m_CurveType = kCurveStraight;
}

// Makes control the only control point and samples at once. Unlike the constructors, it does not
// hand the point to the owning list, so the caller has to see to its lifetime.
void Line::MakeQuadratic(Point* control)
{
    m_ControlPointList.SetOwnsElements(false);
    m_ControlPointList.clear();
    m_Samples.clear();
    m_SampleParameters.clear();
    m_CurveType = kCurveQuadratic;
    m_ControlPointList.push_back(control);
    UpdateSamples();
}

void Line::ClearMeshIndices()
{
    m_MeshVertexIndices.clear();
    m_MeshVertexFlags.clear();
    m_SpringIndices.clear();
}

void Line::ReleaseContents()
{
    m_OwnedControlPointList.Clear(false);
    m_OwnedPinList.Clear(false);
    m_SeamPointParameters.clear();
    m_SeamPointPairs.clear();
    m_ControlPointList.Clear(false);
    m_PinList.clear();
}

// Counts the whole line as one run: with two control points, 0 is the start, 1 and 2 are the
// controls, 3 is the end and 4 gives null. An end that is not bound also comes back as null.
Point* Line::GetPointAt(uint32_t index) const
{
    const size_t controls = m_ControlPointList.size();
    if (index == 0)
        return m_pStartPoint;
    if (index <= controls)
        return m_ControlPointList[index - 1];
    if (index == controls + 1)
        return m_pEndPoint;
    return nullptr;
}

// Has to follow each filling of the working list with new points, since that list does not own
// them.
void Line::AdoptControlPoints()
{
    m_ControlPointList.SetOwnsElements(false);
    AdoptIntoOwningList(m_ControlPointList, m_OwnedControlPointList);
}

void Line::AdoptPins()
{
    m_PinList.SetOwnsElements(false);
    AdoptIntoOwningList(m_PinList, m_OwnedPinList);
}

// ---- Selection ----------------------------------------------------------------

void Line::Unselect()
{
    m_Selected = false;
    m_ControlPointMode = false;
    m_ControlPointList.UnselectAll();
}

bool Line::IsSelectedOrEndSelected() const
{
    return m_Selected || (m_pStartPoint != nullptr && m_pStartPoint->m_Selected)
           || (m_pEndPoint != nullptr && m_pEndPoint->m_Selected);
}

bool Line::HasSelection() const
{
    if (m_Selected)
        return true;
    for (uint32_t i = 0; i < GetCurvePointCount(); ++i) {
        const Point* point = GetPointAt(i);
        if (point != nullptr && point->m_Selected)
            return true;
    }
    return false;
}

bool Line::HasSelectedControlPoint() const
{
    if (m_CurveType == kCurveStraight)
        return false;
    return std::any_of(m_ControlPointList.begin(), m_ControlPointList.end(),
                       [](const Point* point) { return point->m_Selected; });
}

// A quadratic line has a single control point, which can be picked at once; other curves enter the
// mode with the choice still open.
void Line::MoveSelectionToControlPoint()
{
    m_ControlPointMode = true;
    m_Selected = false;
    if (m_CurveType != kCurveQuadratic)
        return;
    if (trAssert(!m_ControlPointList.empty(), kLineSource, __LINE__))
        m_ControlPointList.front()->m_Selected = true;
}

// Removes the first selected control point only, so several need several calls. Losing the last
// one makes the line straight and clears its selection flags. Samples and point numbers are not
// refreshed here.
void Line::RemoveSelectedControlPoint()
{
    const auto it = std::find_if(m_ControlPointList.begin(), m_ControlPointList.end(),
                                 [](const Point* point) { return point->m_Selected; });
    if (it == m_ControlPointList.end())
        return;
    m_ControlPointList.erase(it);
    m_ControlPointMode = false;
    if (!m_ControlPointList.empty())
        return;
    m_CurveType = kCurveStraight;
    m_Selected = false;
    m_ControlPointMode = false;
    m_ControlPointPicked = false;
    m_ControlPointHighlighted = false;
}

// ---- Elastic properties -----------------------------------------------------

bool Line::GetSpringEdgeLength(size_t i, const std::vector<vec2>& meshPositions, size_t springCount, float& length,
                               uint32_t& spring) const
{
    // Indices come from files: an edge outside the arrays is passed over.
    spring = m_SpringIndices[i];
    // Spring i joins mesh vertices i and i + 1, so four vertices carry three springs. The spring
    // number is written even for a rejected edge and counts only when the result is true.
    if (spring >= springCount || i + 1 >= m_MeshVertexIndices.size())
        return false;
    const uint32_t a = m_MeshVertexIndices[i];
    const uint32_t b = m_MeshVertexIndices[i + 1];
    if (a >= meshPositions.size() || b >= meshPositions.size())
        return false;
    length = Distance(meshPositions[a], meshPositions[b]);
    return true;
}

void Line::SetElastic(bool elastic, std::vector<DeforTandrelSpring>* springs)
{
    m_Elastic = elastic;
    // Switching off changes the line's own flag alone. ResetElasticSprings skips a line whose flag
    // is off, so it has to run before that if the springs are to be reset.
    if (springs == nullptr || !elastic)
        return;
    for (const uint32_t spring : m_SpringIndices) {
        if (spring < springs->size())
            (*springs)[spring].m_Elastic = true;
    }
}

// Visits the springs whose present target, rest length times ratio, is no shorter than this
// line's. When lines share a spring, the shortest target therefore wins. For an edge of 10 at
// ratio 0.8 the line wants 8: a spring with rest length 10 and ratio 0.9 stands at 9 and is
// visited, one with ratio 0.7 stands at 7 and is left alone.
template <typename Visit>
void Line::ForEachShorterTargetSpring(const std::vector<vec2>& meshPositions,
                                      std::vector<DeforTandrelSpring>* springs, Visit visit) const
{
    if (springs == nullptr || !m_Elastic)
        return;
    for (size_t i = 0; i < m_SpringIndices.size(); ++i) {
        float length = 0.0f;
        uint32_t index = 0;
        if (!GetSpringEdgeLength(i, meshPositions, springs->size(), length, index))
            continue;
        DeforTandrelSpring& spring = (*springs)[index];
        // Equality has to pass: after SetElasticRatio the spring holds exactly this line's target,
        // and SetElasticStrength must still reach it.
        if (spring.m_RestLength * spring.m_ElasticRatio >= length * m_ElasticRatio)
            visit(spring, length);
    }
}

void Line::SetElasticRatio(const std::vector<vec2>& meshPositions, float ratio,
                           std::vector<DeforTandrelSpring>* springs)
{
    // Stored first because the visit compares against m_ElasticRatio. The spring keeps the full
    // edge length and the ratio apart; the shortened length is their product.
    m_ElasticRatio = ratio;
    ForEachShorterTargetSpring(meshPositions, springs, [ratio](DeforTandrelSpring& spring, float length) {
        spring.m_ElasticRatio = ratio;
        spring.m_RestLength = length;
    });
}

void Line::SetElasticStrength(const std::vector<vec2>& meshPositions, float strength,
                              std::vector<DeforTandrelSpring>* springs)
{
    // The strength does not enter the comparison, so a spring held by a shorter target keeps the
    // strength it has.
    m_ElasticStrength = strength;
    ForEachShorterTargetSpring(meshPositions, springs,
                               [strength](DeforTandrelSpring& spring, float) { spring.m_ElasticStrength = strength; });
}

void Line::ResetElasticSprings(std::vector<DeforTandrelSpring>& springs) const
{
    if (!m_Elastic)
        return;
    for (const uint32_t index : m_SpringIndices) {
        if (index >= springs.size())
            continue;
        // Ratio 1 with FLT_MAX is a target far beyond a real edge, so the next SetElasticRatio
        // takes the spring whatever it held before. The spring's elastic flag and strength stay as
        // they are.
        springs[index].m_ElasticRatio = 1.0f;
        springs[index].m_RestLength = FLT_MAX;
    }
}

}  // namespace Tandrel
