// The small form dialogs as the running program shows them: the about box
// and the cloth file information from their menu commands, the pose
// questions of the garment and pose loading, with every modal run answered
// by a scripted closer, and a look at the two boxes' real pixels.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "GarmentWindowSuite.h"
#include "Dialog/DialogAbout.h"
#include "Dialog/DialogFileInfo.h"
#include "Dialog/DialogPosFileLoad.h"
#include "Dialog/DialogPosFileLoad2.h"
#include "RealOptionDialogs.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Core/AvatarTestScene.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TitleBar.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace FormDialogsTests {

using Tandrel::Library;
using Tandrel::TitleBar;
using Tandrel::Test::RecordingMessageSink;
using Tandrel::Test::ScriptedFileDialogs;
using TandrelAppTest::AnswerModal;

TitleBar* TitleBarOf(const QDialog& dialog)
{
    return qobject_cast<TitleBar*>(dialog.layout()->menuBar());
}

// Frameless (0x803) with the title bar above the form.
void ExpectFramedLikeTheKit(const QDialog& dialog, const QString& barTitle)
{
    EXPECT_EQ(static_cast<int>(dialog.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint)), 0x803);
    const TitleBar* bar = TitleBarOf(dialog);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTitle(), barTitle);
}

// The buttons the dialogs share: at least 73 x 29 with their pictures.
void ExpectButton(const QPushButton* button, const char* text)
{
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QLatin1String(text));
    EXPECT_GE(button->minimumSize().width(), 73);
    EXPECT_GE(button->minimumSize().height(), 29);
    EXPECT_FALSE(button->icon().isNull());
}

// The suites' window answers its file dialogs by a script and its option
// dialogs with the program's own, for the whole suite.
template <typename Suite>
class FormDialogsSuite : public TandrelAppTest::GarmentWindowSuite<Suite> {
    using Base = TandrelAppTest::GarmentWindowSuite<Suite>;

public:
    // The dialogs are read while the window is built.
    static void BeforeEachWindow()
    {
        if (s_dialogs == nullptr)
            s_dialogs = std::make_unique<TandrelAppTest::RealOptionDialogs>();
    }

protected:
    static void TearDownTestSuite()
    {
        Base::TearDownTestSuite();
        s_dialogs.reset();
    }

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        m_files = s_dialogs->Files();
        ASSERT_NE(m_files, nullptr);
        m_files->answers.clear();
        m_files->calls.clear();
    }

    void TearDown() override
    {
        if (Base::HasWindow())
            Library::Instance().GetAvatar().SetRoot(nullptr);
        Base::TearDown();
    }

    TandrelLoom& Window() { return *Base::Main(); }

    Tandrel::PatternEditor* Editor()
    {
        Tandrel::View2DBase* view = Window().GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }

    void Trigger(const char* actionName)
    {
        QAction* action = Window().FindAction(QLatin1String(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }

    QString Path(const char* name) const { return Base::Path(QLatin1String(name)); }

    // A one-piece garment written through "Save As" under the name.
    void SaveGarmentAs(const char* name)
    {
        if (Editor()->GetPatterns().empty()) {
            auto* piece = new Tandrel::Pattern(std::vector<Tandrel::vec2>{
                Tandrel::vec2(0, 0), Tandrel::vec2(100, 0), Tandrel::vec2(100, 80), Tandrel::vec2(0, 80)});
            piece->SetName(QStringLiteral("Front"));
            piece->SetFabric(Library::Instance().GetFabric(0));
            Editor()->GetPatterns().AddPattern(piece, Editor());
            Editor()->RetainUntilCleared({piece}, {}, {});
        }
        m_files->answers.push_back({Path(name), {}});
        Trigger("action_FileSaveCloth");
        ASSERT_GT(QFileInfo(Path(name)).size(), 0) << name;
    }

    RecordingMessageSink m_sink;
    ScriptedFileDialogs* m_files = nullptr;

private:
    static inline std::unique_ptr<TandrelAppTest::RealOptionDialogs> s_dialogs;
};

class FormDialogs : public FormDialogsSuite<FormDialogs> {};

TEST_F(FormDialogs, TheAboutCommandShowsTheVersionUnderTheShortTitle)
{
    bool checked = false;
    EXPECT_TRUE(AnswerModal<Tandrel::DialogAbout>(
        [&] { Trigger("action_AppAbout"); },
        [&](Tandrel::DialogAbout& box) {
            ExpectFramedLikeTheKit(box, QStringLiteral("About"));
            EXPECT_EQ(box.windowTitle(), QStringLiteral("About Tandrel Loom 3 Pro"));
            EXPECT_EQ(box.size(), QSize(640, 480));
            EXPECT_EQ(box.label->text(),
                      QString(7, QLatin1Char('\n')) + QStringLiteral("     Version: Tandrel Loom 3 Pro 1.4.0.7014\n"));
            ExpectButton(box.oKButton, "OK");
            QTest::mouseClick(box.oKButton, Qt::LeftButton);
            checked = true;
        }));
    EXPECT_TRUE(checked);
}

// History lines as the box shows them, one paragraph each.
QStringList ShownHistory(const Tandrel::DialogFileInfo& box)
{
    QString text = box.textEdit->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

TEST_F(FormDialogs, TheFileInformationListsTheHistoryAsPlainText)
{
    std::vector<Tandrel::ClothFileInfo>& history = Window().GetSaveHistory();
    history.assign(3, Tandrel::ClothFileInfo());
    history[1].SetClothId(QStringLiteral("<b>coat</b> %3 &amp;"));
    history[1].SetModifCount(-1);
    history[1].SetFileVersion(65);
    history[1].SetClientVersion(QStringLiteral("1.4.0.7014"));
    history[2].SetClothId(QString(10000, QLatin1Char('x')) + QStringLiteral("\x01\t\x7f"));
    QStringList shown;
    EXPECT_TRUE(AnswerModal<Tandrel::DialogFileInfo>([&] { Trigger("action_FileInfo"); },
                                                     [&](Tandrel::DialogFileInfo& box) {
                                                         ExpectFramedLikeTheKit(box, QStringLiteral("Cloth File Info"));
                                                         // The form's size, unless the title bar needs more.
                                                         EXPECT_EQ(box.size(),
                                                                   QSize(467, 218).expandedTo(box.minimumSizeHint()));
                                                         EXPECT_EQ(box.textEdit->focusPolicy(), Qt::NoFocus);
                                                         ExpectButton(box.okButton, "OK");
                                                         ExpectButton(box.cancelButton, "CANCEL");
                                                         shown = ShownHistory(box);
                                                         box.reject();
                                                     }));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("0 :: ID : test   ,ModifCount : 0, FileVersion : 0, ClientVersion : 0.0.0.0 "));
    // Markup and place markers in an id stay as they are; counts are unsigned.
    EXPECT_EQ(shown[1], QStringLiteral("1 :: ID : <b>coat</b> %3 &amp;   ,ModifCount : 4294967295, FileVersion : 65, "
                                       "ClientVersion : 1.4.0.7014 "));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("2 :: ID : xxxx")));
    EXPECT_TRUE(shown[2].endsWith(QStringLiteral("   ,ModifCount : 0, FileVersion : 0, ClientVersion : 0.0.0.0 ")));
    history.clear();
}

TEST_F(FormDialogs, OnlyOkTakesTheIdAndOnlyAChangedOneMarksTheGarment)
{
    Library& library = Library::Instance();
    library.SetGarmentName(QStringLiteral("coat-7"));
    enum class Close { kOk, kCancel, kEscape, kTitleBar };
    struct Case {
        const char* name;
        const char* typed;  // null: left as it was
        Close close;
        const char* id;
        bool modified;
    };
    const Case cases[] = {
        {"cancelled", "coat-8", Close::kCancel, "coat-7", false},
        {"escaped", "coat-8", Close::kEscape, "coat-7", false},
        {"closed by the title bar", "coat-8", Close::kTitleBar, "coat-7", false},
        {"OK unchanged", nullptr, Close::kOk, "coat-7", false},
        {"OK after clearing", "", Close::kOk, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(AnswerModal<Tandrel::DialogFileInfo>([&] { Trigger("action_FileInfo"); },
                                                         [&](Tandrel::DialogFileInfo& box) {
                                                             EXPECT_EQ(box.lineEdit->text(), library.GetGarmentName());
                                                             if (c.typed != nullptr) {
                                                                 box.lineEdit->selectAll();
                                                                 QTest::keyClick(box.lineEdit, Qt::Key_Delete);
                                                                 QTest::keyClicks(box.lineEdit, QLatin1String(c.typed));
                                                             }
                                                             switch (c.close) {
                                                             case Close::kOk:
                                                                 QTest::mouseClick(box.okButton, Qt::LeftButton);
                                                                 break;
                                                             case Close::kCancel:
                                                                 QTest::mouseClick(box.cancelButton, Qt::LeftButton);
                                                                 break;
                                                             case Close::kEscape:
                                                                 QTest::keyClick(&box, Qt::Key_Escape);
                                                                 break;
                                                             case Close::kTitleBar:
                                                                 QTest::mouseClick(TitleBarOf(box)->GetCloseButton(),
                                                                                   Qt::LeftButton);
                                                                 break;
                                                             }
                                                         }));
        EXPECT_EQ(library.GetGarmentName(), QLatin1String(c.id));
        EXPECT_EQ(Window().IsModified(), c.modified);
    }
}

TEST_F(FormDialogs, AnIdSetInTheBoxIsInTheGarmentAfterSaveAndReopen)
{
    SaveGarmentAs("coat.zpac");
    EXPECT_TRUE(AnswerModal<Tandrel::DialogFileInfo>([&] { Trigger("action_FileInfo"); },
                                                     [&](Tandrel::DialogFileInfo& box) {
                                                         box.lineEdit->setText(QStringLiteral("Coat 2027 / A"));
                                                         QTest::mouseClick(box.okButton, Qt::LeftButton);
                                                     }));
    EXPECT_TRUE(Window().IsModified());
    m_files->answers.push_back({Path("coat.zpac"), {}});
    Trigger("action_FileSaveCloth");
    Library::Instance().SetGarmentName(QStringLiteral("other"));
    Editor()->ClearAll();
    m_sink.SetAnswer(Tandrel::kButtonNo);
    m_files->answers.push_back({Path("coat.zpac"), {}});
    Trigger("action_FileLoadCloth");
    EXPECT_EQ(Library::Instance().GetGarmentName(), QStringLiteral("Coat 2027 / A"));
}

// A name is a change of the garment until the garment is saved, opened or
// emptied: after any of these, closing must not offer to save what is on
// disk already, or a garment that has gone.
TEST_F(FormDialogs, ANameGivenInTheBoxMarksTheGarmentOnlyUntilItIsSavedOpenedOrEmptied)
{
    SaveGarmentAs("coat.zpac");
    struct Case {
        const char* name;
        std::function<void()> then;
        bool modified;
    };
    const Case cases[] = {
        {"save as cancelled", [&] { Trigger("action_FileSaveCloth"); }, true},
        {"saved as",
         [&] {
             m_files->answers.push_back({Path("coat-b.zpac"), {}});
             Trigger("action_FileSaveCloth");
         },
         false},
        {"another garment opened",
         [&] {
             m_sink.SetAnswer(Tandrel::kButtonNo);
             m_files->answers.push_back({Path("coat.zpac"), {}});
             Trigger("action_FileLoadCloth");
         },
         false},
        {"a new garment, the old one not saved",
         [&] {
             m_sink.SetAnswer(Tandrel::kButtonNo);
             Trigger("action_NewFile");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Window().IsModified());
        EXPECT_TRUE(AnswerModal<Tandrel::DialogFileInfo>([&] { Trigger("action_FileInfo"); },
                                                         [&](Tandrel::DialogFileInfo& box) {
                                                             box.lineEdit->setText(QLatin1String(c.name));
                                                             QTest::mouseClick(box.okButton, Qt::LeftButton);
                                                         }));
        ASSERT_TRUE(Window().IsModified());
        c.then();
        EXPECT_EQ(Window().IsModified(), c.modified);
        if (c.modified) {
            // Saved over, the name is in the file after all.
            m_files->answers.push_back({Path("coat.zpac"), {}});
            Trigger("action_FileSaveCloth");
        }
    }
}

TEST_F(FormDialogs, ANewGarmentTakesThePageOfItsGonePieceAway)
{
    SaveGarmentAs("coat.zpac");
    // Selected, as a click on it in the pattern window shows its page.
    Tandrel::Pattern* piece = Editor()->GetPatterns().front();
    piece->Select();
    Window().ChangePropertyWidget({piece}, false);
    ASSERT_NE(Window().GetPropertyStack()->currentIndex(), 0);
    ASSERT_FALSE(Window().GetCurrentPropertyElements().empty());
    Trigger("action_NewFile");
    ASSERT_TRUE(Editor()->GetPatterns().empty());
    EXPECT_EQ(Window().GetPropertyStack()->currentIndex(), 0);
    EXPECT_TRUE(Window().GetCurrentPropertyElements().empty());
}

TEST_F(FormDialogs, AGarmentOpenedWithAnAvatarAsksAboutItsPoseButNeverWhenAddedOrWithoutOne)
{
    SaveGarmentAs("shirt.zpac");
    struct Case {
        const char* name;
        bool avatar;
        const char* action;
        bool asked;
    };
    const Case cases[] = {
        {"opened without an avatar", false, "action_FileLoadCloth", false},
        {"opened with an avatar", true, "action_FileLoadCloth", true},
        {"added with an avatar", true, "action_FileMergeCloth", false},
    };
    Tandrel::Test::AvatarTestScene avatar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library::Instance().GetAvatar().SetRoot(c.avatar ? &avatar.root : nullptr);
        Editor()->ClearAll();
        m_sink.SetAnswer(Tandrel::kButtonNo);
        m_files->answers.push_back({Path("shirt.zpac"), {}});
        const bool asked = AnswerModal<Tandrel::DialogPosFileLoad>(
            [&] { Trigger(c.action); },
            [](Tandrel::DialogPosFileLoad& question) {
                ExpectFramedLikeTheKit(question, QStringLiteral("Load Pose"));
                EXPECT_EQ(question.windowTitle(), QStringLiteral("Load Pose"));
                EXPECT_EQ(question.label->text(), QStringLiteral("Do you want to load Pose file, too?"));
                ExpectButton(question.okButton, "YES");
                ExpectButton(question.cancelButton, "NO");
                QTest::mouseClick(question.cancelButton, Qt::LeftButton);
            });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Editor()->GetPatterns().size(), 1u);
    }
    Library::Instance().GetAvatar().SetRoot(nullptr);
}

TEST_F(FormDialogs, ThePoseLoadTypeFollowsTheRadioButtonsAndOnlyYesTakesIt)
{
    enum class Press { kJointOnly, kAll, kYes, kNo, kTitleBar };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int loadType;
    };
    const Case cases[] = {
        {"YES untouched", {Press::kYes}, 0},
        {"joint rotation only", {Press::kJointOnly, Press::kYes}, 1},
        {"switched back", {Press::kJointOnly, Press::kAll, Press::kYes}, 0},
        {"NO", {Press::kJointOnly, Press::kNo}, 2},
        {"the title bar's close", {Press::kJointOnly, Press::kTitleBar}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int loadType = -1;
        EXPECT_TRUE(AnswerModal<Tandrel::DialogPosFileLoad2>(
            [&] { loadType = Window().AskPoseLoadType(QStringLiteral("Load Motion Type")); },
            [&](Tandrel::DialogPosFileLoad2& question) {
                ExpectFramedLikeTheKit(question, QStringLiteral("Load Motion Type"));
                EXPECT_TRUE(question.ui_Load_Pos_All->isChecked());
                for (const Press press : c.presses) {
                    switch (press) {
                    case Press::kJointOnly:
                        QTest::mouseClick(question.ui_Load_Pos_Joint_Rotation_Only, Qt::LeftButton, {}, QPoint(6, 8));
                        break;
                    case Press::kAll:
                        QTest::mouseClick(question.ui_Load_Pos_All, Qt::LeftButton, {}, QPoint(6, 8));
                        break;
                    case Press::kYes: QTest::mouseClick(question.okButton, Qt::LeftButton); break;
                    case Press::kNo: QTest::mouseClick(question.cancelButton, Qt::LeftButton); break;
                    case Press::kTitleBar:
                        QTest::mouseClick(TitleBarOf(question)->GetCloseButton(), Qt::LeftButton);
                        break;
                    }
                }
            }));
        EXPECT_EQ(loadType, c.loadType);
    }
}

// ---- The boxes' pixels ------------------------------------------------------

QColor PictureBody(const char* resource)
{
    const QImage picture{QString::fromLatin1(resource)};
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

QPoint TitleStripPoint(const QDialog& dialog)
{
    const TitleBar* bar = TitleBarOf(dialog);
    return bar != nullptr ? bar->mapTo(&dialog, QPoint(3, bar->height() / 2)) : QPoint();
}

QColor TitleStripBody()
{
    return PictureBody(":/TandrelLoom/Resources/Popup/pop_img_titlebar_bg.png");
}

// Pixels of the tick the OK picture draws inside the button, and how many
// of them show it drawn.
constexpr int kTickPixels = 8;
int TickPixels(const QImage& shown, const QWidget& dialog, const QPushButton& button)
{
    const QColor tick = QColor(0xFF, 0xC9, 0x54);
    const QRect area(button.mapTo(&dialog, QPoint(0, 0)), button.size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += shown.pixelColor(x, y) == tick ? 1 : 0;
    }
    return count;
}

// What the window system shows of the dialog, the program's sheet applied;
// kept as the named picture in the folder TANDREL_SHOTS names, if any.
// A loaded machine can expose the window well before its first paint reaches
// the screen, and other tests' windows share the display and may lie over
// part of it: the dialog is raised and read again until its title strip and
// its OK picture both show, or the wait ends.
QImage Shown(QDialog& dialog, const QPushButton& ok, const char* picture)
{
    constexpr int kFirstPaintWaitMs = 20000;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint strip = TitleStripPoint(dialog);
    const QColor stripBody = TitleStripBody();
    QImage shown;
    // A wait that ends first leaves the last picture to the caller's checks.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            dialog.raise();
            QApplication::processEvents();
            shown = dialog.screen()->grabWindow(dialog.winId()).toImage();
            return shown.pixelColor(strip) == stripBody && TickPixels(shown, dialog, ok) >= kTickPixels;
        },
        kFirstPaintWaitMs));
    if (const QString folder = qEnvironmentVariable("TANDREL_SHOTS"); !folder.isEmpty())
        shown.save(folder + QLatin1Char('/') + QLatin1String(picture));
    return shown;
}

// The frame timer runs in this suite's window alone: the other suites keep
// theirs unmade.
class FormDialogTimers : public FormDialogsSuite<FormDialogTimers> {};

// Unlike the file dialogs, these boxes leave the frame timer running: the
// 3D window goes on updating under them.
TEST_F(FormDialogTimers, TheAboutAndFileInformationBoxesLeaveTheFrameTimerRunning)
{
    QtView3D* scene = Window().GetView3DWidget()->GetScene();
    scene->CreateTimer();
    ASSERT_TRUE(Window().IsViewTimerActive());
    for (const char* command : {"action_AppAbout", "action_FileInfo"}) {
        bool runningWhileOpen = false;
        EXPECT_TRUE(TandrelAppTest::AnswerWhenShown([&] { Trigger(command); },
                                                    [&](QWidget& open) {
                                                        auto* box = qobject_cast<QDialog*>(&open);
                                                        if (box == nullptr)
                                                            return false;
                                                        runningWhileOpen = Window().IsViewTimerActive();
                                                        QTest::keyClick(box, Qt::Key_Escape);
                                                        return true;
                                                    }))
            << command;
        EXPECT_TRUE(runningWhileOpen) << command;
        EXPECT_TRUE(Window().IsViewTimerActive()) << command;
    }
    scene->SetTimerActive(false);
    // The ticks under the boxes ran the start-up scene in the suite's window.
    SpendWindow();
}

class ShownFormDialogs : public FormDialogsSuite<ShownFormDialogs> {
public:
    // The window is built under the program's sheet, as a start builds it.
    static void BeforeEachWindow()
    {
        FormDialogsSuite::BeforeEachWindow();
        qApp->setStyleSheet(Tandrel::TRStyleSheet::ApplicationSheet());
    }

protected:
    static void TearDownTestSuite()
    {
        FormDialogsSuite::TearDownTestSuite();
        qApp->setStyleSheet(QString());
    }

    void ExpectTitleStrip(const QImage& shown, const QDialog& dialog)
    {
        ASSERT_NE(TitleBarOf(dialog), nullptr);
        EXPECT_EQ(shown.pixelColor(TitleStripPoint(dialog)), TitleStripBody());
    }
};

TEST_F(ShownFormDialogs, TheAboutBoxShowsItsTitleStripPictureAndOkPicture)
{
    EXPECT_TRUE(AnswerModal<Tandrel::DialogAbout>(
        [&] { Trigger("action_AppAbout"); },
        [&](Tandrel::DialogAbout& box) {
            const QImage shown = Shown(box, *box.oKButton, "about.png");
            ExpectTitleStrip(shown, box);
            // The dialog's outline and the about picture.
            EXPECT_EQ(shown.pixelColor(0, box.height() / 2), QColor(QStringLiteral("#0E0E0E")));
            const QPoint middle = box.widget_about->mapTo(&box, box.widget_about->rect().center());
            EXPECT_EQ(shown.pixelColor(middle), PictureBody(":/TandrelLoom/Resources/Popup/about.png"));
            EXPECT_GE(TickPixels(shown, box, *box.oKButton), kTickPixels);
            box.close();
        }));
}

TEST_F(ShownFormDialogs, TheFileInformationShowsTheKitsFramesAndOkPicture)
{
    EXPECT_TRUE(AnswerModal<Tandrel::DialogFileInfo>(
        [&] { Trigger("action_FileInfo"); },
        [&](Tandrel::DialogFileInfo& box) {
            const QImage shown = Shown(box, *box.okButton, "fileinfo.png");
            ExpectTitleStrip(shown, box);
            const QPoint corner = box.frame_Outter->mapTo(&box, QPoint(0, 0));
            EXPECT_EQ(shown.pixelColor(corner + QPoint(0, box.frame_Outter->height() / 2)),
                      QColor(QStringLiteral("#0E0E0E")));
            EXPECT_EQ(shown.pixelColor(corner + QPoint(8, 8)), QColor(QStringLiteral("#353537")));
            EXPECT_GE(TickPixels(shown, box, *box.okButton), kTickPixels);
            box.reject();
        }));
}

}  // namespace FormDialogsTests
