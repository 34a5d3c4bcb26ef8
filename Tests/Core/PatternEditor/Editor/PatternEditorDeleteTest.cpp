// The Delete command of the pattern window: one kind of thing per call, one
// undo step, and undo and redo that reverse it.
#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Core/PatternEditorCommandScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternEditorCommandScene;

// Compares addresses only and never looks into the pattern, so it can also ask about one that has
// just left the list.
bool DeleteTestHolds(const PatternList& patterns, const Pattern* pattern)
{
    return std::find(patterns.begin(), patterns.end(), pattern) != patterns.end();
}

// The kinds list runs parallel to the drawn points, so both must shrink together. The last kind is
// the only 2: taking the entry from the front instead would leave {0, 2}, which the check on {0,
// 0} would catch.
TEST(PatternEditorDelete, APolylineLosesItsLastDrawnPointWithoutARecord)
{
    PatternEditorCommandScene scene;
    scene.editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    scene.editor.SetDrawnPoints({vec2(0, 0), vec2(10, 0), vec2(10, 10)});
    scene.editor.SetDrawnPointKinds({0, 0, 2});
    scene.editor.DeleteSelection();
    EXPECT_EQ(scene.editor.GetDrawnPoints().size(), 2u);
    EXPECT_EQ(scene.editor.GetDrawnPointKinds(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(scene.Records(), 0u);
}

// Both kinds are selected before a single call, which makes the order of precedence visible: the
// seam is taken and the call ends there, with one record. Pattern b would need a further Delete.
TEST(PatternEditorDelete, ASelectedSeamGoesAloneEvenWithAPatternSelected)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    SeamLinePair* seam = scene.Sew(a, 1, b, 3);
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    seam->Select();
    b->Select();

    scene.editor.DeleteSelection();
    EXPECT_TRUE(scene.editor.GetSeamLinePairs().empty());
    EXPECT_EQ(scene.editor.GetPatterns().size(), 2u) << "the selected pattern stays";
    ASSERT_EQ(scene.Records(), 1u);

    scene.editor.Undo();
    ASSERT_EQ(scene.editor.GetSeamLinePairs().size(), 1u);
    // Undo has to bring back the same object, not an equal copy, so that pointers held elsewhere
    // still match. The size check before it keeps front() off an empty list.
    EXPECT_EQ(scene.editor.GetSeamLinePairs().front(), seam);
    scene.editor.Redo();
    EXPECT_TRUE(scene.editor.GetSeamLinePairs().empty());
}

// Three of the square's four corners are selected, so 4 - 3 = 1 would remain, which is no outline.
// The deletion therefore moves up from the points to the pattern, still as one record. Pattern b
// has no selection and must stay.
TEST(PatternEditorDelete, PointsThatWouldLeaveOnePointTakeTheWholePattern)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    for (size_t i = 0; i < 3; ++i)
        a->GetPoints()[i]->m_Selected = true;

    scene.editor.DeleteSelection();
    EXPECT_FALSE(DeleteTestHolds(scene.editor.GetPatterns(), a));
    EXPECT_TRUE(DeleteTestHolds(scene.editor.GetPatterns(), b));
    ASSERT_EQ(scene.Records(), 1u);

    scene.editor.Undo();
    EXPECT_TRUE(DeleteTestHolds(scene.editor.GetPatterns(), a));
    // Reads through the pointer taken before the deletion, so the pattern object has to outlive
    // its removal from the editor's list for as long as undo can return it.
    EXPECT_EQ(a->GetPoints().size(), 4u);
    scene.editor.Redo();
    EXPECT_FALSE(DeleteTestHolds(scene.editor.GetPatterns(), a));
}

// Counterpart of the case above: 4 - 1 = 3 corners still make an outline, so the pattern survives
// and only its shape changes.
TEST(PatternEditorDelete, OneSelectedCornerIsCutOutAndComesBack)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    a->GetPoints()[2]->m_Selected = true;

    scene.editor.DeleteSelection();
    ASSERT_EQ(scene.Records(), 1u);
    EXPECT_EQ(a->GetPoints().size(), 3u);
    EXPECT_EQ(a->GetLines().size(), 3u);
    // The counts alone would not show this, since three lines could also form an open chain. The
    // neighbours of the removed corner have to be joined again.
    EXPECT_TRUE(a->GetLines().IsClosed());

    scene.editor.Undo();
    EXPECT_EQ(a->GetPoints().size(), 4u);
    EXPECT_EQ(a->GetLines().size(), 4u);
    scene.editor.Redo();
    EXPECT_EQ(a->GetPoints().size(), 3u);
}

TEST(PatternEditorDelete, AWholeInternalShapeGoesWithItsPatternKept)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Shape2D* inner = PatternEditorCommandScene::AddInnerSquare(a, 40, 40, 20);
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    inner->Select();

    scene.editor.DeleteSelection();
    ASSERT_EQ(scene.Records(), 1u);
    EXPECT_TRUE(a->GetInternalShapes().empty());
    EXPECT_TRUE(DeleteTestHolds(scene.editor.GetPatterns(), a));
    scene.editor.Undo();
    ASSERT_EQ(a->GetInternalShapes().size(), 1u);
    EXPECT_EQ(a->GetInternalShapes().front(), inner);
}

// The lines are copied into a vector up front because the pattern's own list drops to three after
// the deletion. That copy then serves as the reference for identity and order after each undo.
TEST(PatternEditorDelete, UndoGivesEveryLineItsOwnNotchesBackAfterACornerWentWithAnInternalShape)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Shape2D* inner = PatternEditorCommandScene::AddInnerSquare(a, 40, 40, 20);
    // One notch a line, each at its own place; the last line's notch comes
    // after the deleted corner.
    const std::vector<Line*> lines(a->GetLines().begin(), a->GetLines().end());
    // Gives the lines the positions 0.1, 0.3, 0.5 and 0.7. As they all differ, a notch handed back
    // to the wrong line shows up by its value.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->m_NotchPoints.emplace_back(lines[i], 0.1f + 0.2f * static_cast<float>(i));
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    // The shape going too makes the step keep the pattern's child lists.
    inner->Select();
    a->GetPoints()[2]->m_Selected = true;

    scene.editor.DeleteSelection();
    ASSERT_EQ(scene.Records(), 1u);
    ASSERT_EQ(a->GetLines().size(), 3u);
    ASSERT_TRUE(a->GetInternalShapes().empty());

    // Checks the line list first, since the loop relies on index i meaning the same line as
    // before. Each notch must also point back at the line that holds it, not just have the right
    // position. A failed ASSERT leaves only this lambda, not the test.
    const auto expectOwnNotches = [&]() {
        ASSERT_EQ(std::vector<Line*>(a->GetLines().begin(), a->GetLines().end()), lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(lines[i]->m_NotchPoints.size(), 1u);
            EXPECT_EQ(lines[i]->m_NotchPoints[0].m_pLine, lines[i]);
            EXPECT_FLOAT_EQ(lines[i]->m_NotchPoints[0].m_T, 0.1f + 0.2f * static_cast<float>(i));
        }
    };
    scene.editor.Undo();
    expectOwnNotches();
    scene.editor.Redo();
    // A second round, because redo deletes again and the following undo must find the notches just
    // as complete as the first one did.
    scene.editor.Undo();
    expectOwnNotches();
}

// One scene serves all three modes in turn, so the final checks cover their combined effect. In
// polygon mode no points have been drawn, so the command also has to cope with an empty list.
TEST(PatternEditorDelete, NothingSelectedChangesNothingAndRecordsNothing)
{
    PatternEditorCommandScene scene;
    scene.PlaceSquare(0, 0, 100);
    for (const int32_t mode : {int32_t{PatternEditor::ModeEditPattern}, int32_t{PatternEditor::ModeEditCurvePoint},
                               int32_t{PatternEditor::ModeCreatePolygon}}) {
        scene.editor.SetEditMode(mode);
        scene.editor.DeleteSelection();
    }
    EXPECT_EQ(scene.editor.GetPatterns().size(), 1u);
    EXPECT_EQ(scene.Records(), 0u);
}

TEST(PatternEditorDelete, ShiftInSewingDropsTheLastPendingSideAndDividesTheFirstSideAgain)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    scene.editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    // The first sides lie end to end on one line: 0 to 0.3, 0.3 to 0.6 and 0.6 to 0.9. Each second
    // side takes a whole line of its own on the other square.
    for (int i = 0; i < 3; ++i) {
        auto* pair = new SeamLinePair();
        Line* bottom = a->GetLines()[0];
        pair->m_SideA.Init(a, bottom, bottom, 0.3f * static_cast<float>(i), 0.3f * static_cast<float>(i + 1), true);
        Line* side = b->GetLines()[static_cast<size_t>(i)];
        pair->m_SideB.Init(b, side, side, 0.0f, 1.0f, true);
        scene.editor.GetPendingSeamLinePairs().push_back(pair);
    }
    scene.editor.SetSewingStep(6);
    PatternEditorCommandScene::HoldKeys(ViewControlSettings::kShiftMask);

    scene.editor.DeleteSelection();
    ASSERT_EQ(scene.editor.GetPendingSeamLinePairs().size(), 2u);
    EXPECT_EQ(scene.editor.GetSewingStep(), 3);
    EXPECT_NEAR(scene.editor.GetPendingSeamLinePairs()[0]->m_SideA.m_StartT, 0.0f, 1e-4f);
    // Before the call the second pair ended at 0.6. Ending at 0.9 now shows that the stretch of
    // the dropped third pair was shared out rather than left bare.
    EXPECT_NEAR(scene.editor.GetPendingSeamLinePairs()[1]->m_SideA.m_EndT, 0.9f, 1e-3f)
        << "the remaining pairs share the whole first side";
    EXPECT_EQ(scene.Records(), 0u);

    // The held keys persist between calls. With Shift still down, the next Delete would drop just
    // one of the two remaining pairs.
    PatternEditorCommandScene::HoldKeys(0);
    scene.editor.DeleteSelection();
    EXPECT_TRUE(scene.editor.GetPendingSeamLinePairs().empty()) << "without Shift the sewing starts over";
}

TEST(PatternEditorDelete, TheLastControlPointOfAOneLineSplineTakesTheShape)
{
    PatternEditorCommandScene scene;
    // Of the three points, the one of kind 0 becomes the outline's point and the two of kind 2
    // become control points of a single line, as the asserts below confirm before anything is
    // selected.
    auto* drop = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(50, 80), vec2(-50, 80)},
                             std::vector<int32_t>{0, 2, 2});
    drop->UpdateGeometry(true);
    // This pattern does not come from PlaceSquare, so it is entered by hand in the editor's list,
    // the library and the editor's children.
    scene.editor.GetPatterns().push_back(drop);
    Library::Instance().AddPattern(drop);
    drop->PlusRefer();
    scene.editor.AddChild(drop);
    ASSERT_EQ(drop->GetLines().size(), 1u);
    ASSERT_EQ(drop->GetLines()[0]->m_ControlPointList.size(), 2u);
    scene.editor.SetEditMode(PatternEditor::ModeEditCurvePoint);
    drop->GetLines()[0]->m_ControlPointList[1]->m_Selected = true;
    drop->GetPoints()[0]->m_Selected = true;

    scene.editor.DeleteSelection();
    EXPECT_FALSE(DeleteTestHolds(scene.editor.GetPatterns(), drop));
    ASSERT_EQ(scene.Records(), 1u);
    scene.editor.Undo();
    EXPECT_TRUE(DeleteTestHolds(scene.editor.GetPatterns(), drop));
}

// Creating the stitch leaves it selected, so no separate Select is needed. Creation and deletion
// are one record each, hence two, and a single undo reverses only the deletion.
TEST(PatternEditorDelete, SelectedTopstitchesGoBeforeThePatterns)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    a->Select();
    scene.editor.CreateStitchOnSelectedShapes();
    ASSERT_EQ(a->GetOuterLineStitches().size(), 1u);
    EXPECT_TRUE(scene.editor.HasSelectedStitch());

    scene.editor.DeleteSelection();
    EXPECT_TRUE(a->GetOuterLineStitches().empty());
    EXPECT_TRUE(DeleteTestHolds(scene.editor.GetPatterns(), a));
    ASSERT_EQ(scene.Records(), 2u);
    scene.editor.Undo();
    EXPECT_EQ(a->GetOuterLineStitches().size(), 1u);
}

// Records what the Delete command hands on to the main frame.
class DeleteTestFrame : public MainFrameBase {
public:
    void DeleteUnusedFabrics() override { calls.push_back("fabrics"); }
    void DeleteSelectedBoards() override { calls.push_back("boards"); }
    void DeleteSelectedPlacements() override { calls.push_back("placements"); }
    std::vector<std::string> calls;
};

// The square is placed but not selected, so Delete finds no pattern part and turns to the
// library's items. The frame only logs the calls and removes nothing, so the placement is still
// selected at the second Delete. That call then logs "boards" alone, which shows that boards come
// before placements.
TEST(PatternEditorDelete, WithoutPatternPartsTheFirstSelectedBoardOrPlacementKindGoes)
{
    PatternEditorCommandScene scene;
    scene.PlaceSquare(0, 0, 100);
    DeleteTestFrame frame;
    scene.editor.SetMainFrame(&frame);
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    Library& library = Library::Instance();
    Pan board;
    Arrangement placement;
    library.GetPans().push_back(&board);
    library.GetArrangements().push_back(&placement);

    placement.Select();
    scene.editor.DeleteSelection();
    board.Select();
    scene.editor.DeleteSelection();
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"placements", "boards"}));
    EXPECT_EQ(scene.Records(), 0u);

    // The library is shared and holds plain pointers to these two locals, so they must be taken
    // out before the test returns. Only EXPECT checks are used above, so a failure cannot skip
    // this.
    std::erase(library.GetPans(), &board);
    std::erase(library.GetArrangements(), &placement);
    // The frame is declared after the scene and so is destroyed first; the editor must let go of
    // it before that.
    scene.editor.SetMainFrame(nullptr);
}

}  // namespace
}  // namespace Tandrel
