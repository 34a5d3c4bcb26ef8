// The designer's documents in the real main window, through the File menu:
// an opened project lists its scene in the object browser, a garment
// opened after looking around asks nothing and lists its fabric once, an
// avatar style opened from the library names the avatar, a garment and a
// project come back with the trees, lists and pages they were saved with,
// damaged files are named and change nothing, and every undo step of a
// fabric and simulation session changes what the windows show.
#include "DocumentWindowSuite.h"

#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderView.h"
#include "LibraryBrowser/ThumbnailExplorer.h"
#include "ViewHost/QtView3D.h"

#include "Cloth/ClothController.h"
#include "Common/FileHeader.h"
#include "Common/FileTable/FileTypes.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QToolButton>
#include <typeinfo>

using namespace Tandrel;
using namespace TandrelAppTest;

namespace {

class SceneFromFiles : public DocumentWindowSuite<SceneFromFiles> {
protected:
    // The picture of a file's members' damage: a project whose garment
    // member is cut short.
    static bool CutProjectGarment(const QString& project, const QString& damaged)
    {
        FileHeader header(project, kHeaderAccessQFile, kFileTypeRAZE, QStringLiteral("r"));
        QByteArray body;
        if (!header.IsValid() || !header.ReadBody(body))
            return false;
        const QTemporaryDir work;
        const QString zip = work.filePath(QStringLiteral("body.zip"));
        QFile bodyFile(zip);
        if (!bodyFile.open(QIODevice::WriteOnly) || bodyFile.write(body) != body.size())
            return false;
        bodyFile.close();
        QStringList members;
        QString folder;
        if (!ExtractZipArchive(zip, members, folder, true))
            return false;
        for (const QString& member : members) {
            if (member.endsWith(QLatin1String(".zpac"))) {
                QFile garment(member);
                if (!garment.resize(garment.size() * 2 / 3))
                    return false;
            }
        }
        const QString repacked = work.filePath(QStringLiteral("repacked.zip"));
        FileHeader out(damaged, kHeaderAccessQFile, kFileTypeRAZE, QStringLiteral("w"));
        const bool written = CreateZipArchive(repacked, members) && out.SetBodyFromFile(repacked) && out.Write();
        QDir(folder).removeRecursively();
        return written;
    }
    // The texts of the boxes shown since the last look, each once.
    QStringList Boxes()
    {
        QStringList texts;
        for (const auto& message : m_sink.Messages())
            texts << message.text;
        m_sink.Clear();
        return texts;
    }
};

TEST_F(SceneFromFiles, AnOpenedProjectListsItsPiecesSeamsAndAvatarInTheSceneTree)
{
    DrawTwoSewnPanels();
    ASSERT_EQ(Editor()->GetPatterns().size(), 2u);
    ASSERT_EQ(Editor()->GetSeamLinePairs().size(), 1u);
    FileCommand("actionSave_Project", PathOf("look.RAze"));
    ASSERT_TRUE(QFileInfo(PathOf("look.RAze")).isFile());
    m_sink.SetAnswer(kButtonNo);
    Trigger("action_NewFile");
    ASSERT_TRUE(Editor()->GetPatterns().empty());

    FileCommand("actionOpen_Project", PathOf("look.RAze"));
    ASSERT_EQ(Editor()->GetPatterns().size(), 2u);
    ASSERT_EQ(Editor()->GetSeamLinePairs().size(), 1u);
    for (const Pattern* piece : Editor()->GetPatterns())
        EXPECT_TRUE(TreeLists(piece)) << qPrintable(piece->GetName());
    for (const SeamLinePair* seam : Editor()->GetSeamLinePairs())
        EXPECT_TRUE(TreeLists(seam)) << qPrintable(seam->GetName());
    const Element* body = AvatarBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(TreeLists(body)) << qPrintable(body->GetName());
}

TEST_F(SceneFromFiles, OpeningAProjectAgainKeepsTheScenesLightsAsTheyWere)
{
    DrawTwoSewnPanels();
    FileCommand("actionSave_Project", PathOf("lights.RAze"));
    ASSERT_TRUE(QFileInfo(PathOf("lights.RAze")).isFile());
    const auto lightRows = [] {
        return static_cast<int>(SceneTreeRows().filter(QRegularExpression(QStringLiteral("^ *Light$"))).size());
    };
    const auto sceneLights = [] {
        int count = 0;
        for (const Transformer* child : Scene3D()->GetRoot()->GetChildren())
            count += child != nullptr && child->GetType() == kElementTypeLight ? 1 : 0;
        return count;
    };
    const int lights = sceneLights();
    ASSERT_GT(lights, 0);
    EXPECT_EQ(lightRows(), lights);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        m_sink.SetAnswer(kButtonNo);
        FileCommand("actionOpen_Project", PathOf("lights.RAze"));
        ASSERT_EQ(Editor()->GetPatterns().size(), 2u);
        EXPECT_EQ(sceneLights(), lights);
        EXPECT_EQ(lightRows(), lights);
    }
}

// Double-clicking a style in the library loads it as the avatar, and the
// scene tree lists the new avatar under its model's name in place of the
// one before.
TEST_F(SceneFromFiles, AnAvatarStyleOpenedFromTheLibraryTakesThePreviousAvatarsPlaceInTheSceneTree)
{
    ThumbnailExplorer* library = Window().GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    library->OpenFolder(GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT"));
    QCoreApplication::processEvents();
    const auto open = [library](const QString& name) {
        for (FinderIconProvider* tile : library->GetFolderView()->GetTiles()) {
            if (GetFileNameFromPath(tile->GetPath()) == name) {
                QTest::mouseDClick(tile->GetIconLabel(), Qt::LeftButton);
                return true;
            }
        }
        return false;
    };
    for (const char* style : {"man_west_V0_1_6", "woman_west_V0_2_7"}) {
        SCOPED_TRACE(style);
        const Element* before = AvatarBody();
        ASSERT_NE(before, nullptr);
        const uint32_t replaced = before->GetId();
        ASSERT_TRUE(open(QLatin1String(style) + QStringLiteral(".avt")));
        const Element* body = AvatarBody();
        ASSERT_NE(body, nullptr);
        EXPECT_NE(body->GetId(), replaced);
        EXPECT_TRUE(TreeLists(body)) << qPrintable(body->GetName());
        EXPECT_EQ(Window().GetSceneTree()->FindItem(replaced), nullptr);
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

// Built with the mouse, saved as a garment and as a project, and opened
// again: the scene tree, the fabric list and every page the user can reach
// show what they showed before the save, the garment counts as unchanged,
// and nothing asks.
TEST_F(SceneFromFiles, ASavedGarmentAndProjectOpenWithTheScenesListsAndPagesTheyWereSavedWith)
{
    DrawTwoSewnPanels();
    DressTheFabric();
    FileCommand("action_FileSaveCloth", PathOf("look.zpac"));
    FileCommand("actionSave_Project", PathOf("look.RAze"));
    const QStringList tree = SceneTreeRows();
    const QStringList fabrics = FabricListRows();
    const QStringList pages = PropertyPages();
    ASSERT_EQ(fabrics.size(), 1);
    EXPECT_FALSE(Window().IsModified());
    EXPECT_TRUE(Boxes().isEmpty());

    struct Reopening {
        const char* what;
        const char* action;
        const char* file;
    };
    for (const Reopening& r : {Reopening{"project", "actionOpen_Project", "look.RAze"},
                               Reopening{"garment", "action_FileLoadCloth", "look.zpac"}}) {
        SCOPED_TRACE(r.what);
        // A fresh document first, as after a new start.
        Trigger("action_NewFile");
        ASSERT_TRUE(Editor()->GetPatterns().empty());
        FileCommand(r.action, PathOf(r.file));
        EXPECT_EQ(Lines(SceneTreeRows()), Lines(tree));
        EXPECT_EQ(Lines(FabricListRows()), Lines(fabrics));
        EXPECT_EQ(Lines(PropertyPages()), Lines(pages));
        EXPECT_FALSE(Window().IsModified());
        EXPECT_EQ(Lines(Boxes()), "");
    }
}

// A project whose garment member is cut short, a garment that lists no
// fabric for its pieces and an avatar style that names no model: each is
// refused once with a box naming its file, and the scene is as it was.
TEST_F(SceneFromFiles, DamagedFilesAreNamedOnceAndLeaveTheSceneAsItWas)
{
    DrawTwoSewnPanels();
    FileCommand("actionSave_Project", PathOf("whole.RAze"));
    ASSERT_TRUE(CutProjectGarment(PathOf("whole.RAze"), PathOf("cut.RAze")));
    // A style whose record names no model: only its records, no archive.
    {
        QFile style(PathOf("nameless.avt"));
        ASSERT_TRUE(style.open(QIODevice::WriteOnly));
        style.write("AVT File Version: 2|^^|Model: NULL|^^|");
    }
    const QStringList tree = SceneTreeRows();
    const QString body = AvatarBody() != nullptr ? AvatarBody()->GetName() : QString();
    Boxes();

    struct Case {
        const char* file;
        const char* action;
    };
    for (const Case& c : {Case{"cut.RAze", "actionOpen_Project"}, Case{"nameless.avt", "action_LoadAvatar"}}) {
        SCOPED_TRACE(c.file);
        FileCommand(c.action, PathOf(c.file));
        const QStringList boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1) << Lines(boxes);
        EXPECT_TRUE(boxes.front().contains(PathOf(c.file))) << qPrintable(boxes.front());
        EXPECT_EQ(Lines(SceneTreeRows()), Lines(tree));
        EXPECT_EQ(Editor()->GetPatterns().size(), 2u);
        ASSERT_NE(AvatarBody(), nullptr);
        EXPECT_EQ(AvatarBody()->GetName(), body);
    }
}

// A garment whose fabric list is empty while its pieces name a fabric: the
// pieces keep the fabric they are made with, the document's default one, so
// the garment opens whole, with the one fabric listed, nothing asked and
// nothing counted as a change.
TEST_F(SceneFromFiles, AGarmentWithoutFabricsOpensItsPiecesOnTheDefaultFabricAskingNothing)
{
    DrawTwoSewnPanels();
    // Only active fabrics are written: the file lists none.
    Fabric* fabric = Library::Instance().GetFabricList().front();
    fabric->SetActive(false);
    FileCommand("action_FileSaveCloth", PathOf("bare.zpac"));
    fabric->SetActive(true);
    ASSERT_TRUE(QFileInfo(PathOf("bare.zpac")).isFile());
    ASSERT_TRUE(Library::Instance().GetSavedFabricList().empty());
    // Opened over a recoloured fabric in a new document.
    DressTheFabric();
    m_sink.SetAnswer(kButtonNo);
    Trigger("action_NewFile");
    ASSERT_TRUE(Editor()->GetPatterns().empty());
    Boxes();

    FileCommand("action_FileLoadCloth", PathOf("bare.zpac"));
    EXPECT_EQ(Lines(Boxes()), "");
    ASSERT_EQ(Editor()->GetPatterns().size(), 2u);
    const std::vector<Fabric*>& fabrics = Library::Instance().GetFabricList();
    ASSERT_EQ(FabricListRows().size(), 1);
    for (const Pattern* piece : Editor()->GetPatterns())
        EXPECT_EQ(piece->GetFabric(), fabrics.front()) << qPrintable(piece->GetName());
    for (const Pattern* piece : Editor()->GetPatterns())
        EXPECT_TRUE(TreeLists(piece)) << qPrintable(piece->GetName());
    EXPECT_FALSE(Window().IsModified());
}

// Sync switched off, a panel drawn, the fabric recoloured in the colour
// dialog, the simulation played and stopped, the preset changed: every step
// of the undo back to the switch, and of the redo, changes what the windows
// show. The synchronisation the play made is one of them, not two.
TEST_F(SceneFromFiles, EveryUndoStepOfAFabricAndSimulationSessionChangesWhatTheWindowsShow)
{
    DrawTwoSewnPanels();
    QToolButton* sync = nullptr;
    for (QToolButton* button : Window().findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr &&
            button->defaultAction()->objectName() == QLatin1String("action_SyncOption") && button->isVisible())
            sync = button;
    }
    ASSERT_NE(sync, nullptr);
    QTest::mouseClick(sync, Qt::LeftButton);
    ASSERT_FALSE(Editor()->IsSyncOn());
    const int switched = Editor()->GetCurrentStackPosition();

    const Tandrel::Test::PatternWindowMouse mouse(Window().GetView2DWidget(), Editor());
    Trigger("action_CreateRectanglePattern");
    mouse.Drag(vec2(-300.0f, 800.0f), vec2(300.0f, 500.0f));
    Trigger("action_PatternEdit");
    DressTheFabric();
    // The colour before the preset: as the user does it, on the page.
    Trigger("action_SimStop");
    for (int tick = 0; tick < 45; ++tick)
        Scene3D()->OnTimerTick();
    Trigger("action_SimStop");
    ASSERT_TRUE(ChoosePreset(QStringLiteral("Silk")));

    // What the windows show: the pieces in 2D and 3D, the pieces the 3D
    // window's cloth holds, the fabric's values on its page and in the list,
    // the selection, the simulation's button.
    const auto shown = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QByteArray::number(static_cast<qulonglong>(Editor()->GetPatterns().size())));
        for (const Pattern* piece : Editor()->GetPatterns()) {
            for (const vec2& point : piece->GetMeshPositions())
                hash.addData(QByteArray::number(point.x) + ',' + QByteArray::number(point.y));
            for (const vec3& point : piece->GetPositions3D())
                hash.addData(QByteArray::number(point.x, 'f', 1) + ',' + QByteArray::number(point.y, 'f', 1));
        }
        for (Fabric* fabric : Library::Instance().GetFabricList())
            hash.addData((fabric->GetMaterial(Fabric::kFront)->GetColorAsQColor().name() +
                          fabric->GetPhysicalPresetName() + (fabric->IsSelected() ? "*" : ""))
                             .toUtf8());
        const ClothController* cloth = Library::Instance().GetClothController();
        hash.addData(QByteArray::number(cloth != nullptr ? static_cast<qulonglong>(cloth->GetPatterns().size()) : 0));
        hash.addData(QByteArray::number(cloth != nullptr && cloth->IsActive()));
        return hash.result();
    };
    std::vector<QByteArray> states{shown()};
    while (Editor()->GetCurrentStackPosition() > switched) {
        const int before = Editor()->GetCurrentStackPosition();
        const UnReFunction& top = *Editor()->GetUndoStack()[static_cast<size_t>(before)];
        Trigger("action_EditUndo");
        ASSERT_LT(Editor()->GetCurrentStackPosition(), before);
        states.push_back(shown());
        EXPECT_NE(states[states.size() - 2], states.back()) << "undo of " << typeid(top).name();
    }
    const size_t steps = states.size() - 1;
    for (size_t step = 0; step < steps; ++step) {
        Trigger("action_EditRedo");
        EXPECT_NE(shown(), states[steps - step]) << "redo " << step;
    }
}

// A fresh window of its own: the page of a fabric is built the first time
// the fabric is chosen.
class PageStillness : public DocumentWindowSuite<PageStillness> {};

// The page a selection brings holds still: the rows are where they will
// stay as soon as the click has been handled, and the refreshes that follow
// move none of them; a page of other rows is laid out at once as well.
TEST_F(PageStillness, ThePresetRowIsWhereItStaysFromTheClickOn)
{
    const auto presetRect = [] {
        QComboBox* list = PresetList();
        return list != nullptr ? QRect(list->mapTo(&Window(), QPoint()), list->size()) : QRect();
    };
    const auto settle = [] {
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    };
    ClickFabricRow(0);
    const QRect atClick = presetRect();
    ASSERT_TRUE(atClick.isValid());
    Window().RefreshPropertyWidget();
    settle();
    EXPECT_EQ(presetRect(), atClick);

    // A piece's page, then the fabric's again.
    DrawTwoSewnPanels();
    Window().SelectInSceneTree(Editor()->GetPatterns().front());
    settle();
    ClickFabricRow(0);
    EXPECT_EQ(presetRect(), atClick);
    settle();
    EXPECT_EQ(presetRect(), atClick);
}

// A window of its own, closed at the end as the user quits.
class OpenedGarment : public DocumentWindowSuite<OpenedGarment> {};

// A garment saved with its fabric recoloured is opened after a look at the
// fabric list: nothing asks to save, the list shows the fabric once, and
// the quit asks nothing either.
TEST_F(OpenedGarment, AnOpenAfterLookingAroundAsksNothingAndListsTheFabricOnce)
{
    DrawTwoSewnPanels();
    DressTheFabric();
    FileCommand("action_FileSaveCloth", PathOf("look.zpac"));
    const QStringList fabrics = FabricListRows();
    ASSERT_EQ(fabrics.size(), 1);
    // Looking around: a piece chosen in the scene tree, the fabric in the
    // list.
    ShowBrowserTab(Window().GetObjectBrowser()->m_tabScene);
    SelectTreeCtrl* tree = Window().GetSceneTree();
    QTreeWidgetItem* piece = tree->FindItem(Editor()->GetPatterns().back()->GetId());
    ASSERT_NE(piece, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(piece).center());
    ASSERT_TRUE(Editor()->GetPatterns().back()->IsSelected());
    ShowBrowserTab(Window().GetObjectBrowser()->m_tabFabric);
    ClickFabricRow(0);
    m_sink.Clear();

    FileCommand("action_FileLoadCloth", PathOf("look.zpac"));
    ASSERT_EQ(Editor()->GetPatterns().size(), 2u);
    EXPECT_TRUE(m_sink.Messages().empty()) << qPrintable(m_sink.Messages().front().text);
    EXPECT_EQ(Lines(FabricListRows()), Lines(fabrics));
    ClickFabricRow(0);

    Trigger("action_AppExit");
    EXPECT_TRUE(m_sink.Messages().empty()) << qPrintable(m_sink.Messages().front().text);
    EXPECT_FALSE(s_built->frame->isVisible());
}

}  // namespace
