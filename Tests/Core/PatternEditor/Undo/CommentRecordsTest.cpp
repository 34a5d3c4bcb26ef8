// The records of a sketch's notes: what undo and redo restore, and which
// record frees a note when the history lets go of it.
#include "PatternEditor/Undo/Sketch/UnReAddCommentList.h"

#include "Common/PromptSink.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/CommentView.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/Sketch/UnReChangePositionComment.h"
#include "PatternEditor/Undo/Sketch/UnReChangeSizeComment.h"
#include "PatternEditor/Undo/Sketch/UnReChangeTextComment.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteCommentList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Tells when its note goes.
class CommentRecordsViewSpy : public CommentView {
public:
    // The spy and the note point at each other without owning each other, so whichever goes first
    // has to clear the link.
    explicit CommentRecordsViewSpy(Comment* note) : m_note(note) { note->SetView(this); }
    ~CommentRecordsViewSpy() override
    {
        // If the note outlives the spy, it must stop calling a view that is gone. If the note went
        // first, NoteFreed has set the pointer to null and the freed note is not touched.
        if (m_note != nullptr)
            m_note->SetView(nullptr);
    }
    void NoteChanged() override { ++changes; }
    void NoteFreed() override
    {
        m_note = nullptr;
        freed = true;
    }
    int changes = 0;
    bool freed = false;

private:
    Comment* m_note;
};

// A sketch whose history a garment reset can drop whole.
class CommentRecordsSketch : public SketchEditor {
public:
    using SketchEditor::DeleteAllUndoRecords;
};

// Accepts every note text as typed by the prompt.
class CommentRecordsPrompt : public PromptSink {
public:
    bool EditNoteText(QString& text) override
    {
        text = QStringLiteral("<p>yoke</p>");
        return true;
    }
};

// A sketch in the document with the program's note records.
class CommentRecordsScene {
public:
    CommentRecordsScene()
    {
        // The sink, the builders and the scene root outlive this object and hold pointers or
        // functions set here, so the destructor takes each of them back. This is also why the
        // scene cannot be copied.
        SetPromptSink(&prompt);
        SketchEditor::CommentRecordBuilders builders;
        // The sketch makes its note records through these functions and so does not need to know
        // the record classes. They have to be set before the first note is created or deleted.
        builders.addCommentList = [](SketchEditor* owner, const std::vector<Comment*>& before,
                                     const std::vector<Comment*>& added) -> UnReFunction* {
            return new UnReAddCommentList(owner, before, added);
        };
        builders.deleteCommentList = [](SketchEditor* owner, const std::vector<Comment*>& before) -> UnReFunction* {
            return new UnReDeleteCommentList(owner, before);
        };
        builders.changeTextComment = [](SketchEditor* owner, Comment* note, const QString& previous) -> UnReFunction* {
            return new UnReChangeTextComment(owner, note, previous);
        };
        SketchEditor::SetCommentRecordBuilders(builders);
        sketch->GetCamera().SetViewportRect(0, 0, 800, 600);
        sketch->GetCamera().SetOrthoHeight(300.0f);
        Library::Instance().GetSceneRoot().AddChild(sketch.get());
    }
    ~CommentRecordsScene()
    {
        // The scene root holds a plain pointer to the sketch. It has to let go here, since the
        // sketch is freed right after this body, when the members are destroyed.
        Library::Instance().GetSceneRoot().RemoveChild(sketch.get());
        SketchEditor::SetCommentRecordBuilders({});
        SetPromptSink(nullptr);
    }
    CommentRecordsScene(const CommentRecordsScene&) = delete;
    CommentRecordsScene& operator=(const CommentRecordsScene&) = delete;

    // A note made as the comment tool makes it: an add and a text record.
    Comment* AddNote(int x) { return sketch->CreateComment(QString(), vec2(x, 0), 200.0, 100.0, -1.0f, false); }
    // Compares addresses and never reads through the pointer, so the answer does not depend on the
    // state of the note.
    bool IsCurrent(const Comment* note) const
    {
        const std::vector<Comment*>& notes = sketch->GetComments();
        return std::find(notes.begin(), notes.end(), note) != notes.end();
    }

    CommentRecordsPrompt prompt;
    std::unique_ptr<CommentRecordsSketch> sketch = std::make_unique<CommentRecordsSketch>();
};

}  // namespace

// An add record owns its note while it is undone, and the sketch holds the note while the record
// is applied. Undo therefore takes the note off the sketch without freeing it, and redo can put
// the same object back.
TEST(CommentRecords, UndoneAdditionIsFreedOnlyWhenANewStepDropsIt)
{
    CommentRecordsScene scene;
    Comment* note = scene.AddNote(0);
    ASSERT_NE(note, nullptr);
    CommentRecordsViewSpy spy(note);
    ASSERT_EQ(scene.sketch->GetUndoStack().size(), 2u);

    // The first undo takes back the text and the second the addition, since creating a note pushes
    // the add record first.
    scene.sketch->Undo();
    scene.sketch->Undo();
    EXPECT_FALSE(scene.IsCurrent(note));
    EXPECT_FALSE(spy.freed);
    scene.sketch->Redo();
    EXPECT_TRUE(scene.IsCurrent(note));
    scene.sketch->Redo();
    EXPECT_EQ(note->GetHtml(), QStringLiteral("<p>yoke</p>"));

    scene.sketch->Undo();
    scene.sketch->Undo();
    // A new step discards everything on the redo side. The add record is undone at this point, so
    // its destruction frees the first note, and the sketch is left with just the new one.
    scene.AddNote(300);
    EXPECT_TRUE(spy.freed);
    EXPECT_EQ(scene.sketch->GetComments().size(), 1u);
}

TEST(CommentRecords, HistoryDroppedWhileAppliedKeepsTheNotes)
{
    CommentRecordsScene scene;
    Comment* note = scene.AddNote(0);
    ASSERT_NE(note, nullptr);
    CommentRecordsViewSpy spy(note);
    // One undo and redo of the text step makes sure that a record which has been run both ways
    // still counts as applied when the history goes.
    scene.sketch->Undo();
    scene.sketch->Redo();
    // Both records are applied here, so the note belongs to the sketch. A record that freed it now
    // would leave a dangling pointer in the sketch's list.
    scene.sketch->DeleteAllUndoRecords();
    EXPECT_FALSE(spy.freed);
    ASSERT_TRUE(scene.IsCurrent(note));
    // Still a live note: the sketch lays it out and writes it.
    note->Relayout(scene.sketch->GetCamera());
    EXPECT_EQ(note->GetHtml(), QStringLiteral("<p>yoke</p>"));
}

TEST(CommentRecords, DeletedNoteComesBackWithUndo)
{
    CommentRecordsScene scene;
    Comment* note = scene.AddNote(0);
    scene.sketch->DeleteComment(note);
    EXPECT_FALSE(scene.IsCurrent(note));
    // The note can still be asked after its deletion because it is hidden and taken off the list
    // but kept alive for undo.
    EXPECT_FALSE(note->IsVisible());
    scene.sketch->Undo();
    EXPECT_TRUE(scene.IsCurrent(note));
    scene.sketch->Redo();
    EXPECT_FALSE(scene.IsCurrent(note));
}

TEST(CommentRecords, MoveResizeAndTextRecordsRestoreBothWays)
{
    CommentRecordsScene scene;
    Comment* note = scene.AddNote(0);
    ASSERT_NE(note, nullptr);
    const vec2 start = note->GetModelPosition();
    note->SetModelPosition(start + vec2(30, -20));
    // Move and size records hold the difference and not the old value, and pushing does not apply
    // it again. The change is therefore made first, and the record gets exactly what was added:
    // (30, -20) for the place, and 250 - 200 = 50 by 90 - 100 = -10 for the size.
    scene.sketch->PushUndo(new UnReChangePositionComment(scene.sketch.get(), note, vec2(30, -20)));
    note->SetSize(QSizeF(250, 90));
    scene.sketch->PushUndo(new UnReChangeSizeComment(scene.sketch.get(), note, QSizeF(50, -10)));

    scene.sketch->Undo();
    EXPECT_EQ(note->GetSize(), QSizeF(200, 100));
    scene.sketch->Undo();
    EXPECT_FLOAT_EQ(note->GetModelPosition().x, start.x);
    EXPECT_FLOAT_EQ(note->GetModelPosition().y, start.y);
    // The box follows the undone place.
    EXPECT_FLOAT_EQ(note->GetLeft(), start.x);
    // The third undo reaches the text record made with the note. The add record below it stays
    // applied, so the note is still on the sketch while the redos run in the order text, place,
    // size.
    scene.sketch->Undo();
    EXPECT_TRUE(note->GetHtml().isEmpty());
    scene.sketch->Redo();
    EXPECT_EQ(note->GetHtml(), QStringLiteral("<p>yoke</p>"));
    scene.sketch->Redo();
    scene.sketch->Redo();
    EXPECT_EQ(note->GetSize(), QSizeF(250, 90));
    EXPECT_FLOAT_EQ(note->GetModelPosition().x, start.x + 30);
}

TEST(CommentRecords, RecordsOfANullNoteDoNothing)
{
    CommentRecordsScene scene;
    scene.sketch->PushUndo(new UnReChangePositionComment(scene.sketch.get(), nullptr, vec2(1, 1)));
    scene.sketch->PushUndo(new UnReChangeSizeComment(scene.sketch.get(), nullptr, QSizeF(1, 1)));
    scene.sketch->PushUndo(new UnReChangeTextComment(scene.sketch.get(), nullptr, QStringLiteral("x")));
    for (int step = 0; step < 3; ++step)
        scene.sketch->Undo();
    for (int step = 0; step < 3; ++step)
        scene.sketch->Redo();
    // Records without a note still count as steps. The position is the index of the last applied
    // record, so three applied records give 2.
    EXPECT_EQ(scene.sketch->GetCurrentStackPosition(), 2);
}
