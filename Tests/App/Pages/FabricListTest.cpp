// The object browser's fabric list in the running main window: clicks with
// and without Control and Shift, the buttons, the delete rules, files
// dropped as a file manager drops them, and the rows' looks.

#include "AnswerShown.h"
#include "EventCounter.h"
#include "HostEvents.h"
#include "ShownMainWindowSuite.h"
#include "ViewHost/View2DWidget.h"

#include "Dialog/FabricItemWidget.h"
#include "Dialog/FabricListWidget.h"
#include "Dialog/FabricSelectorWidget.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderView.h"
#include "LibraryBrowser/ThumbnailExplorer.h"
#include "PropertyPage/PatternPropertyWidget.h"

#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "PatternEditor/UndoScene/UnReChangeFabric.h"
#include "PatternEditor/UndoScene/UnReFabricValues.h"
#include "ViewHost/QtView2D.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"
#include "TRWidget/TRSpinbox.h"
#include "Ingredient/Texture.h"

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QtEndian>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <minizip/zip.h>
#include <vector>
#include <zlib.h>

namespace {

using Tandrel::Fabric;
using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::vec2;

// An archive with the given raw entry names, as a hostile tool could make
// it; each entry's directory record declares the inflated size given (its
// own size when zero).
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    uLong declaredSize = 0;
};
bool WriteZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    // The file name goes through QFile::encodeName because minizip opens it by a narrow C string.
    // APPEND_STATUS_CREATE starts a new archive instead of adding to one that is there.
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    // Once a step fails, the short-circuit in each later `ok = ok && ...` skips the remaining
    // minizip calls, yet the loop still runs out and the archive is still closed below.
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        // The checksum is taken over the real bytes even when the declared size is not the real
        // one, so the size is the only thing in the entry that does not match its data.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(entry.data.constData()), uInt(entry.data.size()));
        const uLong size = entry.declaredSize != 0 ? entry.declaredSize : uLong(entry.data.size());
        // Method 0 stores the bytes uncompressed, and the last argument, raw = 1, makes minizip
        // take the size and checksum from the closing call instead of working them out itself.
        // Without raw mode declaredSize could not reach the directory record.
        ok = ok && zipOpenNewFileInZip2(archive, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                        1) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(archive, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK;
        // This is where the declared size enters the archive. With 3 bytes of data and a
        // declaredSize of 0 it is 3; with a declaredSize of 1000 the record says 1000 while 3
        // bytes are stored.
        ok = ok && zipCloseFileInZipRaw(archive, size, crc) == ZIP_OK;
    }
    // zipClose stands before ok in the condition so that it runs on failure too: it writes the
    // central directory and releases the handle.
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

// The start of a PNG file whose header promises width x height pixels; no
// pixels follow.
QByteArray PngHeaderOnly(quint32 width, quint32 height)
{
    // Builds one PNG chunk: a four-byte big-endian length, the four-letter type, the data and a
    // checksum. The length counts the data alone, while the checksum covers type and data, so an
    // empty IEND has length 0 but still a checksum over its four letters.
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type) + data;
        QByteArray bytes(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), bytes.data());
        bytes += body;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                              crc.data());
        return bytes + crc;
    };
    // An IHDR body is 13 bytes: width in bytes 0 to 3, height in 4 to 7, then five single-byte
    // settings. The last three stay zero, which means the standard compression and filter methods
    // and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // red, green, blue
    // The signature is given with its length of 8 so that it is taken as raw bytes and not
    // measured as a string.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IEND", QByteArray());
}

// Fixture for tests that drive the fabric list of one main window shared through s_built. As the
// window, the Library and the editor outlive a single test, SetUp and TearDown bring them back to
// a known state, and tests measure the undo position before and after an action instead of
// expecting a fixed number.
class FabricList : public ShownMainWindowSuite<FabricList> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before s_built is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // As the program's start-up does: adding fabrics is recorded.
        Tandrel::InstallUndoRecordBuilders();
        ASSERT_TRUE(m_files.isValid());
        Library::Instance().SetApplicationMode(1);
        // Made before any test adds fabrics: test fabrics come from this scope or are handed to it
        // with Keep, and its end in TearDown is what the final Rebuild of the list relies on.
        m_scope = std::make_unique<Tandrel::Test::FabricTestScope>();
        m_list = s_built->window->GetFabricList();
        ASSERT_NE(m_list, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when there may be no window to
        // clean.
        if (s_built == nullptr)
            return;
        // The order runs from users to used: the property page leaves the pieces, the editor
        // clears the pieces, and only then does the scope with the fabrics those pieces were drawn
        // with end.
        s_built->window->ChangePropertyWidget({}, false);
        if (Editor() != nullptr)
            Editor()->ClearAll();
        m_scope.reset();
        // The current row is dropped and the rows are rebuilt last, after the scope has ended, so
        // that the next test does not start with rows or a current index left from this one.
        m_list->SetCurrentIndex(-1);
        m_list->Rebuild();
    }

    static Tandrel::PatternEditor* Editor()
    {
        // Returns null when the window has no 2D view. TearDown checks for that; the other helpers
        // use the result directly and so need a window with a view.
        Tandrel::View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    // The given number of listed fabrics, "F0", "F1", ..., as rows.
    std::vector<Fabric*> MakeFabrics(int count)
    {
        // The result is in creation order, and on a list that held nothing before, fabrics[i] is
        // the fabric of row i; most tests lean on that. A second call in the same test starts
        // again at "F0" and its rows follow the earlier ones.
        std::vector<Fabric*> fabrics;
        for (int i = 0; i < count; ++i)
            fabrics.push_back(m_scope->Make(QStringLiteral("F%1").arg(i).toLatin1().constData()));
        // The list learns of the new fabrics through Rebuild, and the event pass lets the new rows
        // be laid out before a test clicks on them.
        m_list->Rebuild();
        QApplication::processEvents();
        return fabrics;
    }
    // A rectangular piece in the pattern window; the editor keeps it until
    // the garment is cleared.
    static Pattern* AddPiece(float x = 0.0f)
    {
        // The piece is 100 wide and 80 high in pattern units, starting at x. Its corners go round
        // in order, so the first edge is the one at y = 0; pieces made with x = 0 and x = 200
        // leave a gap of 100.
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        Editor()->GetPatterns().AddPattern(piece, Editor());
        // The piece is a plain `new` with no delete in the tests; this call leaves its lifetime to
        // the editor, which ends it at ClearAll.
        Editor()->RetainUntilCleared({piece}, {}, {});
        return piece;
    }
    // Rows are looked up afresh on each use instead of being kept, since a Rebuild between two
    // uses may replace the row widgets.
    FabricItemWidget* Row(int row) const { return m_list->GetRow(row); }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        FabricItemWidget* item = Row(row);
        // The assertion leaves Click alone, not the test that called it; a missing row is reported
        // and the test goes on without the click.
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton, modifiers, QPoint(5, 5));
    }
    // The undo position serves in two ways: its growth tells how many records an action made, and
    // as an index into GetUndoStack() it gives the newest record.
    static int Records() { return Editor()->GetCurrentStackPosition(); }
    // Flags in the order of the given fabrics, so that one comparison checks both what became
    // selected and what did not, and a failure prints the whole pattern.
    static std::vector<bool> Selected(const std::vector<Fabric*>& fabrics)
    {
        std::vector<bool> flags;
        for (const Fabric* fabric : fabrics)
            flags.push_back(fabric->IsSelected());
        return flags;
    }
    QString WritePlainFab(const QString& name) const
    {
        const QString path = m_files.filePath(name);
        // The body is written from a fabric named "Source", while the file has a name of its own.
        // A test that finds "Denim" in the list after dropping Denim.fab thereby shows that the
        // name came from the file.
        Fabric source(QStringLiteral("Source"));
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (file == nullptr)
            return QString();
        // A plain fabric file is a 32-bit version number followed directly by the fabric's body.
        const int32_t version = static_cast<int32_t>(Fabric::kFabricFileVersion);
        const bool written = std::fwrite(&version, sizeof version, 1, file) == 1 && source.WriteBody(file);
        // Closed before the path is returned, so that the buffered bytes are on disk when the file
        // is dropped. An empty path tells the caller that writing failed.
        std::fclose(file);
        return written ? path : QString();
    }
    QString WritePicture(const QString& name, const QSize& size) const
    {
        const QString path = m_files.filePath(name);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // QImage chooses the format from the file's suffix, so the name decides what kind of
        // picture is written.
        return picture.save(path) ? path : QString();
    }
    static std::unique_ptr<QMimeData> Files(const QStringList& paths)
    {
        // Only URLs are set, no text and no picture data, which is what a file manager's drag
        // offers for local files.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.push_back(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
    bool DropOn(QWidget* target, const QMimeData* data) const
    {
        // The result is that of the drop helper; tests of refused drops ignore it and judge by
        // rows and records.
        return Tandrel::Test::Drop(target, QPoint(5, 5), data);
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        // The QFile closes as it goes out of scope, so the bytes are flushed before the caller
        // uses the path. A short write counts as a failure and gives an empty path.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
    }
    QByteArray ReadBytes(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so callers assert that the bytes are not
        // empty before building on them.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the library tile of the named file in the test's folder carries
    // when it is pressed and dragged as a user drags it.
    std::unique_ptr<QMimeData> DragTile(const QString& name) const
    {
        ThumbnailExplorer* browser = s_built->window->GetLibraryBrowser();
        // The browser is pointed at the test's folder at this moment, so the wanted file must have
        // been written before DragTile is called.
        browser->OpenFolder(m_files.path());
        QApplication::processEvents();
        FinderIconProvider* tile = nullptr;
        for (FinderIconProvider* each : browser->GetFolderView()->GetTiles()) {
            // Tiles without a path are passed over; the others are matched by file name alone,
            // which is enough within one folder.
            if (!each->GetPath().isEmpty() && Tandrel::GetFileNameFromPath(each->GetPath()) == name)
                tile = each;
        }
        if (tile == nullptr)
            return nullptr;
        std::unique_ptr<QMimeData> carried;
        // The starter replaces the real drag, which would otherwise run its own event loop and
        // wait for a pointer. It takes ownership of the data that the tile would have handed to
        // the drag.
        FinderIconProvider::SetDragStarter([&carried](QWidget*, QMimeData* data) { carried.reset(data); });
        // The press lands on the icon, with the point converted to the tile's coordinates because
        // the events are sent to the tile.
        const QPoint at = tile->GetIconLabel()->mapTo(tile, tile->GetIconLabel()->rect().center());
        Tandrel::Test::Press(tile, at);
        // 30 pixels with the button held is well beyond Qt's usual start distance of 10, so the
        // movement counts as a drag and not as a shaky click.
        Tandrel::Test::Move(tile, at + QPoint(30, 0), Qt::LeftButton);
        Tandrel::Test::Release(tile, at + QPoint(30, 0));
        // The starter captures the local `carried` by reference and is kept in a static place, so
        // it must be taken out before this function returns. If no drag began, the result is null.
        FinderIconProvider::SetDragStarter({});
        return carried;
    }

    // Holds the files a test writes; the folder is removed with the fixture, so names can be
    // reused from test to test.
    QTemporaryDir m_files;
    std::unique_ptr<Tandrel::Test::FabricTestScope> m_scope;
    // Borrowed from the window and fetched again in each SetUp; the fixture never deletes it.
    FabricListWidget* m_list = nullptr;
};

// Table test of the selection rules. Each case sets flags and a current row, clicks once, and
// compares flags, current row and undo position. For shift, a current row of 2 and a click on 5
// selects rows 2 to 5 and leaves the already selected row 0 alone; with no current row only the
// clicked one is added.
TEST_F(FabricList, ClicksSelectAsTheModifiersSay)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(7);
    Pattern* piece = AddPiece();

    struct Case {
        const char* name;
        std::vector<bool> before;
        // -1 stands for no current row, which a shift click needs as a case of its own because it
        // has nothing to span from.
        int current;
        int row;
        Qt::KeyboardModifiers modifiers;
        std::vector<bool> after;
        int currentAfter;
        bool recorded;
    };
    const std::vector<bool> none(7, false);
    const Case cases[] = {
        {"plain click selects only the row", {true, false, true, false, false, false, false}, -1, 3, Qt::NoModifier,
         {false, false, false, true, false, false, false}, 3, true},
        {"plain click again changes nothing", {false, false, false, true, false, false, false}, 3, 3, Qt::NoModifier,
         {false, false, false, true, false, false, false}, 3, false},
        {"control adds", {false, true, false, false, false, false, false}, 1, 4, Qt::ControlModifier,
         {false, true, false, false, true, false, false}, 4, true},
        {"control takes away", {false, true, false, false, true, false, false}, 4, 1, Qt::ControlModifier,
         {false, false, false, false, true, false, false}, 4, true},
        {"shift spans from the current row", {true, false, true, false, false, false, false}, 2, 5, Qt::ShiftModifier,
         {true, false, true, true, true, true, false}, 5, true},
        {"shift without a current row adds", {true, false, false, false, false, false, false}, -1, 6, Qt::ShiftModifier,
         {true, false, false, false, false, false, true}, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the same fabrics, so the selection of the previous case is wiped before
        // this one's flags are set.
        Library::Instance().UnselectAll();
        for (size_t i = 0; i < fabrics.size(); ++i) {
            if (c.before[i])
                fabrics[i]->Select();
        }
        // In the end the piece stays selected only for the plain click that is recorded, which
        // must then unselect it. For the repeated plain click it has to be unselected beforehand:
        // otherwise the click would have a change to make and to record.
        piece->Select();
        if (c.modifiers != Qt::NoModifier || !c.recorded)
            piece->Unselect();
        m_list->SetCurrentIndex(c.current);
        // Read after the preparation, so that only what the click itself records is counted.
        const int records = Records();
        Click(c.row, c.modifiers);
        EXPECT_EQ(Selected(fabrics), c.after);
        EXPECT_EQ(m_list->GetCurrentIndex(), c.currentAfter);
        EXPECT_EQ(Records(), records + (c.recorded ? 1 : 0));
        if (c.recorded) {
            // The position just reached is the index of the record the click made, and its type
            // shows that it is a selection record.
            EXPECT_NE(dynamic_cast<const Tandrel::UnReSelection*>(Editor()->GetUndoStack()[size_t(Records())]),
                      nullptr);
        }
        EXPECT_FALSE(piece->IsSelected());
    }
    // The fabric page follows the click.
    EXPECT_EQ(s_built->window->GetPropertyStack()->currentIndex(), 3);
}

// The first row's fabric can be deleted neither by its own row nor as part of a selection; the
// other rows' fabrics can.
TEST_F(FabricList, RowZeroKeepsItsFabric)
{
    const std::vector<Fabric*> one = MakeFabrics(1);
    EXPECT_TRUE(Row(0)->GetDeleteButton()->isHidden());
    // Called directly because the hidden button cannot be clicked; the rule has to hold in the
    // handler and not just in the button's visibility.
    Row(0)->OnDeleteFabric();
    m_list->Rebuild();
    EXPECT_TRUE(one[0]->IsActive());
    ASSERT_EQ(m_list->GetRowCount(), 1);

    // Adds rows 1 and 2 behind the first fabric, making three rows in all.
    const std::vector<Fabric*> more = MakeFabrics(2);
    ASSERT_EQ(m_list->GetRowCount(), 3);
    EXPECT_TRUE(Row(0)->GetDeleteButton()->isHidden());
    EXPECT_FALSE(Row(1)->GetDeleteButton()->isHidden());
    // Deleting a selection of every fabric keeps the first row's.
    for (Fabric* fabric : {one[0], more[0], more[1]})
        fabric->Select();
    // All three fabrics are selected, but only the two from the later rows go. The checks below
    // read IsActive through the old pointers, so they depend on a deleted fabric becoming inactive
    // while its object stays in memory.
    m_list->DeleteSelectedFabrics();
    EXPECT_TRUE(one[0]->IsActive());
    EXPECT_FALSE(more[0]->IsActive());
    EXPECT_FALSE(more[1]->IsActive());
    EXPECT_EQ(m_list->GetRowCount(), 1);
    EXPECT_EQ(m_list->GetFabricAt(0), one[0]);
}

// The copy button follows the selection, and copies of one fabric take the next free number:
// copying F1 twice gives F1_(1) and then F1_(2).
TEST_F(FabricList, CopiesAreNumberedAndNeedASelection)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(2);
    Library::Instance().UnselectAll();
    // The selection was changed through the Library and not by a click on the list, so the list is
    // told to bring its buttons up to date.
    m_list->UpdateStates();
    auto* copy = m_list->findChild<QPushButton*>(QStringLiteral("copyButton"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());

    Click(1);
    EXPECT_TRUE(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_EQ(m_list->GetRowCount(), 3);
    Fabric* first = m_list->GetFabricAt(2);
    // The list made this fabric, not the scope, so it is handed over to be cleaned up with the
    // others.
    m_scope->Keep(first);
    EXPECT_EQ(first->GetName(), QStringLiteral("F1_(1)"));

    // F1 is clicked again so that the second copy is taken from F1 itself, whatever the first copy
    // left selected. A copy of the copy would test another name.
    Click(1);
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_EQ(m_list->GetRowCount(), 4);
    m_scope->Keep(m_list->GetFabricAt(3));
    EXPECT_EQ(m_list->GetFabricAt(3)->GetName(), QStringLiteral("F1_(2)"));
}

// Three files dropped at once, with a text file between two fabric files: the unusable one is
// passed over without stopping the ones after it, and the two additions can be undone as one step.
TEST_F(FabricList, DroppedFabricFilesBecomeSelectedFabricsInOneRecord)
{
    MakeFabrics(1);
    const QString a = WritePlainFab(QStringLiteral("Denim.fab"));
    const QString b = WritePlainFab(QStringLiteral("Linen.fab"));
    const QString text = m_files.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a fabric");
    // Closed by hand because the QFile lives to the end of the test and its buffer must be on disk
    // before the drop.
    notes.close();
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const int records = Records();

    EXPECT_TRUE(DropOn(m_list, Files({a, text, b}).get()));

    ASSERT_EQ(m_list->GetRowCount(), 3);
    // The position grows by 1 for two new fabrics, so they share one record.
    EXPECT_EQ(Records(), records + 1);
    // Row 0 holds the fabric made at the start; the new ones follow in the order they were
    // dropped, Denim in row 1 and Linen in row 2.
    for (int row : {1, 2}) {
        Fabric* added = m_list->GetFabricAt(row);
        m_scope->Keep(added);
        EXPECT_TRUE(added->IsSelected());
    }
    EXPECT_EQ(m_list->GetFabricAt(1)->GetName(), QStringLiteral("Denim"));
    EXPECT_FALSE(m_list->GetFabricAt(0)->IsSelected());
}

// Five drops that must leave the list with one row and the undo position as it was: text that
// merely names a file, a web address, half a fabric file, an SVG picture, and a good fabric file
// while a progress display is up.
TEST_F(FabricList, DropsThatNameNoLocalFileOrComeWhileBusyAddNothing)
{
    MakeFabrics(1);
    const QString truncated = m_files.filePath(QStringLiteral("cut.fab"));
    {
        const QString whole = WritePlainFab(QStringLiteral("whole.fab"));
        QFile source(whole);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half of a well-formed file keeps the valid version number at its start, so the reader
        // gets past it and runs out of data in the body. The enclosing block closes both files
        // before the drop.
        cut.write(bytes.left(bytes.size() / 2));
    }
    const QString svg = m_files.filePath(QStringLiteral("shape.svg"));
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    }
    const QString fab = WritePlainFab(QStringLiteral("Denim.fab"));
    auto html = std::make_unique<QMimeData>();
    // The path of a real fabric file is offered as HTML and as text but not as a URL, so a list
    // that read paths out of text would add a fabric here.
    html->setHtml(fab);
    html->setText(fab);
    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl(QStringLiteral("https://example.com/Denim.fab"))});

    const int records = Records();
    for (const QMimeData* data : {html.get(), remote.get(), Files({truncated}).release(), Files({svg}).release()}) {
        DropOn(m_list, data);
        // The first two are still owned by their unique_ptr, while the other two were released
        // from theirs to fit into the list of raw pointers and are deleted here.
        if (data != html.get() && data != remote.get())
            delete data;
    }
    // Made before the progress manager, so that the manager's display is a recorded one and no
    // real progress window opens.
    Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    library.CreateProgressManager(s_built->window);
    library.GetProgressManager()->Begin(false);
    // Without this check the next drop could pass for the wrong reason or fail without a clue: the
    // file is good, so being busy is the only thing that can keep it out.
    ASSERT_TRUE(library.GetProgressManager()->IsShowing());
    DropOn(m_list, Files({fab}).get());
    library.GetProgressManager()->End();
    // The progress manager belongs to the Library, which outlives the test, so the one tied to the
    // recording display is taken back out.
    library.CreateProgressManager(nullptr);

    EXPECT_EQ(m_list->GetRowCount(), 1);
    EXPECT_EQ(Records(), records);
}

// A picture dropped on a selected row goes to every selected fabric; dropped on an unselected row
// it goes to that row's fabric, which also becomes the only selected one.
TEST_F(FabricList, PicturesDroppedOnRowsTextureTheSelectionOrTheRowAlone)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(4);
    const QString picture = WritePicture(QStringLiteral("weave.png"), QSize(8, 8));
    ASSERT_FALSE(picture.isEmpty());
    // Reads the textures anew at each call. A fabric without a face texture, or with one from
    // another file, counts as not textured by this picture.
    const auto textured = [&fabrics, &picture] {
        std::vector<bool> flags;
        for (Fabric* fabric : fabrics) {
            const Tandrel::Texture* texture = fabric->GetFaceTexture(0);
            flags.push_back(texture != nullptr && texture->GetFilePath() == picture);
        }
        return flags;
    };
    for (int row : {0, 1, 2})
        fabrics[size_t(row)]->Select();
    // Rows 0 to 2 are selected and the drop lands on row 1, so rows 0 and 2 get the picture
    // without being touched and row 3 does not.
    EXPECT_TRUE(DropOn(Row(1), Files({picture}).get()));
    EXPECT_EQ(textured(), (std::vector<bool>{true, true, true, false}));

    // An unselected row: only its fabric, and it alone is selected.
    const QString other = WritePicture(QStringLiteral("plain.png"), QSize(8, 8));
    EXPECT_TRUE(DropOn(Row(3), Files({other}).get()));
    EXPECT_EQ(Selected(fabrics), (std::vector<bool>{false, false, false, true}));
    // Still the first picture in rows 0 to 2: the second drop changed the selection before it
    // textured, so it did not reach the fabrics that were selected until then.
    EXPECT_EQ(textured(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(fabrics[3]->GetFaceTexture(0)->GetFilePath(), other);
}

// Joins the library browser to the list: the data comes from a real press and move on a tile, not
// from Files(), so the test also covers what a tile puts into its drag.
TEST_F(FabricList, APictureTileDroppedOnTheListOrARowBringsItsPicture)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(2);
    const QString picture = WritePicture(QStringLiteral("weave.png"), QSize(8, 8));
    ASSERT_FALSE(picture.isEmpty());
    const int records = Records();
    std::unique_ptr<QMimeData> tile = DragTile(QStringLiteral("weave.png"));
    ASSERT_NE(tile, nullptr);

    // On the list it becomes a fabric showing the picture, in one record.
    EXPECT_TRUE(DropOn(m_list, tile.get()));
    ASSERT_EQ(m_list->GetRowCount(), 3);
    // The new fabric is in row 2, behind the two made at the start, and is given to the scope
    // because the drop created it.
    Fabric* made = m_list->GetFabricAt(2);
    m_scope->Keep(made);
    ASSERT_NE(made->GetFaceTexture(0), nullptr);
    EXPECT_EQ(made->GetFaceTexture(0)->GetFilePath(), picture);
    EXPECT_EQ(Records(), records + 1);

    // On a row it textures that row's fabric alone.
    Library::Instance().UnselectAll();
    // The same data is dropped a second time, so a drop must neither change nor take over what it
    // is given.
    EXPECT_TRUE(DropOn(Row(1), tile.get()));
    ASSERT_NE(fabrics[1]->GetFaceTexture(0), nullptr);
    EXPECT_EQ(fabrics[1]->GetFaceTexture(0)->GetFilePath(), picture);
    // The other row may have no texture or one of its own; it just must not show the dropped
    // picture.
    const Tandrel::Texture* other = fabrics[0]->GetFaceTexture(0);
    EXPECT_TRUE(other == nullptr || other->GetFilePath() != picture);
}

// The highlight here comes from a selected piece: no fabric is selected, yet the row of the fabric
// that the piece uses is coloured. Row 2, whose fabric is on no piece, is the counterpart.
TEST_F(FabricList, TheSelectedPatternsFabricIsHighlighted)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    Pattern* piece = AddPiece();
    piece->SetFabric(fabrics[1]);
    Library::Instance().UnselectAll();
    piece->Select();
    // Piece and fabric were changed behind the list's back, so the rows' looks are refreshed
    // before they are read.
    m_list->UpdateStates();
    EXPECT_TRUE(Row(1)->findChild<QFrame*>(QStringLiteral("frame_Fabric"))->styleSheet().contains(
        QStringLiteral("#FFF08E")));
    EXPECT_FALSE(Row(2)->findChild<QFrame*>(QStringLiteral("frame_Fabric"))->styleSheet().contains(
        QStringLiteral("#FFF08E")));
    // A used fabric offers no delete.
    EXPECT_TRUE(Row(1)->GetDeleteButton()->isHidden());
    EXPECT_FALSE(Row(2)->GetDeleteButton()->isHidden());
}

TEST_F(FabricList, AClickRepaintsThePatternWindowWhenAPieceOnTheFabricsChangesLook)
{
    // A piece draws in the highlight while its fabric is selected: a click
    // onto its fabric and one away from it both change what it looks like.
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    Pattern* piece = AddPiece();
    piece->SetFabric(fabrics[1]);
    Library::Instance().UnselectAll();
    // The start is a fabric that no piece uses, so the piece is drawn without the highlight and
    // the first counted click has something to change.
    Click(m_list->GetFabricRow(fabrics[0]));
    // Paints still waiting from the preparation are delivered now, before the counter is attached,
    // and cannot be mistaken for the click's.
    QApplication::processEvents();
    ASSERT_TRUE(fabrics[0]->IsSelected());

    QWidget* window2D = s_built->window->GetView2DWidget();
    ASSERT_NE(window2D, nullptr);
    EventCounter paints(QEvent::Paint);
    window2D->installEventFilter(&paints);
    // The first click selects the piece's fabric and so turns its highlight on; the second goes to
    // a fabric on no piece and turns it off.
    for (Fabric* clicked : {fabrics[1], fabrics[2]}) {
        SCOPED_TRACE(clicked->GetName().toStdString());
        paints.count = 0;
        Click(m_list->GetFabricRow(clicked));
        QApplication::processEvents();
        EXPECT_TRUE(clicked->IsSelected());
        // At least one, not exactly one: Qt may merge repaints or deliver more of them, and the
        // count is not what is tested.
        EXPECT_GE(paints.count, 1);
    }
    // The counter is a local object, so it is detached from the window, which lives on.
    window2D->removeEventFilter(&paints);
    EXPECT_EQ(s_built->window->GetPropertyStack()->currentIndex(), 3);
}

// What a widget shows on the screen, read back from the display server.
// Other tests' windows share the display, so the widget's window is raised
// over them first.
QImage OnScreen(QWidget* widget)
{
    widget->window()->raise();
    QApplication::processEvents();
    // grabWindow counts from the corner of the window whose id it gets, here the top-level one, so
    // the widget's position within that window is needed.
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    // Every reading ends in the same 32-bit format, so that pixels of two readings can be compared
    // as plain numbers.
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How long a test waits for the pattern window to paint, and how often it looks.
constexpr int kPaintWaitMs = 10000;
// The waits use QTest::qWait, which keeps the event loop running; a plain sleep would hold back
// the very paint being waited for.
constexpr int kPaintPollMs = 5;
// How often the screen is read again while another test's window may cover
// the one read, and how long apart.
constexpr int kScreenAttempts = 10;
// The first reading is one of the ten, so there are at most nine waits, 900 ms in all, besides the
// time the readings take.
constexpr int kScreenRetryMs = 100;

// The screen under the widget once it is as expected, or its last reading.
// Reading again cannot mend a wrong paint: the pixels stay until the next.
QImage OnScreenWhen(QWidget* widget, const std::function<bool(const QImage&)>& expected)
{
    QImage shown = OnScreen(widget);
    // The last reading is returned without being tested, so a caller cannot tell from the return
    // whether the expectation was met and has to check the image itself.
    for (int attempt = 1; attempt < kScreenAttempts && !expected(shown); ++attempt) {
        QTest::qWait(kScreenRetryMs);
        shown = OnScreen(widget);
    }
    return shown;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    // Pictures of different sizes count as different everywhere: 4 x 4 against 4 x 5 gives 16 + 20
    // = 36. That keeps the result above zero and the loops below from reading outside the smaller
    // picture.
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

// Whether a pixel near the point shows the outline of a piece whose fabric
// is selected.
bool HighlightNear(const QImage& shown, QPoint at)
{
    // Looks at a square of 7 x 7 pixels round the point, which absorbs the rounding of the
    // computed position and the thickness of the line.
    constexpr int kReach = 3;
    for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            // Near the border part of the square lies outside the picture, where there is nothing
            // to read.
            if (!shown.valid(p))
                continue;
            const QColor c(shown.pixel(p));
            // A range instead of one exact colour, because a smoothed line mixes with what lies
            // under it. A pixel of (230, 40, 120) counts; white fails on green, and pure red fails
            // on blue.
            if (c.red() > 200 && c.green() < 90 && c.blue() > 70 && c.blue() < 190)
                return true;
        }
    }
    return false;
}

// Compares two readings of the screen after each click: one after the click's own repaint, one
// after a requested repaint of the whole window. A region the click forgot to repaint shows up as
// pixels that differ.
TEST_F(FabricList, TheScreenShowsAfterAClickWhatAWholeRepaintShows)
{
    // A click repaints the pattern window only where the pieces of the
    // fabrics it selects or leaves lie; the rest of the window must still
    // show the last paint, as a repaint of the whole window would.
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    Pattern* left = AddPiece(0.0f);
    left->SetFabric(fabrics[1]);
    // 300 units lie between the two pieces, so the areas to repaint are apart and a missing one is
    // not covered by the other's.
    Pattern* right = AddPiece(400.0f);
    right->SetFabric(fabrics[2]);
    // The concrete view is needed for its paint counter and RequestRedraw; the window hands out
    // the base class.
    auto* view = dynamic_cast<QtView2D*>(s_built->window->GetView2D());
    ASSERT_NE(view, nullptr);
    QWidget* window2D = s_built->window->GetView2DWidget();
    ASSERT_NE(window2D, nullptr);
    // The window paints on a later pass of the event loop than the one that
    // asks, and a paint reaches the display as it ends.
    const auto painted = [view](const std::function<void()>& change) {
        // The count is taken before the change is made, so a paint that happens within the change
        // itself is seen as well. Each paint only has to move the counter; how many there are does
        // not matter.
        const int before = view->GetPaintCount();
        change();
        QElapsedTimer waited;
        waited.start();
        while (view->GetPaintCount() == before && waited.elapsed() < kPaintWaitMs)
            QTest::qWait(kPaintPollMs);
        // False after ten seconds without a paint, which the callers turn into a fatal failure
        // because the screen would then show the previous step.
        return view->GetPaintCount() != before;
    };
    // Brings both pieces into view before anything is measured. The camera is not moved after
    // this, so the positions from edgeMiddle hold for all the steps.
    Editor()->ZoomToAllPatterns();
    Library::Instance().UnselectAll();
    Click(m_list->GetFabricRow(fabrics[0]));
    // Starts from a complete paint with fabric 0 selected, which is on neither piece.
    ASSERT_TRUE(painted([view] { view->RequestRedraw(); }));

    // The middle of each piece's first edge, in widget pixels.
    const auto edgeMiddle = [](const Pattern* piece) {
        // The points are stored in the piece's own coordinates: the local matrix takes them to the
        // pattern plane, where the two ends are averaged, and the camera takes the middle to the
        // screen.
        const Tandrel::mat3& local = piece->GetLocalMatrix();
        const vec2 middle = (local.TransformPoint2D(piece->GetPoints()[0]->m_Position) +
                             local.TransformPoint2D(piece->GetPoints()[1]->m_Position)) *
                            0.5f;
        const vec2 at = Editor()->GetCamera().WorldToScreen(Tandrel::vec3(middle.x, middle.y, 0.0f));
        return QPoint(qRound(at.x), qRound(at.y));
    };
    struct Step {
        Fabric* clicked;
        bool leftHighlighted;
        bool rightHighlighted;
    };
    // Each step begins where the last one ended. The first turns the left piece's highlight on,
    // the second turns it off and the right one's on in a single click, and the third turns the
    // right one off.
    const Step steps[] = {{fabrics[1], true, false}, {fabrics[2], false, true}, {fabrics[0], false, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.clicked->GetName().toStdString());
        ASSERT_TRUE(painted([&] { Click(m_list->GetFabricRow(step.clicked)); }));
        // Both pieces must look as expected before a reading is accepted, as a window lying over
        // one of them could by chance leave the other right.
        const auto highlightsAsClicked = [&](const QImage& image) {
            return HighlightNear(image, edgeMiddle(left)) == step.leftHighlighted &&
                   HighlightNear(image, edgeMiddle(right)) == step.rightHighlighted;
        };
        // Read before the full redraw is requested; afterwards the result of the click's partial
        // repaint would be painted over and could not be checked.
        const QImage shown = OnScreenWhen(window2D, highlightsAsClicked);
        EXPECT_EQ(HighlightNear(shown, edgeMiddle(left)), step.leftHighlighted);
        EXPECT_EQ(HighlightNear(shown, edgeMiddle(right)), step.rightHighlighted);
        ASSERT_TRUE(painted([view] { view->RequestRedraw(); }));
        // Here the expectation is equality with the first reading. A true difference persists
        // through all the attempts and is then counted below.
        const QImage whole =
            OnScreenWhen(window2D, [&shown](const QImage& image) { return DifferingPixels(shown, image) == 0; });
        EXPECT_EQ(DifferingPixels(shown, whole), 0);
    }
}

// Choosing a fabric for several selected patterns changes just those that have another one, in one
// undo record, and undo gives each its former fabric.
TEST_F(FabricList, TheSelectorAssignsTheChosenFabricToThePatternsThatLackIt)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    std::vector<Pattern*> pieces;
    for (float x : {0.0f, 200.0f, 400.0f}) {
        Pattern* piece = AddPiece(x);
        piece->SetFabric(fabrics[0]);
        pieces.push_back(piece);
    }
    // The selector shows the fabric of the first piece in the page's order.
    std::sort(pieces.begin(), pieces.end());
    // The last piece already has the fabric to be chosen. The first two keep fabric 0, so the
    // selector starts on entry 0.
    pieces[2]->SetFabric(fabrics[2]);
    Library::Instance().UnselectAll();
    for (Pattern* piece : pieces)
        piece->Select();
    s_built->window->ChangePropertyWidget({pieces.begin(), pieces.end()}, false);
    auto* page = qobject_cast<PatternPropertyWidget*>(s_built->window->GetPropertyStack()->currentWidget());
    ASSERT_NE(page, nullptr);
    auto* selector = page->findChild<FabricSelectorWidget*>();
    ASSERT_NE(selector, nullptr);
    QComboBox* combo = selector->GetCombo();
    ASSERT_EQ(combo->count(), 3);
    // An entry's text is the fabric's name with a space in front.
    EXPECT_EQ(combo->itemText(1), QStringLiteral(" F1"));

    const int records = Records();
    // Setting the index it already has is no change for a QComboBox, so nothing may be recorded
    // and no piece altered, even though the pieces differ in fabric.
    combo->setCurrentIndex(combo->currentIndex());
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(combo->currentIndex(), 0);
    // Entry 2 is fabrics[2]: pieces 0 and 1 change to it, and piece 2 has it already.
    combo->setCurrentIndex(2);
    ASSERT_EQ(Records(), records + 1);
    EXPECT_NE(dynamic_cast<const Tandrel::UnReChangeFabric*>(Editor()->GetUndoStack()[size_t(Records())]), nullptr);
    for (Pattern* piece : pieces)
        EXPECT_EQ(piece->GetFabric(), fabrics[2]);
    Editor()->Undo();
    EXPECT_EQ(pieces[0]->GetFabric(), fabrics[0]);
    // The piece that had the fabric before is not part of the change, so undo must leave it with
    // fabrics[2] and not give it fabrics[0].
    EXPECT_EQ(pieces[2]->GetFabric(), fabrics[2]);
}

// How many dots the selector's text ends in as drawn, counted from its right
// end up to the first column that holds more than a dot (a dot: a mark at
// most 3 pixels wide and high in the lower half of the text); -1 when no
// text is drawn. Ink is whatever stands out from the field's grey. A text
// cut at the field's edge loses its last dot or ends in part of a letter.
int DotsAtTheEnd(QComboBox* combo)
{
    // The style is asked where the text field of the combo box lies, so the drop-down arrow beside
    // it is not mistaken for text.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QImage drawn = combo->grab().toImage();
    // The lightness of this grey is about 82, so with a threshold of 50 ink is anything lighter
    // than about 132 or darker than about 32. Faint smoothing at the edges of letters falls in
    // between and is ignored.
    const int background = QColor(QStringLiteral("#515153")).lightness();
    const auto ink = [&](int x, int y) { return std::abs(drawn.pixelColor(x, y).lightness() - background) > 50; };
    // The swatch stands at the field's left; the right half holds text only.
    const int left = field.left() + field.width() / 2;
    // Top and bottom start crossed over, as an empty range, and the first ink found sets both. The
    // scan gives the height of the text and its last inked column.
    int top = field.bottom() + 1;
    int bottom = field.top() - 1;
    int last = -1;
    for (int x = left; x <= field.right(); ++x) {
        for (int y = field.top(); y <= field.bottom(); ++y) {
            if (ink(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                last = x;
            }
        }
    }
    if (last < 0)
        return -1;
    int dots = 0;
    int dotWidth = 0;
    // Walks from the last inked column to the left. Three dots are three runs of up to 3 columns
    // with blank columns between them; a name ending in a tall letter stops the walk at once with
    // 0.
    for (int x = last; x >= left; --x) {
        int rows = 0;
        int highest = bottom + 1;
        for (int y = top; y <= bottom; ++y) {
            if (ink(x, y)) {
                ++rows;
                highest = std::min(highest, y);
            }
        }
        // A blank column ends the current dot, so the next low mark counts as a new one.
        if (rows == 0) {
            dotWidth = 0;
            continue;
        }
        // Too tall, or reaching into the upper half, means a letter: with text from row 10 to row
        // 20 the half begins at 15, and a mark whose highest pixel is at 14 ends the count.
        if (rows > 3 || highest < (top + bottom) / 2)
            break;
        // A dot is counted at its first column and taken back below if it proves wider than 3.
        if (dotWidth == 0)
            ++dots;
        if (++dotWidth > 3) {
            --dots;  // a low stroke, as of "_", is no dot
            break;
        }
    }
    return dots;
}

// The fabric field of the pattern page has a fixed width: a name too long
// for it ends in "..." inside the field instead of being cut in a letter at
// its edge; a short one is shown whole. The entry keeps the whole name.
TEST_F(FabricList, TheSelectorShowsALongFabricNameCutShortWithDots)
{
    struct Case {
        const char* name;
        bool cutShort;
    };
    // Two names that must be cut and one that fits. The short one guards against a selector that
    // puts dots after every name.
    for (const Case& c : {Case{"BASIC_FABRIC", true}, Case{"Heavyweight_Cotton_Twill", true}, Case{"Denim", false}}) {
        SCOPED_TRACE(c.name);
        Fabric* fabric = m_scope->Make(c.name);
        m_list->Rebuild();
        Pattern* piece = AddPiece();
        piece->SetFabric(fabric);
        Library::Instance().UnselectAll();
        piece->Select();
        s_built->window->ChangePropertyWidget({piece}, false);
        auto* page = qobject_cast<PatternPropertyWidget*>(s_built->window->GetPropertyStack()->currentWidget());
        ASSERT_NE(page, nullptr);
        auto* selector = page->findChild<FabricSelectorWidget*>();
        ASSERT_NE(selector, nullptr);
        QComboBox* combo = selector->GetCombo();
        // The page was only just shown; the pending layout and show events are handled before the
        // field is measured and drawn.
        QApplication::processEvents();
        ASSERT_TRUE(combo->isVisible());
        // The text of the entry stays complete; only its drawing is shortened, which is why the
        // next check has to look at pixels.
        EXPECT_EQ(combo->currentText(), QStringLiteral(" ") + QLatin1String(c.name));

        EXPECT_EQ(DotsAtTheEnd(combo), c.cutShort ? 3 : 0);
        // Ends this round's piece, so the next name is shown for a single new piece alone.
        Editor()->ClearAll();
    }
}

// Whether some pixel of the widget, as drawn, is the colour (within a few
// levels for the text's antialiasing).
bool ShowsColour(QWidget* widget, const QColor& colour)
{
    // Draws the widget into a picture instead of reading the screen, so windows lying over it make
    // no difference.
    const QImage drawn = widget->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Each channel may be off by up to 8. For #E35B00, which is (227, 91, 0), red may lie
            // from 219 to 235, green from 83 to 99 and blue from 0 to 8.
            if (std::abs(pixel.red() - colour.red()) <= 8 && std::abs(pixel.green() - colour.green()) <= 8 &&
                std::abs(pixel.blue() - colour.blue()) <= 8)
                return true;
        }
    }
    return false;
}

// Checks real pixels, not style sheets: first the swatch and background of each row with row 1
// selected, then the caption and value of the Layer field for patterns that differ and for
// patterns that agree.
TEST_F(FabricList, RowsAndThePatternPageAreDrawnInTheirColours)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    Click(1);
    QApplication::processEvents();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QLabel* swatch = Row(row)->GetSwatch();
        ASSERT_TRUE(swatch->isVisible());
        const QPixmap* thumbnail = fabrics[size_t(row)]->GetThumbnail();
        // A fabric without a thumbnail has no picture to compare with, so its swatch is passed
        // over.
        if (thumbnail != nullptr && !thumbnail->isNull()) {
            const QImage shown = swatch->grab().toImage();
            const QImage expected = thumbnail->toImage().scaled(swatch->size());
            // The mask keeps the upper four bits of each channel, so small differences from
            // scaling are dropped: 0x35 and 0x3A both become 0x30.
            EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb() & 0xF0F0F0,
                      expected.pixelColor(expected.width() / 2, expected.height() / 2).rgb() & 0xF0F0F0);
        }
        auto* frame = Row(row)->findChild<QFrame*>(QStringLiteral("frame_Fabric"));
        const QImage row0 = frame->grab().toImage();
        // The selected row on the dark background, the others on the panel's.
        const QColor corner = row0.pixelColor(row0.width() - 2, 1);
        EXPECT_EQ(corner.name().toUpper(), row == 1 ? QStringLiteral("#222224") : QStringLiteral("#353537"));
    }

    // Two patterns on different layers: the caption in the mixed colour;
    // equal layers: the value in the highlight colour.
    std::vector<Pattern*> pieces;
    for (float x : {0.0f, 200.0f}) {
        Pattern* piece = AddPiece(x);
        piece->SetFabric(fabrics[0]);
        pieces.push_back(piece);
    }
    for (Pattern* piece : pieces)
        piece->Select();
    pieces[0]->SetLayer(1);
    pieces[1]->SetLayer(2);
    s_built->window->ChangePropertyWidget({pieces[0], pieces[1]}, false);
    auto* page = qobject_cast<PatternPropertyWidget*>(s_built->window->GetPropertyStack()->currentWidget());
    ASSERT_NE(page, nullptr);
    Tandrel::TRSpinbox* layer = nullptr;
    // The page has several spin boxes of this type, and the label's text is what tells the wanted
    // one apart.
    for (auto* editor : page->findChildren<Tandrel::TRSpinbox*>()) {
        if (editor->label->text() == QStringLiteral("Layer"))
            layer = editor;
    }
    ASSERT_NE(layer, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(ShowsColour(layer->label, QColor(QStringLiteral("#E35B00"))));
    // The layer is set on the pattern itself, so the page is filled again with the same patterns
    // to take up the new value.
    pieces[1]->SetLayer(1);
    s_built->window->ChangePropertyWidget({pieces[0], pieces[1]}, false);
    QApplication::processEvents();
    EXPECT_FALSE(ShowsColour(layer->label, QColor(QStringLiteral("#E35B00"))));
    // The highlight is looked for in the value and the mixed colour in the caption: each state is
    // marked on a different part of the field.
    EXPECT_TRUE(ShowsColour(layer->spinBox, QColor(QStringLiteral("#FFF08E"))));
}

// Follows a fabric from its row to a piece in the 2D window: the drag data comes from real mouse
// events on the row and is then dropped on the view. The drag by itself leaves selection, current
// row and undo position alone; only the drop makes a record.
TEST_F(FabricList, ARowPressedAndMovedDragsItsFabricOntoAPatternWithoutSelecting)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    View2DWidget* view = s_built->window->GetView2DWidget();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    // A square under the middle of the 2D window, drawn as the pen draws it.
    const QPoint middle(view->width() / 2, view->height() / 2);
    // Takes the points 30 pixels either side of the middle to pattern coordinates, which gives a
    // square of 60 x 60 pixels on the screen whatever the zoom, so the later drop at the middle
    // surely lands inside it.
    const vec2 low = view->GetScene()->ToWorld(QPointF(middle - QPoint(30, 30)), false);
    const vec2 high = view->GetScene()->ToWorld(QPointF(middle + QPoint(30, 30)), false);
    Editor()->CreateDrawnPattern({low, vec2(high.x, low.y), high, vec2(low.x, high.y)}, {0, 0, 0, 0});
    ASSERT_EQ(Editor()->GetPatterns().size(), 1u);
    Pattern* piece = Editor()->GetPatterns().front();
    piece->SetFabric(fabrics[0]);
    Library::Instance().UnselectAll();
    m_list->UpdateStates();
    const int records = Records();

    std::unique_ptr<QMimeData> carried;
    // Stands in for the real drag and keeps its data. It refers to a local variable, so it is
    // taken out again as soon as the release has been sent.
    FabricItemWidget::SetDragStarter([&carried](QWidget*, QMimeData* data) { carried.reset(data); });
    // One pixel of movement is a drag, and the release that ends it no click.
    Tandrel::Test::Press(Row(2), QPoint(5, 5));
    Tandrel::Test::Move(Row(2), QPoint(6, 5), Qt::LeftButton);
    Tandrel::Test::Release(Row(2), QPoint(6, 5));
    FabricItemWidget::SetDragStarter(nullptr);
    ASSERT_NE(carried, nullptr);
    // Without text in the data, a text field that the fabric is dragged over has nothing to
    // insert.
    EXPECT_FALSE(carried->hasText());
    EXPECT_EQ(Selected(fabrics), std::vector<bool>(3, false));
    EXPECT_EQ(m_list->GetCurrentIndex(), -1);
    EXPECT_EQ(Records(), records);

    // Placed before the drop so that messages raised while the fabric is assigned are collected
    // and can be counted below.
    Tandrel::Test::RecordingMessageSink messages;
    EXPECT_TRUE(Tandrel::Test::Drop(view, middle, carried.get()));
    EXPECT_EQ(piece->GetFabric(), fabrics[2]);
    EXPECT_EQ(Records(), records + 1);
    // The piece's 3D mesh draws with its new fabric.
    EXPECT_EQ(messages.FatalCount(), 0);
    Tandrel::MatMesh* mesh = piece->GetMatMesh(0);
    ASSERT_NE(mesh, nullptr);
    // Compares the pointers: the mesh has to use the fabric's own material, so later changes to
    // the fabric show on the piece.
    EXPECT_EQ(mesh->GetMeshMaterial(), fabrics[2]->GetMaterial(0));
    // The row no longer shows its fabric as unused.
    EXPECT_FALSE(
        Row(2)->findChild<QFrame*>(QStringLiteral("frame_Fabric"))->styleSheet().contains(QStringLiteral("#8C8C8E")));
    Editor()->Undo();
    EXPECT_EQ(piece->GetFabric(), fabrics[0]);
    Editor()->Redo();
    EXPECT_EQ(piece->GetFabric(), fabrics[2]);
}

// A right click on one of two selected rows first acts as a plain click, leaving that row alone
// selected, and the menu's Reset then touches just that fabric.
TEST_F(FabricList, TheRowMenusResetReturnsTheClickedFabricToTheDefaultInOneRecord)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(3);
    // The default is read from a newly made fabric instead of being written down here. Adding 0.25
    // to each fabric makes a reset visible and the absence of one as well.
    const float usual = Fabric(QString()).GetFriction();
    for (Fabric* fabric : fabrics)
        fabric->SetFriction(usual + 0.25f);
    Click(1);
    Click(2, Qt::ControlModifier);
    ASSERT_EQ(Selected(fabrics), (std::vector<bool>{false, true, true}));
    const int records = Records();

    // The right button clicks as the left does, then offers the menu.
    const bool offered = TandrelAppTest::AnswerWhenShown(
        [this] { QTest::mouseClick(Row(2), Qt::RightButton, Qt::NoModifier, QPoint(5, 5)); },
        [](QWidget& open) {
            auto* menu = qobject_cast<QMenu*>(&open);
            // Returning false says that this widget is not the awaited menu; a menu with more or
            // fewer than one entry is not answered either, and the test then fails at `offered`.
            if (menu == nullptr || menu->actions().size() != 1)
                return false;
            EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Reset"));
            // The entry is made active first, as Return triggers the active entry of a menu.
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        });
    ASSERT_TRUE(offered);
    EXPECT_EQ(Selected(fabrics), (std::vector<bool>{false, false, true}));
    EXPECT_FLOAT_EQ(fabrics[2]->GetFriction(), usual);
    EXPECT_FLOAT_EQ(fabrics[1]->GetFriction(), usual + 0.25f);
    EXPECT_FLOAT_EQ(fabrics[0]->GetFriction(), usual + 0.25f);
    // One record for the selection going from rows 1 and 2 to row 2 alone, and one for the reset.
    ASSERT_EQ(Records(), records + 2);
    EXPECT_NE(dynamic_cast<const Tandrel::UnReResetFabric*>(Editor()->GetUndoStack()[size_t(Records())]), nullptr);
    // Undoes the newest record, the reset, and so brings back the friction of usual + 0.25.
    Editor()->Undo();
    EXPECT_FLOAT_EQ(fabrics[2]->GetFriction(), usual + 0.25f);

    // A menu closed without a choice resets nothing.
    TandrelAppTest::AnswerWhenShown([this] { QTest::mouseClick(Row(1), Qt::RightButton, Qt::NoModifier, QPoint(5, 5)); },
                                    [](QWidget& open) {
                                        auto* menu = qobject_cast<QMenu*>(&open);
                                        // Escape closes the menu with no entry triggered. The
                                        // right click has still selected row 1, so the friction is
                                        // what is checked and not the undo position.
                                        if (menu != nullptr)
                                            QTest::keyClick(menu, Qt::Key_Escape);
                                        return menu != nullptr;
                                    });
    EXPECT_FLOAT_EQ(fabrics[1]->GetFriction(), usual + 0.25f);
}

// Each file is dropped on the list, where it could become a fabric, and on a row, where it could
// become a texture. Neither may change rows, names, textures or the undo position, and no new file
// may appear on disk.
TEST_F(FabricList, HostileFilesDroppedOnTheListOrARowChangeNothing)
{
    const std::vector<Fabric*> fabrics = MakeFabrics(2);
    // The archives are filled with a good fabric file, so what is refused is the entry's path or
    // its declared size and not the contents.
    const QByteArray fab = ReadBytes(WritePlainFab(QStringLiteral("source.fab")));
    ASSERT_FALSE(fab.isEmpty());
    struct Case {
        const char* name;
        QString path;
        QString refusal;  // words of the reader's message, when it shows one
    };
    const Case cases[] = {
        {"truncated fabric file", WriteBytes(QStringLiteral("cut.fab"), fab.left(fab.size() / 2)), {}},
        {"archive entry climbing out of its folder", [&] {
             // Unpacked as named, this entry would land in the parent of the folder it is unpacked
             // to.
             const QString path = m_files.filePath(QStringLiteral("climb.zfab"));
             return WriteZip(path, {{"../escape.fab", fab}}) ? path : QString();
         }(), {}},
        {"archive promising 6 GiB", [&] {
             const QString path = m_files.filePath(QStringLiteral("bomb.zfab"));
             // Each entry declares 3 x 2^30 = 3,221,225,472 bytes, which still fits an unsigned
             // 32-bit number; the two together make the 6 GiB. The archive itself stays small,
             // since the real data is one short fabric file twice.
             const uLong threeGiB = uLong(3) << 30;
             return WriteZip(path, {{"Denim.fab", fab, threeGiB}, {"Lining.fab", fab, threeGiB}}) ? path : QString();
         }(), {}},
        {"SVG picture", WriteBytes(QStringLiteral("shape.svg"),
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"),
         {}},
        {"20,000 x 20,000 PNG", WriteBytes(QStringLiteral("huge.png"), PngHeaderOnly(20000, 20000)),
         QStringLiteral("20000 x 20000")},
        {"PNG of 16 bits a channel", [&] {
             const QString path = m_files.filePath(QStringLiteral("deep.png"));
             // Saving this 64-bit format as PNG keeps 16 bits for each channel.
             QImage deep(4, 4, QImage::Format_RGBA64);
             deep.fill(QColor(10, 20, 30, 128));
             return deep.save(path, "PNG") ? path : QString();
         }(), QStringLiteral("Unsupported bit depth image file")},
    };
    // Listed after all the cases have written their files, so any name beyond these at the end was
    // made by a drop. The listing is sorted by name, which lets the two be compared directly.
    const QStringList beside = QDir(m_files.path()).entryList(QDir::Files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path means that the file could not be prepared; dropping it would add nothing
        // and the case would pass without testing anything.
        ASSERT_FALSE(c.path.isEmpty());
        // New for each case, so the messages looked at below come from this file's two drops.
        Tandrel::Test::RecordingMessageSink messages;
        const int records = Records();
        DropOn(m_list, Files({c.path}).get());
        DropOn(Row(1), Files({c.path}).get());
        EXPECT_EQ(m_list->GetRowCount(), 2);
        EXPECT_EQ(Records(), records);
        for (int row : {0, 1}) {
            Fabric* fabric = m_list->GetFabricAt(row);
            // The same objects in the same rows: a fabric replaced by another with the same name
            // would be noticed too.
            ASSERT_EQ(fabric, fabrics[size_t(row)]);
            EXPECT_EQ(fabric->GetName(), QStringLiteral("F%1").arg(row));
            EXPECT_EQ(fabric->GetFaceTexture(0), nullptr);
        }
        // Refused with the reader's own words, or skipped without any.
        if (!c.refusal.isEmpty())
            EXPECT_FALSE(messages.Messages().empty());
        // Each message must have a text and contain the expected words. Where a case names none, a
        // message may still appear and just has to say something.
        for (const auto& message : messages.Messages())
            EXPECT_TRUE(!message.text.isEmpty() && message.text.contains(c.refusal)) << message.text.toStdString();
    }
    // Checks the place that "../escape.fab" names as seen from the test's own folder, which the
    // listing below does not cover.
    EXPECT_FALSE(QFile::exists(QDir(m_files.path()).filePath(QStringLiteral("../escape.fab"))));
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files), beside);
}

}  // namespace
