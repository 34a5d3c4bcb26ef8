/*
 * Calls the command slots of the 2D pattern view directly and checks the state they leave in the
 * editor. A test builds a HostTestWindow, sets up the actions, selection and picked shape that a
 * slot works from, calls the slot, and then compares edit mode, display flags, geometry or undo
 * steps. Dialogs are replaced by window.prompts: an answer left unset acts as a cancel, and the
 * recorded offers show what was asked. Library::Instance() and the stored settings are shared
 * beyond one window, so tests set the mode, selection or key they depend on first.
 */
#include "HostTestWindow.h"

#include "Common/ProductInfo.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "ViewHost/QtView2D.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Tandrel;
using namespace Tandrel::Test;

TEST(QtView2DCommands, ToolsActOnlyWhileTheirActionIsOn)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    Library& library = Library::Instance();
    editor->SetEditMode(PatternEditor::ModeEditPattern);
    // Starts from 0 so that the 1 written at the end can only come from a slot called here.
    library.SetApplicationMode(0);

    // The action exists but is unchecked, so the slot must leave both the edit mode and the
    // application mode alone.
    window.AddAction(QStringLiteral("action_CreateDart"), false);
    window.Scene2D()->OnCreateDart();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(library.GetApplicationMode(), 0);

    // The memo tool keeps the application mode; the others set 1.
    window.AddAction(QStringLiteral("action_Insert_Memo"), true);
    window.Scene2D()->OnInsertMemo();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeInsertMemo);
    EXPECT_EQ(library.GetApplicationMode(), 0);
    // The memo step has just left the application mode at 0, which makes the change to 1
    // attributable to OnPatternEdit.
    window.AddAction(QStringLiteral("action_PatternEdit"), true);
    window.Scene2D()->OnPatternEdit();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(library.GetApplicationMode(), 1);
}

TEST(QtView2DCommands, GrainLineToolAndItsLinesStayOn)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    QAction* tool = window.AddAction(QStringLiteral("action_EditGrainLine"), false);
    QAction* show = window.AddAction(QStringLiteral("actionShow_GrainLine"), true);
    editor->SetEditMode(PatternEditor::ModeEditPattern);

    // Two calls are needed. The first finds the action unchecked: it checks it again but does not
    // enter the tool. The second finds it checked and switches the mode.
    window.Scene2D()->OnEditGrainLine();
    EXPECT_TRUE(tool->isChecked());
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    window.Scene2D()->OnEditGrainLine();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditGrainLine);

    // The flag is set while its action is off. Inside the grain line tool the slot resolves this
    // by checking the action again and keeping the flag.
    editor->AddDisplayFlags(PatternEditor::kShowGrainLines);
    show->setChecked(false);
    window.Scene2D()->OnShowGrainLine();
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(editor->HasDisplayBit(PatternEditor::kShowGrainLines));

    // Outside the tool the action decides.
    editor->SetEditMode(PatternEditor::ModeEditPattern);
    // The flag is still set from the step above, so finding it cleared afterwards shows that the
    // slot followed the unchecked action.
    show->setChecked(false);
    window.Scene2D()->OnShowGrainLine();
    EXPECT_FALSE(editor->HasDisplayBit(PatternEditor::kShowGrainLines));
}

TEST(QtView2DCommands, AChosenPrintImageRemembersItsFolder)
{
    HostTestWindow window;
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("prints")));
    const QString image = folder.filePath(QStringLiteral("prints/Logo.png"));
    // Opens the same store the slot writes to. The key is removed first, because a folder
    // remembered by an earlier run would defeat the check after the cancelled prompt.
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    settings.remove(QStringLiteral("LastImageFilePath"));
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->SetEditMode(PatternEditor::ModeEditPattern);

    // Cancelled: nothing changes.
    window.Scene2D()->OnInsertPrintTexture();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_FALSE(settings.contains(QStringLiteral("LastImageFilePath")));

    window.prompts.imageFile = image;
    window.Scene2D()->OnInsertPrintTexture();
    settings.sync();
    // The folder is stored without the file name but with its closing slash: ".../prints/Logo.png"
    // becomes ".../prints/".
    EXPECT_EQ(settings.value(QStringLiteral("LastImageFilePath")).toString(),
              folder.filePath(QStringLiteral("prints")) + QLatin1Char('/'));
    EXPECT_EQ(editor->GetPrintTextureImagePath(), image);
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeInsertPrintTexture);
    // Another call shows the way back: the stored folder is read and handed to the file prompt as
    // its starting place.
    window.Scene2D()->OnInsertPrintTexture();
    EXPECT_EQ(window.prompts.lastImageFolder, folder.filePath(QStringLiteral("prints")) + QLatin1Char('/'));
    // The settings persist after the process ends, so the key is taken out again before the
    // temporary folder disappears.
    settings.remove(QStringLiteral("LastImageFilePath"));
    editor->SetEditMode(PatternEditor::ModeEditPattern);
}

TEST(QtView2DCommands, DeletingInSketchModeStillClearsAnUnusedLock)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // No pattern is drawn in this test, so the delete command has no piece to work on and the two
    // lock flags are what it can change.
    editor->AddDisplayFlags(PatternEditor::kFlagPatternLock | PatternEditor::kFlagInnerShapeLock);
    Library::Instance().SetApplicationMode(2);
    window.Scene2D()->OnDeletePattern();
    EXPECT_FALSE(editor->HasDisplayBit(PatternEditor::kFlagPatternLock));
    EXPECT_FALSE(editor->HasDisplayBit(PatternEditor::kFlagInnerShapeLock));
}

TEST(QtView2DCommands, SplittingFromTheLineMenuKeepsTheToolAndTakesTheTypedLength)
{
    struct Case {
        std::optional<std::pair<float, float>> answer;
        size_t points;
        float splitX;
    };
    // The bottom line runs from x = -100 to x = 100 and is 200 long. A typed 50 puts the new point
    // at -100 + 50 = -50, and 100 puts it at 0. A cancel keeps the four corners, and splitX is
    // then not looked at.
    for (const Case& c : {Case{std::make_pair(50.0f, 150.0f), 5u, -50.0f}, Case{std::make_pair(100.0f, 100.0f), 5u, 0.0f},
                          Case{std::nullopt, 4u, 0.0f}}) {
        HostTestWindow window;
        PatternEditor* editor = window.Scene2D()->GetEditor();
        // The corners start at the bottom left and go counterclockwise, which makes the first line
        // the bottom one.
        editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
        Pattern* pattern = editor->CollectPatterns().front();
        editor->SetEditMode(PatternEditor::ModeEditPattern);
        // The menu was opened on the middle of the bottom line.
        Line* line = pattern->GetLines().front();
        vec2 middle;
        line->Evaluate(middle, 0.5f);
        // The slot gets no arguments; it works from the pick state. Shape, line, parameter and
        // position must describe the same spot, here halfway along the line.
        editor->SetPickedShape(pattern);
        pattern->SetPickedLine(line);
        pattern->SetPickedParameter(0.5f);
        pattern->SetPickedPosition(middle);
        window.prompts.lineLengths = c.answer;

        window.Scene2D()->OnSplitLineByPopupMenu();
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        // Parameter 0.5 on a line of 200 gives a first part of 100, offered whatever the answer
        // will be.
        EXPECT_NEAR(window.prompts.offers[0].first, 100.0f, 0.01f);
        EXPECT_EQ(pattern->GetPoints().size(), c.points);
        if (c.answer) {
            // Points are stored in the pattern's own coordinates, so they go through the world
            // matrix before being compared with a place in the window.
            mat3 world;
            pattern->GetWorldMatrix(world);
            EXPECT_TRUE(std::any_of(pattern->GetPoints().begin(), pattern->GetPoints().end(), [&](const Point* point) {
                return (world.TransformPoint2D(point->m_Position) - vec2(c.splitX, -100.0f)).Length() < 0.05f;
            }));
        }
        // Both checks hold for the cancelled case too: the edit mode is as before and no split
        // position is left behind for a later split.
        EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
        EXPECT_TRUE(pattern->GetSplitPositions().empty());
    }
}

TEST(QtView2DCommands, LayerCloningSewsASecondLayerToEachSelectedPieceInOneStep)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
    Pattern* piece = editor->CollectPatterns().front();
    // A 20 by 20 square centred on (-50, -50), wholly inside the piece, so that it becomes an
    // internal shape and not a second pattern.
    editor->CreateDrawnInnerShape(vec2(-50, -60), {vec2(-60, -60), vec2(-40, -60), vec2(-40, -40), vec2(-60, -40)},
                                  {0, 0, 0, 0}, false);
    ASSERT_EQ(piece->GetInternalShapes().size(), 1u);
    Library::Instance().UnselectAll();
    piece->SelectNode(false, false, true);
    // Cloning works on selected pieces. Asserting the selection here separates a failed setup from
    // a failed command.
    ASSERT_TRUE(piece->IsEntirelySelected(true));
    const size_t steps = editor->GetUndoStack().size();

    window.Scene2D()->OnLayerPatternCloning();

    ASSERT_EQ(editor->CollectPatterns().size(), 2u);
    // The outline and the internal shape are each sewn to their source.
    EXPECT_EQ(editor->GetSeamLinePairs().size(), 2u);
    EXPECT_EQ(editor->GetUndoStack().size(), steps + 1);
    // A single undo must take away the cloned piece and both seams together, which is why the
    // stack may have grown by one step only.
    editor->Undo();
    EXPECT_EQ(editor->CollectPatterns().size(), 1u);
    EXPECT_TRUE(editor->GetSeamLinePairs().empty());
}

TEST(QtView2DCommands, ReversingTurnsSelectedSeamsOnlyOnceASeamHasBeenSewnOrPicked)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->CreateDrawnPattern({vec2(-110, -50), vec2(-10, -50), vec2(-10, 50), vec2(-110, 50)}, {0, 0, 0, 0});
    editor->CreateDrawnPattern({vec2(10, -50), vec2(110, -50), vec2(110, 50), vec2(10, 50)}, {0, 0, 0, 0});
    const std::vector<Pattern*> patterns = editor->CollectPatterns();
    ASSERT_EQ(patterns.size(), 2u);
    Pattern* left = patterns[0];
    Pattern* right = patterns[1];
    const auto makePair = [&](uint32_t leftLine, uint32_t rightLine) {
        auto* pair = new SeamLinePair();
        Line* a = left->GetLines()[leftLine];
        Line* b = right->GetLines()[rightLine];
        pair->m_SideA.ParametricLine::Set(left, a, a, 0.0f, 1.0f, true);
        pair->m_SideB.ParametricLine::Set(right, b, b, 1.0f, 0.0f, false);
        return pair;
    };
    // A seam as a garment file brings it: the sewing tools have not
    // worked on any seam yet. The window's teardown deletes it.
    SeamLinePair* loaded = makePair(1, 3);
    // Pushing into the list directly bypasses AddSeamLinePairs, so the pair is there without
    // having been sewn by a tool.
    editor->GetSeamLinePairs().push_back(loaded);
    Library::Instance().UnselectAll();
    loaded->Select();
    const size_t steps = editor->GetUndoStack().size();

    window.Scene2D()->OnReverseSeamLine();
    // The seam is selected, yet its direction stays true and no undo step appears, since no seam
    // is current.
    EXPECT_TRUE(loaded->m_SideA.m_Direction);
    EXPECT_EQ(editor->GetUndoStack().size(), steps);

    // A newly sewn seam is the current one, and is selected.
    SeamLinePairList sewn;
    // This local list only hands the pair over. The editor goes on using the pair after the list
    // is gone, so the list must not own it.
    sewn.SetOwnsElements(false);
    sewn.push_back(makePair(0, 0));
    sewn.back()->Select();
    SeamLinePair* fresh = sewn.back();
    ASSERT_TRUE(editor->AddSeamLinePairs(sewn));
    ASSERT_TRUE(fresh->IsSelected());
    // Counted again after the sewing, so that the one extra step expected below belongs to the
    // reversal alone.
    const size_t afterSewing = editor->GetUndoStack().size();
    window.Scene2D()->OnReverseSeamLine();
    EXPECT_FALSE(fresh->m_SideA.m_Direction);
    EXPECT_EQ(editor->GetUndoStack().size(), afterSewing + 1);
}

TEST(QtView2DCommands, SnappingSwitchedOnOverAPickedInnerShapeMakesItsPatternTheTarget)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // The qualified name calls Editor2D's version directly, without virtual dispatch.
    editor->Editor2D::SetSnappingActive(false);
    editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
    Pattern* piece = editor->CollectPatterns().front();
    editor->CreateDrawnInnerShape(vec2(-50, -60), {vec2(-60, -60), vec2(-40, -60), vec2(-40, -40), vec2(-60, -40)},
                                  {0, 0, 0, 0}, false);
    ASSERT_EQ(piece->GetInternalShapes().size(), 1u);
    Shape2D* inner = piece->GetInternalShapes()[0];
    Library::Instance().UnselectAll();
    inner->Select();
    editor->SetPickedShape(inner);
    // With no target beforehand, the one found later must have been set by switching snapping on.
    ASSERT_EQ(editor->GetSnapTargetShape(), nullptr);

    window.AddAction(QStringLiteral("action_ActivateSnapping"), true);
    window.Scene2D()->OnActivateSnapping();

    EXPECT_TRUE(editor->GetSnappingActive());
    // The inner shape moves; the outline of its pattern stays to snap to.
    EXPECT_EQ(editor->GetSnapTargetShape(), piece);
    EXPECT_FALSE(editor->GetSnapTargetEdges().empty());
}

TEST(QtView2DCommands, TheStitchMenusDeleteTheSelectedStitchOrAllOfTheShapes)
{
    // "Delete" on one stitch's menu, then "Delete All Stitches" on the
    // stitches menu, both opened over the same piece.
    struct Case {
        void (QtView2D::*slot)();
        size_t stitchesLeft;
    };
    // Of three stitches, deleting the selected one leaves 2 and deleting all of the shape's leaves
    // 0.
    for (const Case& c : {Case{&QtView2D::OnDeleteStitchLine, 2u}, Case{&QtView2D::OnDeleteStitchLines, 0u}}) {
        HostTestWindow window;
        PatternEditor* editor = window.Scene2D()->GetEditor();
        editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
        Pattern* piece = editor->CollectPatterns().front();
        for (int stitch = 0; stitch < 3; ++stitch) {
            // Each pass selects the piece afresh, so that every stitch is created on its outline
            // and not on whatever the previous pass left selected.
            Library::Instance().UnselectAll();
            piece->Select();
            editor->CreateStitchOnSelectedShapes();
        }
        ASSERT_EQ(piece->GetOuterLineStitches().size(), 3u);
        OuterLineStitchShape2D* chosen = piece->GetOuterLineStitches()[1];
        Library::Instance().UnselectAll();
        chosen->Select();
        // Selection and pick differ: the stitch is selected, while the piece is the shape the menu
        // was opened on.
        editor->SetPickedShape(piece);
        const size_t steps = editor->GetUndoStack().size();

        (window.Scene2D()->*c.slot)();

        EXPECT_EQ(piece->GetOuterLineStitches().size(), c.stitchesLeft);
        // The pointer is only compared here, never followed, as the stitch is no longer part of
        // the piece.
        EXPECT_EQ(std::ranges::count(piece->GetOuterLineStitches(), chosen), 0);
        EXPECT_EQ(editor->GetUndoStack().size(), steps + 1);
        // One undo restores all three stitches even after the second command, so removing several
        // is still a single step.
        editor->Undo();
        EXPECT_EQ(piece->GetOuterLineStitches().size(), 3u);
    }
}
