#pragma once

#include "Common/FileTable/FileTable.h"

#include <QString>

class QSettings;

namespace Tandrel {

// One open or save of a file the user chose or named, as a type's function
// (FileActions) receives it.
struct FileRequest {
    FileCode code;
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

}  // namespace Tandrel
