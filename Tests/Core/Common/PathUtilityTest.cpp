/*
 * Exercises the path, temporary-folder and file-system helpers against the real file system of a
 * Linux machine. The first tests feed plain strings to the path functions; the later ones build
 * small trees in QTemporaryDir folders, under the user's temporary root or beside the program, and
 * check what the helpers return and what is left on disk. The tests share process-wide state: the
 * TMPDIR variable, the number locale and the per-user temporary root. Those that change TMPDIR or
 * the locale put it back before the next test runs. Random folders are made by
 * CreateRandomTempFolder or MakeRandomTempFilePath and removed through RemoveFolderTree, so each
 * such test also checks that pair together.
 */
#include "Common/PathUtility.h"
#include "Common/TRAssert.h"
#include "Common/TRFileInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandrel {
namespace {

// Creates the file or cuts an existing one to nothing, then writes the bytes. An empty array also
// succeeds, since write() returns 0 and that equals its size. The parent folder must exist
// already.
bool WriteFile(const QString& path, const QByteArray& bytes = "data")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Uses lstat, so a link named without a trailing slash shows its own mode and not that of its
// target. A failed lookup gives 0, which fails both the S_ISDIR and the 0700 checks and so cannot
// pass for a private folder.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

// Turns a path into text that a gtest failure message can stream.
std::string S(const QString& text)
{
    return text.toStdString();
}

TEST(PathStrings, PureOperations)
{
    // Everything after the last dot is swapped. With no dot nothing of the path is kept, so
    // "C:/a/b" becomes just "png"; callers have to pass a path that has an extension.
    EXPECT_EQ(ReplaceFileExtension("C:/a/b.pac", "png"), "C:/a/b.png");
    EXPECT_EQ(ReplaceFileExtension("C:/a/b", "png"), "png");
    EXPECT_EQ(ReplaceFileExtension("C:/a.d/b", "png"), "C:/a.png");  // the last '.' anywhere
    EXPECT_EQ(ReplaceFileExtension("", "png"), "");

    EXPECT_EQ(GetFolderPath("C:/a/b.pac"), "C:/a/");
    EXPECT_EQ(GetFolderPath("b.pac"), "");
    EXPECT_EQ(GetFolderPath(""), "");

    // Differs from GetFolderPath on a bare name: "b.pac" comes back whole here, but as an empty
    // string there.
    EXPECT_EQ(GetFolderPathNoSlash("C:/a/b.pac"), "C:/a");
    EXPECT_EQ(GetFolderPathNoSlash("b.pac"), "b.pac");
    EXPECT_EQ(GetFolderPathNoSlash(QString()), "");

    EXPECT_EQ(GetFileExtension("C:/a/b.pac"), "pac");
    // A path without a dot comes back whole, so an empty result is no test for a missing
    // extension. A dot in a folder name counts too, hence "d/b" for "C:/a.d/b".
    EXPECT_EQ(GetFileExtension("C:/a/b"), "C:/a/b");
    EXPECT_EQ(GetFileExtension("C:/a.d/b"), "d/b");
    EXPECT_EQ(GetFileExtension(""), "");

    EXPECT_EQ(GetFileNameFromPath("C:/a/b.pac"), "b.pac");
    EXPECT_EQ(GetFileNameFromPath("b.pac"), "b.pac");
    EXPECT_EQ(GetFileNameFromPath("C:/a/"), "");
    EXPECT_EQ(GetFileNameFromPath(QString()), "");

    EXPECT_EQ(ToForwardSlashes("C:\\a\\b.pac"), "C:/a/b.pac");
    EXPECT_EQ(ToForwardSlashes(QString()), "");
}

TEST(PathInfo, FileNamesAndFolders)
{
    QString out;
    GetFileName("/x/y/a.txt", out);
    EXPECT_EQ(out, "a.txt");
    // A bare name gives "./", a folder that can be put before a file name, where GetFolderPath
    // gives an empty string.
    GetFolderOfFile("a.txt", out);
    EXPECT_EQ(out, "./");
    GetFolderOfFile("/x/y/a.txt", out);
    EXPECT_EQ(out, "/x/y/");

    // The suffix goes before the last dot, so "b.tar.gz" becomes "b.tar_x.gz". A name without an
    // extension gains a trailing dot, and a bare name comes back absolute, under the current
    // folder.
    EXPECT_EQ(InsertFileNameSuffix("/a/b.tar.gz", "_x"), "/a/b.tar_x.gz");
    EXPECT_EQ(InsertFileNameSuffix("/a/b", "_x"), "/a/b_x.");
    EXPECT_EQ(InsertFileNameSuffix("b.png", "_x"), QDir::currentPath() + "/b_x.png");

    const QString applicationDir = GetApplicationDirPath();
    EXPECT_TRUE(applicationDir.endsWith('/'));
    // Joined without a separator, which works because the folder ends in a slash. Finding the
    // running executable there proves it is the program's folder and not the current one.
    EXPECT_TRUE(QFileInfo(applicationDir + QFileInfo(QCoreApplication::applicationFilePath()).fileName()).isFile());
    EXPECT_TRUE(GetHomeFolderPath().endsWith('/'));
}

TEST(TempFolder, IsPrivateToTheUser)
{
    const QString temp = GetTempFolderPath();
    ASSERT_FALSE(temp.isEmpty());
    // The effective user id in the name gives each user a separate root, for example
    // "/tmp/tlm3d-1000/" for user 1000.
    EXPECT_EQ(temp, QDir::tempPath() + "/tlm3d-" + QString::number(::geteuid()) + "/");
    const mode_t mode = ModeOf(temp);
    EXPECT_TRUE(S_ISDIR(mode));
    EXPECT_EQ(mode & 0777, 0700u);

    // Opened up by someone: closed again on the next request.
    ASSERT_EQ(::chmod(QFile::encodeName(temp).constData(), 0777), 0);
    // The path stays the same: the loosened folder is tightened in place, not replaced by another
    // one.
    EXPECT_EQ(GetTempFolderPath(), temp);
    EXPECT_EQ(ModeOf(temp) & 0777, 0700u);
}

// The usual name taken by something that is not our private folder.
class UntrustedTempRootTest : public ::testing::Test {
protected:
    // Points TMPDIR at a folder of the test's own, where the usual root does not exist yet. Both
    // QTemporaryDir members are built before this runs, so they lie in the original temporary
    // folder, and m_elsewhere is not inside m_systemTemp.
    void SetUp() override
    {
        ASSERT_TRUE(m_systemTemp.isValid());
        m_oldTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path()));
        // Has no trailing slash, so that a link or a plain file can be created under this very
        // name.
        m_usualRoot = m_systemTemp.path() + "/tlm3d-" + QString::number(::geteuid());
    }
    // qgetenv gives an empty array for an unset variable as well as for an empty one, and both end
    // up unset here. It runs before the members are destroyed, so TMPDIR no longer names
    // m_systemTemp when that folder is deleted.
    void TearDown() override
    {
        if (m_oldTmpDir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmpDir);
    }

    QTemporaryDir m_systemTemp;
    // The target of the planted link. It has to stay empty, since an entry in it would mean that
    // something was written through the link.
    QTemporaryDir m_elsewhere;
    QByteArray m_oldTmpDir;
    QString m_usualRoot;
};

TEST_F(UntrustedTempRootTest, LinkOrFileUnderTheUsualNameIsNeverUsed)
{
    // Creates the link at m_usualRoot, pointing to m_elsewhere; the first argument is the target.
    ASSERT_TRUE(QFile::link(m_elsewhere.path(), m_usualRoot));
    const QString temp = GetTempFolderPath();
    ASSERT_FALSE(temp.isEmpty());
    // The canonical path resolves links, so a root that still led into the other folder would show
    // here even if its text looked different.
    EXPECT_FALSE(QFileInfo(temp).canonicalFilePath().startsWith(m_elsewhere.path()));
    // The replacement is the usual name plus "-" and a further part, beside the taken name. The
    // link itself is left where it is.
    EXPECT_TRUE(temp.startsWith(m_usualRoot + "-")) << S(temp);
    EXPECT_EQ(ModeOf(temp) & 0777, 0700u);
    EXPECT_EQ(GetTempFolderPath(), temp);  // kept for the rest of the run

    const QString folder = CreateRandomTempFolder();
    EXPECT_TRUE(folder.startsWith(temp));
    EXPECT_TRUE(QDir(m_elsewhere.path()).isEmpty());

    // Removed at the end of a session, it comes back private on the next request.
    ASSERT_TRUE(RemoveFolderTree(temp));
    // RemoveFolderTree accepts the root itself. The next request has to recreate the same
    // replacement path, because paths handed out earlier in the run start with it.
    EXPECT_EQ(GetTempFolderPath(), temp);
    EXPECT_EQ(ModeOf(temp) & 0777, 0700u);
}

TEST_F(UntrustedTempRootTest, PlainFileUnderTheUsualName)
{
    // A plain file blocks the name just as a link does: no folder can be made there, so another
    // root has to be chosen.
    ASSERT_TRUE(WriteFile(m_usualRoot));
    const QString temp = GetTempFolderPath();
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_NE(temp, m_usualRoot + "/");
    EXPECT_TRUE(S_ISDIR(ModeOf(temp)));
}

TEST_F(UntrustedTempRootTest, MissingSystemFolderFallsBackToTmp)
{
    // Names a folder that does not exist. TearDown puts the old TMPDIR back whatever value the
    // test leaves in it.
    qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path() + "/gone"));
    EXPECT_EQ(GetSystemTempPath(), QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path()));
    // An existing folder is returned in canonical form, with links resolved, so the expected value
    // has to be canonical too.
    EXPECT_EQ(GetSystemTempPath(), QFileInfo(m_systemTemp.path()).canonicalFilePath());
}

TEST(TempFolder, RandomFoldersAreNewPrivateAndDistinct)
{
    const QString temp = GetTempFolderPath();
    // Applied to what follows the root: "/tmp/tlm3d-1000/123/" leaves "123/", which matches. A
    // second level or a letter would not.
    const QRegularExpression decimalFolder("^\\d+/$");
    QSet<QString> seen;
    QStringList made;
    for (int i = 0; i < 50; ++i) {
        const QString folder = CreateRandomTempFolder();
        ASSERT_TRUE(folder.startsWith(temp));
        EXPECT_TRUE(decimalFolder.match(folder.mid(temp.size())).hasMatch()) << S(folder);
        EXPECT_FALSE(seen.contains(folder));
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
        seen.insert(folder);
        made.append(folder);
        // Leave something behind, so a reused folder would show.
        ASSERT_TRUE(WriteFile(folder + "left.txt"));
    }
    // Removed after the loop and not inside it, because a freed name could be handed out again and
    // make the distinctness check meaningless.
    for (const QString& folder : made)
        EXPECT_TRUE(RemoveFolderTree(folder));
}

TEST(TempFolder, TemporaryFilePaths)
{
    const QString temp = GetTempFolderPath();
    QString out;
    // The ".tmp" is added after the full name and does not replace the extension; GetTempCopyPath
    // keeps the name as it is. Both put the file directly under the root, with no folder of its
    // own.
    MakeTempFilePath("/x/y/shirt.zpac", out);
    EXPECT_EQ(out, temp + "shirt.zpac.tmp");
    GetTempCopyPath("/x/y/shirt.zpac", out);
    EXPECT_EQ(out, temp + "shirt.zpac");

    // Makes the random folder but not the file, so the caller can write to the path at once and
    // has to remove the folder later.
    const QString random = MakeRandomTempFilePath("/x/y/shirt.zpac");
    EXPECT_TRUE(random.startsWith(temp));
    EXPECT_TRUE(random.endsWith("/shirt.zpac"));
    EXPECT_TRUE(FolderExists(GetFolderPath(random)));
    EXPECT_FALSE(QFile::exists(random));
    // The file was never created, yet its path is enough for RemoveFolderTree to find and remove
    // the random folder around it.
    EXPECT_TRUE(RemoveFolderTree(random));
    EXPECT_FALSE(FolderExists(GetFolderPath(random)));
}

TEST(TempFolder, GarmentOutsideTemp)
{
    const QString temp = GetTempFolderPath();
    // A garment counts as inside only when it lies directly in the root, compared without regard
    // to case; one level down, as in "123/a.zpac", it counts as outside. A bare name is not
    // outside, and ".zfab" is no garment extension, so it gives false wherever the file lies.
    const struct {
        QString path;
        bool outside;
    } cases[] = {
        {temp + "a.ZPAC", false},
        {temp.toUpper() + "a.zpac", false},
        {temp + "a.pac", false},
        {"a.pac", false},
        {"/home/someone/a.zpac", true},
        {"/home/someone/a.Pac", true},
        {temp + "123/a.zpac", true},
        {"/home/someone/a.zfab", false},
    };
    for (const auto& c : cases) {
        TRFileInfo info;
        info.SetFile(c.path);
        EXPECT_EQ(IsGarmentFileOutsideTemp(info), c.outside) << S(c.path);
    }
}

TEST(FileSystem, FoldersAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/sub";
    EXPECT_FALSE(FolderExists(folder));
    EXPECT_FALSE(FolderExists(""));
    EXPECT_TRUE(MakeFolder(folder));
    EXPECT_TRUE(MakeFolder(folder));  // already there
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(MakeFolder(dir.path() + "/x/y"));  // one level only

    const QString file = folder + "/f.txt";
    EXPECT_FALSE(RemoveFile(file));
    // An empty file is still a file, which RemoveFile has to delete and FolderExists has to
    // reject.
    ASSERT_TRUE(WriteFile(file, QByteArray()));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(FolderExists(file));
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(QFile::exists(file));
}

// The write test asks the file system: a reader's probe must not make a
// file where there was none.
TEST(FileSystem, WritabilityIsAskedWithoutOpening)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.path() + "/new.zpac";
    // A file that does not exist yet counts as writable when its folder exists, and asking does
    // not create it. With the folder missing the answer is no.
    EXPECT_TRUE(IsFileWritable(missing));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(IsFileWritable(dir.path() + "/missing/f.txt"));
    EXPECT_FALSE(IsFileWritable(dir.path()));
    EXPECT_FALSE(IsFileWritable(QString()));

    const QString file = dir.path() + "/kept.zpac";
    ASSERT_TRUE(WriteFile(file, "garment"));
    EXPECT_TRUE(IsFileWritable(file));
    const QString pipe = dir.path() + "/pipe.zpac";
    // Opening a pipe for writing waits until a reader opens the other end, and there is none here.
    // A check that opened the file that way would hang on this line's pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(IsFileWritable(pipe));
}

TEST(FileSystem, NonRegularFilesSayWhatTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/a.zpac";
    ASSERT_TRUE(WriteFile(file));
    const QString pipe = dir.path() + "/pipe.zpac";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString toDevice = dir.path() + "/zero.zpac";
    // The kind is judged by what a link leads to: this one counts as a device, while the link to a
    // regular file reports nothing special.
    ASSERT_TRUE(QFile::link("/dev/zero", toDevice));
    const QString toFile = dir.path() + "/link.zpac";
    ASSERT_TRUE(QFile::link(file, toFile));

    // An empty kind means a regular file or no file at all, so callers cannot take it as proof
    // that the path exists.
    const struct {
        QString path;
        QString kind;
    } cases[] = {
        {file, QString()},
        {toFile, QString()},
        {dir.path() + "/missing.zpac", QString()},
        {QString(), QString()},
        {dir.path(), "a folder"},
        {pipe, "a named pipe"},
        {toDevice, "a device"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NonRegularFileKind(c.path), c.kind) << c.path.toStdString();
}

// Puts a small model tree beside the program, since ResolveFilePath searches there. The process id
// in the folder name keeps test runs going on at the same time apart.
class ApplicationFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_top = "ResolveTest-" + QString::number(::getpid());
        ASSERT_TRUE(QDir(GetApplicationDirPath()).mkpath(m_top + "/Model/Avatar"));
        ASSERT_TRUE(WriteFile(GetApplicationDirPath() + m_top + "/Model/Avatar/a.avt"));
    }
    void TearDown() override { QDir(GetApplicationDirPath() + m_top).removeRecursively(); }

    QString m_top;
};

TEST_F(ApplicationFolderTest, ResolveRebasesOnTheProgramFolder)
{
    const QString expected = GetApplicationDirPath() + m_top + "/Model/Avatar/a.avt";
    // The first two paths begin with install folders of another machine. Resolving drops that
    // beginning and looks for the rest, from m_top on, under the program's folder; a path that is
    // right already comes out unchanged.
    for (const QString& stored : {"C:/Old/Install/" + m_top + "/Model/Avatar/a.avt",
                                  "/home/someone/Install/" + m_top + "/Model/Avatar/a.avt", expected}) {
        // Worked on as a copy, because ResolveFilePath rewrites its argument.
        QString path = stored;
        EXPECT_TRUE(ResolveFilePath(path)) << S(stored);
        EXPECT_EQ(path, expected);
    }

    // The argument changes on failure too, so a caller that still needs the stored path must keep
    // its own copy. FindMissingFile, in contrast, leaves the path alone when it fails.
    QString missing = "C:/Old/x.avt";
    EXPECT_FALSE(ResolveFilePath(missing));
    EXPECT_EQ(missing, GetApplicationDirPath() + "x.avt");  // the last candidate
    QString empty;
    EXPECT_FALSE(ResolveFilePath(empty));
}

TEST(FindMissingFile, SearchOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("search/Textures"));
    ASSERT_TRUE(QDir(root).mkpath("other"));
    ASSERT_TRUE(WriteFile(root + "/here.png"));
    ASSERT_TRUE(WriteFile(root + "/search/flat.png"));
    ASSERT_TRUE(WriteFile(root + "/search/Textures/nested.png"));

    // Quotes around the path are stripped before the lookup, and the result comes back without
    // them. The file is where the path says, so an empty list of search folders is enough.
    QString path = "\"" + root + "/here.png\"";
    EXPECT_TRUE(FindMissingFile(path, {}));
    EXPECT_EQ(path, root + "/here.png");

    path = "/gone/Textures/flat.png";
    // The first folder lacks the file, so the search goes on to the second, whose quotes are
    // stripped as well. The file lies directly in it although the old path had it under
    // "Textures".
    EXPECT_TRUE(FindMissingFile(path, {root + "/other/", "\"" + root + "/search/\""}));
    EXPECT_EQ(path, root + "/search/flat.png");

    path = "/gone/Textures/nested.png";
    // When the bare name is not in the folder, the last folder of the old path is tried as well:
    // "Textures/nested.png" under "search/".
    EXPECT_TRUE(LocateFileInFolder(path, root + "/search/"));
    EXPECT_EQ(path, root + "/search/Textures/nested.png");

    path = "\"/gone/Textures/nowhere.png\"";
    EXPECT_FALSE(FindMissingFile(path, {root + "/search/"}));
    EXPECT_EQ(path, "\"/gone/Textures/nowhere.png\"");  // left as it was, quotes included
}

TEST(FindMissingFile, FindsFilesUnpackedIntoRandomTempFolders)
{
    const QString folder = CreateRandomTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString name = "unpacked-" + QString::number(::getpid()) + ".jpg";
    ASSERT_TRUE(WriteFile(folder + name));
    // Stays empty, so that a hit can come from nowhere but the random temporary folder.
    QTemporaryDir searched;

    QString path = "/gone/" + name;
    EXPECT_TRUE(FindMissingFile(path, {searched.path() + "/"}));
    EXPECT_EQ(path, folder + name);
    // Set back to the lost path, because the first search replaced it with the one it found.
    path = "/gone/" + name;
    EXPECT_TRUE(LocateFile(path));
    EXPECT_EQ(path, folder + name);
    EXPECT_TRUE(RemoveFolderTree(folder));
}

TEST(ListFiles, SubfoldersFollowTheirContentsAndLinksAreNotFollowed)
{
    QTemporaryDir dir, outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("b/c"));
    ASSERT_TRUE(WriteFile(root + "/a.txt"));
    ASSERT_TRUE(WriteFile(root + "/b/c/d.txt"));
    ASSERT_TRUE(WriteFile(outside.path() + "/secret.txt"));
    ASSERT_TRUE(QFile::link(outside.path(), root + "/link"));
    // A link back to the root: a listing that followed links would go round in this loop.
    ASSERT_TRUE(QFile::link(root, root + "/b/loop"));

    const QStringList listed = ListFilesRecursively(root);
    // Each folder comes after its contents, "b/c/d.txt" before "b/c" before "b", so deleting in
    // list order finds every folder already emptied. Links appear as single entries, and
    // "secret.txt" behind one is not listed.
    const QStringList expected = {root + "/a.txt", root + "/b/c/d.txt", root + "/b/c", root + "/b/loop",
                                  root + "/b", root + "/link"};
    EXPECT_EQ(listed, expected);
}

// A file that nobody may write, an administrator included; its path is
// empty when none can be made here. Permissions do not hold an
// administrator back, the immutable flag does; it is cleared again so that
// the folder can go.
class ReadOnlyFile {
public:
    // Leaves m_path empty at whichever step fails, and the test using it then skips its read-only
    // part. The file is written first, since neither kind of protection would let it be filled
    // afterwards.
    explicit ReadOnlyFile(const QTemporaryDir& dir)
    {
        const QString path = dir.path() + "/readonly.fab";
        if (!WriteFile(path, "fabric"))
            return;
        if (::geteuid() != 0) {
            if (QFile::setPermissions(path, QFileDevice::ReadOwner))
                m_path = path;
            return;
        }
        // Fails on file systems without inode flags or when the process lacks the right to set
        // them, even as administrator. m_path is set after success alone, so a file that is still
        // writable is not passed off as read-only.
        if (SetImmutable(path, true)) {
            m_path = path;
            m_immutable = true;
        }
    }
    // Has to run before the QTemporaryDir deletes its folder, because an immutable file cannot be
    // removed. Declare this object after the folder, since locals are destroyed in reverse order.
    ~ReadOnlyFile()
    {
        if (m_immutable)
            SetImmutable(m_path, false);
    }
    // A copy would clear the flag when it is destroyed, while the first object still presents the
    // file as read-only.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    const QString& Path() const { return m_path; }

private:
    static bool SetImmutable(const QString& path, bool on)
    {
        // Read access is enough to change the flags, and it has to be: once the file is immutable
        // it cannot be opened for writing, so clearing the flag would fail.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // Reads the present flags first, so that setting or clearing the one bit leaves the
        // others, which the file system may have set, as they were.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    // True only while the flag is set on the file; the other way of protecting it, by permissions,
    // needs nothing undone.
    bool m_immutable = false;
};

TEST(CopyToTemp, OnlyReadOnlyFilesAreCopied)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString writable = dir.path() + "/w.fab";
    ASSERT_TRUE(WriteFile(writable));
    QString out = "untouched";
    // False has two meanings, told apart by the output: a missing file leaves it untouched, a
    // writable file puts its own path there. True means a copy was made, and the output is the
    // path of that copy.
    EXPECT_FALSE(CopyToTempIfNotWritable(dir.path() + "/missing.fab", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(CopyToTempIfNotWritable(writable, out));
    EXPECT_EQ(out, writable);

    // Declared after dir, so the immutable flag is cleared before the folder is deleted.
    const ReadOnlyFile readOnlyFile(dir);
    const QString& readOnly = readOnlyFile.Path();
    if (readOnly.isEmpty())
        GTEST_SKIP() << "no read-only file available";
    ASSERT_TRUE(CopyToTempIfNotWritable(readOnly, out));
    EXPECT_TRUE(out.startsWith(GetTempFolderPath()));
    EXPECT_TRUE(out.endsWith("/" + QFileInfo(readOnly).fileName()));
    QFile original(readOnly), copy(out);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    // Closed before the folder holding it is removed.
    copy.close();
    EXPECT_TRUE(IsFileWritable(out));
    // Given the copy's path, it removes the whole random folder around it, which the next line
    // confirms.
    EXPECT_TRUE(RemoveFolderTree(out));
    EXPECT_FALSE(FolderExists(GetFolderPath(out)));
}

TEST(RemoveFolderTree, RemovesATemporaryFolderWithHiddenEntries)
{
    const QString folder = CreateRandomTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Makes a hidden folder inside a visible one. A plain directory listing leaves out names
    // starting with a dot, and the folders above could then not be removed.
    ASSERT_TRUE(QDir(folder).mkpath("x/.y"));
    ASSERT_TRUE(WriteFile(folder + "a.txt"));
    ASSERT_TRUE(WriteFile(folder + ".hidden"));
    ASSERT_TRUE(WriteFile(folder + "x/.y/z.txt"));
    EXPECT_TRUE(RemoveFolderTree(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(FolderExists(GetTempFolderPath()));
}

TEST(RemoveFolderTree, FilePathRemovesItsRandomFolderOnly)
{
    // A second random folder as a neighbour, to show that removing by file path takes one folder
    // and not all of them.
    const QString keep = CreateRandomTempFolder();
    const QString file = MakeRandomTempFilePath("/x/copy.fab");
    ASSERT_TRUE(WriteFile(file));
    ASSERT_TRUE(WriteFile(keep + "k.txt"));
    EXPECT_TRUE(RemoveFolderTree(file));
    EXPECT_FALSE(QFileInfo::exists(GetFolderPath(file)));
    EXPECT_TRUE(QFile::exists(keep + "k.txt"));
    EXPECT_TRUE(RemoveFolderTree(keep));
}

TEST(RemoveFolderTree, RefusesAnythingOutsideTheTemporaryFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(WriteFile(outside.path() + "/precious.txt"));
    const QString temp = GetTempFolderPath();
    const QString folder = CreateRandomTempFolder();
    // Both links lie inside a valid temporary folder but lead outside it, so comparing the start
    // of the path text would not be enough to refuse "link/precious.txt".
    ASSERT_TRUE(QFile::link(outside.path(), folder + "link"));
    ASSERT_TRUE(QFile::link(outside.path() + "/precious.txt", folder + "filelink"));
    const QString rootFile = temp + "root-file-" + QString::number(::getpid()) + ".tmp";
    ASSERT_TRUE(WriteFile(rootFile));

    // The fourth path starts inside the root as text, but its two ".." steps climb from the random
    // folder past the root to the system temporary folder, where the outside folder lies. A
    // missing folder, an empty path and "/" are refused as well.
    const QString refused[] = {
        outside.path(),
        outside.path() + "/precious.txt",  // a file path would take its whole folder
        folder + "link/precious.txt",
        folder + "../../" + QFileInfo(outside.path()).fileName(),
        rootFile,                          // its folder is the shared temporary folder
        temp + "no-such-folder/",
        "",
        "/",
    };
    for (const QString& path : refused)
        EXPECT_FALSE(RemoveFolderTree(path)) << S(path);
    // Checked after all the refusals, because a call could return false and still have deleted
    // something.
    EXPECT_TRUE(QFile::exists(outside.path() + "/precious.txt"));
    EXPECT_TRUE(QFile::exists(rootFile));
    EXPECT_TRUE(FolderExists(temp));

    // Links inside a temporary folder are removed, not followed; a link
    // names an entry of its folder, like a file.
    EXPECT_TRUE(RemoveFolderTree(folder + "link"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFile::exists(outside.path() + "/precious.txt"));
    // Deleted directly, since RemoveFolderTree refuses a file lying in the root itself.
    QFile::remove(rootFile);
}

// Text written by the program must not change with the user's number format.
void ExpectNumbersInCFormat()
{
    // Five digits, so that grouping would show: German formatting would print 12345 as "12.345".
    EXPECT_EQ(FormatAssertionLine("a.cpp", 12345), QByteArray("trAssert filePath = a.cpp, line = 12345\n"));
    const QString temp = GetTempFolderPath();
    const QString folder = CreateRandomTempFolder();
    EXPECT_TRUE(QRegularExpression("^\\d+/$").match(folder.mid(temp.size())).hasMatch()) << S(folder);
    EXPECT_TRUE(RemoveFolderTree(folder));
}

TEST(NumericLocale, CommaDecimalQtLocale)
{
    // A default-constructed QLocale copies the default in force at that moment, so this keeps the
    // old one for the end of the test.
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpectNumbersInCFormat();
    QLocale::setDefault(oldDefault);
}

TEST(NumericLocale, CommaDecimalCLocale)
{
    // With a null argument setlocale only reports the current name. It is copied into a string
    // because a later setlocale call may overwrite the buffer it points to.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Tries two common names for the same locale. A failed call changes nothing, so the skip has
    // nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE") == nullptr)
        GTEST_SKIP() << "no comma-decimal C locale installed";
    ExpectNumbersInCFormat();
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
}

}  // namespace
}  // namespace Tandrel
