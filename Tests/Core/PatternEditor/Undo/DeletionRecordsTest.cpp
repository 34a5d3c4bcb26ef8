/*
 * Checks the records that undo deletions: UnReDelete for patterns and their points, and
 * UnReDeleteSketch for strokes. The tests follow the order a record needs: save the hierarchy,
 * selection and outlines, make the change, save the hierarchy again, then build the record from
 * both states. After undo and redo they compare the lists, the scene children and the selection.
 * They also check who holds the removed objects in each state, which update level is marked, and
 * when the main frame is told.
 */
#include "Core/GarmentUndoFixture.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/PatternEditorSnapshot.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/Undo/UnReDelete.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteSketch.h"
#include "PatternEditor/Undo/UndoPatternAndShape.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::GarmentUndoFixture;

// The rectangle pattern taken out of the editor with its seam, as the
// deletion of a selected pattern does.
UnReDelete* DeletionPatternEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    // The selection and the snapshot's first deposit have to be taken before anything is removed,
    // because undo returns to exactly what they hold.
    const std::vector<ElementSelectionState> before = garment.Selection();
    PatternEditorSnapshot snapshot(&editor);
    Pattern* rect = garment.rect.get();
    editor.RemoveChild(rect);
    // The pattern must be in the list: if the search found nothing, erasing at the end position
    // would be undefined. The list and the scene children are separate, so the pattern is taken
    // out of both.
    editor.GetPatterns().erase(std::find(editor.GetPatterns().begin(), editor.GetPatterns().end(), rect));
    editor.GetSeamLinePairs().clear();
    // Completes the snapshot with the state that redo returns to, so it has to come after the last
    // change to the editor.
    snapshot.TakeAfterDeposit();
    PatternList removed;
    removed.push_back(rect);
    // The new record belongs to the caller, which passes it on to the undo history.
    return new UnReDelete(snapshot, removed, SeamLinePairList(), {}, {}, before, garment.Selection());
}

// Runs before the edit and not inside it, so that the edit's saved selection already contains the
// corner.
void DeletionSelectCorner(GarmentUndoFixture& garment)
{
    garment.curved->GetPoints()[2]->m_Selected = true;
}

// The selected corner 2 of the curved pattern deleted: its two lines go and
// a new line closes the gap.
UnReDelete* DeletionPointsEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& curved = *garment.curved;
    const std::vector<ElementSelectionState> before = garment.Selection();
    PatternEditorSnapshot snapshot(&editor);
    // Pattern and outline are saved while the corner still exists. Saved after the deletion, they
    // would hold the closed outline and undo would have nothing to return to.
    std::vector<UndoPatternAndShape> patterns{UndoPatternAndShape(&curved)};
    std::vector<ShapeOutlineState> outlines;
    curved.SaveOutlineState(outlines);
    std::unique_ptr<LineList> created;
    EXPECT_TRUE(curved.DeleteSelectedPoints(created));
    // The lines that close the gap travel with the saved outline, so the record can hold them
    // while the deletion is undone. The list may be empty, and back() would then be undefined.
    if (!outlines.empty())
        outlines.back().createdLines = std::move(created);
    snapshot.TakeAfterDeposit();
    return new UnReDelete(snapshot, PatternList(), SeamLinePairList(), std::move(patterns), std::move(outlines), before,
                          garment.Selection());
}

TEST(DeletionRecordsTest, KeepTheRecordLaw)
{
    using Tandrel::Test::GarmentUndoCase;
    // The second case needs a selected point, so it passes the selecting function as a
    // preparation; the first removes a fixed pattern and needs none.
    Tandrel::Test::CheckGarmentUndoCases({
        GarmentUndoCase("delete a pattern", DeletionPatternEdit),
        GarmentUndoCase("delete a point", DeletionPointsEdit, DeletionSelectCorner),
    });
}

TEST(DeletionRecordsTest, ADeletedPatternComesBackInItsPlaceWithSeamsSubLayersAndSelection)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    editor.GetSubLayers().emplace_back(0u, 1u, true);
    garment.rect->Select();
    // A cloth rebuilt while the pattern was out no longer holds it; the
    // link is only compared, never followed.
    int otherCloth = 0;
    garment.rect->SetClothController(reinterpret_cast<ClothController*>(&otherCloth));
    const std::string before = Tandrel::Test::GarmentUndoState(editor, garment);
    const std::vector<ElementSelectionState> selected = garment.Selection();
    PatternEditorSnapshot snapshot(&editor);
    editor.RemoveChild(garment.rect.get());
    // The rectangle is the first pattern, which is also why undo has to bring it back at index 0
    // and not at the end.
    editor.GetPatterns().erase(editor.GetPatterns().begin());
    editor.GetSeamLinePairs().clear();
    editor.GetSubLayers().clear();
    // The pattern is unselected after its selection was saved, so the selection seen after undo
    // can come only from the record.
    garment.rect->Unselect();
    snapshot.TakeAfterDeposit();
    PatternList removed;
    removed.push_back(garment.rect.get());
    editor.PushUndo(new UnReDelete(snapshot, removed, SeamLinePairList(), {}, {}, selected, {}));
    // The record takes the deposits out of the snapshot, which is left empty and cannot serve for
    // a second record.
    EXPECT_EQ(snapshot.depositBefore, nullptr);

    editor.Undo();
    EXPECT_EQ(editor.GetPatterns()[0], garment.rect.get());
    EXPECT_EQ(editor.GetChildren()[0], garment.rect.get());
    EXPECT_EQ(garment.rect->GetParent(), &editor);
    EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_EQ(editor.GetSubLayers().size(), 1u);
    EXPECT_TRUE(garment.rect->IsEntirelySelected(false));
    // Undo clears a link to a cloth that no longer holds the pattern. The link is put back next
    // just so that the state text can be compared with the one taken before.
    EXPECT_EQ(garment.rect->GetClothController(), nullptr);
    // Apart from the cloth link, everything is as before the deletion.
    garment.rect->SetClothController(reinterpret_cast<ClothController*>(&otherCloth));
    EXPECT_EQ(Tandrel::Test::GarmentUndoState(editor, garment), before);
    garment.rect->SetClothController(nullptr);
    editor.Redo();
    EXPECT_EQ(editor.GetPatterns().size(), 1u);
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
    EXPECT_EQ(editor.GetUndoStack().back()->ApplyUpdateLevel(), 7);
    // The level is marked on the removed pattern itself, even though redo has just taken it out of
    // the editor.
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 7);
}

TEST(DeletionRecordsTest, ConnectingLinesLiveOnlyInTheRecordAfterUndo)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Pattern& curved = *garment.curved;
    DeletionSelectCorner(garment);
    editor.PushUndo(DeletionPointsEdit(editor, garment));
    // The outline has five lines. Deleting corner 2 takes away the two that meet there and adds
    // one, 5 - 2 + 1 = 4, and the new line takes index 1, the place of the first one removed.
    ASSERT_EQ(curved.GetLines().size(), 4u);
    Line* connecting = curved.GetLines()[1];
    editor.Undo();
    EXPECT_EQ(curved.GetLines().size(), 5u);
    // After undo the closing line must be in neither the outline nor the pattern's line store. If
    // the store kept it as well, the record and the pattern would both hold it.
    EXPECT_EQ(std::count(curved.GetLines().begin(), curved.GetLines().end(), connecting), 0);
    EXPECT_EQ(std::count(curved.GetLineStore().begin(), curved.GetLineStore().end(), connecting), 0);
    EXPECT_TRUE(curved.GetPoints()[2]->m_Selected);
}

TEST(DeletionRecordsTest, NoRemovedPatternMarksNothing)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    PatternEditorSnapshot snapshot(&editor);
    snapshot.TakeAfterDeposit();
    // The record is used without being pushed, and its list of removed patterns is empty. It still
    // reports level 7, but neither pattern in the editor is marked.
    UnReDelete record(snapshot, PatternList(), SeamLinePairList(), {}, {}, {}, {});
    EXPECT_EQ(record.ApplyUpdateLevel(), 7);
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 0);
    EXPECT_EQ(garment.curved->m_pendingUpdateLevel, 0);
}

// The first record gets a snapshot whose second deposit was never taken, the second gets two null
// deposits. Each constructor fails one assertion, and the recorder counts them, which gives 2.
TEST(DeletionRecordsTest, AMissingDepositFailsTheAssertion)
{
    PatternEditor editor;
    Tandrel::Test::AssertionRecorder recorder;
    {
        PatternEditorSnapshot snapshot(&editor);
        UnReDelete record(snapshot, PatternList(), SeamLinePairList(), {}, {}, {}, {});
    }
    {
        UnReDeleteSketch record(&editor, nullptr, nullptr, Shape2DList(), {}, {}, {});
    }
    EXPECT_EQ(recorder.AssertionCount(), 2);
}

// Two strokes of a sketch: the second deleted whole, a point of the first.
struct DeletionSketch {
    SketchEditor sketch;
    Shape2D* first = nullptr;
    Shape2D* second = nullptr;

    DeletionSketch()
    {
        first = new Shape2D(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
        second = new Shape2D(Tandrel::Test::Square(20, 0, 10), nullptr, true, false);
        // As read from a file: shown, and kept by the sketch's store.
        for (Shape2D* stroke : {first, second}) {
            sketch.AddChild(stroke);
            sketch.GetShapes().push_back(stroke);
            sketch.GetShapePool().push_back(stroke);
        }
    }

    void Delete()
    {
        // The deposit and the copy of the stroke list describe the sketch before the deletion, so
        // both come before any change.
        auto depositBefore = std::make_unique<HierarchyDeposit>(&sketch);
        Shape2DList before;
        before.assign(sketch.GetShapes().begin(), sketch.GetShapes().end());
        // The point is selected before the states are collected, so undo brings it back selected.
        // The same selection is what DeleteSelectedPoints works on further down.
        first->GetPoints()[1]->m_Selected = true;
        std::vector<ElementSelectionState> selectionBefore;
        first->CollectSelectionStates(selectionBefore);
        sketch.RemoveChild(second);
        // Index 1 is the second stroke. It leaves the list and the scene but stays in the sketch's
        // pool, which keeps it alive for undo.
        sketch.GetShapes().erase(sketch.GetShapes().begin() + 1);
        std::vector<ShapeOutlineState> outlines;
        first->SaveOutlineState(outlines);
        std::unique_ptr<LineList> created;
        first->DeleteSelectedPoints(created);
        // Saving the outline has added an entry, so back() is valid here. The closing line moves
        // into the record with it.
        outlines.back().createdLines = std::move(created);
        // The second deposit is made here, after the strokes and points have changed, and gives
        // the state for redo.
        sketch.PushUndo(new UnReDeleteSketch(&sketch, std::move(depositBefore),
                                             std::make_unique<HierarchyDeposit>(&sketch), before, std::move(outlines),
                                             selectionBefore, {}));
    }
};

TEST(DeletionRecordsTest, ASketchDeletionExchangesStrokesAndOutlines)
{
    DeletionSketch scene;
    scene.Delete();
    EXPECT_EQ(scene.sketch.GetShapes().size(), 1u);
    // The first stroke is a square with four points and four lines. Without one corner it has
    // three points, and two lines replaced by one leave three lines as well.
    EXPECT_EQ(scene.first->GetPoints().size(), 3u);
    EXPECT_EQ(scene.sketch.GetUndoStack().back()->GetUpdateLevel(), 7);
    EXPECT_EQ(scene.sketch.GetUndoStack().back()->ApplyUpdateLevel(), 7);

    scene.sketch.Undo();
    EXPECT_EQ(scene.sketch.GetShapes().size(), 2u);
    EXPECT_EQ(scene.sketch.GetChildren().size(), 2u);
    EXPECT_EQ(scene.first->GetPoints().size(), 4u);
    EXPECT_TRUE(scene.first->GetPoints()[1]->m_Selected);
    scene.sketch.Redo();
    EXPECT_EQ(scene.sketch.GetChildren().size(), 1u);
    EXPECT_EQ(scene.first->GetLines().size(), 3u);
    // The record goes applied with the sketch: the store frees the stroke.
}

// Dropped from the redo side, the record leaves the strokes and outlines as
// they were before the deletion and frees the lines that closed the gap;
// dropped applied (with the sketch), the store frees the deleted stroke.
// The sanitizers tell that each goes exactly once.
TEST(DeletionRecordsTest, ASketchDeletionDroppedUndoneLeavesTheSketchAsBefore)
{
    DeletionSketch scene;
    scene.Delete();
    scene.sketch.Undo();
    // A plain record serves as the next step. Pushing it discards the undone deletion, so the
    // history holds one entry and not two.
    scene.sketch.PushUndo(new UnReFunction(&scene.sketch));
    ASSERT_EQ(scene.sketch.GetUndoStack().size(), 1u);
    EXPECT_EQ(scene.sketch.GetShapes().size(), 2u);
    EXPECT_EQ(scene.sketch.GetChildren().size(), 2u);
    EXPECT_EQ(scene.first->GetPoints().size(), 4u);
    EXPECT_EQ(scene.first->GetLines().size(), 4u);
}

TEST(DeletionRecordsTest, ASketchRecordOnAnotherEditorRestoresTheHierarchyOnly)
{
    DeletionSketch scene;
    scene.Delete();
    PatternEditor editor;
    UnReFunction* record = scene.sketch.GetUndoStack().back();
    // The record is run directly and with a foreign editor. The deposits restore the scene
    // children of the sketch, giving two, but the stroke list is exchanged only for the record's
    // own sketch and stays at one.
    record->Undo(&editor);
    EXPECT_EQ(scene.sketch.GetChildren().size(), 2u);
    EXPECT_EQ(scene.sketch.GetShapes().size(), 1u);
    record->Redo(&editor);
    EXPECT_EQ(scene.sketch.GetChildren().size(), 1u);
}

// The scene-tree calls the records make, in order.
class DeletionFrame : public MainFrameBase {
public:
    // Notes whether an element was passed as the current one. Overriding one form hides the base's
    // others of the same name, and the using declaration below makes them visible again.
    void RebuildSceneTree(Element* current) override { calls.push_back(current == nullptr ? "rebuild -" : "rebuild"); }
    using MainFrameBase::RebuildSceneTree;
    void UpdateFabricListStates() override { calls.push_back("fabrics"); }
    std::vector<std::string> calls;
};

TEST(DeletionRecordsTest, TheMainFrameIsToldAfterEveryRunAndMissedWithoutOne)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    DeletionFrame frame;
    // The library keeps a plain pointer to the frame, a local object here, so it has to be cleared
    // before the test ends. Clearing it before the redo also shows that a record runs without a
    // frame.
    Library::Instance().SetMainFrame(&frame);
    scene.garment.rect->Select();
    scene.editor.PushUndo(DeletionPatternEdit(scene.editor, scene.garment));
    scene.editor.Undo();
    Library::Instance().SetMainFrame(nullptr);
    scene.editor.Redo();
    // Construction with the after selection (the pattern), undo with the
    // selection before; nothing once the frame is gone.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"rebuild", "fabrics", "rebuild", "fabrics"}));
    EXPECT_TRUE(scene.editor.GetPatterns().size() == 1u);
}

}  // namespace
}  // namespace Tandrel
