#pragma once
// What the 3D and 2D window hosts need of the main window. The hosts read
// the check state of the window's actions, parent their dialogs and find the
// other GL window through it; tests implement it in a small window.
#include <QString>

class QAction;
class QWidget;
class View2DWidget;
class View3DWidget;

namespace Tandrel {
class MainFrameBase;
}

class HostWindow {
public:
    virtual ~HostWindow() = default;

    // The core's view of the main window.
    virtual Tandrel::MainFrameBase* GetMainFrame() = 0;
    // An action of the window's form by object name; null when the form
    // lacks it (a feature switched off).
    virtual QAction* FindAction(const QString& objectName) const = 0;
    // The parent of the hosts' dialogs and message boxes.
    virtual QWidget* GetDialogParent() = 0;
    // The dock that holds the pattern window; the 2D host's dialogs sit on it.
    virtual QWidget* GetPatternDock() = 0;
    virtual View3DWidget* GetView3DWidget() = 0;
    virtual View2DWidget* GetView2DWidget() = 0;
};
