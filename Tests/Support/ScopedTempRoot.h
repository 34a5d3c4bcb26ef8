#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "Common/PathUtility.h"

namespace Tandrel::Test {

// Points the program's temporary folder into a folder of the test's own for
// its lifetime, so that what a test leaves there can be counted.
class ScopedTempRoot {
public:
    ScopedTempRoot() : m_previous(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(m_root.path())); }
    ~ScopedTempRoot()
    {
        if (m_previous.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previous);
    }
    ScopedTempRoot(const ScopedTempRoot&) = delete;
    ScopedTempRoot& operator=(const ScopedTempRoot&) = delete;

    bool IsValid() const { return m_root.isValid(); }
    // The entries of the program's temporary folder.
    static QStringList Entries()
    {
        return QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir m_root;
    QByteArray m_previous;
};

}  // namespace Tandrel::Test
