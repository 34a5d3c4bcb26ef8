#pragma once

#include <QString>
#include <QStringList>

namespace Tandrel {

class TRFileInfo;

// Paths are QStrings with forward slashes. Folder strings returned here end
// with "/" unless said otherwise. Nothing here shows a message; callers report.

// Pure string operations; the last '.' is the last one anywhere in the path.
QString ReplaceFileExtension(const QString& path, const QString& extension);  // extension without dot
QString GetFolderPath(const QString& path);         // up to and including the last '/'; "" without one
QString GetFolderPathNoSlash(const QString& path);  // before the last '/'; the whole path without one
QString GetFileExtension(const QString& path);      // after the last '.'; the whole path without one
bool HasFileExtension(const QString& path, QLatin1String extension);  // extension without dot; case ignored
QString GetFileNameFromPath(const QString& path);   // after the last '/'; the whole path without one
QString ToForwardSlashes(const QString& path);

// Through the platform's file information.
void GetFileName(const QString& path, QString& fileName);
void GetFolderOfFile(const QString& path, QString& folder);  // "./" for a bare file name
// Absolute folder + "/" + complete base name + suffix + "." + extension.
QString InsertFileNameSuffix(const QString& path, const QString& suffix);
QString GetApplicationDirPath();
QString GetHomeFolderPath();

// The system's temporary folder without a final "/": TMPDIR when it names an
// existing folder, "/tmp" otherwise.
QString GetSystemTempPath();
// The program's private temporary folder, ending with "/": <system temp>/tlm3d-<uid>/,
// created with mode 0700 when missing. A folder of that name that is not a
// real folder owned by this user is never used; a fresh private folder takes
// its place for the rest of the run. Empty only when no private folder can be made.
QString GetTempFolderPath();
void MakeTempFilePath(const QString& path, QString& tempPath);  // temp folder + file name + ".tmp"
void GetTempCopyPath(const QString& path, QString& tempPath);   // temp folder + file name

// A new, empty subfolder of the temporary folder named by a decimal random
// number, ending with "/". Created atomically with mode 0700; an existing
// folder is never handed out again. Empty when no folder could be created.
QString CreateRandomTempFolder();
// A new random temporary folder + the file name of path; empty when no folder could be created.
QString MakeRandomTempFilePath(const QString& path);

// True for a .pac/.zpac file whose folder is neither the temporary folder nor "./" (case ignored).
bool IsGarmentFileOutsideTemp(const TRFileInfo& info);

bool FolderExists(const QString& path);
bool MakeFolder(const QString& path);  // one level; true when the folder exists afterwards
bool RemoveFile(const QString& path);  // true when the file existed and was removed
// True when the file could be opened for reading and writing, or, for a
// missing file, when its folder takes new files. Nothing is opened or created.
bool IsFileWritable(const QString& path);
// What the path names when that is something other than a regular file
// (links followed): "a folder", "a named pipe", "a device", "a socket".
// Empty for a regular file and for a path that names nothing.
QString NonRegularFileKind(const QString& path);

// True when path names a file, possibly after rebasing it on the program
// folder by dropping its leading folders one at a time; path then holds the
// file found, or the last candidate tried.
bool ResolveFilePath(QString& path);

// Finds a referenced file that has moved: the path without quotes, then each
// search folder (alone and with the file's own folder name), then every
// subfolder of the temporary folder. True and path replaced when found;
// otherwise path is left as it was.
bool FindMissingFile(QString& path, const QStringList& folders);
bool LocateFile(QString& path);
bool LocateFileInFolder(QString& path, const QString& folder);

// Every file and subfolder below the folder, each subfolder after its
// contents. Links are listed, never followed.
QStringList ListFilesRecursively(const QString& folder);

// When the resolved file cannot be opened for writing, copies it into a new
// random temporary folder, sets out to the copy and returns true. Otherwise
// false, with out the resolved path (untouched when nothing was resolved).
bool CopyToTempIfNotWritable(const QString& path, QString& out);

// Removes a folder of the temporary folder with everything in it, hidden
// entries included; for a file path, the file's folder. Refused (false) for
// anything outside the temporary folder, and for a file lying directly in it,
// whose folder is the shared temporary folder itself. Links are removed, never
// followed. True when everything was removed.
bool RemoveFolderTree(const QString& path);

// A file named inside a model written on another system ("tex\\a.jpg",
// "C:\\tex\\a.jpg", other letter case): the name as written below the
// model's folder, then its last component in that folder, exactly and then
// ignoring case, then the moved-file search of LocateFileInFolder. The path
// found, or an empty string.
QString ResolveModelFileName(const QString& name, const QString& folder);

// The file name without its last extension; a name without a dot, or with
// only a leading one, stays whole.
QString GetBaseNameFromPath(const QString& path);

}  // namespace Tandrel
