#pragma once

#include <QFile>
#include <QString>

namespace Tandrel {

// A file written aside and put in place of its target only when complete:
// open writes a file of its own beside the target, commit moves it over the
// target in one rename, and a save cancelled, failed or destroyed
// uncommitted leaves the target as it was. The aside file's name is the
// target's name, a dot, six random letters or digits and ".saving"; one that
// a run left behind when it ended mid-save is removed by the next save of
// the same target. A symbolic link is saved through to the file it names.
class SaveFile : public QFile {
public:
    explicit SaveFile(const QString& target);
    ~SaveFile() override;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Write-only opening only; false when no aside file can be made, and
    // when the target is there but is no regular file (a named pipe, a
    // device, a folder).
    bool open(OpenMode mode) override;
    // Flushes the aside file to the disk and renames it over the target;
    // false, with the aside file gone and the target untouched, when any
    // write failed or the rename did.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

    // Whether the name is one of the aside files of a save of that target.
    static bool IsAsideOf(const QString& fileName, const QString& targetName);

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    // The asides a former run left for the target; never one this run has open.
    void RemoveLeftAsides() const;
    void Discard();

    QString m_target;
    QString m_aside;
    bool m_writeFailed = false;
};

}  // namespace Tandrel
