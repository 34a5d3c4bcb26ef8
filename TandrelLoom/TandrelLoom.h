#pragma once

#include "GuiBase/MainFrameBase.h"
#include "HostPrompts.h"
#include "HostWindow.h"
#include "TandrelLoomClass.h"
#include "TandrelLoomFiles.h"
#include "TandrelLoomInterface.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

class DialogGraphicOption;
class DummyMainFrame;
class FileDispatcher;
class InitializeInterface;
class QAction;
class QMenu;
class QSettings;
class QSplashScreen;
class TitleFrame;
class TRSingleApplication;

namespace Tandrel {
class TRDockWidget;
class TRMainDockWidget;
}  // namespace Tandrel

// The program's main window. It sits in the title frame, holds the 3D and
// the 2D window in two docks, owns the form's actions and menus and is the
// core's MainFrameBase. Which features it offers is decided once, at
// construction, by the Library's feature switches.
class TandrelLoom : public QMainWindow, public Tandrel::MainFrameBase, public TandrelLoomInterface, public HostWindow {
    Q_OBJECT

public:
    // The switches turned off at construction, in the order they are turned
    // off; the other entries of the 45 stay on.
    static const std::vector<int>& SwitchedOffFeatures();
    // The object names of the form's actions and menus a switch governs.
    static const std::vector<const char*>& FeatureObjects(int featureSwitch);

    TandrelLoom(TRSingleApplication* application, TitleFrame* frame, InitializeInterface* startup, QString commandLine,
                QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TandrelLoom() override;

    // The command line's "-View_Shadow", "-Use_Shader" and "-Anti_Aliasing"
    // (entries joined with "^"; a switch takes the entry after it, the last
    // one given counts) stored in "Graphic Option" with what the store
    // already holds for the others. Nothing is written when no switch has a
    // valid value. Returns whether it wrote.
    static bool ApplyGraphicSwitches(const QString& commandLine);

    // The enabled actions that are direct children of the window, in child order.
    std::vector<QAction*> CollectChildActions() const;

    // MainFrameBase
    Tandrel::View3DBase* GetScene3D() override;
    Tandrel::View2DBase* GetView2D() override;
    // Every frame tick: the title bar shows the mode the window is in.
    void UpdateToolBar() override;

    // TandrelLoomInterface
    void OpenFileByPath(QString path) override;
    void OpenFileOfType(int type, QString path) override;
    void RunTitleBarCommand(QString command) override;

    // HostWindow
    Tandrel::MainFrameBase* GetMainFrame() override { return this; }
    QAction* FindAction(const QString& objectName) const override;
    QWidget* GetDialogParent() override { return this; }
    QWidget* GetPatternDock() override;
    View3DWidget* GetView3DWidget() override { return m_pView3DWidget; }
    View2DWidget* GetView2DWidget() override { return m_pView2DWidget; }
    // A menu of the form by object name; null when a switch removed it.
    QMenu* FindMenu(const QString& objectName) const override;
    bool GetGraphicOption(const QString& key) const override;
    HostPrompts& GetPrompts() override { return m_prompts; }
    // The sketch list comes with the object browser's sketch tab.
    void AddSketch() override {}
    void CompleteSketch() override {}

    // The view keys of "Status" and the title frame's screen.
    void RestoreViewState(QSettings& settings);
    // The title frame's close comes here; the event's accepted state on
    // return decides whether the program ends.
    void closeEvent(QCloseEvent* event) override;

    DialogGraphicOption* GetGraphicOptionDialog() const { return m_pGraphicOptionDialog.get(); }
    const QString& GetCommandLine() const { return m_commandLine; }
    DummyMainFrame* GetDummyWindow(int view) const { return view == 2 ? m_pDummyWin2 : m_pDummyWin1; }

    // The open and save commands (TandrelLoomFiles.cpp): every one goes
    // through the window's file dispatcher.
    FileDispatcher& GetFileDispatcher();
    bool IsModified() override;
    bool SaveFileDialog(int fileType, bool inPlace, const QString& defaultName) override;
    void OpenFileDialog(int fileType, bool merge) override;
    int AskToSaveGarment() override;
    bool SaveGarment(const QString& path, int state, bool keepState) override;
    bool OpenFile(const QString& path) override;

public slots:
    virtual void OnFileSave();
    virtual void OnFileLoad();
    virtual void OnEditUndo();
    virtual void OnEditRedo();
    virtual void OnChangeToSimulationMode();
    virtual void OnChangeToAnimationMode();
    virtual void OnChangeToSketchMode();
    // Brings the actions' check marks and texts up to date.
    void UpdateMenu();
    void OnToggledDockWidgetAction(bool checked);
    void OnClickedCloseButton();

protected:
    bool event(QEvent* event) override;
    // Only events a dummy window handed over (not accepted) go on to the
    // view that has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class DummyMainFrame;

    void BuildObjectBrowser();
    void BuildMainWindowBody();
    void RemoveSwitchedOffFeatures();
    void PlaceToolBars();
    void BuildContextMenus();
    void CreateActionGroups();
    void CheckLanguageAction();
    void SetFocusFrames();
    void LoadUnitPreference();
    void LoadKeepStitchPreference();
    void LoadPatternDefaults();
    void RecordDefaultShortcuts();
    void SaveDefaultLayout();
    void InitViewControlPreferences();
    void StoreProjectFilePath();
    // The view whose window holds the keyboard focus: 2 the pattern window,
    // 1 the 3D window, 0 neither.
    int FocusedView() const;
    // Hands a key to the scene of the focused view; false when no view has the focus.
    bool SendToFocusedView(QKeyEvent* event);

    Ui::TandrelLoomClass ui;
    // The dialogs behind the prompts come with the dialogs of the editing
    // commands; until then every prompt declines.
    HostPrompts m_prompts;

    bool m_isFileOpenProgress = false;
    InitializeInterface* m_pInitializeInterface = nullptr;
    TitleFrame* m_pTitleFrame = nullptr;
    View3DWidget* m_pView3DWidget = nullptr;
    View2DWidget* m_pView2DWidget = nullptr;
    DummyMainFrame* m_pDummyWindow = nullptr;
    Tandrel::TRMainDockWidget* m_pAvatarDock = nullptr;
    Tandrel::TRMainDockWidget* m_pPatternDock = nullptr;
    DummyMainFrame* m_pDummyWin1 = nullptr;
    DummyMainFrame* m_pDummyWin2 = nullptr;
    std::unique_ptr<DialogGraphicOption> m_pGraphicOptionDialog;
    Tandrel::TRDockWidget* m_pObjectBrowserDock = nullptr;
    QAction* action_ObjectBrowser = nullptr;
    std::unique_ptr<QSplashScreen> m_pAboutSplash;
    QString m_fileDialogFilter;
    bool m_are2DToolBarsBuilt = true;
    bool m_isAnimationNoticeDue = true;
    TRSingleApplication* m_pApplication = nullptr;
    QString m_commandLine;
    QWidget* m_pAnimationEditor = nullptr;
    bool m_isInnerShapeLocked = false;
    bool m_isAddingFile = false;
    bool m_isExportingFile = false;

    // The file dispatcher with its dialogs; made after the form's actions.
    void BuildFileCommands();
    std::unique_ptr<TandrelLoomFiles> m_pFiles;
};

// The one main window; set by the start-up, deleted at the end of the run.
extern TandrelLoom* g_pMainWindow;
