// The particle mesh of a pattern piece: triangulation of the prepared
// outline graph at the particle distance, and everything that follows a new
// mesh (3D points carried over or placed, line indices, pins, per-vertex
// tables).
#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/Voxel.h"
#include "Math/Geometry.h"
#include "Math/mat3.h"
#include "Math/mat4.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/TriangulationAdapter.h"
#include "PatternEditor/Model/UBP.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace Tandrel {

namespace {

// The outline first, then the internal shapes in order: the order of the
// triangulation's segments and markers.
std::vector<Shape2D*> CollectMeshShapes(Pattern& pattern)
{
    std::vector<Shape2D*> shapes{&pattern};
    for (Shape2D* shape : pattern.GetInternalShapes())
        if (shape != nullptr)
            shapes.push_back(shape);
    return shapes;
}

bool IsInsideBox(const TriangleBox2D& box, const vec2& p)
{
    return p.x >= box.m_MinX && p.x <= box.m_MaxX && p.y >= box.m_MinY && p.y <= box.m_MaxY;
}

bool BoxOverlaps(const TriangleBox2D& box, const vec2& min, const vec2& max)
{
    return box.m_MinX <= max.x && box.m_MaxX >= min.x && box.m_MinY <= max.y && box.m_MaxY >= min.y;
}

bool HasCorners(const TriangleBox2D& box, size_t count2D, size_t count3D)
{
    for (uint32_t corner : box.m_Corners)
        if (corner >= count2D || corner >= count3D)
            return false;
    return true;
}

// Before the mesh changes: with the drape kept, every pin (the piece's, then
// each outline line's) takes the 3D point of the vertex it holds now;
// otherwise the pins forget any point taken before.
void RecordPinPoints(Pattern& pattern, bool keep, const std::vector<vec3>& positions3D)
{
    const auto record = [&](Pin* pin) {
        if (pin == nullptr)
            return;
        const int32_t vertex = pin->m_VertexIndex;
        pin->m_HasRecorded3DPoint = keep && vertex >= 0 && static_cast<size_t>(vertex) < positions3D.size();
        if (pin->m_HasRecorded3DPoint)
            pin->m_Recorded3DPoint = positions3D[static_cast<size_t>(vertex)];
    };
    for (Pin* pin : pattern.GetPins())
        record(pin);
    for (Line* line : pattern.GetLines())
        if (line != nullptr)
            for (Pin* pin : line->m_PinList)
                record(pin);
}

// The old offsets weighed at the point of the old triangle nearest to p,
// never beyond it: the offsets of a draped or re-meshed cloth vary a little
// from corner to corner, and carried straight on across a wide filled hole
// they would grow into bumps that the cloth around it never had.
bool OffsetWithinOldTriangle(const std::vector<vec3>& offsets, const std::vector<vec2>& old2D,
                             const TriangleBox2D& box, const vec2& p, vec3& out)
{
    if (!HasCorners(box, old2D.size(), offsets.size()))
        return false;
    const uint32_t* c = box.m_Corners;
    vec3 w;
    if (!Barycentric2D(old2D[c[0]], old2D[c[1]], old2D[c[2]], p, w))
        return false;
    w = vec3(std::max(w.x, 0.0f), std::max(w.y, 0.0f), std::max(w.z, 0.0f));
    const float sum = w.x + w.y + w.z;
    if (!(sum > 0.0f))
        return false;
    out = (offsets[c[0]] * w.x + offsets[c[1]] * w.y + offsets[c[2]] * w.z) * (1.0f / sum);
    return true;
}

}  // namespace

void Pattern::UpdateSegmentPointCounts()
{
    const float distance = GetMeshResolution();
    if (!IsValidMeshResolution(distance)) {
        std::fprintf(stderr, "Segment division counts left as they are: the particle distance %g is unusable.\n",
                     static_cast<double>(distance));
        return;
    }
    for (Shape2D* shape : CollectMeshShapes(*this)) {
        for (Segment* segment : shape->GetSegments()) {
            if (segment == nullptr)
                continue;
            segment->m_DivisionCount =
                Segment::DivisionCountOf(static_cast<double>(segment->GetLength(true)) / static_cast<double>(distance));
        }
    }
}

bool Pattern::FillTriangleInput(TriangulationInput& input, bool fillSegmentMeshIndices)
{
    input = TriangulationInput();
    UBPList& store = GetBoundaryPoints();
    const std::vector<Shape2D*> shapes = CollectMeshShapes(*this);

    // The points the non-excluded segments reach, through their representatives.
    for (UBP* ubp : store)
        if (ubp != nullptr)
            ubp->m_InUse = false;
    for (Shape2D* shape : shapes)
        for (const Segment* segment : shape->GetSegments())
            if (segment != nullptr && !segment->m_Excluded)
                for (const UBPOnSegment* entry : segment->m_BoundaryPoints)
                    if (entry != nullptr && entry->GetUBP() != nullptr)
                        entry->GetUBP()->m_InUse = true;

    // Numbers in store order. Every other point loses its number, so that a
    // segment reaching an unnumbered point is caught below instead of
    // naming a stale vertex.
    int32_t count = 0;
    for (UBP* ubp : store) {
        if (ubp == nullptr)
            continue;
        if (!ubp->IsFreeRoot()) {
            ubp->SetIndex(-1);
            continue;
        }
        ubp->SetIndex(count++);
        const vec2 position = ubp->GetPosition();
        input.points.push_back(position.x);
        input.points.push_back(position.y);
    }

    uint32_t counted = 0;
    for (Shape2D* shape : shapes)
        if (!shape->CountSegmentEdges(counted))
            return false;  // two consecutive boundary points of one representative
    uint32_t written = 0;
    int32_t marker = 1;
    for (Shape2D* shape : shapes)
        if (!shape->AppendBoundaryEdges(written, input.segments, input.segmentMarkers, marker, fillSegmentMeshIndices))
            return false;
    if (written != counted || input.segments.size() != 2 * static_cast<size_t>(counted)) {
        std::fprintf(stderr, "Mesh input: %u segments written, %u counted.\n", written, counted);
        return false;
    }
    for (int32_t index : input.segments) {
        if (index < 0 || index >= count) {
            std::fprintf(stderr, "Mesh input: a segment reaches boundary point %d, which is not in use.\n", index);
            return false;
        }
    }

    for (Shape2D* shape : GetInternalShapes()) {
        if (shape == nullptr || !shape->IsHole())
            continue;
        vec2 inside;
        // A hole without area has no inside; its segments still bound the mesh.
        if (shape->ComputeInsidePointFromOutline(inside)) {
            input.holes.push_back(inside.x);
            input.holes.push_back(inside.y);
        }
    }
    return true;
}

bool Pattern::BindSegmentsToMesh()
{
    // A mesh begins with the used boundary points, in the order the
    // triangulation input numbers them.
    constexpr double kSamePoint = 1e-3;  // mm
    TriangulationInput input;
    const bool filled = FillTriangleInput(input, true);
    const size_t count = input.points.size() / 2;
    bool fits = filled && count <= m_Positions.size() && count <= m_VertexCount;
    for (size_t i = 0; fits && i < count; ++i)
        fits = std::abs(m_Positions[i].x - input.points[2 * i]) <= kSamePoint &&
               std::abs(m_Positions[i].y - input.points[2 * i + 1]) <= kSamePoint;
    if (!fits) {
        const auto clear = [](Shape2D& shape) {
            for (Segment* segment : shape.GetSegments())
                if (segment != nullptr)
                    segment->m_MeshIndices.clear();
        };
        clear(*this);
        for (Shape2D* inner : GetInternalShapes())
            if (inner != nullptr)
                clear(*inner);
    }
    return fits;
}

bool Pattern::GenerateMesh(bool keepPositions, bool forcePlacement)
{
    if (!GetLines().IsClosed() || GetBoundaryPoints().size() < 3)
        return false;
    const std::string switches = BuildMeshSwitches(GetMeshResolution());
    if (switches.empty()) {
        std::fprintf(stderr, "No mesh: the particle distance %g is unusable.\n",
                     static_cast<double>(GetMeshResolution()));
        return false;
    }
    const mat3 world = GetWorld2D();
    std::vector<vec3>& positions3D = GetPositions3D();
    const bool keep = keepPositions && m_VertexCount > 0 && positions3D.size() == m_VertexCount &&
                      m_Positions.size() == m_VertexCount;

    // The segments' mesh indices change only once the new mesh exists.
    TriangulationInput input;
    if (!FillTriangleInput(input, false))
        return false;
    TriangulationOutput output;
    if (!Triangulate(switches, input, output))
        return false;
    if (output.triangles.empty()) {
        std::fprintf(stderr, "No mesh: the outline encloses no area.\n");
        return false;
    }
    const size_t vertexCount = output.GetPointCount();
    const size_t triangleCount = output.GetTriangleCount();
    if (vertexCount > std::numeric_limits<uint32_t>::max() || triangleCount > std::numeric_limits<uint32_t>::max()) {
        std::fprintf(stderr, "No mesh: too many vertices.\n");
        return false;
    }
    // Fill again with the indices: the numbering does not change.
    TriangulationInput check;
    if (!FillTriangleInput(check, true) || check.points != input.points)
        return false;

    RecordPinPoints(*this, keep, positions3D);

    // The old mesh, for carrying the drape over.
    std::vector<vec3> old3D;
    std::vector<vec2> old2D;
    std::vector<TriangleBox2D> oldTriangles;
    Voxel oldGrid;
    if (keep) {
        old3D = positions3D;
        BuildTriangleVoxel(old2D, oldTriangles, oldGrid);
    }

    m_VertexCount = static_cast<uint32_t>(vertexCount);
    m_TriangleCount = static_cast<uint32_t>(triangleCount);
    m_Positions.resize(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        m_Positions[v] = vec2(static_cast<float>(output.points[2 * v]), static_cast<float>(output.points[2 * v + 1]));
    m_Indices.assign(output.triangles.begin(), output.triangles.end());

    if (NeedsInitialPlacement() || forcePlacement) {
        if (GetArrangement().GetPanName().isEmpty() || forcePlacement) {
            UpdateBoundingRectangle(false);
            ResetPlacementMatrix();
            GetArrangement().Reset();
        }
        SetNeedsInitialPlacement(false);
    }
    positions3D.assign(vertexCount, vec3());
    if (keep) {
        // Placed flat first: a vertex no old triangle can weigh keeps this
        // point instead of an undefined one.
        PlaceMeshFlat();
        TransferVertexPositions(old3D, old2D, oldTriangles, oldGrid);
    } else {
        ApplyArrangement(false);
    }
    FinishMeshSetup(world);
    return true;
}

bool Pattern::InterpolateFromOldTriangle(const std::vector<vec3>& old3D, const std::vector<vec2>& old2D,
                                         const TriangleBox2D& oldTriangle, const vec2& point, vec3& out)
{
    if (!HasCorners(oldTriangle, old2D.size(), old3D.size()))
        return false;
    const uint32_t* c = oldTriangle.m_Corners;
    vec3 w;
    if (!Barycentric2D(old2D[c[0]], old2D[c[1]], old2D[c[2]], point, w))
        return false;
    out = old3D[c[0]] * w.x + old3D[c[1]] * w.y + old3D[c[2]] * w.z;
    return true;
}

void Pattern::TransferVertexPositions(const std::vector<vec3>& old3D, const std::vector<vec2>& old2D,
                                      const std::vector<TriangleBox2D>& oldTriangles, const Voxel& oldGrid)
{
    std::vector<vec3>& positions3D = GetPositions3D();
    const size_t count = std::min(m_Positions.size(), positions3D.size());
    // The new vertex that last tested each old triangle.
    std::vector<size_t> visited(oldTriangles.size(), std::numeric_limits<size_t>::max());
    const auto weigh = [&](size_t t, const vec2& p, vec3& w) {
        const TriangleBox2D& box = oldTriangles[t];
        if (!HasCorners(box, old2D.size(), old3D.size()))
            return false;
        return Barycentric2D(old2D[box.m_Corners[0]], old2D[box.m_Corners[1]], old2D[box.m_Corners[2]], p, w);
    };
    const auto interpolate = [&](size_t t, size_t v) {
        vec3 out;
        if (InterpolateFromOldTriangle(old3D, old2D, oldTriangles[t], m_Positions[v], out))
            positions3D[v] = out;
    };
    // A piece wrapped around a board curves away from the plane of any one
    // old triangle: a vertex no old triangle holds (one where a hole was
    // filled) is carried by the old cloth's offset from the wrap, taken
    // from the triangle, onto the wrapped place of its own point. Flat
    // placements are affine, so there both ways agree.
    std::vector<vec3> oldOffsets;
    std::vector<vec3> arranged;
    if (IsWrappedByArrangement()) {
        std::vector<vec2> both(old2D);
        both.insert(both.end(), m_Positions.begin(), m_Positions.end());
        std::vector<vec3> placed = ArrangedPoints(both, false);
        oldOffsets.resize(std::min(old2D.size(), old3D.size()));
        for (size_t i = 0; i < oldOffsets.size(); ++i)
            oldOffsets[i] = old3D[i] - placed[i];
        arranged.assign(placed.begin() + static_cast<std::ptrdiff_t>(old2D.size()), placed.end());
    }
    const auto extrapolate = [&](size_t t, size_t v) {
        vec3 offset;
        if (v >= arranged.size() || !OffsetWithinOldTriangle(oldOffsets, old2D, oldTriangles[t], m_Positions[v], offset)) {
            interpolate(t, v);
            return;
        }
        positions3D[v] = arranged[v] + offset;
    };

    for (size_t v = 0; v < count; ++v) {
        const vec2 p = m_Positions[v];
        // The triangles listed in the vertex's own cell: one that holds it,
        // or else the last that only weighs it.
        const std::array<int32_t, 2> cell = oldGrid.GetCell2D(p);
        size_t candidate = oldTriangles.size();
        bool done = false;
        for (uint32_t t : oldGrid.GetCellBucket2D(cell[0], cell[1])) {
            if (t >= oldTriangles.size() || visited[t] == v)
                continue;
            visited[t] = v;
            vec3 w;
            if (!IsInsideBox(oldTriangles[t], p) || !weigh(t, p, w))
                continue;
            if (w.x > -0.01f && w.y > -0.01f && w.z > -0.01f) {
                interpolate(t, v);
                done = true;
                break;
            }
            candidate = t;
        }
        if (done)
            continue;
        if (candidate < oldTriangles.size()) {
            extrapolate(candidate, v);
            continue;
        }
        // Squares of growing size: the triangle whose centroid is nearest.
        float half = 75.0f;
        for (int attempt = 0; attempt < 4 && !done; ++attempt) {
            half *= 2.0f;
            const vec2 min(p.x - half, p.y - half);
            const vec2 max(p.x + half, p.y + half);
            size_t best = oldTriangles.size();
            float bestDistance = FLT_MAX;
            oldGrid.ForEachCandidate2D(min, max, [&](uint32_t t) {
                if (t >= oldTriangles.size() || visited[t] == v || !BoxOverlaps(oldTriangles[t], min, max))
                    return;
                visited[t] = v;
                vec3 w;
                if (!weigh(t, p, w))
                    return;
                const uint32_t* c = oldTriangles[t].m_Corners;
                const vec2 centroid = (old2D[c[0]] + old2D[c[1]] + old2D[c[2]]) / 3.0f;
                const float distance = Distance(p, centroid);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = t;
                }
            });
            if (best < oldTriangles.size()) {
                extrapolate(best, v);
                done = true;
            }
        }
        if (done)
            continue;
        // The last resort: the first old triangle that weighs it at all.
        for (size_t t = 0; t < oldTriangles.size(); ++t) {
            vec3 w;
            if (weigh(t, p, w)) {
                extrapolate(t, v);
                break;
            }
        }
        // With every old triangle degenerate the vertex keeps its placement.
    }
}

void Pattern::BindPinsToMesh(const mat3& world)
{
    if (m_Positions.empty())
        return;
    const auto nearest = [this](const vec2& q) {
        int32_t best = 0;
        float bestDistance = FLT_MAX;
        for (size_t i = 0; i < m_Positions.size(); ++i) {
            const float distance = Distance(m_Positions[i], q);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int32_t>(i);
            }
        }
        return best;
    };
    for (Pin* pin : GetPins())
        if (pin != nullptr)
            pin->m_VertexIndex = nearest(world.TransformPoint2D(pin->m_Position));
    for (Line* line : GetLines()) {
        if (line == nullptr)
            continue;
        for (Pin* pin : line->m_PinList) {
            if (pin == nullptr)
                continue;
            vec2 local;
            line->Evaluate(local, pin->m_LineParameter);
            pin->m_VertexIndex = nearest(world.TransformPoint2D(local));
        }
    }
}

void Pattern::UpdateLineSegments(bool useBoundaryPoints)
{
    for (Shape2D* shape : CollectMeshShapes(*this))
        if (!shape->UpdateLineVertexIndices(useBoundaryPoints))
            std::fprintf(stderr, "Mesh: the lines of a shape could not take their vertex indices.\n");
}

void Pattern::FinishMeshSetup(const mat3& world)
{
    UpdateLineSegments(true);
    BindPinsToMesh(world);
    if (!UpdateLine3DLengths())
        std::fprintf(stderr, "Mesh: some lines could not be measured in 3D.\n");
    RebuildSeamNormalMaps();
    RebuildDetailedStitchLines();
    UpdateTextureCoordinates(0);
    ResetVertexFlags(true);
    GetLinkedVertices().assign(GetMeshVertexCount(), {});
    BuildVertexTriangles();
    // Selected vertices, pins and the picked point named places of the old
    // mesh.
    ClearPinAndVertexSelection();
}

void Pattern::PlaceMeshFlat()
{
    std::vector<vec3>& positions3D = GetPositions3D();
    positions3D.resize(m_Positions.size());
    const vec2 centre = GetBoundingBoxCenter();
    const mat4& placement = GetPlacementMatrix();
    for (size_t v = 0; v < m_Positions.size(); ++v)
        positions3D[v] = placement.TransformPoint(vec3(m_Positions[v].x - centre.x, m_Positions[v].y - centre.y, 0.0f));
}

}  // namespace Tandrel
