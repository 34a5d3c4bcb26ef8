// The main window's file commands as a user meets them: the form's menu
// actions open and save garments through the window's file dispatcher, with
// the dialogs answered by a script, and the docks take the file's name.
#include <GL/glew.h>

#include <QVBoxLayout>

#include "FileDispatcherTestFixture.h"
#include "GarmentWindowSuite.h"
#include "MainWindowFixture.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Files/QtFileOptionDialogs.h"
#include "SelectTreeCtrl.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/BaseIcon.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/Pan.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace MainWindowFileMenuTests {

using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::PatternEditor;
using Tandrel::Test::RecordingMessageSink;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;
using TandrelAppTest::OpenProgramSettings;

template <typename Suite>
class FileMenuSuite : public TandrelAppTest::GarmentWindowSuite<Suite> {
    using Base = TandrelAppTest::GarmentWindowSuite<Suite>;

public:
    // The dialogs are read while the window is built.
    static void BeforeEachWindow()
    {
        TandrelLoomFiles::SetDialogFactory([](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            auto options = std::make_unique<ScriptedOptionDialogs>();
            s_dialogs = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::move(options)};
        });
        Tandrel::SetViewCaptureFunction([](const QSize& size, const Tandrel::ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::darkCyan);
            return picture;
        });
    }
    static void PrepareWindow(TandrelLoom& window)
    {
        Base::PrepareWindow(window);
        Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
    }

protected:
    static void TearDownTestSuite()
    {
        Base::TearDownTestSuite();
        Tandrel::SetViewCaptureFunction(nullptr);
        TandrelLoomFiles::SetDialogFactory({});
        s_dialogs = nullptr;
    }

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_NE(s_dialogs, nullptr);
        s_dialogs->answers.clear();
        s_dialogs->calls.clear();
        m_dialogs = s_dialogs;
        ASSERT_NE(Editor(), nullptr);
    }

    static PatternEditor* Editor()
    {
        Tandrel::View2DBase* view = Base::Main()->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }

    void AddPiece(const QString& name, float x)
    {
        auto* piece = new Pattern(
            std::vector<Tandrel::vec2>{Tandrel::vec2(x, 0), Tandrel::vec2(x + 100, 0), Tandrel::vec2(x + 100, 80),
                                       Tandrel::vec2(x, 80)});
        piece->SetName(name);
        piece->SetFabric(Library::Instance().GetFabric(0));
        Editor()->GetPatterns().AddPattern(piece, Editor());
        Editor()->RetainUntilCleared({piece}, {}, {});
    }

    std::vector<QString> PieceNames() const
    {
        std::vector<QString> names;
        for (const Pattern* piece : Editor()->GetPatterns())
            names.push_back(piece->GetName());
        return names;
    }

    void Trigger(const char* actionName)
    {
        QAction* action = Base::Main()->FindAction(QLatin1String(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }

    // Label and window title of a view dock.
    QStringList DockTitles(const char* dockName) const
    {
        auto* dock = Base::Main()->template findChild<Tandrel::TRMainDockWidget*>(QLatin1String(dockName));
        if (dock == nullptr || dock->m_titleBar == nullptr || dock->m_titleBar->m_titleLabel == nullptr)
            return {};
        return {dock->m_titleBar->m_titleLabel->text(), dock->windowTitle()};
    }

    RecordingMessageSink m_sink;
    ScriptedFileDialogs* m_dialogs = nullptr;

private:
    static inline ScriptedFileDialogs* s_dialogs = nullptr;
};

class MainWindowFileMenuTest : public FileMenuSuite<MainWindowFileMenuTest> {};

// The capture test runs the frame loop's first tick, as a start of the
// program does: it loads the start-up scene and names the docks after it, so
// the test keeps a window of its own.
class MainWindowFileMenuCaptures : public FileMenuSuite<MainWindowFileMenuCaptures> {};

// A body imported in place of the avatar takes the avatar's boards with it:
// the suite keeps a window of its own, whose avatar no other test expects.
// Its style editor starts with no style chosen, as a replaced avatar leaves
// it.
class MainWindowAvatarImport : public FileMenuSuite<MainWindowAvatarImport> {
public:
    static void PrepareWindow(TandrelLoom& window)
    {
        FileMenuSuite<MainWindowAvatarImport>::PrepareWindow(window);
        if (Tandrel::DialogAvatarEditor* editor = window.GetAvatarEditor())
            editor->ClearStyleSettings();
    }
};

const std::vector<QString> kGarment{QStringLiteral("Front"), QStringLiteral("Back")};

TEST_F(MainWindowFileMenuTest, OpenAndSaveAsRetitleTheDocks)
{
    // A garment of the window written through "Save As".
    AddPiece(QStringLiteral("Front"), 0);
    AddPiece(QStringLiteral("Back"), 200);
    m_dialogs->answers.push_back({Path(QStringLiteral("first.zpac")), {}});
    Trigger("action_FileSaveCloth");
    ASSERT_GT(QFileInfo(Path(QStringLiteral("first.zpac"))).size(), 0);
    EXPECT_EQ(DockTitles("dockWidget_Pattern"), QStringList({"first.zpac", "first.zpac"}));
    // The avatar dock is not the garment's.
    EXPECT_EQ(DockTitles("dockWidget_Avatar"), QStringList({"Untitled", "Untitled"}));

    // Opened again into an empty editor through "Open Garment".
    Editor()->ClearAll();
    m_sink.SetAnswer(Tandrel::kButtonNo);
    m_dialogs->answers.push_back({Path(QStringLiteral("first.zpac")), {}});
    Trigger("action_FileLoadCloth");
    EXPECT_EQ(PieceNames(), kGarment);
    ASSERT_FALSE(m_dialogs->calls.empty());
    EXPECT_EQ(m_dialogs->calls.back().kind, QStringLiteral("open"));

    // Saved under another name: the docks and the garment record follow.
    m_dialogs->answers.push_back({Path(QStringLiteral("second.zpac")), {}});
    Trigger("action_FileSaveCloth");
    ASSERT_GT(QFileInfo(Path(QStringLiteral("second.zpac"))).size(), 0);
    EXPECT_EQ(DockTitles("dockWidget_Pattern"), QStringList({"second.zpac", "second.zpac"}));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentGarment).GetFilePath(),
              Path(QStringLiteral("second.zpac")));
    EXPECT_FALSE(Main()->IsModified());

    // That file holds the same garment.
    Editor()->ClearAll();
    m_dialogs->answers.push_back({Path(QStringLiteral("second.zpac")), {}});
    Trigger("action_FileLoadCloth");
    EXPECT_EQ(PieceNames(), kGarment);
}

TEST_F(MainWindowFileMenuTest, CancelledDialogsChangeNothing)
{
    AddPiece(QStringLiteral("Front"), 0);
    AddPiece(QStringLiteral("Back"), 200);
    m_dialogs->answers.push_back({Path(QStringLiteral("kept.zpac")), {}});
    Trigger("action_FileSaveCloth");
    const auto pathSetting = [](const char* key) { return OpenProgramSettings("Path").value(key).toString(); };
    const QString garmentFolder = pathSetting("CurrentPacFilePath");
    const QString lastFolder = pathSetting("LastFilePath");
    const QStringList titles = DockTitles("dockWidget_Pattern");
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

    // Cancelling the open and the save dialog of every file command.
    for (const char* action : {"action_FileLoadCloth", "action_FileSaveCloth", "action_FileOpen",
                               "action_FileSaveToolbar", "actionSave_Project", "actionOpen_Project"}) {
        const size_t asked = m_dialogs->calls.size();
        Trigger(action);
        EXPECT_EQ(m_dialogs->calls.size(), asked + 1) << action;
        EXPECT_EQ(PieceNames(), kGarment) << action;
        EXPECT_EQ(DockTitles("dockWidget_Pattern"), titles) << action;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), before) << action;
    }
    EXPECT_EQ(pathSetting("CurrentPacFilePath"), garmentFolder);
    EXPECT_EQ(pathSetting("LastFilePath"), lastFolder);
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentGarment).GetFilePath(),
              Path(QStringLiteral("kept.zpac")));
}

TEST_F(MainWindowFileMenuTest, EveryFileActionOfTheFormReachesADialog)
{
    // Commands that need a garment, an avatar or an animation refuse before
    // asking; the others ask for a path.
    for (const char* action : {"actionEnvironment", "action_ImportOBJ", "actionOBJ_to_Garment", "actionSTL",
                               "action_ImportCollada", "action_LoadAvatar", "actionLoad_Background_Texture",
                               "actionOpen_Camera_Projection", "actionSave_Camera_Transformation",
                               "actionCapture_3D_Cloth_Window"}) {
        QAction* found = Main()->FindAction(QLatin1String(action));
        if (found == nullptr || !found->isEnabled())
            continue;
        const size_t asked = m_dialogs->calls.size();
        found->trigger();
        EXPECT_EQ(m_dialogs->calls.size(), asked + 1) << action;
    }
}

TEST_F(MainWindowFileMenuTest, TitleBarWordsOfferTheCombinedFilterLists)
{
    // The title bar's commands bring the menu's check marks up to date, which
    // the window as built has not done: the window goes with the test, the
    // suite's last.
    SpendWindow();
    Main()->RunTitleBarCommand(QStringLiteral("open"));
    ASSERT_EQ(m_dialogs->calls.size(), 1u);
    EXPECT_EQ(m_dialogs->calls[0].kind, QStringLiteral("open"));
    EXPECT_TRUE(m_dialogs->calls[0].filter.startsWith(QStringLiteral("Garment File (*.pac *.zpac *.png);;Project File")));

    AddPiece(QStringLiteral("Front"), 0);
    m_dialogs->answers.push_back({Path(QStringLiteral("word.pac")), QStringLiteral("Pac file (*.pac)")});
    Main()->RunTitleBarCommand(QStringLiteral("save"));
    ASSERT_EQ(m_dialogs->calls.size(), 2u);
    EXPECT_TRUE(m_dialogs->calls[1].filter.startsWith(QStringLiteral("Zpac File (*.zpac);;")));
    EXPECT_GT(QFileInfo(Path(QStringLiteral("word.pac"))).size(), 0);
}

TEST_F(MainWindowFileMenuCaptures, CapturesComeFromTheRealViewAndLeaveTheCameraAsItWas)
{
    // The first tick leaves the docks named after the start-up scene.
    SpendWindow();
    QtView3D* scene = Main()->GetView3DWidget()->GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([scene] { return scene->IsGLInitialized(); }, 5000));
    // The first frame puts the icon panels over the view.
    TandrelAppTest::RunFirstTick(*Main());
    CheckIconPanel* panel = scene->GetClothCheckPanel();
    ASSERT_NE(panel, nullptr);
    // The cloth style panel's head draws opaque, with or without a garment.
    const BaseIcon* head = scene->GetClothGroupPanel()->GetHeadIcon();
    ASSERT_NE(head, nullptr);
    const QPoint iconPoint = head->mapToScene(head->boundingRect().center()).toPoint();
    const QColor iconShown = Main()->GetView3DWidget()->grabFramebuffer().pixelColor(iconPoint);
    Tandrel::Camera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    const Tandrel::mat4 pose = camera->GetLocalMatrix();

    m_dialogs->answers.push_back({Path(QStringLiteral("view.png")), {}});
    Trigger("actionCapture_3D_Cloth_Window");
    const QImage view(Path(QStringLiteral("view.png")));
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.size(), Main()->GetView3DWidget()->grabFramebuffer().size());
    // The capture shows the scene without the panels over it.
    EXPECT_NE(view.pixelColor(iconPoint), iconShown);

    m_dialogs->answers.push_back({Path(QStringLiteral("views.png")), {}});
    ASSERT_TRUE(Main()->SaveFileDialog(42, false, QString()));
    const QImage views(Path(QStringLiteral("views.png")));
    ASSERT_FALSE(views.isNull());
    const int height = scene->GetViewportHeight();
    EXPECT_EQ(views.height(), height);
    EXPECT_EQ(views.width(), static_cast<int>(height * 0.661764 * 3));
    // Front, back and side views were taken; the user's view is back.
    const Tandrel::mat4 after = camera->GetLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after.m[i], pose.m[i]) << i;
    // The icon panels are shown again.
    EXPECT_TRUE(panel->isVisible());
}

// "Import OBJ" of a body as the avatar replaces the avatar and its boards:
// the object browser's board tab lists the boards of the new avatar (none),
// not a row of the board that went with the old one.
TEST_F(MainWindowAvatarImport, ABodyImportedAsTheAvatarTakesTheOldBoardsRowsAway)
{
    Library& library = Library::Instance();
    const QString avatarTitle = Main()->GetViewDockTitle(TandrelLoom::kAvatarView);
    const auto boardRows = [] {
        int rows = 0;
        for (QTreeWidgetItemIterator it(Main()->GetBoardTree()); *it; ++it)
            rows += (*it)->parent() != nullptr ? 1 : 0;
        return rows;
    };
    const QByteArray body = "v 0 0 0\nv 100 0 0\nv 100 100 0\nv 0 100 0\nf 1 2 3\nf 1 3 4\n";
    for (const char* name : {"first.obj", "second.obj"}) {
        QFile file(Path(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    m_dialogs->answers.push_back({Path(QStringLiteral("first.obj")), {}});
    Trigger("action_ImportOBJ");
    ASSERT_TRUE(library.GetAvatar().IsLoaded());
    library.GetPans().push_back(new Tandrel::Pan());
    Main()->RebuildObjectBrowser(nullptr);
    ASSERT_EQ(boardRows(), 1);

    m_dialogs->answers.push_back({Path(QStringLiteral("second.obj")), {}});
    Trigger("action_ImportOBJ");
    ASSERT_TRUE(library.GetAvatar().IsLoaded());
    EXPECT_TRUE(library.GetPans().empty());
    EXPECT_EQ(boardRows(), 0);
    EXPECT_EQ(DockTitles("dockWidget_Avatar"), QStringList({"second.obj", "second.obj"}));

    library.ClearAvatar();
    Main()->RebuildObjectBrowser(nullptr);
    Main()->SetViewDockTitle(TandrelLoom::kAvatarView, avatarTitle);
}

}  // namespace MainWindowFileMenuTests
