/*
 * Checks when a stored list of nearby skin triangles may stand in for a fresh grid walk, and when
 * it has to be dropped. A listing is built in a fixed order: begin it with the boxes, give a count
 * for each cloth triangle, then place the candidates. After that the tests compare cloth motion
 * with the budget the skin's motion leaves, ask whether the listing matches a given cloth and its
 * counts, or report finished searches and ask whether to list again. Counts are supplied by hand,
 * so no grid is walked here.
 */
#include "Cloth/Solver/ColliderCandidates.h"
#include "Cloth/Solver/InteractiveTriangle.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace Tandrel;

namespace {

// In millimetres, as are the box coordinates and shifts below.
constexpr float kSkin = 1.0f;
// Stamp of the skin grid the listing is made from; passing a different one later stands for a
// rebuilt grid.
constexpr std::uint64_t kBuild = 7;

// Each box is a cube of side 2 whose lowest corner is the given point, so (5, 0, 0) spans 5 to 7
// in x.
std::vector<InteractiveTriangle> Boxes(const std::vector<vec3>& lows)
{
    std::vector<InteractiveTriangle> triangles(lows.size());
    for (std::size_t t = 0; t < lows.size(); ++t) {
        triangles[t].m_BoxMin = lows[t];
        triangles[t].m_BoxMax = lows[t] + vec3(2, 2, 2);
    }
    return triangles;
}

// The same boxes as the skin's grid keeps them.
std::vector<SweptBox> SkinBoxes(const std::vector<vec3>& lows)
{
    std::vector<SweptBox> boxes;
    for (const InteractiveTriangle& triangle : Boxes(lows))
        boxes.push_back({triangle.m_BoxMin, triangle.m_BoxMax});
    return boxes;
}

// One cloth triangle and two skin triangles listed at a skin of 1 mm; the
// counts are those of the listing's walk.
ColliderCandidates ListOne(const void* cloth, const std::vector<InteractiveTriangle>& clothTriangles,
                           const std::vector<SweptBox>& skinTriangles,
                           const std::vector<std::uint8_t>& members, const std::vector<std::uint32_t>& counts)
{
    ColliderCandidates candidates;
    candidates.BeginListing(cloth, clothTriangles, static_cast<std::int64_t>(clothTriangles.size()), skinTriangles,
                            members, kBuild, kSkin);
    // Every cloth triangle needs its count before placing, since the counts decide how the room is
    // shared out. The slots get sizes here but no candidate indices.
    for (std::size_t b = 0; b < counts.size(); ++b)
        candidates.SetCount(b, counts[b]);
    candidates.PlaceCandidates();
    return candidates;
}

}  // namespace

TEST(SolverColliderCandidates, AClothTriangleIsHeldWhileItAndTheSkinTogetherMoveLessThanTheSkin)
{
    const int cloth = 0;
    const std::vector<InteractiveTriangle> clothTriangles = Boxes({vec3(0, 0, 0)});
    // The cloth box spans 0 to 2. The first skin box ends at y = -1, a gap of exactly 1 mm; the
    // second starts at x = 5, a gap of 3 mm. That agrees with the single candidate counted below.
    const std::vector<SweptBox> skinTriangles = SkinBoxes({vec3(0, -3, 0), vec3(5, 0, 0)});
    const std::vector<std::uint8_t> members = {1, 1};
    struct Case {
        const char* name;
        vec3 clothShift;
        vec3 skinShift;
        std::vector<std::uint8_t> members;
        bool held;
    };
    const float nan = std::nanf("");
    // The two motions share one skin: 0.4 + 0.4 = 0.8 stays below 1 and holds, while 0.7 + 0.4 =
    // 1.1 does not, though neither part alone exceeds it. The last case moves nothing and only
    // clears a member flag.
    const Case cases[] = {
        {"nothing moved", vec3(), vec3(), members, true},
        {"cloth and skin 0.4 mm each", vec3(0.4f, 0, 0), vec3(0, -0.4f, 0), members, true},
        {"cloth 0.7 mm, skin 0.4 mm", vec3(0, 0, 0.7f), vec3(0, 0.4f, 0), members, false},
        {"the skin alone past the skin", vec3(), vec3(0, 0, -1.2f), members, false},
        {"the cloth alone past the skin", vec3(-1.2f, 0, 0), vec3(), members, false},
        {"a cloth box that is not a number", vec3(nan, 0, 0), vec3(), members, false},
        {"a skin box that is not a number", vec3(), vec3(0, nan, 0), members, false},
        {"a skin triangle left the grid", vec3(), vec3(), {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Listed afresh for each case, so no motion carries over from the one before.
        ColliderCandidates candidates = ListOne(&cloth, clothTriangles, skinTriangles, members, {1});
        ASSERT_TRUE(candidates.Matches(&cloth, 1, 1, 2));
        std::vector<SweptBox> skinNow = skinTriangles;
        for (SweptBox& box : skinNow) {
            box.m_Min += c.skinShift;
            box.m_Max += c.skinShift;
        }
        // The skin's motion counts once its grid is built anew.
        const float skinMotion = candidates.ColliderMotion(skinNow, c.members, kBuild + 1, 1);
        const float moved =
            candidates.ClothMotion(0, clothTriangles[0].m_BoxMin + c.clothShift, clothTriangles[0].m_BoxMax + c.clothShift);
        // Written as "moved <= budget" so that a NaN on either side compares false and counts as
        // not held.
        EXPECT_EQ(moved <= candidates.ClothBudget(skinMotion), c.held);
    }
}

TEST(SolverColliderCandidates, AListingServesOnlyTheClothAndCountsItWasMadeFor)
{
    const int cloth = 0;
    // Equal in value to the first cloth, so only the address tells the two apart.
    const int otherCloth = 0;
    const std::vector<InteractiveTriangle> clothTriangles = Boxes({vec3(0, 0, 0), vec3(3, 0, 0)});
    const std::vector<SweptBox> skinTriangles = SkinBoxes({vec3(0, -3, 0)});
    ColliderCandidates candidates;
    EXPECT_FALSE(candidates.Matches(&cloth, 2, 2, 1));
    // The second triangle has no candidates, yet the listing still matches: a count of zero is a
    // valid result.
    candidates = ListOne(&cloth, clothTriangles, skinTriangles, {1}, {1, 0});
    EXPECT_TRUE(candidates.Matches(&cloth, 2, 2, 1));
    EXPECT_FALSE(candidates.Matches(&otherCloth, 2, 2, 1));
    // Each of these three calls changes a single count, so one that went unchecked would show up
    // by itself.
    EXPECT_FALSE(candidates.Matches(&cloth, 3, 2, 1));
    EXPECT_FALSE(candidates.Matches(&cloth, 2, 1, 1));
    EXPECT_FALSE(candidates.Matches(&cloth, 2, 2, 2));
    candidates.Forget();
    EXPECT_FALSE(candidates.Matches(&cloth, 2, 2, 1));
    // Once forgotten, a new listing is due at once, with no wait.
    EXPECT_TRUE(candidates.ShouldList(false, 0.0f));
}

TEST(SolverColliderCandidates, TrianglesWhoseCandidatesOutgrowTheRoomAreNotListed)
{
    // The first listing takes its room; a later one that wants more lists
    // the triangles up to the room, and the others, held by no listing,
    // walk the grid instead of testing a list cut short.
    const int cloth = 0;
    // Four equal boxes will do, because the counts and not the positions drive this test.
    const std::vector<vec3> lows(4, vec3());
    const std::vector<InteractiveTriangle> clothTriangles = Boxes(lows);
    const std::vector<SweptBox> skinTriangles = SkinBoxes({vec3()});
    ColliderCandidates candidates = ListOne(&cloth, clothTriangles, skinTriangles, {1}, {1, 1, 1, 1});
    for (std::size_t b = 0; b < 4; ++b)
        EXPECT_EQ(candidates.ClothMotion(b, clothTriangles[b].m_BoxMin, clothTriangles[b].m_BoxMax), 0.0f);

    candidates.BeginListing(&cloth, clothTriangles, 4, skinTriangles, std::vector<std::uint8_t>{1}, kBuild, kSkin);
    const std::uint32_t many = 1000;
    // The running totals are 2, 1002, 1005 and 1006. Only the first fits, and the last triangle is
    // left out too, although its single candidate would fit beside the first two in room that had
    // held four.
    const std::vector<std::uint32_t> counts = {2, many, 3, 1};
    for (std::size_t b = 0; b < counts.size(); ++b)
        candidates.SetCount(b, counts[b]);
    candidates.PlaceCandidates();
    EXPECT_EQ(candidates.GetSlots(0).size(), 2u);
    EXPECT_EQ(candidates.ClothMotion(0, clothTriangles[0].m_BoxMin, clothTriangles[0].m_BoxMax), 0.0f);
    for (std::size_t b = 1; b < 4; ++b) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(candidates.GetSlots(b).empty());
        // Infinite motion exceeds any finite budget, so an unlisted triangle can't be mistaken for
        // one with an empty but valid list.
        EXPECT_EQ(candidates.ClothMotion(b, clothTriangles[b].m_BoxMin, clothTriangles[b].m_BoxMax), INFINITY);
    }
}

TEST(SolverColliderCandidates, AListingThatFailsAtOnceWaitsBeforeTheNext)
{
    // A listing whose triangles had to walk the grid by the search after
    // it is not made again at every step: the searches walk for a while,
    // longer after each failure, and then list again.
    const int cloth = 0;
    const std::vector<InteractiveTriangle> clothTriangles = Boxes({vec3()});
    const std::vector<SweptBox> skinTriangles = SkinBoxes({vec3()});
    // Takes the object by reference because the record of earlier failures has to survive from one
    // call to the next. Returns how many searches walked before a listing was due.
    const auto waitAfterFailure = [&](ColliderCandidates& candidates) {
        candidates.BeginListing(&cloth, clothTriangles, 1, skinTriangles, std::vector<std::uint8_t>{1}, kBuild, kSkin);
        candidates.SetCount(0, 1);
        candidates.PlaceCandidates();
        candidates.EndSearch(0, 0.0f, 0.0f);
        // One triangle had to walk in the very first search after the listing, which makes it a
        // failure.
        candidates.EndSearch(1, 5.0f, 0.0f);
        int waited = 0;
        // The cap of 1000 keeps an endless wait from hanging the test; if both waits reached it,
        // the "longer than the first" check would fail.
        while (!candidates.ShouldList(true, 0.0f) && waited < 1000) {
            candidates.EndSearch(1, 5.0f, 0.0f);
            ++waited;
        }
        return waited;
    };
    ColliderCandidates candidates;
    const int first = waitAfterFailure(candidates);
    EXPECT_GT(first, 0);
    EXPECT_GT(waitAfterFailure(candidates), first);

    // A listing that served several searches is made again as soon as it
    // no longer holds.
    candidates.BeginListing(&cloth, clothTriangles, 1, skinTriangles, std::vector<std::uint8_t>{1}, kBuild, kSkin);
    candidates.SetCount(0, 1);
    candidates.PlaceCandidates();
    // Four searches in a row with no triangle walking. This runs on the object that has already
    // failed twice, so the check after the loop also shows that those failures no longer impose a
    // wait.
    for (int search = 0; search < 4; ++search) {
        EXPECT_FALSE(candidates.ShouldList(true, 0.0f));
        candidates.EndSearch(0, 0.1f, 0.0f);
    }
    candidates.EndSearch(1, 0.1f, 0.0f);
    EXPECT_TRUE(candidates.ShouldList(true, 0.0f));
}
