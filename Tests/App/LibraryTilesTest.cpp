// The library tiles: pictures, names, double clicks, drags and the "Add to
// Workplace" menu by kind of file, in the main window's library browser.
#include "HostEvents.h"
#include "LibraryBrowserFixture.h"

#include "LibraryBrowser/FinderInterface.h"
#include "ViewHost/ViewDropData.h"

#include "Common/FileTable/FileTable.h"
#include "Common/PathUtility.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <optional>

namespace LibraryBrowserTest {

using Tandrel::GetApplicationDirPath;

// Writes small files into freshly made folders, browses to them and compares each tile's picture,
// label, menu, drag and double click with what the window, the message boxes and the drag
// collector recorded. Those records pile up, so the table test clears each one just before the
// action it judges. Drags reach m_drags only once CatchDrags() has put its collector in place of
// the drag starter. The last two tests need no browser window: they build tiles by hand on a
// SpyBrowser, which notes requests instead of carrying them out.
class LibraryTiles : public SharedBrowserWindow<LibraryTiles> {
protected:
    // Takes the data of the drags the tiles start.
    void CatchDrags()
    {
        // The raw pointer becomes an owning unique_ptr here, so the data lives until m_drags is
        // cleared or the fixture goes. The collector returns at once and runs no drag of its own.
        FinderIconProvider::SetDragStarter([this](QWidget*, QMimeData* data) { m_drags.emplace_back(data); });
    }

    // The middle of the tile's picture in the tile's own coordinates.
    static QPoint PictureCentre(const FinderIconProvider* tile)
    {
        // The mouse events are sent to the tile, not to the label, so the point has to be in the
        // tile's coordinates. mapTo() needs the tile to be an ancestor of the label.
        const QLabel* label = tile->GetIconLabel();
        return label->mapTo(tile, label->rect().center());
    }

    // A press and release with no move between them, so it can leave a press behind but carries
    // nothing.
    static void Click(FinderIconProvider* tile, const QPoint& at, Qt::MouseButton button)
    {
        Tandrel::Test::Press(tile, at, button);
        Tandrel::Test::Release(tile, at, button);
    }

    // A press at the point, a move with the left button held and the release.
    static void DragFrom(FinderIconProvider* tile, const QPoint& at)
    {
        Tandrel::Test::Press(tile, at);
        // The move goes 25 pixels to the right, beyond Qt's default drag start distance of 10. A
        // move event names its held buttons itself, hence the explicit left button.
        Tandrel::Test::Move(tile, at + QPoint(25, 0), Qt::LeftButton);
        Tandrel::Test::Release(tile, at + QPoint(25, 0));
    }

    std::vector<std::unique_ptr<QMimeData>> m_drags;
};

// Every row of the table goes through the same four steps on its own tile: picture, right-button
// menu, drag, double click.
TEST_F(LibraryTiles, EachKindOfFileShowsOpensAddsAndDragsAsItShould)
{
    const QString folder = MakeFolder(QStringLiteral("kinds"));
    const auto in = [&folder](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    ASSERT_TRUE(WriteImage(in("Tall.png"), 300, 600, Qt::green, "png"));
    ASSERT_TRUE(WriteImage(in("Wide.jpg"), 600, 300, Qt::green, "jpg"));
    // The header thumbnail is smaller than the tile's picture, so this one is enlarged: 40 by 20
    // becomes 70 by 35.
    ASSERT_TRUE(WriteOwnFile(in("Shirt.zpac"), Tandrel::kFileTypeZPAC, QSize(40, 20), Qt::magenta));
    ASSERT_TRUE(QFile::copy(GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"),
                            in("Woman.avt")));
    // The text is no valid content for these kinds, so there is no picture to read and the rows
    // expect the kind icon. What such a tile opens, offers and drags then has to follow from its
    // name alone; UPPER.ZPAC shows that case does not matter.
    for (const char* name : {"Dress.pac", "UPPER.ZPAC", "Suit.pacx", "Pattern.dxf", "Mesh.obj", "Scan.stl",
                             "Scene.dae", "Look.raze", "Denim.fab", "Notes.txt"})
        ASSERT_TRUE(WriteBytes(in(name), "not much"));
    Build();
    CatchDrags();
    Browse(folder);

    using namespace Tandrel;
    const QString drop = QStringLiteral("Please drop the image file onto pattern.");
    const QString unsupported = QStringLiteral("Unsupported file type.");
    // Opening, menu and dragging have separate columns because they do not go together: Look.raze
    // opens and drags but has no menu, and Tall.png drags although its double click only brings a
    // message.
    const struct {
        const char* name;
        QSize thumbnail;  // empty: the kind icon of the icon kind
        const char* iconKind;
        bool opens;
        QString message;
        int addCode;  // -1: no menu
        bool drags;
    } cases[] = {
        {"Tall.png", QSize(35, 70), nullptr, false, drop, -1, true},
        {"Wide.jpg", QSize(70, 35), nullptr, false, drop, -1, true},
        {"Shirt.zpac", QSize(70, 35), nullptr, true, {}, kFileCodeGarment, true},
        {"Woman.avt", QSize(52, 70), nullptr, true, {}, kFileCodeAvatar, true},
        {"Dress.pac", {}, "pac", true, {}, kFileCodeGarment, true},
        {"UPPER.ZPAC", {}, "zpac", true, {}, kFileCodeGarment, true},
        {"Suit.pacx", {}, "pacx", true, {}, kFileCodePacx, true},
        {"Pattern.dxf", {}, "dxf", true, {}, kFileCodeDxf, true},
        {"Mesh.obj", {}, "obj", true, {}, kFileCodeAvatar, true},
        {"Scan.stl", {}, "stl", true, {}, kFileCodeAvatar, true},
        {"Scene.dae", {}, "dae", true, {}, kFileCodeAvatar, true},
        {"Look.raze", {}, "raze", true, {}, -1, true},
        {"Denim.fab", {}, "fab", false, unsupported, -1, false},
        {"Notes.txt", {}, "other", false, unsupported, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FinderIconProvider* tile = Tile(QLatin1String(c.name));
        ASSERT_NE(tile, nullptr);
        const QString path = in(c.name);
        const QImage picture = Picture(tile);
        // A row's {} makes an invalid QSize, which counts as empty. Kind icons are compared pixel
        // for pixel, read pictures only by size: 300 by 600 fitted into 70 by 70 gives 35 by 70.
        if (c.thumbnail.isEmpty())
            EXPECT_EQ(picture, KindIcon(c.iconKind));
        else
            EXPECT_EQ(picture.size(), c.thumbnail);

        // The right button offers the workplace only for the kinds it takes.
        m_window->added.clear();
        Click(tile, PictureCentre(tile), Qt::RightButton);
        QMenu* menu = tile->GetContextMenu();
        // No menu object and a menu that is not visible both count as no menu.
        EXPECT_EQ(menu != nullptr && menu->isVisible(), c.addCode >= 0);
        if (menu != nullptr && menu->isVisible()) {
            auto* add = menu->findChild<QAction*>(QStringLiteral("actionAddToWorkplace"));
            ASSERT_NE(add, nullptr);
            EXPECT_EQ(add->text(), QStringLiteral("Add to Workplace"));
            add->trigger();
            // An open popup would otherwise still be there for the drag and the double click that
            // follow.
            menu->close();
            ASSERT_EQ(m_window->added.size(), 1u);
            // The window must get the code and the full path together, so Shirt.zpac arrives as
            // kFileCodeGarment with its path in the folder.
            EXPECT_EQ(m_window->added[0], std::make_pair(c.addCode, path));
        }

        // A drag carries the path in the program's private type only.
        m_drags.clear();
        DragFrom(tile, PictureCentre(tile));
        // Exactly one drag for the whole gesture; the assertion also guards the access to
        // m_drags[0] below.
        ASSERT_EQ(m_drags.size(), c.drags ? 1u : 0u);
        if (c.drags) {
            // The whole list is compared, so a text or URL format offered beside the private one
            // fails here.
            EXPECT_EQ(m_drags[0]->formats(), QStringList{ViewDropData::kPathMimeType});
            EXPECT_EQ(QString::fromUtf8(m_drags[0]->data(ViewDropData::kPathMimeType)), path);
        }

        m_window->opened.clear();
        m_boxes.Clear();
        QTest::mouseDClick(tile->GetIconLabel(), Qt::LeftButton);
        // Comparing with a list of one path also catches a double click that opens the file twice.
        EXPECT_EQ(m_window->opened, c.opens ? std::vector<QString>{path} : std::vector<QString>{});
        EXPECT_EQ(BoxTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(LibraryTiles, AGarmentsHeaderThumbnailIsShownScaled)
{
    const QString folder = MakeFolder(QStringLiteral("thumbnails"));
    ASSERT_TRUE(WriteOwnFile(folder + QStringLiteral("/Shirt.zpac"), Tandrel::kFileTypeZPAC, QSize(30, 60),
                             Qt::magenta));
    Build();
    Browse(folder);
    const QImage picture = Picture(Tile(QStringLiteral("Shirt.zpac")));
    // Asserted before the pixel is read, as a point outside a smaller picture has no valid colour.
    // The 30 by 60 thumbnail grows by 7/6, and (17, 35) is its middle.
    ASSERT_EQ(picture.size(), QSize(35, 70));
    EXPECT_EQ(picture.pixelColor(17, 35), QColor(Qt::magenta));
}

TEST_F(LibraryTiles, LongNamesAreCutAndFileNamesKeepTheirExtension)
{
    const QString folder = MakeFolder(QStringLiteral("names"));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/ALongGarmentName.zpac"), "x"));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/a.obj"), "x"));
    MakeFolder(QStringLiteral("names/AVeryLongFolderNameThatIsCut"));
    Build();
    Browse(folder);

    const QLabel* garment = Tile(QStringLiteral("ALongGarmentName.zpac"))->GetNameLabel();
    const QString shown = garment->text();
    EXPECT_TRUE(shown.endsWith(QLatin1String("...zpac"))) << shown.toStdString();
    // The seven characters dropped are the three dots and "zpac": "ALongGar...zpac" would leave
    // "ALongGar".
    const QString prefix = shown.chopped(7);
    EXPECT_TRUE(QStringLiteral("ALongGarmentName").startsWith(prefix)) << shown.toStdString();
    // "ALongGarmentName" has 16 letters, so at least one must have been cut.
    EXPECT_LT(prefix.size(), 16);
    EXPECT_EQ(garment->alignment(), Qt::AlignLeft | Qt::AlignTop);

    const QLabel* folderName = Tile(QStringLiteral("AVeryLongFolderNameThatIsCut"))->GetNameLabel();
    // A folder has no extension to keep, so its label holds the whole text. The left alignment
    // marks it as a long name, against the centred a.obj below.
    EXPECT_EQ(folderName->text(), QStringLiteral("AVeryLongFolderNameThatIsCut"));
    EXPECT_EQ(folderName->alignment(), Qt::AlignLeft | Qt::AlignTop);

    const QLabel* shortName = Tile(QStringLiteral("a.obj"))->GetNameLabel();
    EXPECT_EQ(shortName->text(), QStringLiteral("a.obj"));
    EXPECT_EQ(shortName->alignment(), Qt::AlignHCenter | Qt::AlignTop);
}

TEST_F(LibraryTiles, FoldersAndTheParentNeverStartADragFromAnOlderPress)
{
    const QString folder = MakeFolder(QStringLiteral("drags"));
    // A real folder with a garment's extension: a tile that judged by the name alone would start a
    // drag.
    MakeFolder(QStringLiteral("drags/x.pac"));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/real.pac"), "x"));
    Build();
    CatchDrags();
    Browse(folder);
    // A folder named like a garment and the parent: nothing to carry, from
    // wherever the move goes.
    for (FinderIconProvider* tile : {Tile(QStringLiteral("x.pac")), Tile(QStringLiteral(".."))})
        DragFrom(tile, PictureCentre(tile));
    EXPECT_TRUE(m_drags.empty());
    // A garment's press on its name after a press on its picture: only the
    // press on the picture may start a drag.
    FinderIconProvider* garment = Tile(QStringLiteral("real.pac"));
    // Leaves an older press on the picture. If the tile still measured from it, the drag from the
    // name below would wrongly count as one from the picture.
    Click(garment, PictureCentre(garment), Qt::LeftButton);
    const QLabel* name = garment->GetNameLabel();
    DragFrom(garment, name->mapTo(garment, name->rect().center()));
    EXPECT_TRUE(m_drags.empty());
    // The counter-check: the same gesture from the picture does give a drag, so the empty lists
    // above are not due to a collector that catches nothing.
    DragFrom(garment, PictureCentre(garment));
    EXPECT_EQ(m_drags.size(), 1u);
}

// What a lone tile asks of its browser.
class SpyBrowser : public FinderInterface {
public:
    // The overrides with empty bodies or fixed answers only make the class complete; OpenFolder
    // and SelectFile are the ones that record.
    void Refresh() override {}
    bool SelectFavorite(int, const FinderFavorite&) override { return true; }
    void ClosePendingRename() override {}
    void OpenFolder(const QString& folder) override { opened << folder; }
    void RenameFavorite(int, const FinderFavorite&) override {}
    void DeleteFavorite(int) override {}
    void SelectFile(const QString& path) override { selected << path; }
    void SetCurrentFavorite(int, const FinderFavorite&) override {}
    int GetFixedFavoriteCount() const override { return 4; }
    void ShowFileName(const QString&) override {}

    // Both lists append, so a repeated request shows as a second entry.
    QStringList opened;
    QStringList selected;
};

TEST_F(LibraryTiles, ASelectedTileIsNotSelectedAgainAndTheRootIsRefused)
{
    // Declared before the tiles that hold its address, so it is destroyed after them.
    SpyBrowser browser;
    const QString folder = MakeFolder(QStringLiteral("lone"));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/a.obj"), "x"));
    FinderIconProvider tile(folder + QStringLiteral("/a.obj"), &browser, nullptr);
    tile.show();
    QTest::mouseClick(tile.GetIconLabel(), Qt::LeftButton);
    // The left click has already selected the file; the right click must not report it a second
    // time.
    QTest::mouseClick(tile.GetIconLabel(), Qt::RightButton);
    EXPECT_EQ(browser.selected, QStringList{folder + QStringLiteral("/a.obj")});
    if (QMenu* menu = tile.GetContextMenu())
        menu->close();

    // The parent of a folder just below the root is the root.
    const QString top = QDir::rootPath() + QStringLiteral("tmp/..");
    // The path ends in "..", which makes this a parent tile, and it resolves to the root itself.
    FinderIconProvider parent(top, &browser, nullptr);
    QTest::mouseDClick(parent.GetIconLabel(), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Can't move to the root folder.")});
    EXPECT_TRUE(browser.opened.empty());

    // An empty cell takes no press.
    FinderIconProvider empty(QString(), &browser, nullptr);
    QTest::mouseDClick(empty.GetIconLabel(), Qt::LeftButton);
    // Still the one entry from a.obj: neither the parent tile nor the empty cell has selected
    // anything.
    EXPECT_EQ(browser.selected.size(), 1);
    EXPECT_TRUE(empty.GetIconLabel()->pixmap().isNull());
}

TEST_F(LibraryTiles, AnUnreadableFolderIsRefusedWithABox)
{
    SpyBrowser browser;
    const QString locked = MakeFolder(QStringLiteral("locked"));
    // Write and search rights stay, only reading is taken away.
    QFile::setPermissions(locked, QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Asked of the system rather than assumed, because a privileged user can read the folder
    // whatever its permissions say.
    const bool readable = QFileInfo(locked).isReadable();
    if (!readable) {
        FinderIconProvider tile(locked, &browser, nullptr);
        QTest::mouseDClick(tile.GetIconLabel(), Qt::LeftButton);
    }
    // Given back before the skip and the checks, since GTEST_SKIP returns from the test and would
    // leave the folder locked.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (readable)
        GTEST_SKIP() << "the user reads every folder";
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("No read permission.")});
    EXPECT_TRUE(browser.opened.empty());
}

}  // namespace LibraryBrowserTest
