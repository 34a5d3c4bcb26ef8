#pragma once

#include "Ingredient/Cloth/ClothControllerDisplayState.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Math/PerformanceTimer.h"
#include "Common/TRFileInfo.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/ElementVector.h"
#include "Ingredient/LoadedSceneProp.h"
#include "Ingredient/SceneObjectVector.h"
#include "Math/vec3.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class GLUquadric;
class QPixmap;
class QWidget;

namespace Tandrel {

class AnimationController;
class Arrangement;
class Avatar;
class Camera;
class ClothController;
class GarmentCloth;
class Controller;
class ControllerLibrary;
class DeforTandrelProperties;
class Fabric;
class FabricLibrary;
class FabricShape2D;
class FaceMaterial;
class ImageLibrary;
class MainFrameBase;
class MatMesh;
class MatShape;
class Material;
class Mesh;
class MtlMaterial;
class Pan;
class Pattern;
class PatternEditor;
class PatternList;
class PatternPhysicalProperty;
class SeamLinePair;
class SeamLinePairList;
class Shape;
class SimulationProperties;
class SketchEditor;
class SketchEditorList;
class StitchProperty;
class TRProgressManager;
class Text;
class Texture;
class Transformer3D;
class Transformer;
class UnReFunction;
class ViewControlSettings;
class WindController;
class glShader;

// The options of the stress, strain and fit map display. Not saved anywhere.
struct MapDisplaySettings {
    float m_mapStrainMax = 1.2f;   // stretch ratio
    float m_mapStrainMin = 1.0f;   // stretch ratio
    float m_mapStressMax = 100.0f;  // kPa
    float m_mapStressMin = 0.0f;    // kPa
    int32_t m_mapKind = 2;          // 0 stress, 1 strain, 2 fit
    int32_t m_pressureUnit = 0;     // 0 kPa, 1 gf/cm2, 2 mmHg
    bool m_mapWeft = true;
    bool m_mapWarp = true;
    bool m_mapShearing = true;
};

// What the import dialog last chose, per import kind (avatar model, scene
// prop, animation), and the point-cache options.
struct ImportSettings {
    // The slots of the per-kind arrays.
    static constexpr std::size_t kAvatarSlot = 0;
    static constexpr std::size_t kScenePropSlot = 1;
    static constexpr std::size_t kAnimationSlot = 2;

    std::array<float, 3> m_scale = {1.0f, 1.0f, 1.0f};
    std::array<bool, 2> m_flags = {false, false};
    std::array<std::array<int32_t, 3>, 3> m_axes = {{{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}};
    std::array<std::array<bool, 3>, 3> m_axisFlips = {};
    float m_frameRate = 30.0f;
    bool m_motion = false;
    float m_timeScale = 1.0f;
    QString m_pointCacheShapeName = QStringLiteral("NULL");
};

// The one document repository and simulation driver of the program. It owns
// the element lists of the open document, the scene's simulation settings,
// the avatar and the animation controllers, and keeps the core's run-time
// state (display and input state, the GUI pointer, the GL resources).
//
// There is one instance, a static object reached through Instance(); the
// element registry is built on first use, so it exists before the Library and
// outlives it. Tests may construct a local one to look at its defaults.
//
// Ownership: an element is deleted only by the owning list that holds it
// (when the list is cleared or destroyed) or by a purge that finds its
// reference count at 0. Purges go from users to what they use, so that a
// deletion that gives up counts further down is seen by the later lists of
// the same purge. GUI thread only.
class Library {
public:
    // The recent file records, one per kind of file.
    enum RecentFile : int {
        kRecentAvatar = 0,
        kRecentGarment,
        kRecentAvatarStyle,
        kRecentAvatarSize,
        kRecentPose,
        kRecentMotion,
        kRecentPan,
        kRecentArrangement,
        kRecentHair,
        kRecentShoe1,
        kRecentShoe2,
        kRecentMeasures,
        kRecentFabric,
        kRecentTexture,
        kRecentFileCount
    };

    // The flags a project file sets for what it links.
    enum ProjectFlag : int {
        kProjectAvatar = 0,
        kProjectAvatarSize,
        kProjectGarment,
        kProjectSceneProps,
        kProjectAnimation,
        kProjectPans,
        kProjectArrangements,
        kProjectFlagCount
    };

    static constexpr float kMinStepTime = 3.33333e-4f;

    static Library& Instance();

    Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // ReleaseAll, then the members go in reverse order (owning lists delete
    // what they still hold).
    virtual ~Library();

    // ---- Lifecycle --------------------------------------------------------

    // Owning flags and the defaults of the flags, settings and records.
    void InitializeDefaults();
    // Empties the lists and frees the GL resources, the progress manager and
    // the view-control record. Safe to run again: the second run (from the
    // destructor, at static destruction) finds nothing left, and it never
    // makes a GL call without a current context.
    void ReleaseAll();

    // ---- Element lists ----------------------------------------------------

    Transformer& GetSceneRoot() { return *m_sceneRoot; }
    Material* GetRootMaterial() const { return m_rootMaterial; }
    void SetRootMaterial(Material* material) { m_rootMaterial = material; }
    SceneObjectVector<Camera*>& GetCameras() { return m_cameras; }
    SceneObjectVector<MatShape*>& GetRenderShapes() { return m_renderShapes; }
    // Every mesh of every render shape whose material holds the texture and
    // lacks its channel gets the channel; the removal erases the channel of
    // that texture (of that kind) from every mesh.
    void AddTextureChannelToMeshes(const Texture* texture, int32_t channel);
    void RemoveTextureChannelFromMeshes(int32_t kind, const Texture* texture);
    ImageLibrary& GetImages() { return *m_images; }
    ElementVector<Shape*>& GetShapes() { return m_shapes; }
    ControllerLibrary& GetControllers() { return *m_controllers; }
    ElementVector<Material*>& GetMaterials() { return m_materials; }
    ElementVector<Pan*>& GetPans() { return m_pans; }
    ElementVector<Pan*>& GetLoadedPans() { return m_loadedPans; }
    ElementVector<Arrangement*>& GetArrangements() { return m_arrangements; }
    ElementVector<Arrangement*>& GetLoadedArrangements() { return m_loadedArrangements; }
    FabricLibrary& GetFabricLibrary() { return *m_fabricLibrary; }
    FabricLibrary& GetFabricList() { return *m_fabricList; }
    FabricLibrary& GetSavedFabricList() { return *m_savedFabricList; }
    PatternList& GetPatterns() { return *m_patterns; }
    SeamLinePairList& GetSeamLinePairs() { return *m_seamLinePairs; }
    ElementVector<Texture*>& GetTextures() { return m_textures; }
    SketchEditorList& GetSketchEditors() { return *m_sketchEditors; }

    // ---- Adding (none raises a count) ---------------------------------------

    // Binds the render meshes of the faces that show a diffuse texture to the
    // pattern's materials, then appends. Null is ignored.
    void AddPattern(Pattern* pattern);
    void AddSeamLinePair(SeamLinePair* pair);
    // A cloth or wind controller also becomes the current one; an older one is
    // not removed here (RemoveController does that).
    void AddController(Controller* controller);
    // Unselects everything, appends and selects the board, shows all boards.
    void AddPan(Pan* pan);
    void AddArrangement(Arrangement* arrangement);
    // Unselects the other materials, appends and selects it.
    void AddSelectedMaterial(Material* material);
    void AddTextureToList(Texture* texture);

    // ---- Releasing and purging ----------------------------------------------

    // Each lowers one count and purges the lists named, in order. Null does nothing.
    void ReleasePattern(Pattern* pattern);
    void ReleaseSeamLinePair(SeamLinePair* pair);
    void ReleaseFabric(Fabric* fabric);
    void ReleaseTexture(Element* texture);
    // The document's count on the default fabric (the fabric library's first).
    void ReleaseDefaultFabric();
    void DeleteUnreferencedElements();
    void DeleteUnreferencedMaterials();
    void DeleteUnreferencedTextures();

    // Detaches the controller and purges the controllers; the cloth controller
    // leaves its display switches, animations and render shapes behind first.
    void RemoveController(Controller* controller);
    // Removes and deletes the shape, purges what it used, nulls the pointer.
    void RemoveRenderShape(MatShape*& shape);
    // Takes the boards out of the list (none is deleted); the rest are shown.
    void RemovePans(const std::vector<Pan*>& pans);
    void RemoveArrangements(const std::vector<Arrangement*>& arrangements);

    // ---- Scene props loaded from files ----------------------------------------

    void AddLoadedEntry(int32_t id, const QString& path);
    LoadedSceneProp* GetLoadedEntry(int32_t id);
    // The root's element id of the index-th entry in ascending id order; 0
    // past the end.
    int32_t GetLoadedEntryId(int32_t index) const;
    void DeleteLoadedEntries();
    // Forgets the entries whose roots lie in the subtree (its root
    // included), without touching their nodes: the caller is deleting the
    // subtree, and an entry left behind would point into it.
    void ForgetLoadedEntriesWithin(const Transformer& subtree);
    const std::map<int32_t, TRFileInfo>& GetScenePropFiles() const { return m_scenePropFiles; }

    // ---- Controllers and simulation ---------------------------------------------

    ClothController* GetClothController() const { return m_clothController; }
    // The same cloth for the layers below it, which need not know the controller.
    GarmentCloth* GetGarmentCloth() const;
    // Ends a solver step the simulation left half done, so that what
    // follows (undo, saving, a picture, the cloth's removal) meets the cloth
    // whole.
    void FinishClothStep() const;
    // The solver properties of one cloth step: the scene's with the current wind.
    DeforTandrelProperties MakeClothStepProperties() const;
    WindController* GetWindController() const { return m_windController; }
    AnimationController& GetRecordingController() { return *m_recordingController; }
    AnimationController& GetMotionController() { return *m_motionController; }
    SimulationProperties& GetSimulationProperties() { return *m_simulationProperties; }
    std::vector<SimulationProperties>& GetSimulationPresets() { return m_simulationPresets; }
    GroundTriangle& GetGround() { return m_ground; }
    // The ground as the scene's last collider, and its height, for the
    // layers that know the solver's meshes only by name.
    Mesh& GetGroundCollider() { return m_ground; }
    float GetGroundHeight() const { return m_ground.GetHeight(); }
    PerformanceTimer& GetFrameTimer() { return m_frameTimer; }
    double GetSkinStepTime() const { return m_skinStepTime; }

    // Copies the preset's settings (not the thread count, the solver time
    // step, the unlabelled switch, the unlabelled solver values nor the wind)
    // into the scene's, clamped.
    void ApplySimulationPreset(const SimulationProperties& preset);
    // Nothing when the index is not below the preset count.
    void ApplySimulationPresetAt(uint32_t index);
    // The step length and count of one displayed frame; targetTime is where
    // a recording frame ends (0 when not recording).
    void ComputeTimeStep(float& dt, uint32_t& count, float& targetTime);
    // count steps of dt over the motion, the skinning, the wind and the
    // cloth; motionEnded tells that the avatar motion stopped moving.
    void Simulate(uint32_t count, float dt, bool& motionEnded);
    // Steps every controller of the element type, in list order. The cloth
    // (type 8) gets a copy of the scene's solver properties with the current
    // wind merged in; the others get none.
    void StepControllers(int32_t elementType, float dt);
    bool HasPendingSkinUpdate();
    void UpdatePendingSkins();

    // ---- Materials and textures ------------------------------------------------

    // The undo records of the texture-slot changes come from the undo module,
    // which installs how they are built. The record takes over the counts
    // (and the value copies) it is given; without an installed builder, or
    // without a pattern editor, the change is made without a record and
    // those counts are given back.
    using FaceTextureRecordBuilder = std::function<UnReFunction*(
        PatternEditor* editor, const std::vector<FaceMaterial*>& changed, const std::vector<FaceMaterial*>& unchanged,
        const std::vector<Texture*>& previous, const std::vector<Texture*>& added, int slot, uint32_t side)>;
    using MaterialParameterRecordBuilder =
        std::function<UnReFunction*(PatternEditor* editor, const std::vector<Material*>& materials,
                                    std::vector<std::unique_ptr<Material>> before, int updateLevel)>;
    // Render meshes keep a texture-coordinate set per texture of their
    // material, which a change of the material's textures changes as well.
    using MeshTextureRecordBuilder = std::function<UnReFunction*(
        PatternEditor* editor, const std::vector<Material*>& materials, std::vector<std::unique_ptr<Material>> before,
        const std::vector<MatMesh*>& meshes, std::vector<std::vector<int32_t>> channelsBefore)>;
    static void SetFaceTextureRecordBuilder(FaceTextureRecordBuilder builder);
    static void SetMaterialParameterRecordBuilder(MaterialParameterRecordBuilder builder);
    static void SetMeshTextureRecordBuilder(MeshTextureRecordBuilder builder);

    // A new texture of the image file (looked for in the search folder when
    // it is not at the path), in the texture list; null when no picture
    // loads. Remembers the file's folder in the settings and the recent
    // texture record.
    Texture* LoadTexture(const QString& path, const QString& searchFolder);
    // Loads again every image whose file changed on disk since it was read;
    // every material with a texture of one of those files derives its looks
    // again, every such texture gets a new preview, and each fabric whose
    // front shows one gets a new thumbnail and is listed in frontChanged.
    // False when no image was reloaded. Needs a current GL context to upload
    // the pictures.
    bool ReloadChangedTextures(std::vector<Fabric*>& frontChanged);
    // A new material copied from the MTL record (own texture copies) with
    // its maps loaded from the record's folder, appended to the material
    // list. singleTexture: only the first map that loads, as the base colour.
    Material* CreateMaterialFromMtl(const MtlMaterial& record, bool singleTexture);
    // Puts one texture of the file into the slot (texture kind) of every
    // material of changed. False, nothing changed, when both lists are empty,
    // the file cannot be read or no picture loads. previous receives each
    // material's former texture of the slot (or null), added the new texture
    // once per material. With recordUndo the change goes on the undo stack;
    // otherwise the fabrics of the materials renew their swatches.
    bool SetMaterialsTextureSlot(const std::vector<FaceMaterial*>& changed,
                                 const std::vector<FaceMaterial*>& unchanged, const QString& path, bool recordUndo,
                                 std::vector<Texture*>& previous, std::vector<Texture*>& added, int slot,
                                 uint32_t side);
    // The same for the base colour slot.
    bool SetMaterialsTexture(const std::vector<FaceMaterial*>& changed, const std::vector<FaceMaterial*>& unchanged,
                             const QString& path, bool recordUndo, std::vector<Texture*>& previous,
                             std::vector<Texture*>& added, uint32_t side);
    // The file into the slot of one face of each fabric, with undo; faces
    // that already show that file are left alone.
    bool SetFabricsTexture(const QString& path, const std::vector<Fabric*>& fabrics, int slot, uint32_t side);
    // Removes the textures of one kind from one face of each fabric (sides
    // holds one side per fabric), with undo.
    void RemoveFabricsTexture(const std::vector<Fabric*>& fabrics, int kind, const std::vector<uint32_t>& sides);
    // Removes the textures of one kind from the material of each mesh, and
    // their texture-coordinate sets from every mesh drawing one of those
    // materials, with undo. False, with nothing changed and nothing
    // recorded, when no mesh's material holds a texture of the kind.
    bool RemoveMeshesTexture(const std::vector<MatMesh*>& meshes, int kind);

    // Every fabric of the fabric list, of the patterns and of the shapes on
    // them (prints and texture shapes), each once.
    void CollectAllFabrics(std::set<Fabric*>& fabrics);
    // The first fabric (in the set's order) whose front, back or side face
    // material is the material; null when none.
    static Fabric* FindMaterialOwner(const std::set<Fabric*>& fabrics, const Material* material);
    // For each material the fabric that shows it, once per material matched.
    void FindFabricsByMaterials(const std::vector<Material*>& materials, std::vector<Fabric*>& fabrics);

    // ---- Stitch presets and kept state ----------------------------------------

    std::vector<StitchProperty>& GetStitchPresets() { return m_stitchPresets; }
    // Appends a copy unless a preset of the same preset name is listed.
    void AddStitchPreset(const StitchProperty& preset);
    // Every "*.STP" file of "Model/Cloth/StitchPreset/" under the program
    // folder, in listing order, each loaded into a fresh default value.
    void LoadStitchPresets();
    // The preview strip of a stitch preset: the picture at a tenth of its
    // size (when both sides exceed 10), optionally recoloured, tinted by the
    // colour (0..1 channels) and repeated ten times across. Null for a
    // missing file; an unreadable one is also told in an information box.
    static std::unique_ptr<QPixmap> MakeStitchSwatch(const QString& imagePath, const vec3& color, bool recolour);
    ClothControllerDisplayState& GetKeptClothDisplayState() { return m_keptClothDisplayState; }

    // ---- Avatar and animation -------------------------------------------------

    Avatar& GetAvatar() { return *m_avatar; }
    // Cloth animations leave the recording and then the motion controller.
    void RemoveClothAnimations();
    // The motion's avatar animations, the avatar itself and the avatar-side
    // undo records go.
    void ClearAvatar();
    // Before a project opens and when the avatar is cleared: the recording
    // controller's times and switches go back to their start, the avatar's
    // size morph stops and its skins carry no velocity, and the pattern
    // editor drops its avatar-side undo records and is redrawn.
    void ResetAnimationState();
    void SaveMeasuresFile(const QString& path);
    bool LoadMeasuresFile(const QString& path);
    int32_t GetAnimationCounter() const { return m_animationCounter; }
    void RaiseAnimationCounter() { ++m_animationCounter; }

    // ---- Scene tree lookups -----------------------------------------------------

    // The first Camera child of the first Transformer3D child of the root
    // that has one; null when none.
    Camera* FindCamera();
    // The first PatternEditor child of the scene root; null when none.
    PatternEditor* FindPatternEditor();
    // Unselects the whole document (scene tree, boards, points, materials,
    // measures, fabrics, sketch shapes), resets the 3D tool's pick and clears
    // the cloth selection.
    void UnselectAll();
    // The shown flag of every board or arrangement point.
    void SetPansVisible(bool visible);
    void SetArrangementsVisible(bool visible);

    // ---- Fabric lists -------------------------------------------------------------

    // out takes the fabric list's pointers and its owning flag.
    void CopyFabricList(ElementVector<Fabric*>& out) const;
    // Forgets the fabric list's fabrics without deleting any.
    void ClearFabricList();

    // ---- Recent files -------------------------------------------------------------

    TRFileInfo& GetRecentFileInfo(RecentFile kind) { return m_recentFiles[static_cast<size_t>(kind)]; }
    // The file the current avatar was loaded from or saved to: its style
    // file, or the model file for an avatar read from a model alone; empty
    // without either.
    QString GetCurrentAvatarFilePath() const;
    void ResetPanFileInfo();
    void ResetArrangementFileInfo();

    // ---- GUI ------------------------------------------------------------------------

    // The GUI behind the core; null until the 3D window host sets it. Every
    // call through it checks it first.
    MainFrameBase* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(MainFrameBase* mainFrame) { m_mainFrame = mainFrame; }
    void RedrawViews();
    void RefreshFabricList();
    void SyncAvatarEditorSelection(const QString& avatarPath, const QString& hairPath, const QString& shoePath);
    void UpdatePropertyPanel(std::vector<Element*> selection);

    // The progress window's manager; null before the main window exists.
    void CreateProgressManager(QWidget* parent);
    TRProgressManager* GetProgressManager() const { return m_progressManager.get(); }

    // Whether the 3D view may draw.
    void SetRenderEnabled(bool enabled) { m_renderEnabled = enabled; }
    bool IsRenderEnabled() const { return m_renderEnabled; }

    // ---- Bug report ---------------------------------------------------------------

    // Appends to the report file and returns its path: the assertion line
    // (unless forced) and, for the first report of a file in this run or a
    // forced one, the pattern editor's undo history. A forced report starts a
    // new file that every later report of the run goes to. Without an
    // application object (static destruction) the assertion line goes to the
    // standard error output instead and the path is empty.
    QString WriteBugReport(bool force, const char* sourcePath, int line);
    const QString& GetBugReportPath() const { return m_bugReportPath; }

    // ---- Preferences, units and modes ------------------------------------------------

    // The 3D view-control bindings; null only after ReleaseAll.
    ViewControlSettings* GetViewControlSettings() const { return m_viewControlSettings.get(); }
    // Reads the 21 bindings from the settings store ("preference", group
    // "View Control", sub-group "3D ViewControl") into the record; a missing
    // key reads as code 0 (0.0 for the zoom increment).
    static void LoadPreferences(ViewControlSettings& settings);
    // LoadPreferences on the Library's own record.
    void ReloadViewControlSettings();

    int32_t GetDisplayUnit() const { return m_displayUnit; }
    void SetDisplayUnit(int32_t unit) { m_displayUnit = unit; }
    float ToDisplayUnit(float millimetres) const;
    float FromDisplayUnit(float value) const;
    // "mm", "cm", "in"; empty for any other unit.
    QString GetDisplayUnitText() const;

    int32_t GetPressureUnit() const { return m_mapDisplay.m_pressureUnit; }
    void SetPressureUnit(int32_t unit) { m_mapDisplay.m_pressureUnit = unit; }
    // "kPa", "gf/cm2", "mmHg" (any other unit).
    QString GetPressureUnitText() const;
    float ToPressureUnit(float kPa) const;
    float FromPressureUnit(float value) const;

    // The 3D window's interaction mode (InteractionMode.h).
    int32_t GetToolKind3D() const { return m_toolKind3D; }
    void SetToolKind3D(int32_t kind) { m_toolKind3D = kind; }
    // The cloth-vertex tools: 13, 14 selection; 15, 16 pinning.
    bool IsInteractionMode13Or14() const;
    bool IsInteractionMode15Or16() const;
    bool IsInteractionMode13To16() const;
    static bool IsInteractionKind13To16(int32_t kind);

    // 0 animation, 1 simulation, 2 sketch.
    int32_t GetApplicationMode() const { return m_applicationMode; }
    void SetApplicationMode(int32_t mode) { m_applicationMode = mode; }
    int32_t GetEditMode2D() const { return m_editMode2D; }
    void SetEditMode2D(int32_t mode) { m_editMode2D = mode; }
    bool IsSewingThreadSeamLineColor() const { return m_sewingThreadSeamLineColor; }
    void SetSewingThreadSeamLineColor(bool on) { m_sewingThreadSeamLineColor = on; }

    MapDisplaySettings& GetMapDisplaySettings() { return m_mapDisplay; }
    ImportSettings& GetImportSettings() { return m_importSettings; }
    bool GetProjectFlag(ProjectFlag flag) const { return m_projectFlags[static_cast<size_t>(flag)]; }
    void SetProjectFlag(ProjectFlag flag, bool on) { m_projectFlags[static_cast<size_t>(flag)] = on; }

    int32_t GetArrangementType() const { return m_arrangementType; }
    void SetArrangementType(int32_t type) { m_arrangementType = type; }
    float GetArrangementPointRadius() const { return m_arrangementPointRadius; }
    void SetArrangementPointRadius(float radius) { m_arrangementPointRadius = radius; }
    float GetParticleDistance() const { return m_particleDistance; }
    // Meshing divides by the distance: a value that is not positive and finite is refused.
    bool SetParticleDistance(float distance);
    bool IsKeepStitchProperty() const { return m_keepStitchProperty; }
    void SetKeepStitchProperty(bool keep) { m_keepStitchProperty = keep; }

    const QString& GetGarmentName() const { return m_garmentName; }
    void SetGarmentName(const QString& name) { m_garmentName = name; }

    // ---- Input state -------------------------------------------------------------

    std::map<int32_t, bool>& GetHeldKeys() { return m_heldKeys; }
    int32_t GetCurrentModifierKeys() const { return m_currentModifierKeys; }
    void SetCurrentModifierKeys(int32_t keys) { m_currentModifierKeys = keys; }
    int32_t GetCurrentMouseButtons() const { return m_currentMouseButtons; }
    void SetCurrentMouseButtons(int32_t buttons) { m_currentMouseButtons = buttons; }

    // ---- Counters ----------------------------------------------------------------

    int32_t& GetTempFolderSeedTotal() { return m_tempFolderSeedTotal; }
    int32_t GetPinIdCounter() const { return m_pinIdCounter; }
    void SetPinIdCounter(int32_t value) { m_pinIdCounter = value; }

    // ---- Sketches ----------------------------------------------------------------

    Transformer3D* GetSketchRoot() const { return m_sketchRoot; }
    void SetSketchRoot(Transformer3D* root) { m_sketchRoot = root; }
    SketchEditor* GetActiveSketchEditor() const { return m_activeSketchEditor; }

    // ---- GL resources and rendering state ----------------------------------------

    GLUquadric* GetQuadric() const { return m_quadric; }
    // The quadric and the sphere list are also handed to the shared shape
    // drawing, which draws nothing without them.
    void SetQuadric(GLUquadric* quadric);
    uint32_t GetSphereDisplayList() const { return m_sphereDisplayList; }
    void SetSphereDisplayList(uint32_t list);
    glShader* GetOverlayShader() const { return m_overlayShader; }
    void SetOverlayShader(glShader* program) { m_overlayShader = program; }
    glShader* GetSceneShader() const { return m_sceneShader; }
    void SetSceneShader(glShader* program) { m_sceneShader = program; }
    // The 3D scene's main program (owned by the scene); null without shaders.
    glShader* GetMainShader() const { return m_mainShader; }
    void SetMainShader(glShader* program) { m_mainShader = program; }
    uint32_t GetSampleCount() const { return m_sampleCount; }
    void SetSampleCount(uint32_t count) { m_sampleCount = count; }
    int32_t GetRenderPass() const { return m_renderPass; }
    void SetRenderPass(int32_t pass) { m_renderPass = pass; }

    // Points the services' hooks at the one instance: the message box's
    // drawing switch, the fatal assertion's report writer, the scene tree's
    // document-wide unselect and the root-joint ids of the node markers. The
    // instance does it when it is built; a test that replaced a hook puts the
    // instance's back with it.
    static void InstallServiceHooks();

private:
    // At destruction: the report writer falls back to the standard error
    // output and the other hooks are cleared.
    static void RemoveServiceHooks();
    // The cloth leaves its render shapes, their meshes' materials and what
    // those used.
    void ReleaseClothRenderShapes(ClothController& cloth);
    // Purges of the fabric chain: fabrics, materials, textures, images.
    void PurgeFabricChain();
    // Purges the controllers and forgets a current controller that went.
    void PurgeControllers();

    // Members in construction order; the destructor releases in reverse.
    int32_t m_tempFolderSeedTotal = 0;
    std::unique_ptr<Transformer> m_sceneRoot;
    Material* m_rootMaterial = nullptr;
    SceneObjectVector<Camera*> m_cameras;
    SceneObjectVector<MatShape*> m_renderShapes;
    std::unique_ptr<ImageLibrary> m_images;
    ElementVector<Shape*> m_shapes;
    std::unique_ptr<ControllerLibrary> m_controllers;
    ElementVector<Material*> m_materials;
    ElementVector<Pan*> m_pans;
    ElementVector<Pan*> m_loadedPans;
    ElementVector<Arrangement*> m_arrangements;
    ElementVector<Arrangement*> m_loadedArrangements;
    std::unique_ptr<FabricLibrary> m_fabricLibrary;
    std::unique_ptr<FabricLibrary> m_fabricList;
    std::unique_ptr<FabricLibrary> m_savedFabricList;
    std::unique_ptr<SimulationProperties> m_simulationProperties;
    std::vector<SimulationProperties> m_simulationPresets;
    std::vector<StitchProperty> m_stitchPresets;
    PerformanceTimer m_frameTimer{2};
    double m_skinStepTime = 0.0;
    GLUquadric* m_quadric = nullptr;
    std::unique_ptr<AnimationController> m_recordingController;
    MapDisplaySettings m_mapDisplay;
    int32_t m_arrangementType = 1;
    float m_arrangementPointRadius = 18.0f;
    float m_particleDistance = 20.0f;
    std::array<TRFileInfo, kRecentFileCount> m_recentFiles;
    std::map<int32_t, TRFileInfo> m_scenePropFiles;
    ImportSettings m_importSettings;
    std::array<bool, kProjectFlagCount> m_projectFlags = {};
    QString m_garmentName = QStringLiteral("Default");
    int32_t m_animationCounter = 0;
    std::map<int32_t, bool> m_heldKeys;
    int32_t m_currentModifierKeys = 0;
    int32_t m_currentMouseButtons = 0;
    GroundTriangle m_ground;
    int32_t m_applicationMode = 1;
    int32_t m_toolKind3D = 0;
    bool m_sewingThreadSeamLineColor = true;
    int32_t m_editMode2D = 23;
    std::unique_ptr<SketchEditorList> m_sketchEditors;
    MainFrameBase* m_mainFrame = nullptr;
    Transformer3D* m_sketchRoot = nullptr;
    uint32_t m_sphereDisplayList = 0;
    ClothControllerDisplayState m_keptClothDisplayState;
    int32_t m_pinIdCounter = 0;
    int32_t m_displayUnit = 4;
    bool m_keepStitchProperty = false;
    std::unique_ptr<PatternList> m_patterns;
    std::unique_ptr<SeamLinePairList> m_seamLinePairs;
    ElementVector<Texture*> m_textures;
    // The simulation properties read this while they are built (a cloth
    // controller cannot exist yet); static zero initialisation makes it null.
    ClothController* m_clothController;
    WindController* m_windController = nullptr;
    std::unique_ptr<Avatar> m_avatar;
    std::map<int32_t, std::unique_ptr<LoadedSceneProp>> m_loadedSceneProps;
    std::unique_ptr<AnimationController> m_motionController;
    SketchEditor* m_activeSketchEditor = nullptr;
    std::unique_ptr<TRProgressManager> m_progressManager;
    bool m_renderEnabled = true;
    std::unique_ptr<ViewControlSettings> m_viewControlSettings;
    QString m_bugReportPath;
    glShader* m_overlayShader = nullptr;
    glShader* m_sceneShader = nullptr;
    glShader* m_mainShader = nullptr;
    std::array<uint32_t, 3> m_renderTargetTextures = {0, 0, 0};
    uint32_t m_normalMapTargetTexture = 0;
    std::array<std::unique_ptr<Text>, 3> m_labelTexts;
    uint32_t m_sampleCount = 0;
    int32_t m_renderPass = 0;

    // --- library document operations ---
public:
    // The undo records of the document operations below come from the undo
    // module, which installs how they are built. A builder takes over what
    // it is handed (the created boards and points, the position arrays).
    // Without a builder, or without a pattern editor, the operation is made
    // without a record.
    struct DocumentRecordBuilders {
        std::function<UnReFunction*(PatternEditor* editor, const ElementVector<Fabric*>& listBefore,
                                    const std::vector<Fabric*>& added, const std::vector<ElementSelectionState>& before,
                                    const std::vector<ElementSelectionState>& after)>
            addFabric;
        std::function<UnReFunction*(PatternEditor* editor, Fabric* fabric, bool wasActive,
                                    const std::vector<ElementSelectionState>& before,
                                    const std::vector<ElementSelectionState>& after)>
            deleteFabric;
        std::function<UnReFunction*(PatternEditor* editor, const std::vector<Fabric*>& fabrics,
                                    const std::vector<bool>& wasActive, const std::vector<ElementSelectionState>& before,
                                    const std::vector<ElementSelectionState>& after)>
            deleteFabricList;
        // The record owns the position arrays (new[]).
        std::function<UnReFunction*(PatternEditor* editor, int synchronisedPosition, const PatternList& patterns,
                                    const std::vector<uint32_t>& vertexCounts, const std::vector<float*>& positions)>
            startSync;
        // The record refers to the created boards or points: the model holds
        // them while the record is applied, and a record destroyed then hands
        // them to the loaded list; destroyed undone, it deletes them. A
        // builder that makes no record leaves them to the loaded list.
        std::function<UnReFunction*(PatternEditor* editor, const ElementVector<Pan*>& previous,
                                    const std::vector<Pan*>& created, const std::vector<ElementSelectionState>& before,
                                    const std::vector<ElementSelectionState>& after)>
            changePans;
        std::function<UnReFunction*(PatternEditor* editor, const ElementVector<Arrangement*>& previous,
                                    const std::vector<Arrangement*>& created,
                                    const std::vector<ElementSelectionState>& before,
                                    const std::vector<ElementSelectionState>& after)>
            changeArrangements;
    };
    static void SetDocumentRecordBuilders(DocumentRecordBuilders builders);

    // ---- GL resources and scene roots ----

    // Once per process on the GUI thread, before the main window exists:
    // quadric, root material, "Root" with its hidden "2D Sketch Design"
    // child, the preset lists, the colour table and the default fabric.
    void InitializeGraphics();
    void DrawPans();
    void DrawArrangements();
    // Kinds 0 normal map, 2 outer line, 3 puckering, 4 stitch; any other
    // kind is ignored on store and reads 0.
    void SetRenderTargetTexture(uint32_t textureName, int32_t kind);
    uint32_t GetRenderTargetTexture(int32_t kind) const;
    uint32_t GetNormalMapTargetTexture() const { return m_normalMapTargetTexture; }
    // The label fonts at 10, 12 and 15 points; null before InitializeGraphics.
    Text* GetText10() const { return m_labelTexts[0].get(); }
    Text* GetText12() const { return m_labelTexts[1].get(); }
    Text* GetText15() const { return m_labelTexts[2].get(); }
    uint32_t GetOuterLineTexture() const { return m_renderTargetTextures[0]; }
    uint32_t GetPuckeringTexture() const { return m_renderTargetTextures[1]; }
    uint32_t GetStitchTexture() const { return m_renderTargetTextures[2]; }

    // ---- Presets ----

    std::vector<PatternPhysicalProperty>& GetPhysicalPresets() { return m_physicalPresets; }
    // Every "*.PSP" of "Model/Cloth/PSP/" and every "*.smp" of "Model/SMP/"
    // under the program folder, in listing order.
    void BuildPhysicalPresetList();
    void BuildSimulationPresetList();
    // Exact (case-sensitive) preset-name look-ups; -1 when none.
    int32_t FindSimulationPreset(const QString& name) const;
    int32_t FindPhysicalPreset(const QString& name) const;
    int32_t FindStitchPreset(const QString& name) const;

    // ---- Sketch editors, edit mode and selection ----

    int GetSketchEditorCount() const;
    // Null outside the list.
    SketchEditor* GetSketchEditor(int index) const;
    // Selects the editor and makes it active; every other editor is
    // unselected with its shapes. An editor not in the list leaves all
    // unselected and the active one unchanged.
    void SetActiveSketchEditor(SketchEditor* editor);
    void AddSketchEditor(SketchEditor* editor);
    // Activity moves to the editor that takes the erased position (or the
    // new last one).
    void DeleteSketchEditor(SketchEditor* editor);
    void DeleteAllSketchEditors();
    void HideAllSketchEditors();
    void HideAllSketchComments();
    // Stores the mode and sets it on every sketch editor.
    void SetEditMode(int mode);
    int GetEditMode() const { return m_editMode2D; }
    // i32 count, the editors, i32 active index (-1 none).
    bool WriteSketchEditors(FILE* file) const;
    // False for a damaged section: a count the rest of the file cannot hold
    // or a short read leaves the list as it was; an active index outside
    // -1..n-1 makes no editor active.
    bool ReadSketchEditors(FILE* file, int version, Camera* owner, bool append);

    // Appends one record per selected object in the fixed visiting order.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out);
    bool HasSelection();
    // The selected fabric shapes of the element type (39: any), each once,
    // appended in address order.
    void GetSelectedOfType(int type, std::vector<FabricShape2D*>& out);

    // ---- Synchronising the cloth with the patterns ----

    bool DoSynchronize(bool force, bool withProgress, bool strict);
    bool Synchronize(bool force, bool withProgress);
    void EnsureSynchronized(bool force, bool unused = true);

    // ---- Arrangement boards and points ----

    bool SavePanFile(const QString& path);
    bool SaveArrangementFile(const QString& path);
    // False when nothing was loaded (unopenable, newer or damaged file); the
    // lists are then as they were.
    bool LoadPanFile(const QString& path, bool withUndo);
    bool LoadArrangementFile(const QString& path, bool withUndo);
    // Name compared ignoring case; null when none.
    Pan* FindPanByName(const QString& name) const;
    bool ArePansVisible() const;
    bool AreArrangementsVisible() const;
    void RebindPansToAvatarJoints();

    // ---- Fabric list and default fabric ----

    int GetFabricCount() const;
    // For the program's own indexes: outside the fabric library is a
    // programming error (fatal assertion, null).
    Fabric* GetFabric(int index);
    // For indexes read from files: null outside the fabric library, without
    // an assertion, so that the reader can refuse the file as corrupt.
    Fabric* FindFabricByIndex(int index) const;
    static Fabric* FindMatchingFabric(Fabric* fabric, const std::vector<Fabric*>& list);
    QString NextDefaultFabricName() const;
    QString MakeFabricCopyName(const QString& name) const;
    void CreateDefaultFabric();
    void AddFabric(Fabric* fabric, bool selectAlone);
    void AddFabrics(const std::vector<Fabric*>& fabrics);
    void DeleteFabric(Fabric* fabric);
    void DeleteFabrics(const std::vector<Fabric*>& fabrics);
    // Replaces the fabric list's contents and owning flag.
    void SetFabricList(const ElementVector<Fabric*>& list);
    int GetFabricIndex(Fabric* fabric);
    Fabric* GetFabricAtListRow(int row);
    int GetFabricListIndex(Fabric* fabric);
    void GetSelectedListedFabrics(std::vector<Fabric*>& out);
    void CollectListedFabrics(std::vector<Element*>& out);
    void CollectUsedFabrics(std::vector<Fabric*>& out);
    bool WriteUsedFabrics(FILE* file);
    // False for a damaged section (count beyond the bytes left, a fabric that
    // does not read); the fabric lists are then as they were.
    bool ReadFabrics(FILE* file, const QString& folder, int version, std::vector<Fabric*>& out, int& firstIndex,
                     bool append);
    // The swatch of a fabric file's thumbnail; colour channels in [0, 1].
    static std::unique_ptr<QPixmap> MakeFabricSwatch(const QString& texturePath, const vec3& colour, bool recolour);

    // ---- Fabric shapes ----

    void CollectAllShapes(std::set<FabricShape2D*>& shapes);
    void FindShapesUsingFabrics(const std::vector<Fabric*>& fabrics, std::vector<FabricShape2D*>& shapes);
    void FindShapesUsingMaterials(const std::vector<Material*>& materials, std::vector<FabricShape2D*>& shapes);
    static void CollectFabricsOfShapes(const std::vector<FabricShape2D*>& shapes, std::vector<Fabric*>& fabrics);
    void CollectShapesSharingFabric(Element* element, std::vector<FabricShape2D*>& shapes);
    bool LoadTextureToSelectedFabrics(Element* element, const QString& path, uint32_t side);
    bool SetFabricsDiffuseTexture(const QString& path, const std::vector<Fabric*>& fabrics, uint32_t side);

private:
    // The shared shape drawing forgets this document's quadric and list.
    void WithdrawSharedDrawing() const;
    // Deletes the unreferenced fabrics and takes them out of every fabric list.
    void PurgeFabrics();
    // Hangs the editor under the sketch root.
    void AttachSketchEditor(SketchEditor* editor);
    // Reads count boards or points in place of the current list, with an
    // undo record when asked and possible; boards and points share it.
    // False, with the lists unchanged, when a record cannot be read whole.
    template <typename Board, typename ReadBoard, typename BuildRecord>
    bool ReplaceBoards(ElementVector<Board*>& boards, ElementVector<Board*>& loaded, int32_t count, bool withUndo,
                       const char* progressText, const ReadBoard& readBoard, const BuildRecord& buildRecord);

    std::vector<PatternPhysicalProperty> m_physicalPresets;
    // --- end library document operations ---

    // ---- Files a garment container carries ----
    // Bodies in Common/LibraryGarmentFiles.cpp. Both walk the cloth
    // controller's lists and the pattern editor's, so that what the cloth
    // shows and what the editor holds both travel.
public:
    // The picture files of the pieces' fabrics, their print textures'
    // fabrics, their stitches and the seams' stitches: path to modification
    // time, each path once.
    void CollectTextureFiles(std::map<QString, QDateTime>& files);
    // Appends the stitch image files (with their thickness variants) of the
    // outline stitches and the seam stitches.
    void CollectStitchImageFiles(QStringList& paths);
};

}  // namespace Tandrel
