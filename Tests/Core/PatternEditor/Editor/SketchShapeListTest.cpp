/*
 * Exercises the undo record that a sketch pushes when strokes are added to it. Each scene hangs a
 * sketch with one stroke under the library's root. Most tests then add strokes through AddShapes
 * or AddShape, which puts a record on the sketch's own undo stack, and drive that record with
 * Undo, Redo, a further PushUndo or the sketch's destruction. They compare the shape list and the
 * child list separately, because the record restores both, along with the selection, and decides
 * who frees the strokes.
 */
#include "Ingredient/Library/Library.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/Sketch/UnReChangeShapeList.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteSketch.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/PrintedText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// The caller owns the returned stroke until a sketch takes it.
Shape2D* SketchShapeListStroke(float x)
{
    return new Shape2D(Tandrel::Test::Square(x, 0, 10), nullptr, true, false);
}

// A sketch under the document's root (so that the document's selection
// snapshots reach its strokes) with one stroke it was read with.
struct SketchShapeListScene {
    // Owned here, while the stroke below is a plain pointer, because the sketch's pool takes the
    // stroke over in the constructor.
    std::unique_ptr<SketchEditor> sketch = std::make_unique<SketchEditor>();
    Shape2D* old = SketchShapeListStroke(0);

    SketchShapeListScene()
    {
        // The stroke is entered by hand as child, list entry and pool entry, without AddShapes, so
        // the undo stack stays empty and the first AddShapes makes it exactly one record long.
        sketch->AddChild(old);
        sketch->GetShapes().push_back(old);
        sketch->GetShapePool().push_back(old);
        Library::Instance().GetSceneRoot().AddChild(sketch.get());
        // The library is shared by all tests, so selection left by an earlier one would otherwise
        // get into this scene's snapshots.
        Library::Instance().UnselectAll();
    }
    // This body runs before the members are destroyed, so the sketch leaves the root while it is
    // still alive and the root keeps no pointer to a freed child.
    ~SketchShapeListScene() { Library::Instance().GetSceneRoot().RemoveChild(sketch.get()); }
    SketchShapeListScene(const SketchShapeListScene&) = delete;
    SketchShapeListScene& operator=(const SketchShapeListScene&) = delete;

    std::vector<Shape2D*> Shapes() const { return {sketch->GetShapes().begin(), sketch->GetShapes().end()}; }
    std::vector<Transformer*> Children() const
    {
        return {sketch->GetChildren().begin(), sketch->GetChildren().end()};
    }
};

TEST(SketchShapeListTest, AddedStrokesLeaveOnUndoAndComeBackAtTheEndOnRedo)
{
    SketchShapeListScene scene;
    // Selecting the old stroke first makes the selections before and after the step differ, so
    // undo and redo can be told apart by selection too.
    scene.old->Select();
    Shape2D* a = SketchShapeListStroke(20);
    Shape2D* b = SketchShapeListStroke(40);
    scene.sketch->AddShapes({a, b});
    EXPECT_EQ(scene.Shapes(), (std::vector<Shape2D*>{scene.old, a, b}));
    ASSERT_EQ(scene.sketch->GetUndoStack().size(), 1u);
    // The step keeps the new strokes selected on its after side only.
    for (const Shape2D* stroke : scene.Shapes())
        EXPECT_FALSE(stroke->IsSelected());

    scene.sketch->Undo();
    EXPECT_EQ(scene.Shapes(), (std::vector<Shape2D*>{scene.old}));
    EXPECT_EQ(scene.Children(), (std::vector<Transformer*>{scene.old}));
    EXPECT_TRUE(scene.old->IsEntirelySelected(false)) << "the selection before the step";
    EXPECT_FALSE(a->IsSelected());

    scene.sketch->Redo();
    EXPECT_EQ(scene.Shapes(), (std::vector<Shape2D*>{scene.old, a, b}));
    EXPECT_EQ(scene.Children(), (std::vector<Transformer*>{scene.old, a, b}));
    EXPECT_FALSE(scene.old->IsSelected());
    EXPECT_TRUE(a->IsEntirelySelected(false));
    EXPECT_TRUE(b->IsEntirelySelected(false));
}

// Each way the record goes frees the added strokes exactly once (the
// sanitizers tell): dropped undone it deletes them, dropped applied (the
// sketch going) the sketch's store takes them, also after a later step
// deleted one of them.
TEST(SketchShapeListTest, AddedStrokesAreFreedOnceWhicheverWayTheRecordGoes)
{
    {
        SketchShapeListScene scene;
        scene.sketch->AddShapes({SketchShapeListStroke(20), SketchShapeListStroke(40)});
        scene.sketch->Undo();
        scene.sketch->PushUndo(new UnReFunction(scene.sketch.get()));
        // The stack held one undone record. Pushing another dropped it and took its place, so the
        // size is one again, not two.
        EXPECT_EQ(scene.sketch->GetUndoStack().size(), 1u);
        EXPECT_EQ(scene.Shapes(), (std::vector<Shape2D*>{scene.old}));
    }
    {
        SketchShapeListScene scene;
        scene.sketch->AddShape(SketchShapeListStroke(20));
        EXPECT_EQ(scene.sketch->GetShapes().size(), 2u);
    }
    {
        SketchShapeListScene scene;
        Shape2D* added = SketchShapeListStroke(20);
        scene.sketch->AddShape(added);
        // The added stroke deleted whole by a later step that stays done.
        SketchEditor& sketch = *scene.sketch;
        // The first deposit has to be taken while the stroke is still a child. The second is built
        // after RemoveChild, so the pair describes the hierarchy on both sides of the deletion.
        auto depositBefore = std::make_unique<HierarchyDeposit>(&sketch);
        Shape2DList before;
        // Copies the list as [old, added] before it shrinks. The stroke was added last, so the
        // pop_back below removes exactly that one.
        before.assign(sketch.GetShapes().begin(), sketch.GetShapes().end());
        sketch.RemoveChild(added);
        sketch.GetShapes().pop_back();
        sketch.PushUndo(new UnReDeleteSketch(&sketch, std::move(depositBefore),
                                             std::make_unique<HierarchyDeposit>(&sketch), before, {}, {}, {}));
        EXPECT_EQ(scene.Shapes(), (std::vector<Shape2D*>{scene.old}));
    }
}

TEST(SketchShapeListTest, OnAnotherEditorOnlyTheHierarchyIsRestored)
{
    SketchShapeListScene scene;
    Shape2D* added = SketchShapeListStroke(20);
    scene.sketch->AddShape(added);
    UnReFunction* record = scene.sketch->GetUndoStack().back();
    PatternEditor editor;
    // The record is called directly, past the sketch's stack, with an editor that is not its
    // sketch. The children go back to the old stroke alone, while the shape list still holds both.
    record->Undo(&editor);
    EXPECT_EQ(scene.Children(), (std::vector<Transformer*>{scene.old}));
    EXPECT_EQ(scene.Shapes(), (std::vector<Shape2D*>{scene.old, added}));
    record->Redo(&editor);
    EXPECT_EQ(scene.Children(), (std::vector<Transformer*>{scene.old, added}));
}

TEST(SketchShapeListTest, TheRecordChangesNoClothAndPrintsItsHeadOnly)
{
    SketchShapeListScene scene;
    scene.sketch->AddShape(SketchShapeListStroke(20));
    UnReFunction& record = *scene.sketch->GetUndoStack().back();
    EXPECT_EQ(record.GetUpdateLevel(), 0);
    EXPECT_EQ(record.ApplyUpdateLevel(), 0);
    EXPECT_EQ(Tandrel::Test::PrintedText([&record](FILE* file) { record.Print(file); }),
              "X class Tandrel::UnReChangeShapeList\n");
}

TEST(SketchShapeListTest, AMissingDepositFailsTheAssertion)
{
    SketchEditor sketch;
    Tandrel::Test::AssertionRecorder recorder;
    {
        // The inner scope destroys the record before the count is read, so the single assertion
        // covers both building and destroying it, although two deposits are missing.
        UnReChangeShapeList record(&sketch, nullptr, nullptr, Shape2DList(), {}, {}, {});
    }
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

}  // namespace
}  // namespace Tandrel
