/*
 * Checks two operations of PatternList on small square pieces: dropping pieces whose selected
 * points would leave too little outline, and finding the piece under a point. Both pass over
 * locked pieces. Removal hands the pieces back to the caller, while picking depends on list order
 * and on the interior of each piece.
 */
#include "Ingredient/PatternList.h"

#include "Ingredient/Camera.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tandrel;

namespace {

std::vector<vec2> PickListSquare(float x, float y, float side)
{
    // The corners run around the square and the first is not repeated, so points 0 and 1 are
    // neighbours.
    return {vec2(x, y), vec2(x + side, y), vec2(x + side, y + side), vec2(x, y + side)};
}

Pattern* NewPickPiece(const std::vector<vec2>& outline)
{
    auto* pattern = new Pattern(outline);
    pattern->UpdateGeometry(false);
    return pattern;
}

// One pixel is one world unit.
std::unique_ptr<Camera> NewPickCamera()
{
    // The view is 100 pixels wide for an ortho width of 50, so that width counts from the centre
    // to one side. The pick distance of 4 is therefore the same in pixels and in world units.
    auto camera = std::make_unique<Camera>();
    camera->SetViewportRect(0, 0, 100, 100);
    camera->SetOrthoWidth(50.0f);
    return camera;
}

}  // namespace

TEST(PatternListPick, APieceWhoseSelectionLeavesTooFewPointsIsRemovedALockedOneStays)
{
    PatternList list(true);
    Pattern* consumed = NewPickPiece(PickListSquare(0, 0, 10));
    Pattern* locked = NewPickPiece(PickListSquare(0, 0, 10));
    Pattern* onePoint = NewPickPiece(PickListSquare(0, 0, 10));
    Pattern* byLine = NewPickPiece(PickListSquare(0, 0, 10));
    for (Pattern* p : {consumed, locked, onePoint, byLine})
        list.push_back(p);
    // Two adjacent corners of a closed square leave two: too few.
    for (Pattern* p : {consumed, locked}) {
        p->GetPoints()[0]->m_Selected = true;
        p->GetPoints()[1]->m_Selected = true;
    }
    locked->SetLocked(true);
    // One selected corner leaves three, which is still enough for a piece.
    onePoint->GetPoints()[2]->m_Selected = true;
    // Selecting a line counts for both its end points, so this piece is left with two corners as
    // well.
    byLine->GetLines()[1]->Select();

    list.RemoveConsumedPatterns();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], locked);
    EXPECT_EQ(list[1], onePoint);
    // Removed, not deleted: the delete command keeps them for undo.
    delete consumed;
    delete byLine;
}

TEST(PatternListPick, PickShapeGivesTheFirstPieceInListOrderWithThePointInside)
{
    const auto camera = NewPickCamera();
    PatternList list(true);
    Pattern* locked = NewPickPiece(PickListSquare(0, 0, 100));
    Pattern* first = NewPickPiece(PickListSquare(0, 0, 100));
    Pattern* second = NewPickPiece(PickListSquare(50, 0, 100));
    for (Pattern* p : {locked, first, second})
        list.push_back(p);
    locked->SetLocked(true);
    auto inner = std::make_unique<Shape2D>(PickListSquare(120, 40, 20), second, true, false);
    second->AddChildShape(inner.get());
    second->UpdateBoundingRectangle(true);

    // The point lies inside three pieces. The locked one comes first but is skipped, and the next
    // in the list wins over the later one.
    EXPECT_EQ(list.PickShape(vec2(60, 50), 4.0f, camera.get()), first);
    // A hit on an internal shape names its piece.
    EXPECT_EQ(list.PickShape(vec2(130, 50), 4.0f, camera.get()), second);
    // Only the interior counts: right beside an outline is a miss.
    EXPECT_EQ(list.PickShape(vec2(152, 50), 4.0f, camera.get()), nullptr);
    EXPECT_EQ(list.PickShape(vec2(400, 50), 4.0f, camera.get()), nullptr);
    EXPECT_EQ(PatternList().PickShape(vec2(60, 50), 4.0f, camera.get()), nullptr);
    // The inner shape belongs to this test and is destroyed before the list, so the piece has to
    // let go of it first.
    second->RemoveChild(inner.get());
}
