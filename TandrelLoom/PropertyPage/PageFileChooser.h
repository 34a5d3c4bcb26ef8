#pragma once

#include <QString>
#include <functional>

class FileDialogs;

// The file asks of the pages' Open and Save buttons: each kind of file
// starts in the folder last chosen for it (the program folder the first
// time, also after a restart) and remembers the folder of the file chosen.
// The windows' interaction pauses while the dialog and the use of the file
// run.
class PageFileChooser {
public:
    struct Ask {
        bool save = false;
        // The key under the "Path" settings that keeps the folder.
        QString folderKey;
        QString title;
        QString filter;
    };

    // use runs with the chosen file; a cancelled dialog changes nothing.
    static void Choose(FileDialogs& dialogs, const Ask& ask, const std::function<void(const QString&)>& use);
};
