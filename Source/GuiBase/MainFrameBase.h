#pragma once

#include <QString>
#include <vector>

class QPixmap;
class QSize;

namespace Tandrel {

class Element;
class Fabric;
class Measure;
class SketchEditor;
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
    // Saves the 3D view's images; the base only drops the view's pending
    // request, as every implementation must.
    virtual void SaveImages(const QString& path, int width, int height, float angle, bool eightDirections,
                            const QString& text, int cameraA, int cameraB);
    // The tool bar and the 3D icons, at the end of every frame tick.
    virtual void UpdateToolBar();
    virtual void Update3DIcon();
    // The scene tree after the cloth was removed or rebuilt.
    virtual void RebuildSceneTree(bool keepSelection);

    // --- editor list changes ---
    // The scene tree after the editor's lists were replaced, with the
    // element that is now current (null for none).
    virtual void RebuildSceneTreeWithCurrent(Element* current);
    // The used/unused marks of the fabric list.
    virtual void UpdateFabricListStates();
    // --- end editor list changes ---
};

}  // namespace Tandrel
