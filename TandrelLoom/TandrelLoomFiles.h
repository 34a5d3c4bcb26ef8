#pragma once
// The main window's file side: the file dispatcher it owns, the dialogs the
// dispatcher shows over the window, and what the window itself gives the
// dispatcher (dock titles, grabs of the 3D view, the cloth exporters).
#include "Files/ClothExportWriters.h"
#include "Files/FileDialogs.h"
#include "Files/FileOptionDialogs.h"
#include "Files/FileWindow.h"

#include <functional>
#include <memory>

class FileDispatcher;
class QWidget;
class TandrelLoom;

class TandrelLoomFiles : public FileWindow, public ClothExportWriters {
public:
    // The dialogs a window's dispatcher shows.
    struct Dialogs {
        std::unique_ptr<FileDialogs> files;
        std::unique_ptr<FileOptionDialogs> options;
    };
    using DialogFactory = std::function<Dialogs(QWidget* parent)>;
    // Windows built from now on take their dialogs from the factory; an
    // empty factory gives the platform's dialogs again. Tests answer the
    // dialogs with it.
    static void SetDialogFactory(DialogFactory factory);

    explicit TandrelLoomFiles(TandrelLoom& window);
    ~TandrelLoomFiles() override;
    TandrelLoomFiles(const TandrelLoomFiles&) = delete;
    TandrelLoomFiles& operator=(const TandrelLoomFiles&) = delete;

    FileDispatcher& GetDispatcher() { return *m_dispatcher; }
    FileDialogs& GetFileDialogs() { return *m_dialogs.files; }
    FileOptionDialogs& GetOptionDialogs() { return *m_dialogs.options; }
    // The form's open, import, save and export actions to the dispatcher's
    // commands.
    void ConnectFileActions();

    // FileWindow
    void SetPatternDockTitle(const QString& title) override;
    void SetAvatarDockTitle(const QString& title) override;
    QString GetLibraryBrowserFolder() const override;
    void ReloadLibraryBrowser() override;
    void SetView3DIconPanelsVisible(bool visible) override;
    QImage GrabView3D(bool transparent) override;
    void GrabMultiView3D(bool threeViews, QImage& image) override;
    int GetView3DHeight() const override;
    bool RefreshAvatarEditorSizeSliders() override;
    bool ClearAvatarEditorStyle() override;
    bool IsGroupingModeChecked() const override;
    bool IsStitchSelectionOfOnePattern() const override;

    // ClothExportWriters
    std::unique_ptr<Tandrel::DeformableBodyAnimation> SampleClothAnimation(
        const std::vector<Tandrel::DeformableBodyAnimation*>& animations, float start, float end) override;
    bool ExportObj(const QString& path, const std::vector<Tandrel::MatShape*>& shapes,
                   Tandrel::DeformableBodyAnimation* animation, uint64_t firstFrame, uint64_t lastFrame,
                   const ImportExportOptions& options) override;
    bool ExportMayaCache(const QString& path, Tandrel::DeformableBodyAnimation* animation, uint64_t firstFrame,
                         uint64_t lastFrame, const ImportExportOptions& options, bool oldMaya,
                         float timeScale) override;
    bool ExportPointCache2(const QString& path, Tandrel::DeformableBodyAnimation* animation, uint64_t firstFrame,
                           uint64_t lastFrame, const ImportExportOptions& options) override;
    bool ExportMdd(const QString& path, Tandrel::DeformableBodyAnimation* animation, uint64_t firstFrame,
                   uint64_t lastFrame, const ImportExportOptions& options, float timeScale,
                   bool withRestFrame) override;

private:
    void SetDockTitle(const char* dockName, const QString& title);
    // The 3D view as drawn now, without the icon panels.
    QImage GrabPlainView3D();

    TandrelLoom& m_window;
    Dialogs m_dialogs;
    std::unique_ptr<FileDispatcher> m_dispatcher;
};
