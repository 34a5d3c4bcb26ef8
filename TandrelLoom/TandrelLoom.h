#pragma once

#include "GuiBase/MainFrameBase.h"
#include "DialogHostPrompts.h"
#include "HostWindow.h"
#include "Ingredient/Element.h"
#include "TandrelLoomClass.h"
#include "TandrelLoomFiles.h"
#include "TandrelLoomInterface.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <QStringList>
#include <QUrl>

class AnimationEditor;
class DialogGraphicOption;
class DummyMainFrame;
class FabricListWidget;
class FileDispatcher;
class InitializeInterface;
class ObjectBrowserDockWidget;
class PropertyEditorUtil;
class QAction;
class QActionGroup;
class QDockWidget;
class QImage;
class QMenu;
class QMenuBar;
class QPrinter;
class QSettings;
class QSplashScreen;
class QStackedLayout;
class SelectTreeCtrl;
class SketchWidget;
class ThumbnailExplorer;
class TitleFrame;
class TRSingleApplication;
enum class PropertyPage : int;

namespace Tandrel {
class DialogAvatarEditor;
class PatternEditor;
class TRDockWidget;
class TRDockingBar;
class TRMainDockWidget;
class TRToolBar;
class TRToolButton;
}  // namespace Tandrel
namespace Tandrel {
class Pattern;
}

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
    // Switches a test turns on for the windows it builds next, over the
    // table above; the program never fills it.
    static std::vector<int>& SwitchedOnForTests();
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
    // The first frame: the start-up project, then the stored command line
    // (TandrelLoomAppMessage.cpp).
    void InitializeScene() override;
    // Pictures of the 3D window and the status file (TandrelLoomAppMessage.cpp).
    void SaveImages(const QString& path, int width, int height, float angle, bool eightDirections,
                    const QString& text, int cameraA, int cameraB) override;
    QPixmap* CaptureThumbnail(const QSize& size, int camera, int avatarDisplayMode, bool avatarVisible,
                              bool clothVisible, bool scenePropsVisible, bool avatarXRay) override;
    // The accessory map maker; a warning without exactly one avatar
    // (TandrelLoomGarmentCommands.cpp).
    void OpenAccFileMaker() override;
    // The avatar editor (TandrelLoomAvatarEditor.cpp).
    void ShowAvatarEditorOnStart() override;
    void RefreshAvatarEditor() override;
    void SyncAvatarEditorSelection(const QString& avatarPath, const QString& hairPath,
                                   const QString& shoePath) override;
    // The object browser's fabric list and trees.
    void RebuildFabricList() override;
    void UpdateStitchPropertyWidget(std::vector<Tandrel::Element*> selection) override;
    Tandrel::Fabric* GetFabricAt(int row) override;
    int GetFabricRow(Tandrel::Fabric* fabric) override;
    void UpdateFabricListStates() override;
    void RebuildBoardTree(Tandrel::Element* select, const std::vector<Tandrel::Pan*>& boards) override;
    void RebuildPlacementTree(const std::vector<Tandrel::Arrangement*>& points) override;
    // The core's switch of the 3D cloth's look (the OBJ export's).
    void SetClothThick() override;
    void SetClothTexture() override;
    // The core's delete of selected board or placement rows.
    void DeleteSelectedPlacements() override;
    void DeleteSelectedBoards() override;
    using Tandrel::MainFrameBase::RebuildSceneTree;
    void RebuildSceneTree(Tandrel::Element* current) override;
    void SelectInSceneTree(Tandrel::Element* element) override;
    void SelectElementsInSceneTree(const std::vector<Tandrel::Element*>& elements, bool showProperties) override;
    void RebuildMeasureTree(Tandrel::Measure* measure) override;
    void UpdateMeasureTree() override;
    void SelectElementsInMeasureTree(const std::vector<Tandrel::Measure*>& measures) override;

    // TandrelLoomInterface: the library browser's requests. Garment-like
    // types the feature switches do not offer open nothing.
    void OpenFileByPath(QString path) override;
    // Adds the file to the scene with the reader of the type, without a
    // dialog.
    void OpenFileOfType(Tandrel::FileCode type, QString path) override;
    // Whether the feature switches let files of the type be opened: DXF
    // needs switches 0 and 1, PACX 5 and 6, the motion, animation and
    // vertex-cache types switch 10.
    static bool IsFileTypeOffered(Tandrel::FileCode type);
    void RunTitleBarCommand(QString command) override;

    // HostWindow
    Tandrel::MainFrameBase* GetMainFrame() override { return this; }
    QAction* FindAction(const QString& objectName) const override;
    QWidget* GetDialogParent() override { return this; }
    QWidget* GetPatternDock() override;
    View3DWidget* GetView3DWidget() override { return m_pView3DWidget; }
    View2DWidget* GetView2DWidget() override { return m_pView2DWidget; }
    // The document's window shows its 3D and pattern windows again where a
    // closing progress window uncovered them: without a compositor the
    // screen keeps what that window covered until each view draws again,
    // which a view busy with its next frame does only after it. Nothing
    // once the window is going.
    static void ShowViewsUnder(const QRect& area);
    // A menu of the form by object name; null when a switch removed it.
    QMenu* FindMenu(const QString& objectName) const override;
    bool GetGraphicOption(const QString& key) const override;
    HostPrompts& GetPrompts() override { return m_prompts; }
    // The sketch panel's "Add" and "Complete", for the 3D window's sketch
    // tools; nothing without the panel (TandrelLoomSketches.cpp).
    void AddSketch() override;
    void CompleteSketch() override;
    void UpdateSketchThumbnail(Tandrel::SketchEditor* sketch) override;
    void UnselectAllSketches() override;
    // The 3D window's image as it is now, opaque.
    QImage GrabView3D();
    // Set up before the print dialog shows (tests: a PDF file).
    static std::function<void(QPrinter&)>& PreparePrinterForTests();
    SketchWidget* GetSketchPanel() const { return m_pSketchPanel; }
    // Every note of the sketches without its item gets one in the 3D
    // window's scene (TandrelLoomModes.cpp).
    void OnCommentAdded() override;

    // The title frame's restore at start; the same as RestoreWindowState.
    void RestoreViewState(QSettings& settings) { RestoreWindowState(settings); }
    // Docks, parked docks, the view docks' maximised flags and geometries,
    // the dummy windows' tool bars and each tool bar's visibility from an
    // open "Status" store. Damaged entries restore nothing of their part.
    void RestoreWindowState(QSettings& settings);

    // Tool bars of the two view windows: the mode's as the user left them,
    // the others hidden. Their remembered visibility does not change.
    void ShowToolBarsOfMode(int mode);
    // The dock arrangement of each application mode, kept while the window
    // lives and in "Status" across runs.
    void SaveModeLayout(int mode);
    bool HasModeLayout(int mode) const;
    void RestoreModeLayout(int mode);
    void ReleaseDocksForMode(int mode);
    void CollapseDocksForMode(int mode);
    // A mode's stored dock layout, or on its first visit the browser and
    // property docks with the library dock shown or hidden, the pattern dock
    // hidden.
    void RestoreOrShowModeDocks(int mode, bool showLibrary);
    void WriteModeLayouts(QSettings& settings) const;
    void ReadModeLayouts(QSettings& settings);
    static bool HasStoredModeLayouts(QSettings& settings);
    void ReadDockModeFlags(QSettings& settings);

    // The property page a selection gets (PropertyPage::None: the empty one).
    PropertyPage ChoosePropertyPage(const std::vector<Tandrel::Element*>& elements) const;
    // The page's widget in the property dock; null while it is not built.
    QWidget* PropertyPageWidget(PropertyPage page) const;
    // The element's type code; a 2D shape counts only while it is selected.
    static int GetSelectionPropertyKind(const Tandrel::Element* element);
    // The selected elements of the pattern window's editor.
    std::vector<Tandrel::Element*> CollectSelected2DElements() const;

    ObjectBrowserDockWidget* GetObjectBrowser() const { return m_pObjectBrowserDock; }
    ThumbnailExplorer* GetLibraryBrowser() const { return m_pLibraryBrowser; }
    AnimationEditor* GetAnimationEditor() const { return m_pAnimationEditor; }
    Tandrel::DialogAvatarEditor* GetAvatarEditor() const { return m_pAvatarEditor; }
    // Repaints the editor when it shows and brings its range boxes up to date.
    void RefreshAnimationEditor() override;
    // Only what shows the time paints again.
    void FollowPlaybackTime() override;
    SelectTreeCtrl* GetSceneTree() const { return m_pSceneTree; }
    SelectTreeCtrl* GetPlacementTree() const { return m_pPlacementTree; }
    SelectTreeCtrl* GetBoardTree() const { return m_pBoardTree; }
    SelectTreeCtrl* GetMeasureTree() const { return m_pMeasureTree; }
    FabricListWidget* GetFabricList() const { return m_pFabricList; }
    QStackedLayout* GetPropertyStack() const { return m_pPropertyStack; }
    Tandrel::TRDockWidget* GetPropertyDock() const { return m_pPropertyDock; }
    Tandrel::TRDockingBar* GetDockingBar(bool left) const { return left ? m_pLeftDockingBar : m_pRightDockingBar; }
    const std::vector<Tandrel::Element*>& GetCurrentPropertyElements() const { return m_currentPropertyElements; }
    // The title frame's close comes here; the event's accepted state on
    // return decides whether the program ends.
    void closeEvent(QCloseEvent* event) override;

    DialogGraphicOption* GetGraphicOptionDialog() const { return m_pGraphicOptionDialog.get(); }
    const QString& GetCommandLine() const { return m_commandLine; }

    // The garment, arrangement, background, help and about commands
    // (TandrelLoomGarmentCommands.cpp).
    enum ViewDock { kAvatarView = 1, kPatternView = 2 };
    // The title in a view dock's title bar and as its window title.
    void SetViewDockTitle(int view, const QString& title);
    QString GetViewDockTitle(int view) const;
    // The new-garment command: asks to save, then empties the garment and
    // titles the pattern dock "Untitled". False when nothing was emptied
    // (Cancel, or no scene or pattern editor).
    bool NewGarment();
    // Empties the garment without asking; the avatar stays.
    void ClearGarment();
    // Sets one arrangement flag on every piece as one undoable step.
    using PatternFlagGetter = bool (Tandrel::Pattern::*)() const;
    using PatternFlagSetter = void (Tandrel::Pattern::*)(bool);
    void SetPatternFlagWithUndo(const std::vector<Tandrel::Pattern*>& pieces, PatternFlagGetter getter,
                                PatternFlagSetter setter, bool value);
    // The about box's text: seven line breaks, the version line, a line break.
    static QString AboutText();
    // The settings keys of the help pages ("Help" group); only https
    // addresses are opened, and none is set by default.
    static const QStringList& HelpPageKeys();
    // The address stored under a help key when it is an https address.
    static QUrl HelpPageUrl(const QString& key);
    // The 3D window drawn into the image: one view, or the front, back and
    // side views side by side, each a third of the image wide.
    void RenderView3DToImage(bool threeViews, QImage& image);
    DummyMainFrame* GetDummyWindow(int view) const { return view == 2 ? m_pDummyWin2 : m_pDummyWin1; }

    // The tool bars of the two view windows, in the order the body makes them.
    enum ToolBarIndex {
        kToolBarAvatar,
        kToolBarSimulation,
        kToolBarPatternSelect,
        kToolBarCloth,
        kToolBar3DPatternEdit,
        kToolBar3DSeam,
        kToolBar3DFabric,
        kToolBarPatternSync,
        kToolBar2DPatternEdit,
        kToolBar2DLineEdit,
        kToolBar2DPatternCreate,
        kToolBar2DSeam,
        kToolBar2DFabric,
        kToolBarStitch,
        kToolBarSketch,
        kToolBarMeasure,
        kToolBarCapture,
        kToolBarSublayer,
        kToolBarCount
    };
    Tandrel::TRToolBar* GetToolBar(int index) const { return m_toolBars[index]; }

    // The command rows whose action the window does not hold or whose
    // receiver was not built; empty in a sound build, and said at start-up
    // in every build when it is not.
    const QStringList& GetBrokenActionConnections() const { return m_brokenActionConnections; }

    // The open and save commands (TandrelLoomFiles.cpp): every one goes
    // through the window's file dispatcher.
    FileDispatcher& GetFileDispatcher();
    // The file dialogs of the window's commands, also asked by its dialogs.
    FileDialogs& GetFileDialogs();
    // The menu bar of the title frame, whose menus the preferences walk.
    QMenuBar* GetMainMenuBar() const { return ui.myMenuBar; }
    bool IsModified() override;
    bool SaveFileDialog(int fileType, bool inPlace, const QString& defaultName) override;
    void OpenFileDialog(int fileType, bool merge) override;
    int AskToSaveGarment() override;
    bool SaveGarment(const QString& path, int state, bool keepState) override;
    bool OpenFile(const QString& path) override;

    // ---- Commands, tool bars and modes (TandrelLoomCommands.cpp, TandrelLoomModes.cpp) ----
    // The form's action groups in the order they are made; the language
    // group is LanguageActionGroup.
    const std::vector<QActionGroup*>& GetActionGroups() const { return m_actionGroups; }
    QActionGroup* GetLanguageActionGroup() const { return m_pLanguageGroup; }
    Tandrel::TRToolButton* GetSelectionToolButton() const { return m_pSelectionToolButton; }
    Tandrel::TRToolButton* GetPinningToolButton() const { return m_pPinningToolButton; }
    Tandrel::TRToolButton* GetSimulationButton() const { return m_pSimulationButton; }
    // The one step that wires the form's commands to the members of the
    // window and of the view hosts that carry them out.
    void ConnectCommands();
    // A context menu by the popup operation that shows it ("PopupView2DMenu", ...).
    QMenu* GetContextMenu(const QString& operation) const;
    // Where the next context menu pops up; tests keep menus from blocking.
    void SetContextMenuShower(std::function<void(QMenu*, const QPoint&)> shower);
    // False when the user declines to stop a running recording.
    bool ConfirmStopRecording();
    void SetPatternEditingEnabled(bool on);
    bool IsQualityNoticeDue() const { return m_isQualityNoticeDue; }

    // ---- State refresh (TandrelLoomRefresh.cpp) ----
    void Update3DIcon() override;
    void UpdatePatternToolActions() override;
    void CheckPatternToolAction(int editorMode) override;
    void SetAnimationActionsEnabled(bool enabled) override;
    void ReleaseShapeLocks();

    // ---- Context menus (TandrelLoomContextMenus.cpp) ----
    void PopupView3DMenu(int x, int y) override;
    void PopupView3DPatternMenu(int x, int y, bool noArrangement, bool noRearrange) override;
    void PopupAvatarAttachMenu(int x, int y) override;
    void PopupWindMenu(int x, int y) override;
    void PopupAvatarMenu(int x, int y) override;
    void PopupReverseRollMenu(int x, int y) override;
    void PopupView3DSeamMenu(int x, int y) override;
    void PopupView2DMenu(int x, int y) override;
    void PopupView2DPatternMenu(int x, int y, Tandrel::vec2* pickedPoint) override;
    void PopupPointMenu(int x, int y) override;
    void PopupLineMenu(int x, int y) override;
    void PopupView2DSeamMenu(int x, int y) override;
    void PopupStitchMenu(int x, int y) override;
    void PopupConnectedSeamsMenu(int x, int y) override;
    void PopupStitchesMenu(int x, int y) override;
    void PopupTraceMenu(int x, int y) override;
    void PopupMirrorPasteMenu(int x, int y) override;
    void PopupCopyPasteMenu(int x, int y) override;
    void PopupSketchLineMenu(int x, int y) override;
    void PopupSketchPointMenu(int x, int y) override;

    // ---- Services and edits (TandrelLoomServices.cpp) ----
    void ShowPropertiesAndRedraw(const std::vector<Tandrel::Element*>& elements);
    void CollectSelectedPatterns(std::vector<Tandrel::Element*>& out) const;
    void UpdateSceneTreeSelection() override;
    void RebuildObjectBrowser(Tandrel::Element* select) override;
    // Where the 3D window's pixel (0, 0) stands on the screen.
    void GetView3DScreenOrigin(int* x, int* y) override;
    void ShowProperties(Tandrel::Element* element) override;
    void RefreshPropertyWidget() override;
    void SelectInObjectBrowser(Tandrel::Element* element) override;
    void UpdateFabricThumbnail(Tandrel::Fabric* fabric) override;
    void UpdateFabricThumbnails() override;
    void ClearCurrentFabricIndex() override;
    void SetCurrentFabricIndex(int row) override;
    void UpdateFabricNames() override;
    void UpdateFabricName(Tandrel::Fabric* fabric) override;
    void DeleteUnusedFabrics() override;
    void ReloadFabrics() override;
    void SetCurrentFileName(const QString& name) override;
    const QString& GetCurrentFileName() const { return m_currentFileName; }
    void FocusView3D() override;
    void FocusView2D() override;
    // A pose that fits the avatar's skeleton loads as rotations (1) without
    // asking; any other is asked through AskPoseLoadType.
    // The load-type dialog under the title: its choice on YES, 2 otherwise.
    // An unattended run is not asked and loads as saved.
    int AskPoseLoadType(const QString& title) override;

    // ---- Preferences (TandrelLoomPreferences.cpp) ----
    void ReloadPreferences() override;
    // Records and applies the stored shortcuts and check marks of one menu
    // and its submenus in the open "preference" store.
    void LoadMenuPreferences(QMenu* menu, QSettings& settings);
    // Whether any menu group of the preferences stores exactly that shortcut text.
    static bool IsShortcutInUse(const QString& shortcut);
    void ApplyShortcutByName(const QString& objectName, const QString& value);
    void ApplyCheckStateByName(const QString& objectName, int value);
    void ApplyGroupCheckState(const QString& objectName, int value, const QList<QAction*>& actions);
    static void SaveUnitPreference(int unit);
    // What a start takes from the store: the display unit, and the pattern
    // defaults (which a store without them gets written into).
    static void LoadUnitPreference();
    static void LoadPatternDefaults();
    static void SaveKeepStitchPreference(bool on);
    // The stored particle distance and point size, clamped to what meshing
    // and the dialog accept; defaults for values that are no number.
    static float ClampParticleDistance(const QVariant& stored, float fallback);
    static float ClampArrangementPointSize(const QVariant& stored, float fallback);

public slots:
    // A command-line message: the program's own, or a second start's
    // (TandrelLoomAppMessage.cpp).
    void AppMessage(const QString& message);
    // ---- Command slots (TandrelLoomCommands.cpp) ----
    void OnChangedMeasureCircum(QAction* action);
    void OnChangedMeasureLength(QAction* action);
    void OnChangeMultipleSelection(QAction* action);
    void OnChangeMultiplePinning(QAction* action);
    void OnShow2DWindow();
    void OnShow3DWindow();
    // Ctrl+Tab: the 3D window with its tool bars, or the pattern window in
    // pattern editing, whichever is not shown.
    void OnSwichingWindow();
    void OnShowFrameRate();
    // F: a focus in the pattern window zooms it to its selection; any other
    // focus zooms the 3D window to the piece picked there.
    void OnZoomToSelected();
    void OnClearAllScenesProps();
    void OnClickedPatternLockFunction(bool locked);
    void OnClickedInnerShapeLockFunction(bool locked);
    void OnChangeAnimationPlayMode(const QString& mode);
    void OnAvatarSize() {}
    void OnAvatarStyle(bool on);
    void OnFileLoadPACX() {}
    void OnPacxFileMergeCloth() {}
    void OnImportDXF() {}
    void OnImportDUZ() {}
    void OnMergeDXF() {}
    void OnFileSavePACX() {}
    void OnPreferenece();
    void OnChangeLanguage();
    void OnRefreshTextures();
    void SetProjectFilePath(const QString& path);
    // ---- Edit slots (TandrelLoomServices.cpp) ----
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditMirrorpaste();
    virtual void OnFileSave();
    virtual void OnFileLoad();
    virtual void OnEditUndo();
    virtual void OnEditRedo();
    virtual void OnChangeToSimulationMode();
    virtual void OnChangeToAnimationMode();
    virtual void OnChangeToSketchMode();
    // Garment, arrangement, background, help and about commands
    // (TandrelLoomGarmentCommands.cpp).
    void OnNewGarmentFile();
    void OnArrangeReverseX();
    void OnArrangeReverseY();
    void OnChangeBackgroundColor();
    void OnEnglishManual();
    void OnKoreanManual();
    void OnJapaneseManual();
    void OnChineseManual();
    void OnEnglishTutorial();
    void OnKoreanTutorial();
    void OpenAboutBox();
    void OpenClothFileInfoBox();
    // The pattern window on one page (TandrelLoomPrinting.cpp), through the
    // print dialog or its preview; OnRealPrint draws the page for both.
    void OnPrint();
    void OnPrintPreview();
    void OnRealPrint(QPrinter* printer);
    // A print dialog, then the 3D window's view fitted to the page: from the
    // front, the back and the side when threeViews, else as it stands.
    void OnPrintOn3D(bool threeViews);
    // Removes the avatar's accessories, hides its boards and points and
    // titles the 3D dock "Untitled"; the bodies stay.
    void OnClearAvatar() override;
    // Brings the actions' check marks and texts up to date.
    void UpdateMenu();
    void OnToggledDockWidgetAction(bool checked);
    void OnClickedCloseButton();
    virtual void OnDelete();
    void OnClickedDefaultWindowLayout();
    void ChangePropertyWidget(std::vector<Tandrel::Element*> elements, bool view2DHasFocus);
    void OnChangedDockWidgetLocation();
    void OnChangedDockWidgetArea(Qt::DockWidgetArea area);

protected:
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    // Only events a dummy window handed over (not accepted) go on to the
    // view that has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class DummyMainFrame;

    void BuildObjectBrowser();
    void BuildMainWindowBody();
    struct ToolBarRow;
    static const ToolBarRow kToolBarRows[kToolBarCount];
    void BuildToolBars(int first, int last);
    void CreatePropertyEditorDock();
    void CreateObjectBrowserContents();
    void CreateAnimationEditorDock();
    void CreateAvatarEditor();
    void CreateStitchParts();
    void CreateSketchParts();
    void CreateMeasureParts();
    void CreateLibraryDock();
    void CreateDockingBars();
    // The stress and strain map panel, when its action exists: built once,
    // hidden, shown and hidden by the action.
    void CreateMapSettingsPanel();
    // Leaves the mode the application is in for the given one.
    void SwitchMode(int mode);
    void RemoveSwitchedOffFeatures();
    void PlaceToolBars();
    void BuildContextMenus();
    void CreateActionGroups();
    void CheckLanguageAction();
    void SetFocusFrames();
    void LoadKeepStitchPreference();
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
    // The dialogs behind the window hosts' prompts.
    DialogHostPrompts m_prompts;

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
    ObjectBrowserDockWidget* m_pObjectBrowserDock = nullptr;
    SelectTreeCtrl* m_pSceneTree = nullptr;
    SelectTreeCtrl* m_pPlacementTree = nullptr;
    SelectTreeCtrl* m_pBoardTree = nullptr;
    SelectTreeCtrl* m_pMeasureTree = nullptr;
    FabricListWidget* m_pFabricList = nullptr;
    Tandrel::TRDockWidget* m_pPropertyDock = nullptr;
    QWidget* m_pPropertyContents = nullptr;
    QStackedLayout* m_pPropertyStack = nullptr;
    std::vector<Tandrel::Element*> m_currentPropertyElements;
    Tandrel::TRDockingBar* m_pLeftDockingBar = nullptr;
    Tandrel::TRDockingBar* m_pRightDockingBar = nullptr;
    Tandrel::TRDockWidget* m_pSketchListDock = nullptr;
    // In the sketch list dock while the sketch feature is on; owned by the dock.
    SketchWidget* m_pSketchPanel = nullptr;
    Tandrel::TRDockWidget* m_pLibraryDock = nullptr;
    // Per application mode: the main window's and DummyWindow's saved states.
    Tandrel::TRToolBar* m_toolBars[kToolBarCount] = {};
    QStringList m_brokenActionConnections;
    std::map<int, QByteArray> m_mainLayouts;
    std::map<int, QByteArray> m_viewLayouts;
    QAction* action_ObjectBrowser = nullptr;
    std::unique_ptr<QSplashScreen> m_pAboutSplash;
    // Made by the first print command, kept for the next ones.
    std::unique_ptr<QPrinter> m_printer;
    QString m_fileDialogFilter;
    bool m_are2DToolBarsBuilt = true;
    TRSingleApplication* m_pApplication = nullptr;
    QString m_commandLine;
    AnimationEditor* m_pAnimationEditor = nullptr;
    Tandrel::DialogAvatarEditor* m_pAvatarEditor = nullptr;
    ThumbnailExplorer* m_pLibraryBrowser = nullptr;
    bool m_isInnerShapeLocked = false;
    bool m_isAddingFile = false;
    bool m_isExportingFile = false;

    // Tool bars filled with their buttons, the drop-down buttons and the
    // tool-bar menu (TandrelLoomCommands.cpp).
    void FillToolBars();
    void SetCommandIcons();
    Tandrel::TRToolButton* AddDropDownButton(Tandrel::TRToolBar* toolBar, const char* defaultAction,
                                             std::initializer_list<const char*> choices, QActionGroup* group,
                                             void (TandrelLoom::*slot)(QAction*));
    void ShowContextMenu(QMenu* menu, int x, int y);
    // Sketch mode's white background and its restore.
    void PaintSketchBackground();
    void RestoreSceneBackground();
    void RefreshSimulationPage();
    void ShowParticleDistanceRow(bool shown);
    // The style and sizing marks from the avatar editor's visibility and tab.
    void UpdateAvatarEditorMarks();
    void UpdateToolBarToggles();
    void UpdateMenuPinEntries();
    Tandrel::PatternEditor* GetPatternEditor() const;

    std::vector<QActionGroup*> m_actionGroups;
    QActionGroup* m_pLanguageGroup = nullptr;
    QActionGroup* m_pSelectingGroup = nullptr;
    QActionGroup* m_pPinningGroup = nullptr;
    QActionGroup* m_pCircumferenceGroup = nullptr;
    QActionGroup* m_pTapeGroup = nullptr;
    Tandrel::TRToolButton* m_pSelectionToolButton = nullptr;
    Tandrel::TRToolButton* m_pPinningToolButton = nullptr;
    Tandrel::TRToolButton* m_pCircumferenceToolButton = nullptr;
    Tandrel::TRToolButton* m_pTapeToolButton = nullptr;
    Tandrel::TRToolButton* m_pSimulationButton = nullptr;
    std::map<QString, QMenu*> m_contextMenus;
    std::function<void(QMenu*, const QPoint&)> m_contextMenuShower;
    bool m_savedRepeat = false;
    int m_simulationPresetIndex = -1;
    int m_animationPresetIndex = -1;
    bool m_isQualityNoticeDue = true;
    bool m_savedBackgroundImage = true;
    bool m_isSketchBackground = false;
    QString m_currentFileName;

    // The file dispatcher with its dialogs; made after the form's actions.
    void BuildFileCommands();
    std::unique_ptr<TandrelLoomFiles> m_pFiles;
    // The actions found by name: the frame timer's tool-bar refresh looks up
    // a score of them on every frame, and a search walks every widget.
    mutable std::map<QString, QPointer<QAction>> m_foundActions;
    // The action found before under the name, while it lives and keeps it.
    QAction* FoundAction(const QString& objectName) const;
    // FindAction for the frame refresh: the actions of features this program
    // does not offer are searched for once, not on every frame.
    QAction* FindOfferedAction(const QString& objectName);
    QSet<QString> m_absentActions;
    // The same for a name the refresh spells with one literal every frame:
    // known by the literal's address, which spares making a string of it and
    // comparing it with the names above at each look-up.
    QAction* FindOfferedAction(const char* objectName);
    std::unordered_map<const char*, QPointer<QAction>> m_offeredActions;
    std::unordered_set<const char*> m_absentOfferedActions;
    // The tool-bar refresh runs; the names of the window's actions it took.
    bool m_isRefreshingToolBar = false;
    std::optional<QSet<QString>> m_refreshActionNames;
};

// The one main window; set by the start-up, deleted at the end of the run.
extern TandrelLoom* g_pMainWindow;
