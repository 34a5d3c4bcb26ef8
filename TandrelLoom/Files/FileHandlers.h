#pragma once
// The window's side of the file types: the functions each type's row of the
// core table (Common/FileTable/FileTable.cpp) names, implemented in
// FileHandlers.cpp over the window the dispatcher serves.
#include "Common/FileTable/FileTable.h"

class FileDispatcher;
class QString;

namespace Tandrel {
struct FileRequest;
}

// Runs one of a type's functions on the dispatcher's window; false when the
// file could not be read or written.
bool RunFileAction(FileDispatcher& files, Tandrel::FileAction action, Tandrel::FileRequest& request);
// Tells the user that nothing was written to path; always false.
bool RefuseSaveWithoutWriter(const QString& path);
