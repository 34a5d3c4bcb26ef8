/*
 * Takes a file's attributes once in SetFile and later compares other files with that record,
 * without looking at the recorded file again.
 */
#include "Common/TRFileInfo.h"

namespace Tandrel {

TRFileInfo::~TRFileInfo() = default;

void TRFileInfo::SetFile(const QString& path)
{
    m_filePath = path;
    const QFileInfo info(path);
    m_exists = info.exists();
    m_fileName = info.fileName();
    m_folder = info.path();
    m_suffix = info.suffix();
    m_bundleName = info.bundleName();
    m_lastModified = info.lastModified();
    m_size = info.size();
}

bool TRFileInfo::IsSameFile(const QFileInfo& file) const
{
    // Existence is tested first, since a missing file could otherwise match the record of another
    // missing file of the same name.
    return file.exists() && file.fileName() == m_fileName && file.size() == m_size &&
           file.lastModified() == m_lastModified;
}

int TRFileInfo::IndexIn(const QStringList& paths) const
{
    for (int i = 0; i < paths.size(); ++i) {
        if (QFileInfo(paths[i]).fileName() == m_fileName)
            return i;
    }
    return int(paths.size());
}

}  // namespace Tandrel
