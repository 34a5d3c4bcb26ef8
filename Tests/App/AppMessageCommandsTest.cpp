// The main window's start-up scene and its garment, arrangement,
// background, help, about and file-information commands.
#include <GL/glew.h>

#include "ActionConnection.h"
#include "CaptureThumbnail.h"
#include "Dialog/DialogAbout.h"
#include "Dialog/DialogFileInfo.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "AnswerShown.h"
#include "MainWindowFixture.h"
#include "ShownMainWindowSuite.h"
#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/MessageSink.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "Support/EditorGarment.h"
#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Tandrel::Test::RecordingMessageSink;
using TandrelAppTest::AnswerModal;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Gives null instead of dereferencing a missing 2D view; ReleaseGarment leans on that to skip its
// record clean-up.
Tandrel::PatternEditor* EditorOf(TandrelLoom& window)
{
    Tandrel::View2DBase* view = window.GetView2D();
    return view ? view->GetEditor() : nullptr;
}

// Two squares drawn in the pattern window, synchronised into a cloth.
std::vector<Tandrel::Pattern*> DrawTwoPieces(TandrelLoom& window)
{
    // Each square is 200 units wide with a gap from x = 200 to x = 300, so the two outlines
    // neither touch nor overlap and stay two separate pieces.
    Tandrel::PatternEditor* editor = EditorOf(window);
    editor->CreateDrawnPattern({{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0, 0, 0});
    editor->CreateDrawnPattern({{300, 0}, {500, 0}, {500, 200}, {300, 200}}, {0, 0, 0, 0});
    Tandrel::Library::Instance().Synchronize(true, false);
    std::vector<Tandrel::Pattern*> pieces;
    // The pieces are read from the cloth, not from the editor. If synchronising built no cloth the
    // result is empty, so a caller's check for two pieces also proves that the cloth exists.
    if (Tandrel::ClothController* cloth = Tandrel::Library::Instance().GetClothController()) {
        for (Tandrel::Pattern* piece : cloth->GetPatterns())
            pieces.push_back(piece);
    }
    return pieces;
}

// Empties the garment and drops the records that still name its pieces,
// so that nothing of it outlives the window.
void ReleaseGarment(TandrelLoom& window)
{
    // The Library is reached through one shared instance, so a garment left behind here would
    // still be there for the next test in the same process.
    window.ClearGarment();
    if (Tandrel::PatternEditor* editor = EditorOf(window))
        Tandrel::Test::ReleaseEditorRecords(*editor);
}

// Marks the points and leaves the lines' own flags alone; for the arrangement commands below that
// is enough for a piece to count as selected.
void SelectWhole(Tandrel::Pattern& piece)
{
    for (Tandrel::Point* point : piece.GetPoints())
        point->m_Selected = true;
}

// Each case builds a fresh window, stores a project path in the settings and then runs
// InitializeScene, so the docks and the messages show what that one path led to.
TEST(AppMessageStartupScene, TheProjectNamesBothDocksOrTheyReadUntitled)
{
    const QString dataTreeProject = QCoreApplication::applicationDirPath() + QStringLiteral("/Tandrel.RAze");
    ASSERT_TRUE(QFileInfo::exists(dataTreeProject)) << "the build writes the start-up project";
    const QString emptyPathMessage = QStringLiteral(
        "No Project file (.RAze) specified in Preference. Please specify Project file path in the Preference menu.");
    struct Case {
        const char* name;
        QString path;
        const char* title;
        bool emptyPathMessageShown;
    };
    // A missing file and an empty path both end in "Untitled"; they differ in the message, which
    // belongs to the empty path alone.
    const Case cases[] = {
        {"the data tree's start-up project", dataTreeProject, "Tandrel.RAze", false},
        {"a project that is not there", QStringLiteral("/nonexistent/none.RAze"), "Untitled", false},
        {"no project", QString(), "Untitled", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window, so it is in place while the window is built and is destroyed
        // after it.
        ScopedSettingsFolder settings;
        WindowInFrame<> built;
        OpenProgramSettings("Path").setValue(QStringLiteral("projectFilePath"), c.path);
        // Neither title is one that a case expects, so a match afterwards proves that
        // InitializeScene set the title itself, even where the result is "Untitled".
        built.window->SetViewDockTitle(TandrelLoom::kPatternView, QStringLiteral("before"));
        built.window->SetViewDockTitle(TandrelLoom::kAvatarView, QStringLiteral("before"));
        // Created after the window, so messages raised while the window was being built are not
        // counted against the scene.
        RecordingMessageSink sink;
        built.window->InitializeScene();
        EXPECT_EQ(built.window->GetViewDockTitle(TandrelLoom::kPatternView), QLatin1String(c.title));
        EXPECT_EQ(built.window->GetViewDockTitle(TandrelLoom::kAvatarView), QLatin1String(c.title));
        bool emptyPathShown = false;
        // For the start-up project a message of any kind is a failure. The other two cases
        // tolerate further messages and look just for the empty-path text.
        for (const RecordingMessageSink::Message& message : sink.Messages()) {
            emptyPathShown = emptyPathShown || message.text == emptyPathMessage;
            // The shipped project opens quietly.
            if (c.path == dataTreeProject)
                ADD_FAILURE() << "message: " << qPrintable(message.text);
        }
        EXPECT_EQ(emptyPathShown, c.emptyPathMessageShown);
    }
}

// The kind depends on both the selected flags and the picked shape: 0 for nothing, 16 for the
// whole piece, 18 for a picked point alone, 19 once a line joins in or is picked, and 17 for a
// partial selection without a matching pick.
TEST(AppMessagePropertyKind, TheSelectionOfAShapeChoosesItsKind)
{
    struct Case {
        const char* name;
        // Both lists hold indices into the piece's points and lines, 0 to 3 for the rectangle
        // built below.
        std::vector<int> points;  // selected points
        std::vector<int> lines;   // selected lines
        int pickedPoint;          // -1: none
        int pickedLine;           // -1: none
        int kind;
    };
    const Case cases[] = {
        {"nothing selected", {}, {}, -1, -1, 0},
        {"the whole piece", {0, 1, 2, 3}, {0, 1, 2, 3}, -1, -1, 16},
        {"a picked point", {0}, {}, 0, -1, 18},
        {"a picked point and another line", {0}, {2}, 0, -1, 19},
        {"a picked line", {}, {1}, -1, 1, 19},
        {"a picked point and a picked line", {0}, {1}, 0, 1, 19},
        {"a picked point that is not selected", {1}, {}, 0, -1, 17},
        {"selected, nothing picked", {1}, {}, -1, -1, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new piece for each case, so flags and picks set by one case cannot reach the next. The
        // two size checks guard the indexing that follows.
        Tandrel::Pattern piece(std::vector<Tandrel::vec2>{{0, 0}, {100, 0}, {100, 80}, {0, 80}});
        ASSERT_EQ(piece.GetPoints().size(), 4u);
        ASSERT_EQ(piece.GetLines().size(), 4u);
        for (const int point : c.points)
            piece.GetPoints()[point]->m_Selected = true;
        for (const int line : c.lines)
            piece.GetLines()[line]->m_Selected = true;
        // An index of -1 turns into a null pointer, which clears the pick.
        piece.SetPickedPoint(c.pickedPoint >= 0 ? piece.GetPoints()[c.pickedPoint] : nullptr);
        piece.SetPickedLine(c.pickedLine >= 0 ? piece.GetLines()[c.pickedLine] : nullptr);
        EXPECT_EQ(TandrelLoom::GetSelectionPropertyKind(&piece), c.kind);
    }
    // No piece at all reads the same as a piece with nothing selected.
    EXPECT_EQ(TandrelLoom::GetSelectionPropertyKind(nullptr), 0);
}

TEST(AppMessageCommandWiring, TheFormsActionsReachTheirCommandsOnce)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom& window = *built.window;
    // A second connection would run a command twice.
    for (const char* name : {"action_NewFile", "actionReverse_arrange_Horizontally", "actionReverse_arrange_Vertically",
                             "actionClear_Avatar", "actionChange_Background_Color", "actionEnglish_Manual",
                             "actionKorean_Tutorial", "action_AppAbout", "action_FileInfo"}) {
        QAction* action = window.FindAction(QLatin1String(name));
        // Has to stop the test rather than just record a failure, because the action is
        // dereferenced next.
        ASSERT_NE(action, nullptr) << name;
        // Comparing the whole list catches three mistakes at once: no receiver, the same receiver
        // twice, and a receiver other than the window.
        EXPECT_EQ(ActionConnection::LiveReceivers(*action), QList<QObject*>{&window}) << name;
    }
}

// The same garment goes through both answers: Cancel must leave it whole, because the second half
// needs it still there to be emptied.
TEST(AppMessageNewGarment, CancelKeepsTheGarmentAndAnyOtherAnswerEmptiesIt)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom& window = *built.window;
    Tandrel::PatternEditor* editor = EditorOf(window);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(DrawTwoPieces(window).size(), 2u);
    // Two recognisable titles, so that a reset of one dock can be told from a reset of both.
    window.SetViewDockTitle(TandrelLoom::kPatternView, QStringLiteral("coat.zpac"));
    window.SetViewDockTitle(TandrelLoom::kAvatarView, QStringLiteral("look.RAze"));

    RecordingMessageSink sink;
    // The sink answers the question in the user's place, so no message box has to be clicked.
    sink.SetAnswer(Tandrel::kButtonCancel);
    EXPECT_FALSE(window.NewGarment());
    EXPECT_EQ(editor->GetPatterns().size(), 2u);
    EXPECT_EQ(window.GetViewDockTitle(TandrelLoom::kPatternView), QStringLiteral("coat.zpac"));
    // Without a recorded message, the refusal above could have come from something other than the
    // Cancel answer.
    ASSERT_FALSE(sink.Messages().empty()) << "a garment with changes is asked about";

    sink.SetAnswer(Tandrel::kButtonNo);
    // This time the request goes through the menu command's own handler instead of calling
    // NewGarment directly.
    window.OnNewGarmentFile();
    EXPECT_TRUE(editor->GetPatterns().empty());
    EXPECT_EQ(Tandrel::Library::Instance().GetClothController(), nullptr);
    // A cleared recent-file entry holds the literal text "NULL" as its path, not an empty string,
    // so code that tests for "no file" has to compare with that word.
    EXPECT_EQ(Tandrel::Library::Instance().GetRecentFileInfo(Tandrel::Library::kRecentGarment).GetFilePath(),
              QStringLiteral("NULL"));
    EXPECT_TRUE(window.GetSaveHistory().empty());
    EXPECT_EQ(window.GetViewDockTitle(TandrelLoom::kPatternView), QStringLiteral("Untitled"));
    // The avatar's side stays as it was.
    EXPECT_EQ(window.GetViewDockTitle(TandrelLoom::kAvatarView), QStringLiteral("look.RAze"));
    ReleaseGarment(window);
}

TEST(AppMessageReverseArrangement, OneValueForTheSelectionWithUndoAndRedo)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom& window = *built.window;
    Tandrel::PatternEditor* editor = EditorOf(window);
    ASSERT_NE(editor, nullptr);

    // Without a cloth nothing is recorded.
    const size_t recordsBefore = editor->GetUndoStack().size();
    window.OnArrangeReverseX();
    EXPECT_EQ(editor->GetUndoStack().size(), recordsBefore);

    // These pointers are used right through the undo and redo below, so the test also depends on
    // both commands changing the pieces in place.
    const std::vector<Tandrel::Pattern*> pieces = DrawTwoPieces(window);
    ASSERT_EQ(pieces.size(), 2u);
    // Nothing selected: still nothing recorded.
    Tandrel::Library::Instance().UnselectAll();
    // Counted afresh, since drawing and synchronising may have added records of their own.
    const size_t recordsWithCloth = editor->GetUndoStack().size();
    window.OnArrangeReverseX();
    EXPECT_EQ(editor->GetUndoStack().size(), recordsWithCloth);

    // The mixed start is what tells the two possible behaviours apart. Flipping each piece by
    // itself would turn (true, false) into (false, true); one value for the whole selection gives
    // (false, false).
    pieces[0]->SetArrangementLeftRightReverse(true);
    for (Tandrel::Pattern* piece : pieces)
        SelectWhole(*piece);
    const auto flags = [&] {
        return std::pair(pieces[0]->IsArrangementLeftRightReversed(), pieces[1]->IsArrangementLeftRightReversed());
    };
    ASSERT_EQ(flags(), std::pair(true, false));
    window.OnArrangeReverseX();
    EXPECT_EQ(flags(), std::pair(false, false));
    // Two pieces changed but one record was added, which is why a single Undo brings back the
    // mixed state of both.
    EXPECT_EQ(editor->GetUndoStack().size(), recordsWithCloth + 1);
    editor->Undo();
    EXPECT_EQ(flags(), std::pair(true, false));
    editor->Redo();
    EXPECT_EQ(flags(), std::pair(false, false));

    // The vertical command works on its own flag.
    window.OnArrangeReverseY();
    EXPECT_TRUE(pieces[0]->IsArrangementUpDownReversed());
    EXPECT_TRUE(pieces[1]->IsArrangementUpDownReversed());
    // The left-right flags still hold the values left by the redo, so the vertical command did not
    // touch them.
    EXPECT_EQ(flags(), std::pair(false, false));
    ReleaseGarment(window);
}

TEST(AppMessageAccFileMaker, WithoutAnAvatarItWarns)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    // The avatar belongs to the shared Library, so this makes sure that no earlier test has left
    // one loaded before the warning is expected.
    ASSERT_EQ(Tandrel::Library::Instance().GetAvatar().GetRoot(), nullptr);
    RecordingMessageSink sink;
    built.window->OpenAccFileMaker();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Failed to open - No Avatar"));
    EXPECT_EQ(sink.Messages()[0].kind, 2);
}

TEST(AppMessageAbout, SevenLineBreaksThenTheVersionLine)
{
    ScopedSettingsFolder settings;
    const QString expected = QStringLiteral("\n\n\n\n\n\n\n     Version: Tandrel Loom 3 Pro 1.4.0.7014\n");
    // Checked first on the text itself and then on the label, so a failure shows whether the
    // wording or the dialog is at fault.
    EXPECT_EQ(TandrelLoom::AboutText(), expected);
    WindowInFrame<> built;
    QString shown;
    // The handler runs inside OpenAboutBox, while the dialog is open. It copies the label's text
    // out for the check after the call, and accepting the box is what lets the call return.
    EXPECT_TRUE(AnswerModal<Tandrel::DialogAbout>([&] { built.window->OpenAboutBox(); },
                                         [&](Tandrel::DialogAbout& box) {
                                             shown = box.label->text();
                                             box.accept();
                                         }));
    EXPECT_EQ(shown, expected);
}

TEST(AppMessageFileInfo, OnlyAnEditedIdMarksTheGarmentModified)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom& window = *built.window;
    Tandrel::Library& library = Tandrel::Library::Instance();
    library.SetGarmentName(QStringLiteral("coat-7"));
    // Setting the name directly on the Library does not mark the garment modified, so a mark seen
    // later comes from the dialog.
    ASSERT_FALSE(window.IsModified());

    struct Case {
        const char* name;
        QString typed;  // empty: left as it was
        bool ok;
        const char* id;
        bool modified;
    };
    // The order matters, as all cases share one window and nothing clears the modified mark
    // between them. The first two must leave "coat-7" unmodified; the confirmed edit sets the mark
    // and so comes last.
    const Case cases[] = {
        {"OK without an edit", QString(), true, "coat-7", false},
        {"an edit cancelled", QStringLiteral("coat-8"), false, "coat-7", false},
        {"an edit confirmed", QStringLiteral("coat-8"), true, "coat-8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(AnswerModal<Tandrel::DialogFileInfo>([&] { window.OpenClothFileInfoBox(); },
                                                [&](Tandrel::DialogFileInfo& box) {
                                                    // The box has to open on the current name. In the
                                                    // third case this also shows that the edit cancelled
                                                    // before it was dropped, as the field reads "coat-7"
                                                    // again.
                                                    EXPECT_EQ(box.lineEdit->text(), library.GetGarmentName());
                                                    if (!c.typed.isEmpty())
                                                        box.lineEdit->setText(c.typed);
                                                    c.ok ? box.accept() : box.reject();
                                                }));
        EXPECT_EQ(library.GetGarmentName(), QLatin1String(c.id));
        EXPECT_EQ(window.IsModified(), c.modified);
    }
    // The name lives in the shared Library and would outlast this window, so it is put back for
    // the tests that follow.
    library.SetGarmentName(QStringLiteral("Default"));
}

TEST(AppMessageHelp, OnlyStoredHttpsAddressesOpen)
{
    ScopedSettingsFolder settings;
    ASSERT_EQ(TandrelLoom::HelpPageKeys().size(), 6);
    // Runs before anything is stored, so it sees the defaults of a fresh settings folder.
    for (const QString& key : TandrelLoom::HelpPageKeys())
        EXPECT_FALSE(TandrelLoom::HelpPageUrl(key).isValid()) << qPrintable(key) << " is empty by default";
    struct Case {
        const char* stored;
        bool opens;
    };
    const Case cases[] = {
        {"https://manual.example.org/en/", true},
        {"http://manual.example.org/en/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same key, so HelpPageUrl must read the setting anew on each
        // call; a result kept from the first case would fail the second.
        OpenProgramSettings("Help").setValue(QStringLiteral("EnglishManual"), QLatin1String(c.stored));
        EXPECT_EQ(TandrelLoom::HelpPageUrl(QStringLiteral("EnglishManual")).isValid(), c.opens) << c.stored;
    }
}

// The colour dialog and the multi-view render need the shown window.
class AppMessageShownWindow : public ShownMainWindowSuite<AppMessageShownWindow> {
protected:
};

TEST_F(AppMessageShownWindow, TheColourDialogStartsAtTheBackgroundAndSetsBothColours)
{
    TandrelLoom& window = *s_built->window;
    Tandrel::View3DBase* scene = window.GetScene3D();
    QColor initial;
    // The first round just reads the starting colour and rejects the dialog; the clear colour
    // checked after it must still be the old one.
    EXPECT_TRUE(AnswerModal<QColorDialog>([&] { window.OnChangeBackgroundColor(); },
                                          [&](QColorDialog& dialog) {
                                              initial = dialog.currentColor();
                                              dialog.reject();
                                          }));
    // The background's 0.4 per channel is 0.4 × 255 = 102 in the dialog's 8-bit colour.
    EXPECT_EQ(initial, QColor(102, 102, 102, 255));
    EXPECT_FLOAT_EQ(scene->GetClearColor()[0], 0.4f);

    EXPECT_TRUE(AnswerModal<QColorDialog>([&] { window.OnChangeBackgroundColor(); },
                                          [&](QColorDialog& dialog) {
                                              dialog.setCurrentColor(QColor(51, 0, 255, 255));
                                              dialog.accept();
                                          }));
    // The chosen colour divided by 255: 51 / 255 = 0.2, 0 / 255 = 0 and 255 / 255 = 1, with full
    // alpha.
    const std::array<float, 4> chosen{0.2f, 0.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(scene->GetClearColor()[i], chosen[i], 1e-6);
        EXPECT_NEAR(scene->GetDefaultClearColor()[i], chosen[i], 1e-6);
    }
    // The window was not built by this test, so both colours go back to the grey that the test
    // above started from.
    scene->SetClearColor(0.4f, 0.4f, 0.4f, 1.0f);
    scene->SetDefaultClearColor(0.4f, 0.4f, 0.4f, 1.0f);
}

// A colour chosen while the sketch mode's white is shown is what the 3D
// window clears to once the sketch mode is left (the background picture is
// off, so the clear colour is what the window shows at its top).
TEST_F(AppMessageShownWindow, AColourChosenInSketchModeIsTheBackgroundAfterIt)
{
    TandrelLoom& window = *s_built->window;
    QAction* picture = window.FindAction(QStringLiteral("actionShow_Background_Texture"));
    ASSERT_NE(picture, nullptr);
    // The entry as the menu shows it, then the picture off: the colours are
    // what the window shows.
    window.UpdateMenu();
    // Triggering toggles the entry, so it is done just when the picture is on; otherwise it would
    // switch the picture on instead of off.
    if (picture->isChecked())
        picture->trigger();
    ASSERT_FALSE(m_widget->GetScene()->IsBackgroundImageShown());
    // Takes the middle column, three rows below the top edge. The position comes from the grabbed
    // image's own width, so it holds even if the image and the widget differ in pixel size.
    const auto topMiddle = [this] {
        const QImage shown = m_widget->grabFramebuffer();
        return QColor(shown.pixel(shown.width() / 2, 3));
    };
    RecordingMessageSink boxes;
    window.OnChangeToSketchMode();
    // Confirms the mode before the pixel is read, so a mode change that did not happen is not
    // mistaken for a wrong colour.
    ASSERT_EQ(Tandrel::Library::Instance().GetApplicationMode(), 2);
    EXPECT_EQ(topMiddle(), QColor(255, 255, 255));
    EXPECT_TRUE(AnswerModal<QColorDialog>([&] { window.OnChangeBackgroundColor(); },
                                          [&](QColorDialog& dialog) {
                                              dialog.setCurrentColor(QColor(51, 0, 255, 255));
                                              dialog.accept();
                                          }));
    window.OnChangeToSimulationMode();
    ASSERT_EQ(Tandrel::Library::Instance().GetApplicationMode(), 1);
    // The opaque blue was chosen while white was showing, so seeing it here means that leaving
    // sketch mode did not bring back the grey from before.
    EXPECT_EQ(topMiddle(), QColor(51, 0, 255));

    m_widget->GetScene()->SetClearColor(0.4f, 0.4f, 0.4f, 1.0f);
    m_widget->GetScene()->SetDefaultClearColor(0.4f, 0.4f, 0.4f, 1.0f);
    picture->trigger();
}

// A click in the pattern window gives it the keyboard: the keys typed then
// reach its scene through the main window (Control+A selects the pieces).
TEST_F(AppMessageShownWindow, KeysTypedAfterAClickInThePatternWindowReachIt)
{
    TandrelLoom& window = *s_built->window;
    Tandrel::PatternEditor* editor = EditorOf(window);
    editor->CreateDrawnPattern({{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0, 0, 0});
    // Clears whatever drawing left selected, so the selection found at the end can be credited to
    // Control+A.
    Tandrel::Library::Instance().UnselectAll();
    QWidget* view2D = window.GetView2DWidget();
    ASSERT_NE(view2D, nullptr);
    // A window manager activates the window the user clicks in; the virtual
    // server runs none.
    ActivateForTyping();
    QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Focus may arrive after the click has returned; waiting keeps events running until a widget
    // has it, and a timeout fails the test before the null pointer is used.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    // Sent to whichever widget holds the focus, not to the pattern view directly, so the key has
    // to travel the route that the click opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(editor->GetPatterns().size(), 1u);
    EXPECT_TRUE(editor->GetPatterns()[0]->IsSelected());
    ReleaseGarment(window);
}

TEST_F(AppMessageShownWindow, AThreeViewRenderFillsThreeThirdsAndKeepsTheCamera)
{
    TandrelLoom& window = *s_built->window;
    Tandrel::Camera* camera = m_widget->GetScene()->GetCamera();
    ASSERT_NE(camera, nullptr);
    // A copy of the matrix, not a reference, so it keeps the old values whatever the render does
    // to the camera.
    const Tandrel::mat4 before = camera->GetLocalMatrix();
    const QSize widgetSize = m_widget->size();
    const QColor marker(255, 0, 255);
    // 1200 pixels across makes each of the three views 400 wide and 600 high. The magenta fill is
    // there so that any spot left unpainted can be recognised.
    QImage image(1200, 600, QImage::Format_RGB32);
    image.fill(marker);
    window.RenderView3DToImage(true, image);
    // Every third was painted over, edge to edge; the empty scene's
    // background is the same in each view.
    const auto markersIn = [&](const QImage& picture, int left, int width) {
        // Looks at every fifth pixel both ways, which for one third is 80 columns by 120 rows, or
        // 9600 samples.
        int markers = 0;
        for (int y = 0; y < picture.height(); y += 5) {
            for (int x = left; x < left + width; x += 5)
                markers += QColor(picture.pixel(x, y)) == marker ? 1 : 0;
        }
        return markers;
    };
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        EXPECT_EQ(markersIn(image, third * 400, 400), 0);
        // Compares a point near the top left of each third with the same point in the first: for
        // the last third that is x = 2 × 400 + 1 = 801 against x = 1. The next check does the same
        // near the bottom right.
        EXPECT_EQ(QColor(image.pixel(third * 400 + 1, 2)), QColor(image.pixel(1, 2)));
        EXPECT_EQ(QColor(image.pixel(third * 400 + 398, 597)), QColor(image.pixel(398, 597)));
    }
    EXPECT_EQ(camera->GetLocalMatrix(), before);
    EXPECT_EQ(m_widget->size(), widgetSize);

    // With the flag off, one view has to cover the whole image, so the count runs over its full
    // width of 300.
    QImage single(300, 200, QImage::Format_RGB32);
    single.fill(marker);
    window.RenderView3DToImage(false, single);
    EXPECT_EQ(markersIn(single, 0, 300), 0);
}

TEST_F(AppMessageShownWindow, TheSavedMultiViewCaptureIsTheThreeViewRender)
{
    TandrelLoom& window = *s_built->window;
    // The capture goes through the file helper built on the same window, and must fill the
    // caller's image in place just as the direct render does.
    TandrelLoomFiles files(window);
    const QColor marker(255, 0, 255);
    QImage image(1200, 600, QImage::Format_RGB32);
    image.fill(marker);
    files.GrabMultiView3D(true, image);
    // Each view fills its third edge to edge, as the print shows it.
    int markers = 0;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5)
            markers += QColor(image.pixel(x, y)) == marker ? 1 : 0;
    }
    // The loop above takes 240 by 120 samples over the full image, so a gap at least five pixels
    // wide and high in any view would show up here.
    EXPECT_EQ(markers, 0);
}

}  // namespace
