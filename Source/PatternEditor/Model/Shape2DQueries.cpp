// A shape's outline as a region: inside and outside, closeness, directions at
// a point, counts for the triangulation and a point strictly inside.
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/BoundaryVertexRecord.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/TriangulationAdapter.h"
#include "PatternEditor/Model/UBPList.h"

#include <cstdio>
#include <unordered_map>

namespace Tandrel {

namespace {

// Closer than this (strictly), outlines touch or fold back.
constexpr float kProximityTolerance = 0.1f;

// Pieces a line gives to the triangulation: the sample polyline of a curve,
// the chord of a straight line.
size_t CountPieces(const Line& line)
{
    if (!line.IsCurve())
        return 1;
    return line.m_Samples.size() > 1 ? line.m_Samples.size() - 1 : 0;
}

template <typename Operation>
void ForInternalShapes(const Shape2D& shape, bool holesOnly, Operation operation)
{
    if (shape.GetType() != kElementTypePattern)
        return;
    const auto* pattern = dynamic_cast<const Pattern*>(&shape);
    if (pattern == nullptr)
        return;
    for (const Shape2D* inner : pattern->GetInternalShapes())
        if (inner != nullptr && (!holesOnly || inner->IsHole()))
            operation(*inner);
}

}  // namespace

bool Shape2D::IsPointInside(const vec2& point) const
{
    // A shape a damaged file left without lines has no inside.
    if (m_Lines.empty() || !m_Lines.IsClosed())
        return false;
    uint32_t crossings = 0;
    for (const Line* line : m_Lines)
        crossings += line->CountRayCrossings(point);
    return crossings % 2 == 1;
}

bool Shape2D::IsPointInsideSegments(const vec2& point) const
{
    const mat3 inverse = GetInverseWorld2D();
    uint32_t crossings = 0;
    for (const Segment* segment : m_Segments) {
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        for (size_t k = 0; k + 1 < points.size(); ++k)
            if (RayCrossesEdge2D(inverse.TransformPoint2D(points[k]->GetPosition()),
                                 inverse.TransformPoint2D(points[k + 1]->GetPosition()), point))
                ++crossings;
    }
    return crossings % 2 == 1;
}

bool Shape2D::IsPathOutside(const std::vector<UBPOnSegment*>& path) const
{
    if (path.size() < 2)
        return true;
    const mat3 inverse = GetInverseWorld2D();
    const UBPOnSegment* first = path.front();
    const UBPOnSegment* last = path.back();
    const vec2 a = inverse.TransformPoint2D(first->GetPosition());
    const vec2 b = inverse.TransformPoint2D(last->GetPosition());
    const bool inA = IsPointInsideSegments(a);
    const bool inB = IsPointInsideSegments(b);
    const bool onA = first->GetUBP()->GetOnPatternOrHole();
    const bool onB = last->GetUBP()->GetOnPatternOrHole();
    if (!onA || !onB)
        return !((!onA && inA) || (!onB && inB));
    vec2 probe = (a + b) * 0.5f;
    if (path.size() >= 3) {
        probe = inverse.TransformPoint2D(path[1]->GetPosition());
    } else {
        const UBP* ra = path[0]->GetUBP();
        const UBP* rb = path[1]->GetUBP();
        for (const Segment* segment : m_Segments) {
            const UBPOnSegmentList& points = segment->m_BoundaryPoints;
            if (points.size() != 2)
                continue;
            const UBP* sa = points[0]->GetUBP();
            const UBP* sb = points[1]->GetUBP();
            if ((sa == ra && sb == rb) || (sa == rb && sb == ra))
                return true;  // this outline's own segment
        }
    }
    return !IsPointInsideSegments(probe);
}

bool Shape2D::OutlinesIntersect(const Shape2D& other) const
{
    const mat3 mine = GetWorld2D();
    const mat3 theirs = other.GetWorld2D();
    for (const Line* line : m_Lines)
        for (const Line* otherLine : other.m_Lines)
            if (line->IntersectsLine(*otherLine, mine, theirs))
                return true;
    return false;
}

bool Shape2D::IsShapeOutside(const Shape2D& other) const
{
    if (other.m_Points.empty())
        return true;
    const vec2 world = other.GetWorld2D().TransformPoint2D(other.m_Points.front()->m_Position);
    const vec2 q = GetInverseWorld2D().TransformPoint2D(world);
    return !IsPointInside(q) && !OutlinesIntersect(other);
}

bool Shape2D::HasTooCloseLinesOrPoints() const
{
    const size_t n = m_Lines.size();
    const auto start = [this](size_t i) { return m_Lines[i]->m_pStartPoint->m_Position; };
    const auto end = [this](size_t i) { return m_Lines[i]->m_pEndPoint->m_Position; };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if ((start(i) - start(j)).Length() < kProximityTolerance)
                return true;
    for (size_t i = 0; i < n; ++i) {
        if (!m_Lines[i]->IsNearlyStraight())
            continue;
        for (size_t j = i + 1; j < n; ++j) {
            if (!m_Lines[j]->IsNearlyStraight())
                continue;
            if ((end(i) - start(j)).Length() < kProximityTolerance) {
                if (DistancePointToSegment2D(start(j), end(j), start(i)) < kProximityTolerance)
                    return true;
            } else if ((start(i) - end(j)).Length() < kProximityTolerance) {
                if (DistancePointToSegment2D(start(i), end(i), start(j)) < kProximityTolerance)
                    return true;
            } else if (DistancePointToSegment2D(start(j), end(j), start(i)) < kProximityTolerance ||
                       DistancePointToSegment2D(start(i), end(i), start(j)) < kProximityTolerance) {
                return true;
            }
        }
    }
    return false;
}

bool Shape2D::TouchesShape(const Shape2D& other) const
{
    const mat3 mine = GetWorld2D();
    const mat3 theirs = other.GetWorld2D();
    for (const Line* line : m_Lines) {
        if (!line->IsNearlyStraight())
            continue;
        const vec2 p1 = mine.TransformPoint2D(line->m_pStartPoint->m_Position);
        const vec2 p2 = mine.TransformPoint2D(line->m_pEndPoint->m_Position);
        for (const Line* otherLine : other.m_Lines) {
            if (!otherLine->IsNearlyStraight())
                continue;
            const vec2 q1 = theirs.TransformPoint2D(otherLine->m_pStartPoint->m_Position);
            const vec2 q2 = theirs.TransformPoint2D(otherLine->m_pEndPoint->m_Position);
            if (DistancePointToSegment2D(p1, p2, q1) < kProximityTolerance ||
                DistancePointToSegment2D(p1, p2, q2) < kProximityTolerance ||
                DistancePointToSegment2D(q1, q2, p1) < kProximityTolerance ||
                DistancePointToSegment2D(q1, q2, p2) < kProximityTolerance)
                return true;
        }
    }
    return false;
}

bool Shape2D::HasFoldBack() const
{
    std::vector<vec2> vertices;
    for (const Line* line : m_Lines) {
        vertices.push_back(line->m_pStartPoint->m_Position);
        for (const Point* control : line->m_ControlPointList)
            vertices.push_back(control->m_Position);
    }
    if (!m_Lines.empty())
        vertices.push_back(m_Lines.back()->m_pEndPoint->m_Position);
    for (size_t j = 0; j + 2 < vertices.size(); ++j) {
        if (DistancePointToSegment2D(vertices[j], vertices[j + 1], vertices[j + 2]) < kProximityTolerance ||
            DistancePointToSegment2D(vertices[j + 1], vertices[j + 2], vertices[j]) < kProximityTolerance)
            return true;
    }
    return false;
}

void Shape2D::CollectLineDirectionsAtPoint(const Point* point, std::vector<Line*>& lines,
                                           std::vector<vec2>& directions) const
{
    if (!trAssert(point != nullptr, "Source/PatternEditor/Shape2D", __LINE__))
        return;
    for (Line* line : m_Lines)
        if (line->m_pStartPoint == point || line->m_pEndPoint == point)
            lines.push_back(line);
    const mat3 world = GetWorld2D();
    const vec2 at = world.TransformPoint2D(point->m_Position);
    for (const Line* line : lines) {
        const std::vector<Point>& samples = line->m_Samples;
        if (!line->IsCurve() || samples.size() < 2) {
            directions.push_back(world.TransformPoint2D(line->m_pEndPoint->m_Position) -
                                 world.TransformPoint2D(line->m_pStartPoint->m_Position));
        } else if (line->m_pStartPoint == point) {
            directions.push_back(world.TransformPoint2D(samples[1].m_Position) - at);
        } else {
            directions.push_back(world.TransformPoint2D(samples[samples.size() - 2].m_Position) - at);
        }
    }
}

void Shape2D::CollectLineDirectionsAtLine(const Line* line, std::vector<Line*>& lines,
                                          std::vector<vec2>& directions) const
{
    if (!trAssert(line != nullptr, "Source/PatternEditor/Shape2D", __LINE__))
        return;
    CollectLineDirectionsAtPoint(line->m_pStartPoint, lines, directions);
    CollectLineDirectionsAtPoint(line->m_pEndPoint, lines, directions);
}

int32_t Shape2D::CountBoundaryMeshVertices() const
{
    if (m_Lines.empty())
        return 0;
    int32_t sum = 0;
    int64_t first = -1;
    int64_t last = -1;
    for (const Line* line : m_Lines) {
        const std::vector<uint32_t>& indices = line->m_MeshVertexIndices;
        if (indices.empty())
            continue;
        if (first < 0)
            first = indices.front();
        sum += static_cast<int32_t>(indices.size());
        if (static_cast<int64_t>(indices.front()) == last)
            --sum;
        last = indices.back();
    }
    if (first >= 0 && last >= 0 && last == first)
        --sum;
    return sum;
}

void Shape2D::CountBoundaryVerticesAndEdges(uint32_t& vertexCount, uint32_t& edgeCount, bool holesOnly) const
{
    for (const Line* line : m_Lines) {
        const auto pieces = static_cast<uint32_t>(CountPieces(*line));
        vertexCount += pieces;
        edgeCount += pieces;
    }
    if (!m_Lines.empty() && !m_Lines.IsClosed())
        ++vertexCount;
    ForInternalShapes(*this, holesOnly, [&](const Shape2D& inner) {
        inner.CountBoundaryVerticesAndEdges(vertexCount, edgeCount, holesOnly);
    });
}

void Shape2D::AppendTriangulationInput(std::vector<double>& points, std::vector<int32_t>& segments,
                                       std::vector<BoundaryVertexRecord>& records, int32_t& boundaryIndex,
                                       bool holesOnly) const
{
    const mat3 world = GetWorld2D();
    const auto start = static_cast<int32_t>(points.size() / 2);
    const auto append = [&](const vec2& local, int32_t lineIndex, int32_t sampleIndex, bool corner) {
        const vec2 p = world.TransformPoint2D(local);
        points.push_back(p.x);
        points.push_back(p.y);
        const auto count = static_cast<int32_t>(points.size() / 2);
        records.push_back({boundaryIndex, lineIndex, sampleIndex, count, corner});
        return count;
    };
    bool anySegment = false;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        const Line* line = m_Lines[i];
        const auto lineIndex = static_cast<int32_t>(i);
        const size_t pieces = CountPieces(*line);
        for (size_t j = 0; j < pieces; ++j) {
            const bool corner = !line->IsCurve();
            const vec2& local = corner ? line->m_pStartPoint->m_Position : line->m_Samples[j].m_Position;
            const int32_t count = append(local, lineIndex, corner ? -1 : static_cast<int32_t>(j), corner);
            segments.push_back(count - 1);
            segments.push_back(count);
            anySegment = true;
        }
    }
    if (!m_Lines.empty()) {
        if (m_Lines.IsClosed()) {
            if (anySegment) {
                segments.back() = start;
                records.back().nextPointIndex = start;
            }
        } else {
            append(m_Lines.back()->m_pEndPoint->m_Position, static_cast<int32_t>(m_Lines.size()) - 1, -1, true);
        }
    }
    ++boundaryIndex;
    ForInternalShapes(*this, holesOnly, [&](const Shape2D& inner) {
        inner.AppendTriangulationInput(points, segments, records, boundaryIndex, holesOnly);
    });
}

bool Shape2D::ComputeInsidePointFromOutline(vec2& out) const
{
    uint32_t n = 0;
    uint32_t m = 0;
    CountBoundaryVerticesAndEdges(n, m, false);
    TriangulationInput input;
    input.points.reserve(2 * static_cast<size_t>(n));
    input.segments.reserve(2 * static_cast<size_t>(m));
    std::vector<BoundaryVertexRecord> records;
    int32_t boundaryIndex = -1;
    AppendTriangulationInput(input.points, input.segments, records, boundaryIndex, false);
    if (input.points.size() != 2 * static_cast<size_t>(n) || input.segments.size() != 2 * static_cast<size_t>(m)) {
        std::fprintf(stderr, "Inside point: the outline gave %zu points and %zu edges, counted %u and %u.\n",
                     input.points.size() / 2, input.segments.size() / 2, n, m);
        return false;
    }
    // An open outline's last point closes no segment: it would leave the
    // ring open, so the region is taken as the outline the segments enclose.
    return FindInsidePointByTriangulation(input, out);
}

bool Shape2D::ComputeInsidePointFromBoundaryPoints(const UBPList& points, vec2& out)
{
    // The edges name boundary points by list index; the triangulation input
    // holds only the free roots, so the indices are mapped onto their places.
    TriangulationInput input;
    std::unordered_map<int32_t, int32_t> place;
    for (const UBP* ubp : points) {
        if (ubp == nullptr || !ubp->IsFreeRoot())
            continue;
        place.emplace(ubp->GetOwnIndex(), static_cast<int32_t>(input.points.size() / 2));
        input.points.push_back(ubp->m_Position.x);
        input.points.push_back(ubp->m_Position.y);
    }
    uint32_t m = 0;
    if (!CountSegmentEdges(m))
        return false;
    uint32_t edgeCount = 0;
    std::vector<int32_t> pairs;
    std::vector<int32_t> markers;
    int32_t marker = 1;
    AppendBoundaryEdges(edgeCount, pairs, markers, marker, false);
    if (edgeCount != m)
        return false;
    for (int32_t& index : pairs) {
        const auto it = place.find(index);
        if (it == place.end()) {
            std::fprintf(stderr, "Inside point: boundary point %d is not a free root in use.\n", index);
            return false;
        }
        index = it->second;
    }
    input.segments = std::move(pairs);
    return FindInsidePointByTriangulation(input, out);
}

}  // namespace Tandrel
