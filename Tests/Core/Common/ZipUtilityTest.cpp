/*
 * Checks the zip and gzip helpers by writing real files into a temporary folder, running a helper
 * and comparing the bytes and the folder listing afterwards. The functions at the top build the
 * input: ordinary archives through minizip, archives with false sizes or checksums, gzip data and
 * repeatable noise. The writing tests read archives back through minizip and, where installed, the
 * unzip tool, so a helper is not judged by its own reader alone. The reading tests go from good
 * archives to hostile, oversized and damaged ones, and then to choosing the unpacker by a file's
 * first two bytes. Folders extracted to the program's temporary folder are noted in m_tempFolders,
 * which the fixture empties from disk after each test.
 */
#include "Common/ZipUtility.h"

#include "Common/PathUtility.h"
#include "Support/CraftedZip.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace Tandrel {
namespace {

using Test::RecordingMessageSink;

// Replaces a file that is already there, and returns true only if it opened and took the full
// number of bytes.
bool WriteZipBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives an empty array, just as an empty file does, so tests where
// that matters check for existence separately.
QByteArray ReadZipBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes through a file because zlib's gz functions write to one. The temporary folder lives until
// the function returns, after the bytes have been read back.
QByteArray GzipOf(const QByteArray& data)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/x.gz";
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb");
    gzwrite(file, data.constData(), unsigned(data.size()));
    // Closing flushes the remaining data and writes the gzip trailer, so it has to come before the
    // file is read.
    gzclose(file);
    return ReadZipBytes(path);
}

// A byte pattern that deflate cannot shrink to nothing and that crosses the
// copy block sizes.
QByteArray Noise(int size, uint32_t seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the same size and seed give the same bytes on
        // each run and platform.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte, as the low bits of such a generator repeat after a short period.
        // With seed 1 the first state is 1015568748, and its top byte is 60.
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

// Output and exit code of a command line tool; skips the test when absent.
struct ToolResult {
    bool found = false;
    // Stays -1 while no tool has run, so it cannot be taken for the success code 0.
    int exitCode = -1;
    QString output;
};

// Runs a tool found on the search path and waits for it. A tool that is absent comes back with
// found false, and the caller decides whether to skip the test or just the extra checks.
ToolResult RunTool(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    ToolResult result;
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return result;
    result.found = true;
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(executable, arguments);
    // Waits at most 30 seconds, given in milliseconds, so that a hanging tool does not block the
    // run for good.
    process.waitForFinished(30000);
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

// One directory record as minizip reports it, with the name converted from the local 8-bit
// encoding.
struct EntryInfo {
    QString name;
    unz_file_info info;
};

// Walks the archive's directory in its stored order. An archive that cannot be opened gives an
// empty list, so callers check the size before they index.
QList<EntryInfo> ListEntries(const QString& zipPath)
{
    QList<EntryInfo> entries;
    unzFile archive = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!archive)
        return entries;
    // The step past the last entry returns a status other than UNZ_OK, which ends the loop, as an
    // error would.
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        EntryInfo entry;
        char name[512] = {};
        unzGetCurrentFileInfo(archive, &entry.info, name, sizeof name, nullptr, 0, nullptr, 0);
        entry.name = QString::fromLocal8Bit(name);
        entries.append(entry);
    }
    unzClose(archive);
    return entries;
}

// Builds an archive with the given raw entry names, the way a hostile or
// foreign tool could, straight through minizip.
bool WriteRawZip(const QString& zipPath, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool ok = true;
    // Once a step fails, ok stays false and the short-circuit skips the remaining minizip calls.
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(archive, data.constData(), unsigned(data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    }
    // zipClose stands on the left of the && so that it runs after a failure too and the handle is
    // released.
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

// A stored entry whose directory record says what the caller wants: its
// inflated size and checksum need not match its bytes.
struct ZipUtilityStoredEntry {
    QByteArray name;
    QByteArray data;
    // What the directory will claim as the inflated size, whatever the length of data.
    uLong declaredSize;
    uLong crc;
};

bool WriteStoredZip(const QString& zipPath, const QList<ZipUtilityStoredEntry>& entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool ok = true;
    for (const ZipUtilityStoredEntry& entry : entries) {
        zip_fileinfo info{};
        // Method 0 stores the bytes unchanged, and the final 1 selects raw mode, in which minizip
        // leaves the size and checksum to the caller.
        ok = ok && zipOpenNewFileInZip2(archive, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                        1) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(archive, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK;
        // The raw close writes the caller's size and checksum into the records, which is how an
        // entry comes to contradict its own bytes.
        ok = ok && zipCloseFileInZipRaw(archive, entry.declaredSize, entry.crc) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

uLong ZipUtilityCrcOf(const QByteArray& data)
{
    return crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
}

QStringList ZipUtilityEntriesOf(const QString& folder)
{
    // Hidden entries are included so that a leftover working file cannot escape notice. QDir sorts
    // by name by default, so the expected lists below are written in that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class ZipUtilityTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }

    // Folders made under the program's temporary folder are removed again.
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a folder is cleaned up provided it was noted before
        // the failure.
        for (const QString& folder : m_tempFolders)
            RemoveFolderTree(folder);
    }

    // Deletes itself with its content when the fixture is destroyed; googletest makes a new
    // fixture for each test, so tests share no files.
    QTemporaryDir m_dir;
    QStringList m_tempFolders;
};

// ---- writing --------------------------------------------------------------

TEST_F(ZipUtilityTest, WrittenArchiveListsTestsAndExtracts)
{
    const QStringList names = {"pattern.pac", "empty.txt", "texture.png"};
    // Three shapes of content: plain noise, an empty file, and 8172 bytes of noise followed by a
    // run of 3000 equal bytes, which deflates well.
    const QList<QByteArray> contents = {Noise(10000, 1), QByteArray(), Noise(4086 * 2, 2) + QByteArray(3000, 'a')};
    QStringList files;
    // The seconds are even because zip's DOS time stamps count in steps of two seconds.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 8));
    for (int i = 0; i < names.size(); ++i) {
        files << Path(names[i]);
        ASSERT_TRUE(WriteZipBytes(files.last(), contents[i]));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set after the content is written, as a later write would change it. Each
        // file is an hour younger than the one before: 5:06:08, 6:06:08 and 7:06:08.
        ASSERT_TRUE(file.setFileTime(stamp.addSecs(i * 3600), QFileDevice::FileModificationTime));
    }
    const QString zipPath = Path("garment.zip");
    // The target already exists, so this also covers replacing a file that is not an archive at
    // all.
    ASSERT_TRUE(WriteZipBytes(zipPath, "an older file of that name"));
    ASSERT_TRUE(CreateZipArchive(zipPath, files));

    // Entries in list order, bare names, deflated, dated with local time.
    const QList<EntryInfo> entries = ListEntries(zipPath);
    ASSERT_EQ(entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].info.compression_method, uLong(Z_DEFLATED));
        EXPECT_EQ(entries[i].info.size_file_extra, 0u);
        EXPECT_EQ(entries[i].info.size_file_comment, 0u);
        EXPECT_EQ(entries[i].info.uncompressed_size, uLong(contents[i].size()));
        const tm_unz& t = entries[i].info.tmu_date;
        EXPECT_EQ(t.tm_year, 2021u);
        // minizip counts months from 0, so March is 2, while the day of the month counts from 1.
        EXPECT_EQ(t.tm_mon, 2u);
        EXPECT_EQ(t.tm_mday, 4u);
        EXPECT_EQ(t.tm_hour, uInt(5 + i));
        EXPECT_EQ(t.tm_min, 6u);
        EXPECT_EQ(t.tm_sec, 8u);
    }

    // A second opinion from an independent tool; without unzip these checks are left out and the
    // test goes on.
    const ToolResult list = RunTool("unzip", {"-l", zipPath});
    if (list.found) {
        EXPECT_EQ(list.exitCode, 0);
        for (const QString& name : names)
            EXPECT_TRUE(list.output.contains(name)) << list.output.toStdString();
        const ToolResult test = RunTool("unzip", {"-t", zipPath});
        EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
        EXPECT_TRUE(test.output.contains("No errors detected")) << test.output.toStdString();
    }

    QStringList extracted;
    QString folder;
    ASSERT_TRUE(ExtractZipArchive(zipPath, extracted, folder, true));
    // Noted at once, before the checks that could end the test, so TearDown finds the folder.
    m_tempFolders << folder;
    EXPECT_TRUE(folder.startsWith(GetTempFolderPath()));
    ASSERT_EQ(extracted.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The returned folder ends in a separator, so a name can be appended to it directly.
        EXPECT_EQ(extracted[i], folder + names[i]);
        EXPECT_EQ(ReadZipBytes(extracted[i]), contents[i]);
    }
}

TEST_F(ZipUtilityTest, FailuresAreReportedAndStopTheArchive)
{
    const QString a = Path("a.txt");
    const QString c = Path("c.txt");
    ASSERT_TRUE(WriteZipBytes(a, "aaa"));
    ASSERT_TRUE(WriteZipBytes(c, "ccc"));

    // A file that cannot be read fails the archive, and no partial archive
    // is left behind.
    const QString zipPath = Path("partial.zip");
    // The missing file stands between two good ones, so the failure comes when there may already
    // be output to clear away.
    EXPECT_FALSE(CreateZipArchive(zipPath, {a, Path("missing.txt"), c}));
    EXPECT_FALSE(QFile::exists(zipPath));

    EXPECT_FALSE(CreateZipArchive(Path("no/such/folder/x.zip"), {a}));
    // An empty list is no error: it makes an archive without entries.
    EXPECT_TRUE(CreateZipArchive(Path("empty.zip"), {}));
    // On Linux, writing to /dev/full fails as on a full disk; where there is no such device the
    // check is left out.
    if (QFileInfo::exists("/dev/full")) {
        EXPECT_FALSE(CreateZipArchive("/dev/full", {a, c}));
    }
}

// A failed archive, of either writer, leaves an older one byte for byte and
// nothing else beside it.
TEST_F(ZipUtilityTest, FailedArchivesLeaveTheOlderArchive)
{
    const QString texture = Path("cotton.png");
    const QString obj = Path("shirt.obj");
    const QString mtl = Path("shirt.mtl");
    // Both writers aim at this file: ZipProjectFiles derives shirt.zip from the name of the obj
    // file.
    const QString zipPath = Path("shirt.zip");
    ASSERT_TRUE(WriteZipBytes(texture, Noise(5000, 8)));
    ASSERT_TRUE(WriteZipBytes(obj, "v 0 0 0\n"));
    ASSERT_TRUE(WriteZipBytes(mtl, "newmtl a\n"));
    ASSERT_TRUE(WriteZipBytes(zipPath, "the archive of an earlier save"));
    // Comparing the listings before and after catches stray working files as well as an obj or mtl
    // file deleted too early.
    const QStringList before = ZipUtilityEntriesOf(m_dir.path());

    EXPECT_FALSE(CreateZipArchive(zipPath, {texture, Path("lost.png")}));
    EXPECT_EQ(ReadZipBytes(zipPath), "the archive of an earlier save");
    EXPECT_FALSE(ZipProjectFiles(obj, mtl, {texture, Path("lost.png")}));
    EXPECT_EQ(ReadZipBytes(zipPath), "the archive of an earlier save");
    EXPECT_EQ(ZipUtilityEntriesOf(m_dir.path()), before);

    // The same target still accepts a good archive afterwards, which replaces the old content and
    // does not add to it.
    ASSERT_TRUE(CreateZipArchive(zipPath, {texture}));
    ASSERT_EQ(ListEntries(zipPath).size(), 1);
    EXPECT_EQ(ListEntries(zipPath)[0].name, "cotton.png");
}

TEST_F(ZipUtilityTest, AddFileToZipReportsErrors)
{
    const QString zipPath = Path("add.zip");
    zipFile archive = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    const QString sourcePath = Path("source.txt");
    ASSERT_TRUE(WriteZipBytes(sourcePath, "source"));
    FILE* source = std::fopen(QFile::encodeName(sourcePath).constData(), "rb");
    ASSERT_NE(source, nullptr);
    // One time only, so index 0 is valid and index 1 is already out of range.
    const QList<QDateTime> times = {QDateTime::currentDateTime()};

    EXPECT_EQ(AddFileToZip(source, archive, "x", times, 1), ZIP_PARAMERROR);  // no time for that index
    EXPECT_EQ(AddFileToZip(source, nullptr, "x", times, 0), ZIP_PARAMERROR);
    EXPECT_EQ(AddFileToZip(source, archive, "good.txt", times, 0), ZIP_OK);
    // AddFileToZip leaves its entry open on success, so the caller has to close it before adding
    // the next one.
    EXPECT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    std::fclose(source);

    {
        // A source that cannot be read is an internal error.
        RecordingMessageSink sink;
        // Opened for writing only, so that reading from it fails although the handle itself is
        // valid.
        FILE* unreadable = std::fopen(QFile::encodeName(Path("writeonly.txt")).constData(), "wb");
        ASSERT_NE(unreadable, nullptr);
        EXPECT_NE(AddFileToZip(unreadable, archive, "bad.txt", times, 0), ZIP_OK);
        // The result is not checked, since this call only ends whatever the failed addition may
        // have left open.
        zipCloseFileInZip(archive);
        std::fclose(unreadable);
        ASSERT_EQ(sink.FatalCount(), 1);
        const QString text = sink.Messages()[0].text;
        // The last word of the message is taken as a file name and that file is removed: from "at
        // /tmp/r", mid(3) gives "/tmp/r".
        QFile::remove(text.mid(text.lastIndexOf(' ') + 1));
    }
    EXPECT_EQ(zipClose(archive, nullptr), ZIP_OK);
    ASSERT_FALSE(ListEntries(zipPath).isEmpty());
    // Only the first entry is checked; the failed one may or may not have a record after it.
    EXPECT_EQ(ListEntries(zipPath)[0].name, "good.txt");
}

TEST_F(ZipUtilityTest, ZipProjectFilesDeletesSourcesOnlyWhenComplete)
{
    const QString obj = Path("shirt.obj");
    const QString mtl = Path("shirt.mtl");
    const QString texture = Path("cotton.png");
    ASSERT_TRUE(WriteZipBytes(obj, "v 0 0 0\n"));
    ASSERT_TRUE(WriteZipBytes(mtl, "newmtl a\n"));
    ASSERT_TRUE(WriteZipBytes(texture, Noise(5000, 3)));

    // A missing texture: the archive fails and the exported files stay.
    EXPECT_FALSE(ZipProjectFiles(obj, mtl, {texture, Path("lost.png")}));
    EXPECT_TRUE(QFile::exists(obj));
    EXPECT_TRUE(QFile::exists(mtl));

    ASSERT_TRUE(ZipProjectFiles(obj, mtl, {texture}));
    EXPECT_FALSE(QFile::exists(obj));
    EXPECT_FALSE(QFile::exists(mtl));
    // Only the exported obj and mtl files are deleted; a texture belongs to the user's material
    // and may be used elsewhere.
    EXPECT_TRUE(QFile::exists(texture));
    const QList<EntryInfo> entries = ListEntries(Path("shirt.zip"));
    ASSERT_EQ(entries.size(), 3);
    // Textures come first in the archive, then the obj and the mtl file.
    EXPECT_EQ(entries[0].name, "cotton.png");
    EXPECT_EQ(entries[1].name, "shirt.obj");
    EXPECT_EQ(entries[2].name, "shirt.mtl");
}

// ---- reading --------------------------------------------------------------

TEST_F(ZipUtilityTest, ArchiveOfTheZipToolExtractsNextToItself)
{
    const QString a = Path("front.pac");
    const QString b = Path("notes.txt");
    ASSERT_TRUE(WriteZipBytes(a, Noise(20000, 4)));
    ASSERT_TRUE(WriteZipBytes(b, QByteArray(3000, 'n')));
    const QString zipPath = Path("made by zip.zip");
    // With -j zip stores bare names without folders, which the extraction requires, and -q keeps
    // it quiet.
    const ToolResult made = RunTool("zip", {"-j", "-q", zipPath, a, b});
    if (!made.found)
        GTEST_SKIP() << "zip is not installed";
    ASSERT_EQ(made.exitCode, 0);
    const QByteArray aBytes = ReadZipBytes(a);
    const QByteArray bBytes = ReadZipBytes(b);
    // The sources are removed so that the files compared below can only have come out of the
    // archive.
    QFile::remove(a);
    QFile::remove(b);

    QStringList files;
    QString folder;
    ASSERT_TRUE(ExtractZipArchive(zipPath, files, folder, false));
    // Canonical paths are compared because the folder may end in a separator and the temporary
    // path may run through a symbolic link.
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(ReadZipBytes(a), aBytes);
    EXPECT_EQ(ReadZipBytes(b), bBytes);
}

TEST_F(ZipUtilityTest, RandomFoldersAreNewEachTime)
{
    const QString zipPath = Path("one.zip");
    ASSERT_TRUE(WriteRawZip(zipPath, {{"one.txt", "1"}}));
    QStringList files;
    QString first;
    QString second;
    ASSERT_TRUE(ExtractZipArchive(zipPath, files, first, true));
    ASSERT_TRUE(ExtractZipArchive(zipPath, files, second, true));
    m_tempFolders << first << second;
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(GetTempFolderPath()));
    // The list is appended to, not cleared, so after two extractions it holds the files of both in
    // order.
    EXPECT_EQ(files, QStringList({first + "one.txt", second + "one.txt"}));
}

// Entry names are joined to the target folder; a name that leaves it, or any
// folder part, ends the extraction. Entries before it stay extracted and
// nothing is written anywhere else.
TEST_F(ZipUtilityTest, HostileEntryNamesAreRefused)
{
    const QString outside = Path("outside");
    const QString inside = outside + "/inside";
    // The sub folder has to exist, or "sub/../../evil.txt" might fail merely because its path
    // leads nowhere.
    ASSERT_TRUE(QDir().mkpath(inside + "/sub"));
    const QByteArray absolute = QFile::encodeName(outside + "/absolute.txt");
    // Several of these would land in "outside", one level above the archive. Others, such as
    // "sub/x.txt" and "./dot.txt", stay inside and are refused for their folder part alone. The
    // backslash form matters where it separates folders, as on Windows.
    const QList<QByteArray> hostile = {"../evil.txt",     "sub/../../evil.txt", "..",         absolute,
                                       "..\\evil.txt",    "sub/x.txt",          "folder/",    "./dot.txt",
                                       "",                "."};
    for (const QByteArray& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        const QString zipPath = inside + "/hostile.zip";
        // The hostile name sits between two good ones, to show that extraction keeps what came
        // before and stops there.
        ASSERT_TRUE(WriteRawZip(zipPath, {{"good.txt", "fine"}, {name, "payload"}, {"after.txt", "late"}}));
        QStringList files;
        QString folder;
        EXPECT_FALSE(ExtractZipArchive(zipPath, files, folder, false));
        EXPECT_EQ(files, QStringList({folder + "good.txt"}));
        EXPECT_EQ(ReadZipBytes(inside + "/good.txt"), "fine");
        EXPECT_FALSE(QFile::exists(inside + "/after.txt"));
        // "outside" may hold nothing but "inside", so a file that climbed one level up would be
        // found here.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"inside"}));
        EXPECT_EQ(QDir(inside + "/sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(QDir(inside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"good.txt", "hostile.zip", "sub"}));
        // Removed so that the next name starts from the same folder; hostile.zip is simply created
        // anew.
        QFile::remove(inside + "/good.txt");
    }
    // An overlong name that the name buffer cannot hold is refused too.
    const QString zipPath = inside + "/long.zip";
    ASSERT_TRUE(WriteRawZip(zipPath, {{QByteArray(300, 'n'), "x"}}));
    QStringList files;
    QString folder;
    EXPECT_FALSE(ExtractZipArchive(zipPath, files, folder, false));
    EXPECT_TRUE(files.isEmpty());
}

// A small archive must not fill the disk: one that promises more entries
// or inflated bytes than any real archive holds writes nothing.
TEST_F(ZipUtilityTest, ArchivesOverTheLimitsExtractNothing)
{
    const QByteArray small = "small";
    // 3 GiB is 3221225472, which still fits a 32-bit size field, while two such entries together
    // promise 6 GiB from ten bytes. The cast keeps the shift from overflowing an int.
    const uLong threeGiB = uLong(3) << 30;
    const QString sized = Path("sized.zip");
    ASSERT_TRUE(WriteStoredZip(sized, {{"a.bin", small, threeGiB, ZipUtilityCrcOf(small)},
                                       {"b.bin", small, threeGiB, ZipUtilityCrcOf(small)}}));
    QList<QPair<QByteArray, QByteArray>> many;
    // The bound is inclusive, so this makes 10,001 empty entries: no bytes to inflate, only a
    // count that is too high.
    for (int i = 0; i <= 10000; ++i)
        many.append({"e" + QByteArray::number(i), QByteArray()});
    const QString counted = Path("many.zip");
    ASSERT_TRUE(WriteRawZip(counted, many));

    for (const QString& zipPath : {sized, counted}) {
        SCOPED_TRACE(zipPath.toStdString());
        QStringList files;
        QString folder;
        EXPECT_FALSE(ExtractZipArchive(zipPath, files, folder, false));
        EXPECT_TRUE(files.isEmpty());
        // Both archives were made before the loop, so both names are expected in each round.
        EXPECT_EQ(ZipUtilityEntriesOf(m_dir.path()), QStringList({"many.zip", "sized.zip"}));
    }
}

// The directory's declared sizes are read from their zip64 records, held to
// the limits before anything is written, and held to while an entry
// inflates: a record declaring 5 GiB over a few bytes, a size left untold,
// and an entry inflating past what it declares write nothing.
TEST_F(ZipUtilityTest, DeclaredSizesAreHeldBeforeAndWhileExtracting)
{
    using Size = ::Tandrel::Test::CraftedZipEntry::Size;
    struct Case {
        const char* what;
        ::Tandrel::Test::CraftedZipEntry entry;
        bool extracts;
    };
    const QByteArray small = "a garment of a few bytes";
    const QByteArray large = Noise(64 * 1024, 7);
    // 5 GiB is 5368709120 and does not fit a 32-bit field, so it needs the zip64 record. The two
    // entries declaring 100 bytes hold 65,536. The last case has an honest zip64 record and must
    // extract, which shows that such a record is not refused as such.
    const Case cases[] = {
        {"declares 5 GiB", {"g.pac", small, uint64_t(5) << 30, Size::InZip64Record}, false},
        {"marker without record", {"g.pac", small, 0, Size::MarkerWithoutRecord}, false},
        {"inflates past its record", {"g.pac", large, 100, Size::InZip64Record}, false},
        {"inflates past its field", {"g.pac", large, 100, Size::Plain}, false},
        {"true record", {"g.pac", large, uint64_t(large.size()), Size::InZip64Record}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so the listing below shows what this extraction left and nothing
        // from the case before.
        QTemporaryDir dir;
        const QString zipPath = dir.filePath("crafted.zip");
        ASSERT_TRUE(WriteZipBytes(zipPath, ::Tandrel::Test::CraftedZip({c.entry})));
        QStringList files;
        QString folder;
        EXPECT_EQ(ExtractZipArchive(zipPath, files, folder, false), c.extracts);
        if (c.extracts) {
            EXPECT_EQ(ReadZipBytes(dir.filePath("g.pac")), c.entry.data);
        } else {
            EXPECT_TRUE(files.isEmpty());
            EXPECT_EQ(ZipUtilityEntriesOf(dir.path()), QStringList{"crafted.zip"});
        }
    }
}

// An entry is written aside: one that fails its checksum leaves a file of
// its name beside the archive as it was, while the good entries arrive.
TEST_F(ZipUtilityTest, EntryFailingItsChecksumLeavesTheFileOfItsName)
{
    const QByteArray fresh = "the archive's version";
    const QString zipPath = Path("update.zip");
    // Flipping one bit of the true checksum is sure to give a wrong one, while size and data stay
    // right.
    ASSERT_TRUE(WriteStoredZip(zipPath, {{"kept.txt", fresh, uLong(fresh.size()), ZipUtilityCrcOf(fresh) ^ 1u},
                                         {"new.txt", fresh, uLong(fresh.size()), ZipUtilityCrcOf(fresh)}}));
    ASSERT_TRUE(WriteZipBytes(Path("kept.txt"), "the user's version"));

    QStringList files;
    QString folder;
    // One bad checksum makes the result false, yet the entry after it is still extracted; a
    // hostile name, in contrast, stops the extraction.
    EXPECT_FALSE(ExtractZipArchive(zipPath, files, folder, false));
    EXPECT_EQ(ReadZipBytes(Path("kept.txt")), "the user's version");
    EXPECT_EQ(files, QStringList({folder + "new.txt"}));
    EXPECT_EQ(ReadZipBytes(Path("new.txt")), fresh);
    // Exactly three files, so the copy written aside for the failed entry is gone as well.
    EXPECT_EQ(ZipUtilityEntriesOf(m_dir.path()), QStringList({"kept.txt", "new.txt", "update.zip"}));
}

TEST_F(ZipUtilityTest, DamagedArchivesFail)
{
    const QString zipPath = Path("whole.zip");
    ASSERT_TRUE(WriteRawZip(zipPath, {{"data.bin", Noise(30000, 5)}}));
    const QByteArray whole = ReadZipBytes(zipPath);

    // A flipped byte inside the compressed data: inflate or the checksum fails.
    QByteArray flipped = whole;
    // Header and name take up the first few dozen bytes and the noise fills nearly 30,000 more, so
    // offset 200 lies in the compressed data. XOR with a value other than zero is certain to
    // change the byte.
    flipped[200] = char(flipped[200] ^ 0x5A);
    // A cut archive has no directory at its end.
    const QByteArray cut = whole.left(whole.size() / 2);
    for (const QByteArray& bytes : {flipped, cut, QByteArray("PK"), QByteArray("PK\x03\x04 nothing else")}) {
        const QString damaged = Path("damaged.zip");
        ASSERT_TRUE(WriteZipBytes(damaged, bytes));
        QStringList files;
        QString folder;
        int kind = -1;
        EXPECT_FALSE(UnpackFileBySignature(damaged, Path("unused"), kind, files, folder, true));
        // The kind is reported even though unpacking fails, since the first two bytes alone decide
        // it; a bare "PK" is enough.
        EXPECT_EQ(kind, int(kContainerZip));
        // A failed extraction may already have made its temporary folder, so that is noted for
        // removal; other folders are left alone.
        if (!folder.isEmpty() && folder.startsWith(GetTempFolderPath()))
            m_tempFolders << folder;
    }
}

TEST_F(ZipUtilityTest, UnpackBySignature)
{
    const QByteArray text = Noise(50000, 6);
    const QByteArray gzip = GzipOf(text);
    struct Case {
        const char* name;
        QByteArray bytes;
        int kind;
        bool result;
        bool targetMade;
    };
    // The single byte 0x1f is only half of the gzip signature and therefore counts as plain.
    // Cutting four bytes off the end removes half of the eight-byte trailer, the stored length,
    // while the data and checksum remain, and this must still fail.
    const Case cases[] = {
        {"empty", QByteArray(), kContainerPlain, true, false},
        {"one byte", QByteArray("\x1f"), kContainerPlain, true, false},
        {"plain", QByteArray("plain garment text"), kContainerPlain, true, false},
        {"sa", QByteArray("sa whatever"), kContainerUnsupported, false, false},
        {"gzip", gzip, kContainerGzip, true, true},
        {"gzip header only", QByteArray("\x1f\x8b", 2), kContainerGzip, false, false},
        {"not gzip after the magic", QByteArray("\x1f\x8bthis is not deflate data at all"), kContainerGzip, false,
         false},
        {"truncated gzip", gzip.left(gzip.size() / 2), kContainerGzip, false, false},
        {"gzip without its trailer", gzip.left(gzip.size() - 4), kContainerGzip, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("input");
        const QString target = Path("inflated");
        ASSERT_TRUE(WriteZipBytes(path, c.bytes));
        // Removed first, so that the target's existence below speaks for this case and not for an
        // earlier one.
        QFile::remove(target);
        int kind = -1;
        QStringList files;
        QString folder;
        EXPECT_EQ(UnpackFileBySignature(path, target, kind, files, folder, true), c.result);
        EXPECT_EQ(kind, c.kind);
        // Only a complete gzip file leaves a target: a plain one needs none, and a failed one must
        // not leave a partial result.
        EXPECT_EQ(QFile::exists(target), c.targetMade);
        if (c.targetMade) {
            EXPECT_EQ(ReadZipBytes(target), text);
        }
        EXPECT_TRUE(files.isEmpty());
    }
    int kind = -1;
    QStringList files;
    QString folder;
    EXPECT_FALSE(UnpackFileBySignature(Path("missing"), Path("t"), kind, files, folder, true));
    // A file that cannot be read leaves kind as the caller set it.
    EXPECT_EQ(kind, -1);

    // Filled with other letters, so that P and K can only have come from the file.
    char signature[2] = {'x', 'x'};
    ASSERT_TRUE(WriteZipBytes(Path("sig"), "PKzz"));
    EXPECT_TRUE(ReadFileSignature(Path("sig"), signature));
    EXPECT_EQ(signature[0], 'P');
    EXPECT_EQ(signature[1], 'K');
    EXPECT_FALSE(ReadFileSignature(Path("missing"), signature));
}

TEST_F(ZipUtilityTest, UnpackZipBySignature)
{
    // The ending is not .zip, so the archive has to be recognised by its content.
    const QString zipPath = Path("garment.zpac");
    ASSERT_TRUE(WriteRawZip(zipPath, {{"garment.pac", "body"}, {"cotton.png", "png"}}));
    int kind = -1;
    QStringList files;
    QString folder;
    ASSERT_TRUE(UnpackFileBySignature(zipPath, Path("unused"), kind, files, folder, true));
    m_tempFolders << folder;
    EXPECT_EQ(kind, int(kContainerZip));
    EXPECT_EQ(files, QStringList({folder + "garment.pac", folder + "cotton.png"}));
    // The target path serves gzip input only; a zip archive goes to a folder instead and leaves
    // the path unused.
    EXPECT_FALSE(QFile::exists(Path("unused")));
}

TEST_F(ZipUtilityTest, OpenFileUngzipped)
{
    const QByteArray text = Noise(40000, 7);
    const QString plain = Path("plain.pos");
    const QString packed = Path("packed.pos");
    const QString broken = Path("broken.pos");
    ASSERT_TRUE(WriteZipBytes(plain, text));
    ASSERT_TRUE(WriteZipBytes(packed, GzipOf(text)));
    // The first 1000 bytes of a gzip file of about 40,000 have a valid signature but no end.
    ASSERT_TRUE(WriteZipBytes(broken, GzipOf(text).left(1000)));
    const QString temp = Path("temp.bin");

    for (const QString& path : {plain, packed}) {
        SCOPED_TRACE(path.toStdString());
        bool wasGzip = false;
        FILE* file = OpenFileUngzipped(path, temp, wasGzip);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(wasGzip, path == packed);
        // The temporary file exists only for gzip input, so wasGzip also tells the caller whether
        // there is one to remove.
        EXPECT_EQ(QFile::exists(temp), wasGzip);
        // Ten bytes longer than the text, so surplus data would show: fread is asked for 40,010
        // and must return 40,000.
        QByteArray read(text.size() + 10, '\0');
        EXPECT_EQ(std::fread(read.data(), 1, std::size_t(read.size()), file), std::size_t(text.size()));
        read.truncate(text.size());
        EXPECT_EQ(read, text);
        // Closed before the removal, as Windows does not normally delete a file that is still
        // open.
        std::fclose(file);
        QFile::remove(temp);
    }
    bool wasGzip = false;
    EXPECT_EQ(OpenFileUngzipped(broken, temp, wasGzip), nullptr);
    // A failed inflation clears its temporary file away itself, since the caller gets a null
    // handle and has nothing to clean up.
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(OpenFileUngzipped(Path("missing"), temp, wasGzip), nullptr);
}

}  // namespace
}  // namespace Tandrel
