/*
 * Tests how a SketchEditor handles notes, their leader lines, pen strokes, copy and paste, undo,
 * camera and its file record. Most tests build a SketchCommentsScene, which hangs a sketch under
 * the Library's scene root and installs a text prompt and record builders. Those are shared by the
 * whole program and reset by the scene's destructor, so two scenes must not be alive at once. The
 * builders return records that carry just a word, which lets a test compare the undo stack with a
 * list such as add, delete. The file tests write a sketch to a temporary file and read the bytes
 * back, whole, cut short or under an older version number.
 */
#include "PatternEditor/Editor/SketchEditor.h"

#include "Common/PromptSink.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteSketch.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/RecordBytes.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A note record of the recording builder: its kind only.
class SketchCommentsRecord : public UnReFunction {
public:
    // Adds no undo or redo of its own, so undoing such a record does not bring back or remove a
    // note. Tests can rely on its kind and its place in the stack, not on its effect.
    SketchCommentsRecord(Editor2D* editor, std::string kind) : UnReFunction(editor), m_kind(std::move(kind)) {}
    const std::string& Kind() const { return m_kind; }

private:
    std::string m_kind;
};

// Answers the note text prompt with the given text, or declines.
class SketchCommentsPrompt : public PromptSink {
public:
    bool EditNoteText(QString& text) override
    {
        // Counted before the decision, so a declined prompt counts as asked too.
        ++asked;
        // Declining leaves the caller's text untouched.
        if (!accept)
            return false;
        text = answer;
        return true;
    }
    bool accept = true;
    QString answer = QStringLiteral("<p>darts</p>");
    int asked = 0;
};

// A sketch under the document's root, with the recording note builders and
// the prompt installed for the length of a test; one pixel is one unit.
class SketchCommentsScene {
public:
    SketchCommentsScene()
    {
        SetPromptSink(&prompt);
        SketchEditor::CommentRecordBuilders builders;
        // The builders ignore the notes passed to them, so the records hold no pointer to a note
        // that a test later deletes.
        builders.addCommentList = [](SketchEditor* sketch, const std::vector<Comment*>&,
                                     const std::vector<Comment*>&) -> UnReFunction* {
            return new SketchCommentsRecord(sketch, "add");
        };
        builders.deleteCommentList = [](SketchEditor* sketch, const std::vector<Comment*>&) -> UnReFunction* {
            return new SketchCommentsRecord(sketch, "delete");
        };
        builders.changeTextComment = [](SketchEditor* sketch, Comment*, const QString&) -> UnReFunction* {
            return new SketchCommentsRecord(sketch, "text");
        };
        SketchEditor::SetCommentRecordBuilders(builders);
        sketch->GetCamera().SetViewportRect(0, 0, 800, 600);
        // A half height of 300 spreads 600 units over the 600 pixel viewport, which gives the
        // scale of one unit to a pixel.
        sketch->GetCamera().SetOrthoHeight(300.0f);
        Library::Instance().GetSceneRoot().AddChild(sketch.get());
        // The Library outlives a single test, so a selection left by an earlier one is dropped
        // here.
        Library::Instance().UnselectAll();
    }
    ~SketchCommentsScene()
    {
        // The root must let go of the sketch before the unique_ptr member destroys it, which
        // happens after this body has run.
        Library::Instance().GetSceneRoot().RemoveChild(sketch.get());
        SketchEditor::SetCommentRecordBuilders({});
        // The sink points at a member of this object, so it has to be cleared before the member
        // goes.
        SetPromptSink(nullptr);
    }
    SketchCommentsScene(const SketchCommentsScene&) = delete;
    SketchCommentsScene& operator=(const SketchCommentsScene&) = delete;

    std::vector<std::string> Records() const
    {
        // Kinds are listed in stack order. A record that is neither a note record nor a stroke
        // deletion, such as an added stroke, reads as "other".
        std::vector<std::string> kinds;
        for (const UnReFunction* record : sketch->GetUndoStack()) {
            const auto* note = dynamic_cast<const SketchCommentsRecord*>(record);
            kinds.push_back(note != nullptr ? note->Kind()
                                            : (dynamic_cast<const UnReDeleteSketch*>(record) != nullptr ? "strokes"
                                                                                                         : "other"));
        }
        return kinds;
    }
    // An open stroke through the points, added as one step.
    Shape2D* AddStroke(const std::vector<vec2>& points)
    {
        auto* stroke = new Shape2D(points, nullptr, false, false);
        sketch->AddShape(stroke);
        return stroke;
    }
    // A leader from the note's border to the free end.
    Shape2D* AddLeader(Comment* note, const vec2& end)
    {
        // The leader is given the note's centre as its start; UpdateLeaders later moves that end
        // to the border. The press finishes the leader and appends it, so it is the last shape.
        sketch->StartLeader(note, note->GetCenter());
        sketch->PressLeaderPoint(end);
        return sketch->GetShapes().back();
    }

    // Declared before the sketch and therefore destroyed after it.
    SketchCommentsPrompt prompt;
    std::unique_ptr<SketchEditor> sketch = std::make_unique<SketchEditor>();
};

std::string SketchCommentsRecordBytes(const SketchEditor& sketch)
{
    Tandrel::Test::RecordFile out(std::tmpfile());
    // EXPECT is used because ASSERT cannot return from a function that has a return value.
    EXPECT_TRUE(sketch.Write(out.get()));
    return Tandrel::Test::ReadAll(out.get());
}

}  // namespace

// The viewport size is taken from the camera passed in, while the half height is the sketch's own
// starting value. The name is checked against the id the sketch reports, since ids depend on what
// was created before.
TEST(SketchEditorComments, NewSketchStartsWithItsNameCameraAndFreePen)
{
    Camera scene;
    scene.SetViewportRect(0, 0, 640, 480);
    SketchEditor sketch(&scene, 23);
    EXPECT_EQ(sketch.GetName(), QStringLiteral("Sketch_%1").arg(sketch.GetId()));
    EXPECT_EQ(sketch.GetMode(), 23);
    EXPECT_FLOAT_EQ(sketch.GetCamera().GetHalfHeight(), 1500.0f);
    EXPECT_EQ(sketch.GetCamera().GetViewportWidth(), 640);
    EXPECT_EQ(sketch.GetCamera().GetViewportHeight(), 480);
}

TEST(SketchEditorComments, NewNotesGoInFrontAndAreClampedIntoTheView)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    // Sets the stacking to beat: the four notes made below must get 2.6, 2.7, 2.8 and 2.9.
    sketch.CreateComment(QStringLiteral("old"), vec2(), 50, 50, 2.5f, true);

    // The release takes y from the top of the window, while the expected y counts from the bottom:
    // 100 becomes 600 - 100 = 500. For y = 550 that leaves 50, too little for a box 137 high, so
    // it is raised to 137. In the same way x = 700 is pulled back to 800 - 223 = 577.
    struct Case {
        int x;
        int y;
        int expectedX;
        int expectedYFromBottom;
    };
    // View 800 x 600: the box of 223 x 137 pixels must fit.
    const Case cases[] = {{100, 100, 100, 500}, {700, 100, 577, 500}, {100, 550, 100, 137}, {790, 590, 577, 137}};
    float front = 2.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        // The press lays down the box that the release turns into a note. The release uses it up,
        // as the empty drawn points below show, so each note needs a press of its own.
        sketch.PressCommentTool(vec2());
        Comment* note = sketch.ReleaseCommentTool(c.x, c.y, 800, 600);
        ASSERT_NE(note, nullptr);
        const vec2 expected = sketch.GetCamera().NormalizedToWorld2D(sketch.GetCamera().WindowToNormalized(
            static_cast<float>(c.expectedX), static_cast<float>(c.expectedYFromBottom)));
        EXPECT_NEAR(note->GetModelPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(note->GetModelPosition().y, expected.y, 1e-3f);
        EXPECT_EQ(note->GetSize(), QSizeF(200, 100));
        EXPECT_FLOAT_EQ(note->GetStacking(), front + 0.1f);
        front = note->GetStacking();
        EXPECT_EQ(note->GetHtml(), QStringLiteral("<p>darts</p>"));
        EXPECT_EQ(sketch.GetCurrentComment(), note);
        EXPECT_FALSE(note->IsEditing());
        EXPECT_TRUE(sketch.GetDrawnPoints().empty());
    }
    // Four notes at two records each, one for adding the note and one for its text. The note "old"
    // was created with true as the last argument and left no record.
    EXPECT_EQ(scene.Records().size(), 8u);
    // Without a pressed box the release makes nothing.
    EXPECT_EQ(sketch.ReleaseCommentTool(10, 10, 800, 600), nullptr);
}

// The note is added before the text is asked for, so declining has to delete it again and both
// steps stay on the stack.
TEST(SketchEditorComments, CancelledTextLeavesAnAddThenADeleteRecord)
{
    SketchCommentsScene scene;
    scene.prompt.accept = false;
    SketchEditor& sketch = *scene.sketch;
    sketch.PressCommentTool(vec2());
    EXPECT_EQ(sketch.ReleaseCommentTool(10, 10, 800, 600), nullptr);
    EXPECT_EQ(scene.prompt.asked, 1);
    EXPECT_TRUE(sketch.GetComments().empty());
    EXPECT_EQ(sketch.GetCurrentComment(), nullptr);
    EXPECT_EQ(scene.Records(), (std::vector<std::string>{"add", "delete"}));
}

TEST(SketchEditorComments, WithoutBuildersNotesRecordNothing)
{
    SketchCommentsScene scene;
    SketchEditor::SetCommentRecordBuilders({});
    SketchEditor& sketch = *scene.sketch;
    // The last argument is false here, so the empty stack at the end is due to the cleared
    // builders and not to a request for no record.
    Comment* note = sketch.CreateComment(QString(), vec2(), 200, 100, -1.0f, false);
    ASSERT_NE(note, nullptr);
    sketch.DeleteComment(note);
    EXPECT_TRUE(sketch.GetComments().empty());
    EXPECT_TRUE(sketch.GetUndoStack().empty());
}

TEST(SketchEditorComments, DeletingANoteTakesItsOwnLeadersNotTheCurrentNotes)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    Comment* given = sketch.CreateComment(QString(), vec2(0, 0), 20, 20, -1.0f, true);
    Comment* current = sketch.CreateComment(QString(), vec2(100, 0), 20, 20, -1.0f, true);
    Shape2D* givenLeader = scene.AddLeader(given, vec2(-50, -50));
    Shape2D* currentLeader = scene.AddLeader(current, vec2(150, -50));
    ASSERT_TRUE(givenLeader->IsArrow());
    EXPECT_EQ(givenLeader->GetLinkedElement(), given);
    EXPECT_EQ(currentLeader->GetLinkedElement(), current);
    // The note to be deleted is deliberately not the current one, so a deletion that looked at the
    // current note would take the wrong leader.
    sketch.SetCurrentComment(current);
    // Drawing the two leaders has already filled the stack, so the deletion is measured from this
    // size.
    const size_t recordsBefore = sketch.GetUndoStack().size();

    sketch.DeleteComment(given);
    EXPECT_EQ(sketch.GetComments(), (std::vector<Comment*>{current}));
    EXPECT_EQ(std::vector<Shape2D*>(sketch.GetShapes().begin(), sketch.GetShapes().end()),
              (std::vector<Shape2D*>{currentLeader}));
    const std::vector<std::string> records = scene.Records();
    // The leader goes first and the note second, each as its own record.
    ASSERT_EQ(records.size(), recordsBefore + 2);
    EXPECT_EQ(records[recordsBefore], "strokes");
    EXPECT_EQ(records[recordsBefore + 1], "delete");
    // The stroke step undoes: the leader is back.
    sketch.Undo();
    // The first undo took off the note record, which has no undo of its own; this one reverses the
    // stroke deletion.
    sketch.Undo();
    EXPECT_EQ(sketch.GetShapes().size(), 2u);
}

TEST(SketchEditorComments, LeadersFollowTheBorderAndHideInsideTheirNote)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    // A note from (0, 0) 40 wide and 20 high: its box reaches down to y = -20.
    Comment* note = sketch.CreateComment(QString(), vec2(0, 0), 40, 20, -1.0f, true);
    // The box edges read below come from the layout, which is worked out for the given camera.
    note->Relayout(sketch.GetCamera());
    EXPECT_FLOAT_EQ(note->GetRight(), 40.0f);
    EXPECT_FLOAT_EQ(note->GetBottom(), -20.0f);
    Shape2D* leader = scene.AddLeader(note, vec2(20, -100));
    sketch.UpdateLeaders();
    // Points are stored in the leader's own space, so its start is carried to world space before
    // it is compared with the box.
    mat3 world;
    leader->GetWorldMatrix(world);
    const vec2 start = world.TransformPoint2D(leader->GetPoints().front()->m_Position);
    // The line from the box centre (20, -10) to the free end (20, -100) leaves the box through its
    // bottom edge at (20, -20).
    EXPECT_NEAR(start.x, 20.0f, 1e-3f);
    EXPECT_NEAR(start.y, -20.0f, 1e-3f);
    EXPECT_TRUE(leader->IsVisible());

    // The free end moves to (30, -5), inside the box that spans x 0 to 40 and y -20 to 0, so no
    // part of the leader is left to show. The inverse matrix turns the world position into the
    // stored local one.
    leader->GetPoints().back()->m_Position = world.Inverse().TransformPoint2D(vec2(30, -5));
    sketch.UpdateLeaders();
    EXPECT_FALSE(leader->IsVisible());
}

TEST(SketchEditorComments, RecordKeepsNotesFromVersion78AndLinksLeadersFrom87)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    Comment* first = sketch.CreateComment(QStringLiteral("a"), vec2(0, 0), 20, 20, 1.0f, true);
    Comment* second = sketch.CreateComment(QStringLiteral("<b>b</b>"), vec2(100, 0), 30, 10, 2.0f, true);
    // The second note gets its leader first, so shape 0 belongs to note 1 and shape 1 to note 0. A
    // reader that paired them by position would fail the checks below.
    scene.AddLeader(second, vec2(150, -50));
    scene.AddLeader(first, vec2(-50, -50));
    const std::string record = SketchCommentsRecordBytes(sketch);

    SketchEditor read;
    Tandrel::Test::RecordFile in = Tandrel::Test::OpenBytes(record);
    ASSERT_TRUE(read.Read(in.get(), 223));
    ASSERT_EQ(read.GetComments().size(), 2u);
    EXPECT_EQ(read.GetComments()[1]->GetHtml(), QStringLiteral("<b>b</b>"));
    EXPECT_EQ(read.GetComments()[1]->GetSize(), QSizeF(30, 10));
    ASSERT_EQ(read.GetShapes().size(), 2u);
    EXPECT_EQ(read.GetShapes()[0]->GetLinkedElement(), read.GetComments()[1]);
    EXPECT_EQ(read.GetShapes()[1]->GetLinkedElement(), read.GetComments()[0]);
    EXPECT_EQ(read.GetComments()[1]->GetLeaders(), (std::vector<Shape2D*>{read.GetShapes()[0]}));
    // Writing the sketch that was read must give the same bytes, which also covers fields not
    // compared one by one.
    EXPECT_EQ(SketchCommentsRecordBytes(read), record);

    // Older layouts: notes without leaders from 78, nothing after the
    // camera before.
    SketchEditor noStrokes;
    // With no strokes there are no leader links to store, so bytes from the current writer also
    // fit the layout read as version 86.
    noStrokes.CreateComment(QStringLiteral("n"), vec2(1, 2), 20, 20, 1.0f, true);
    const std::string withNotes = SketchCommentsRecordBytes(noStrokes);
    SketchEditor at86;
    Tandrel::Test::RecordFile in86 = Tandrel::Test::OpenBytes(withNotes);
    ASSERT_TRUE(at86.Read(in86.get(), 86));
    ASSERT_EQ(at86.GetComments().size(), 1u);
    EXPECT_EQ(at86.GetComments()[0]->GetModelPosition(), vec2(1, 2));

    SketchEditor empty;
    std::string withoutNotes = SketchCommentsRecordBytes(empty);
    // The record of an empty sketch ends with its note count, four bytes holding zero. Cutting
    // them off leaves a record that stops after the camera.
    withoutNotes.resize(withoutNotes.size() - 4);
    SketchEditor at77;
    // The extra byte stands for whatever follows the sketch in a larger file. The position checked
    // at the end proves that the reader stopped in front of it.
    Tandrel::Test::RecordFile in77 = Tandrel::Test::OpenBytes(withoutNotes + "x");
    ASSERT_TRUE(at77.Read(in77.get(), 77));
    EXPECT_TRUE(at77.GetComments().empty());
    EXPECT_EQ(std::ftell(in77.get()), static_cast<long>(withoutNotes.size()));
}

TEST(SketchEditorComments, DamagedNoteRecordsAreRefused)
{
    SketchEditor source;
    source.CreateComment(QStringLiteral("text"), vec2(1, 2), 20, 20, 1.0f, true);
    const std::string record = SketchCommentsRecordBytes(source);
    // The note count beyond the bytes, and every cut inside the note.
    std::string huge = record;
    // The record ends with the 4-byte note count and the 36 bytes of its single note, so the count
    // starts 40 bytes before the end.
    const size_t countAt = record.size() - (4 + 8 + 4 + 16 + 4 + 4);
    // Claims 268435456 notes with just 36 bytes behind the count, which the reader must refuse.
    huge.replace(countAt, 4, Tandrel::Test::Bytes().I32(1 << 28).Str());
    // Keeps what the reader prints about the damaged records out of the test output; the captured
    // text is dropped at the end.
    testing::internal::CaptureStderr();
    // The three inputs are the impossible count, the record without its last 3 bytes, and a cut 6
    // bytes into the note, since the first 4 of the 10 bytes kept are the count.
    for (const std::string& bytes : {huge, record.substr(0, record.size() - 3), record.substr(0, countAt + 10)}) {
        SketchEditor read;
        Tandrel::Test::RecordFile in = Tandrel::Test::OpenBytes(bytes);
        EXPECT_FALSE(read.Read(in.get(), 223));
        // A refused record must not leave a half-read note behind.
        EXPECT_TRUE(read.GetComments().empty());
    }
    testing::internal::GetCapturedStderr();
}

// A single point makes neither a stroke nor an undo step; three points make one stroke that keeps
// all three.
TEST(SketchEditorComments, FreePenNeedsTwoPoints)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    sketch.SetDrawnPoints({vec2(1, 1)});
    sketch.CreateFreehandShape();
    EXPECT_TRUE(sketch.GetShapes().empty());
    EXPECT_TRUE(sketch.GetUndoStack().empty());
    sketch.SetDrawnPoints({vec2(1, 1), vec2(2, 3), vec2(4, 4)});
    sketch.CreateFreehandShape();
    ASSERT_EQ(sketch.GetShapes().size(), 1u);
    EXPECT_EQ(sketch.GetShapes()[0]->GetPoints().size(), 3u);
    EXPECT_TRUE(sketch.GetShapes()[0]->AreSketchPointsHidden());
}

TEST(SketchEditorComments, CopyTakesWholeStrokesAndMirrorPasteUsesTheClipboardsCentre)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    Shape2D* left = scene.AddStroke({vec2(0, 0), vec2(10, 0)});
    Shape2D* right = scene.AddStroke({vec2(90, 0), vec2(100, 0)});
    // One selected point does not select the stroke as a whole, so the copy below must leave the
    // clipboard empty.
    left->GetPoints()[0]->m_Selected = true;
    sketch.Copy();
    EXPECT_TRUE(sketch.GetClipboard().empty());

    left->Select();
    right->Select();
    ASSERT_TRUE(left->IsEntirelySelected(false));
    sketch.Copy();
    ASSERT_EQ(sketch.GetClipboard().size(), 2u);
    // Mirroring and offset are set before the paste, which applies both: x is flipped about the
    // clipboard's centre and y moves up by 50.
    sketch.SetMirrorPaste(true);
    sketch.SetPasteOffset(vec2(0, 50));
    sketch.PasteClipboard();
    ASSERT_EQ(sketch.GetShapes().size(), 4u);
    EXPECT_EQ(sketch.GetMode(), 25);
    // Mirrored about x = 50: the left stroke lands on the right.
    const Shape2D* pastedLeft = sketch.GetShapes()[2];
    mat3 world;
    pastedLeft->GetWorldMatrix(world);
    // The two strokes span x from 0 to 100, so the flip maps x to 100 - x and the left stroke, 0
    // to 10, lands on 90 to 100. Flipped about its own centre it would stay at 0 to 10, and the
    // lowest x would be 0.
    float lowest = 1e9f;
    for (const Point* point : pastedLeft->GetPoints()) {
        const vec2 p = world.TransformPoint2D(point->m_Position);
        lowest = std::min(lowest, p.x);
        EXPECT_NEAR(p.y, 50.0f, 1e-3f);
    }
    EXPECT_NEAR(lowest, 90.0f, 1e-3f);
}

// The stack position is the index of the last applied record: 0 after the one stroke and -1 once
// it is undone. Undo is tried with the select button held and redo with the popup button held, and
// neither may move it.
TEST(SketchEditorComments, UndoAndRedoWaitWhileAButtonIsHeld)
{
    SketchCommentsScene scene;
    SketchEditor& sketch = *scene.sketch;
    scene.AddStroke({vec2(0, 0), vec2(10, 0)});
    sketch.SetSelectButtonDown(true);
    sketch.Undo();
    EXPECT_EQ(sketch.GetCurrentStackPosition(), 0);
    sketch.SetSelectButtonDown(false);
    sketch.Undo();
    EXPECT_EQ(sketch.GetCurrentStackPosition(), -1);
    sketch.SetPopupButtonDown(true);
    sketch.Redo();
    EXPECT_EQ(sketch.GetCurrentStackPosition(), -1);
    sketch.SetPopupButtonDown(false);
}

TEST(SketchEditorComments, SelectingInSketchModeRestoresTheCameraPose)
{
    Library& library = Library::Instance();
    // The application mode belongs to the shared Library, so it is kept here and put back at the
    // end for the tests that follow.
    const int32_t mode = library.GetApplicationMode();
    Camera scene;
    mat4 drawn;
    drawn.m[12] = 15.0f;
    scene.SetLocalMatrix(drawn);
    // The sketch is built while the camera stands at 15 and remembers that pose; the camera is
    // moved to 40 afterwards, so the two values tell which pose is in force.
    SketchEditor sketch(&scene, 23);
    mat4 moved;
    moved.m[12] = 40.0f;
    scene.SetLocalMatrix(moved);

    // In mode 1 selecting the sketch leaves the camera at 40; in mode 2, set further down, it
    // brings back the remembered 15.
    library.SetApplicationMode(1);
    sketch.Select();
    EXPECT_EQ(scene.GetLocalMatrix().m[12], 40.0f);
    library.SetApplicationMode(2);
    sketch.Select();
    EXPECT_EQ(scene.GetLocalMatrix().m[12], 15.0f);
    library.SetApplicationMode(mode);
}
