/*
 * Checks a list of pattern pieces against small rectangles whose results can be worked out by
 * hand: lookup, bounds, removal, overlap, layout, numbering, seam activation and links. NewPiece
 * refreshes the geometry before the bounding rectangle, and the bounds, overlap and layout tests
 * depend on that stored rectangle. Pieces are pushed as raw pointers, and the tests delete by hand
 * only those that a removal has taken out of the list.
 */
#include "Ingredient/PatternList.h"

#include "Ingredient/Element.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tandrel;

namespace {

std::vector<vec2> Rectangle(float x0, float y0, float x1, float y1)
{
    return {vec2(x0, y0), vec2(x1, y0), vec2(x1, y1), vec2(x0, y1)};
}

Pattern* NewPiece(const std::vector<vec2>& outline)
{
    auto* pattern = new Pattern(outline);
    pattern->UpdateGeometry(false);
    pattern->UpdateBoundingRectangle(true);
    return pattern;
}

}  // namespace

TEST(PatternList, FindByGidGivesTheFirstMatch)
{
    PatternList list(true);
    EXPECT_EQ(list.FindByGid(5), nullptr);
    for (int i = 0; i < 3; ++i)
        list.push_back(NewPiece(Rectangle(0, 0, 10, 10)));
    list[1]->SetGID(5);
    list[2]->SetGID(5);
    EXPECT_EQ(list.FindByGid(5), list[1]);
    EXPECT_EQ(list.FindByGid(6), nullptr);
}

TEST(PatternList, BoundingBoxOverTheStoredRectangles)
{
    PatternList list(true);
    vec2 lo;
    vec2 hi;
    list.GetBoundingBox(lo, hi);
    // With no pieces the box stays inverted, low at the largest float and high at its negative, so
    // a caller must expect lo > hi for an empty list.
    EXPECT_EQ(lo.x, std::numeric_limits<float>::max());
    EXPECT_EQ(hi.y, -std::numeric_limits<float>::max());

    list.push_back(NewPiece(Rectangle(0, 0, 10, 10)));
    list.push_back(NewPiece(Rectangle(-5, 20, 3, 40)));
    list.GetBoundingBox(lo, hi);
    // Each axis is taken separately: -5 and 40 come from the second piece, 0 and 10 from the
    // first.
    EXPECT_EQ(lo, vec2(-5, 0));
    EXPECT_EQ(hi, vec2(10, 40));
    EXPECT_FALSE(list.HasSizes());
    list.SetSizeNames({QStringLiteral("M")});
    EXPECT_TRUE(list.HasSizes());
}

TEST(PatternList, ConsumedPiecesLeaveTheListUnlessLocked)
{
    PatternList list(true);
    Pattern* locked = NewPiece(Rectangle(0, 0, 10, 10));
    Pattern* first = NewPiece(Rectangle(0, 0, 10, 10));
    Pattern* second = NewPiece(Rectangle(0, 0, 10, 10));
    Pattern* kept = NewPiece(Rectangle(0, 0, 10, 10));
    for (Pattern* p : {locked, first, second, kept})
        list.push_back(p);
    for (Pattern* p : {locked, first, second})
        p->SelectAllPointsAndLines();
    // Having its points and lines selected is what marks a piece as consumed; this one is selected
    // too, so only the lock keeps it in the list.
    locked->SetLocked(true);

    list.RemoveConsumedPatterns();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], locked);
    EXPECT_EQ(list[1], kept);
    // Removed, not deleted: the delete command keeps them for undo.
    delete first;
    delete second;
}

TEST(PatternList, MostlyOverlappingNeedsSevenTenthsOfThePieceCount)
{
    PatternList crossing(true);
    // Each square is 100 wide and shifted by 10, so even the first and last overlap, from 40 to
    // 100, and all ten pairs count.
    for (int i = 0; i < 5; ++i)
        crossing.push_back(NewPiece(Rectangle(10.0f * i, 10.0f * i, 100 + 10.0f * i, 100 + 10.0f * i)));
    EXPECT_TRUE(crossing.AreMostlyOverlapping());

    PatternList two(true);
    two.push_back(NewPiece(Rectangle(0, 0, 100, 100)));
    two.push_back(NewPiece(Rectangle(50, 50, 150, 150)));
    // One overlapping pair is less than 0.7 * 2 = 1.4, so two pieces fail even though they do
    // overlap.
    EXPECT_FALSE(two.AreMostlyOverlapping());

    PatternList apart(true);
    for (int i = 0; i < 4; ++i)
        apart.push_back(NewPiece(Rectangle(200.0f * i, 0, 200.0f * i + 100, 100)));
    EXPECT_FALSE(apart.AreMostlyOverlapping());
}

TEST(PatternList, LayOutInRowsPlacesPiecesSideBySide)
{
    PatternList list(true);
    for (int i = 0; i < 4; ++i)
        list.push_back(NewPiece(Rectangle(500.0f, 300.0f * i, 600.0f, 300.0f * i + 50)));
    list.LayOutInRows(0, 3);
    // Three pieces of 100 by 50 fill a row edge to edge, and the fourth starts a new row 75
    // further on, which leaves a gap of 25. The positions are centres, not corners.
    const vec2 expected[] = {vec2(0, 0), vec2(100, 0), vec2(200, 0), vec2(0, 75)};
    for (size_t j = 0; j < list.size(); ++j) {
        const vec2 centre = list[j]->GetBoundingRectangle().GetCenter();
        EXPECT_NEAR(centre.x, expected[j].x, 1e-3f) << j;
        EXPECT_NEAR(centre.y, expected[j].y, 1e-3f) << j;
        EXPECT_FALSE(list[j]->IsSelected()) << j;
    }
}

TEST(PatternList, UpdateIndicesNumbersThePieces)
{
    PatternList list(true);
    for (int i = 0; i < 3; ++i)
        list.push_back(NewPiece(Rectangle(0, 0, 10, 10)));
    list.UpdateIndices();
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->GetIndex(), static_cast<int32_t>(i));
}

TEST(PatternList, SeamPairsOnAPieceFollowItsActivation)
{
    Pattern pattern(Rectangle(0, 0, 10, 10));
    Pattern other(Rectangle(20, 0, 30, 10));
    SeamLinePairList pairs(true);
    auto* own = new SeamLinePair();
    // One side on the piece is enough for the pair to follow it; side A is left unset.
    own->m_SideB.m_pShape = &pattern;
    auto* foreign = new SeamLinePair();
    foreign->m_SideA.m_pShape = &other;
    foreign->m_SideB.m_pShape = &other;
    pairs.push_back(own);
    pairs.push_back(foreign);

    SetSeamPairsActiveForPattern(&pattern, false, pairs);
    EXPECT_FALSE(own->IsActive());
    EXPECT_TRUE(foreign->IsActive());
    SetSeamPairsActiveForPattern(&pattern, true, pairs);
    EXPECT_TRUE(own->IsActive());
}

TEST(PatternList, LinkedLinesAreThoseWithALinkOrOwnerId)
{
    PatternList list(true);
    EXPECT_FALSE(list.HasLinkedLines());
    list.push_back(NewPiece(Rectangle(0, 0, 10, 10)));
    list.push_back(NewPiece(Rectangle(20, 0, 30, 10)));
    ASSERT_GE(list[1]->GetLines().size(), 4u);
    // A global id alone does not link a line.
    list[1]->GetLines()[2]->m_GID = 9;
    EXPECT_FALSE(list.HasLinkedLines());

    struct Case {
        uint32_t linkId;
        uint32_t ownerId;
        bool linked;
    };
    // The same line is reused, and the last case sets both ids back to 0, so the answer must come
    // from the current values. Only the second piece has links, which makes the search go past the
    // first.
    for (const Case& c : {Case{3, 0, true}, Case{0, 4, true}, Case{0, 0, false}}) {
        Line* line = list[1]->GetLines()[3];
        line->m_LinkId = c.linkId;
        line->m_OwnerId = c.ownerId;
        EXPECT_EQ(list.HasLinkedLines(), c.linked) << c.linkId << " " << c.ownerId;
    }
}
