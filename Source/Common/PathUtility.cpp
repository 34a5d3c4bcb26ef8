/*
 * Splits and rebuilds path strings, looks for files that have moved, and runs the private
 * temporary folder in which working folders are created and deleted. GetTempFolderPath is the
 * centre: whatever names, creates, searches or deletes temporary entries asks it for the root, and
 * it checks owner and mode anew on each call. The two folder removals first pass
 * CanonicalFolderInTemp, then collect entries with children before their folder, the order
 * RemoveEntries needs. ResolveFilePath tries the program folder, while FindMissingFile tries
 * search folders and then the temporary ones. The replacement root is the one piece of state kept
 * between calls, and a mutex guards it.
 */
#include "Common/PathUtility.h"

#include "Common/FolderContents.h"

#include "Common/StringUtility.h"
#include "Common/TRFileInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandrel {

namespace {

// Guards the replacement folder chosen when the usual one cannot be trusted.
std::mutex g_tempMutex;
// Has no final slash and is empty while the usual folder is in use. GetTempFolderPath alone reads
// and writes it, with the mutex held.
QString g_replacementTempRoot;

// True when the path is a real folder (not a link) owned by this user; a
// folder of ours that others may enter is closed to them first.
bool MakeFolderPrivate(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail on a link. The checks then run on the descriptor, so the
    // folder examined is the very one whose mode is changed, even if the name is pointed elsewhere
    // in between.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    // Mode 0755 has bits in 077 and is cut to 0700; a folder already at 0700 is left alone. When
    // fchmod fails, the folder counts as not private.
    if (ok && (info.st_mode & 077) != 0)
        ok = ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return ok;
}

QString MakeReplacementTempRoot(const QString& usualRoot)
{
    // mkdtemp overwrites the six X characters in place, so the array holds the name of the new
    // folder afterwards. It creates the folder itself, with mode 0700.
    QByteArray pattern = QFile::encodeName(usualRoot) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return QString();
    return QFile::decodeName(pattern);
}

bool FileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool Exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Lists below the folder, each subfolder after its contents. Links are
// entries of their own, so the walk never leaves the folder nor loops.
void CollectTree(const QString& folder, QDir::Filters filters, QStringList& out)
{
    // Hidden entries come only when the caller adds them to the filters. The removals pass Hidden
    // and System, because rmdir fails on a folder that still holds a dot file.
    const QStringList entries = QDir(folder).entryList(filters | QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry;
        const QFileInfo info(path);
        // isDir follows links and answers true for a link to a folder, so the second test is what
        // stops the descent there.
        if (info.isDir() && !info.isSymLink()) {
            CollectTree(path, filters, out);
            out.append(path);
        } else {
            out.append(path);
        }
    }
}

// The canonical form of a folder when it is the temporary folder or lies inside it.
QString CanonicalFolderInTemp(const QString& folder, bool& isTempRoot)
{
    // canonicalFilePath resolves links and "..", so a path is judged by where it really leads. It
    // is empty for a path that does not exist, which the test below turns into "not in the
    // temporary folder".
    const QString root = QFileInfo(GetTempFolderPath()).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    isTempRoot = !root.isEmpty() && canonical == root;
    if (root.isEmpty() || canonical.isEmpty())
        return QString();
    // The added slash keeps out siblings that merely share the prefix: "/tmp/tlm3d-1000-abcdef"
    // does not lie in "/tmp/tlm3d-1000".
    if (isTempRoot || canonical.startsWith(root + QLatin1Char('/')))
        return canonical;
    return QString();
}

}  // namespace

QString ReplaceFileExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty())
        return QString();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return extension;
    // The dot stays with the left part: "a/b.obj" with "mtl" gives "a/b.mtl".
    return path.left(dot + 1) + extension;
}

QString GetFolderPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return path.left(slash + 1);
}

QString GetFolderPathNoSlash(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return path;
    return path.left(slash);
}

bool HasFileExtension(const QString& path, QLatin1String extension)
{
    // The size test comes first because it keeps the index of the character before the extension
    // from going negative. That character must be a dot: for "x.zpac" and "pac" it is the "z" at
    // index 2, so the answer is false.
    return path.size() > extension.size() && path.endsWith(extension, Qt::CaseInsensitive) &&
           path[path.size() - extension.size() - 1] == QLatin1Char('.');
}

QString GetFileExtension(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    return path.mid(dot + 1);
}

QString GetFileNameFromPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return path;
    return path.mid(slash + 1);
}

QString ToForwardSlashes(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

void GetFileName(const QString& path, QString& fileName)
{
    fileName = QFileInfo(path).fileName();
}

void GetFolderOfFile(const QString& path, QString& folder)
{
    folder = QFileInfo(path).path() + QLatin1Char('/');
}

QString InsertFileNameSuffix(const QString& path, const QString& suffix)
{
    // completeBaseName runs up to the last dot, so "b.c.png" with the suffix "_n" becomes
    // "b.c_n.png" in the same folder.
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + suffix + QLatin1Char('.') +
           info.suffix();
}

QString GetApplicationDirPath()
{
    QString folder;
    // Qt can tell the program's folder only once an application object exists. Before that, the
    // link /proc/self/exe is resolved to the executable and its folder is taken.
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    else
        folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return folder + QLatin1Char('/');
}

QString GetHomeFolderPath()
{
    return QDir::homePath() + QLatin1Char('/');
}

QString GetSystemTempPath()
{
    // Qt answers an empty path when TMPDIR names a folder that is gone; the
    // private folder would then be made at the file system's root.
    const QString system = QDir::tempPath();
    return system.isEmpty() ? QStringLiteral("/tmp") : system;
}

QString GetTempFolderPath()
{
    // Held for the whole call, so two threads that both find the usual folder unusable cannot each
    // choose a replacement.
    std::lock_guard<std::mutex> lock(g_tempMutex);
    // Once chosen, the replacement is preferred to the usual folder. The mkdir brings it back if
    // it was deleted during the run; its result is ignored because MakeFolderPrivate decides
    // whether the folder can be used.
    if (!g_replacementTempRoot.isEmpty()) {
        ::mkdir(QFile::encodeName(g_replacementTempRoot).constData(), S_IRWXU);
        if (MakeFolderPrivate(g_replacementTempRoot))
            return g_replacementTempRoot + QLatin1Char('/');
        // Forgetting the replacement sends the call on to the usual folder, and to a new
        // replacement if that one fails too.
        g_replacementTempRoot.clear();
    }

    const QString root = GetSystemTempPath() + QStringLiteral("/tlm3d-") + QString::number(::geteuid());
    // EEXIST is the normal outcome from the second call on. After any other error the message is
    // printed and the flow continues: if the folder is missing, MakeFolderPrivate fails and a
    // replacement is made.
    if (::mkdir(QFile::encodeName(root).constData(), S_IRWXU) != 0 && errno != EEXIST)
        std::fprintf(stderr, "Cannot create the temporary folder %s\n", QFile::encodeName(root).constData());
    if (MakeFolderPrivate(root))
        return root + QLatin1Char('/');

    std::fprintf(stderr, "The temporary folder %s is not a private folder of this user; using another one\n",
                 QFile::encodeName(root).constData());
    g_replacementTempRoot = MakeReplacementTempRoot(root);
    if (g_replacementTempRoot.isEmpty())
        return QString();
    return g_replacementTempRoot + QLatin1Char('/');
}

QString CreateRandomTempFolder()
{
    const QString root = GetTempFolderPath();
    if (root.isEmpty())
        return QString();
    // mkdir fails on an existing name, so a folder is never shared with an
    // earlier load; a taken name just draws another number.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Draws 0 to 2147483646, written in decimal as the folder's name.
        const quint32 number = QRandomGenerator::global()->bounded(quint32(0x7fffffff));
        const QString folder = root + QString::number(number);
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
            return folder + QLatin1Char('/');
        // Only a taken name is worth another draw. Other errors, such as a missing permission or a
        // full disk, would most likely meet the next number too.
        if (errno != EEXIST)
            break;
    }
    std::fprintf(stderr, "Cannot create a folder in the temporary folder %s\n", QFile::encodeName(root).constData());
    return QString();
}

}  // namespace Tandrel

namespace Tandrel {

void MakeTempFilePath(const QString& path, QString& tempPath)
{
    tempPath = GetTempFolderPath() + QFileInfo(path).fileName() + QStringLiteral(".tmp");
}

void GetTempCopyPath(const QString& path, QString& tempPath)
{
    // Only the file name is kept, so "a/x.obj" and "b/x.obj" get the same path.
    // MakeRandomTempFilePath is the variant that gives each call a folder of its own.
    tempPath = GetTempFolderPath() + QFileInfo(path).fileName();
}

QString MakeRandomTempFilePath(const QString& path)
{
    // The folder is created at once, the file is not. It stays until someone removes it, which
    // RemoveFolderTree does when given the returned file path.
    const QString folder = CreateRandomTempFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QFileInfo(path).fileName();
}

bool IsGarmentFileOutsideTemp(const TRFileInfo& info)
{
    const QString suffix = info.GetSuffix();
    if (suffix.compare(QLatin1String("zpac"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QLatin1String("pac"), Qt::CaseInsensitive) != 0)
        return false;
    // GetTempFolderPath ends with a slash, so one is added here for the two to match. Whole
    // strings are compared, so a subfolder of the temporary folder does not count as the temporary
    // folder.
    const QString folder = info.GetFolder() + QLatin1Char('/');
    return folder.compare(GetTempFolderPath(), Qt::CaseInsensitive) != 0 &&
           folder.compare(QLatin1String("./"), Qt::CaseInsensitive) != 0;
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool MakeFolder(const QString& path)
{
    // The folder is looked for first because QDir::mkdir returns false for one that already
    // exists.
    return FolderExists(path) || (!path.isEmpty() && QDir().mkdir(path));
}

bool RemoveFile(const QString& path)
{
    return !path.isEmpty() && QFile::remove(path);
}

bool IsFileWritable(const QString& path)
{
    // Asked of the file system: opening the file to find out would create
    // one where there was none, and a reader must never open for writing.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists())
        return !info.isDir() && ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
    // For a missing file the question moves to its folder: making a new entry there takes both
    // write and search permission.
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && ::access(QFile::encodeName(folder.filePath()).constData(), W_OK | X_OK) == 0;
}

QString NonRegularFileKind(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

bool ResolveFilePath(QString& path)
{
    if (path.isEmpty())
        return false;
    if (FileExists(path))
        return true;

    const QString applicationDir = GetApplicationDirPath();
    const QStringList components = path.split(QLatin1Char('/'));
    // Each pass drops one more leading folder. "/old/res/a.png" is tried below the program folder
    // as "res/a.png" and then as "a.png"; the last component is not followed by a slash, so its
    // pass removes nothing and repeats the last candidate.
    QString rest = path;
    for (const QString& component : components) {
        // An empty component is the root of an absolute path or a doubled
        // slash; removing "/" would glue the remaining folders together.
        if (component.isEmpty())
            continue;
        rest.remove(component + QLatin1Char('/'));
        // Slashes left at the front are skipped because applicationDir already ends with one.
        qsizetype start = 0;
        while (start < rest.size() && rest[start] == QLatin1Char('/'))
            ++start;
        path = applicationDir + rest.mid(start);
        if (FileExists(path))
            return true;
    }
    return false;
}

bool FindMissingFile(QString& path, const QStringList& folders)
{
    const QString stripped = StripQuotes(path);
    // Exists accepts folders as well as files, here and in the searches below, so a caller that
    // needs a regular file must check that itself.
    if (Exists(stripped)) {
        path = stripped;
        return true;
    }
    const QFileInfo info(stripped);
    const QString name = info.fileName();
    if (name.isEmpty())
        return false;

    // The name of the file's own folder, for a search folder that holds a copy of that folder.
    const QString ownFolder = info.absolutePath();
    qsizetype separator = ownFolder.lastIndexOf(QLatin1Char('/'));
    if (separator < 0)
        separator = ownFolder.lastIndexOf(QLatin1Char('\\'));
    // For "/x/tex/a.png" this is "tex", so a search folder "/m" is tried as "/m/a.png" and then as
    // "/m/tex/a.png".
    const QString ownFolderName = separator < 0 ? QString() : ownFolder.mid(separator + 1);

    for (const QString& searchFolder : folders) {
        QString folder = StripQuotes(searchFolder);
        if (folder.isEmpty())
            continue;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        QString candidate = folder + name;
        if (Exists(candidate)) {
            path = candidate;
            return true;
        }
        if (separator < 0)
            continue;
        candidate = folder + ownFolderName + QLatin1Char('/') + name;
        if (Exists(candidate)) {
            path = candidate;
            return true;
        }
    }

    // Files unpacked by an earlier load sit in the random temporary folders.
    const QString tempFolder = GetTempFolderPath();
    if (tempFolder.isEmpty())
        return false;
    const QStringList entries = QDir(tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Several loads may have unpacked a file of the same name; the first folder in listing order
    // that holds one wins. Only direct children of each random folder are looked at.
    for (const QString& entry : entries) {
        const QString folder = tempFolder + entry + QLatin1Char('/');
        if (FolderExists(folder) && Exists(folder + name)) {
            path = folder + name;
            return true;
        }
    }
    return false;
}

bool LocateFile(QString& path)
{
    // With no search folders, what remains is the path itself and the subfolders of the temporary
    // folder.
    return FindMissingFile(path, QStringList());
}

bool LocateFileInFolder(QString& path, const QString& folder)
{
    return FindMissingFile(path, QStringList{folder});
}

QStringList ListFilesRecursively(const QString& folder)
{
    QStringList out;
    CollectTree(folder, QDir::Filters(), out);
    return out;
}

bool CopyToTempIfNotWritable(const QString& path, QString& out)
{
    QString resolved = path;
    if (!ResolveFilePath(resolved))
        return false;
    // Set before the writability test, so that a false result still leaves a path the caller can
    // read from. False therefore covers a file that is writable already as well as a copy that
    // failed.
    out = resolved;
    if (IsFileWritable(resolved))
        return false;
    const QString copy = MakeRandomTempFilePath(resolved);
    if (copy.isEmpty())
        return false;
    if (!QFile::copy(resolved, copy)) {
        std::fprintf(stderr, "Cannot copy %s to the temporary folder\n", QFile::encodeName(resolved).constData());
        // The copy's path stands for its folder here, so the random folder just made goes even
        // when no file was written into it.
        RemoveFolderTree(copy);
        return false;
    }
    // The copy keeps the original's read-only permission bits; it is ours to change.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out = copy;
    return true;
}

namespace {

// Removes each entry, children before their folder; a link is removed, never
// followed. True when every entry went.
bool RemoveEntries(const QStringList& entries)
{
    // A failure is counted but does not stop the loop, so as much as possible is removed and only
    // the result tells that something stayed.
    int failures = 0;
    for (const QString& entry : entries) {
        const QFileInfo entryInfo(entry);
        // rmdir takes only empty folders, which is why the list must hold children first. A link
        // to a folder goes to QFile::remove, which deletes the link and leaves its target.
        const bool removed = entryInfo.isDir() && !entryInfo.isSymLink() ? QDir().rmdir(entry) : QFile::remove(entry);
        if (!removed)
            ++failures;
    }
    return failures == 0;
}

}  // namespace

bool RemoveFolderTree(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Nothing to remove and nothing to warn of: at exit a frame folder can
    // go with the temporary folder before its owner does.
    if (!info.exists() && !info.isSymLink() && !QFileInfo::exists(info.absolutePath()))
        return false;
    // Only a real folder stands for itself. A file, a link or a missing name stands for the folder
    // around it: given "123/a.obj" in the temporary folder, the whole of "123" goes.
    const bool namesFolder = info.isDir() && !info.isSymLink();
    const QString folder = namesFolder ? path : info.absolutePath();
    bool isTempRoot = false;
    const QString target = CanonicalFolderInTemp(folder, isTempRoot);
    // The temporary root may go only when it is named itself. Without the second test, a file
    // lying directly in it would take the working folders of all other loads along.
    if (target.isEmpty() || (isTempRoot && !namesFolder)) {
        std::fprintf(stderr, "Refusing to remove %s: not a folder inside the temporary folder\n",
                     QFile::encodeName(path).constData());
        return false;
    }

    QStringList entries;
    // System brings in broken links, pipes and sockets; left out of the list, they would stay and
    // make the rmdir of their folder fail.
    CollectTree(target, QDir::Hidden | QDir::System, entries);
    entries.append(target);
    return RemoveEntries(entries);
}

bool RemoveFolderContents(const QString& path, const QStringList& keepPatterns)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Nothing to remove and nothing to warn of: at exit a frame folder can
    // go with the temporary folder before its owner does.
    if (!info.exists() && !info.isSymLink() && !QFileInfo::exists(info.absolutePath()))
        return false;
    const bool namesFolder = info.isDir() && !info.isSymLink();
    bool isTempRoot = false;
    // The temporary root is accepted here as well, because the folder itself stays and only its
    // contents go.
    const QString target = CanonicalFolderInTemp(namesFolder ? path : info.absolutePath(), isTempRoot);
    if (target.isEmpty()) {
        std::fprintf(stderr, "Refusing to empty %s: not a folder inside the temporary folder\n",
                     QFile::encodeName(path).constData());
        return false;
    }

    QStringList entries;
    const QDir folder(target);
    // The patterns select files directly in the folder. A subfolder whose name matches is still
    // removed, and so are matching files further down.
    const QStringList kept = folder.entryList(keepPatterns, QDir::Files | QDir::Hidden | QDir::System);
    const QStringList top =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : top) {
        // An empty pattern list means "no name filter" to entryList, so kept then holds every
        // file; without the first test nothing but folders would be removed.
        if (!keepPatterns.isEmpty() && kept.contains(name))
            continue;
        const QString entry = target + QLatin1Char('/') + name;
        const QFileInfo entryInfo(entry);
        if (entryInfo.isDir() && !entryInfo.isSymLink())
            CollectTree(entry, QDir::Hidden | QDir::System, entries);
        entries.append(entry);
    }
    return RemoveEntries(entries);
}

QString ResolveModelFileName(const QString& name, const QString& folder)
{
    QString portable = name.trimmed();
    portable.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // No file system name holds a NUL.
    if (portable.isEmpty() || portable.contains(QChar(0)))
        return QString();
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // A drive letter or a leading slash names a place on the writer's machine.
    const bool foreignAbsolute = portable.startsWith(QLatin1Char('/')) ||
                                 (portable.size() > 1 && portable[1] == QLatin1Char(':'));
    if (!foreignAbsolute && FileExists(base + portable))
        return base + portable;
    // "C:\tex\a.jpg" has become "C:/tex/a.jpg" by now and leaves "a.jpg". A name that ends with a
    // slash leaves nothing and is given up.
    const QString leaf = portable.mid(portable.lastIndexOf(QLatin1Char('/')) + 1);
    if (leaf.isEmpty())
        return QString();
    if (FileExists(base + leaf))
        return base + leaf;
    const QDir dir(base.isEmpty() ? QStringLiteral(".") : base);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    // On a case-sensitive file system only a comparison with the listing finds "A.JPG" for
    // "a.jpg". The name is returned as it is spelled on disk.
    for (const QString& entry : entries) {
        if (entry.compare(leaf, Qt::CaseInsensitive) == 0)
            return base + entry;
    }
    // Keeping the written folders matters for this last search: for "C:/tex/a.jpg" the file's own
    // folder name is "tex", so "tex/a.jpg" below the model's folder is tried too.
    QString located = base + portable;
    if (LocateFileInFolder(located, base))
        return located;
    return QString();
}

QString GetBaseNameFromPath(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Greater than 0, not 0 or more, keeps ".profile" whole; "a.tar.gz" gives "a.tar".
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace Tandrel
