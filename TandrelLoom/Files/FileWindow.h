#pragma once
// What the dispatchers need of the main window besides its dialogs: the
// dock titles, the library browser, grabs of the 3D view, the overlay icon
// panels, the avatar editor and the property panel's selection.
#include <QImage>
#include <QString>

class FileWindow {
public:
    virtual ~FileWindow() = default;

    // Title-bar label and window title of the pattern (2D) and avatar (3D) docks.
    virtual void SetPatternDockTitle(const QString& title) = 0;
    virtual void SetAvatarDockTitle(const QString& title) = 0;

    // The folder the library browser shows, without a trailing "/"; empty
    // when there is no browser.
    virtual QString GetLibraryBrowserFolder() const = 0;
    virtual void ReloadLibraryBrowser() = 0;

    virtual void SetView3DIconPanelsVisible(bool visible) = 0;
    // The 3D view without gizmo and overlays.
    virtual QImage GrabView3D(bool transparent) = 0;
    // Front, back and side (or one view) painted side by side into image.
    virtual void GrabMultiView3D(bool threeViews, QImage& image) = 0;
    // The height in pixels of the 3D view as last drawn.
    virtual int GetView3DHeight() const = 0;

    // The avatar editor, when it is open; false and nothing otherwise.
    virtual bool RefreshAvatarEditorSizeSliders() = 0;
    virtual bool ClearAvatarEditorStyle() = 0;

    // The topstitch grouping: the checked state of "actionSet_Grouping_Mode",
    // and whether the property panel shows the topstitches of one pattern.
    virtual bool IsGroupingModeChecked() const = 0;
    virtual bool IsStitchSelectionOfOnePattern() const = 0;
};
