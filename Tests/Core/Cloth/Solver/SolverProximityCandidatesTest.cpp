#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/ProximityCandidates.h"
#include "Cloth/Solver/VertexTriangleCollision.h"
#include "Core/SolverSearchScenes.h"
#include "Core/SolverTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <vector>

using namespace Tandrel;
using SearchScenes::Soup;
using Tandrel::Test::ThreadCount;

namespace {

constexpr float kMargin = 0.02f;

// Two 12 x 12 layers of 4 mm cells, the upper one 3.2 mm above the lower,
// just beyond the reach of the 1.5 mm thick layers (3.04 mm and the boxes'
// margins).
Soup TwoLayers()
{
    Soup soup;
    soup.AddGrid(12, 12, 4.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0));
    soup.AddGrid(12, 12, 4.0f, vec3(1, 1, 3.2f), vec3(1, 0, 0), vec3(0, 1, 0));
    return soup;
}

// The two layers with their triangles numbered in turn, so that the last
// runs of a listing, which hold the pairs of the highest-numbered
// triangles, meet the other layer as the first ones do.
Soup InterleavedLayers()
{
    Soup soup = TwoLayers();
    const std::size_t half = soup.m_Corners.size() / 2;
    std::vector<std::uint32_t> corners;
    for (std::size_t k = 0; k < half; k += 3) {
        corners.insert(corners.end(), soup.m_Corners.begin() + k, soup.m_Corners.begin() + k + 3);
        corners.insert(corners.end(), soup.m_Corners.begin() + half + k, soup.m_Corners.begin() + half + k + 3);
    }
    soup.m_Corners = corners;
    return soup;
}

void Place(InteractiveMesh& mesh, std::span<const vec3> positions)
{
    std::copy(positions.begin(), positions.end(), mesh.GetPositions().begin());
    mesh.ComputeNormals();
}

void ExpectSameRecords(const InteractiveMesh& kept, const InteractiveMesh& walked, int step)
{
    SCOPED_TRACE(step);
    for (std::size_t v = 0; v < kept.GetVertexRecords().size(); ++v) {
        const auto& a = kept.GetVertexRecords()[v].m_Proximities;
        const auto& b = walked.GetVertexRecords()[v].m_Proximities;
        ASSERT_EQ(a.size(), b.size()) << "vertex " << v;
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].m_Triangle, b[k].m_Triangle);
            EXPECT_EQ(a[k].m_Distance, b[k].m_Distance);
            EXPECT_EQ(a[k].m_Active, b[k].m_Active);
        }
    }
    for (std::size_t e = 0; e < kept.GetEdgeRecords().size(); ++e) {
        const auto& a = kept.GetEdgeRecords()[e].m_Proximities;
        const auto& b = walked.GetEdgeRecords()[e].m_Proximities;
        ASSERT_EQ(a.size(), b.size()) << "edge " << e;
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].m_OtherEdge, b[k].m_OtherEdge);
            EXPECT_EQ(a[k].m_Distance, b[k].m_Distance);
            EXPECT_EQ(a[k].m_Active, b[k].m_Active);
        }
    }
    for (std::size_t t = 0; t < kept.GetTriangleRecords().size(); ++t) {
        const auto& a = kept.GetTriangleRecords()[t].m_Intersections;
        const auto& b = walked.GetTriangleRecords()[t].m_Intersections;
        ASSERT_EQ(a.size(), b.size()) << "triangle " << t;
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].m_Edge, b[k].m_Edge);
            EXPECT_EQ(a[k].m_T, b[k].m_T);
        }
    }
}

std::size_t CountRecords(const InteractiveMesh& mesh)
{
    std::size_t count = 0;
    for (const InteractiveVertex& vertex : mesh.GetVertexRecords())
        count += vertex.m_Proximities.size();
    for (const InteractiveEdge& edge : mesh.GetEdgeRecords())
        count += edge.m_Proximities.size();
    for (const InteractiveTriangle& triangle : mesh.GetTriangleRecords())
        count += triangle.m_Intersections.size();
    return count;
}

}  // namespace

// The upper layer creeps into reach of the lower one, then sinks faster and
// tilts through it, with a jump now and then and a thicker cloth for a
// while: the search over the kept pairs finds, step by step, what a walk of
// the grid finds, and lists its pairs anew only now and then.
TEST(SolverProximityCandidates, KeptPairsFindWhatTheGridFindsWhileTheClothMoves)
{
    const Soup soup = TwoLayers();
    InteractiveMesh kept;
    InteractiveMesh walked;
    ASSERT_TRUE(SearchScenes::Build(kept, soup));
    ASSERT_TRUE(SearchScenes::Build(walked, soup));
    kept.GetTriangleGrid().Init(SearchScenes::GridSize(kept.GetTriangleCount()), 20);
    const std::size_t upperFirst = soup.m_Points.size() / 2;
    constexpr int kCreepSteps = 30;
    constexpr int kSteps = 50;
    std::size_t mostRecords = 0;
    std::size_t recordsAfterCreep = 0;
    float sunk = 0.0f;
    for (int step = 0; step < kSteps; ++step) {
        // 0.01 mm a step, so that the skin stays thin, then 0.15 mm.
        sunk += step < kCreepSteps ? 0.01f : 0.15f;
        std::vector<vec3> positions = soup.m_Points;
        for (std::size_t i = upperFirst; i < positions.size(); ++i) {
            vec3& p = positions[i];
            const float tilt = step < kCreepSteps ? 1.0f : 1.0f + p.x / 40.0f;
            p.z -= sunk * tilt;
            p.y += 0.003f * std::sin(0.7f * static_cast<float>(step) + static_cast<float>(i));
        }
        // A vertex that jumps far within one step.
        if (step == 40)
            positions[upperFirst + 30].z += 6.0f;
        Place(kept, positions);
        Place(walked, positions);
        const float thickness = step >= 44 && step < 47 ? 1.8f : 1.5f;
        kept.SetUniformThickness(thickness);
        walked.SetUniformThickness(thickness);
        kept.FindStepProximities(kMargin, true, true, true);
        SearchScenes::FindProximities(walked, true, true, true);
        ExpectSameRecords(kept, walked, step);
        mostRecords = std::max(mostRecords, CountRecords(walked));
        if (step + 1 == kCreepSteps)
            recordsAfterCreep = CountRecords(walked);
    }
    // The layers came within reach while creeping, and passed through each
    // other later.
    EXPECT_GT(recordsAfterCreep, 100u);
    EXPECT_GT(mostRecords, recordsAfterCreep);
    const std::size_t listings = kept.GetProximityCandidates().GetListingCount();
    EXPECT_GT(listings, 2u);
    EXPECT_LT(listings, static_cast<std::size_t>(kSteps) / 2);
}

// The kept pairs cover motions up to the skin between two vertices: one
// vertex may move nearly the whole skin, two vertices towards each other
// only half of it each; a thickness change, a changed mesh, a position that
// is not a number or a start of the step beyond the skin ends the cover.
TEST(SolverProximityCandidates, CoverEndsWhereTwoVerticesTogetherMovedTheSkin)
{
    const Soup soup = TwoLayers();
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    const std::span<const InteractiveTriangle> triangles = mesh.GetTriangleRecords();
    const std::int32_t active = mesh.GetActiveTriangleCount();
    struct Case {
        const char* name;
        // Moves along x of vertices 0 and 5, as shares of the skin.
        float first;
        float second;
        bool thicker;
        bool covered;
    };
    const Case cases[] = {
        {"still", 0.0f, 0.0f, false, true},
        {"one vertex nearly the skin", 0.9f, 0.0f, false, true},
        {"two vertices a third each", 0.33f, -0.33f, false, true},
        {"two vertices more than half each", 0.55f, -0.55f, false, false},
        {"one vertex beyond the skin", 1.1f, 0.0f, false, false},
        {"thicker", 0.0f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProximityCandidates candidates;
        EXPECT_FALSE(candidates.Covers(soup.m_Points, {}, triangles, 0, active, 1));
        const float skin = 2.0f * candidates.PlanHalfSkin(10.0f);
        ASSERT_GT(skin, 0.0f);
        candidates.BeginListing(soup.m_Points, triangles, 0, active);
        ASSERT_TRUE(candidates.EndListing());
        std::vector<vec3> moved = soup.m_Points;
        moved[0].x += c.first * skin;
        moved[5].x += c.second * skin;
        std::vector<InteractiveTriangle> changed(triangles.begin(), triangles.end());
        if (c.thicker)
            changed[3].m_Thickness += 0.25f;
        EXPECT_EQ(candidates.Covers(moved, {}, changed, 0, active, 2), c.covered);
    }

    ProximityCandidates candidates;
    candidates.PlanHalfSkin(10.0f);
    candidates.BeginListing(soup.m_Points, triangles, 0, active);
    ASSERT_TRUE(candidates.EndListing());
    EXPECT_TRUE(candidates.Covers(soup.m_Points, {}, triangles, 0, active, 3));
    EXPECT_FALSE(candidates.Covers(soup.m_Points, {}, triangles, 0, active - 1, 3));
    EXPECT_FALSE(candidates.Covers(std::span<const vec3>(soup.m_Points).first(10), {}, triangles, 0, active, 3));
    std::vector<vec3> broken = soup.m_Points;
    broken[7].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(candidates.Covers(broken, {}, triangles, 0, active, 3));
    candidates.Forget();
    EXPECT_FALSE(candidates.Covers(soup.m_Points, {}, triangles, 0, active, 3));

    // A swept box spans the start of the step too.
    candidates.PlanHalfSkin(10.0f);
    candidates.BeginListing(soup.m_Points, triangles, 0, active);
    ASSERT_TRUE(candidates.EndListing());
    std::vector<vec3> earlier = soup.m_Points;
    earlier[2].z -= 1.0f;
    EXPECT_TRUE(candidates.Covers(soup.m_Points, soup.m_Points, triangles, 0, active, 2));
    EXPECT_FALSE(candidates.Covers(soup.m_Points, earlier, triangles, 0, active, 2));
    candidates.BeginListing(soup.m_Points, triangles, 0, active);
    ASSERT_TRUE(candidates.EndListing());
    EXPECT_FALSE(candidates.Covers(soup.m_Points, {}, triangles, 1, active, 2));
}

// A listing that finds more pairs than the room holds is made again in
// room for them all, and the skin follows the motion the checks measured:
// wider after a cloth moved, never beyond a share of the box extent.
TEST(SolverProximityCandidates, ListingGrowsAndSkinFollowsTheMotion)
{
    const Soup soup = TwoLayers();
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    mesh.GetTriangleGrid().Init(SearchScenes::GridSize(mesh.GetTriangleCount()), 20);
    mesh.GetProximityCandidates().Reserve(4, mesh.GetMeshVertexCount(), mesh.GetTriangleCount());
    mesh.FindStepProximities(kMargin, true, true, true);
    const ProximityCandidates& candidates = mesh.GetProximityCandidates();
    EXPECT_EQ(candidates.GetListingCount(), 1u);
    // Each triangle pairs at least with its neighbours in its layer.
    EXPECT_GT(candidates.GetPairs().size(), mesh.GetTriangleCount());

    ProximityCandidates planner;
    const std::span<const InteractiveTriangle> triangles = mesh.GetTriangleRecords();
    const std::int32_t active = mesh.GetActiveTriangleCount();
    const float still = planner.PlanHalfSkin(10.0f);
    planner.BeginListing(soup.m_Points, triangles, 0, active);
    ASSERT_TRUE(planner.EndListing());
    std::vector<vec3> moved = soup.m_Points;
    for (vec3& p : moved)
        p.z += 1.0f;
    EXPECT_FALSE(planner.Covers(moved, {}, triangles, 0, active, 1));
    const float moving = planner.PlanHalfSkin(10.0f);
    EXPECT_GT(moving, still);
    EXPECT_LE(planner.PlanHalfSkin(1.0f), 1.0f);
}

// The continuous search over the kept triangle-vertex pairs: the upper
// layer creeps down to 0.4 mm above the lower one, so that the skin stays
// thin, one vertex drops through in a single step just after a listing while
// the others keep creeping, and then the whole layer falls through in long steps; every
// step's hits are those of a walk of the vertex grid, on every team.
TEST(SolverProximityCandidates, KeptPairsFindTheHitsTheGridFindsOnEveryTeam)
{
    for (const int team : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        ThreadCount count(team);
        const Soup soup = TwoLayers();
        InteractiveMesh kept;
        InteractiveMesh walked;
        ASSERT_TRUE(SearchScenes::Build(kept, soup));
        ASSERT_TRUE(SearchScenes::Build(walked, soup));
        kept.GetVertexGrid().Init(SearchScenes::GridSize(kept.GetMeshVertexCount()), 40);
        const std::size_t upperFirst = soup.m_Points.size() / 2;
        const std::size_t dropped = upperFirst + 30;
        constexpr float kSweptMargin = 0.1f;
        constexpr int kCreepSteps = 30;
        constexpr int kDropStep = 20;
        constexpr int kSteps = 40;
        std::vector<vec3> start = soup.m_Points;
        std::size_t hits = 0;
        std::size_t dropHits = 0;
        for (int step = 0; step < kSteps; ++step) {
            const float creep = 0.01f * static_cast<float>(std::min(step, kCreepSteps));
            const float fall = 0.3f * static_cast<float>(std::max(0, step - kCreepSteps));
            std::vector<vec3> positions = soup.m_Points;
            for (std::size_t i = upperFirst; i < positions.size(); ++i) {
                vec3& p = positions[i];
                p.z -= 2.6f + creep + fall * (1.0f + p.x / 60.0f);
            }
            if (step >= kDropStep)
                positions[dropped].z -= 0.45f;
            // A thickness change lists the pairs anew just before the drop.
            if (step == kDropStep - 1) {
                kept.SetUniformThickness(1.6f);
                walked.SetUniformThickness(1.6f);
            }
            for (InteractiveMesh* mesh : {&kept, &walked}) {
                std::copy(start.begin(), start.end(), mesh->GetStartPositions().begin());
                Place(*mesh, positions);
            }
            kept.FindStepVertexTriangleCollisions(kSweptMargin);
            SearchScenes::FindContinuousCollisions(walked, true, false);
            SCOPED_TRACE(step);
            for (std::size_t v = 0; v < kept.GetVertexRecords().size(); ++v) {
                const VertexTriangleCollision& a = kept.GetVertexRecords()[v].m_SelfCollision;
                const VertexTriangleCollision& b = walked.GetVertexRecords()[v].m_SelfCollision;
                ASSERT_EQ(a.m_Time, b.m_Time) << "vertex " << v;
                if (b.m_Time <= 1.0f) {
                    EXPECT_EQ(a.m_Triangle, b.m_Triangle);
                    ++hits;
                    dropHits += step == kDropStep && v == dropped ? 1 : 0;
                }
            }
            for (std::size_t t = 0; t < kept.GetTriangleRecords().size(); ++t)
                ASSERT_EQ(kept.GetTriangleRecords()[t].m_SelfCollision.m_Time,
                          walked.GetTriangleRecords()[t].m_SelfCollision.m_Time)
                    << "triangle " << t;
            start = positions;
        }
        EXPECT_EQ(dropHits, 1u);
        EXPECT_GT(hits, 50u);
        const std::size_t listings = kept.GetVertexHitCandidates().GetListingCount();
        EXPECT_GT(listings, 2u);
        EXPECT_LT(listings, static_cast<std::size_t>(kSteps) / 2);
    }
}

// A listing that no step after it could use is not made again at once: the
// search walks its grid for a few steps, then lists again. A listing that
// served a step is made again at once.
TEST(SolverProximityCandidates, ListingThatServedNoStepPausesTheListings)
{
    const Soup soup = TwoLayers();
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    const std::span<const InteractiveTriangle> triangles = mesh.GetTriangleRecords();
    std::vector<vec3> far = soup.m_Points;
    for (vec3& p : far)
        p.x += 5.0f;
    ProximityCandidates candidates;
    EXPECT_TRUE(candidates.ShouldList());
    candidates.PlanHalfSkin(10.0f);
    candidates.BeginListing(soup.m_Points, triangles, 0, 0);
    ASSERT_TRUE(candidates.EndListing());
    EXPECT_TRUE(candidates.Covers(soup.m_Points, {}, triangles, 0, 0, 1));
    EXPECT_FALSE(candidates.Covers(far, {}, triangles, 0, 0, 1));
    EXPECT_TRUE(candidates.ShouldList());

    candidates.BeginListing(far, triangles, 0, 0);
    ASSERT_TRUE(candidates.EndListing());
    EXPECT_FALSE(candidates.Covers(soup.m_Points, {}, triangles, 0, 0, 1));
    // Not listed now, so not covered either.
    EXPECT_FALSE(candidates.Covers(soup.m_Points, {}, triangles, 0, 0, 1));
    int paused = 0;
    while (!candidates.ShouldList() && paused < 100)
        ++paused;
    EXPECT_GT(paused, 0);
    EXPECT_LT(paused, 10);
}

// The runs of a listing hold every listed pair once, whatever order the
// members appended them in, and come in the order of their first triangles;
// a listing with more runs than its room is made again, like one with more
// pairs.
TEST(SolverProximityCandidates, RunsHoldEveryPairOnceInOrderOfTheirFirstTriangles)
{
    using Pair = ProximityCandidates::Pair;
    const Soup soup = TwoLayers();
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    const std::span<const InteractiveTriangle> triangles = mesh.GetTriangleRecords();
    // Appends as two members would make them, each in its own order of
    // triangles, the two interleaved; one is empty, one full.
    std::vector<Pair> full;
    for (std::uint32_t k = 0; k < ProximityCandidates::kRunPairs; ++k)
        full.push_back({300 + k / 8, 400 + k});
    const std::vector<std::vector<Pair>> appends = {
        {{40, 41}, {40, 90}, {42, 43}}, {{7, 8}}, {}, full, {{12, 13}, {15, 16}}, {{5, 6}, {5, 9}},
    };
    ProximityCandidates candidates;
    candidates.Reserve(1000, mesh.GetMeshVertexCount(), mesh.GetTriangleCount());
    candidates.BeginListing(soup.m_Points, triangles, 0, 0);
    std::size_t appended = 0;
    for (const std::vector<Pair>& pairs : appends) {
        candidates.Append(pairs);
        appended += pairs.size();
    }
    ASSERT_TRUE(candidates.EndListing());
    const std::span<const Pair> pairs = candidates.GetPairs();
    const std::span<const ProximityCandidates::Run> runs = candidates.GetRuns();
    ASSERT_EQ(pairs.size(), appended);
    ASSERT_EQ(runs.size(), appends.size() - 1);
    std::vector<int> seen(pairs.size(), 0);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        ASSERT_LE(runs[r].m_Start + runs[r].m_Count, pairs.size());
        ASSERT_GT(runs[r].m_Count, 0u);
        EXPECT_EQ(runs[r].m_FirstElement, pairs[runs[r].m_Start].m_First);
        if (r > 0)
            EXPECT_LT(runs[r - 1].m_FirstElement, runs[r].m_FirstElement);
        for (std::uint32_t k = runs[r].m_Start; k < runs[r].m_Start + runs[r].m_Count; ++k)
            ++seen[k];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(seen.size()));
    EXPECT_EQ(runs.front().m_FirstElement, 5u);
    EXPECT_EQ(runs.back().m_FirstElement, 300u);

    // Room for a thousand pairs holds far fewer runs of one pair each.
    constexpr std::uint32_t kShortRuns = 300;
    const auto listShortRuns = [&] {
        candidates.BeginListing(soup.m_Points, triangles, 0, 0);
        for (std::uint32_t k = kShortRuns; k-- > 0;)
            candidates.Append(std::vector<Pair>{{k, k + 1}});
        return candidates.EndListing();
    };
    ASSERT_FALSE(listShortRuns());
    candidates.Grow();
    ASSERT_TRUE(listShortRuns());
    ASSERT_EQ(candidates.GetRuns().size(), kShortRuns);
    for (std::uint32_t k = 0; k < kShortRuns; ++k) {
        EXPECT_EQ(candidates.GetRuns()[k].m_FirstElement, k);
        EXPECT_EQ(candidates.GetPairs()[candidates.GetRuns()[k].m_Start].m_Second, k + 1);
    }
}

// The members share the search over the kept pairs by runs: on every team,
// step by step, it finds what a walk of the grid finds, no record missing
// or twice.
TEST(SolverProximityCandidates, EveryTeamFindsOverTheKeptPairsWhatTheGridFinds)
{
    const Soup soup = InterleavedLayers();
    const std::size_t upperFirst = soup.m_Points.size() / 2;
    constexpr int kSteps = 12;
    for (const int team : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        ThreadCount count(team);
        InteractiveMesh kept;
        InteractiveMesh walked;
        ASSERT_TRUE(SearchScenes::Build(kept, soup));
        ASSERT_TRUE(SearchScenes::Build(walked, soup));
        kept.GetTriangleGrid().Init(SearchScenes::GridSize(kept.GetTriangleCount()), 20);
        std::size_t records = 0;
        for (int step = 0; step < kSteps; ++step) {
            // Within reach from the first step, creeping closer.
            std::vector<vec3> positions = soup.m_Points;
            for (std::size_t i = upperFirst; i < positions.size(); ++i)
                positions[i].z -= 0.3f + 0.01f * static_cast<float>(step);
            Place(kept, positions);
            Place(walked, positions);
            kept.FindStepProximities(kMargin, true, true, true);
            SearchScenes::FindProximities(walked, true, true, true);
            ExpectSameRecords(kept, walked, step);
            records += CountRecords(walked);
        }
        EXPECT_GT(records, 100u * kSteps);
        const ProximityCandidates& candidates = kept.GetProximityCandidates();
        // The steps after the first listing searched its pairs, in more
        // runs than the largest team has members.
        EXPECT_LT(candidates.GetListingCount(), static_cast<std::size_t>(kSteps) / 2);
        EXPECT_GT(candidates.GetRuns().size(), 16u);
    }
}
