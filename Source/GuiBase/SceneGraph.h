#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "GuiBase/FrameProbe.h"
#include "Ingredient/GL/KeptBackground.h"
#include "Ingredient/GL/KeptShadowDepths.h"
#include "Ingredient/GL/ShadowFootprint.h"

namespace Tandrel {

class Camera;
class InteractiveMesh;
class ClothFileInfo;
class FramebufferObject;
struct GarmentLoadOptions;
class Light;
class Mesh;
class PatternEditor;
class Texture;
class Transformer;
class Transformer3D;
class glShader;
class glShaderManager;

// The 3D scene of the 3D window: the root node "3D Simulation" with the main
// camera, the lights and everything drawn under it, the GLSL programs, the
// shadow map and the background. Construction touches no GL; InitializeGL
// sets GL up once a context is current, and every frame renders the shadow
// map of one light, then a lit scene pass (or a red/cyan pair of passes).
class SceneGraph {
public:
    // Render pass numbers handed to the scene objects.
    static constexpr uint32_t kPassTranslucent = 1;
    static constexpr uint32_t kPassOpaque = 2;
    static constexpr uint32_t kPassShadow = 3;

    SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;
    virtual ~SceneGraph();

    // Called before the current tool is reset or replaced.
    virtual void BeforeActionReset();

    Transformer3D* GetRoot() const { return m_root.get(); }
    Camera* GetCamera() const { return m_camera; }

    // Once, with the context current. Without shaders (or when the programs
    // fail to load) the scene draws with the fixed pipeline and no shadows.
    void InitializeGL(bool useShaders, bool shadows);
    void ApplyBaseGLState();

    void SetClearColor(float r, float g, float b, float a);
    // The colour leaving the sketch mode's white returns to.
    void SetDefaultClearColor(float r, float g, float b, float a) { m_defaultClearColor = {r, g, b, a}; }
    const std::array<float, 4>& GetDefaultClearColor() const { return m_defaultClearColor; }
    // An empty or unreadable path leaves no background picture.
    void SetBackgroundImage(const QString& path);
    bool HasTransparentBackground() const;
    void ShowBackgroundImage(bool show) { m_showBackgroundImage = show; }
    bool IsBackgroundImageShown() const { return m_showBackgroundImage; }
    void ShowGround(bool show) { m_showGround = show; }
    void ToggleCartoonShading();
    bool IsCartoonShading() const { return m_cartoonShading; }
    void ShowLights(bool show);
    void SetDoubleSidedLighting(bool on) { m_doubleSidedLighting = on; }
    // Whether the lit programs are built for the scene's lights (which one
    // is shadowed, how many are on, which are directional) or read them
    // from uniforms and GL's lights for every pixel; the pictures are the
    // same. On by default.
    void SetLitProgramFollowsLights(bool on) { m_litProgramFollowsLights = on; }
    bool IsDoubleSidedLighting() const { return m_doubleSidedLighting; }
    void SetAlphaMaxBlend(bool on) { m_alphaMaxBlend = on; }
    void SetFixedAspect(bool on) { m_fixedAspect = on; }
    void SetFixedAspectSize(int width, int height);
    // The viewport (x, y, width, height) a window of that size renders into.
    std::array<int, 4> ComputeViewport(int width, int height) const;

    // Appends the light under the root; null is ignored.
    void AddLight(Light* light);
    // The first enabled light among the root's children that casts shadows.
    Light* FindShadowLight() const;
    bool AreShadowsOn() const { return m_shadowsRequested && m_shadowKind == 1; }
    // The "Show Shadow" switch: shadows show only where the shadow buffer
    // was set up with the graphics.
    void SetShadowsShown(bool shown) { m_shadowsRequested = shown; }
    bool AreShadowsShown() const { return m_shadowsRequested; }
    int32_t GetShadowMapSize() const { return m_shadowMapWidth; }
    // Shadow maps larger than this are not tried (the largest that
    // completes, up to 4096, is used otherwise).
    void SetShadowMapLimit(int32_t size) { m_shadowMapLimit = size; }
    // The light's depth map depends on the shadow casters and the light
    // alone, not on the camera. In a frame that may reuse it (the window's
    // own paints) the map is drawn only when it was invalidated since it
    // was last drawn or the light or the avatar's centre it looks at
    // moved; every other frame (pictures, which may change the scene for
    // themselves) draws it and leaves it invalid.
    void SetShadowMapReuse(bool reuse) { m_shadowMapReuse = reuse; }
    void InvalidateShadowMap() { m_shadowMapValid = false; }
    // Shadow maps drawn so far; the tests count passes with it.
    int GetShadowMapDrawCount() const { return m_shadowMapDraws; }
    // Whether a shadow pass may copy back the depths of the still casters
    // (the avatar) from an earlier pass instead of drawing them (on by
    // default; the map is the same either way).
    void SetKeepsStillShadows(bool keep) { m_keepsStillShadows = keep; }
    // Whether a redraw for a changed scene keeps the map while every
    // caster's key is the same (on unless a caller compares with drawn maps).
    void SetKeepsShadowOfSameCasters(bool keep) { m_keepsShadowOfSameCasters = keep; }
    // Shadow passes that copied the still casters' depths back.
    int GetKeptShadowRestoreCount() const { return m_keptShadow.GetRestoreCount(); }
    // Whether a frame may copy in the background picture an earlier frame
    // drew under the same camera, size and picture instead of drawing it
    // (on by default; the frame is the same either way).
    void SetKeepsBackground(bool keep) { m_keepsBackground = keep; }
    // Frames that copied the kept background picture in.
    int GetKeptBackgroundRestoreCount() const { return m_keptBackground.GetRestoreCount(); }
    glShader* GetCurrentProgram() const { return m_currentProgram; }
    glShader* GetMainProgram() const { return m_mainProgram; }
    glShader* GetCartoonProgram() const { return m_cartoonProgram; }
    glShader* GetOverlayProgram() const { return m_overlayProgram; }
    // Hears each stage of the frame end; null (the default) for none.
    void SetFrameProbe(FrameProbe* probe) { m_frameProbe = probe; }
    FrameProbe* GetFrameProbe() const { return m_frameProbe; }

    // Switching the cloth simulation (synchronising the document first).
    void SetClothSimulation(bool on, bool synchronize);
    bool IsClothSimulationOn() const;
    // The motion controller's play switch.
    bool IsAnimationControllerActive() const;
    void SetAnimationControllerActive(bool active);
    void ActivateAnimationController() { SetAnimationControllerActive(true); }
    // One playback step of the motion: in real time by amount seconds, else
    // by "Time Step" times amount; the skins follow when the time moved.
    void PlayMotionStep(bool realTime, float amount);
    // The meshes a new cloth collides with: the avatar's skins and the ground.
    std::vector<Mesh*> CollectColliders() const;

    // The frame's passes.
    void RenderPasses(int width, int height, bool stereo);
    void RenderShadowMap();
    void RenderScenePass(int width, int height, bool stereo, bool leftEye);
    bool BindShadowMap(bool stereo, bool leftEye);
    void DrawSceneLit();
    void ApplyLightUniforms();
    // Over a depth buffer just cleared.
    void DrawBackgroundImage();
    // Whether the background picture drawn next covers every sample a colour
    // clear of the target would write, so that the clear changes nothing.
    bool BackgroundHidesColourClear(int width, int height) const;
    void DrawGround();

protected:
    void CreateMainCamera();

private:
    // The background picture's quad in eye space, a hair beyond the near
    // plane.
    struct BackgroundQuad {
        float left;
        float right;
        float bottom;
        float top;
        float z;
    };
    BackgroundQuad GetBackgroundQuad() const;
    // What a frame does with the background picture: whether it covers the
    // colour clear, and whether the kept one was copied in; the target and
    // key to offer the drawn one under, when it may be kept.
    struct BackgroundPlan {
        bool hidesClear = false;
        bool restored = false;
        std::optional<KeptBackground::Target> target;
        std::vector<std::byte> key;
    };
    // Applies the frame's viewport and projection, then copies in the kept
    // picture when it matches the frame.
    BackgroundPlan PlanBackground(int width, int height);
    // The draw framebuffer's one colour renderbuffer; none for the default
    // framebuffer, several draw buffers or a texture.
    static std::optional<KeptBackground::Target> ReadColourTarget();
    // Everything the drawn picture depends on, with the current projection.
    std::vector<std::byte> BackgroundKey(const KeptBackground::Target& target) const;

    void LoadPrograms();
    void SetUpShadowTarget();
    GLuint CreateShadowTexture(GLint filter) const;
    void ApplyShadowProjection() const;
    void ReleaseShadowTarget();
    // Draws the shadow map unless the frame may reuse the one drawn last.
    void UpdateShadowMap();
    // Clears the texels of drawn but those of kept, which a copy
    // overwrites; the current framebuffer is the map's.
    void ClearShadowMap(const ShadowFootprint::Rect& drawn, const ShadowFootprint::Rect& kept);
    // Every caster into the cleared map, the still ones drawn or copied back;
    // the texels the copied depths cover.
    ShadowFootprint::Rect DrawShadowCasters();
    // Everything the map's depths depend on, under the light's matrices;
    // empty when a caster cannot tell it or the map is not one of its own.
    std::vector<std::byte> KeyOfEveryCaster();

    Camera* m_camera = nullptr;  // a child of the root
    std::unique_ptr<glShaderManager> m_shaderManager;
    glShader* m_currentProgram = nullptr;
    glShader* m_mainProgram = nullptr;
    glShader* m_cartoonProgram = nullptr;
    glShader* m_overlayProgram = nullptr;
    int32_t m_shadowKind = 0;
    bool m_shadowsRequested = false;
    bool m_cartoonShading = false;
    GLenum m_shadowTextureUnit = GL_TEXTURE0;
    std::unique_ptr<FramebufferObject> m_shadowFramebuffer;
    GLuint m_shadowTexture = 0;
    int32_t m_shadowMapWidth = 1024;
    int32_t m_shadowMapHeight = 1024;
    int32_t m_shadowMapLimit = 4096;
    bool m_shadowMapReuse = false;
    bool m_shadowMapValid = false;
    // Where the valid map was drawn from: the light and the point it
    // looked at.
    const Light* m_shadowMapLight = nullptr;
    std::array<float, 6> m_shadowMapView{};
    int m_shadowMapDraws = 0;
    // The texels of the map the last shadow pass drew into, and of those
    // the ones it drew over the still casters' kept depths: what every
    // caster reached, the still ones apart when it kept or copied them.
    ShadowFootprint::Rect m_shadowDrawn;
    ShadowFootprint::Rect m_shadowOverKept;
    bool m_keepsStillShadows = true;
    KeptShadowDepths m_keptShadow;
    // The key of every caster the map holds the depths of; empty while it
    // holds none that a key tells.
    std::vector<std::byte> m_shadowCastersKey;
    bool m_keepsShadowOfSameCasters = true;
    KeptBackground m_keptBackground;
    bool m_keepsBackground = true;
    // Counts the pictures set, so that a key never takes a new picture for
    // one let go at the same address.
    uint64_t m_backgroundGeneration = 0;
    Texture* m_backgroundTexture = nullptr;
    std::array<float, 4> m_clearColor{0.4f, 0.4f, 0.4f, 1.0f};
    std::array<float, 4> m_defaultClearColor{0.4f, 0.4f, 0.4f, 1.0f};
    bool m_showBackgroundImage = true;
    bool m_showGround = true;
    std::unique_ptr<Transformer3D> m_root;
    bool m_doubleSidedLighting = false;
    bool m_litProgramFollowsLights = true;
    bool m_alphaMaxBlend = false;
    bool m_fixedAspect = false;
    float m_fixedAspectWidth = 0.0f;
    float m_fixedAspectHeight = 0.0f;
    float m_recordingStartTime = 0.0f;
    bool m_showLights = false;
    float m_groundY = -0.1f;
    float m_groundHalfWidth = 10000.0f;
    float m_groundNearZ = 10000.0f;
    float m_groundFarZ = -10000.0f;
    FrameProbe* m_frameProbe = nullptr;

    // ---- Recording the cloth as an animation ----
public:
    // Animation mode only; in any other mode nothing changes. On: the cloth
    // simulation starts and the recording controller records a new "Cloth"
    // animation from the motion's time (0 when the motion controller holds
    // nothing); without a cloth it refuses with a message. Off: the recorded
    // animations move to the motion controller, which stops with the cloth.
    void SetRecording(bool on);
    float GetRecordingStartTime() const { return m_recordingStartTime; }

protected:
    // The main window's animation commands follow the recording switch.
    virtual void EnableAnimationActions(bool enabled);

private:
    bool StartRecording();
    void StopRecording();

    // ---- Scene operations ----
public:
    // Reads a garment file into the pattern editor (the tool's state is
    // dropped before and after); false without an editor or when the editor
    // refused the file.
    bool LoadClothFile(const QString& path, bool askSize, bool keepPlacement);
    // The motion controller's animation file; false when it was not written.
    bool SaveAnimation(const QString& path, bool whole);
    // A pose as the avatar's new motion: silent loads take load type 0,
    // otherwise the main window is asked and may cancel. The motion
    // controller keeps its status, restarts at the motion's start and the
    // cloth simulation starts. False, with the controllers untouched,
    // without an avatar, on a cancel or when the file gives no animation.
    bool LoadAvatarMotion(const QString& path, bool transition, bool silent, bool lastChildren);
    // Plays the motion from its start, the skins following at once.
    void RewindMotion();
    // Removes the node's subtree with its skins (from the cloth's colliders
    // and the document). The scene's root and the camera are refused (false);
    // a subtree that holds the avatar's root or skeleton clears the avatar.
    bool RemoveSceneObject(Transformer3D* node);
    // Holding or resuming the avatar's motion while the cloth records on:
    // while held the take advances by the time step alone, and on resuming
    // the motion opens a still stretch over the held span. Nothing unless a
    // recording runs with an avatar motion.
    void SetRecordedMotionPaused(bool paused);

public:
    // How a pose file is applied; from kPoseCancelled on it is not.
    enum PoseLoadType : int32_t { kPoseAsSaved = 0, kPoseRotationsOnly = 1, kPoseCancelled = 2 };
    // With the document's window, a pose that fits the avatar as it is loads
    // as its rotations without a question; about any other one (and about
    // every one without that window) the window is asked.
    int32_t ChoosePoseLoadType(const QString& path, bool lastChildren);

protected:
    // How a pose is to be loaded: 0 as saved, 1 rotations only, 2 or more
    // cancels. Without a main window it loads as saved.
    virtual int32_t AskPoseLoadType(const QString& title);

    // ---- Scene loaders: lights, avatars, animations ----
public:
    // Replaces the lights under the root by preset 0 to 3; any other number
    // keeps them. The show-lights flag is applied again in every case.
    void SetLightPreset(int preset);
    // Loads a COLLADA, OBJ (plain or zipped), STL or avatar style model as the
    // avatar: without add it replaces the current avatar, with add it joins
    // it. False, after a message, when no model was loaded.
    bool LoadAvatar(const QString& path, float scale, bool autoUnit, int32_t axisX, int32_t axisY, int32_t axisZ,
                    bool negateX, bool negateY, bool negateZ, bool add);
    // Loads a .dae file under parent (in accessory mode its accessory node
    // is hung on the avatar instead); the root of what was built, or null,
    // and then whether the user was told why (failureTold).
    Transformer3D* LoadColladaFile(Transformer3D* parent, const QString& path, bool avatarFlag, float scale,
                                   bool accessoryMode, bool* failureTold = nullptr);
    void LoadAnimationFile(const QString& path, bool fitTimeRangeToCloth, bool showFirstFrame);
    // The animation record of a project, by the file's extension; point
    // caches are not reloaded.
    void LoadMotionByExtension(const QString& path, float scale, int32_t axisX, int32_t axisY, int32_t axisZ,
                               bool negateX, bool negateY, bool negateZ, bool fitTimeRangeToCloth, bool motionFlag,
                               bool showFirstFrame);
    const std::array<float, 4>& GetClearColor() const { return m_clearColor; }
    bool IsShowingLights() const { return m_showLights; }

    // ---- Accessories, scene props and morph targets ----
    // Hangs the accessory node of a COLLADA file on its joint of the avatar.
    void LoadAccessory(const QString& path, float scale, bool autoUnit, int32_t axisX, int32_t axisY, int32_t axisZ,
                       bool negateX, bool negateY, bool negateZ);
    // Moves node under the avatar joint its name calls for, replacing the
    // accessory that sat there. False, after a message, when the name or
    // the joint is unknown (the node is then left where it was).
    bool AttachAccessory(Transformer3D* node, const QString& path);
    // A COLLADA, OBJ or STL model as a new prop under the root, or null.
    Transformer3D* LoadSceneProp(const QString& path, float scale, bool autoUnit, int32_t axisX, int32_t axisY,
                                 int32_t axisZ, bool negateX, bool negateY, bool negateZ);
    // An OBJ or STL mesh with the vertex count of an avatar skin, played as
    // a two-frame deformation of that skin over frameCount / 30 seconds.
    // False when the file was not read or fits no skin.
    bool ImportMorphTarget(const QString& path, float scale, uint32_t frameCount, bool autoUnit, int32_t axisX,
                           int32_t axisY, int32_t axisZ, bool negateX, bool negateY, bool negateZ);

    // ---- Avatar style files ----
    // Loads the avatar an avatar style file describes, with its parts. add
    // joins the model to the current avatar; quietPose loads the pose without
    // asking how. False, after a message, when the file is refused.
    bool LoadAvatarStyle(const QString& path, bool add, bool quietPose);

    // ---- Vertex caches ----
    // Each reads its cache onto the target mesh as a new animation of the
    // motion controller; a null target reads nothing. A damaged cache or
    // one of another vertex count is told and creates nothing.
    void ImportMayaCache(const QString& path, InteractiveMesh* target, float scale, int32_t axisX, int32_t axisY,
                         int32_t axisZ, bool negateX, bool negateY, bool negateZ, float timeScale);
    void ImportPointCache2(const QString& path, InteractiveMesh* target, float scale, int32_t axisX, int32_t axisY,
                           int32_t axisZ, bool negateX, bool negateY, bool negateZ, float framesPerSecond);
    void ImportMdd(const QString& path, InteractiveMesh* target, float scale, int32_t axisX, int32_t axisY,
                   int32_t axisZ, bool negateX, bool negateY, bool negateZ, float timeScale, bool withRestFrame);

    // ---- Projects ----
    // Opens a project file into the scene. The file is unpacked and its
    // manifest read and its garment read through first; only then do the
    // garment, the cloth and the scene props go and the parts load one by
    // one. False, after a message that names the file, when it is missing,
    // damaged, holds a member that would land outside its folder, has a
    // manifest that cannot be read or a garment that does not read whole;
    // the scene is then as it was.
    bool OpenProject(const QString& path);
    // Unpacks a project archive (or takes a bare manifest), reads the
    // manifest and loads the parts it names. False, after a message, when
    // nothing was loaded.
    bool LoadProjectFile(const QString& path, bool extractToNewFolder);
    // The simulation properties and a wind controller in the scene, the
    // project at path, then the default lights and the stitch presets.
    // False when the project was not opened.
    bool LoadStartupScene(const QString& path);

private:
    // node is inner or one of its ancestors.
    static bool HoldsNode(const Transformer* node, const Transformer* inner);

    struct ProjectUnpack;
    struct ProjectParts;
    // The header's body unpacked aside, the archive extracted and the
    // manifest read; false after a message, with nothing left behind.
    bool UnpackProject(const QString& path, ProjectUnpack& project);
    bool ReadProjectArchive(const QString& projectPath, const QString& path, bool extractToNewFolder,
                            ProjectUnpack& project);
    // The files of the parts the manifest names, found as its version says;
    // a part not found is told once.
    static ProjectParts ResolveProjectParts(const ProjectUnpack& project);
    void LoadProjectParts(const ProjectUnpack& project, const ProjectParts& parts);

    // What the COLLADA load of accessory mode does with the loaded tree.
    void AttachFirstAccessory(Transformer3D* loaded, const QString& path);

    // The accessory node the running accessory load hung on its joint.
    Transformer3D* m_attachedAccessory = nullptr;

    // ---- Garment files ----
    // The steps are GarmentOpening's (Document/GarmentOpening.cpp).
public:
    // Reads a garment file of any form (a header file with a zip, gzip or
    // plain body; a bare zip, gzip stream or plain stream) into the editor
    // and the cloth, replacing the garment or, with merge, adding to it.
    // The whole stream is checked before anything changes: a refused or
    // damaged file gets its message and leaves the garment, the history and
    // infoText as they were. loadPose applies the pose a zip container
    // carries (poseTypeFixed without asking how); forgetPath records no
    // file name for the garment.
    bool LoadGarment(const QString& path, PatternEditor* editor, std::vector<ClothFileInfo>* history,
                     QString* infoText, const GarmentLoadOptions& options);
    // The same with the options one by one; reserved is not used.
    bool LoadGarment(const QString& path, PatternEditor* editor, bool merge, std::vector<ClothFileInfo>* history,
                     QString* infoText, bool loadPose, bool poseTypeFixed, bool reserved, bool forgetPath);
};

}  // namespace Tandrel
