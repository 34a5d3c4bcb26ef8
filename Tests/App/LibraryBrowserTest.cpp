// The library browser's listing, navigation and status line in the main
// window's "Library" dock.
#include "LibraryBrowserFixture.h"
#include "SharedWindowSuite.h"

#include "Support/RecordingProgressDisplay.h"

#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QDockWidget>
#include <QEnterEvent>
#include <QScrollArea>
#include <QSettings>

namespace LibraryBrowserTest {

using Tandrel::GetApplicationDirPath;

// Passing the class itself as the Suite gives these tests a shared window of their own. Build only
// fetches that window and its browser; afterwards the fixture browses back to the garment folder
// and fails a test that leaves another favourite chosen.
class LibraryBrowser : public SharedBrowserWindow<LibraryBrowser> {};

TEST_F(LibraryBrowser, StartsOnTheGarmentFolderAndStoresAnEmptyList)
{
    LookAtAFreshWindow();
    Build();
    EXPECT_EQ(m_browser->GetCurrentFolder(), StartFolder());
    EXPECT_EQ(m_browser->GetCurrentFavoriteIndex(), 0);
    // The program's own swatches are listed with their pictures.
    EXPECT_TRUE(TileNames().contains(QStringLiteral("c0.png")));

    QSettings settings(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Favorite"));
    settings.beginGroup(QStringLiteral("List"));
    // beginReadArray gives 0 for a missing array as well as for an empty one, so only the size key
    // proves that an empty list was stored.
    EXPECT_TRUE(settings.contains(QStringLiteral("favorite_list/size")));
    EXPECT_EQ(settings.beginReadArray(QStringLiteral("favorite_list")), 0);
}

TEST_F(LibraryBrowser, ListsEntriesByTheBrowsersRules)
{
    const struct {
        const char* folder;
        std::vector<const char*> files;
        QStringList shown;  // after ".."
        // Counts the tiles including the blank ones that fill the grid: whole rows of three, and
        // here never fewer than nine. ".." and ten files make 11 entries and so 12 cells; ".."
        // alone gives 9.
        int cells;
    } cases[] = {
        {"empty", {}, {}, 9},
        {"ten", {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"},
         {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}, 12},
        // A document's picture is shown by the document's own tile.
        {"garment", {"Shirt.zpac", "Shirt.png", "Skirt.png"}, {"Shirt.zpac", "Skirt.png"}, 9},
        {"capitals", {"Shirt.ZPAC", "Shirt.png"}, {"Shirt.ZPAC"}, 9},
        {"project", {"Shirt.raze", "Shirt.png"}, {"Shirt.raze"}, 9},
        // Parts of documents and capture sources never show; the same
        // extensions in capitals are other files.
        {"hidden", {"a.mpac", "b.bvh", "c.mtl", "X.BVH", "Y.MTL"}, {"X.BVH", "Y.MTL"}, 9},
    };
    Build();
    Tandrel::Test::RecordingProgressDisplayFactory displays;
    // The manager is made once the recording factory exists, and the call with null at the end
    // comes before the factory goes out of scope.
    Tandrel::Library::Instance().CreateProgressManager(m_window);
    for (const auto& c : cases) {
        const QString folder = MakeFolder(QLatin1String(c.folder));
        for (const char* file : c.files)
            ASSERT_TRUE(WriteBytes(folder + QLatin1Char('/') + QLatin1String(file), "x"));
        // Without this the progress line of an earlier folder would satisfy the check at the end
        // of the loop.
        displays.ClearLog();
        m_browser->OpenFolder(folder);

        EXPECT_EQ(m_browser->GetCurrentFolder(), folder) << c.folder;
        EXPECT_EQ(TileNames(), QStringList{QStringLiteral("..")} + c.shown) << c.folder;
        ASSERT_EQ(static_cast<int>(Tiles().size()), c.cells) << c.folder;
        // Three to a row; the third of each row has no right border.
        for (int i = 0; i < c.cells; ++i) {
            QGridLayout* grid = qobject_cast<QGridLayout*>(Grid()->layout());
            int row = -1, column = -1, rows = 0, columns = 0;
            // Reads back where the layout put tile i, counted row by row: tile 10 belongs in row
            // 3, column 1.
            grid->getItemPosition(grid->indexOf(Tiles()[std::size_t(i)]), &row, &column, &rows, &columns);
            EXPECT_EQ(row, i / 3) << c.folder << i;
            EXPECT_EQ(column, i % 3) << c.folder << i;
        }
        EXPECT_TRUE(displays.Log().contains(QStringLiteral("progress Refreshing Library 0"))) << c.folder;
    }
    Tandrel::Library::Instance().CreateProgressManager(nullptr);
    EXPECT_TRUE(m_boxes.Messages().empty());
}

TEST_F(LibraryBrowser, FoldersThatCannotBeListedGiveAGridWithoutTiles)
{
    Build();
    // A missing folder, the root of the file system and an empty path. None of them gives even the
    // ".." tile that an empty folder has.
    for (const QString& folder : {Path(QStringLiteral("gone")), QDir::rootPath(), QString()}) {
        m_browser->OpenFolder(folder);
        EXPECT_TRUE(Tiles().empty()) << folder.toStdString();
    }
    const QString locked = MakeFolder(QStringLiteral("locked"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    // Permission bits do not stop a superuser from reading, so for such a user there is no
    // unreadable folder to test.
    if (QFileInfo(locked).isReadable())
        GTEST_SKIP() << "the user reads every folder";
    m_browser->OpenFolder(locked);
    EXPECT_TRUE(Tiles().empty());
    // The owner gets the rights back so that the temporary folder can be cleaned up.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(LibraryBrowser, DoubleClicksEnterFoldersAndTheParent)
{
    const QString top = MakeFolder(QStringLiteral("top"));
    MakeFolder(QStringLiteral("top/inner"));
    ASSERT_TRUE(WriteBytes(top + QStringLiteral("/inner/deep.obj"), "v 0 0 0\n"));
    Build();
    m_browser->OpenFolder(top);

    QTest::mouseDClick(Tile(QStringLiteral("inner"))->GetIconLabel(), Qt::LeftButton);
    // Entering a folder replaces the tiles. Settle lets widgets marked for deletion go before the
    // new ones are looked up by name.
    Settle();
    EXPECT_EQ(m_browser->GetCurrentFolder(), top + QStringLiteral("/inner"));
    EXPECT_EQ(TileNames(), (QStringList{QStringLiteral(".."), QStringLiteral("deep.obj")}));
    // Entering a folder keeps the favourite; Refresh lists the folder shown.
    EXPECT_EQ(m_browser->GetCurrentFavoriteIndex(), 0);
    m_browser->Refresh();
    Settle();
    EXPECT_EQ(m_browser->GetCurrentFolder(), top + QStringLiteral("/inner"));

    QTest::mouseDClick(Tile(QStringLiteral(".."))->GetIconLabel(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(m_browser->GetCurrentFolder(), top);
    EXPECT_TRUE(m_boxes.Messages().empty());
}

TEST_F(LibraryBrowser, TheStatusLineShowsTheHoveredAndThenThePressedName)
{
    const QString folder = MakeFolder(QStringLiteral("status"));
    for (const char* name : {"one.obj", "two.obj"})
        ASSERT_TRUE(WriteBytes(folder + QLatin1Char('/') + QLatin1String(name), "x"));
    Build();
    m_browser->OpenFolder(folder);
    // The events are sent straight to the tile, so the result does not depend on where the real
    // pointer is.
    const auto hover = [](QWidget* tile, bool enter) {
        if (enter) {
            QEnterEvent event(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(tile, &event);
        } else {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(tile, &event);
        }
    };
    FinderIconProvider* one = Tile(QStringLiteral("one.obj"));
    FinderIconProvider* two = Tile(QStringLiteral("two.obj"));
    hover(two, true);
    EXPECT_EQ(m_browser->GetStatus()->GetText(), QStringLiteral("two.obj"));
    hover(two, false);
    // Nothing has been pressed yet, so leaving the tile empties the line; after the press below,
    // leaving brings back the pressed name.
    EXPECT_EQ(m_browser->GetStatus()->GetText(), QString());

    QTest::mouseClick(one->GetIconLabel(), Qt::LeftButton);
    EXPECT_TRUE(one->IsSelected());
    EXPECT_EQ(m_browser->GetStatus()->GetText(), QStringLiteral("one.obj"));
    hover(two, true);
    EXPECT_EQ(m_browser->GetStatus()->GetText(), QStringLiteral("two.obj"));
    hover(two, false);
    EXPECT_EQ(m_browser->GetStatus()->GetText(), QStringLiteral("one.obj"));

    // A press on another tile moves the selection there.
    QTest::mouseClick(two->GetIconLabel(), Qt::LeftButton);
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
}

TEST_F(LibraryBrowser, TheLibraryActionShowsTheProgramsGarmentFolder)
{
    Build();
    auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("Library"));
    QAction* action = m_window->FindAction(QStringLiteral("action_Library"));
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(m_browser->parentWidget(), dock->widget());
    action->setChecked(false);
    EXPECT_FALSE(dock->isVisible());
    action->setChecked(true);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(m_browser->isVisible());
    EXPECT_EQ(m_browser->GetCurrentFolder(), StartFolder());
    EXPECT_FALSE(Tiles().empty());
}

// A folder of the test's own full of damaged and foreign files.
TEST_F(LibraryBrowser, DamagedFilesShowTheirKindIconsWithoutABox)
{
    const QString folder = MakeFolder(QStringLiteral("hostile"));
    // Written beside the hostile folder, not in it, so the whole document is not among the tiles
    // checked.
    const QString whole = Path(QStringLiteral("whole.zpac"));
    ASSERT_TRUE(WriteOwnFile(whole, Tandrel::kFileTypeZPAC, QSize(30, 40), Qt::red));
    const QByteArray garment = ReadBytes(whole);
    ASSERT_GT(garment.size(), 100);
    // Every prefix of the document, cut short anywhere up to its end.
    for (qsizetype length = 0; length < garment.size(); length += 7)
        ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/cut%1.zpac").arg(length, 5, 10, QLatin1Char('0')),
                               garment.left(length)));
    // Headers whose block size, thumbnail place or first string length point
    // outside the file.
    for (int offset : {20, 24, 28, 64}) {
        QByteArray damaged = garment;
        // Four bytes of 0xFF make the largest value a 32-bit field can hold, or -1 if it is read
        // as signed.
        for (int i = 0; i < 4; ++i)
            damaged[offset + i] = char(0xFF);
        ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/long%1.avt").arg(offset), damaged));
    }
    // Pictures cut in half and a picture of another kind under an image's name.
    for (const char* format : {"png", "jpg", "bmp", "ppm"}) {
        const QString picture = Path(QStringLiteral("picture.") + QLatin1String(format));
        ASSERT_TRUE(WriteImage(picture, 120, 90, Qt::blue, format));
        const QByteArray bytes = ReadBytes(picture);
        ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/half.") + QLatin1String(format), bytes.left(bytes.size() / 2)));
    }
    // An image drawn at the stated size would need 90000 x 90000 x 4 bytes, about 32 GB. The name
    // says png, the content is SVG, and the tile has to show the plain icon.
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/drawing.png"),
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90000\" height=\"90000\"></svg>"));
    Build();
    m_browser->OpenFolder(folder);

    EXPECT_TRUE(m_boxes.Messages().empty());
    // A cut that keeps the whole thumbnail still shows it: only the body
    // after it is missing.
    const qsizetype thumbnailEnd = garment.size() - qsizetype(sizeof("body of the file") - 1);
    // The 30 x 40 thumbnail enlarged 1.75 times: 40 becomes 70 and 30 becomes 52.5, cut to 52.
    QImage thumbnail(52, 70, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    int checked = 0;
    for (const FinderIconProvider* tile : Tiles()) {
        const QString name = Tandrel::GetFileNameFromPath(tile->GetPath());
        if (name.isEmpty() || name == QLatin1String(".."))
            continue;
        // Half pictures and the drawing keep this icon. For cuts, the five digits after "cut" are
        // the length in bytes. The body is the last 16 bytes, so in a document of 500 the
        // thumbnail ends at 484: cut00483 shows the kind icon and cut00490 the thumbnail.
        QImage expected = KindIcon("other");
        if (name.startsWith(QLatin1String("cut")))
            expected = name.mid(3, 5).toLongLong() >= thumbnailEnd ? thumbnail : KindIcon("zpac");
        else if (name.endsWith(QLatin1String(".avt")))
            expected = KindIcon("avt");
        // Picture waits for the worker threads first. Both images are brought to one format,
        // because QImage's comparison also compares formats.
        EXPECT_EQ(Picture(tile).convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32))
            << name.toStdString();
        ++checked;
    }
    // A document of just over 100 bytes already gives 15 cuts; with 4 damaged headers, 4 half
    // pictures and the drawing that makes 24. The count catches a listing that comes out nearly
    // empty.
    EXPECT_GT(checked, 20);
}

TEST_F(LibraryBrowser, AFolderOfManyEntriesListsWithoutABox)
{
    const QString folder = MakeFolder(QStringLiteral("many"));
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/entry%1.txt").arg(i, 4, 10, QLatin1Char('0')), ""));
    Build();
    m_browser->OpenFolder(folder);
    // 5000 files and ".." fill exactly 1667 rows of three, so no blank tiles are added to the
    // count.
    EXPECT_EQ(Tiles().size(), 5001u);
    EXPECT_TRUE(m_boxes.Messages().empty());
}

}  // namespace LibraryBrowserTest
