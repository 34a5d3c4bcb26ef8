#include "Cloth/Solver/InteractiveEdge.h"
#include "Cloth/Solver/InteractiveTriangle.h"
#include "Cloth/Solver/InteractiveVertex.h"
#include "Cloth/Solver/TeamCounts.h"
#include "Cloth/Solver/Voxel.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <gtest/gtest.h>
#include <omp.h>
#include <random>
#include <set>
#include <span>
#include <vector>

using namespace Tandrel;

namespace {

std::vector<std::uint32_t> Candidates3D(const Voxel& grid, const vec3& min, const vec3& max)
{
    std::vector<std::uint32_t> found;
    grid.ForEachCandidate3D(min, max, [&found](std::uint32_t index) { found.push_back(index); });
    return found;
}

std::uint32_t TotalEntries(const Voxel& grid)
{
    std::uint32_t total = 0;
    for (std::uint32_t b = 0; b < grid.GetTableSize(); ++b)
        total += static_cast<std::uint32_t>(grid.GetBucket(b).size());
    return total;
}

// Triangles whose boxes of up to size on each axis have their lowest corner
// anywhere within [-extent, extent], each disabledEvery-th one from
// disabledAt on disabled.
struct ScatteredTriangles {
    ScatteredTriangles(std::size_t count, std::uint32_t seed, float extent, float size, std::size_t disabledEvery,
                       std::size_t disabledAt)
        : triangles(count), enable(count)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> corner(-extent, extent);
        std::uniform_real_distribution<float> edge(0.0f, size);
        for (std::size_t t = 0; t < count; ++t) {
            triangles[t].m_BoxMin = vec3(corner(random), corner(random), corner(random));
            triangles[t].m_BoxMax = triangles[t].m_BoxMin + vec3(edge(random), edge(random), edge(random));
            enable[t] = t % disabledEvery == disabledAt ? 0 : 1;
        }
    }

    bool Reaches(std::uint32_t t, const vec3& reachMin, const vec3& reachMax) const
    {
        const InteractiveTriangle& triangle = triangles[t];
        return triangle.m_BoxMin.x <= reachMax.x && triangle.m_BoxMax.x >= reachMin.x
            && triangle.m_BoxMin.y <= reachMax.y && triangle.m_BoxMax.y >= reachMin.y
            && triangle.m_BoxMin.z <= reachMax.z && triangle.m_BoxMax.z >= reachMin.z;
    }

    std::vector<InteractiveTriangle> triangles;
    std::vector<std::int32_t> enable;
};

}  // namespace

TEST(SolverVoxel, NearestPrimeMatchesItsTable)
{
    const std::pair<std::int32_t, std::uint32_t> cases[] = {
        {0, 1},   {1, 1},   {2, 1},     {3, 5},     {4, 5},     {9, 11},     {10, 11},
        {12, 13}, {25, 23}, {26, 29},   {100, 101}, {1000, 997}, {2000, 1999}, {24, 23},
    };
    for (const auto& [n, prime] : cases)
        EXPECT_EQ(NearestPrime(n), prime) << n;
}

TEST(SolverVoxel, IsPrimeCountsOneButNotTwoOrThree)
{
    EXPECT_TRUE(IsPrime(1));
    EXPECT_FALSE(IsPrime(2));
    EXPECT_FALSE(IsPrime(3));
    EXPECT_TRUE(IsPrime(5));
    EXPECT_FALSE(IsPrime(25));
    EXPECT_FALSE(IsPrime(49));
    EXPECT_TRUE(IsPrime(2147483647u));
}

TEST(SolverVoxel, CellKeysAndBuckets)
{
    EXPECT_EQ(Voxel::CellKey2D(1, 2), (1u + 177573u) * 33u + 2u);
    EXPECT_EQ(Voxel::CellKey2D(1, 2) % 11u, 2u);
    EXPECT_EQ(Voxel::CellKey2D(0, 0) % 11u, 0u);
    EXPECT_EQ(Voxel::CellKey3D(1, 2, 3), 0x8DA6B343u + 2u * 0xD8163841u + 3u * 0xCB1AB31Fu);
    EXPECT_EQ(Voxel::CellKey3D(1, 2, 3) % 101u, 32u);
    EXPECT_EQ(Voxel::CellKey3D(-1, 0, 0) % 101u, 70u);
}

// The bucket of a key is its remainder by the table size, for every key up
// to the largest and on tables from one bucket up to those of sizes near
// the 32-bit limit, where a remainder made by multiplication is off by one
// first.
TEST(SolverVoxel, BucketOfKeyIsTheRemainderByTheTableSize)
{
    const std::int32_t requests[] = {0, 1, 24, 101, 64301, 1 << 20, 2147483000};
    std::mt19937 random(7);
    for (const std::int32_t request : requests) {
        Voxel grid;
        grid.Init(request, 40);
        const std::uint32_t size = grid.GetTableSize();
        ASSERT_GT(size, 0u);
        std::vector<std::uint32_t> keys = {0u, 1u, size - 1, size, size + 1, 2 * size - 1, UINT32_MAX, UINT32_MAX - 1,
                                           UINT32_MAX - size, UINT32_MAX / size * size, UINT32_MAX / size * size - 1};
        for (int i = 0; i < 2000; ++i)
            keys.push_back(static_cast<std::uint32_t>(random()));
        for (const std::uint32_t key : keys)
            EXPECT_EQ(grid.BucketOfKey(key), key % size) << "key " << key << " table " << size;
    }
}

TEST(SolverVoxel, InitSizesTheTableByNearestPrime)
{
    Voxel grid;
    grid.Init(24, 40);
    EXPECT_EQ(grid.GetTableSize(), 23u);
    EXPECT_EQ(grid.GetBucketCapacity(0), 40u);
    grid.Clear();
    EXPECT_EQ(grid.GetTableSize(), 0u);
    EXPECT_EQ(grid.GetGrowthStep(), 0u);
    grid.Init(0, 10);
    EXPECT_EQ(grid.GetTableSize(), 1u);
}

TEST(SolverVoxel, FullBucketsGrowByOneStep)
{
    Voxel grid;
    grid.Init(1, 10);
    grid.SetCellSize(1.0f);
    // One bucket: every point lands in it.
    std::vector<vec2> points(21, vec2(0.5f, 0.5f));
    points.resize(10);
    grid.Build2DPoints(points);
    EXPECT_EQ(grid.GetBucketCapacity(0), 10u);
    points.resize(11, vec2(0.5f, 0.5f));
    grid.Build2DPoints(points);
    EXPECT_EQ(grid.GetBucketCapacity(0), 20u);
    points.resize(21, vec2(0.5f, 0.5f));
    grid.Build2DPoints(points);
    EXPECT_EQ(grid.GetBucketCapacity(0), 30u);
    // A later, smaller build cuts the storage back with its count.
    points.resize(11);
    grid.Build2DPoints(points);
    EXPECT_EQ(grid.GetBucketCapacity(0), 20u);
    EXPECT_EQ(grid.GetBucket(0).size(), 11u);
}

TEST(SolverVoxel, BoxIsEnteredOncePerCoveredCell)
{
    Voxel grid;
    grid.Init(1000, 20);
    grid.SetCellSize(1.0f);
    std::vector<InteractiveTriangle> triangles(1);
    // Cells 0 to 2 in x, 0 to 1 in y and z, relative to the origin's cell.
    triangles[0].m_BoxMin = vec3(1.5f, 1.5f, 1.5f);
    triangles[0].m_BoxMax = vec3(3.5f, 2.5f, 2.5f);
    grid.BuildTriangles(triangles);
    EXPECT_EQ(grid.GetKind(), Voxel::kTriangles);
    EXPECT_EQ(TotalEntries(grid), 12u);
    const std::array<std::int32_t, 3> origin = {0, 0, 0};
    EXPECT_EQ(grid.GetOrigin(), origin);
    EXPECT_EQ(grid.GetCellCoordinate(1.5f, 0), 1);
}

TEST(SolverVoxel, CellOfIndexZeroSpansBothSidesOfTheAxis)
{
    Voxel grid;
    grid.Init(11, 10);
    grid.SetCellSize(1.0f);
    const std::vector<vec2> points = {vec2(-0.5f, 3.2f), vec2(0.5f, 3.7f)};
    grid.Build2DPoints(points);
    EXPECT_EQ(grid.GetKind(), Voxel::kPoints);
    EXPECT_EQ(grid.GetCell2D(points[0]), grid.GetCell2D(points[1]));
    const std::array<std::int32_t, 2> cell = grid.GetCell2D(points[0]);
    const auto bucket = grid.GetCellBucket2D(cell[0], cell[1]);
    EXPECT_EQ(std::vector<std::uint32_t>(bucket.begin(), bucket.end()), (std::vector<std::uint32_t>{0, 1}));
}

TEST(SolverVoxel, DisabledTrianglesAreLeftOutOfBuildAndOrigin)
{
    Voxel grid;
    grid.Init(101, 20);
    grid.SetCellSize(2.0f);
    std::vector<InteractiveTriangle> triangles(2);
    triangles[0].m_BoxMin = vec3(-50.0f, -50.0f, -50.0f);
    triangles[0].m_BoxMax = vec3(-49.0f, -49.0f, -49.0f);
    triangles[1].m_BoxMin = vec3(4.0f, 6.0f, 8.0f);
    triangles[1].m_BoxMax = vec3(4.5f, 6.5f, 8.5f);
    const std::vector<std::int32_t> enable = {0, 1};
    grid.BuildTriangles(triangles, enable);
    const std::array<std::int32_t, 3> origin = {1, 2, 3};
    EXPECT_EQ(grid.GetOrigin(), origin);
    EXPECT_EQ(TotalEntries(grid), 1u);
    EXPECT_EQ(Candidates3D(grid, triangles[1].m_BoxMin, triangles[1].m_BoxMax), (std::vector<std::uint32_t>{1}));
}

TEST(SolverVoxel, BuildsOnSeveralThreadsFillTheBucketsAsOneThreadDoes)
{
    // Enough edges for several build threads, with boxes of one to a few
    // cells, some of them left out: the lowest corner may belong to a left
    // out edge, and the edges of a thread's run meet buckets that the other
    // threads fill too.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> corner(-40.0f, 60.0f);
    std::uniform_real_distribution<float> size(0.0f, 2.5f);
    std::vector<InteractiveEdge> edges(40000);
    std::vector<std::uint8_t> include(edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
        edges[e].m_BoxMin = vec3(corner(random), corner(random), corner(random));
        edges[e].m_BoxMax = edges[e].m_BoxMin + vec3(size(random), size(random), size(random));
        include[e] = e % 7 == 3 ? 0 : 1;
    }
    edges[0].m_BoxMin = vec3(-90.0f, -90.0f, -90.0f);
    include[0] = 0;
    const std::vector<std::uint8_t> none(edges.size(), 0);
    struct Case {
        std::span<const std::uint8_t> include;
        std::size_t entriesAtLeast;
    };
    const Case cases[] = {{include, edges.size() * 6 / 7}, {{}, edges.size()}, {none, 0}};
    // One working store for every build, as a mesh keeps it: what a build
    // on one team left there must not leak into a build on another.
    TeamCounts counts;
    for (const Case& c : cases) {
        Voxel alone;
        alone.Init(20011, 1);
        alone.SetCellSize(1.5f);
        alone.BuildEdges(edges, c.include, 1);
        ASSERT_GE(TotalEntries(alone), c.entriesAtLeast);
        for (const int team : {2, 3, 8}) {
            SCOPED_TRACE(team);
            Voxel shared;
            shared.Init(20011, 1);
            shared.SetCellSize(1.5f);
            // A stale earlier content must not leak into the build.
            shared.BuildEdges(std::span(edges).first(9000), {}, team, &counts);
            shared.BuildEdges(edges, c.include, team, &counts);
            // Without elements a build keeps the origin it had.
            if (c.entriesAtLeast > 0)
                EXPECT_EQ(shared.GetOrigin(), alone.GetOrigin());
            for (std::uint32_t b = 0; b < alone.GetTableSize(); ++b) {
                const std::span<const std::uint32_t> expected = alone.GetBucket(b);
                const std::span<const std::uint32_t> bucket = shared.GetBucket(b);
                ASSERT_TRUE(std::equal(bucket.begin(), bucket.end(), expected.begin(), expected.end())) << b;
            }
        }
    }
}

TEST(SolverVoxel, TeamCountsGrowStorageOnTheThreadThatOpenedTheTeam)
{
    // The C library keeps what a thread frees for that thread, so storage
    // grown on any other member would stay resident after it is replaced.
    // Which member comes first to a shared step varies from fill to fill.
    constexpr std::size_t kElements = 1000;
    constexpr std::size_t kBuckets = 7;
    constexpr int kFills = 50;
    TeamCounts counts;
    std::vector<std::uint32_t> starts(kBuckets + 1);
    std::vector<std::uint32_t> placed;
    std::set<int> roomMadeBy;
    for (int fill = 0; fill < kFills; ++fill) {
#pragma omp parallel num_threads(4)
        counts.Fill(
            kElements, kBuckets, starts,
            [](std::size_t i, auto&& add) {
                add(i % kBuckets);
                add(i * 3 % kBuckets);
            },
            [&](std::size_t total) {
                roomMadeBy.insert(omp_get_thread_num());
                placed.assign(total, 0);
            },
            [&](std::size_t i, std::size_t, std::uint32_t slot) { placed[slot] = static_cast<std::uint32_t>(i); });
    }
    EXPECT_EQ(roomMadeBy, std::set<int>{0});
    ASSERT_EQ(starts[kBuckets], 2 * kElements);
    for (std::size_t b = 0; b < kBuckets; ++b)
        EXPECT_TRUE(std::is_sorted(placed.begin() + starts[b], placed.begin() + starts[b + 1])) << b;
}

TEST(SolverVoxel, TeamCountsFillBucketsOfMoreEntriesThanANarrowCountHolds)
{
    // A cloth crumpled into one cell puts most entries into one bucket. The
    // fill must then place them all, in element order, whether one member
    // met more than 65,535 of them or each member fewer but all together
    // more; the same store serves an ordinary fill afterwards.
    constexpr std::size_t kBuckets = 5;
    struct Case {
        const char* name;
        std::size_t elements;
        int team;
    };
    const Case cases[] = {
        {"one member over", 70000, 1},
        {"all members over together", 90000, 4},
        {"within the narrow counts", 60000, 3},
    };
    TeamCounts counts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nearly all entries go to bucket 2, every seventh element also to
        // bucket 4.
        const auto entriesOf = [](std::size_t i, auto&& add) {
            add(i % 1000 == 0 ? 0 : 2);
            if (i % 7 == 0)
                add(4);
        };
        std::vector<std::uint32_t> starts(kBuckets + 1);
        std::vector<std::uint32_t> placed;
        std::vector<std::uint32_t> expected;
        for (const std::size_t bucket : {0u, 1u, 2u, 3u, 4u}) {
            for (std::size_t i = 0; i < c.elements; ++i)
                entriesOf(i, [&](std::size_t b) {
                    if (b == bucket)
                        expected.push_back(static_cast<std::uint32_t>(i));
                });
        }
#pragma omp parallel num_threads(c.team)
        counts.Fill(
            c.elements, kBuckets, starts, entriesOf, [&](std::size_t total) { placed.assign(total, 0); },
            [&](std::size_t i, std::size_t, std::uint32_t slot) { placed[slot] = static_cast<std::uint32_t>(i); });
        EXPECT_EQ(placed, expected);
        EXPECT_EQ(starts[3] - starts[2], c.elements - (c.elements + 999) / 1000);
        EXPECT_EQ(starts[kBuckets], expected.size());
    }
}

TEST(SolverVoxel, TeamCountsFillAsOneThreadWhereMembersHaveNoElementsOrNoBuckets)
{
    // Each member takes its first slot in every bucket from the starts and
    // the counts of the members before it: a member whose run of elements or
    // of buckets is empty must neither lose nor repeat another's entries.
    struct Case {
        const char* name;
        std::size_t elements;
        std::size_t buckets;
    };
    const Case cases[] = {
        {"fewer elements than members", 3, 11},
        {"fewer buckets than members", 500, 3},
        {"one bucket", 40, 1},
        {"many of both", 3000, 101},
    };
    // Element i enters bucket i * 7 mod buckets, and every third one also
    // bucket (i / 3) mod buckets, so that a bucket gets entries from many
    // members and some elements none from the first.
    const auto entriesOf = [](std::size_t buckets) {
        return [buckets](std::size_t i, auto&& add) {
            add(i * 7 % buckets);
            if (i % 3 == 0)
                add(i / 3 % buckets);
        };
    };
    TeamCounts counts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> expectedStarts(c.buckets + 1, 0);
        std::vector<std::vector<std::uint32_t>> byBucket(c.buckets);
        for (std::size_t i = 0; i < c.elements; ++i)
            entriesOf(c.buckets)(i, [&](std::size_t b) { byBucket[b].push_back(static_cast<std::uint32_t>(i)); });
        std::vector<std::uint32_t> expected;
        for (std::size_t b = 0; b < c.buckets; ++b) {
            expectedStarts[b] = static_cast<std::uint32_t>(expected.size());
            expected.insert(expected.end(), byBucket[b].begin(), byBucket[b].end());
        }
        expectedStarts[c.buckets] = static_cast<std::uint32_t>(expected.size());
        for (const int team : {1, 2, 3, 5, 8}) {
            SCOPED_TRACE(team);
            std::vector<std::uint32_t> starts(c.buckets + 1, 0);
            // Every slot unwritten until placed, so that a slot given twice
            // leaves another unwritten.
            constexpr std::uint32_t kUnplaced = UINT32_MAX;
            std::vector<std::uint32_t> placed;
#pragma omp parallel num_threads(team)
            counts.Fill(
                c.elements, c.buckets, starts, entriesOf(c.buckets),
                [&](std::size_t total) { placed.assign(total, kUnplaced); },
                [&](std::size_t i, std::size_t, std::uint32_t slot) {
                    if (slot < placed.size())
                        placed[slot] = static_cast<std::uint32_t>(i);
                });
            EXPECT_EQ(starts, expectedStarts);
            EXPECT_EQ(placed, expected);
        }
    }
}

TEST(SolverVoxel, BuildWithoutElementsKeepsThePreviousContent)
{
    Voxel grid;
    grid.Init(23, 40);
    grid.SetCellSize(1.0f);
    std::vector<InteractiveVertex> vertices(3);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].m_BoxMin = vec3(static_cast<float>(i), 0.0f, 0.0f);
        vertices[i].m_BoxMax = vertices[i].m_BoxMin;
    }
    grid.BuildVertices(vertices);
    ASSERT_EQ(TotalEntries(grid), 3u);
    grid.BuildVertices({});
    EXPECT_EQ(TotalEntries(grid), 3u);
    EXPECT_EQ(grid.GetKind(), Voxel::kPoints);
}

TEST(SolverVoxel, QueriesFindEveryElementWhoseBoxMeetsTheirs)
{
    Voxel grid;
    grid.Init(2 * 64, 20);
    grid.SetCellSize(1.0f);
    std::vector<InteractiveTriangle> triangles(64);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const float x = static_cast<float>(i % 8) * 1.5f;
        const float z = static_cast<float>(i / 8) * 1.5f;
        triangles[i].m_BoxMin = vec3(x, -0.2f, z);
        triangles[i].m_BoxMax = vec3(x + 1.0f, 0.2f, z + 1.0f);
    }
    grid.BuildTriangles(triangles);
    const vec3 min(3.2f, -1.0f, 3.2f);
    const vec3 max(4.1f, 1.0f, 4.1f);
    const std::vector<std::uint32_t> found = Candidates3D(grid, min, max);
    for (std::uint32_t i = 0; i < triangles.size(); ++i) {
        const bool overlaps = triangles[i].m_BoxMin.x <= max.x && triangles[i].m_BoxMax.x >= min.x
            && triangles[i].m_BoxMin.z <= max.z && triangles[i].m_BoxMax.z >= min.z;
        if (overlaps) {
            EXPECT_NE(std::find(found.begin(), found.end(), i), found.end()) << i;
        }
    }
}

TEST(SolverVoxel, ABuildWithinAReachHoldsTheWholeBuildsTrianglesThatReachIt)
{
    // Triangles scattered over a large space, some disabled, the lowest of
    // them far outside the reach: the origin, and so the bucket of every
    // cell, must be the whole build's, and each bucket must hold the whole
    // build's triangles that overlap the reach, in the same order.
    ScatteredTriangles scattered(6000, 11, 200.0f, 9.0f, 5, 2);
    std::vector<InteractiveTriangle>& triangles = scattered.triangles;
    const std::vector<std::int32_t>& enable = scattered.enable;
    triangles[1].m_BoxMin = vec3(-300.0f, -290.0f, -280.0f);
    const vec3 reachMin(-20.0f, -35.0f, 10.0f);
    const vec3 reachMax(40.0f, 15.0f, 70.0f);
    const auto overlapsReach = [&](std::uint32_t t) { return scattered.Reaches(t, reachMin, reachMax); };
    for (const int team : {1, 4}) {
        SCOPED_TRACE(team);
        Voxel whole;
        Voxel within;
        for (Voxel* grid : {&whole, &within}) {
            grid->Init(2 * static_cast<std::int32_t>(triangles.size()), 20);
            grid->SetCellSize(12.0f);
        }
        whole.BuildTriangles(triangles, enable, team);
        within.BuildTrianglesWithin(triangles, enable, reachMin, reachMax, team);
        ASSERT_EQ(within.GetOrigin(), whole.GetOrigin());
        std::size_t kept = 0;
        for (std::uint32_t b = 0; b < whole.GetTableSize(); ++b) {
            std::vector<std::uint32_t> expected;
            for (const std::uint32_t t : whole.GetBucket(b)) {
                if (overlapsReach(t))
                    expected.push_back(t);
            }
            const auto bucket = within.GetBucket(b);
            ASSERT_EQ(std::vector<std::uint32_t>(bucket.begin(), bucket.end()), expected) << b;
            kept += expected.size();
        }
        EXPECT_GT(kept, 0u);
        EXPECT_LT(TotalEntries(within), TotalEntries(whole) / 10);
    }
}

TEST(SolverVoxel, AListedBuildHoldsWhatABuildWithinTheReachHoldsOnEveryTeam)
{
    // Enough triangles within the reach for the build to take its team, some
    // disabled, the lowest far outside the reach. Built from the list of
    // those within it and their packed boxes, on the origin of the whole
    // build, each bucket must hold what the build within the reach puts
    // there, in its order: a team member that dropped or doubled a share of
    // the list would leave a bucket short or long.
    ScatteredTriangles scattered(60000, 13, 100.0f, 4.0f, 6, 1);
    std::vector<InteractiveTriangle>& triangles = scattered.triangles;
    const std::vector<std::int32_t>& enable = scattered.enable;
    std::vector<SweptBox> packed(triangles.size());
    triangles[2].m_BoxMin = vec3(-300.0f, -290.0f, -280.0f);
    vec3 lowest(FLT_MAX, FLT_MAX, FLT_MAX);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        packed[t] = {triangles[t].m_BoxMin, triangles[t].m_BoxMax};
        if (enable[t] > 0) {
            for (int axis = 0; axis < 3; ++axis)
                lowest[axis] = std::min(lowest[axis], triangles[t].m_BoxMin[axis]);
        }
    }
    const vec3 reachMin(-65.0f, -60.0f, -70.0f);
    const vec3 reachMax(60.0f, 65.0f, 55.0f);
    std::vector<std::uint32_t> listed;
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        if (enable[t] > 0 && scattered.Reaches(t, reachMin, reachMax))
            listed.push_back(t);
    }
    ASSERT_GT(listed.size(), 8192u);
    const auto makeGrid = [&](Voxel& grid) {
        grid.Init(2 * static_cast<std::int32_t>(triangles.size()), 20);
        grid.SetCellSize(5.0f);
    };
    Voxel within;
    makeGrid(within);
    within.BuildTrianglesWithin(triangles, enable, reachMin, reachMax, 1);
    ASSERT_GT(TotalEntries(within), 0u);
    // One working store for every build, as the skin keeps it.
    TeamCounts counts;
    for (const int team : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(team);
        Voxel grid;
        makeGrid(grid);
        // What an earlier build left must not stay.
        grid.BuildTriangles(triangles, enable, team, &counts);
        grid.PlaceOriginBelow(lowest);
        grid.BuildListedTriangles(listed, packed, team, &counts);
        ASSERT_EQ(grid.GetOrigin(), within.GetOrigin());
        ASSERT_EQ(TotalEntries(grid), TotalEntries(within));
        for (std::uint32_t b = 0; b < within.GetTableSize(); ++b) {
            const std::span<const std::uint32_t> expected = within.GetBucket(b);
            const std::span<const std::uint32_t> bucket = grid.GetBucket(b);
            ASSERT_TRUE(std::equal(bucket.begin(), bucket.end(), expected.begin(), expected.end())) << b;
        }
        // Nothing within the reach: every bucket empty, not the last build's.
        grid.BuildListedTriangles({}, packed, team, &counts);
        EXPECT_EQ(TotalEntries(grid), 0u);
    }
}

// An owner may query a grid it never sized (for instance the intersection
// edge grid before the first pass): that grid holds nothing.
TEST(SolverVoxel, GridWithoutTableAnswersNothing)
{
    Voxel grid;
    grid.SetCellSize(1.0f);
    EXPECT_TRUE(Candidates3D(grid, vec3(-5.0f, -5.0f, -5.0f), vec3(5.0f, 5.0f, 5.0f)).empty());
    EXPECT_TRUE(grid.GetCellBucket2D(0, 0).empty());
    EXPECT_TRUE(grid.GetCellBucket3D(1, 2, 3).empty());
    std::size_t visited = 0;
    grid.ForEachCandidate2D(vec2(0.0f, 0.0f), vec2(3.0f, 3.0f), [&visited](std::uint32_t) { ++visited; });
    EXPECT_EQ(visited, 0u);

    const std::vector<TriangleBox3D> boxes(2);
    grid.Build3DBoxes(boxes);
    grid.Build2DBoxes(std::vector<TriangleBox2D>(2));
    EXPECT_EQ(grid.GetTableSize(), 0u);
}

TEST(SolverVoxel, BoxRecordBuildsUseTheirBoxes)
{
    Voxel grid;
    grid.Init(50, 20);
    grid.SetCellSize(10.0f);
    grid.SetKind(Voxel::kTriangles);
    std::vector<TriangleBox3D> boxes(2);
    boxes[0] = {{0, 1, 2}, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 5.0f, 0};
    boxes[1] = {{2, 3, 4}, 100.0f, 100.0f, 100.0f, 105.0f, 105.0f, 105.0f, 0};
    grid.Build3DBoxes(boxes);
    EXPECT_EQ(grid.GetKind(), Voxel::kTriangles);
    EXPECT_EQ(TotalEntries(grid), 2u);
    const std::vector<std::uint32_t> near = Candidates3D(grid, vec3(101.0f, 101.0f, 101.0f), vec3(102.0f, 102.0f, 102.0f));
    EXPECT_NE(std::find(near.begin(), near.end(), 1u), near.end());

    std::vector<TriangleBox2D> flat(1);
    flat[0].m_MinX = 0.0f;
    flat[0].m_MinY = 0.0f;
    flat[0].m_MaxX = 25.0f;
    flat[0].m_MaxY = 5.0f;
    grid.Build2DBoxes(flat);
    EXPECT_EQ(grid.GetKind(), Voxel::kTriangles);
    EXPECT_EQ(TotalEntries(grid), 3u);
}
