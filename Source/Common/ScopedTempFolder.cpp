/*
 * Ties a folder's lifetime to an object: the destructor removes the tree unless the path is empty
 * or Keep was called, for an adopted folder as for a new one.
 */
#include "Common/ScopedTempFolder.h"

#include "Common/PathUtility.h"

namespace Tandrel {

ScopedTempFolder::ScopedTempFolder() : m_path(CreateRandomTempFolder()) {}

ScopedTempFolder::ScopedTempFolder(const QString& existing) : m_path(existing) {}

ScopedTempFolder::~ScopedTempFolder()
{
    if (!m_path.isEmpty() && !m_kept)
        RemoveFolderTree(m_path);
}

}  // namespace Tandrel
