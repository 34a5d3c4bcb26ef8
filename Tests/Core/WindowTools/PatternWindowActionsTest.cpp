// The pattern window's sub-layer tool and its cloth-vertex tools.
#include "Cloth/ClothController.h"
#include "WindowTools/PatternWindowEditClothWindowAction.h"
#include "WindowTools/SetSubLayerAction.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/SubLayer.h"
#include "Core/PatternEditorCommandScene.h"
#include "Support/PatternWindowDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternEditorCommandScene;

constexpr int32_t kActionsShift = ViewControlSettings::kShiftMask;
constexpr int32_t kActionsControl = ViewControlSettings::kCtrlMask;

// Sends the press alone, straight to the tool, and drops the cursor it answers with.
void ActionsTestClick(PatternWindowAction& action, const vec2& point, int32_t keys = 0)
{
    int32_t cursor = -1;
    action.OnMousePress(point, true, keys, cursor);
}

TEST(SetSubLayerAction, TwoPatternsPickedInEitherOrderMakeOneSubLayer)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    scene.editor.SetEditMode(PatternEditor::ModeSetSubLayer);
    auto* action = dynamic_cast<SetSubLayerAction*>(scene.editor.GetAction());
    ASSERT_NE(action, nullptr);

    ActionsTestClick(*action, vec2(50, 50));
    ActionsTestClick(*action, vec2(50, 50));
    EXPECT_TRUE(scene.editor.GetSubLayers().empty()) << "the first pattern again adds nothing";
    ActionsTestClick(*action, vec2(250, 50));
    ASSERT_EQ(scene.editor.GetSubLayers().size(), 1u);
    // The pattern picked last becomes the upper one, the first pick the lower one.
    EXPECT_EQ(scene.editor.GetSubLayers()[0].GetUpper(), b);
    EXPECT_EQ(scene.editor.GetSubLayers()[0].GetLower(), a);
    EXPECT_EQ(scene.Records(), 1u);
    // A finished pair clears the pick, so the next click starts a new pair.
    EXPECT_EQ(action->GetUpperId(), 0u);

    // Picks the same pair in both orders. The shift of 30 keeps the clicks inside the squares but
    // off the line y = 50 between their centres, where a click can act on the existing sub-layer
    // instead.
    for (const auto& [first, second] : {std::pair{vec2(50, 50), vec2(250, 50)}, std::pair{vec2(250, 50), vec2(50, 50)}}) {
        ActionsTestClick(*action, first + vec2(0, 30));
        ActionsTestClick(*action, second + vec2(0, 30));
    }
    EXPECT_EQ(scene.editor.GetSubLayers().size(), 1u);
    EXPECT_EQ(scene.Records(), 1u);

    scene.editor.Undo();
    EXPECT_TRUE(scene.editor.GetSubLayers().empty());
}

TEST(SetSubLayerAction, TheMarkerTurnsTheDirectionAndDeleteTakesOnlySelectedOnes)
{
    PatternEditorCommandScene scene;
    scene.PlaceSquare(0, 0, 100);
    scene.PlaceSquare(200, 0, 100);
    scene.editor.SetEditMode(PatternEditor::ModeSetSubLayer);
    PatternWindowAction* action = scene.editor.GetAction();
    ActionsTestClick(*action, vec2(50, 50));
    ActionsTestClick(*action, vec2(250, 50));
    ASSERT_EQ(scene.editor.GetSubLayers().size(), 1u);

    // The marker sits halfway between the centres, inside neither pattern.
    ActionsTestClick(*action, vec2(150, 50));
    EXPECT_FALSE(scene.editor.GetSubLayers()[0].GetDirection());
    EXPECT_EQ(scene.Records(), 2u);

    // The click on the marker turned the direction without selecting the sub-layer, so there is
    // nothing to delete and no record is added.
    scene.editor.DeleteSelection();
    EXPECT_EQ(scene.editor.GetSubLayers().size(), 1u) << "nothing selected, nothing deleted";
    EXPECT_EQ(scene.Records(), 2u);
    // This point is outside the first square, which ends at x = 100, and 30 short of the marker:
    // it hits the connecting line, which selects the sub-layer and leaves its direction alone.
    ActionsTestClick(*action, vec2(120, 50));
    EXPECT_TRUE(scene.editor.GetSubLayers()[0].m_Selected);
    scene.editor.DeleteSelection();
    EXPECT_TRUE(scene.editor.GetSubLayers().empty());
    EXPECT_EQ(scene.Records(), 3u);
    scene.editor.Undo();
    EXPECT_EQ(scene.editor.GetSubLayers().size(), 1u);
}

TEST(PatternWindowEditClothWindowAction, CursorsFollowModeRegionAndModifiers)
{
    struct CursorCase {
        int32_t kind;
        int32_t pin;
        int32_t keys;
        int32_t cursor;
    };
    // The numbers follow a pattern: 62, plus 4 for kind 1, plus 12 for pin 1, plus 0 without keys,
    // 1 for both keys, 2 for Control and 3 for Shift. Kind 1 with pin 1 and Shift gives 62 + 4 +
    // 12 + 3 = 81.
    const std::vector<CursorCase> cases = {
        {0, 0, 0, 62}, {0, 0, kActionsControl, 64}, {0, 0, kActionsShift, 65}, {0, 0, kActionsShift | kActionsControl, 63},
        {1, 0, 0, 66}, {1, 0, kActionsControl, 68}, {1, 0, kActionsShift, 69}, {1, 0, kActionsShift | kActionsControl, 67},
        {0, 1, 0, 74}, {0, 1, kActionsControl, 76}, {0, 1, kActionsShift, 77}, {0, 1, kActionsShift | kActionsControl, 75},
        {1, 1, 0, 78}, {1, 1, kActionsControl, 80}, {1, 1, kActionsShift, 81}, {1, 1, kActionsShift | kActionsControl, 79},
    };
    // The library is shared by all tests of the process, so the button state is set here and not
    // taken over from an earlier one.
    Library::Instance().SetCurrentMouseButtons(0);
    for (const CursorCase& c : cases) {
        PatternWindowEditClothWindowAction action(c.kind, c.pin, nullptr);
        int32_t cursor = -1;
        action.OnKeyPress(c.keys, cursor);
        EXPECT_EQ(cursor, c.cursor) << c.kind << ' ' << c.pin << ' ' << c.keys;
    }
}

// Two 10 mm squares of four mesh vertices each in a cloth controller of the
// document; vertex 1 of the first is pinned.
class ClothToolGarment {
public:
    // The squares cover x 0 to 10 and 20 to 30. In each, vertices 0 and 1 lie on y = 0 and
    // vertices 2 and 3 on y = 10, so a box that ends at y = 5 can reach the first two only. A
    // pattern has the same index here as in the controller. Declare the garment after the scene,
    // so that it is destroyed while the scene's patterns still exist.
    explicit ClothToolGarment(PatternEditorCommandScene& scene)
    {
        Library::Instance().AddController(m_cloth);
        for (float x : {0.0f, 20.0f}) {
            Pattern* pattern = scene.PlaceSquare(x, 0, 10);
            pattern->m_Positions = {vec2(x, 0), vec2(x + 10, 0), vec2(x + 10, 10), vec2(x, 10)};
            pattern->m_VertexCount = 4;
            pattern->m_TriangleCount = 2;
            pattern->m_Indices = {0, 1, 2, 0, 2, 3};
            pattern->GetPositions3D() = {vec3(x, 0, 0), vec3(x + 10, 0, 0), vec3(x + 10, 10, 0), vec3(x, 10, 0)};
            m_cloth->GetPatterns().push_back(pattern);
            pattern->SetClothController(m_cloth);
            patterns.push_back(pattern);
        }
        patterns[0]->GetPinnedVertices().assign(4, 0);
        patterns[0]->GetPinnedVertices()[1] = 1;
    }
    ~ClothToolGarment()
    {
        // The links are cut on both sides before the controller leaves the library: the patterns
        // belong to the scene and must not keep a pointer to it.
        for (Pattern* pattern : patterns)
            pattern->SetClothController(nullptr);
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }
    // A copy would hold the same controller and remove it from the library a second time.
    ClothToolGarment(const ClothToolGarment&) = delete;
    ClothToolGarment& operator=(const ClothToolGarment&) = delete;

    ClothController& Cloth() { return *m_cloth; }
    std::vector<Pattern*> patterns;

private:
    ClothController* m_cloth = new ClothController;
};

// The press and the move carry the keys; the release takes only a point.
void ActionsTestDrag(PatternWindowAction& action, const vec2& from, const vec2& to, int32_t keys = 0)
{
    int32_t cursor = -1;
    action.OnMousePress(from, true, keys, cursor);
    action.OnMouseMove(to, true, keys, cursor);
    action.OnMouseRelease(to);
}

TEST(PatternWindowEditClothWindowAction, ABoxSelectsTheSameUnpinnedVerticesFromEitherCorner)
{
    PatternEditorCommandScene scene;
    ClothToolGarment garment(scene);
    scene.editor.SetEditMode(PatternEditor::ModeBoxSelectClothVertices);
    PatternWindowAction* action = scene.editor.GetAction();
    ASSERT_NE(action, nullptr);

    // The box spans x -5 to 25 and y -5 to 5. It holds (0, 0) and (10, 0) of the first square, the
    // latter pinned, and (20, 0) of the second, whose vertex 1 at x = 30 stays outside. So both
    // squares end with vertex 0, for different reasons.
    ActionsTestDrag(*action, vec2(25, 5), vec2(-5, -5));
    const std::set<uint32_t> expected = {0};  // vertex 1 is pinned
    EXPECT_EQ(garment.patterns[0]->GetSelected3DVertices(), expected);
    EXPECT_EQ(garment.patterns[1]->GetSelected3DVertices(), expected);
    const size_t records = scene.Records();
    EXPECT_GE(records, 1u);

    // Without clearing, the second drag would pass on what the first one had selected.
    for (Pattern* pattern : garment.patterns)
        pattern->ClearVertexSelection();
    ActionsTestDrag(*action, vec2(-5, -5), vec2(25, 5));
    EXPECT_EQ(garment.patterns[0]->GetSelected3DVertices(), expected);
    EXPECT_EQ(garment.patterns[1]->GetSelected3DVertices(), expected);

    // Control takes vertices out of the selection again.
    ActionsTestDrag(*action, vec2(-5, -5), vec2(5, 5), kActionsControl);
    // The small box reaches only the corner (0, 0), so the second square keeps its vertex.
    EXPECT_TRUE(garment.patterns[0]->GetSelected3DVertices().empty());
    EXPECT_EQ(garment.patterns[1]->GetSelected3DVertices(), expected);
}

TEST(PatternWindowEditClothWindowAction, TheGatheredVerticesOfALassoAreThoseInside)
{
    PatternEditorCommandScene scene;
    ClothToolGarment garment(scene);
    PatternWindowEditClothWindowAction lasso(1, 1, &scene.editor.GetCamera());
    int32_t cursor = -1;
    lasso.OnMousePress(vec2(-5, -5), true, 0, cursor);
    // Half a millimetre from the pressed point, so the lasso still holds that point alone.
    lasso.OnMouseMove(vec2(-4.5f, -5), true, 0, cursor);
    EXPECT_EQ(lasso.GetRegion().GetPoints().size(), 1u) << "closer than 1 mm adds no point";
    for (const vec2& p : {vec2(35, -5), vec2(35, 5), vec2(-5, 5)})
        lasso.OnMouseMove(p, true, 0, cursor);
    // Gather before the release, which empties the region. The lasso runs around y -5 to 5 over
    // both squares and so holds their vertices 0 and 1. The pinned vertex {0, 1} is in the set
    // too, unlike in the box selection above.
    const auto inside = lasso.CollectVerticesInRegion(garment.Cloth());
    const PatternWindowEditClothWindowAction::VertexRefSet expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(inside, expected);
    lasso.OnMouseRelease(vec2(-5, 5));
    EXPECT_TRUE(lasso.GetRegion().IsEmpty());
}

// The window's events reach the tool of modes 31 to 35 through the editor:
// the press, the moves and the release of a box drawn on the window.
TEST(PatternWindowEditClothWindowAction, TheWindowsPressMoveAndReleaseReachTheTool)
{
    PatternEditorCommandScene scene;
    ClothToolGarment garment(scene);
    Tandrel::Test::PatternWindowDriver driver(scene.editor);
    // The driver works in window coordinates, so pattern points are converted first.
    const auto at = [&driver](float x, float y) { return driver.ToWindow(vec2(x, y)); };
    scene.editor.SetEditMode(PatternEditor::ModeBoxSelectClothVertices);

    driver.Press(at(25, 5));
    // 62 is the cursor the table above gives for kind 0, pin 0 and no keys, so the press reached
    // the box tool.
    EXPECT_EQ(driver.cursor, 62);
    EXPECT_TRUE(driver.Move(at(10, 0)));
    EXPECT_TRUE(driver.Move(at(-5, -5)));
    driver.Release(at(-5, -5));
    const std::set<uint32_t> expected = {0};  // vertex 1 is pinned
    EXPECT_EQ(garment.patterns[0]->GetSelected3DVertices(), expected);
    EXPECT_EQ(garment.patterns[1]->GetSelected3DVertices(), expected);
    const auto* action = dynamic_cast<const PatternWindowEditClothWindowAction*>(scene.editor.GetAction());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->GetRegion().IsEmpty()) << "the release closed and cleared the box";

    // A hover with Shift held shows the tool's Shift cursor.
    driver.Move(at(40, 40), Tandrel::Test::PatternWindowDriver::kShift, 0);
    // The box is closed and no button is down, yet the tool still answers the move: 62 + 3 for
    // Shift.
    EXPECT_EQ(driver.cursor, 65);
}

TEST(SetSubLayerAction, ClicksOnTheWindowMakeASubLayerAndTheReleaseDoesNothing)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    Tandrel::Test::PatternWindowDriver driver(scene.editor);
    const auto at = [&driver](float x, float y) { return driver.ToWindow(vec2(x, y)); };
    scene.editor.SetEditMode(PatternEditor::ModeSetSubLayer);

    driver.Click(at(50, 50));
    const auto* action = dynamic_cast<const SetSubLayerAction*>(scene.editor.GetAction());
    ASSERT_NE(action, nullptr);
    // While the pair is open, the first pattern's id stands in the upper place and the hovered one
    // in the lower. The finished sub-layer is the other way round, with b on top.
    EXPECT_EQ(action->GetUpperId(), a->GetId());
    driver.Move(at(250, 50), 0, 0);
    EXPECT_EQ(action->GetLowerId(), b->GetId()) << "the hover marks the candidate";
    EXPECT_EQ(driver.cursor, 0);
    driver.Click(at(250, 50));
    ASSERT_EQ(scene.editor.GetSubLayers().size(), 1u);
    EXPECT_EQ(scene.editor.GetSubLayers()[0].GetUpper(), b);
    // Two full clicks and a hover leave one record, so neither release added a step to undo.
    EXPECT_EQ(scene.Records(), 1u);
}

}  // namespace
}  // namespace Tandrel
