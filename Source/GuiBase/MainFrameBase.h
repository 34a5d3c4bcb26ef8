#pragma once

#include "Common/ClothFileInfo.h"
#include "Common/FileTable/FileTable.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPixmap;
class QSize;

namespace Tandrel {

class Arrangement;
class CommandPacket;
class DeformableBodyAnimation;
class Element;
class Fabric;
class MatShape;
class Measure;
class Pan;
class SketchEditor;
struct GarmentLoadOptions;
struct ObjExportOptions;
struct vec2;
class View2DBase;
class View3DBase;

// The one way from the core to the GUI. The main window implements it; the
// core holds a pointer to it (null until the 3D window host sets it, and in
// every program without a window) and checks that pointer before each call.
// Every operation here has a do-nothing default, so a window implements only
// what it shows.
class MainFrameBase {
public:
    MainFrameBase() = default;
    MainFrameBase(const MainFrameBase&) = delete;
    MainFrameBase& operator=(const MainFrameBase&) = delete;
    virtual ~MainFrameBase();

    // The two views, null when the window has none.
    virtual View3DBase* GetScene3D();
    virtual View2DBase* GetView2D();

    // The first frame's scene set-up.
    virtual void InitializeScene();

    // The fabric list widget.
    virtual void RebuildFabricList();
    virtual void UpdateFabricThumbnail(Fabric* fabric);
    virtual void ClearCurrentFabricIndex();
    virtual void SetCurrentFabricIndex(int row);
    virtual void UpdateFabricName(Fabric* fabric);
    // Null for a row that does not exist.
    virtual Fabric* GetFabricAt(int row);
    // -1 for a fabric that has no row.
    virtual int GetFabricRow(Fabric* fabric);

    // The sketch list widget.
    virtual void UpdateSketchThumbnail(SketchEditor* sketch);
    virtual void UnselectAllSketches();

    // Selects the rows of the avatar editor that show these files.
    virtual void SyncAvatarEditorSelection(const QString& avatarPath, const QString& hairPath,
                                           const QString& shoePath);
    // Shows the selection in the stitch property panel when there is one.
    virtual void UpdateStitchPropertyWidget(std::vector<Element*> selection);

    // The panels that follow the selection after an undo or redo.
    virtual void UpdateSceneTreeSelection();
    virtual void RebuildMeasureTree(Measure* measure);
    // Shows the element in the object browser; null clears it.
    virtual void SelectInObjectBrowser(Element* element);
    // Enables the 2D creation tools the editor's lock bits allow.
    virtual void UpdatePatternToolActions();

    // Stop and restart the 3D frame timer around a blocking file operation.
    virtual void PauseInteraction();
    virtual void ResumeInteraction();

    // The 3D view's frame timer; false and nothing without a 3D view.
    virtual bool IsViewTimerActive();
    virtual void SetViewTimerActive(bool active);

    // Renders the 3D view once with the given display settings and returns a
    // new pixmap the caller owns; null without a 3D view.
    virtual QPixmap* CaptureThumbnail(const QSize& size, int camera, int avatarDisplayMode, bool avatarVisible,
                                      bool clothVisible, bool scenePropsVisible, bool avatarXRay);

    // The first frame's preferences and avatar editor, after InitializeScene.
    virtual void ReloadPreferences();
    virtual void ShowAvatarEditorOnStart();
    // The animation editor follows a motion time that moved.
    virtual void RefreshAnimationEditor();
    // The same for a frame of playback, which moves the time alone.
    virtual void FollowPlaybackTime();
    // Saves the 3D view's images; the base only drops the view's pending
    // request, as every implementation must.
    virtual void SaveImages(const QString& path, int width, int height, float angle, bool eightDirections,
                            const QString& text, int cameraA, int cameraB);
    // The tool bar and the 3D icons, at the end of every frame tick.
    virtual void UpdateToolBar();
    virtual void Update3DIcon();
    // The scene tree after the cloth was removed or rebuilt.
    virtual void RebuildSceneTree(bool keepSelection);

    // --- boards and arrangement points ---
    // The property page of the element; null clears it.
    virtual void ShowProperties(Element* element);
    // The board tree and the arrangement-point tree of the object browser.
    virtual void RebuildBoardTree(Element* select, const std::vector<Pan*>& boards);
    virtual void RebuildPlacementTree(const std::vector<Arrangement*>& points);
    // --- end boards and arrangement points ---

    // ---- Scene tree after undo and redo ----------------------------------------

    // Rebuilds the object browser's scene tree and selects the element (or none).
    virtual void RebuildSceneTree(Element* current);
    // Makes the element (or none) current in the scene tree.
    virtual void SelectInSceneTree(Element* element);
    // Selects the listed elements in the scene tree.
    virtual void SelectElementsInSceneTree(const std::vector<Element*>& elements, bool showProperties);
    // Recomputes the used fabrics and restyles the fabric rows.
    virtual void UpdateFabricListStates();

    // ---- Animation ----
    // The animation commands of the main window; off while recording.
    virtual void SetAnimationActionsEnabled(bool enabled);
    // The measure tree: select the given measures in it, or refresh it after
    // the avatar's measure list changed.
    virtual void SelectElementsInMeasureTree(const std::vector<Measure*>& measures);
    virtual void UpdateMeasureTree();

    // ---- File types ----
    // Every file the window opens or saves is handled by a small integer code
    // (FileCode); kFileTypePickByFilter leaves the choice to the filter the
    // user picks in the dialog.
    static constexpr int kFileTypePickByFilter = Tandrel::kFileCodePickByFilter;
    // No open or save branch has this code.
    static constexpr int kFileTypeUnknown = Tandrel::kFileCodeUnknown;
    // The code of a filter text of the multi-filter dialogs, compared whole and
    // ignoring case; kFileTypePickByFilter for any other text.
    static int FileTypeFromFilter(QString filter);
    // The code of a file extension (without the dot, any case); kFileTypeUnknown
    // for one that no branch opens.
    static int FileTypeFromExtension(QString extension);
    // "Image File (...)": the filter of background pictures of the 3D window.
    static QString ImageFileFilter();

    // ---- Pose loading ----
    // How a pose or motion is to be loaded: 0 "Avatar Size + Joint Rotation
    // and Position", 1 "Joint Rotation Only", 2 cancel. The base loads as
    // saved.
    virtual int AskPoseLoadType(const QString& title);

    // ---- 3D window context menus ----
    // At a screen point: the view's own menu, a cloth pattern's (the flags
    // enable its arrangement and activation entries), a pin's avatar
    // attachment menu, the wind's, an avatar object's and the roll-up
    // reversal of selected cloth vertices.
    virtual void PopupView3DMenu(int x, int y);
    virtual void PopupView3DPatternMenu(int x, int y, bool arrangementEnabled, bool activationEnabled);
    virtual void PopupAvatarAttachMenu(int x, int y);
    virtual void PopupWindMenu(int x, int y);
    virtual void PopupAvatarMenu(int x, int y);
    virtual void PopupReverseRollMenu(int x, int y);

    // ---- Interaction, save history and PACX ids ----
    // Drops the 3D tool's transient state and cancels the 2D editor's
    // operation under way; a missing view or editor is skipped.
    void ResetInteraction();
    // The 3D tool's picked point taken again from what it picked, after the
    // picked piece or object was moved under it: its gizmo follows.
    void RefreshPickedPoint3D();
    // The frame-timer half of PauseInteraction and ResumeInteraction. The
    // timer is a switch, not a count: two stops and one start leave it running.
    void StopViewTimer();
    void StartViewTimer();
    // The save history of the current garment, oldest record first.
    std::vector<ClothFileInfo>& GetSaveHistory() { return m_saveHistory; }
    const std::vector<ClothFileInfo>& GetSaveHistory() const { return m_saveHistory; }
    // The global ids that PACX writes gave out or met; PACX loads treat them
    // as taken.
    std::vector<uint32_t>& GetPacxGids() { return m_pacxGids; }
    const std::vector<uint32_t>& GetPacxGids() const { return m_pacxGids; }

private:
    std::vector<ClothFileInfo> m_saveHistory;
    std::vector<uint32_t> m_pacxGids;

    // ---- The rest of the window's operations ----
    // Each default does nothing or answers neutrally (false, null, -1, 0, an
    // empty string), so a frame without windows lets the core run unseen.
public:
    // The person working; the garment writer stores it in a new save
    // history record. Empty until the window sets it.
    const QString& GetUserIdentity() const { return m_userIdentity; }
    void SetUserIdentity(const QString& identity) { m_userIdentity = identity; }

    // More context menus at a screen point. The pattern menu gets the point
    // picked in pattern space.
    virtual void PopupView3DSeamMenu(int x, int y);
    virtual void PopupView2DMenu(int x, int y);
    virtual void PopupView2DPatternMenu(int x, int y, vec2* pickedPoint);
    virtual void PopupPointMenu(int x, int y);
    virtual void PopupLineMenu(int x, int y);
    virtual void PopupView2DSeamMenu(int x, int y);
    virtual void PopupStitchMenu(int x, int y);
    virtual void PopupConnectedSeamsMenu(int x, int y);
    virtual void PopupStitchesMenu(int x, int y);
    virtual void PopupTraceMenu(int x, int y);
    virtual void PopupMirrorPasteMenu(int x, int y);
    virtual void PopupCopyPasteMenu(int x, int y);
    virtual void PopupSketchLineMenu(int x, int y);
    virtual void PopupSketchPointMenu(int x, int y);

    // Whether the garment changed since it was last saved.
    virtual bool IsModified();
    virtual void RebuildObjectBrowser(Element* select);
    virtual void RefreshPropertyWidget();
    virtual void UpdateFabricThumbnails();
    virtual void UpdateFabricNames();
    virtual void DeleteUnusedFabrics();
    virtual void OnClearAvatar();
    virtual void RefreshAvatarEditor();
    virtual void OpenAccFileMaker();
    // The garment file name the window shows.
    virtual void SetCurrentFileName(const QString& name);
    // The save dialog and the save of that file type; false when nothing was saved.
    virtual bool SaveFileDialog(int fileType, bool flag, const QString& path);
    virtual void OpenFileDialog(int fileType, bool merge);
    virtual void SetClothThick();
    virtual void SetClothTexture();
    // Whether to save the current garment first: 2 cancels.
    virtual int AskToSaveGarment();
    // Saves the garment as a container with its picture; false when nothing was saved.
    virtual bool SaveGarment(const QString& path, int state, bool keepState);
    virtual void SaveScreenCapture(const QString& path, int mode);
    virtual void FocusView3D();
    virtual void FocusView2D();
    virtual void CheckPatternToolAction(int editorMode);
    virtual void ExecuteCommandPacket(const CommandPacket& packet);
    virtual void OnCommentAdded();
    virtual void GetView3DScreenOrigin(int* x, int* y);
    // Opens a file by its extension; false when nothing was opened.
    virtual bool OpenFile(const QString& path);
    virtual void ReloadFabrics();
    virtual void DeleteSelectedPlacements();
    virtual void DeleteSelectedBoards();

    // ---- Garment files ----
    // Bodies in GuiBase/MainFrameBaseGarmentFile.cpp.
    // The garment stream version this program writes and the newest it reads.
    static constexpr int32_t kGarmentFileVersion = 223;
    // Writes the garment stream (fabrics, the editor's section, the avatar's
    // body sizes, the sketches) with the save history brought up to date.
    // The file is written aside: false, with the file and the history as
    // they were, when anything could not be written.
    bool WritePacFile(const QString& path);
    // Writes the garment container: the header with its thumbnail, then a
    // zip of the stream, the avatar's pose and the pictures the garment
    // uses, and a picture of the 3D view beside it. Everything is built in
    // a private folder first; false, with a message and the file as it was,
    // when the container could not be written whole. imagePath is unused:
    // the picture's name follows from the path.
    bool SaveZpac(const QString& path, const QString& imagePath);
    // Reads a garment file of any form into the 2D view's editor and the
    // cloth, replacing the garment or adding to it. False without both
    // views or when the file was refused; the window's file name follows a
    // replacing load only when it succeeded.
    bool LoadGarment(const QString& path, const GarmentLoadOptions& options);
    // The same with the options one by one; reserved is not used.
    bool LoadGarment(const QString& path, bool merge, bool loadPose, bool poseTypeFixed, bool reserved);
    // Writes the editor's patterns as DXF-AAMA (written aside, the path
    // replaced only on success); the window's file name follows. False
    // without the 2D view, with no pattern or when the file could not be
    // written whole.
    bool ExportDXF(const QString& path, bool outlineOnSewLayer, bool sampleCubicCurves);
    // Imports a DXF-AAMA or AMX file into the editor, replacing the garment
    // (its cloth and sketches go too) or adding to it. A file that cannot
    // be read leaves garment, cloth and sketches as they were. False
    // without both views or when the file was refused.
    bool ImportDXF(const QString& path, bool merge, float scale, float particleDistance, bool takeLongerOutline,
                   bool isAmx);

    // ---- Scene exports ----
    // Bodies in GuiBase/MainFrameBaseSceneExport.cpp. Each is false when
    // nothing or not everything could be written.
    // The shapes as one OBJ file with its MTL library (animation null), or
    // frames first..last of the cloth animation as one OBJ file each. The
    // cloth is shown thick or thin for the export as the options ask, and
    // as before afterwards.
    bool ExportObj(const QString& path, const std::vector<MatShape*>& shapes, const DeformableBodyAnimation* animation,
                   uint64_t firstFrame, uint64_t lastFrame, const ObjExportOptions& options);
    // Frames first..last of a cloth animation as a vertex cache, beside the
    // OBJ base mesh whose vertex order the frames follow. A cloth of another
    // vertex count than the animation's is refused with a message.
    bool ExportMayaCache(const QString& path, const DeformableBodyAnimation* animation, uint64_t firstFrame,
                         uint64_t lastFrame, const ObjExportOptions& options, bool oldMayaKind, float timeScale);
    bool ExportPointCache2(const QString& path, const DeformableBodyAnimation* animation, uint64_t firstFrame,
                           uint64_t lastFrame, const ObjExportOptions& options);
    bool ExportMdd(const QString& path, const DeformableBodyAnimation* animation, uint64_t firstFrame,
                   uint64_t lastFrame, const ObjExportOptions& options, float timeScale, bool withRestFrame);
    // The cloth animations played from startTime to endTime at the motion's
    // frame rate and caught, frame by frame, as one cloth animation named
    // "tmpAni": the pieces' positions in the cloth's order, ready for the
    // sequence and cache exports. The pieces are left where they were. Null
    // for an empty list or without a cloth.
    std::unique_ptr<DeformableBodyAnimation> SampleClothAnimation(
        const std::vector<DeformableBodyAnimation*>& animations, float startTime, float endTime);

private:
    QString m_userIdentity;
};

}  // namespace Tandrel
