#pragma once

#include <QString>

namespace Tandrel {
enum FileCode : int;
}

// What the title frame and the file dispatchers ask of the main window.
class TandrelLoomInterface {
public:
    virtual ~TandrelLoomInterface() = default;
    virtual void OpenFileByPath(QString path) = 0;
    virtual void OpenFileOfType(Tandrel::FileCode type, QString path) = 0;
    // A word of the title bar's buttons ("save", "open", ...), any case.
    virtual void RunTitleBarCommand(QString command) = 0;
};
