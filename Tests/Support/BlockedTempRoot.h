#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace Tandrel::Test {

// Points TMPDIR at a file for its lifetime, so that no private temporary
// folder can be made under it, and removes the bug reports that meanwhile
// appeared in the working folder (where a bare report name would land).
class BlockedTempRoot {
public:
    BlockedTempRoot() : m_previous(qgetenv("TMPDIR")), m_reportsBefore(WorkingFolderReports())
    {
        QFile blocker(m_folder.filePath(QStringLiteral("not-a-folder")));
        m_valid = m_folder.isValid() && blocker.open(QIODevice::WriteOnly);
        qputenv("TMPDIR", QFile::encodeName(blocker.fileName()));
    }
    ~BlockedTempRoot()
    {
        if (m_previous.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previous);
        for (const QString& name : NewWorkingFolderReports())
            QFile::remove(name);
    }
    BlockedTempRoot(const BlockedTempRoot&) = delete;
    BlockedTempRoot& operator=(const BlockedTempRoot&) = delete;

    bool IsValid() const { return m_valid; }
    // The reports in the working folder that were not there at the start.
    QStringList NewWorkingFolderReports() const
    {
        QStringList added;
        for (const QString& name : WorkingFolderReports()) {
            if (!m_reportsBefore.contains(name))
                added.append(name);
        }
        return added;
    }

private:
    static QStringList WorkingFolderReports() { return QDir::current().entryList({QStringLiteral("BugReport_*")}); }

    QTemporaryDir m_folder;
    QByteArray m_previous;
    QStringList m_reportsBefore;
    bool m_valid = false;
};

}  // namespace Tandrel::Test
