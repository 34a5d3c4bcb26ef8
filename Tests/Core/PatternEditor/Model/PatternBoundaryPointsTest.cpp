/*
 * Checks the boundary points a pattern creates for its outline and internal shapes, and the
 * marking of internal segments that must not take part in the mesh. Boundary points are built
 * first and normalized next, and MarkExcludedInternalSegments then sets flags on segments and
 * marks on points. Segments refer to points through UBPOnSegment entries, so the tests look at
 * both the segments' lists and the pattern's store.
 */
#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Segment.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

// A 100 x 100 piece with a corner at (100, 50), where an internal line leaves it.
const std::vector<vec2> kBoundaryPiece = {vec2(0, 0), vec2(100, 0), vec2(100, 50), vec2(100, 100), vec2(0, 100)};

// Follows each entry to the point behind it, since the mark sits on the UBP and not on the entry.
// An empty segment counts as unmarked.
bool AnyMarked(const Segment& segment)
{
    for (const UBPOnSegment* entry : segment.m_BoundaryPoints) {
        if (entry->GetUBP()->IsMarked())
            return true;
    }
    return false;
}

}  // namespace

TEST(PatternBoundaryPoints, InternalSegmentsOutsideThePieceOrInsideAHoleAreExcluded)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kBoundaryPiece);
    Shape2D& hole = scene.AddInternal(pattern, {vec2(20, 20), vec2(40, 20), vec2(40, 40), vec2(20, 40)}, true, true);
    // The corner at (100, 50) splits this line in two: segment 0 runs inside the piece, segment 1
    // from the outline out to (150, 50).
    Shape2D& leaving = scene.AddInternal(pattern, {vec2(50, 50), vec2(100, 50), vec2(150, 50)}, false, false);
    Shape2D& inHole = scene.AddInternal(pattern, {vec2(25, 30), vec2(35, 30)}, false, false);
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));
    ASSERT_TRUE(scene.Normalize(pattern));

    pattern.MarkExcludedInternalSegments();
    ASSERT_EQ(leaving.GetSegments().size(), 2u);
    EXPECT_FALSE(leaving.GetSegments()[0]->m_Excluded);
    EXPECT_TRUE(leaving.GetSegments()[1]->m_Excluded);
    ASSERT_FALSE(inHole.GetSegments().empty());
    for (const Segment* segment : inHole.GetSegments())
        EXPECT_TRUE(segment->m_Excluded);
    // The hole's own edge is still a boundary of the mesh and must stay in.
    for (const Segment* segment : hole.GetSegments())
        EXPECT_FALSE(segment->m_Excluded);
    // The point where the excluded part leaves the outline stays the outline's.
    for (const Segment* segment : pattern.GetSegments())
        EXPECT_FALSE(AnyMarked(*segment));
    for (const Segment* segment : hole.GetSegments())
        EXPECT_FALSE(AnyMarked(*segment));
    // The far end at (150, 50) belongs to the excluded part alone, so it is marked, unlike the
    // point at (100, 50) shared with the outline.
    EXPECT_TRUE(leaving.GetSegments()[1]->m_BoundaryPoints.back()->GetUBP()->IsMarked());
}

TEST(PatternBoundaryPoints, TheStoreIsRebuiltAndCleared)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kBoundaryPiece);
    Shape2D& line = scene.AddInternal(pattern, {vec2(20, 50), vec2(80, 50)}, false, false);
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));

    // The scene has already built the points once, so this call runs on a pattern whose store is
    // filled.
    ASSERT_TRUE(pattern.BuildBoundaryPoints());
    const size_t created = pattern.GetBoundaryPoints().size();
    EXPECT_GE(created, 7u);  // five corners and the line's two ends at least
    for (const Segment* segment : pattern.GetSegments())
        EXPECT_GE(segment->m_BoundaryPoints.size(), 2u);
    ASSERT_FALSE(line.GetSegments().empty());
    EXPECT_GE(line.GetSegments()[0]->m_BoundaryPoints.size(), 2u);
    // Each point records the shape it was made for, and the pattern's store holds those of the
    // internal line too.
    for (const UBP* point : pattern.GetBoundaryPoints())
        EXPECT_TRUE(point->m_pShape == &pattern || point->m_pShape == &line);

    pattern.RebuildLineSegmentLists();
    EXPECT_FALSE(pattern.GetLines()[0]->m_Segments.empty());

    pattern.ClearBoundaryPoints();
    EXPECT_TRUE(pattern.GetBoundaryPoints().empty());
    // Emptying the store is not enough: the segments' entries, on the outline and on the internal
    // line, would otherwise still refer to points that are gone.
    for (const Segment* segment : pattern.GetSegments())
        EXPECT_TRUE(segment->m_BoundaryPoints.empty());
    EXPECT_TRUE(line.GetSegments()[0]->m_BoundaryPoints.empty());
}
