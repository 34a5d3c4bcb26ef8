#pragma once

#include <QString>
#include <QStringList>

namespace Tandrel {

// Empties a folder of the temporary folder (the temporary folder itself
// included): every file and subfolder below it, hidden entries too; for a
// file path, the file's folder. Entries directly in the folder whose names
// match one of keepPatterns (wildcards, such as "BugReport_*.txt") stay.
// Refused (false) for anything outside the temporary folder. Links are
// removed, never followed. True when everything not kept was removed.
bool RemoveFolderContents(const QString& path, const QStringList& keepPatterns = {});

}  // namespace Tandrel
