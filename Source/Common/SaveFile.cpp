/*
 * Writes a save into a randomly named file beside the target and renames it over the target on
 * commit. A non-empty m_aside means that such a file exists and belongs to this object; commit and
 * Discard both clear it, so the destructor's Discard does nothing after a commit. A mutex-guarded
 * set shared by all saves of the process lists the aside files in use, which the clean-up at each
 * open consults before it deletes anything.
 */
#include "Common/SaveFile.h"

#include "Common/PathUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <mutex>
#include <set>
#include <unistd.h>

namespace Tandrel {

namespace {

constexpr int kRandomLength = 6;
constexpr int kMostAttempts = 16;
const QLatin1String kAsideEnding(".saving");

// The aside files this run has open: a save of the same target elsewhere in
// the program must not take them for left ones.
std::mutex g_liveMutex;
std::set<QString> g_liveAsides;

void SetLive(const QString& aside, bool live)
{
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    if (live)
        g_liveAsides.insert(aside);
    else
        g_liveAsides.erase(aside);
}

bool IsLive(const QString& aside)
{
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    return g_liveAsides.count(aside) != 0;
}

QString RandomPart()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    // The bound leaves out the array's terminating zero, so it can never be drawn.
    for (int i = 0; i < kRandomLength; ++i)
        part += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    return part;
}

// Where a save of the path writes: through a symbolic link to its file.
QString ResolveTarget(const QString& target)
{
    const QFileInfo info(target);
    return info.isSymLink() ? info.symLinkTarget() : target;
}

}  // namespace

SaveFile::SaveFile(const QString& target) : m_target(ResolveTarget(target)) {}

SaveFile::~SaveFile()
{
    Discard();
}

bool SaveFile::IsAsideOf(const QString& fileName, const QString& targetName)
{
    // For the target "a.txt" this is 5 + 1 + 6 + 7 = 19 characters, as in "a.txt.Ab3xY9.saving".
    const qsizetype length = targetName.size() + 1 + kRandomLength + kAsideEnding.size();
    if (fileName.size() != length || !fileName.startsWith(targetName + QLatin1Char('.')) ||
        !fileName.endsWith(kAsideEnding))
        return false;
    for (const QChar c : fileName.mid(targetName.size() + 1, kRandomLength)) {
        // isLetterOrNumber also accepts letters of other scripts, which RandomPart never produces;
        // the limit of 127 keeps those names from matching.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

void SaveFile::RemoveLeftAsides() const
{
    const QFileInfo target(m_target);
    const QDir folder = target.absoluteDir();
    const QString name = target.fileName();
    // The wildcard only narrows the list; IsAsideOf decides. Hidden files are included because the
    // aside file of a target whose name starts with a dot is hidden too.
    for (const QString& entry : folder.entryList({name + QStringLiteral(".*") + kAsideEnding}, QDir::Files | QDir::Hidden)) {
        const QString aside = folder.filePath(entry);
        if (IsAsideOf(entry, name) && !IsLive(aside))
            QFile::remove(aside);
    }
}

bool SaveFile::open(OpenMode mode)
{
    // Only a regular file is replaced; a named pipe, a device or a folder
    // at the path is no file to put a saved one in place of.
    if (isOpen() || (mode & ~QIODevice::Unbuffered) != QIODevice::WriteOnly || m_target.isEmpty() ||
        !NonRegularFileKind(m_target).isEmpty())
        return false;
    RemoveLeftAsides();
    const QFileInfo target(m_target);
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        const QString aside = target.absoluteDir().filePath(target.fileName() + QLatin1Char('.') + RandomPart() + kAsideEnding);
        setFileName(aside);
        // NewOnly makes the opening fail when the name is already taken, so an existing file is
        // never overwritten and the next attempt draws another name.
        if (!QFile::open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        m_aside = aside;
        SetLive(m_aside, true);
        // The saved file keeps who may read it.
        if (target.exists())
            setPermissions(QFile::permissions(m_target));
        m_writeFailed = false;
        return true;
    }
    return false;
}

qint64 SaveFile::writeData(const char* data, qint64 length)
{
    const qint64 written = QFile::writeData(data, length);
    // A short or failed write is remembered here, so commit refuses the file even if the caller
    // ignored the result of its write.
    if (written != length)
        m_writeFailed = true;
    return written;
}

bool SaveFile::commit()
{
    if (!isOpen() || m_aside.isEmpty())
        return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file. The handle is needed for fsync, hence the close afterwards.
    const bool flushed = flush() && ::fsync(handle()) == 0;
    close();
    if (!flushed || m_writeFailed || error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(m_aside).constData(), QFile::encodeName(m_target).constData()) != 0) {
        Discard();
        return false;
    }
    // After the rename the aside name no longer exists, so it is dropped without a removal.
    SetLive(m_aside, false);
    m_aside.clear();
    return true;
}

void SaveFile::cancelWriting()
{
    Discard();
}

void SaveFile::Discard()
{
    // Closed before the removal; with no aside file left the rest is skipped, which makes repeated
    // calls harmless.
    if (isOpen())
        close();
    if (m_aside.isEmpty())
        return;
    QFile::remove(m_aside);
    SetLive(m_aside, false);
    m_aside.clear();
}

}  // namespace Tandrel
