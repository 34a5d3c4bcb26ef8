#include "Cloth/Solver/SkinMesh.h"

#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/MovingTriangle.h"
#include "Math/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <omp.h>
#include <utility>

namespace Tandrel {

namespace {

constexpr float kBoxMargin = 0.1f;
constexpr float kBandAbove = 0.3f;
constexpr float kBandBelow = -0.1f;
constexpr float kRestingDepth = -5.0f;
constexpr float kRestingClearance = 0.1f;
constexpr float kWeightSlack = 0.01f;
constexpr double kRootTolerance = 1e-6;
constexpr float kHeldVertexTime = 1e-6f;
constexpr float kHeldTriangleTime = 1e-7f;
constexpr float kSunkenTime = 1.000001f;
constexpr float kPreparationStep = 0.0333f;
constexpr std::int32_t kGridGrowth = 40;
// The most cells of a cloth box (and of a skin triangle's box) whose walk
// order the listed search reproduces, and the most contacts it holds back
// for one cloth triangle; beyond them that triangle walks the grid.
constexpr std::int64_t kMostOrderedCells = 64;
constexpr std::size_t kMostHeldOffers = 32;
// A scan of fewer of the body's triangles for those within the cloth's
// reach stays on one thread, and a team scans in at most this many runs.
constexpr std::size_t kLeastForTeamScan = 4096;
constexpr int kMostScanMembers = 64;
// A cloth of fewer triangles takes their reach on one thread.
constexpr std::int64_t kLeastForTeamReach = 2048;

// A cloth box's face taken into the reach: a face that is not a number (or
// infinite) reaches without end, whatever comes after it.
float ReachLow(float reach, float low)
{
    return low >= -FLT_MAX ? std::min(reach, low) : -INFINITY;
}

float ReachHigh(float reach, float high)
{
    return high <= FLT_MAX ? std::max(reach, high) : INFINITY;
}

// Coordinates (s, t) of x along the two edges from origin, in their plane;
// false for a degenerate triangle.
bool PlaneCoordinates(const vec3& origin, const vec3& corner1, const vec3& corner2, const vec3& x, float& s, float& t)
{
    vec3 u1 = corner1 - origin;
    vec3 u2 = corner2 - origin;
    const float l1 = u1.Normalize();
    const float l2 = u2.Normalize();
    const float c = Dot(u1, u2);
    const float d = 1.0f - c * c;
    if (!(std::fabs(d) >= 1e-4f) || l1 < 1e-6f || l2 < 1e-6f)
        return false;
    const vec3 r = x - origin;
    const float g1 = Dot(r, u1);
    const float g2 = Dot(r, u2);
    s = (g1 - g2 * c) / d / l1;
    t = (g2 - g1 * c) / d / l2;
    return true;
}

bool WithinTriangle(float s, float t)
{
    return s >= -kWeightSlack && t >= -kWeightSlack && s + t <= 1.0f + kWeightSlack;
}

// The continuous test: the first time within the step at which the moving
// point lies in the plane of the moving triangle, inside the triangle.
bool CrossesDuringStep(const std::array<vec3, 3>& start, const std::array<vec3, 3>& now, const vec3& pointStart,
                       const vec3& pointNow, float& s, float& t, float& time)
{
    MovingTriangle probe;
    probe.LoadCoplanarity({start[0], start[1], start[2], pointStart},
                          {now[0] - start[0], now[1] - start[1], now[2] - start[2], pointNow - pointStart},
                          kRootTolerance);
    return probe.FindFirstContact(0.0, 1.0, 0.0, s, t, time);
}

// The contact lists keep their earliest record first; later ones are
// dropped, since only the first is ever applied.
template <class Record>
void OfferContact(RecordList<Record>& contacts, const Record& record)
{
    if (contacts.empty())
        contacts.push_back(record);
    else if (contacts.front().m_Time > record.m_Time)
        contacts.insert(contacts.begin(), record);
}

}  // namespace

SkinMesh::SkinMesh() = default;

SkinMesh::~SkinMesh() = default;

bool SkinMesh::Init(std::span<const vec3> positions, std::span<const std::uint32_t> triangles)
{
    m_Candidates.Forget();
    m_EnableValues.clear();
    m_OffsetPositions.clear();
    m_PreviousOffsetPositions.clear();
    m_SkinOffset = kDefaultSkinOffset;
    std::vector<float> coordinates;
    coordinates.reserve(3 * positions.size());
    for (const vec3& p : positions)
        coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
    const bool taken = Setup(static_cast<std::uint32_t>(positions.size()), coordinates, 3, triangles);
    SetUniformThickness(0.0f);
    m_EnableValues.assign(GetTriangleCount(), 1);
    m_OffsetPositions.resize(GetMeshVertexCount());
    for (std::size_t i = 0; i < m_OffsetPositions.size(); ++i)
        m_OffsetPositions[i] = m_Positions[i] + m_SkinOffset * m_VertexNormals[i];
    return taken;
}

void SkinMesh::SetSkinOffset(float offset)
{
    m_SkinOffset = offset;
}

void SkinMesh::ResetContactIndices()
{
    const std::int64_t count = static_cast<std::int64_t>(m_TriangleRecords.size());
#pragma omp parallel for schedule(static) num_threads(GetSearchTeam())
    for (std::int64_t i = 0; i < count; ++i)
        m_TriangleRecords[i].m_Stamp = -1;
    InteractiveMesh::ResetContactIndices();
}

void SkinMesh::PrepareCollision(bool force)
{
    if (m_CollisionPrepared && !force)
        return;
    m_CollisionPrepared = true;
    AllocateCollisionData();
}

void SkinMesh::AllocateCollisionData()
{
    m_OffsetPositions.assign(GetMeshVertexCount(), vec3());
    m_PreviousOffsetPositions.assign(GetMeshVertexCount(), vec3());
    // A new grid: what was listed from the old one no longer holds.
    m_Candidates.Forget();
    ++m_GridBuilds;
    m_VertexGrid.Clear();
    m_VertexGrid.Init(static_cast<std::int32_t>(std::min<std::size_t>(2 * std::size_t{GetTriangleCount()}, INT32_MAX)),
                      kGridGrowth);
    m_ReachTriangles.reserve(GetTriangleCount());
    if (!m_CollisionPrepared)
        return;
    ComputeOffsetSurface(true, kPreparationStep);
    m_PreviousOffsetPositions = m_OffsetPositions;
    m_StartFaceNormals = m_FaceNormals;
    RebuildGrid();
    // Sized for the whole body once, so that no later fill draws storage.
    FillWholeGrid();
}

void SkinMesh::SavePreviousState()
{
    if (!IsCommittedModified() && !IsModified())
        return;
    if (m_PreviousOffsetPositions.size() != m_OffsetPositions.size())
        return;
    m_PreviousOffsetPositions = m_OffsetPositions;
    m_StartFaceNormals = m_FaceNormals;
}

void SkinMesh::Advance(float timeStep)
{
    if (!IsCommittedModified() && !IsModified())
        return;
    // The first step after the skin stopped clears its velocities.
    UpdateOffsetSurface(IsCommittedModified() && !IsModified(), timeStep);
}

void SkinMesh::UpdateOffsetSurface(bool reset, float timeStep)
{
    if (!m_CollisionPrepared)
        return;
    ComputeOffsetSurface(reset, timeStep);
    if (reset) {
        m_PreviousOffsetPositions = m_OffsetPositions;
        m_StartFaceNormals = m_FaceNormals;
    }
    RebuildGrid();
}

void SkinMesh::ComputeOffsetSurface(bool reset, float timeStep)
{
    const std::int64_t vertexCount = static_cast<std::int64_t>(GetMeshVertexCount());
    const std::int64_t triangleCount = static_cast<std::int64_t>(GetTriangleCount());
    if (m_OffsetPositions.size() != static_cast<std::size_t>(vertexCount)
        || m_PreviousOffsetPositions.size() != static_cast<std::size_t>(vertexCount))
        return;
    // Without a usable step the surface gets no velocity.
    const bool moving = !reset && timeStep > 0.0f && std::isfinite(1.0f / timeStep);
    const float rate = moving ? 1.0f / timeStep : 0.0f;
#pragma omp parallel
    {
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < vertexCount; ++i) {
            m_OffsetPositions[i] = m_Positions[i] + m_SkinOffset * m_VertexNormals[i];
            m_Velocities[i] = moving ? (m_OffsetPositions[i] - m_PreviousOffsetPositions[i]) * rate : vec3();
        }
#pragma omp for schedule(static)
        for (std::int64_t t = 0; t < triangleCount; ++t) {
            if (m_EnableValues[t] < 0)
                continue;
            const std::uint32_t i = static_cast<std::uint32_t>(t);
            const vec3& o0 = m_OffsetPositions[GetCorner(i, 0)];
            vec3 n = Cross(m_OffsetPositions[GetCorner(i, 1)] - o0, m_OffsetPositions[GetCorner(i, 2)] - o0);
            n.Normalize();
            m_FaceNormals[t] = n;
        }
    }
}

void SkinMesh::RebuildGrid()
{
    if (m_PreviousOffsetPositions.size() != m_OffsetPositions.size())
        return;
    // The boxes sweep the offset surface, not the skin. Every triangle's
    // box, enabled or not, is packed in the same pass: the fill reads those
    // the enable values name when it runs, and the pass below reads the
    // packed boxes instead of the large records, which no core's cache
    // holds whole.
    m_GridBoxes.resize(m_TriangleRecords.size());
    float mean = 0.0f;
    UpdateSweptTriangleBounds(m_PreviousOffsetPositions, m_OffsetPositions, kBoxMargin, mean, m_GridBoxes);

    m_VertexGrid.SetCellSize(2.0f * mean);
    ++m_GridBuilds;
    m_VertexBoundsSwept = false;
    // One pass over the whole body's triangles, on the team: a moving body
    // makes its grid at every step. The lowest and highest corners are the
    // same whichever thread meets which box first.
    const std::int64_t count = static_cast<std::int64_t>(std::min(m_EnableValues.size(), m_TriangleRecords.size()));
    m_GridMembers.assign(m_EnableValues.size(), 0);
    float lowX = FLT_MAX;
    float lowY = FLT_MAX;
    float lowZ = FLT_MAX;
    float highX = -FLT_MAX;
    float highY = -FLT_MAX;
    float highZ = -FLT_MAX;
#pragma omp parallel for schedule(static) num_threads(GetSearchTeam()) reduction(min : lowX, lowY, lowZ) \
    reduction(max : highX, highY, highZ)
    for (std::int64_t t = 0; t < count; ++t) {
        std::int32_t& value = m_EnableValues[t];
        if (value <= 0)
            continue;
        value = 1;
        m_GridMembers[t] = 1;
        const SweptBox& box = m_GridBoxes[t];
        lowX = std::min(lowX, box.m_Min.x);
        lowY = std::min(lowY, box.m_Min.y);
        lowZ = std::min(lowZ, box.m_Min.z);
        highX = std::max(highX, box.m_Max.x);
        highY = std::max(highY, box.m_Max.y);
        highZ = std::max(highZ, box.m_Max.z);
    }
    for (std::size_t t = static_cast<std::size_t>(count); t < m_EnableValues.size(); ++t) {
        if (m_EnableValues[t] > 0)
            m_EnableValues[t] = 1;
        m_GridMembers[t] = m_EnableValues[t] > 0 ? 1 : 0;
    }
    const vec3 low(lowX, lowY, lowZ);
    const vec3 high(highX, highY, highZ);
    // The cells are those of a build of every enabled triangle, whichever
    // of them the buckets come to hold.
    const bool anyEnabled = low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2];
    if (anyEnabled)
        m_VertexGrid.PlaceOriginBelow(low);
    m_GridOriginPlaced = anyEnabled;
    for (int axis = 0; axis < 3; ++axis) {
        const bool any = low[axis] <= high[axis];
        m_GridLow[axis] = any ? m_VertexGrid.GetCellCoordinate(low[axis], axis) : 1;
        m_GridHigh[axis] = any ? m_VertexGrid.GetCellCoordinate(high[axis], axis) : 0;
    }
    // A moving body's grid is made at every step, and the cloth reaches a
    // small part of it: the buckets are filled when the step first asks,
    // with the triangles within the cloth's reach (FillGridWithin).
    m_GridFill = GridFill::kNone;
}

void SkinMesh::SweepVertexBounds()
{
    // Only the search for the body's vertices inside cloth triangles reads
    // these boxes, and it is mostly off: the body's whole skin would sweep
    // them at every step of a motion for nothing.
    if (m_VertexBoundsSwept || m_PreviousOffsetPositions.size() != m_OffsetPositions.size())
        return;
    std::swap(m_Positions, m_OffsetPositions);
    std::swap(m_StartPositions, m_PreviousOffsetPositions);
    UpdateSweptVertexBounds(kBoxMargin);
    std::swap(m_Positions, m_OffsetPositions);
    std::swap(m_StartPositions, m_PreviousOffsetPositions);
    m_VertexBoundsSwept = true;
}

void SkinMesh::PackGridBoxes()
{
    m_GridBoxes.resize(m_TriangleRecords.size());
    for (std::size_t t = 0; t < m_TriangleRecords.size(); ++t)
        m_GridBoxes[t] = {m_TriangleRecords[t].m_BoxMin, m_TriangleRecords[t].m_BoxMax};
}

void SkinMesh::FillWholeGrid()
{
    if (m_GridFill == GridFill::kWhole)
        return;
    // Whatever came before, the walks read these boxes.
    PackGridBoxes();
    m_VertexGrid.BuildTriangles(m_TriangleRecords, m_EnableValues, GetSearchTeam(), &m_TeamCounts);
    m_GridFill = GridFill::kWhole;
}

void SkinMesh::FillGridWithin(const vec3& min, const vec3& max)
{
    if (m_GridFill == GridFill::kWhole || (m_GridFill == GridFill::kReach && IsWithinReach(min, max)))
        return;
    // A second box outside the reach of the same grid (the body has not
    // moved since, a cloth draping on a body at rest) takes the whole grid:
    // one build, however the cloth moves from then on.
    const bool finite = std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x)
        && std::isfinite(max.y) && std::isfinite(max.z);
    if (m_GridFill != GridFill::kNone || !finite) {
        FillWholeGrid();
        return;
    }
    // A cell's more room than the box: what moves the cloth's vertices
    // after the contact search (the self-collision response) rarely takes
    // one out of it.
    const float room = m_VertexGrid.GetCellSize();
    const vec3 grow(room, room, room);
    m_ReachMin = min - grow;
    m_ReachMax = max + grow;
    // The body's triangles within the reach are a part of it; the grid
    // build then reads only theirs, from the packed boxes.
    const std::size_t count = std::min({m_EnableValues.size(), m_TriangleRecords.size(), m_GridBoxes.size()});
    if (!m_GridOriginPlaced || count != m_TriangleRecords.size()) {
        PackGridBoxes();
        m_VertexGrid.BuildTrianglesWithin(m_TriangleRecords, m_EnableValues, m_ReachMin, m_ReachMax,
                                          GetSearchTeam(), &m_TeamCounts);
        m_GridFill = GridFill::kReach;
        return;
    }
    // The scan of the whole body runs on the team while the others would
    // wait for it: each member lists the triangles of its own run of the
    // body in place, and the runs then close up in order.
    const int team = count >= kLeastForTeamScan ? std::clamp(GetSearchTeam(), 1, kMostScanMembers) : 1;
    m_ReachTriangles.resize(count);
    std::array<std::size_t, kMostScanMembers> runFirst{};
    std::array<std::size_t, kMostScanMembers> runFound{};
    std::size_t members = 1;
#pragma omp parallel num_threads(team) if (team > 1)
    {
        const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t all = static_cast<std::size_t>(omp_get_num_threads());
        const std::size_t first = count * self / all;
        const std::size_t last = count * (self + 1) / all;
        std::size_t next = first;
        for (std::size_t t = first; t < last; ++t) {
            if (m_EnableValues[t] > 0
                && BoxesOverlap3D(m_GridBoxes[t].m_Min, m_GridBoxes[t].m_Max, m_ReachMin, m_ReachMax))
                m_ReachTriangles[next++] = static_cast<std::uint32_t>(t);
        }
        runFirst[self] = first;
        runFound[self] = next - first;
        if (self == 0)
            members = all;
    }
    std::size_t reached = runFound[0];
    for (std::size_t m = 1; m < members; ++m) {
        const auto run = m_ReachTriangles.begin() + static_cast<std::ptrdiff_t>(runFirst[m]);
        std::copy(run, run + static_cast<std::ptrdiff_t>(runFound[m]),
                  m_ReachTriangles.begin() + static_cast<std::ptrdiff_t>(reached));
        reached += runFound[m];
    }
    m_ReachTriangles.resize(reached);
    m_VertexGrid.BuildListedTriangles(m_ReachTriangles, m_GridBoxes, GetSearchTeam(), &m_TeamCounts);
    m_GridFill = GridFill::kReach;
}

bool SkinMesh::IsWithinReach(const vec3& min, const vec3& max) const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (!(min[axis] >= m_ReachMin[axis] && max[axis] <= m_ReachMax[axis]))
            return false;
    }
    return true;
}

void SkinMesh::FillGridFor(const vec3& min, const vec3& max)
{
    if (m_GridFill == GridFill::kWhole || (m_GridFill == GridFill::kReach && IsWithinReach(min, max)))
        return;
    FillWholeGrid();
}

bool SkinMesh::GridCells(const vec3& min, const vec3& max, std::array<std::int32_t, 3>& low,
                         std::array<std::int32_t, 3>& high) const
{
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = m_VertexGrid.GetCellCoordinate(min[axis], axis);
        high[axis] = m_VertexGrid.GetCellCoordinate(max[axis], axis);
        if (high[axis] < 0)
            return false;
    }
    // Every triangle of the grid lies in the occupied cells, so cells
    // outside them can only offer unrelated triangles that the box test
    // drops; cutting the range keeps a huge or broken box from walking
    // millions of cells.
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::max(low[axis], m_GridLow[axis]);
        high[axis] = std::min(high[axis], m_GridHigh[axis]);
    }
    return true;
}

template <class Visit>
void SkinMesh::ForEachGridTriangle(const std::array<std::int32_t, 3>& low, const std::array<std::int32_t, 3>& high,
                                   Visit&& visit) const
{
    if (m_VertexGrid.GetTableSize() == 0)
        return;
    // The key of the next cell along z is the key of this one plus the
    // z factor, in the keys' own wrap-around arithmetic.
    const std::uint32_t zStep = Voxel::CellKey3D(0, 0, 1);
    for (std::int64_t x = low[0]; x <= high[0]; ++x) {
        for (std::int64_t y = low[1]; y <= high[1]; ++y) {
            std::uint32_t key =
                Voxel::CellKey3D(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), low[2]);
            for (std::int64_t z = low[2]; z <= high[2]; ++z, key += zStep) {
                for (const std::uint32_t k : m_VertexGrid.GetBucket(m_VertexGrid.BucketOfKey(key)))
                    visit(k);
            }
        }
    }
}

VertexSolidTriangleCollision SkinMesh::VertexContact(std::uint32_t triangle, float s, float t, float time)
{
    VertexSolidTriangleCollision record;
    record.m_Triangle = triangle;
    record.m_Weights = vec3(1.0f - s - t, s, t);
    record.m_Time = time;
    record.m_Normal = m_FaceNormals[triangle];
    record.m_Skip = false;
    record.m_Side = true;
    record.m_Collider = this;
    return record;
}

std::uint32_t SkinMesh::WalkPosition(const std::array<std::int32_t, 3>& low, const std::array<std::int32_t, 3>& high,
                                     std::uint32_t k) const
{
    const std::uint32_t table = m_VertexGrid.GetTableSize();
    const std::int64_t cells = (std::int64_t{high[0]} - low[0] + 1) * (std::int64_t{high[1]} - low[1] + 1)
        * (std::int64_t{high[2]} - low[2] + 1);
    if (table == 0 || cells <= 0 || cells > kMostOrderedCells)
        return kNoWalkPosition;
    // The buckets the grid build entered k into: the cells of its box.
    const SweptBox& skinBox = m_GridBoxes[k];
    std::array<std::int64_t, 3> kLow;
    std::array<std::int64_t, 3> kHigh;
    std::int64_t own = 1;
    for (int axis = 0; axis < 3; ++axis) {
        kLow[axis] = m_VertexGrid.GetCellCoordinate(skinBox.m_Min[axis], axis);
        kHigh[axis] = m_VertexGrid.GetCellCoordinate(skinBox.m_Max[axis], axis);
        own *= std::max<std::int64_t>(0, kHigh[axis] - kLow[axis] + 1);
    }
    if (own > kMostOrderedCells)
        return kNoWalkPosition;
    std::array<std::uint32_t, kMostOrderedCells> ownBuckets;
    std::size_t ownCount = 0;
    for (std::int64_t x = kLow[0]; x <= kHigh[0]; ++x) {
        for (std::int64_t y = kLow[1]; y <= kHigh[1]; ++y) {
            for (std::int64_t z = kLow[2]; z <= kHigh[2]; ++z) {
                ownBuckets[ownCount++] = m_VertexGrid.BucketOfKey(Voxel::CellKey3D(
                    static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)));
            }
        }
    }
    // The walk meets k first in the earliest cell whose bucket holds it,
    // whether through one of k's own cells or another cell hashed there.
    std::uint32_t position = 0;
    for (std::int64_t x = low[0]; x <= high[0]; ++x) {
        for (std::int64_t y = low[1]; y <= high[1]; ++y) {
            for (std::int64_t z = low[2]; z <= high[2]; ++z, ++position) {
                const std::uint32_t bucket = m_VertexGrid.BucketOfKey(Voxel::CellKey3D(
                    static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)));
                if (std::find(ownBuckets.begin(), ownBuckets.begin() + ownCount, bucket) != ownBuckets.begin() + ownCount)
                    return position;
            }
        }
    }
    return kNoWalkPosition;
}

void SkinMesh::ListCandidates(const DeforTandrel& cloth, std::int64_t activeTriangles, int threads)
{
    const std::span<const InteractiveTriangle> clothTriangles = cloth.GetTriangleRecords();
    const float skin = m_Candidates.PlanSkin(m_VertexGrid.GetCellSize());
    m_Candidates.BeginListing(&cloth, clothTriangles, activeTriangles, m_GridBoxes, m_GridMembers, m_GridBuilds,
                              skin);
    const vec3 grow(skin, skin, skin);
#pragma omp parallel num_threads(threads)
    {
        std::span<std::int32_t> stamps = GetStampBuffer(static_cast<std::uint32_t>(omp_get_thread_num()));
        // The skin triangles whose boxes overlap cloth triangle b's grown
        // box, each once.
        const auto forEachNear = [&](std::int64_t b, auto&& take) {
            const vec3 min = clothTriangles[b].m_BoxMin - grow;
            const vec3 max = clothTriangles[b].m_BoxMax + grow;
            std::array<std::int32_t, 3> low;
            std::array<std::int32_t, 3> high;
            if (!GridCells(min, max, low, high))
                return;
            ForEachGridTriangle(low, high, [&](std::uint32_t k) {
                if (stamps[k] >= b)
                    return;
                stamps[k] = static_cast<std::int32_t>(b);
                if (BoxesOverlap3D(m_GridBoxes[k].m_Min, m_GridBoxes[k].m_Max, min, max))
                    take(k);
            });
        };
#pragma omp for schedule(monotonic : dynamic, kSearchChunk)
        for (std::int64_t b = 0; b < activeTriangles; ++b) {
            std::uint32_t count = 0;
            forEachNear(b, [&](std::uint32_t) { ++count; });
            m_Candidates.SetCount(static_cast<std::size_t>(b), count);
        }
        std::fill(stamps.begin(), stamps.end(), -1);
#pragma omp single
        m_Candidates.PlaceCandidates();
#pragma omp for schedule(monotonic : dynamic, kSearchChunk)
        for (std::int64_t b = 0; b < activeTriangles; ++b) {
            const std::span<std::uint32_t> slots = m_Candidates.GetSlots(static_cast<std::size_t>(b));
            std::size_t filled = 0;
            forEachNear(b, [&](std::uint32_t k) {
                if (filled < slots.size())
                    slots[filled++] = k;
            });
        }
        std::fill(stamps.begin(), stamps.end(), -1);
    }
}

void SkinMesh::DetectContacts(DeforTandrel& cloth, bool triangleVertex, bool vertexTriangle, bool initial)
{
    if (cloth.GetTriangleCount() == 0 || cloth.GetMeshVertexCount() == 0 || GetTriangleCount() == 0
        || GetMeshVertexCount() == 0)
        return;
    // Not prepared yet: there is no surface to collide with.
    if (m_PreviousOffsetPositions.size() != m_OffsetPositions.size())
        return;
    if (GetStampBufferCount() == 0)
        AllocateThreadBuffers();
    // The search's own stamps only: the stamps in the triangles' records
    // serve the vertex test alone, whose callers reset them first, and on a
    // large body their reset cost a fetch of every record at every step.
    InteractiveMesh::ResetContactIndices();

    const std::span<const vec3> positions = std::as_const(cloth).GetPositions();
    const std::span<const vec3> startPositions = std::as_const(cloth).GetStartPositions();
    const std::span<const std::int32_t> kinds = std::as_const(cloth).GetConstraintKinds();
    const std::span<const DeforTandrelTriangle> solverTriangles = std::as_const(cloth).GetSolverTriangles();
    const std::span<const InteractiveTriangle> clothTriangles = std::as_const(cloth).GetTriangleRecords();
    const std::span<InteractiveVertex> clothVertices = cloth.GetVertexRecords();
    const std::span<InteractiveTriangle> clothTriangleRecords = cloth.GetTriangleRecords();
    if (kinds.size() != positions.size() || solverTriangles.size() != clothTriangles.size())
        return;
    const std::int64_t activeTriangles =
        std::clamp<std::int64_t>(cloth.GetActiveTriangleCount(), 0, static_cast<std::int64_t>(clothTriangles.size()));
    const int threads = std::max(1, std::min(omp_get_max_threads(), static_cast<int>(GetStampBufferCount())));
    if (vertexTriangle)
        SweepVertexBounds();
    // Every box the search and the listing ask the grid for: the active
    // cloth triangles' boxes, grown by the listing's skin. A box that is not
    // a number overlaps everything it meets: it takes the whole grid.
    {
        // On the search's team: the boxes were last written on the cores
        // that swept them, and one thread fetched every record.
        float lowX = FLT_MAX;
        float lowY = FLT_MAX;
        float lowZ = FLT_MAX;
        float highX = -FLT_MAX;
        float highY = -FLT_MAX;
        float highZ = -FLT_MAX;
        const int team = activeTriangles >= kLeastForTeamReach ? threads : 1;
#pragma omp parallel for schedule(static) num_threads(team) reduction(min : lowX, lowY, lowZ) \
    reduction(max : highX, highY, highZ) if (team > 1)
        for (std::int64_t b = 0; b < activeTriangles; ++b) {
            const InteractiveTriangle& box = clothTriangles[static_cast<std::size_t>(b)];
            lowX = ReachLow(lowX, box.m_BoxMin.x);
            lowY = ReachLow(lowY, box.m_BoxMin.y);
            lowZ = ReachLow(lowZ, box.m_BoxMin.z);
            highX = ReachHigh(highX, box.m_BoxMax.x);
            highY = ReachHigh(highY, box.m_BoxMax.y);
            highZ = ReachHigh(highZ, box.m_BoxMax.z);
        }
        const float skin = m_Candidates.PlanSkin(m_VertexGrid.GetCellSize());
        const vec3 grow(skin, skin, skin);
        FillGridWithin(vec3(lowX, lowY, lowZ) - grow, vec3(highX, highY, highZ) + grow);
    }

    // The listing serves the cloth triangles whose boxes, together with the
    // skin's, moved less than its skin since it was made; the others walk
    // the grid as before.
    const auto matches = [&] {
        return m_Candidates.Matches(&cloth, clothTriangles.size(), activeTriangles, m_TriangleRecords.size());
    };
    const auto skinMotion = [&] {
        return matches() ? m_Candidates.ColliderMotion(m_GridBoxes, m_GridMembers, m_GridBuilds, threads)
                         : INFINITY;
    };
    if (m_Candidates.ShouldList(matches(), skinMotion()))
        ListCandidates(cloth, activeTriangles, threads);
    const bool listed = matches();
    const float colliderMotion = skinMotion();
    const float budget = m_Candidates.ClothBudget(colliderMotion);
    std::int64_t walked = 0;
    float nearMotion = 0.0f;

#pragma omp parallel num_threads(threads) reduction(+ : walked) reduction(max : nearMotion)
    {
        // Short runs of triangles as the threads finish, in increasing order
        // for the stamp test.
        std::span<std::int32_t> stamps = GetStampBuffer(static_cast<std::uint32_t>(omp_get_thread_num()));
        // Cloth triangle b against skin triangle k, whose boxes overlap; the
        // contacts go to toVertex(vertex record, contact) and
        // toTriangle(contact).
        const auto testPair = [&](std::uint32_t clothTriangle, const InteractiveTriangle& box, std::uint32_t k,
                                  auto&& toVertex, auto&& toTriangle) {
            const SweptBox& skinBox = m_GridBoxes[k];
            if (triangleVertex) {
                for (int c = 0; c < 3; ++c) {
                    if (!box.m_OwnsVertex[c])
                        continue;
                    const std::uint32_t v = cloth.GetCorner(clothTriangle, c);
                    if (kinds[v] & DeforTandrel::kExcludedBit)
                        continue;
                    InteractiveVertex& vertex = clothVertices[v];
                    if (!BoxesOverlap3D(vertex.m_BoxMin, vertex.m_BoxMax, skinBox.m_Min, skinBox.m_Max))
                        continue;
                    const bool held = initial || kinds[v] != DeforTandrel::kFree;
                    float s = 0.0f;
                    float t = 0.0f;
                    float time = 0.0f;
                    if (!TestVertexTriangle(k, positions[v], startPositions[v], held, vertex.m_Thickness, s, t, time))
                        continue;
                    toVertex(vertex, VertexContact(k, s, t, time));
                }
            }
            if (vertexTriangle) {
                const std::array<std::uint32_t, 3> corners = {cloth.GetCorner(clothTriangle, 0),
                                                              cloth.GetCorner(clothTriangle, 1),
                                                              cloth.GetCorner(clothTriangle, 2)};
                const std::array<vec3, 3> now = {positions[corners[0]], positions[corners[1]], positions[corners[2]]};
                const std::array<vec3, 3> start = {startPositions[corners[0]], startPositions[corners[1]],
                                                   startPositions[corners[2]]};
                const bool held = initial || solverTriangles[clothTriangle].m_AllCornersConstrained;
                const InteractiveTriangle& skinTriangle = m_TriangleRecords[k];
                for (int c = 0; c < 3; ++c) {
                    if (!skinTriangle.m_OwnsVertex[c])
                        continue;
                    const std::uint32_t j = GetCorner(k, c);
                    const InteractiveVertex& skinVertex = m_VertexRecords[j];
                    if (!BoxesOverlap3D(skinVertex.m_BoxMin, skinVertex.m_BoxMax, box.m_BoxMin, box.m_BoxMax))
                        continue;
                    float s = 0.0f;
                    float t = 0.0f;
                    float time = 0.0f;
                    if (!TestTriangleVertex(j, now, start, held, box.m_Thickness, s, t, time))
                        continue;
                    TriangleSolidVertexCollision record;
                    record.m_Vertex = j;
                    record.m_Weights = vec3(1.0f - s - t, s, t);
                    record.m_Time = time;
                    record.m_Direction = m_VertexNormals[j];
                    record.m_Collider = this;
                    toTriangle(record);
                }
            }
        };
        // The contacts of one cloth triangle's listed skin triangles, kept
        // back until they can be offered in the order of the walk.
        std::array<HeldOffer, kMostHeldOffers> held;
        // The listed skin triangles of cloth triangle b that its box
        // overlaps, with the contacts offered as the grid walk would offer
        // them; false, offering none, when they do not fit the room kept.
        const auto testListed = [&](std::uint32_t clothTriangle, const InteractiveTriangle& box,
                                    std::span<const std::uint32_t> candidates, const std::array<std::int32_t, 3>& low,
                                    const std::array<std::int32_t, 3>& high) {
            std::size_t count = 0;
            std::size_t sources = 0;
            bool fits = true;
            for (const std::uint32_t k : candidates) {
                if (!BoxesOverlap3D(m_GridBoxes[k].m_Min, m_GridBoxes[k].m_Max, box.m_BoxMin, box.m_BoxMax))
                    continue;
                const std::size_t before = count;
                testPair(
                    clothTriangle, box, k,
                    [&](InteractiveVertex& vertex, const VertexSolidTriangleCollision& contact) {
                        if (count == held.size()) {
                            fits = false;
                            return;
                        }
                        held[count++] = {k, 0, &vertex, contact, {}};
                    },
                    [&](const TriangleSolidVertexCollision& contact) {
                        if (count == held.size()) {
                            fits = false;
                            return;
                        }
                        held[count++] = {k, 0, nullptr, {}, contact};
                    });
                if (!fits)
                    return false;
                sources += count > before ? 1 : 0;
            }
            // The walk meets the skin triangles cell by cell, those of one
            // bucket in index order; contacts of a single skin triangle have
            // no order to keep.
            if (sources > 1) {
                for (std::size_t h = 0; h < count; ++h) {
                    const bool sameSource = h > 0 && held[h].m_SkinTriangle == held[h - 1].m_SkinTriangle;
                    held[h].m_WalkPosition =
                        sameSource ? held[h - 1].m_WalkPosition : WalkPosition(low, high, held[h].m_SkinTriangle);
                    if (held[h].m_WalkPosition == kNoWalkPosition)
                        return false;
                }
                // Insertion, so the contacts of one skin triangle keep their
                // order.
                const auto before = [](const HeldOffer& a, const HeldOffer& b) {
                    return a.m_WalkPosition < b.m_WalkPosition
                        || (a.m_WalkPosition == b.m_WalkPosition && a.m_SkinTriangle < b.m_SkinTriangle);
                };
                for (std::size_t h = 1; h < count; ++h) {
                    const HeldOffer moving = held[h];
                    std::size_t place = h;
                    for (; place > 0 && before(moving, held[place - 1]); --place)
                        held[place] = held[place - 1];
                    held[place] = moving;
                }
            }
            for (std::size_t h = 0; h < count; ++h) {
                if (held[h].m_Vertex != nullptr)
                    OfferContact(held[h].m_Vertex->m_Contacts, held[h].m_VertexContact);
                else
                    OfferContact(clothTriangleRecords[clothTriangle].m_Contacts, held[h].m_TriangleContact);
            }
            return true;
        };
#pragma omp for schedule(monotonic : dynamic, kSearchChunk) nowait
        for (std::int64_t b = 0; b < activeTriangles; ++b) {
            const std::uint32_t clothTriangle = static_cast<std::uint32_t>(b);
            const InteractiveTriangle& box = clothTriangles[clothTriangle];
            std::array<std::int32_t, 3> low;
            std::array<std::int32_t, 3> high;
            if (!GridCells(box.m_BoxMin, box.m_BoxMax, low, high))
                continue;
            if (listed) {
                const std::span<const std::uint32_t> candidates = m_Candidates.GetCandidates(clothTriangle);
                const float moved = m_Candidates.ClothMotion(clothTriangle, box.m_BoxMin, box.m_BoxMax);
                if (!candidates.empty())
                    nearMotion = std::max(nearMotion, moved);
                if (moved <= budget && testListed(clothTriangle, box, candidates, low, high))
                    continue;
            }
            ++walked;
            ForEachGridTriangle(low, high, [&](std::uint32_t k) {
                if (stamps[k] >= b)
                    return;
                stamps[k] = static_cast<std::int32_t>(b);
                if (!BoxesOverlap3D(m_GridBoxes[k].m_Min, m_GridBoxes[k].m_Max, box.m_BoxMin, box.m_BoxMax))
                    return;
                // Only the thread of a vertex's owning triangle offers it
                // contacts, and the cloth triangle is this thread's alone,
                // so the lists need no lock, and their order does not
                // depend on the threads' timing.
                testPair(
                    clothTriangle, box, k,
                    [](InteractiveVertex& vertex, const VertexSolidTriangleCollision& contact) {
                        OfferContact(vertex.m_Contacts, contact);
                    },
                    [&](const TriangleSolidVertexCollision& contact) {
                        OfferContact(clothTriangleRecords[clothTriangle].m_Contacts, contact);
                    });
            });
        }
    }
    m_Candidates.EndSearch(walked, nearMotion, colliderMotion);
}

void SkinMesh::TestVertexContact(std::uint32_t clothVertex, const vec3& position, const vec3& startPosition,
                                 bool held, float thickness, RecordList<VertexSolidTriangleCollision>& contacts)
{
    if (m_PreviousOffsetPositions.size() != m_OffsetPositions.size() || GetTriangleCount() == 0)
        return;
    vec3 min;
    vec3 max;
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = std::min(position[axis], startPosition[axis]) - thickness;
        max[axis] = std::max(position[axis], startPosition[axis]) + thickness;
    }
    FillGridFor(min, max);
    std::array<std::int32_t, 3> low;
    std::array<std::int32_t, 3> high;
    if (!GridCells(min, max, low, high))
        return;
    float earliest = contacts.empty() ? FLT_MAX : contacts.front().m_Time;
    const std::int32_t stamp = static_cast<std::int32_t>(clothVertex);
    ForEachGridTriangle(low, high, [&](std::uint32_t k) {
        InteractiveTriangle& triangle = m_TriangleRecords[k];
        if (triangle.m_Stamp >= stamp)
            return;
        triangle.m_Stamp = stamp;
        if (!BoxesOverlap3D(triangle.m_BoxMin, triangle.m_BoxMax, min, max))
            return;
        float s = 0.0f;
        float t = 0.0f;
        float time = 0.0f;
        if (!TestVertexTriangle(k, position, startPosition, held, thickness, s, t, time))
            return;
        const VertexSolidTriangleCollision record = VertexContact(k, s, t, time);
        if (earliest > time) {
            contacts.insert(contacts.begin(), record);
            earliest = time;
        } else {
            contacts.push_back(record);
        }
    });
}

bool SkinMesh::TestVertexTriangle(std::uint32_t k, const vec3& x, const vec3& x0, bool held, float thickness,
                                  float& s, float& t, float& time) const
{
    const std::array<vec3, 3> now = {m_OffsetPositions[GetCorner(k, 0)], m_OffsetPositions[GetCorner(k, 1)],
                                     m_OffsetPositions[GetCorner(k, 2)]};
    const std::array<vec3, 3> start = {m_PreviousOffsetPositions[GetCorner(k, 0)],
                                       m_PreviousOffsetPositions[GetCorner(k, 1)],
                                       m_PreviousOffsetPositions[GetCorner(k, 2)]};
    const float startDistance = Dot(x0 - start[0], m_StartFaceNormals[k]);
    const float distance = Dot(x - now[0], m_FaceNormals[k]);
    const float bandTop = thickness + kBandAbove;
    if (startDistance > bandTop && distance > bandTop)
        return false;

    if (held && distance >= kBandBelow && distance < bandTop) {
        if (!PlaneCoordinates(now[0], now[1], now[2], x, s, t))
            return false;
        if (WithinTriangle(s, t)) {
            time = kHeldVertexTime;
            return true;
        }
    }
    if (CrossesDuringStep(start, now, x0, x, s, t, time))
        return true;
    if (distance >= kRestingDepth && distance <= thickness - kRestingClearance) {
        if (!PlaneCoordinates(now[0], now[1], now[2], x, s, t) || !WithinTriangle(s, t))
            return false;
        time = startDistance < 0.0f ? kSunkenTime : 1.0f;
        return true;
    }
    return false;
}

bool SkinMesh::TestTriangleVertex(std::uint32_t j, const std::array<vec3, 3>& corners,
                                  const std::array<vec3, 3>& startCorners, bool held, float thickness, float& s,
                                  float& t, float& time) const
{
    const vec3& y = m_OffsetPositions[j];
    const vec3& y0 = m_PreviousOffsetPositions[j];
    vec3 u1 = corners[1] - corners[0];
    vec3 u2 = corners[2] - corners[0];
    u1.Normalize();
    u2.Normalize();
    vec3 m = Cross(u1, u2);
    m.Normalize();
    // Positive when the skin vertex lies on the body side of the cloth
    // triangle, whichever way the triangle is wound.
    const float f = Dot(m, y - corners[0]);
    const float distance = f * Dot(m, m_VertexNormals[j]) < 0.0f ? std::fabs(f) : -std::fabs(f);

    if (held && distance >= kBandBelow && distance < thickness + kBandAbove) {
        if (!PlaneCoordinates(corners[0], corners[1], corners[2], y, s, t))
            return false;
        if (WithinTriangle(s, t)) {
            time = kHeldTriangleTime;
            return true;
        }
    }
    if (CrossesDuringStep(startCorners, corners, y0, y, s, t, time))
        return true;
    if (distance >= kRestingDepth && distance <= thickness - kRestingClearance) {
        if (!PlaneCoordinates(corners[0], corners[1], corners[2], y, s, t) || !WithinTriangle(s, t))
            return false;
        time = 1.0f;
        return true;
    }
    return false;
}

float SkinMesh::ClosestPointOnTriangle(std::uint32_t triangle, const vec3& point, float& s, float& t) const
{
    if (m_OffsetPositions.size() != GetMeshVertexCount())
        return Mesh::ClosestPointOnTriangle(triangle, point, s, t);
    return ClosestPointOnCorners(m_OffsetPositions[GetCorner(triangle, 0)], m_OffsetPositions[GetCorner(triangle, 1)],
                                 m_OffsetPositions[GetCorner(triangle, 2)], point, s, t);
}

vec3 SkinMesh::PointFromBary(std::uint32_t triangle, const vec3& weights, float offset) const
{
    return weights.x * m_OffsetPositions[GetCorner(triangle, 0)] + weights.y * m_OffsetPositions[GetCorner(triangle, 1)]
        + weights.z * m_OffsetPositions[GetCorner(triangle, 2)] + offset * m_FaceNormals[triangle];
}

void SkinMesh::GetVertexPosition(std::uint32_t vertex, vec3& position) const
{
    position = m_OffsetPositions[vertex];
}

void SkinMesh::GetVertexDisplacement(std::uint32_t vertex, vec3& displacement) const
{
    displacement = vertex < m_PreviousOffsetPositions.size() ? m_OffsetPositions[vertex] - m_PreviousOffsetPositions[vertex]
                                                             : vec3();
}

vec3 SkinMesh::GetTriangleDisplacement(std::uint32_t triangle, const vec3& weights) const
{
    return weights.x * m_Velocities[GetCorner(triangle, 0)] + weights.y * m_Velocities[GetCorner(triangle, 1)]
        + weights.z * m_Velocities[GetCorner(triangle, 2)];
}

void SkinMesh::ProjectOntoTrianglePlane(vec3& v, std::uint32_t triangle, const vec3& weights) const
{
    const vec3 surface = GetTriangleDisplacement(triangle, weights);
    const vec3& n = m_FaceNormals[triangle];
    v = surface + Dot(v - surface, n) * n;
}

void SkinMesh::ProjectOntoVertexPlane(vec3& v, std::uint32_t vertex) const
{
    const vec3& u = m_Velocities[vertex];
    const vec3& n = m_VertexNormals[vertex];
    v = u + Dot(v - u, n) * n;
}

}  // namespace Tandrel
