/*
 * Checks that an undo record restores the scene exactly and can be destroyed in either state. Each
 * check builds an editor and a scene from the given case, performs the scene's edit and pushes the
 * record it returns. CheckRecordLaw compares state texts taken around the edit;
 * CheckRecordTeardown tests the order of destruction instead.
 */
#include "Support/RecordLaw.h"

#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tandrel::Test {

namespace {

// Runs one edit on a fresh editor and scene; returns the states around it.
struct RecordLawRun {
    // Declared before the scene because makeScene needs a finished editor.
    PatternEditor editor;
    std::unique_ptr<RecordLawScene> scene;
    std::string before;
    std::string after;

    explicit RecordLawRun(const RecordLawCase& lawCase) : scene(lawCase.makeScene(editor))
    {
        before = scene->State();
        UnReFunction* record = scene->Edit(editor);
        after = scene->State();
        if (record != nullptr)
            editor.PushUndo(record);
    }
    ~RecordLawRun()
    {
        // The records go before the model they refer to.
        int sync = -1;
        // Explicit clearing is needed since the editor, and with it the undo stack, outlives the
        // scene here.
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
        scene.reset();
    }
};

}  // namespace

void CheckRecordLaw(const RecordLawCase& lawCase)
{
    SCOPED_TRACE(lawCase.name);
    {
        RecordLawRun run(lawCase);
        // If both states were equal, the undo comparisons below would prove nothing, so the check
        // stops here.
        ASSERT_NE(run.before, run.after) << "the edit changed nothing the scene reads";
        ASSERT_EQ(run.editor.GetUndoStack().size(), 1u);
        EXPECT_TRUE(run.editor.GetUndoStack().front()->IsApplied());

        run.editor.Undo();
        EXPECT_EQ(run.scene->State(), run.before) << "first undo";
        EXPECT_FALSE(run.editor.GetUndoStack().front()->IsApplied());
        run.editor.Redo();
        EXPECT_EQ(run.scene->State(), run.after) << "redo";
        run.editor.Undo();
        EXPECT_EQ(run.scene->State(), run.before) << "second undo";

        // A new edit drops the undone record.
        run.editor.PushUndo(new UnReFunction(&run.editor));
        // One record, not two: the blank one has replaced the undone one, whose removal must leave
        // the model alone.
        EXPECT_EQ(run.editor.GetUndoStack().size(), 1u);
        EXPECT_EQ(run.scene->State(), run.before) << "dropped while undone";
    }
    {
        // A second run is needed because the record must go without ever having been undone.
        RecordLawRun run(lawCase);
        int sync = run.editor.GetSyncStackPosition();
        int saved = run.editor.GetSavedStackPosition();
        run.editor.RemoveNonAvatarRecords(sync, saved);
        EXPECT_TRUE(run.editor.GetUndoStack().empty());
        EXPECT_EQ(run.scene->State(), run.after) << "dropped while applied";
    }
}

void CheckRecordTeardown(const RecordLawCase& lawCase)
{
    SCOPED_TRACE(lawCase.name);
    auto editor = std::make_unique<PatternEditor>();
    std::unique_ptr<RecordLawScene> scene = lawCase.makeScene(*editor);
    editor->PushUndo(scene->Edit(*editor));
    ASSERT_EQ(editor->GetUndoStack().size(), 1u);
    EXPECT_TRUE(editor->GetUndoStack().front()->IsApplied());
    // The reverse of RecordLawRun: the editor goes first, with the record still on its stack, and
    // the scene must survive it.
    scene->ReleaseEditor(*editor);
    editor.reset();
    scene.reset();
}

}  // namespace Tandrel::Test
