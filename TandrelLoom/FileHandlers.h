#pragma once
// What the open and save dispatchers run for each file type: one row a type
// with its open (or import) function and its save (or export) function, in
// the order of the types' own table (Common/FileCodes.cpp). A type's
// functions and its row sit together in FileHandlers.cpp; the dispatchers
// only look the row up by the type's code.
#include <QString>

#include <span>

class FileDispatcher;
class QSettings;

namespace Tandrel {
enum FileCode : int;
}

// One open or save of a file the user chose or named.
struct FileRequest {
    Tandrel::FileCode code;
    QSettings& settings;
    // The folder of the chosen file, remembered for the type's next dialog.
    const QString& folder;
    // A writer may change the name it writes under: a garment saved under
    // its picture's name is written beside the picture.
    QString& path;
    // Opening: added to the scene rather than replacing what it holds.
    bool merge = false;
    // Saving: the name the dialog offered.
    QString defaultName;

    // Remembers the folder under the key of the type's open or save dialog.
    void RememberOpenFolder() const;
    void RememberSaveFolder() const;
};

// A type's function: false when its file could not be read or written
// (a cancelled options dialog is no failure).
using FileFunction = bool (*)(FileDispatcher&, FileRequest&);

struct FileHandlers {
    Tandrel::FileCode code;
    // Null: the type's files load nothing.
    FileFunction open;
    // Null: the type has no writer; its save is refused with a message.
    FileFunction save;
};

// Every row, in the order of the codes.
std::span<const FileHandlers> FileHandlerTable();
// The row of a type; null for a code that has none.
const FileHandlers* FindFileHandlers(Tandrel::FileCode code);
// Tells the user that nothing was written to path; always false.
bool RefuseSaveWithoutWriter(const QString& path);
