/*
 * Checks the tools of the 3D view: which tool an interaction mode brings, what a switch carries
 * over, and how the cloth tools collect vertices and choose their cursor. SetInteractionMode
 * stores the mode in the Library, changes the current tool, and passes the change on to the
 * cloth's display mode and to the pattern editor behind the main frame. The fixture starts from
 * mode 0 with known mouse bindings and restores both, since they are shared. Some tests work on a
 * tool or a region directly, with no view.
 */
#include "Cloth/ClothController.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "WindowTools/AvatarWindowEditClothWindowAction.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "WindowTools/Gizmo.h"
#include "WindowTools/AvatarWindowEditTextureAction.h"
#include "WindowTools/AvatarWindowMoveObjectAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/ClothControllerScenes.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

class ToolSwitchMainFrame : public MainFrameBase {
public:
    View2DBase* GetView2D() override { return &view2D; }
    View2DBase view2D;
};

// The Library's interaction mode comes back after each test.
class ToolSwitchTest : public ::testing::Test {
protected:
    // Orbit on the right button, zoom on left and right, pan with Alt on
    // the middle button: the left button alone is the select click.
    void SetUp() override
    {
        Library& library = Library::Instance();
        m_savedMode = library.GetToolKind3D();
        m_savedSettings = *library.GetViewControlSettings();
        // Set before a view is built: several tests take the current tool straight from a new view
        // and rely on the one that belongs to mode 0.
        library.SetToolKind3D(0);
        ViewControlSettings& s = *library.GetViewControlSettings();
        s.SetRotationKey1(0);
        s.SetRotationKey2(0);
        s.SetRotationMouse(1);
        s.SetZoomKey1(0);
        s.SetZoomKey2(0);
        s.SetZoomMouse(3);
        s.SetPanningKey1(2);
        s.SetPanningKey2(0);
        s.SetPanningMouse(2);
        s.SetPanningSubMouse(2);
        s.SetPopupMenuKey1(2);
        s.SetPopupMenuMouse(2);
    }
    void TearDown() override
    {
        Library::Instance().SetToolKind3D(m_savedMode);
        *Library::Instance().GetViewControlSettings() = m_savedSettings;
    }

    int32_t m_savedMode = 0;
    ViewControlSettings m_savedSettings;
};

TEST_F(ToolSwitchTest, EveryModeGetsItsTool)
{
    View3DBase view;
    struct Row {
        int32_t mode;
        const char* tool;
        int32_t regionKind;
        int32_t pinMode;
    };
    // For modes 13 to 16 the region kind alternates and the pin mode changes after two: with n =
    // mode - 13 they are n % 2 and n / 2, so mode 15 has kind 0 and pin mode 1. Mode 0 comes again
    // at the end to show that its tool returns after a mode without one. In the other rows -1
    // marks fields that are not compared.
    const Row rows[] = {{0, "move", -1, -1},   {1, "none", -1, -1}, {6, "texture", -1, -1},
                        {7, "none", -1, -1},   {12, "texture", -1, -1}, {13, "cloth", 0, 0},
                        {14, "cloth", 1, 0},   {15, "cloth", 0, 1},  {16, "cloth", 1, 1},
                        {2, "none", -1, -1},   {0, "move", -1, -1}};
    for (const Row& row : rows) {
        view.SetInteractionMode(row.mode);
        AvatarWindowAction* tool = view.GetCurrentAction();
        EXPECT_EQ(Library::Instance().GetToolKind3D(), row.mode);
        const std::string kind = tool == nullptr                                                     ? "none"
                                 : dynamic_cast<AvatarWindowMoveObjectAction*>(tool) != nullptr     ? "move"
                                 : dynamic_cast<AvatarWindowEditTextureAction*>(tool) != nullptr    ? "texture"
                                 : dynamic_cast<AvatarWindowEditClothWindowAction*>(tool) != nullptr ? "cloth"
                                                                                                     : "other";
        EXPECT_EQ(kind, row.tool) << row.mode;
        if (auto* cloth = dynamic_cast<AvatarWindowEditClothWindowAction*>(tool)) {
            EXPECT_EQ(cloth->GetRegion().GetKind(), row.regionKind) << row.mode;
            EXPECT_EQ(cloth->GetPinMode(), row.pinMode) << row.mode;
        }
    }
}

TEST_F(ToolSwitchTest, TheSameModeAgainKeepsItsToolAndThePickSurvivesASwitch)
{
    View3DBase view;
    AvatarWindowAction* first = view.GetCurrentAction();
    view.SetInteractionMode(0);
    // The same address is required, so choosing the current mode again must not replace the tool
    // and lose what it holds.
    EXPECT_EQ(view.GetCurrentAction(), first);

    Element picked;
    dynamic_cast<AvatarWindowPickingBase*>(first)->SetPickedElementId(picked.GetId());
    // Each step in this list changes the type of the tool, so the picked id has to be carried from
    // one object to the next. Modes without a tool are left out, because there would be nothing to
    // ask for the id.
    for (const int32_t mode : {6, 13, 12, 16, 0}) {
        view.SetInteractionMode(mode);
        auto* tool = dynamic_cast<AvatarWindowPickingBase*>(view.GetCurrentAction());
        ASSERT_NE(tool, nullptr) << mode;
        EXPECT_EQ(tool->GetPickedElementId(), picked.GetId()) << mode;
    }
}

// The piece chosen in the 2D window takes the gizmo over from the one
// picked before, which the selection has left.
TEST_F(ToolSwitchTest, ThePickFollowsTheSelectionToAnotherPiece)
{
    ::Tandrel::Test::ClothSceneGarment garment;
    // The pieces are placed at z = 100 and z = -100, so the z of the picked point shows which one
    // the gizmo sits on.
    Pattern& front = garment.AddGrid(2, 2, 100.0f, vec3(0, 1000, 100));
    Pattern& back = garment.AddGrid(2, 2, 100.0f, vec3(0, 1000, -100));
    garment.Register();
    View3DBase view;
    auto* tool = dynamic_cast<AvatarWindowPickingBase*>(view.GetCurrentAction());
    ASSERT_NE(tool, nullptr);
    front.Select();
    tool->SetPickedElementId(front.GetId());
    // Still selected, the picked piece keeps the pick.
    view.SyncPickedFromSelection();
    EXPECT_EQ(tool->GetPickedElementId(), front.GetId());

    front.Unselect();
    back.Select();
    view.SyncPickedFromSelection();
    EXPECT_EQ(tool->GetPickedElementId(), back.GetId());
    EXPECT_FLOAT_EQ(tool->GetPickedPoint().z, back.GetPosition().z);

    // With no piece selected the pick is let go.
    back.Unselect();
    view.SyncPickedFromSelection();
    EXPECT_EQ(tool->GetPickedElementId(), 0u);
}

// A cloth that switches without a solver behind it.
class ToolSwitchCloth : public ClothController {
public:
    void SetActive(bool active) override { Controller::SetActive(active); }
};

TEST_F(ToolSwitchTest, StartingTheSimulationLetsGoOfTheGizmosHandle)
{
    auto* cloth = new ToolSwitchCloth;
    cloth->SetActive(false);
    Library::Instance().AddController(cloth);
    View3DBase view;
    auto* tool = dynamic_cast<AvatarWindowGizmoAction*>(view.GetCurrentAction());
    ASSERT_NE(tool, nullptr);
    Element target;
    tool->GetGizmo().SetTarget(target.GetId());
    tool->GetGizmo().PickHandle(Gizmo::kRingX, 10, 10);
    ASSERT_TRUE(tool->GetGizmo().HasActiveHandle());

    view.SetSimulationOn(true, false);
    EXPECT_TRUE(cloth->IsActive());
    EXPECT_FALSE(tool->GetGizmo().HasActiveHandle());
    // The gizmo stays on what it moves.
    EXPECT_EQ(tool->GetGizmo().GetTargetId(), target.GetId());
    view.SetSimulationOn(false, false);
    Library::Instance().RemoveController(cloth);
}

TEST_F(ToolSwitchTest, VertexModesShowTheSelectionDisplayAndGiveTheOldOneBack)
{
    auto* cloth = new ClothController;
    Library::Instance().AddController(cloth);
    cloth->SetDisplayMode(2);
    {
        // The inner block ends the view before the cloth is removed from the Library.
        View3DBase view;
        view.SetInteractionMode(13);
        EXPECT_EQ(cloth->GetDisplayMode(), 9);
        // Going from one vertex mode to another must not save 9 as the old display mode, or the
        // return to mode 0 would give 9 instead of 2.
        view.SetInteractionMode(15);
        EXPECT_EQ(cloth->GetDisplayMode(), 9);
        view.SetInteractionMode(0);
        EXPECT_EQ(cloth->GetDisplayMode(), 2);
    }
    Library::Instance().RemoveController(cloth);
}

TEST_F(ToolSwitchTest, VertexModesDriveThePatternEditorsEditMode)
{
    Tandrel::Test::ScopedPatternEditor editor;
    ToolSwitchMainFrame frame;
    frame.view2D.SetEditor(&editor.Get());
    View3DBase view;
    view.SetMainFrame(&frame);
    const int32_t modes[] = {13, 14, 15, 16};
    // Modes 13 to 16 map in order to edit modes 32 to 35, so mode 15 gives 34.
    for (int32_t i = 0; i < 4; ++i) {
        view.SetInteractionMode(modes[i]);
        EXPECT_EQ(editor.Get().GetEditMode(), 32 + i) << modes[i];
    }
    view.SetInteractionMode(0);
    EXPECT_EQ(editor.Get().GetEditMode(), 7);
    view.SetMainFrame(nullptr);
}

TEST_F(ToolSwitchTest, UnselectAllWithNothingSelectedPushesNoRecord)
{
    Tandrel::Test::ScopedPatternEditor editor;
    ToolSwitchMainFrame frame;
    frame.view2D.SetEditor(&editor.Get());
    View3DBase view;
    view.SetMainFrame(&frame);
    Library::Instance().UnselectAll();
    // Counted after the selection is cleared, so the size can differ later only through
    // UnselectAllWithUndo.
    const size_t before = editor.Get().GetUndoStack().size();
    view.UnselectAllWithUndo();
    EXPECT_EQ(editor.Get().GetUndoStack().size(), before);
    view.SetMainFrame(nullptr);
}

TEST_F(ToolSwitchTest, WithoutAClothTheClothToolsStopAfterTheirBase)
{
    View3DBase view;
    // The cloth tool is made even though no cloth is registered, so its handlers have to cope with
    // a missing controller.
    view.SetInteractionMode(14);
    auto* tool = dynamic_cast<AvatarWindowEditClothWindowAction*>(view.GetCurrentAction());
    ASSERT_NE(tool, nullptr);
    const int32_t savedButtons = Library::Instance().GetCurrentMouseButtons();
    Library::Instance().SetCurrentMouseButtons(0);
    int32_t cursor = 0;
    EXPECT_FALSE(AvatarWindowAction::DispatchMouseMove(*tool, vec2(10.0f, 10.0f), false, false, cursor));
    EXPECT_TRUE(tool->GetRegion().IsEmpty());
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    tool->OnKeyPress(q);
    EXPECT_EQ(tool->GetPickedElementId(), 0u);
    Library::Instance().SetCurrentMouseButtons(savedButtons);
}

TEST_F(ToolSwitchTest, LassoSkipsPointsWithinAPixelOfTheLast)
{
    auto* cloth = new ClothController;
    Library& library = Library::Instance();
    library.AddController(cloth);
    library.UnselectAll();
    const int32_t savedButtons = library.GetCurrentMouseButtons();
    library.SetCurrentMouseButtons(1);
    {
        Camera camera;
        camera.SetViewportRect(0, 0, 400, 300);
        AvatarWindowEditClothWindowAction tool(&camera, nullptr, 0, 1);
        tool.GetRegion().SetKind(SelectingTool3D::kLasso);
        // The region's y runs upwards from the bottom of the 300 pixel viewport, so a mouse y of
        // 100 becomes 200; this point is given in region coordinates already.
        tool.GetRegion().AddPoint(vec2(100.0f, 200.0f));
        int32_t cursor = 0;
        for (const vec2& p : {vec2(100.5f, 100.5f), vec2(102.0f, 100.0f), vec2(102.9f, 100.0f), vec2(104.0f, 100.0f)})
            EXPECT_TRUE(AvatarWindowAction::DispatchMouseMove(tool, p, false, false, cursor));
        // The move to (100.5, 100.5) turns into (100.5, 199.5), under a pixel from the start, and
        // is skipped. 102 is 2 pixels on and kept, 102.9 is only 0.9 past that and skipped, and
        // 104 is 2 past the last kept point and kept.
        const std::vector<vec2> expected = {vec2(100.0f, 200.0f), vec2(102.0f, 200.0f), vec2(104.0f, 200.0f)};
        EXPECT_EQ(tool.GetRegion().GetPoints(), expected);
        EXPECT_EQ(tool.GetRegion().GetCurrentPoint(), vec2(104.0f, 200.0f));
    }
    library.SetCurrentMouseButtons(savedButtons);
    library.RemoveController(cloth);
}

TEST(EditClothCursor, CursorTableByModeRegionAndModifiers)
{
    struct Row {
        int32_t pinMode;
        int32_t regionKind;
        bool shift;
        bool control;
        int32_t cursor;
    };
    // Where a pair of pin mode and region kind is listed in full, both keys together add 1 to the
    // cursor without keys, control alone adds 2 and shift alone 3. Pin mode 1 with kind 1 starts
    // at 54, which gives 55, 56 and 57.
    const Row rows[] = {{0, 0, true, true, 39},   {0, 0, true, false, 41},  {0, 0, false, true, 40},
                        {0, 0, false, false, 38}, {0, 1, false, false, 42}, {1, 0, true, true, 51},
                        {1, 1, true, true, 55},   {1, 1, true, false, 57},  {1, 1, false, true, 56},
                        {1, 1, false, false, 54}};
    for (const Row& row : rows) {
        AvatarWindowEditClothWindowAction tool(nullptr, nullptr, row.pinMode, 1);
        tool.GetRegion().SetKind(row.regionKind);
        tool.BeginEvent(row.shift, row.control);
        int32_t cursor = 0;
        EXPECT_TRUE(tool.UpdateCursor(cursor));
        EXPECT_EQ(cursor, row.cursor) << row.pinMode << row.regionKind << row.shift << row.control;
        // The return value reports a change: the cursor already holds the right number, so the
        // second call answers false.
        EXPECT_FALSE(tool.UpdateCursor(cursor));
    }
}

TEST(EditClothRegion, BoxAndLassoCollectTheVerticesInside)
{
    SelectingTool3D box;
    box.AddPoint(vec2(10.0f, 10.0f));
    // The drag goes to the left, so the second corner has the smaller x; the box still spans 0 to
    // 10 in x and 10 to 20 in y.
    box.SetCurrentPoint(vec2(0.0f, 20.0f));
    const std::vector<std::vector<vec2>> positions = {{vec2(5.0f, 15.0f), vec2(11.0f, 15.0f)},
                                                      {},
                                                      {vec2(1.0f, 11.0f), vec2(5.0f, 25.0f)}};
    std::set<SelectingTool3D::VertexRef> inside;
    box.CollectInside(positions, inside);
    // A reference holds the index of the list and the index of the vertex in it. (5, 15) and (1,
    // 11) lie inside, while 11 is too far in x and 25 in y. The empty second list still takes up
    // index 1, so the third one is 2.
    EXPECT_EQ(inside, (std::set<SelectingTool3D::VertexRef>{{0, 0}, {2, 0}}));
    // CollectInside leaves the box as four corners, starting with the smallest x and y and not
    // with the point where the drag began.
    ASSERT_EQ(box.GetPoints().size(), 4u);
    EXPECT_EQ(box.GetPoints().front(), vec2(0.0f, 10.0f));

    // A triangle lasso: only the vertex inside its slanted edge is taken.
    SelectingTool3D lasso;
    lasso.SetKind(SelectingTool3D::kLasso);
    for (const vec2& p : {vec2(0.0f, 0.0f), vec2(20.0f, 0.0f), vec2(0.0f, 20.0f)})
        lasso.AddPoint(p);
    // The slanted edge is x + y = 20: 5 + 5 lies under it and 15 + 15 beyond it, though both
    // points are within the bounds. The set still holds the box's result, and the call has to
    // replace it, since {2, 0} must be gone afterwards.
    lasso.CollectInside({{vec2(5.0f, 5.0f), vec2(15.0f, 15.0f)}}, inside);
    EXPECT_EQ(inside, (std::set<SelectingTool3D::VertexRef>{{0, 0}}));
    vec2 lo;
    vec2 hi;
    // The current point counts towards the bounds without being added to the lasso, so its x of -3
    // lowers the minimum.
    lasso.SetCurrentPoint(vec2(-3.0f, 4.0f));
    lasso.GetBounds(lo, hi);
    EXPECT_EQ(lo, vec2(-3.0f, 0.0f));
    EXPECT_EQ(hi, vec2(20.0f, 20.0f));
}

}  // namespace
}  // namespace Tandrel
