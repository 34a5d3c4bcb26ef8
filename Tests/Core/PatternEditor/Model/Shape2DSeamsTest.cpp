/*
 * Tests how seams are found between a pattern and internal shapes that run along its outline, and
 * how stitches are taken off an outline. Boundary points are built and normalized first, then the
 * uses of each point are collected from all the shapes, and only then is each shape searched for
 * stretches it shares with another. The remaining tests cover the direction of a span, which pairs
 * of shapes can be sewn, and who owns a removed stitch.
 */
#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/BoundaryPointUseMap.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

const std::vector<vec2> kSeamsSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// The automatic seams of one pattern, as the cloth preparation lays them.
std::vector<std::unique_ptr<SeamLinePair>> FindSeams(Pattern& pattern)
{
    // The uses of the pattern and of all its internal shapes go into the same maps before any
    // search starts, because a shared stretch shows up only when both owners are registered.
    // Searching the pattern first also fixes the order of the results.
    BoundaryPointUseMap uses;
    BoundaryPointOwnerMap owners;
    pattern.CollectBoundaryPointUses(uses, owners);
    for (Shape2D* inner : pattern.GetInternalShapes())
        inner->CollectBoundaryPointUses(uses, owners);
    SeamLinePairList found;
    pattern.FindSharedBoundarySeams(uses, owners, found);
    for (Shape2D* inner : pattern.GetInternalShapes())
        inner->FindSharedBoundarySeams(uses, owners, found);
    std::vector<std::unique_ptr<SeamLinePair>> out;
    // The pairs arrive as raw pointers and pass to unique_ptrs here, so the caller of this helper
    // frees them.
    for (SeamLinePair* pair : found)
        out.emplace_back(pair);
    return out;
}

}  // namespace

TEST(Shape2DSeams, SharedStraightStretchIsSewnFromBothSides)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamsSquare);
    Shape2D& inner = scene.AddInternal(pattern, {vec2(2, 0), vec2(8, 0)}, false, false);
    // These parameters cut the bottom edge at x = 2 and x = 8, exactly where the internal line
    // ends. The cuts give the outline points for those ends to merge with.
    pattern.GetLines()[0]->m_SeamPointParameters = {0.2f, 0.8f};
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));
    ASSERT_TRUE(scene.Normalize(pattern));

    const auto seams = FindSeams(pattern);
    ASSERT_EQ(seams.size(), 2u);
    // Found from the pattern's segment first, then from the internal line.
    const SeamLinePair& fromPattern = *seams[0];
    EXPECT_EQ(fromPattern.m_SideA.m_pShape, &pattern);
    EXPECT_EQ(fromPattern.m_SideB.m_pShape, &inner);
    const SeamLinePair& fromInner = *seams[1];
    EXPECT_EQ(fromInner.m_SideA.m_pShape, &inner);
    EXPECT_EQ(fromInner.m_SideB.m_pShape, &pattern);
    EXPECT_TRUE(fromInner.m_SideB.m_Direction);
    // Stored parameters refer to the whole outline. The bottom edge is its first quarter, so 0.2
    // and 0.8 of the edge become 0.05 and 0.2.
    EXPECT_FLOAT_EQ(fromInner.m_SideB.m_StoredStart, 0.05f);
    EXPECT_FLOAT_EQ(fromInner.m_SideB.m_StoredEnd, 0.2f);
    EXPECT_TRUE(fromInner.m_SideA.m_Generated && fromInner.m_SideB.m_Generated);
    EXPECT_FALSE(fromInner.ConnectsSewableShapes());  // a pattern and a plain line
}

TEST(Shape2DSeams, NoSeamAcrossACornerOrBetweenNeighbours)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamsSquare);
    // A chord from the bottom edge to the right edge: the pattern's way
    // between its ends turns at the corner (10, 0), far from the chord.
    scene.AddInternal(pattern, {vec2(5, 0), vec2(10, 5)}, false, false);
    // The cuts fall at (5, 0) and (10, 5), so both ends of the chord do meet outline points. Only
    // the way between them differs.
    pattern.GetLines()[0]->m_SeamPointParameters = {0.5f};
    pattern.GetLines()[1]->m_SeamPointParameters = {0.5f};
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));
    ASSERT_TRUE(scene.Normalize(pattern));
    EXPECT_TRUE(FindSeams(pattern).empty());

    // A lone pattern: its consecutive segments share points but are never sewn.
    PreparationScene alone;
    Pattern& single = alone.AddPattern(kSeamsSquare);
    ASSERT_TRUE(alone.BuildBoundaryPoints(single));
    ASSERT_TRUE(alone.Normalize(single));
    EXPECT_TRUE(FindSeams(single).empty());
}

TEST(Shape2DSeams, SegmentsWithInnerPointsAreNeverTheFirstSide)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamsSquare);
    Shape2D& inner = scene.AddInternal(pattern, {vec2(2, 0), vec2(8, 0)}, false, false);
    pattern.GetLines()[0]->m_SeamPointParameters = {0.2f, 0.8f};
    // The preparation steps are written out because the division counts have to be set after the
    // segments exist and before their boundary points are created.
    pattern.UpdateGeometry(false);
    inner.UpdateGeometry(false);
    pattern.CollectSegmentBreakParameters();
    pattern.RebuildSegments(scene.m_Sets);
    ASSERT_TRUE(pattern.BindSegmentsToLines());
    // Inner points at different places, so nothing merges (and splits) there.
    pattern.GetSegments()[1]->m_DivisionCount = 1;
    inner.GetSegments()[0]->m_DivisionCount = 2;
    pattern.ClearSegmentBoundaryPoints();
    ASSERT_TRUE(pattern.CreateSegmentBoundaryPoints(scene.m_Points));
    ASSERT_TRUE(inner.CreateSegmentBoundaryPoints(scene.m_Points));
    // Points of different shapes less than 1e-3 apart are joined through their roots. Here that
    // concerns the shared ends (2, 0) and (8, 0) and none of the inner points.
    for (UBP* a : scene.m_Points)
        for (UBP* b : scene.m_Points)
            if (a != b && a->m_pShape != b->m_pShape && (a->m_Position - b->m_Position).Length() < 1e-3f)
                a->FindRoot()->Merge(b->FindRoot());
    ASSERT_TRUE(scene.Normalize(pattern));
    EXPECT_TRUE(FindSeams(pattern).empty());
}

// A garment file can give a piece an internal shape without lines.
TEST(Shape2DSeams, ShapeWithoutLinesGivesNoSeam)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamsSquare);
    const Shape2D& inner = scene.AddInternal(pattern, {}, false, false);
    ASSERT_TRUE(inner.GetLines().empty());
    // Building and normalizing have to succeed for the pattern even though one of its internal
    // shapes contributes nothing.
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));
    ASSERT_TRUE(scene.Normalize(pattern));
    EXPECT_TRUE(FindSeams(pattern).empty());
}

TEST(Shape2DSeams, SpanDirectionAndSewableShapes)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamsSquare);
    // The length is set by hand, so 0.25 stands for 10 units. Going forward from 0.5 to 0.75
    // covers 10 units, as long as the first span, while the other way round covers 30. From 0.75
    // to 0.5 it is the reverse, hence the backward answer.
    pattern.GetLines().SetSegmentLength(40.0f);
    EXPECT_FALSE(pattern.ChooseSpanDirection(0.0f, 0.5f, &pattern, 0.0f, 0.5f));  // a tie goes backward
    EXPECT_TRUE(pattern.ChooseSpanDirection(0.0f, 0.25f, &pattern, 0.5f, 0.75f));
    EXPECT_FALSE(pattern.ChooseSpanDirection(0.0f, 0.25f, &pattern, 0.75f, 0.5f));

    Pattern& other = scene.AddPattern(kSeamsSquare);
    Shape2D& holeA = scene.AddInternal(pattern, {vec2(1, 1), vec2(2, 1), vec2(2, 2)}, true, true);
    Shape2D& holeB = scene.AddInternal(pattern, {vec2(5, 5), vec2(6, 5), vec2(6, 6)}, true, true);
    Shape2D& line = scene.AddInternal(pattern, {vec2(3, 3), vec2(4, 4)}, false, false);
    // The sides carry nothing but their shapes, which is all this question needs. Two patterns or
    // two holes can be sewn; a pattern with a hole, or open lines, cannot.
    const auto pairOf = [](Shape2D& a, Shape2D& b) {
        SeamLine sa;
        sa.m_pShape = &a;
        SeamLine sb;
        sb.m_pShape = &b;
        return SeamLinePair(sa, sb);
    };
    EXPECT_TRUE(pairOf(pattern, other).ConnectsSewableShapes());
    EXPECT_TRUE(pairOf(holeA, holeB).ConnectsSewableShapes());
    EXPECT_FALSE(pairOf(pattern, holeA).ConnectsSewableShapes());
    EXPECT_FALSE(pairOf(line, line).ConnectsSewableShapes());
}

TEST(Shape2DSeams, RemovingSelectedOutlineStitchesKeepsThemForUndo)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamsSquare);
    std::vector<OuterLineStitchShape2D*> stitches;
    for (int i = 0; i < 3; ++i) {
        auto* stitch = new OuterLineStitchShape2D();
        // The store owns the stitches and the second list says which ones are on the outline, so
        // each stitch has to go into both.
        pattern.GetOuterLineStitchStore().push_back(stitch);
        pattern.GetOuterLineStitches().push_back(stitch);
        stitches.push_back(stitch);
    }
    std::vector<Shape2D*> touched;
    std::vector<OuterLineStitchShape2DList> saved;
    // With nothing selected the call must not record anything, or undo would get a step that
    // changes nothing.
    pattern.RemoveSelectedOutlineStitches(touched, saved);
    EXPECT_FALSE(pattern.HasSelectedOutlineStitch());
    EXPECT_TRUE(touched.empty());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(pattern.GetOuterLineStitches().size(), 3u);

    stitches[0]->Select();
    stitches[2]->Select();
    EXPECT_TRUE(pattern.HasSelectedOutlineStitch());
    pattern.RemoveSelectedOutlineStitches(touched, saved);
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0], &pattern);
    ASSERT_EQ(saved.size(), 1u);
    // The saved list is the complete outline list from before the removal, in its old order, and
    // not just the two stitches taken off. It does not own them, so dropping it frees nothing.
    EXPECT_EQ(std::vector<OuterLineStitchShape2D*>(saved[0].begin(), saved[0].end()), stitches);
    EXPECT_FALSE(saved[0].OwnsElements());
    ASSERT_EQ(pattern.GetOuterLineStitches().size(), 1u);
    EXPECT_EQ(pattern.GetOuterLineStitches()[0], stitches[1]);
    EXPECT_EQ(pattern.GetOuterLineStitchStore().size(), 3u);  // still alive, owned by the store
}
