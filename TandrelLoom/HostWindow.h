#pragma once
// What the 3D and 2D window hosts need of the main window. The hosts read
// the check state of the window's actions, parent their dialogs and find the
// other GL window through it; tests implement it in a small window.
#include <QString>

class HostPrompts;
class QAction;
class QMenu;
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
    // A menu of the window's form by object name; null when missing. The
    // rendering-style icon panels are built from two of them.
    virtual QMenu* FindMenu(const QString& objectName) const = 0;
    // The parent of the hosts' dialogs and message boxes.
    virtual QWidget* GetDialogParent() = 0;
    // The dock that holds the pattern window; the 2D host's dialogs sit on it.
    virtual QWidget* GetPatternDock() = 0;
    virtual View3DWidget* GetView3DWidget() = 0;
    virtual View2DWidget* GetView2DWidget() = 0;
    // A boolean of the "Graphic Option" settings the window read at start
    // ("useShader", "viewShadow"); false for an unknown key.
    virtual bool GetGraphicOption(const QString& key) const = 0;
    // The dialogs and file choosers the hosts open.
    virtual HostPrompts& GetPrompts() = 0;
    // The sketch list: a new sketch that becomes the active one, and the
    // end of the sketch being drawn (a view drag or the wheel ends it).
    virtual void AddSketch() = 0;
    virtual void CompleteSketch() = 0;
};
