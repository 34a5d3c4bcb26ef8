#pragma once

#include <QString>

namespace Tandrel {

// The program's private temporary folder, ending with "/": <system temp>/tlm3d-<uid>/,
// created with mode 0700 when missing. A folder of that name that is not a
// real folder owned by this user is never used; a fresh private folder takes
// its place for the rest of the run. Empty only when no private folder can be made.
QString GetTempFolderPath();

// A new, empty subfolder of the temporary folder named by a decimal random
// number, ending with "/". Created atomically with mode 0700; an existing
// folder is never handed out again. Empty when no folder could be created.
QString CreateRandomTempFolder();

}  // namespace Tandrel
