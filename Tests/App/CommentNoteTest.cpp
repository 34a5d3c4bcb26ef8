// Comment notes in the real main window: the comment tool makes them, the
// text editor fills them, and their close button, moves and leaders are
// undoable steps of the sketch. Switched on for these windows, as the
// product keeps the sketch tools off.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "AppPromptSink.h"
#include "HostEvents.h"
#include "ShownMainWindowSuite.h"

#include "Dialog/DialogEditComment.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/CommentNoteItem.h"
#include "TRGraphicsItem/DialogComment.h"
#include "TRGraphicsItem/NoteTextBrowser.h"
#include "TRWidget/TitleBar.h"

#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/Sketch/UnReAddCommentList.h"
#include "PatternEditor/Undo/Sketch/UnReChangePositionComment.h"
#include "PatternEditor/Undo/Sketch/UnReChangeTextComment.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteCommentList.h"

#include <QLabel>
#include <cmath>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// This is the one switch the suite turns on, and it has to be in SwitchedOnForTests before the
// window is built.
constexpr int kSketchSwitch = 23;

// The window is shared by the suite, while each test gets its own SketchEditor, made in SetUp and
// dropped in TearDown. Tests drive the window with mouse and key events, then compare three things
// that must agree: the Comment held by the sketch, the CommentNoteItem placed in the scene, and
// the record at the current undo position. An item's place is brought up to date by a frame, so a
// test calls Paint after a change and before it reads a position.
class CommentNoteSuite : public ShownMainWindowSuite<CommentNoteSuite> {
protected:
    static void SetUpTestSuite()
    {
        // The list is filled before the base set-up and emptied right after it, so suites that run
        // later in the same process do not start with this switch on.
        TandrelLoom::SwitchedOnForTests() = {kSketchSwitch};
        ShownMainWindowSuite<CommentNoteSuite>::SetUpTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
        // Room in the 3D window for notes away from its edges.
        if (s_built != nullptr)
            s_built->frame->resize(1280, 1000);
    }

    void SetUp() override
    {
        ShownMainWindowSuite<CommentNoteSuite>::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here.
        // m_sketch then stays null, which TearDown allows for.
        if (IsSkipped())
            return;
        SetPromptSink(&m_prompts);
        Library& library = Library::Instance();
        library.SetApplicationMode(2);
        // The library is given the sketch and is also the one to delete it, through
        // DeleteSketchEditor. A test that deletes it early must set m_sketch to null.
        m_sketch = new SketchEditor(Scene()->GetCamera(), SketchEditor::kCommentMode);
        library.AddSketchEditor(m_sketch);
        library.SetActiveSketchEditor(m_sketch);
        // The edit mode is kept in two places, the library and the sketch, and both are set to the
        // comment tool before the first click.
        library.SetEditMode(SketchEditor::kCommentMode);
        m_sketch->SetMode(SketchEditor::kCommentMode);
        Paint();
    }

    void TearDown() override
    {
        Library& library = Library::Instance();
        if (m_sketch != nullptr)
            library.DeleteSketchEditor(m_sketch);
        library.SetApplicationMode(1);
        // Objects given to deleteLater are destroyed here, while the prompt sink is still
        // installed, rather than during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The sink is a member of this fixture, so its pointer must be withdrawn before the
        // fixture is destroyed.
        SetPromptSink(nullptr);
    }

    QtView3D* Scene() const { return m_widget->GetScene(); }

    // One frame of the 3D window: the sketch places its notes.
    void Paint()
    {
        // update() only schedules a repaint, so the count is read first and the event loop runs
        // until it has grown. On a timeout the ASSERT fails the test but leaves only this
        // function; the calling test carries on.
        const int before = Scene()->GetPaintCount();
        m_widget->update();
        ASSERT_TRUE(QTest::qWaitFor([this, before] { return Scene()->GetPaintCount() > before; }));
    }

    // The comment tool's click at the point, the editor answered with the
    // text (OK) or cancelled (empty text).
    Comment* MakeNote(const QPoint& at, const QString& typed)
    {
        // The click may or may not leave a note behind, and the change in this count is how the
        // two outcomes are told apart below.
        const size_t before = m_sketch->GetComments().size();
        // The first callback clicks in the window to bring the editor up; the second gets the open
        // editor and must close it, by reject or by its OK button.
        const bool shown = TandrelAppTest::AnswerModal<DialogEditComment>(
            [&] {
                Press(m_widget, at);
                Release(m_widget, at);
            },
            [&](DialogEditComment& editor) {
                if (typed.isEmpty()) {
                    editor.reject();
                    return;
                }
                QTest::keyClicks(editor.GetTextEdit(), typed);
                // The button is found by its object name and really clicked, so the editor's own
                // OK handling is tested too, not just accept().
                QTest::mouseClick(editor.findChild<QWidget*>(QStringLiteral("okButton")), Qt::LeftButton);
            });
        EXPECT_TRUE(shown);
        if (m_sketch->GetComments().size() == before)
            return nullptr;
        Paint();
        // A new note is appended, so the last one is the note just made. The frame painted before
        // this gives its item a valid position for the caller.
        return m_sketch->GetComments().back();
    }

    // Gives null for a null note and also when the note's view is not a CommentNoteItem, so
    // callers can assert on the result.
    static CommentNoteItem* ItemOf(const Comment* note)
    {
        return note != nullptr ? dynamic_cast<CommentNoteItem*>(note->GetView()) : nullptr;
    }

    // A point of a widget of the note's popup in the 3D window.
    QPoint PointOn(const CommentNoteItem& item, const QWidget& part, const QPoint& inside) const
    {
        // The point is mapped from the part to the popup's top widget and then shifted by the
        // item's scene position. The result is used as a window point, which relies on scene and
        // window sharing origin and scale.
        return (item.scenePos() + QPointF(part.mapTo(item.widget(), inside))).toPoint();
    }

    // Where the comment tool puts a note for a click: kept inside the window.
    QPointF NotePlaceFor(const QPoint& click) const
    {
        const int width = m_widget->width();
        const int height = m_widget->height();
        // Each axis is limited separately. With a widget 1000 wide and a clamp width of 250, a
        // click at x 995 gives 750, while a click at x 750 stays, because 750 + 250 is not greater
        // than 1000.
        return QPointF(click.x() + SketchEditor::kNoteClampWidth > width ? width - SketchEditor::kNoteClampWidth : click.x(),
                       click.y() + SketchEditor::kNoteClampHeight > height ? height - SketchEditor::kNoteClampHeight
                                                                           : click.y());
    }

    // Where the sketch placed the item, within the rounding of its world.
    static void ExpectAt(const CommentNoteItem& item, const QPointF& place)
    {
        EXPECT_NEAR(item.pos().x(), place.x(), 0.01);
        EXPECT_NEAR(item.pos().y(), place.y(), 0.01);
    }

    // Looks at the record at the current position, not the last one stored, since undone records
    // may still follow it. A negative position means nothing is left to undo and gives false.
    template <typename Record>
    bool TopRecordIs() const
    {
        const int at = m_sketch->GetCurrentStackPosition();
        return at >= 0 && dynamic_cast<Record*>(m_sketch->GetUndoStack()[static_cast<size_t>(at)]) != nullptr;
    }

    AppPromptSink m_prompts;
    // Null when SetUp was skipped or when a test has already deleted the sketch.
    SketchEditor* m_sketch = nullptr;
};

}  // namespace

TEST_F(CommentNoteSuite, CommentToolMakesANoteInTheSceneAndOkStoresTheText)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Hem"));
    ASSERT_NE(note, nullptr);
    CommentNoteItem* item = ItemOf(note);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->scene(), Scene());
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->size(), QSizeF(200, 100));
    ExpectAt(*item, NotePlaceFor(QPoint(300, 200)));
    EXPECT_TRUE(note->GetHtml().contains(QStringLiteral("Hem")));
    EXPECT_TRUE(item->GetPopup()->GetTextBrowser()->toPlainText().contains(QStringLiteral("Hem")));
    // Making a note with text leaves two undo steps, the note and then its text, so the text
    // record is on top.
    EXPECT_TRUE(TopRecordIs<UnReChangeTextComment>());
    EXPECT_FALSE(item->GetPopup()->GetTextBrowser()->openLinks());

    // Near the lower right the note stays inside the window.
    Comment* corner = MakeNote(QPoint(m_widget->width() - 5, m_widget->height() - 5), QStringLiteral("Cuff"));
    ASSERT_NE(corner, nullptr);
    // The click is 5 pixels from both edges, where a note of 200 by 100 would run out of the
    // window on both axes.
    ExpectAt(*ItemOf(corner), NotePlaceFor(QPoint(m_widget->width() - 5, m_widget->height() - 5)));
    // A cancelled editor leaves no note.
    EXPECT_EQ(MakeNote(QPoint(100, 100), QString()), nullptr);
}

TEST_F(CommentNoteSuite, CloseButtonHidesTheNoteAndTheRecordKeepsIt)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Yoke"));
    ASSERT_NE(note, nullptr);
    // QPointer turns null when the item is destroyed, which lets the test tell a hidden item from
    // a deleted one.
    const QPointer<CommentNoteItem> item = ItemOf(note);
    ASSERT_TRUE(item);
    item->ShowFrame();
    QToolButton* close = item->GetPopup()->GetTitleBar()->GetCloseButton();
    ASSERT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    // Any pending deletion is carried out first; otherwise the check on the next line would pass
    // even for an item about to be destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(m_sketch->GetComments().empty());
    EXPECT_TRUE(TopRecordIs<UnReDeleteCommentList>());

    m_sketch->Undo();
    Paint();
    ASSERT_EQ(m_sketch->GetComments().size(), 1u);
    // The same item comes back, not a new one, because the delete record kept the note and its
    // view alive.
    EXPECT_TRUE(item->isVisible());
}

TEST_F(CommentNoteSuite, UndoneNoteGoesWhenANewStepReplacesItsRedo)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Dart"));
    ASSERT_NE(note, nullptr);
    const QPointer<CommentNoteItem> item = ItemOf(note);
    m_sketch->Undo();  // the text
    m_sketch->Undo();  // the note
    Paint();
    EXPECT_TRUE(m_sketch->GetComments().empty());
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    // One Redo brings back the note only; its text is a separate step that is still undone.
    m_sketch->Redo();
    Paint();
    EXPECT_EQ(m_sketch->GetComments().size(), 1u);
    EXPECT_TRUE(item->isVisible());
    // Undone again so that the note exists only in the redo part of the stack when the next step
    // is made.
    m_sketch->Undo();

    // The new step discards the redo records, and the undone note goes with them. Its item is
    // destroyed through a deferred delete, so that has to be flushed before the pointer is
    // checked.
    ASSERT_NE(MakeNote(QPoint(500, 300), QStringLiteral("Pleat")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(item);
    EXPECT_EQ(m_sketch->GetComments().size(), 1u);
}

TEST_F(CommentNoteSuite, TextEditorWritesToTheNoteItWasOpenedFor)
{
    // The notes are 300 pixels apart in height and 100 tall, so neither covers the other's text
    // area.
    Comment* first = MakeNote(QPoint(100, 100), QStringLiteral("One"));
    Comment* second = MakeNote(QPoint(100, 400), QStringLiteral("Two"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // In the edit tool a click on a note's text opens the editor for that note; in the comment
    // tool, clicks are used to make notes.
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    Library::Instance().SetEditMode(SketchEditor::kSketchEditMode);
    CommentNoteItem* item = ItemOf(first);
    const QPoint text = PointOn(*item, *item->GetPopup()->GetTextBrowser(), QPoint(20, 20));
    const bool shown = TandrelAppTest::AnswerModal<DialogEditComment>(
        [&] {
            Press(m_widget, text);
            Release(m_widget, text);
        },
        [&](DialogEditComment& editor) {
            // Another note becomes current while the editor is open.
            m_sketch->SetCurrentComment(second);
            editor.GetTextEdit()->setPlainText(QStringLiteral("First"));
            editor.accept();
        });
    ASSERT_TRUE(shown);
    // The text must go to the note that was clicked, even though the sketch's current note is a
    // different one by the time the editor is accepted.
    EXPECT_TRUE(first->GetHtml().contains(QStringLiteral("First")));
    EXPECT_TRUE(second->GetHtml().contains(QStringLiteral("Two")));
    EXPECT_TRUE(TopRecordIs<UnReChangeTextComment>());
    m_sketch->Undo();
    EXPECT_TRUE(first->GetHtml().contains(QStringLiteral("One")));
}

TEST_F(CommentNoteSuite, DeletingTheSketchWhileTheEditorIsOpenAppliesToNothing)
{
    Comment* note = MakeNote(QPoint(100, 100), QStringLiteral("One"));
    ASSERT_NE(note, nullptr);
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    CommentNoteItem* item = ItemOf(note);
    const QPoint text = PointOn(*item, *item->GetPopup()->GetTextBrowser(), QPoint(20, 20));
    const bool shown = TandrelAppTest::AnswerModal<DialogEditComment>(
        [&] {
            Press(m_widget, text);
            Release(m_widget, text);
        },
        [&](DialogEditComment& editor) {
            // The sketch goes away inside the editor's modal loop. From here on note and item must
            // not be used, and m_sketch is cleared so that TearDown does not delete it a second
            // time.
            Library::Instance().DeleteSketchEditor(m_sketch);
            m_sketch = nullptr;
            editor.GetTextEdit()->setPlainText(QStringLiteral("Lost"));
            editor.accept();
        });
    EXPECT_TRUE(shown);
    // Flushing the deletions and drawing one more frame shows that the window still works after
    // the editor was accepted with no note to write to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Paint();
}

TEST_F(CommentNoteSuite, ArrowStartsALeaderOnlyBeyondTenPixels)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Seam"));
    ASSERT_NE(note, nullptr);
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    Library::Instance().SetEditMode(SketchEditor::kSketchEditMode);
    CommentNoteItem* item = ItemOf(note);
    item->ShowFrame();
    const QPoint arrow = PointOn(*item, *item->GetPopup()->GetArrow(), QPoint(8, 8));
    struct Case {
        QPoint step;
        size_t leaders;
    };
    // The limit is a straight distance and 10 itself is not enough. A step of (6, 8) is sqrt(36 +
    // 64) = 10 and makes no leader, though its sides add up to 14; (0, 10) makes none either, and
    // (0, 11) makes one.
    for (const Case& drag : {Case{QPoint(6, 8), 0u}, Case{QPoint(0, 10), 0u}, Case{QPoint(0, 11), 1u}}) {
        SCOPED_TRACE(drag.step.y());
        const size_t strokes = m_sketch->GetShapes().size();
        Press(m_widget, arrow);
        // The press alone starts the drawing; whether a stroke is kept is decided by the distance
        // at release.
        EXPECT_TRUE(m_sketch->IsDrawingLeader());
        Move(m_widget, arrow + drag.step, Qt::LeftButton);
        Release(m_widget, arrow + drag.step);
        EXPECT_FALSE(m_sketch->IsDrawingLeader());
        EXPECT_EQ(m_sketch->GetMode(), SketchEditor::kSketchEditMode);
        EXPECT_EQ(m_sketch->GetShapes().size(), strokes + drag.leaders);
    }
    // Only the last case adds a stroke, so the last shape is its leader.
    Shape2D* leader = m_sketch->GetShapes().back();
    EXPECT_TRUE(leader->IsArrow());
    EXPECT_EQ(leader->GetLinkedElement(), note);
}

TEST_F(CommentNoteSuite, EscapeInTheWindowDropsALeaderAndGivesBackTheToolItStartedFrom)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Dart"));
    ASSERT_NE(note, nullptr);
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    Library::Instance().SetEditMode(SketchEditor::kSketchEditMode);
    const size_t strokes = m_sketch->GetShapes().size();
    // A leader left drawing when its note no longer holds the keys (the
    // note's arrow press starts it the same way).
    m_sketch->StartLeader(note, note->GetCenter());
    ASSERT_TRUE(m_sketch->IsDrawingLeader());
    ASSERT_EQ(m_sketch->GetMode(), SketchEditor::kPolylinePenMode);
    // With no focused item in the scene, the key has to be handled by the window itself and not by
    // a note.
    ASSERT_EQ(Scene()->focusItem(), nullptr);
    QTest::keyClick(m_widget, Qt::Key_Escape);
    EXPECT_FALSE(m_sketch->IsDrawingLeader());
    EXPECT_EQ(m_sketch->GetMode(), SketchEditor::kSketchEditMode);
    EXPECT_EQ(Library::Instance().GetEditMode(), SketchEditor::kSketchEditMode);
    // The dropped leader leaves no stroke, so the count is the one taken before StartLeader.
    EXPECT_EQ(m_sketch->GetShapes().size(), strokes);
}

TEST_F(CommentNoteSuite, TitleBarDragMovesTheNoteWithOnePositionRecord)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Band"));
    ASSERT_NE(note, nullptr);
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    Library::Instance().SetEditMode(SketchEditor::kSketchEditMode);
    CommentNoteItem* item = ItemOf(note);
    item->ShowFrame();
    const vec2 before = note->GetModelPosition();
    const QPointF start = item->pos();
    const QPoint grip = PointOn(*item, *item->GetPopup()->GetTitleBar(), QPoint(40, 5));
    Press(m_widget, grip);
    Move(m_widget, grip + QPoint(30, 20), Qt::LeftButton);
    Release(m_widget, grip + QPoint(30, 20));
    ExpectAt(*item, start + QPointF(30, 20));
    // The drag must be stored as a position change, and the single Undo below has to bring the
    // note all the way back to its start.
    EXPECT_TRUE(TopRecordIs<UnReChangePositionComment>());
    EXPECT_NE(note->GetModelPosition().x, before.x);
    // A redraw keeps the moved place.
    Paint();
    ExpectAt(*item, start + QPointF(30, 20));
    m_sketch->Undo();
    Paint();
    // Undo restores the model position; the item follows when the frame is painted.
    ExpectAt(*item, start);
}

TEST_F(CommentNoteSuite, HostileNoteTextShowsAsTextOnly)
{
    const QString hostile = QStringLiteral("<a href=\"file:///etc/passwd\">link</a>"
                                           "<img src=\"file:///etc/hostname\" width=\"100000000\" height=\"1e9\">"
                                           "<script>alert(1)</script>") +
                            QString(200000, QLatin1Char('x'));
    // Not-a-number compares false with everything, so a plain "smaller than the minimum" test
    // would let it through. Both it and the zero must still end up as kSmallestSide.
    Comment* note = m_sketch->CreateComment(hostile, vec2(0, 0), std::nan(""), 0.0, -1.0f, true);
    Paint();
    CommentNoteItem* item = ItemOf(note);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->size(), QSizeF(CommentNoteItem::kSmallestSide, CommentNoteItem::kSmallestSide));
    NoteTextBrowser* browser = item->GetPopup()->GetTextBrowser();
    EXPECT_FALSE(browser->openLinks());
    bool sawImage = false;
    // Images sit inside the text as fragments with an image format, so every fragment of every
    // block is visited.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            // Without this flag the test would also pass if the image had been dropped and the
            // size checks never ran.
            sawImage = true;
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            // The markup asks for a width of 100000000 and a height of 1e9; both must be held to
            // 2048 at most.
            EXPECT_LE(image.width(), 2048.0);
            EXPECT_LE(image.height(), 2048.0);
        }
    }
    EXPECT_TRUE(sawImage);
    // A file named by the note's text must not be loaded, so the browser answers with an invalid
    // QVariant.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname")))
                     .isValid());
}

TEST_F(CommentNoteSuite, PressingALowerNoteRaisesItAndTheTopOneKeepsItsPlace)
{
    Comment* lower = MakeNote(QPoint(20, 100), QStringLiteral("Lower"));
    Comment* upper = MakeNote(QPoint(20, 400), QStringLiteral("Upper"));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    Library::Instance().SetEditMode(SketchEditor::kSketchEditMode);
    const float top = upper->GetStacking();
    // The note made later starts out above the earlier one, which the two presses below depend on.
    ASSERT_GT(top, lower->GetStacking());
    const auto pressTitle = [this](Comment* note) {
        CommentNoteItem* item = ItemOf(note);
        item->ShowFrame();
        const QPoint title = PointOn(*item, *item->GetPopup()->GetTitleBar(), QPoint(40, 5));
        Press(m_widget, title);
        Release(m_widget, title);
    };
    pressTitle(upper);
    EXPECT_FLOAT_EQ(upper->GetStacking(), top);
    pressTitle(lower);
    // A raised note goes 0.1 above the highest one and the others keep their values. If upper were
    // at 0.2 and lower at 0.1, lower would become 0.3 and upper stay at 0.2.
    EXPECT_FLOAT_EQ(lower->GetStacking(), top + 0.1f);
    // zValue is a qreal, so it is narrowed to float before it is compared with the float stacking
    // value.
    EXPECT_FLOAT_EQ(static_cast<float>(ItemOf(lower)->zValue()), top + 0.1f);
    EXPECT_FLOAT_EQ(upper->GetStacking(), top);
    // A press that moved nothing records nothing.
    EXPECT_TRUE(TopRecordIs<UnReChangeTextComment>());
}

TEST_F(CommentNoteSuite, TheNotesTextAreaIsPaintedWhiteOverTheWindowAtItsPlace)
{
    // Taken before the note exists, so a white pixel later can be put down to the note and not to
    // the background.
    const QImage before = m_widget->grabFramebuffer();
    Comment* note = MakeNote(QPoint(20, 300), QStringLiteral("Shown"));
    ASSERT_NE(note, nullptr);
    CommentNoteItem* item = ItemOf(note);
    // The point lies well to the right of and below the start of the short text, so it hits the
    // blank background and not a letter.
    const QPoint inText = PointOn(*item, *item->GetPopup()->GetTextBrowser(), QPoint(150, 60));
    ASSERT_TRUE(m_widget->rect().contains(inText));
    const QImage shown = m_widget->grabFramebuffer();
    EXPECT_NE(before.pixelColor(inText), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(inText), QColor(Qt::white));
    // Hidden with its sketch's notes, the window shows through again.
    Library::Instance().HideAllSketchComments();
    EXPECT_FALSE(item->isVisible());
}

TEST_F(CommentNoteSuite, ScreenshotShowsTheNoteWithItsLeaderOutlineAndFollowsThePan)
{
    Comment* note = MakeNote(QPoint(300, 200), QStringLiteral("Dart"));
    ASSERT_NE(note, nullptr);
    m_sketch->SetMode(SketchEditor::kSketchEditMode);
    Library::Instance().SetEditMode(SketchEditor::kSketchEditMode);
    CommentNoteItem* item = ItemOf(note);
    item->ShowFrame();
    const QPoint arrow = PointOn(*item, *item->GetPopup()->GetArrow(), QPoint(8, 8));
    Press(m_widget, arrow);
    // The step is about 192 pixels long, far beyond the 10 that a leader needs.
    Move(m_widget, arrow + QPoint(-120, 150), Qt::LeftButton);
    Release(m_widget, arrow + QPoint(-120, 150));
    ASSERT_FALSE(m_sketch->GetShapes().empty());
    ASSERT_TRUE(m_sketch->GetShapes().back()->IsArrow());
    // The title bar's colour is read below, so the frame is shown again after the drag and painted
    // before the grab.
    item->ShowFrame();
    Paint();

    // The hovered note's grey title bar over the GL picture, and its white text.
    const QPoint title = PointOn(*item, *item->GetPopup()->GetTitleBar(), QPoint(60, 5));
    const QPoint text = PointOn(*item, *item->GetPopup()->GetTextBrowser(), QPoint(150, 60));
    // The picture is read with window coordinates, which fits when one window pixel is one picture
    // pixel.
    QImage shot = m_widget->grabFramebuffer();
    EXPECT_EQ(shot.pixelColor(title), QColor(165, 165, 165));
    EXPECT_EQ(shot.pixelColor(text), QColor(Qt::white));

    // Panning the sketch carries the note with the drawing, size unchanged.
    const QSizeF size = item->size();
    const QPointF place = item->pos();
    Camera& camera = m_sketch->GetCamera();
    camera.Pan(m_widget->width(), m_widget->height(), vec2(-15.0f, 0.0f));
    Paint();
    const QPointF moved = item->pos() - place;
    // Only the size of the shift is checked, not its direction. It must be clear enough that a
    // note left in place could not pass.
    EXPECT_GT(std::abs(moved.x()), 40.0);
    EXPECT_EQ(item->size(), size);
    shot = m_widget->grabFramebuffer();
    // The shifted point must still be inside the picture, since pixelColor gives no usable colour
    // outside it. The message prints the numbers needed to choose another pan.
    ASSERT_TRUE(shot.rect().contains(text + moved.toPoint()))
        << text.x() << "," << text.y() << " moved " << moved.x() << " in " << shot.width() << "x" << shot.height();
    EXPECT_EQ(shot.pixelColor(text + moved.toPoint()), QColor(Qt::white));
}
