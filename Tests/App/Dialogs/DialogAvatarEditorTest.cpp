// The avatar editor as a user meets it in the running main window: shown
// through "Avatar Style", dressed from its catalogue lists, hidden by Escape
// and the title bar, and shown again at start-up unless "Don't show again"
// was stored.
#include <GL/glew.h>

#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/StyleListWidget.h"
#include "SharedWindowSuite.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"
#include "TRWidget/TitleBar.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace DialogAvatarEditorTests {

using Tandrel::DialogAvatarEditor;
using Tandrel::Library;
using Tandrel::StyleListWidget;
using Tandrel::Test::RecordingMessageSink;
using TandrelAppTest::OpenProgramSettings;

// Each window of these tests stands for a start of the program.
struct FirstTick : Tandrel::View3DBase {
    using Tandrel::View3DBase::RearmFirstTick;
};

// The window of a suite, shared by its tests (see SharedWindowSuite.h), is
// shown as a start of the program shows it.
template <typename Suite>
class AvatarEditorWindowSuite : public SharedWindowSuite<Suite> {
    using Base = SharedWindowSuite<Suite>;

public:
    // Shown, with its GL, and its first frame run: that prepares the editor
    // and shows it unless told not to.
    static void PrepareWindow(TandrelLoom& window)
    {
        window.window()->resize(1000, 700);
        window.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        View3DWidget* widget = window.GetView3DWidget();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(TandrelAppTest::WaitForSceneGL(*widget));
        FirstTick::RearmFirstTick();
        widget->GetScene()->OnTimerTick();
        ASSERT_NE(window.GetAvatarEditor(), nullptr);
    }
    // The avatar's nodes go with the window's scene.
    static void BeforeWindowGoes(TandrelLoom&) { Library::Instance().ClearAvatar(); }

protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        Base::SetUp();
    }

    static TandrelLoom* Main() { return Base::Main(); }
    static DialogAvatarEditor* Editor() { return Main()->GetAvatarEditor(); }
    static QAction* StyleAction() { return Main()->FindAction(QStringLiteral("action_AvatarStyle")); }

    static void LoadMannequin()
    {
        QtView3D* scene = Main()->GetView3DWidget()->GetScene();
        if (!Library::Instance().GetAvatar().IsLoaded())
            ASSERT_TRUE(scene->LoadAvatarStyle(
                Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false,
                true));
    }

    static void Press(StyleListWidget& list, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        list.scrollToItem(list.item(row));
        QTest::mousePress(list.viewport(), button, {}, list.visualItemRect(list.item(row)).center());
        QTest::mouseRelease(list.viewport(), button, {}, list.visualItemRect(list.item(row)).center());
    }
    // The names of the accessories attached to the avatar that are named
    // as one of the given names.
    static QStringList Accessories(const QStringList& names)
    {
        QStringList found;
        Tandrel::Transformer3D* root = Library::Instance().GetAvatar().GetRoot();
        if (root == nullptr)
            return found;
        std::vector<Tandrel::Transformer*> nodes;
        root->CollectSubtree(nodes);
        for (Tandrel::Transformer* node : nodes) {
            const auto* node3D = dynamic_cast<const Tandrel::Transformer3D*>(node);
            if (node3D != nullptr && node3D->IsAccessory() && names.contains(node3D->GetName()))
                found << node3D->GetName();
        }
        return found;
    }
    static QString Record(Library::RecentFile kind)
    {
        return Library::Instance().GetRecentFileInfo(kind).GetFilePath();
    }
    static std::vector<int> SelectedRows(const QListWidget& list)
    {
        std::vector<int> rows;
        for (const QListWidgetItem* item : list.selectedItems())
            rows.push_back(list.row(item));
        return rows;
    }
    static std::vector<int> VisibleRows(const QListWidget& list)
    {
        std::vector<int> rows;
        for (int row = 0; row < list.count(); ++row) {
            if (!list.item(row)->isHidden())
                rows.push_back(row);
        }
        return rows;
    }
};

// What a test of the editor changes that the next test of its suite would
// meet and the window's own look leaves out: the avatar and what it wears,
// the files they came from (by name: a style's model is unpacked to a new
// temporary folder at each load) and the editor's tab, sections and rows.
struct StyleLook {
    static StyleLook Of(const DialogAvatarEditor& editor)
    {
        StyleLook look;
        look.shown = {editor.isVisible(), editor.avatar->isVisible(), editor.hair->isVisible(),
                      editor.shoes->isVisible(), editor.IsKeepSetting()};
        look.tab = editor.avatarEditor->currentIndex();
        look.indices = {editor.GetAvatarIndex(), editor.GetHairIndex(), editor.GetShoesIndex()};
        for (const QListWidget* list : {static_cast<const QListWidget*>(editor.GetAvatarList()),
                                        static_cast<const QListWidget*>(editor.GetHairList()),
                                        static_cast<const QListWidget*>(editor.GetShoesList())}) {
            std::vector<int> selected;
            std::vector<int> hidden;
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->isSelected())
                    selected.push_back(row);
                if (list->item(row)->isHidden())
                    hidden.push_back(row);
            }
            look.rows.push_back(std::move(selected));
            look.rows.push_back(std::move(hidden));
        }
        Library& library = Library::Instance();
        for (const Library::RecentFile record :
             {Library::kRecentAvatar, Library::kRecentHair, Library::kRecentShoe1, Library::kRecentShoe2})
            look.files << QFileInfo(library.GetRecentFileInfo(record).GetFilePath()).fileName();
        if (Tandrel::Transformer3D* root = library.GetAvatar().GetRoot()) {
            std::vector<Tandrel::Transformer*> nodes;
            root->CollectSubtree(nodes);
            for (const Tandrel::Transformer* node : nodes)
                look.nodes.insert(node->GetName());
        }
        return look;
    }
    // The names of the parts in which two looks differ.
    static QStringList Differences(const StyleLook& a, const StyleLook& b)
    {
        QStringList differ;
        const auto compare = [&differ](const auto& left, const auto& right, const char* what) {
            if (!(left == right))
                differ << QLatin1String(what);
        };
        compare(a.shown, b.shown, "shown parts");
        compare(a.tab, b.tab, "tab");
        compare(a.indices, b.indices, "chosen rows");
        compare(a.rows, b.rows, "selected and hidden rows");
        compare(a.files, b.files, "files");
        compare(a.nodes, b.nodes, "avatar's nodes");
        return differ;
    }

    std::vector<bool> shown;
    int tab = 0;
    std::vector<int> indices;
    std::vector<std::vector<int>> rows;
    QStringList files;
    std::multiset<QString> nodes;
};

// The tests that dress the avatar and choose rows share one window: each
// gets the start-up's avatar, rows and stored choices back after it, which
// the suite checks.
class DialogAvatarEditorTest : public AvatarEditorWindowSuite<DialogAvatarEditorTest> {
protected:
    void SetUp() override
    {
        AvatarEditorWindowSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_stores = WindowLook::ReadStores(SettingsPath());
        m_avatar = Library::Instance().GetAvatar().GetRoot();
        m_style = StyleLook::Of(*Editor());
    }
    void TearDown() override
    {
        if (!IsSkipped() && HasWindow())
            PutBackTheStyle();
        AvatarEditorWindowSuite::TearDown();
    }

private:
    // The start-up's style again: the stored choices cleared, as a start
    // without kept settings clears them, then the mannequin's style, which
    // picks its rows.
    void PutBackTheStyle()
    {
        if (Library::Instance().GetAvatar().GetRoot() != m_avatar ||
            !StyleLook::Differences(m_style, StyleLook::Of(*Editor())).isEmpty()) {
            Library::Instance().ClearAvatar();
            Editor()->ClearStyleSettings();
            LoadMannequin();
            Editor()->avatarEditor->setCurrentIndex(m_style.tab);
        }
        WindowLook::WriteStores(SettingsPath(), m_stores);
        const QStringList changed = StyleLook::Differences(m_style, StyleLook::Of(*Editor()));
        if (!changed.isEmpty()) {
            ADD_FAILURE() << "the test left the avatar or the editor changed: "
                          << qPrintable(changed.join(QStringLiteral(", ")));
            SpendWindow();
        }
    }

    std::map<QString, WindowLook::Store> m_stores;
    const Tandrel::Transformer3D* m_avatar = nullptr;
    StyleLook m_style;
};

// What a start shows and restores: each test starts the program again on
// its stored settings, so each has windows of its own, in a suite of its own
// that no dressing test's window waits for.
class DialogAvatarEditorStartTest : public AvatarEditorWindowSuite<DialogAvatarEditorStartTest> {};

TEST_F(DialogAvatarEditorTest, ItOpensAtStartUpAndEscapeAndCloseHideIt)
{
    DialogAvatarEditor& editor = *Editor();
    EXPECT_EQ(editor.objectName(), QStringLiteral("DialogAvatarEditor"));
    EXPECT_EQ(editor.size(), QSize(528, 621));
    EXPECT_FALSE(editor.isModal());
    // The product has no sizing: one tab only.
    ASSERT_EQ(editor.avatarEditor->count(), 1);
    EXPECT_EQ(editor.avatarEditor->tabText(0), QStringLiteral("AVATAR STYLE"));
    ASSERT_TRUE(editor.isVisible());
    EXPECT_TRUE(StyleAction()->isChecked());
    // Placed from the window's width and height with integer steps.
    const QWidget* top = Main()->window();
    EXPECT_EQ(editor.x(), 6 * (top->width() / 11));

    // Enter does nothing; Escape hides and unchecks.
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(StyleAction()->isChecked());

    StyleAction()->trigger();
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.avatarEditor->currentIndex(), 0);
    auto* title = editor.findChild<Tandrel::TitleBar*>();
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title->GetCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(StyleAction()->isChecked());
    StyleAction()->trigger();
    EXPECT_TRUE(editor.isVisible());
}

// Every tile shows a picture drawn from its item (shaded, on a clear
// ground, not a flat square), its name under it, and its name and file as
// the tip.
TEST_F(DialogAvatarEditorTest, EveryTileShowsItsPictureItsNameAndATip)
{
    DialogAvatarEditor& editor = *Editor();
    const std::pair<StyleListWidget*, Tandrel::AvatarStyleCatalogue::Kind> lists[] = {
        {editor.GetAvatarList(), Tandrel::AvatarStyleCatalogue::kAvatar},
        {editor.GetHairList(), Tandrel::AvatarStyleCatalogue::kHair},
        {editor.GetShoesList(), Tandrel::AvatarStyleCatalogue::kShoes}};
    for (const auto& [list, kind] : lists) {
        const auto rows = Tandrel::AvatarStyleCatalogue::Rows(kind);
        ASSERT_EQ(list->count(), static_cast<int>(rows.size()));
        for (int row = 0; row < list->count(); ++row) {
            SCOPED_TRACE(list->objectName().toStdString() + " " + std::to_string(row));
            const QListWidgetItem& item = *list->item(row);
            const QString name = QLatin1String(rows[static_cast<std::size_t>(row)].name);
            EXPECT_EQ(item.text(), name);
            if (!name.isEmpty())
                EXPECT_TRUE(item.toolTip().startsWith(name));
            const QImage picture = item.icon().pixmap(list->iconSize()).toImage();
            ASSERT_FALSE(picture.isNull());
            int clear = 0;
            std::set<QRgb> tones;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor colour = picture.pixelColor(x, y);
                    if (colour.alpha() == 0)
                        ++clear;
                    else
                        tones.insert(colour.rgb());
                }
            }
            const int all = picture.width() * picture.height();
            EXPECT_GT(clear, all / 4);
            EXPECT_LT(clear, all - all / 50);
            EXPECT_GT(tones.size(), 20u);
        }
    }
    // The names stand under the pictures, inside each tile.
    StyleListWidget& avatars = *editor.GetAvatarList();
    const QRect tile = avatars.visualItemRect(avatars.item(1));
    EXPECT_GT(tile.height(), avatars.iconSize().height() + avatars.fontMetrics().height() / 2);
}

TEST_F(DialogAvatarEditorTest, FoldingASectionTwiceRestoresIt)
{
    DialogAvatarEditor& editor = *Editor();
    ASSERT_TRUE(editor.hair->isVisible());
    const QString open = editor.hairListButton->styleSheet();
    QTest::mouseClick(editor.hairListButton, Qt::LeftButton);
    EXPECT_FALSE(editor.hair->isVisible());
    EXPECT_NE(editor.hairListButton->styleSheet(), open);
    QTest::mouseClick(editor.hairListButton, Qt::LeftButton);
    EXPECT_TRUE(editor.hair->isVisible());
    EXPECT_EQ(editor.hairListButton->styleSheet(), open);
}

TEST_F(DialogAvatarEditorTest, TheListsHoldTheCatalogueAndAPressChooses)
{
    DialogAvatarEditor& editor = *Editor();
    StyleListWidget& avatars = *editor.GetAvatarList();
    ASSERT_EQ(avatars.count(), 6);
    EXPECT_EQ(editor.GetHairList()->count(), 16);
    EXPECT_EQ(editor.GetShoesList()->count(), 10);
    EXPECT_EQ(avatars.objectName(), QStringLiteral("avatarListWidget"));
    EXPECT_EQ(avatars.item(0)->whatsThis(), QStringLiteral("Model/Avatar/AVT/woman_east_V0_2_2.avt"));
    // The start-up's avatar is the western woman: her row is chosen and the
    // lists show her groups.
    EXPECT_EQ(avatars.selectedItems(), QList<QListWidgetItem*>{avatars.item(1)});
    EXPECT_EQ(VisibleRows(*editor.GetHairList()), std::vector<int>({0, 1, 2, 3, 4, 5, 7}));

    // A right press on the western woman chooses her: the style loads and
    // the lists follow her groups.
    RecordingMessageSink sink;
    Press(avatars, 1, Qt::RightButton);
    ASSERT_TRUE(Library::Instance().GetAvatar().IsLoaded());
    EXPECT_TRUE(avatars.item(1)->isSelected());
    EXPECT_EQ(editor.GetAvatarIndex(), 1);
    EXPECT_EQ(VisibleRows(*editor.GetHairList()), std::vector<int>({0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(VisibleRows(*editor.GetShoesList()), std::vector<int>({4, 5, 6, 8, 9}));
    const QSettings stored = OpenProgramSettings("AvatarEditor");
    EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Avatar_Index")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Hair_Index")).toInt(), -1);
    EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Current_Shoes_Path")).toString(), QStringLiteral("NULL"));

    // Every row's style is in the data tree: the eastern woman loads in her
    // place and her own row and groups are chosen.
    // By identity, not address: the new root may take the old one's memory.
    const Tandrel::Transformer3D* before = Library::Instance().GetAvatar().GetRoot();
    ASSERT_NE(before, nullptr);
    const uint32_t beforeId = before->GetId();
    Press(avatars, 0);
    EXPECT_TRUE(sink.Messages().empty());
    const Tandrel::Transformer3D* after = Library::Instance().GetAvatar().GetRoot();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->GetId(), beforeId);
    EXPECT_TRUE(avatars.item(0)->isSelected());
    EXPECT_FALSE(avatars.item(1)->isSelected());
    EXPECT_EQ(VisibleRows(*editor.GetHairList()), std::vector<int>({0, 1, 2, 3, 4, 6, 7}));

    // A press on empty space changes nothing.
    const QList<QListWidgetItem*> selected = avatars.selectedItems();
    QTest::mousePress(avatars.viewport(), Qt::LeftButton, {}, QPoint(avatars.viewport()->width() - 3,
                                                                     avatars.viewport()->height() - 3));
    EXPECT_EQ(avatars.selectedItems(), selected);
}

TEST_F(DialogAvatarEditorTest, HairAndShoesNeedExactlyOneAvatar)
{
    DialogAvatarEditor& editor = *Editor();
    RecordingMessageSink sink;
    // Without an avatar: the start-up's default one goes first.
    Library::Instance().ClearAvatar();
    editor.OnSelectHair(editor.GetHairList()->item(1));
    editor.OnSelectShoes(editor.GetShoesList()->item(0));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(editor.GetHairIndex(), 99);

    // Clearing the settings writes the reset values.
    editor.ClearStyleSettings();
    const QSettings stored = OpenProgramSettings("AvatarEditor");
    for (const char* key : {"TR_Avatar_Index", "TR_Hair_Index", "TR_Shoes_Index", "TR_Glasses_Index",
                            "TR_BraceletOrWatch_Index", "TR_Neckless_Index", "TR_Earring_Index",
                            "TR_Miscellaneous_Index"})
        EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/") + QLatin1String(key)).toInt(), -1) << key;
    for (const char* key : {"TR_Current_Avatar_Path", "TR_Current_Hair_Path", "TR_Current_Shoes_Path"})
        EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/") + QLatin1String(key)).toString(),
                  QStringLiteral("NULL"));
}

TEST_F(DialogAvatarEditorTest, SyncedModelNamesSelectTheirRowAndGroups)
{
    DialogAvatarEditor& editor = *Editor();
    editor.SyncStyleSelection(QStringLiteral("/x/man_west_body_V0_abc.dae"), QString(),
                              QStringLiteral("/y/man_boots_l.dae"));
    EXPECT_TRUE(editor.GetAvatarList()->item(3)->isSelected());
    EXPECT_EQ(VisibleRows(*editor.GetHairList()), std::vector<int>({8, 9, 12, 13}));
    EXPECT_EQ(VisibleRows(*editor.GetShoesList()), std::vector<int>({0, 1, 2, 3}));
    EXPECT_TRUE(editor.GetShoesList()->item(3)->isSelected());

    editor.SyncStyleSelection(QStringLiteral("/x/robot.dae"), QString(), QString());
    EXPECT_TRUE(editor.GetAvatarList()->selectedItems().isEmpty());
    EXPECT_TRUE(VisibleRows(*editor.GetHairList()).empty());
    EXPECT_TRUE(VisibleRows(*editor.GetShoesList()).empty());
}

// Shoes of a kind fit both its bodies: each shoe is bound to the body
// through its map, one place per vertex, and stands round the body's foot.
TEST_F(DialogAvatarEditorTest, CatalogueShoesAndHairFollowTheBody)
{
    DialogAvatarEditor& editor = *Editor();
    const struct {
        int avatar;
        int shoes;
        int hair;
    } cases[] = {{1, 5, 1}, {0, 9, 3}, {3, 1, 9}, {2, 3, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatar);
        RecordingMessageSink sink;
        Press(*editor.GetAvatarList(), c.avatar);
        Press(*editor.GetShoesList(), c.shoes);
        Press(*editor.GetHairList(), c.hair);
        EXPECT_TRUE(sink.Messages().empty());
        std::vector<Tandrel::SkinController*> skins;
        Library::Instance().GetAvatar().GetSkinControllers(skins);
        std::map<std::string, Tandrel::Transformer*> joints;
        Library::Instance().GetAvatar().CollectNodesByName(joints);
        const Tandrel::vec3 ankles[] = {
            static_cast<Tandrel::Transformer3D*>(joints.at("j_l_ankle"))->GetWorldMatrix().GetTranslation(),
            static_cast<Tandrel::Transformer3D*>(joints.at("j_r_ankle"))->GetWorldMatrix().GetTranslation()};
        int shoes = 0;
        for (Tandrel::SkinController* skin : skins) {
            if (!skin->IsAccessoryMode())
                continue;
            ++shoes;
            EXPECT_EQ(skin->GetAccessoryEntries().size(), skin->GetVertexCount());
            skin->UpdateSkin(true);
            Tandrel::vec3 centre;
            for (const Tandrel::vec3& p : skin->GetPositions())
                centre += p / static_cast<float>(skin->GetVertexCount());
            const float nearest = std::min(std::hypot(centre.x - ankles[0].x, centre.z - ankles[0].z),
                                           std::hypot(centre.x - ankles[1].x, centre.z - ankles[1].z));
            EXPECT_LT(nearest, 120.0f);
            EXPECT_LT(centre.y, ankles[0].y + 60.0f);
        }
        EXPECT_EQ(shoes, 2);
        EXPECT_EQ(OpenProgramSettings("AvatarEditor").value(QStringLiteral("AvatarStyle/TR_Hair_Index")).toInt(),
                  c.hair);
    }
}

TEST_F(DialogAvatarEditorTest, NoneTakesOffTheHairAndBothShoesAndKeepsTheStoredChoice)
{
    DialogAvatarEditor& editor = *Editor();
    StyleListWidget& hair = *editor.GetHairList();
    StyleListWidget& shoes = *editor.GetShoesList();
    const QStringList hairNames{QStringLiteral("TR_Hair"), QStringLiteral("TR_Hair1"), QStringLiteral("hair")};
    const QStringList shoeNames{QStringLiteral("TR_Shoes"), QStringLiteral("shoes_l"), QStringLiteral("shoes_r")};
    // The western woman, with her rows: hair row 0 and shoes row 4 are "none".
    Press(*editor.GetAvatarList(), 1);
    ASSERT_TRUE(editor.GetAvatarList()->item(1)->isSelected());
    ASSERT_EQ(hair.item(0)->whatsThis(), QStringLiteral("none"));
    ASSERT_EQ(shoes.item(4)->whatsThis(), QStringLiteral("none"));
    ASSERT_FALSE(hair.item(0)->isHidden());
    ASSERT_FALSE(shoes.item(4)->isHidden());

    RecordingMessageSink sink;
    Press(hair, 1);
    Press(shoes, 5);
    ASSERT_EQ(Accessories(hairNames).size(), 1);
    ASSERT_EQ(Accessories(shoeNames).size(), 2);
    ASSERT_NE(Record(Library::kRecentHair), QStringLiteral("NULL"));

    Press(hair, 0);
    EXPECT_TRUE(Accessories(hairNames).isEmpty());
    EXPECT_EQ(Accessories(shoeNames).size(), 2);
    EXPECT_EQ(Record(Library::kRecentHair), QStringLiteral("NULL"));
    EXPECT_EQ(editor.GetHairIndex(), 99);
    EXPECT_EQ(SelectedRows(hair), std::vector<int>{0});

    Press(shoes, 4);
    EXPECT_TRUE(Accessories(shoeNames).isEmpty());
    EXPECT_EQ(Record(Library::kRecentShoe1), QStringLiteral("NULL"));
    EXPECT_EQ(Record(Library::kRecentShoe2), QStringLiteral("NULL"));
    EXPECT_EQ(SelectedRows(shoes), std::vector<int>{4});
    EXPECT_TRUE(sink.Messages().empty());

    // "none" leaves the stored choices as they were.
    const QSettings stored = OpenProgramSettings("AvatarEditor");
    EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Hair_Index")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Shoes_Index")).toInt(), 5);

    // With nothing left to take off, "none" again changes nothing.
    Press(hair, 0);
    Press(shoes, 4);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(Accessories(hairNames).isEmpty());
    EXPECT_TRUE(Accessories(shoeNames).isEmpty());
}

TEST_F(DialogAvatarEditorStartTest, AKeptSettingRestoresTheStoredRowsOfTheAvatarsGroupAtStartUp)
{
    struct Case {
        int hairRow;
        int shoesRow;
        std::vector<int> hairSelected;
        std::vector<int> shoesSelected;
    };
    // The western woman's group is "woman": a "woman_west" hair (row 5) is
    // not restored, nor is a stored row outside the list. The rows are the
    // editor's own: the start-up opens no project here, whose avatar would
    // choose its own rows after them.
    RecordingMessageSink noProject;
    for (const Case& c : {Case{3, 5, {3}, {5}}, Case{5, 40, {}, {}}, Case{-1, 9, {}, {9}}}) {
        Restart([&c] {
            OpenProgramSettings("Path").setValue(QStringLiteral("projectFilePath"),
                                                 QStringLiteral("/nonexistent/none.RAze"));
            QSettings stored = OpenProgramSettings("AvatarEditor");
            stored.setValue(QStringLiteral("defaultSettingCheckBox"), true);
            stored.setValue(QStringLiteral("AvatarStyle/TR_Avatar_Index"), 1);
            stored.setValue(QStringLiteral("AvatarStyle/TR_Hair_Index"), c.hairRow);
            stored.setValue(QStringLiteral("AvatarStyle/TR_Shoes_Index"), c.shoesRow);
        });
        DialogAvatarEditor& editor = *Editor();
        EXPECT_EQ(SelectedRows(*editor.GetAvatarList()), std::vector<int>{1}) << c.hairRow;
        EXPECT_EQ(SelectedRows(*editor.GetHairList()), c.hairSelected) << c.hairRow;
        EXPECT_EQ(SelectedRows(*editor.GetShoesList()), c.shoesSelected) << c.hairRow;
        EXPECT_EQ(VisibleRows(*editor.GetHairList()), std::vector<int>({0, 1, 2, 3, 4, 5, 7})) << c.hairRow;
        // The kept setting keeps the keys.
        const QSettings stored = OpenProgramSettings("AvatarEditor");
        EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Avatar_Index")).toInt(), 1);
        EXPECT_EQ(stored.value(QStringLiteral("AvatarStyle/TR_Hair_Index")).toInt(), c.hairRow);
    }
}

TEST_F(DialogAvatarEditorStartTest, DontShowAgainHoldsOverARestart)
{
    StartAfresh();
    ASSERT_TRUE(Editor()->isVisible());
    QTest::mouseClick(Editor()->DialogOpenCheckBox, Qt::LeftButton,  {},
                      QPoint(Editor()->DialogOpenCheckBox->width() - 8, Editor()->DialogOpenCheckBox->height() / 2));
    ASSERT_TRUE(Editor()->DialogOpenCheckBox->isChecked());
    // Written at once, not when the editor closes.
    EXPECT_TRUE(OpenProgramSettings("AvatarEditor").value(QStringLiteral("dialogOpenCheckBox")).toBool());
    Restart();
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(StyleAction()->isChecked());
    EXPECT_TRUE(Editor()->DialogOpenCheckBox->isChecked());

    Editor()->DialogOpenCheckBox->setChecked(false);
    Restart();
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->avatarEditor->currentIndex(), 0);
}

}  // namespace DialogAvatarEditorTests
