/*
 * Sorts elements into the buckets of a hashed grid by the cells their boxes touch. The entries of
 * all buckets lie end to end in one array, and the bucket starts, with one extra place for the
 * total, mark them off. Init chooses the table size; the buckets are made later, by the first
 * build that needs them. A 3D build first finds the lowest corner and sets the origin from it,
 * then lets TeamCounts count, make room and place; a build from a list skips the first pass and
 * uses the origin already set.
 */
#include "Cloth/Solver/Voxel.h"

#include "Cloth/Solver/InteractiveEdge.h"
#include "Cloth/Solver/InteractiveTriangle.h"
#include "Cloth/Solver/InteractiveVertex.h"
#include "Cloth/Solver/TeamCounts.h"
#include "Math/Geometry.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <omp.h>

namespace Tandrel {

namespace {

// A build of fewer elements than this stays on one thread: a parallel build
// passes over the table more often than a serial one.
constexpr std::uint32_t kLeastForParallelBuild = 8192;
// Also the length of the per-thread arrays in BuildBoxes, so the team is clamped to it before a
// thread number is used as an index.
constexpr int kMostBuildThreads = 64;

}  // namespace

Voxel::Voxel() = default;

Voxel::~Voxel() = default;

void Voxel::Clear()
{
    m_TableSize = 0;
    m_KeyScale = 0;
    m_BucketStarts = {};
    m_Entries = {};
    m_GrowthStep = 0;
}

void Voxel::Init(std::int32_t requestedSize, std::int32_t growthStep)
{
    // A growth step of 0 would leave no room for the first index and make
    // every bucket full at once.
    m_GrowthStep = static_cast<std::uint32_t>(growthStep < 1 ? 1 : growthStep);
    // A request of 0 or less gives a table of 1, so the size is not zero after this.
    m_TableSize = NearestPrime(requestedSize < 0 ? 0 : requestedSize);
    // The reciprocal of the table size in 64-bit fixed point, 2^64 divided by the size and rounded
    // up. For a table of 1 the sum wraps to 0.
    m_KeyScale = m_TableSize == 0 ? 0 : UINT64_MAX / m_TableSize + 1;
    // The buckets are made by the first build: a grid sized for a search
    // that never runs costs no memory.
    m_BucketStarts = {};
}

// Only grows, so the array may be longer than the current build needs; the last bucket start, not
// the array's size, tells how many entries count. Room is doubled when it runs out: a total of
// 1000 with room for 800 reserves 2000.
void Voxel::EnsureEntries(std::uint32_t total)
{
    if (m_Entries.size() >= total)
        return;
    if (m_Entries.capacity() < total)
        m_Entries.reserve(2 * static_cast<std::size_t>(total));
    m_Entries.resize(total);
}

void Voxel::EnsureBuckets()
{
    // A table of the right size keeps its old starts, so a build that places nothing has to zero
    // them itself.
    if (m_BucketStarts.size() == static_cast<std::size_t>(m_TableSize) + 1)
        return;
    m_BucketStarts.assign(static_cast<std::size_t>(m_TableSize) + 1, 0);
}

std::array<std::int32_t, 2> Voxel::GetCell2D(const vec2& point) const
{
    return {GetCellCoordinate(point.x, 0), GetCellCoordinate(point.y, 1)};
}

std::int32_t Voxel::OriginFor(float lowest) const
{
    // Truncation goes towards zero, so -2.5 cells becomes -2, which lies above the point. The
    // extra cell taken off gives -3 and keeps the origin below it; 2.5 gives 1.
    return WrapSubtract(TruncateToInt(lowest / m_CellSize), 1);
}

void Voxel::ResetBucketCounts()
{
    EnsureBuckets();
    std::fill(m_BucketStarts.begin(), m_BucketStarts.end(), 0u);
}

// boxOf fills an element's box and returns false to leave the element out. It is called in the
// origin pass and again for counting and for placing, so it must give the same answer each time.
// An element refused by enters still takes part in choosing the origin.
template <class BoxOf, class Enters>
void Voxel::BuildBoxes(std::uint32_t count, std::int32_t kind, int team, TeamCounts* teamCounts, BoxOf&& boxOf,
                       Enters&& enters)
{
    m_Kind = kind;
    if (m_TableSize == 0 || count == 0)
        return;
    EnsureBuckets();
    // Declared outside the parallel region so that the whole team shares it. Counts passed in by
    // the caller keep their storage between builds; these are freed at the end of this one.
    TeamCounts ownCounts;
    TeamCounts& counts = teamCounts != nullptr ? *teamCounts : ownCounts;
    // A larger build takes the caller's whole team: the runtime ends the
    // threads a smaller team leaves idle and starts them again for the
    // caller's next pass, which costs more than the build itself.
    const int wanted = count >= kLeastForParallelBuild ? std::clamp(team, 1, kMostBuildThreads) : 1;
    const std::size_t table = m_TableSize;
    std::array<vec3, kMostBuildThreads> lowest;
    // Starts as false, so the slots of threads that do not run are passed over and their corners
    // are not read.
    std::array<bool, kMostBuildThreads> found{};
    bool any = false;
#pragma omp parallel num_threads(wanted) if (wanted > 1)
    {
        const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
        // Each thread has its own box, which the origin loop and the counting callback below both
        // reuse.
        vec3 min;
        vec3 max;
        vec3 low(FLT_MAX, FLT_MAX, FLT_MAX);
        bool entered = false;
        const std::int64_t elements = count;
#pragma omp for schedule(static) nowait
        for (std::int64_t i = 0; i < elements; ++i) {
            if (!boxOf(static_cast<std::uint32_t>(i), min, max))
                continue;
            entered = true;
            // A NaN coordinate fails the comparison and leaves the lowest value as it was.
            for (int axis = 0; axis < 3; ++axis)
                low[axis] = min[axis] < low[axis] ? min[axis] : low[axis];
        }
        // The loop ends without waiting, so the explicit barrier after these two writes is what
        // lets the single block read every thread's slot.
        lowest[t] = low;
        found[t] = entered;
#pragma omp barrier
#pragma omp single
        {
            vec3 all(FLT_MAX, FLT_MAX, FLT_MAX);
            for (std::size_t k = 0; k < members; ++k) {
                if (!found[k])
                    continue;
                any = true;
                for (int axis = 0; axis < 3; ++axis)
                    all[axis] = lowest[k][axis] < all[axis] ? lowest[k][axis] : all[axis];
            }
            // The origin must be set before any box is turned into buckets. The wait at the end of
            // the single block shows every thread the same origin and the same value of any, so
            // either all of them enter Fill or none does; Fill has barriers that the whole team
            // must reach.
            if (any)
                SetOrigin(OriginFor(all.x), OriginFor(all.y), OriginFor(all.z));
        }
        if (any) {
            counts.Fill(
                count, table, m_BucketStarts,
                [&](std::size_t i, auto&& add) {
                    // The box is fetched afresh because min and max still hold whatever element
                    // the thread read last.
                    if (boxOf(static_cast<std::uint32_t>(i), min, max) && enters(min, max))
                        ForEachBucket3D(min, max, add);
                },
                [this](std::size_t total) { EnsureEntries(static_cast<std::uint32_t>(total)); },
                [this](std::size_t i, std::size_t, std::uint32_t slot) {
                    m_Entries[slot] = static_cast<std::uint32_t>(i);
                });
        }
    }
    // Fill did not run, so the starts may still describe an earlier build; zeroing them empties
    // every bucket.
    if (!any)
        ResetBucketCounts();
}

void Voxel::Build2DPoints(std::span<const vec2> points)
{
    BuildBoxes2D(static_cast<std::uint32_t>(points.size()), kPoints, true,
                 [points](std::uint32_t i, vec2& min, vec2& max) {
                     // A point goes in as a box of no extent.
                     min = points[i];
                     max = points[i];
                 });
}

void Voxel::Build2DBoxes(std::span<const TriangleBox2D> boxes)
{
    BuildBoxes2D(static_cast<std::uint32_t>(boxes.size()), kTriangles, false,
                 [boxes](std::uint32_t i, vec2& min, vec2& max) {
                     min = vec2(boxes[i].m_MinX, boxes[i].m_MinY);
                     max = vec2(boxes[i].m_MaxX, boxes[i].m_MaxY);
                 });
}

void Voxel::Build3DBoxes(std::span<const TriangleBox3D> boxes)
{
    // Passing m_Kind back in leaves the grid's kind unchanged. The build runs on one thread with
    // counts of its own.
    BuildBoxes(static_cast<std::uint32_t>(boxes.size()), m_Kind, 1, nullptr, [boxes](std::uint32_t i, vec3& min, vec3& max) {
        const TriangleBox3D& box = boxes[i];
        min = vec3(box.m_MinX, box.m_MinY, box.m_MinZ);
        max = vec3(box.m_MaxX, box.m_MaxY, box.m_MaxZ);
        return true;
    });
}

void Voxel::BuildVertices(std::span<const InteractiveVertex> vertices, int team, TeamCounts* counts)
{
    BuildBoxes(static_cast<std::uint32_t>(vertices.size()), kPoints, team, counts,
               [vertices](std::uint32_t i, vec3& min, vec3& max) {
                   min = vertices[i].m_BoxMin;
                   max = vertices[i].m_BoxMax;
                   return true;
               });
}

void Voxel::BuildEdges(std::span<const InteractiveEdge> edges, std::span<const std::uint8_t> include, int team,
                       TeamCounts* counts)
{
    BuildBoxes(static_cast<std::uint32_t>(edges.size()), kEdges, team, counts,
               [edges, include](std::uint32_t i, vec3& min, vec3& max) {
                   min = edges[i].m_BoxMin;
                   max = edges[i].m_BoxMax;
                   // An empty list admits every edge, while a list that is too short leaves out
                   // the edges past its end: with flags 1, 0 and four edges, only edge 0 goes in.
                   return include.empty() || (i < include.size() && include[i] != 0);
               });
}

void Voxel::BuildTriangles(std::span<const InteractiveTriangle> triangles, std::span<const std::int32_t> enable,
                           int team, TeamCounts* counts)
{
    BuildBoxes(static_cast<std::uint32_t>(triangles.size()), kTriangles, team, counts,
               [triangles, enable](std::uint32_t i, vec3& min, vec3& max) {
                   min = triangles[i].m_BoxMin;
                   max = triangles[i].m_BoxMax;
                   // Zero and negative values both leave a triangle out.
                   return enable.empty() || (i < enable.size() && enable[i] > 0);
               });
}

void Voxel::BuildTrianglesWithin(std::span<const InteractiveTriangle> triangles, std::span<const std::int32_t> enable,
                                 const vec3& reachMin, const vec3& reachMax, int team, TeamCounts* counts)
{
    BuildBoxes(
        static_cast<std::uint32_t>(triangles.size()), kTriangles, team, counts,
        [triangles, enable](std::uint32_t i, vec3& min, vec3& max) {
            min = triangles[i].m_BoxMin;
            max = triangles[i].m_BoxMax;
            return enable.empty() || (i < enable.size() && enable[i] > 0);
        },
        [&reachMin, &reachMax](const vec3& min, const vec3& max) {
            // Triangles outside the reach get no entries, but the enabled ones among them still
            // count towards the origin.
            return BoxesOverlap3D(min, max, reachMin, reachMax);
        });
}

// The entries are triangle numbers taken from the list, not positions in it, and each bucket keeps
// them in list order. The boxes are indexed by triangle number, so they must extend to the highest
// one listed. The origin is not touched here; PlaceOriginBelow can set it beforehand.
void Voxel::BuildListedTriangles(std::span<const std::uint32_t> listed, std::span<const SweptBox> boxes, int team,
                                 TeamCounts* teamCounts)
{
    m_Kind = kTriangles;
    if (m_TableSize == 0)
        return;
    EnsureBuckets();
    if (listed.empty()) {
        ResetBucketCounts();
        return;
    }
    TeamCounts ownCounts;
    TeamCounts& counts = teamCounts != nullptr ? *teamCounts : ownCounts;
    const std::size_t count = listed.size();
    const int wanted = count >= kLeastForParallelBuild ? std::clamp(team, 1, kMostBuildThreads) : 1;
    const std::size_t table = m_TableSize;
#pragma omp parallel num_threads(wanted) if (wanted > 1)
    // Every thread of the team makes this call, and Fill divides the list among them; with one
    // thread it runs the same steps alone.
    counts.Fill(
        count, table, m_BucketStarts,
        [&](std::size_t i, auto&& add) {
            const SweptBox& box = boxes[listed[i]];
            ForEachBucket3D(box.m_Min, box.m_Max, add);
        },
        [this](std::size_t total) { EnsureEntries(static_cast<std::uint32_t>(total)); },
        [this, listed](std::size_t i, std::size_t, std::uint32_t slot) { m_Entries[slot] = listed[i]; });
}

void Voxel::PlaceOriginBelow(const vec3& lowest)
{
    SetOrigin(OriginFor(lowest.x), OriginFor(lowest.y), OriginFor(lowest.z));
}

std::uint32_t Voxel::GetBucketCapacity(std::uint32_t bucket) const
{
    // The room the growth rule gives a bucket: whole growth steps, at least
    // one, as many as its count needs. The entries themselves share one
    // array.
    const std::uint32_t count = static_cast<std::uint32_t>(GetBucket(bucket).size());
    // Division rounded up: 9 entries with a growth step of 4 need 3 steps, a capacity of 12. Init
    // keeps the step at 1 or more, so it can divide.
    const std::uint32_t steps = count == 0 ? 1 : (count + m_GrowthStep - 1) / m_GrowthStep;
    return steps * m_GrowthStep;
}

bool IsPrime(std::uint32_t x)
{
    if (x % 3 == 0 || x % 2 == 0)
        return false;
    // With multiples of 2 and 3 gone, the step alternates between 2 and 4 and tries 5, 7, 11, 13,
    // 17 and so on. The 64-bit square cannot overflow for a 32-bit x.
    std::uint64_t divisor = 5;
    std::uint64_t step = 2;
    while (divisor * divisor <= x) {
        if (x % divisor == 0)
            return false;
        divisor += step;
        step = 6 - step;
    }
    return true;
}

std::uint32_t NearestPrime(std::int32_t n)
{
    const std::int64_t value = n < 0 ? 0 : n;
    const bool odd = value % 2 != 0;
    // Both searches start on an odd number and move by 2, so even candidates are never tried.
    std::int64_t lower = odd ? value : value - 1;
    while (lower > 1 && !IsPrime(static_cast<std::uint32_t>(lower)))
        lower -= 2;
    std::int64_t upper = odd ? value : value + 1;
    // The bound is 2^31 - 1, itself a prime, so the upward search stays within the signed 32-bit
    // range.
    while (upper < 2147483647 && !IsPrime(static_cast<std::uint32_t>(upper)))
        upper += 2;
    // A tie goes to the larger one: 12 lies between 11 and 13 and gives 13, while 14 gives 13
    // because 17 is further away.
    return static_cast<std::uint32_t>(value - lower < upper - value ? lower : upper);
}

}  // namespace Tandrel
