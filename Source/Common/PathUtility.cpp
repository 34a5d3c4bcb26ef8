#include "Common/PathUtility.h"

#include <QDir>
#include <QFile>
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
QString g_replacementTempRoot;

// True when the path is a real folder (not a link) owned by this user; a
// folder of ours that others may enter is closed to them first.
bool MakeFolderPrivate(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 077) != 0)
        ok = ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return ok;
}

QString MakeReplacementTempRoot(const QString& usualRoot)
{
    QByteArray pattern = QFile::encodeName(usualRoot) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return QString();
    return QFile::decodeName(pattern);
}

}  // namespace

QString GetTempFolderPath()
{
    std::lock_guard<std::mutex> lock(g_tempMutex);
    if (!g_replacementTempRoot.isEmpty()) {
        ::mkdir(QFile::encodeName(g_replacementTempRoot).constData(), S_IRWXU);
        if (MakeFolderPrivate(g_replacementTempRoot))
            return g_replacementTempRoot + QLatin1Char('/');
        g_replacementTempRoot.clear();
    }

    const QString root = QDir::tempPath() + QStringLiteral("/tlm3d-") + QString::number(::geteuid());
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
        const quint32 number = QRandomGenerator::global()->bounded(quint32(0x7fffffff));
        const QString folder = root + QString::number(number);
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
            return folder + QLatin1Char('/');
        if (errno != EEXIST)
            break;
    }
    std::fprintf(stderr, "Cannot create a folder in the temporary folder %s\n", QFile::encodeName(root).constData());
    return QString();
}

}  // namespace Tandrel
