#pragma once

#include "Cloth/Solver/SweptBox.h"
#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/TriangleBox3D.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Tandrel {

struct InteractiveEdge;
struct InteractiveTriangle;
struct InteractiveVertex;
class TeamCounts;

// The broad phase of every proximity search: a uniform grid of square (2D)
// or cubic (3D) cells hashed into a fixed, prime-sized table of buckets of
// element indices. A build enters every element into each cell its box
// covers; a query visits the buckets of the cells of its box. Unrelated
// cells share buckets, so callers filter the candidates with their own test
// and may meet one element more than once.
class Voxel {
public:
    enum Kind : std::int32_t {
        kPoints = 0,
        kEdges = 1,
        kTriangles = 2,
    };

    Voxel();
    Voxel(const Voxel&) = default;
    Voxel(Voxel&&) = default;
    Voxel& operator=(const Voxel&) = default;
    Voxel& operator=(Voxel&&) = default;
    virtual ~Voxel();

    // Back to no table at all.
    void Clear();
    // A table of NearestPrime(requestedSize) buckets, all empty; the growth
    // step (at least one) is the unit of their reported room.
    void Init(std::int32_t requestedSize, std::int32_t growthStep);

    void SetCellSize(float size) { m_CellSize = size; }
    // Room for this many entries, so that builds up to it draw no storage.
    void ReserveEntries(std::size_t entries) { m_Entries.reserve(entries); }
    float GetCellSize() const { return m_CellSize; }
    std::int32_t GetKind() const { return m_Kind; }
    void SetKind(std::int32_t kind) { m_Kind = kind; }
    std::uint32_t GetTableSize() const { return m_TableSize; }
    std::uint32_t GetGrowthStep() const { return m_GrowthStep; }
    const std::array<std::int32_t, 3>& GetOrigin() const { return m_Origin; }

    // trunc(value / cell size) minus the origin of the axis (0 x, 1 y, 2 z).
    // Inline, with the bucket lookups below: a contact search asks them for
    // every cell of every box it walks.
    std::int32_t GetCellCoordinate(float value, int axis) const
    {
        return WrapSubtract(TruncateToInt(value / m_CellSize), m_Origin[axis]);
    }
    std::array<std::int32_t, 2> GetCell2D(const vec2& point) const;

    // Each build replaces the content, numbering elements by their position.
    // On a table without buckets, or without elements, the previous content
    // stays.
    void Build2DPoints(std::span<const vec2> points);
    void Build2DBoxes(std::span<const TriangleBox2D> boxes);
    // Leaves the kind as it is: its caller sets the kind and the cell size.
    void Build3DBoxes(std::span<const TriangleBox3D> boxes);
    // The solver's builds run on up to team threads; the content does not
    // depend on the team. Given counts, a build keeps its working storage
    // there instead of drawing it anew.
    void BuildVertices(std::span<const InteractiveVertex> vertices, int team = 1, TeamCounts* counts = nullptr);
    // With include given, only edges whose byte is not 0.
    void BuildEdges(std::span<const InteractiveEdge> edges, std::span<const std::uint8_t> include = {},
                    int team = 1, TeamCounts* counts = nullptr);
    // With enable given, only triangles whose value is above 0.
    void BuildTriangles(std::span<const InteractiveTriangle> triangles, std::span<const std::int32_t> enable = {},
                        int team = 1, TeamCounts* counts = nullptr);
    // The same build entering only the triangles whose boxes overlap the
    // reach: the origin, and so every cell's bucket, is the whole build's,
    // and every bucket holds the whole build's triangles that overlap the
    // reach in the same order. A query within the reach meets the same
    // triangles in the same order as in the whole build.
    void BuildTrianglesWithin(std::span<const InteractiveTriangle> triangles, std::span<const std::int32_t> enable,
                              const vec3& reachMin, const vec3& reachMax, int team = 1,
                              TeamCounts* counts = nullptr);
    // The build BuildTrianglesWithin makes, from the triangles it enters,
    // listed in increasing order, and their boxes (by triangle), on the
    // origin a build of every enabled triangle takes, placed before
    // (PlaceOriginBelow): it reads only the listed triangles' boxes.
    void BuildListedTriangles(std::span<const std::uint32_t> listed, std::span<const SweptBox> boxes, int team = 1,
                              TeamCounts* counts = nullptr);
    // The origin a build of boxes whose lowest corner is lowest takes.
    void PlaceOriginBelow(const vec3& lowest);

    // Valid indices of a bucket, and the room the growth rule gives it.
    std::span<const std::uint32_t> GetBucket(std::uint32_t bucket) const
    {
        if (std::size_t{bucket} + 1 >= m_BucketStarts.size())
            return {};
        return {m_Entries.data() + m_BucketStarts[bucket], m_BucketStarts[bucket + 1] - m_BucketStarts[bucket]};
    }
    std::uint32_t GetBucketCapacity(std::uint32_t bucket) const;
    // The bucket of a cell; empty on a grid without a table.
    std::span<const std::uint32_t> GetCellBucket2D(std::int32_t x, std::int32_t y) const
    {
        return m_TableSize == 0 ? std::span<const std::uint32_t>() : GetBucket(BucketOfKey(CellKey2D(x, y)));
    }
    std::span<const std::uint32_t> GetCellBucket3D(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return m_TableSize == 0 ? std::span<const std::uint32_t>() : GetBucket(BucketOfKey(CellKey3D(x, y, z)));
    }
    // key % the table size, on a grid with a table.
    std::uint32_t BucketOfKey(std::uint32_t key) const
    {
        // The remainder from a multiplication by the table's 2^64 / size
        // rounded up, exact for every 32-bit key and size: a division per
        // cell cost more than the rest of a bucket visit.
        const std::uint64_t fraction = m_KeyScale * key;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * m_TableSize) >> 64);
    }
    // visit(index) for every entry of every cell of the box; nothing on a
    // grid without a table.
    template <class Visit>
    void ForEachCandidate2D(const vec2& min, const vec2& max, Visit&& visit) const;
    template <class Visit>
    void ForEachCandidate3D(const vec3& min, const vec3& max, Visit&& visit) const;

    // Bucket keys before the modulo by the table size.
    static std::uint32_t CellKey2D(std::int32_t x, std::int32_t y)
    {
        return (static_cast<std::uint32_t>(x) + 177573u) * 33u + static_cast<std::uint32_t>(y);
    }
    static std::uint32_t CellKey3D(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        return static_cast<std::uint32_t>(x) * 0x8DA6B343u + static_cast<std::uint32_t>(y) * 0xD8163841u
            + static_cast<std::uint32_t>(z) * 0xCB1AB31Fu;
    }

protected:
    // trunc() to a 32-bit integer; values beyond its range (and NaN, from a
    // cell size of 0) are pinned instead of overflowing.
    static std::int32_t TruncateToInt(float value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= 2147483647.0f)
            return std::numeric_limits<std::int32_t>::max();
        if (value <= -2147483648.0f)
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(value);
    }
    // 32-bit wrap-around arithmetic, as the bucket keys expect it.
    static std::int32_t WrapSubtract(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    }
    // For the builds of derived grids.
    void ResetBucketCounts();
    void SetOrigin(std::int32_t x, std::int32_t y, std::int32_t z) { m_Origin = {x, y, z}; }
    std::int32_t OriginFor(float lowest) const;
    // visit(bucket) for each cell of the box, x outermost, z innermost.
    template <class Visit>
    void ForEachBucket2D(const vec2& min, const vec2& max, Visit&& visit) const;
    template <class Visit>
    void ForEachBucket3D(const vec3& min, const vec3& max, Visit&& visit) const;
    // The entries of a build: enter(add) calls add(i, bucket) for each
    // element i in index order and each of its cells. A first pass counts,
    // a second writes, so every bucket holds its elements in the order they
    // were entered, in one array that keeps its storage from build to build.
    template <class Enter>
    void FillBuckets(Enter&& enter);

private:
    // The build behind the solver's grids, for boxes that live elsewhere:
    // boxOf(i, min, max) writes element i's box and returns whether the
    // element takes part; the origin follows every element that takes part,
    // and enters(min, max) says whether one is entered into its cells. A
    // bucket holds its elements in index order whatever the team.
    struct EntersAll {
        bool operator()(const vec3&, const vec3&) const { return true; }
    };
    template <class BoxOf, class Enters = EntersAll>
    void BuildBoxes(std::uint32_t count, std::int32_t kind, int team, TeamCounts* counts, BoxOf&& boxOf,
                    Enters&& enters = Enters{});
    template <class BoxOf>
    void BuildBoxes2D(std::uint32_t count, std::int32_t kind, bool keepWhenEmpty, BoxOf&& boxOf);

    std::int32_t m_Kind = kPoints;
    float m_CellSize = 0.0f;
    std::uint32_t m_GrowthStep = 0;
    std::uint32_t m_TableSize = 0;
    // 2^64 / m_TableSize rounded up (0 for a table of one bucket, whose
    // remainders are all 0), for BucketOfKey.
    std::uint64_t m_KeyScale = 0;
    // Bucket b holds m_Entries[m_BucketStarts[b]] up to, not including,
    // m_Entries[m_BucketStarts[b + 1]]. Makes the buckets of the table on
    // first use.
    void EnsureBuckets();
    // Entries for total, with room for twice as many when they grow: a
    // cloth's boxes reach more cells while it settles, and the room it does
    // not fill is never touched.
    void EnsureEntries(std::uint32_t total);
    std::vector<std::uint32_t> m_BucketStarts;
    std::vector<std::uint32_t> m_Entries;
    std::array<std::int32_t, 3> m_Origin = {0, 0, 0};
};

// Trial division that counts 1 as prime and 2 and 3 as not; the grid's
// table sizes depend on exactly this rule.
bool IsPrime(std::uint32_t x);
// The "prime" (by IsPrime) nearest to n; a tie goes to the upper one.
std::uint32_t NearestPrime(std::int32_t n);

template <class Enter>
void Voxel::FillBuckets(Enter&& enter)
{
    // Bucket b counts in the start of b + 1; the starts then walk to the
    // ends of their buckets while they fill, and move back one place.
    std::fill(m_BucketStarts.begin(), m_BucketStarts.end(), 0u);
    enter([this](std::uint32_t, std::uint32_t bucket) { ++m_BucketStarts[bucket + 1]; });
    for (std::uint32_t b = 0; b < m_TableSize; ++b)
        m_BucketStarts[b + 1] += m_BucketStarts[b];
    EnsureEntries(m_BucketStarts[m_TableSize]);
    enter([this](std::uint32_t index, std::uint32_t bucket) { m_Entries[m_BucketStarts[bucket]++] = index; });
    for (std::uint32_t b = m_TableSize; b > 0; --b)
        m_BucketStarts[b] = m_BucketStarts[b - 1];
    m_BucketStarts[0] = 0;
}

template <class Visit>
void Voxel::ForEachBucket2D(const vec2& min, const vec2& max, Visit&& visit) const
{
    const std::int64_t x1 = GetCellCoordinate(max.x, 0);
    const std::int64_t y1 = GetCellCoordinate(max.y, 1);
    for (std::int64_t x = GetCellCoordinate(min.x, 0); x <= x1; ++x) {
        for (std::int64_t y = GetCellCoordinate(min.y, 1); y <= y1; ++y)
            visit(BucketOfKey(CellKey2D(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))));
    }
}

template <class Visit>
void Voxel::ForEachBucket3D(const vec3& min, const vec3& max, Visit&& visit) const
{
    const std::int64_t x1 = GetCellCoordinate(max.x, 0);
    const std::int64_t y1 = GetCellCoordinate(max.y, 1);
    const std::int32_t z0 = GetCellCoordinate(min.z, 2);
    const std::int64_t z1 = GetCellCoordinate(max.z, 2);
    // The key of the next cell along z is the key of this one plus the z
    // factor, in the keys' own wrap-around arithmetic.
    const std::uint32_t zStep = CellKey3D(0, 0, 1);
    for (std::int64_t x = GetCellCoordinate(min.x, 0); x <= x1; ++x) {
        for (std::int64_t y = GetCellCoordinate(min.y, 1); y <= y1; ++y) {
            std::uint32_t key = CellKey3D(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), z0);
            for (std::int64_t z = z0; z <= z1; ++z, key += zStep)
                visit(BucketOfKey(key));
        }
    }
}

template <class BoxOf>
void Voxel::BuildBoxes2D(std::uint32_t count, std::int32_t kind, bool keepWhenEmpty, BoxOf&& boxOf)
{
    m_Kind = kind;
    if (m_TableSize == 0 || (count == 0 && keepWhenEmpty))
        return;
    vec2 lowest(FLT_MAX, FLT_MAX);
    vec2 min;
    vec2 max;
    for (std::uint32_t i = 0; i < count; ++i) {
        boxOf(i, min, max);
        lowest.x = min.x < lowest.x ? min.x : lowest.x;
        lowest.y = min.y < lowest.y ? min.y : lowest.y;
    }
    ResetBucketCounts();
    if (count == 0)
        return;
    SetOrigin(OriginFor(lowest.x), OriginFor(lowest.y), 0);
    FillBuckets([&](auto&& add) {
        for (std::uint32_t i = 0; i < count; ++i) {
            boxOf(i, min, max);
            ForEachBucket2D(min, max, [&](std::uint32_t bucket) { add(i, bucket); });
        }
    });
}

template <class Visit>
void Voxel::ForEachCandidate2D(const vec2& min, const vec2& max, Visit&& visit) const
{
    if (m_TableSize == 0)
        return;
    ForEachBucket2D(min, max, [&](std::uint32_t bucket) {
        for (const std::uint32_t index : GetBucket(bucket))
            visit(index);
    });
}

template <class Visit>
void Voxel::ForEachCandidate3D(const vec3& min, const vec3& max, Visit&& visit) const
{
    if (m_TableSize == 0)
        return;
    ForEachBucket3D(min, max, [&](std::uint32_t bucket) {
        for (const std::uint32_t index : GetBucket(bucket))
            visit(index);
    });
}

}  // namespace Tandrel
