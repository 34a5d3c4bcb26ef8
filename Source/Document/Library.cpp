#include <GL/glew.h>

#include "Ingredient/Library/Library.h"

#include "Avatar/Avatar.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Avatar/ForEachSkinController.h"
#include "Avatar/SkinController.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/Mesh.h"
#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "Common/Utility.h"
#include "Common/ProductInfo.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Common/Units.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Cloth/ClothDriver.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Texture.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Editor/SketchEditorList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "WindowTools/AvatarWindowAction.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <GL/glu.h>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tandrel {

GarmentCloth* Library::GetGarmentCloth() const
{
    return m_clothController;
}

void Library::FinishClothStep() const
{
    if (m_clothController != nullptr)
        m_clothController->FinishClothStep();
}

namespace {

Library g_library;

// Face sides of a cloth: front, back, side.
constexpr uint32_t kFaceCount = 3;

}  // namespace

Library& Library::Instance()
{
    return g_library;
}

Library::Library()
    : m_sceneRoot(std::make_unique<Transformer>()),
      m_images(std::make_unique<ImageLibrary>()),
      m_controllers(std::make_unique<ControllerLibrary>()),
      m_fabricLibrary(std::make_unique<FabricLibrary>()),
      m_fabricList(std::make_unique<FabricLibrary>()),
      m_savedFabricList(std::make_unique<FabricLibrary>()),
      m_simulationProperties(std::make_unique<SimulationProperties>()),
      m_recordingController(std::make_unique<AnimationController>()),
      m_sketchEditors(std::make_unique<SketchEditorList>()),
      m_patterns(std::make_unique<PatternList>()),
      m_seamLinePairs(std::make_unique<SeamLinePairList>()),
      m_avatar(std::make_unique<Avatar>()),
      m_motionController(std::make_unique<AnimationController>())
{
    InitializeDefaults();
    if (this == &g_library)
        InstallServiceHooks();
}

Library::~Library()
{
    ReleaseAll();
    if (this == &g_library)
        RemoveServiceHooks();
}

void Library::InstallServiceHooks()
{
    SetRenderEnabledAccess({[] { return Library::Instance().IsRenderEnabled(); },
                            [](bool enabled) { Library::Instance().SetRenderEnabled(enabled); }});
    SetProgressManagerAccess([] { return Library::Instance().GetProgressManager(); });
    SetViewSuspendAccess({[] {
                              MainFrameBase* frame = Library::Instance().GetMainFrame();
                              return frame != nullptr && frame->IsViewTimerActive();
                          },
                          [](bool active) {
                              if (MainFrameBase* frame = Library::Instance().GetMainFrame())
                                  frame->SetViewTimerActive(active);
                          },
                          [] { return Library::Instance().IsRenderEnabled(); },
                          [](bool enabled) { Library::Instance().SetRenderEnabled(enabled); }});
    SetBugReportWriter([](bool force, const char* sourcePath, int line) {
        return Library::Instance().WriteBugReport(force, sourcePath, line);
    });
    SetViewCaptureAccess({[](const QSize& size, int view, int avatarDisplayMode, bool showAvatar, bool showCloth,
                             bool showLoadedObjects, bool avatarXRay) -> QPixmap* {
                              MainFrameBase* frame = Library::Instance().GetMainFrame();
                              return frame != nullptr ? frame->CaptureThumbnail(size, view, avatarDisplayMode,
                                                                                showAvatar, showCloth,
                                                                                showLoadedObjects, avatarXRay)
                                                      : nullptr;
                          },
                          [] { return Library::Instance().GetAvatar().GetDisplayMode(); }});
    Transformer::SetUnselectAllFunction([] { Library::Instance().UnselectAll(); });
    Transformer3D::SetRootJointIds(&g_library.m_avatar->GetRootJointIds());
}

void Library::RemoveServiceHooks()
{
    // The members are destroyed after this; an element that fails its check
    // then can only reach the standard error output.
    SetRenderEnabledAccess({});
    SetViewSuspendAccess({});
    SetViewCaptureAccess({});
    SetProgressManagerAccess(nullptr);
    SetBugReportWriter([](bool, const char* sourcePath, int line) {
        std::fputs(FormatAssertionLine(sourcePath, line).constData(), stderr);
        return QString();
    });
    Transformer::SetUnselectAllFunction(nullptr);
    Transformer3D::SetRootJointIds(nullptr);
}

// ---- Lifecycle ------------------------------------------------------------

void Library::InitializeDefaults()
{
    m_cameras.SetOwnsElements(true);
    m_renderShapes.SetOwnsElements(true);
    m_images->SetOwnsElements(true);
    m_shapes.SetOwnsElements(true);
    m_controllers->SetOwnsElements(true);
    m_materials.SetOwnsElements(true);
    m_fabricLibrary->SetOwnsElements(true);
    m_patterns->SetOwnsElements(true);
    m_seamLinePairs->SetOwnsElements(true);
    m_textures.SetOwnsElements(true);

    m_clothController = nullptr;
    m_windController = nullptr;
    m_rootMaterial = nullptr;
    m_mapDisplay = MapDisplaySettings();
    m_arrangementType = 1;
    m_arrangementPointRadius = 18.0f;
    m_particleDistance = 20.0f;
    m_importSettings = ImportSettings();
    m_projectFlags.fill(false);
    m_garmentName = QStringLiteral("Default");
    m_animationCounter = 0;
    m_currentModifierKeys = 0;
    m_currentMouseButtons = 0;
    m_applicationMode = 1;
    m_toolKind3D = 0;
    m_sewingThreadSeamLineColor = true;
    m_editMode2D = 23;
    m_mainFrame = nullptr;
    m_sketchRoot = nullptr;
    m_sphereDisplayList = 0;
    m_displayUnit = 4;
    m_keepStitchProperty = false;
    m_progressManager.reset();
    m_renderEnabled = true;
    m_overlayShader = nullptr;
    for (TRFileInfo& record : m_recentFiles)
        record.SetFile(QStringLiteral("NULL"));
    m_viewControlSettings = std::make_unique<ViewControlSettings>();

    m_simulationProperties->SetGround(&m_ground);
}

void Library::ReleaseAll()
{
    m_stitchPresets.clear();

    // The current cloth and wind controllers die with the list.
    m_clothController = nullptr;
    m_windController = nullptr;
    m_controllers->Clear(false);
    m_patterns->Clear(false);
    m_seamLinePairs->Clear(false);

    ReleaseDefaultFabric();

    // The other fabric lists only refer to the fabric library's fabrics.
    m_fabricList->clear();
    m_savedFabricList->clear();
    m_fabricLibrary->Clear(false);
    m_renderShapes.Clear(false);
    m_shapes.Clear(false);
    m_materials.Clear(false);

    delete m_rootMaterial;
    m_rootMaterial = nullptr;

    m_textures.Clear(false);
    m_images->Clear(false);
    m_cameras.Clear(false);

    for (auto& text : m_labelTexts)
        text.reset();

    // A GLU quadric is plain memory; freeing it needs no context.
    if (m_quadric != nullptr) {
        WithdrawSharedDrawing();
        gluDeleteQuadric(m_quadric);
        m_quadric = nullptr;
    }

    // Neither the scene root nor the sketch editors (deleted later, by the
    // 3D window) may keep a pointer to the deleted node.
    if (m_sketchRoot != nullptr) {
        m_sceneRoot->RemoveChild(m_sketchRoot);
        for (Transformer* sketch : m_sketchRoot->GetChildren()) {
            if (sketch != nullptr) {
                sketch->SetParent(nullptr);
                sketch->SetOwner(nullptr);
            }
        }
    }
    delete m_sketchRoot;
    m_sketchRoot = nullptr;

    m_progressManager.reset();
    m_viewControlSettings.reset();

    // Without a current context (the window is gone, or this is the run at
    // static destruction) the list went with its context; only forget it.
    if (m_sphereDisplayList != 0) {
        WithdrawSharedDrawing();
        if (HasCurrentGLContext())
            glDeleteLists(m_sphereDisplayList, 1);
        m_sphereDisplayList = 0;
    }
}

// ---- Adding -----------------------------------------------------------------

bool Library::SetParticleDistance(float distance)
{
    if (!std::isfinite(distance) || distance <= 0.0f)
        return false;
    m_particleDistance = distance;
    return true;
}

void Library::AddPattern(Pattern* pattern)
{
    if (pattern == nullptr)
        return;
    if (Fabric* fabric = pattern->GetFabric()) {
        const uint32_t faces = pattern->HasClothShapeFrames() ? kFaceCount : 1;
        for (uint32_t face = 0; face < faces; ++face) {
            if (fabric->GetFaceTexture(face) == nullptr)
                continue;
            if (MatMesh* mesh = pattern->GetMatMesh(face))
                mesh->SetMaterial(pattern->GetMaterial(face));
            pattern->UpdateTextureCoordinates(face);
            pattern->BuildRenderMeshes(face);
        }
    }
    m_patterns->push_back(pattern);
}

void Library::AddSeamLinePair(SeamLinePair* pair)
{
    if (pair != nullptr)
        m_seamLinePairs->push_back(pair);
}

void Library::AddController(Controller* controller)
{
    if (controller == nullptr)
        return;
    if (auto* cloth = dynamic_cast<ClothController*>(controller))
        m_clothController = cloth;
    else if (auto* wind = dynamic_cast<WindController*>(controller))
        m_windController = wind;
    m_controllers->push_back(controller);
}

void Library::AddPan(Pan* pan)
{
    if (pan == nullptr)
        return;
    UnselectAll();
    m_pans.push_back(pan);
    pan->Select();
    SetPansVisible(true);
}

void Library::AddArrangement(Arrangement* arrangement)
{
    if (arrangement == nullptr)
        return;
    UnselectAll();
    m_arrangements.push_back(arrangement);
    arrangement->Select();
    SetArrangementsVisible(true);
}

void Library::AddSelectedMaterial(Material* material)
{
    if (material == nullptr)
        return;
    for (Material* other : m_materials) {
        if (other != nullptr)
            other->Unselect();
    }
    m_materials.push_back(material);
    material->Select();
}

void Library::AddTextureToList(Texture* texture)
{
    if (texture != nullptr)
        m_textures.push_back(texture);
}

// ---- Releasing and purging ----------------------------------------------------

void Library::PurgeFabricChain()
{
    PurgeFabrics();
    m_materials.DeleteUnreferenced();
    m_textures.DeleteUnreferenced();
    m_images->DeleteUnreferenced();
}

void Library::ReleasePattern(Pattern* pattern)
{
    if (pattern == nullptr)
        return;
    pattern->MinusRefer();
    m_patterns->DeleteUnreferenced();
    PurgeFabricChain();
}

void Library::ReleaseSeamLinePair(SeamLinePair* pair)
{
    if (pair == nullptr)
        return;
    pair->MinusRefer();
    m_seamLinePairs->DeleteUnreferenced();
    PurgeFabricChain();
}

void Library::ReleaseFabric(Fabric* fabric)
{
    if (fabric == nullptr)
        return;
    static_cast<Element*>(fabric)->MinusRefer();
    PurgeFabricChain();
}

void Library::ReleaseTexture(Element* texture)
{
    if (texture == nullptr)
        return;
    texture->MinusRefer();
    m_textures.DeleteUnreferenced();
    m_images->DeleteUnreferenced();
}

void Library::ReleaseDefaultFabric()
{
    if (m_fabricLibrary->empty())
        return;
    if (Fabric* fabric = m_fabricLibrary->front())
        fabric->MinusRefer();
    PurgeFabricChain();
}

void Library::DeleteUnreferencedElements()
{
    PurgeControllers();
    m_patterns->DeleteUnreferenced();
    m_seamLinePairs->DeleteUnreferenced();
    PurgeFabrics();
    m_renderShapes.DeleteUnreferenced();
    m_shapes.DeleteUnreferenced();
    m_materials.DeleteUnreferenced();
    m_textures.DeleteUnreferenced();
    m_images->DeleteUnreferenced();
    m_cameras.DeleteUnreferenced();
}

void Library::PurgeControllers()
{
    m_controllers->DeleteUnreferenced();
    // The purge may have taken a current controller nobody counted.
    const auto listed = [this](const Controller* controller) {
        return std::find(m_controllers->begin(), m_controllers->end(), controller) != m_controllers->end();
    };
    if (m_clothController != nullptr && !listed(m_clothController))
        m_clothController = nullptr;
    if (m_windController != nullptr && !listed(m_windController))
        m_windController = nullptr;
}

void Library::DeleteUnreferencedMaterials()
{
    m_materials.DeleteUnreferenced();
    m_textures.DeleteUnreferenced();
    m_images->DeleteUnreferenced();
}

void Library::DeleteUnreferencedTextures()
{
    m_textures.DeleteUnreferenced();
    m_images->DeleteUnreferenced();
}

void Library::ReleaseClothRenderShapes(ClothController& cloth)
{
    Transformer3D* node = cloth.GetRenderTransformer();
    if (node == nullptr)
        return;
    const size_t attachedAtStart = node->GetAttachedObjects().size();
    for (size_t i = 0; i < attachedAtStart; ++i) {
        SceneObject* object = node->GetAttachedObject(0);
        if (object == nullptr)
            break;
        auto* shape = dynamic_cast<MatShape*>(object);
        if (!trAssert(shape != nullptr, __FILE__, __LINE__)) {
            // Not ours to delete; take it off so the walk goes on.
            node->DetachObject(object);
            continue;
        }
        node->DetachObject(shape);
        m_renderShapes.Remove(shape);
        m_shapes.DeleteUnreferenced();
        m_materials.DeleteUnreferenced();
        m_textures.DeleteUnreferenced();
        m_images->DeleteUnreferenced();
    }
    node->DetachFromParent();
    cloth.SetRenderTransformer(nullptr);
    delete node;
}

void Library::RemoveController(Controller* controller)
{
    if (controller == nullptr)
        return;
    if (controller == m_clothController) {
        ClothController& cloth = *m_clothController;
        cloth.FinishClothStep();
        m_keptClothDisplayState.CopyFrom(cloth);
        m_recordingController->RemoveClothAnimations();
        m_motionController->RemoveClothAnimations();
        ReleaseClothRenderShapes(cloth);
        m_clothController = nullptr;
        if (PatternEditor* editor = FindPatternEditor())
            editor->DetachPatternsFromCloth();
    }
    if (controller == m_windController)
        m_windController = nullptr;
    controller->DetachFromParent();
    PurgeControllers();
}

void Library::AddTextureChannelToMeshes(const Texture* texture, int32_t channel)
{
    for (MatShape* shape : m_renderShapes) {
        for (size_t i = 0; shape != nullptr && i < shape->GetMeshCount(); ++i)
            shape->GetMeshAt(i)->AddTextureChannel(texture, channel);
    }
}

void Library::RemoveTextureChannelFromMeshes(int32_t kind, const Texture* texture)
{
    for (MatShape* shape : m_renderShapes) {
        for (size_t i = 0; shape != nullptr && i < shape->GetMeshCount(); ++i)
            shape->GetMeshAt(i)->RemoveTextureChannel(kind, texture);
    }
}

void Library::RemoveRenderShape(MatShape*& shape)
{
    if (shape == nullptr)
        return;
    m_renderShapes.Remove(shape);
    m_shapes.DeleteUnreferenced();
    m_materials.DeleteUnreferenced();
    m_textures.DeleteUnreferenced();
    m_images->DeleteUnreferenced();
    shape = nullptr;
}

void Library::RemovePans(const std::vector<Pan*>& pans)
{
    for (Pan* pan : pans)
        m_pans.Remove(pan);
    SetPansVisible(true);
}

void Library::RemoveArrangements(const std::vector<Arrangement*>& arrangements)
{
    for (Arrangement* arrangement : arrangements)
        m_arrangements.Remove(arrangement);
    SetArrangementsVisible(true);
}

// ---- Scene props ----------------------------------------------------------------

void Library::AddLoadedEntry(int32_t id, const QString& path)
{
    auto& entry = m_loadedSceneProps[id];
    if (entry)
        entry->Release(*this);
    entry = std::make_unique<LoadedSceneProp>();
    TRFileInfo info;
    info.SetFile(path);
    m_scenePropFiles[id] = info;
}

LoadedSceneProp* Library::GetLoadedEntry(int32_t id)
{
    const auto it = m_loadedSceneProps.find(id);
    return it != m_loadedSceneProps.end() ? it->second.get() : nullptr;
}

int32_t Library::GetLoadedEntryId(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_loadedSceneProps.size())
        return 0;
    const auto it = std::next(m_loadedSceneProps.begin(), index);
    const Transformer3D* root = it->second ? it->second->GetRoot() : nullptr;
    // The entry is keyed by its root's id; before the loader sets the root
    // the key is the only id there is.
    return root != nullptr ? static_cast<int32_t>(root->GetId()) : it->first;
}

void Library::DeleteLoadedEntries()
{
    m_scenePropFiles.clear();
    while (!m_loadedSceneProps.empty()) {
        const auto first = m_loadedSceneProps.begin();
        std::unique_ptr<LoadedSceneProp> entry = std::move(first->second);
        m_loadedSceneProps.erase(first);
        if (entry)
            entry->Release(*this);
    }
}

void Library::ForgetLoadedEntriesWithin(const Transformer& subtree)
{
    for (auto it = m_loadedSceneProps.begin(); it != m_loadedSceneProps.end();) {
        LoadedSceneProp* entry = it->second.get();
        if (entry == nullptr || entry->GetRoot() == nullptr || !subtree.Contains(entry->GetRoot())) {
            ++it;
            continue;
        }
        // Without its root the entry deletes nothing as it goes.
        entry->SetRoot(nullptr);
        m_scenePropFiles.erase(it->first);
        it = m_loadedSceneProps.erase(it);
    }
}

// ---- Simulation -------------------------------------------------------------------------------

void Library::ApplySimulationPreset(const SimulationProperties& preset)
{
    SimulationProperties& scene = *m_simulationProperties;
    const DeforTandrelProperties& from = preset.GetProperties();
    DeforTandrelProperties& to = scene.GetProperties();
    scene.SetName(preset.GetName());
    scene.SetPresetName(preset.GetPresetName());
    scene.SetTimeStep(preset.GetTimeStep());
    scene.SetSubstepCount(preset.GetSubstepCount());
    to.m_AirDamping = from.m_AirDamping;
    to.m_Gravity = from.m_Gravity;
    to.m_CgFinishCondition = from.m_CgFinishCondition;
    scene.SetCGIterationCount(from.m_CgIterationCount);
    scene.SetSelfCollisionIterationCount(preset.GetSelfCollisionIterationCount());
    to.m_CgResidual = from.m_CgResidual;
    to.m_AvatarTriangleVertex = from.m_AvatarTriangleVertex;
    to.m_AvatarVertexTriangle = from.m_AvatarVertexTriangle;
    to.m_ProximityVertexTriangle = from.m_ProximityVertexTriangle;
    to.m_ProximityEdgeEdge = from.m_ProximityEdgeEdge;
    to.m_IntersectionResolution = from.m_IntersectionResolution;
    to.m_SelfCollisionTriangleVertex = from.m_SelfCollisionTriangleVertex;
    to.m_SelfCollisionEdgeEdge = from.m_SelfCollisionEdgeEdge;
    to.m_LayerBasedCollision = from.m_LayerBasedCollision;
    scene.SetGroundCollision(from.m_GroundCollision);
    scene.SetGroundHeight(from.m_GroundHeight);
    to.m_AvoidanceStiffness = from.m_AvoidanceStiffness;
    scene.ClampProperties();
}

void Library::ApplySimulationPresetAt(uint32_t index)
{
    if (index < m_simulationPresets.size())
        ApplySimulationPreset(m_simulationPresets[index]);
}

void Library::ComputeTimeStep(float& dt, uint32_t& count, float& targetTime)
{
    // Single precision throughout: the recorded frame times depend on it.
    const float frameTime = m_simulationProperties->GetTimeStep();
    const uint32_t substeps = m_simulationProperties->GetSubstepCount();
    const float substepTime = frameTime / static_cast<float>(substeps);
    dt = substepTime;
    count = substeps;
    targetTime = 0.0f;
    if (m_motionController->IsRecording()) {
        float start = 0.0f;
        if (m_motionController->DrivesRecording()) {
            start = m_motionController->GetCurrentTime();
            targetTime = m_motionController->GetNextKeyTime(frameTime);
        } else {
            start = m_recordingController->GetCurrentTime();
            targetTime = start + frameTime;
        }
        const float span = targetTime - start;
        if (span > 1e-5f) {
            if (substepTime > span) {
                dt = span;
                count = 1;
            } else {
                count = static_cast<uint32_t>(span / substepTime);
                dt = span / static_cast<float>(count);
            }
        }
    }
    if (dt < kMinStepTime)
        dt = kMinStepTime;
}

DeforTandrelProperties Library::MakeClothStepProperties() const
{
    DeforTandrelProperties properties = m_simulationProperties->GetProperties();
    properties.m_Wind =
        m_windController != nullptr ? static_cast<const WindProperties&>(*m_windController) : WindProperties();
    return properties;
}

void Library::StepControllers(int32_t elementType, float dt)
{
    // The speed line shows how long the skins take.
    const bool skins = elementType == kElementTypeSkinController;
    if (skins)
        m_frameTimer.Lap();
    // Index walk: a step may append to the list.
    for (size_t i = 0; i < m_controllers->size(); ++i) {
        Controller* controller = (*m_controllers)[i];
        if (controller == nullptr || controller->GetType() != elementType)
            continue;
        if (elementType == kElementTypeClothController) {
            DeforTandrelProperties properties = MakeClothStepProperties();
            controller->Step(dt, &properties);
        } else {
            controller->Step(dt, nullptr);
        }
    }
    if (skins)
        m_skinStepTime = m_frameTimer.Lap();
}

void Library::Simulate(uint32_t count, float dt, bool& motionEnded)
{
    ClothDriver::Instance().Simulate(*this, count, dt, motionEnded);
}

bool Library::HasPendingSkinUpdate()
{
    bool pending = false;
    ForEachSkinController(*m_controllers, [&pending](SkinController& skin) { pending = pending || skin.NeedsUpdate(); });
    return pending;
}

void Library::UpdatePendingSkins()
{
    ForEachSkinController(*m_controllers, [](SkinController& skin) {
        if (skin.NeedsUpdate())
            skin.Step(0.0f, nullptr);
    });
    ForEachSkinController(*m_controllers, [](SkinController& skin) {
        skin.ClearPendingUpdate();
        skin.ResetJointChangeFlags();
    });
}

// ---- Avatar and animation ----------------------------------------------------------

void Library::RemoveClothAnimations()
{
    m_recordingController->RemoveClothAnimations();
    m_motionController->RemoveClothAnimations();
}

void Library::ClearAvatar()
{
    m_motionController->RemoveAvatarAnimations();
    m_avatar->Clear();
    if (PatternEditor* editor = FindPatternEditor())
        editor->RemoveAvatarUndoRecords();
}

void Library::SaveMeasuresFile(const QString& path)
{
    m_avatar->SaveMeasuresFile(path);
}

bool Library::LoadMeasuresFile(const QString& path)
{
    return m_avatar->LoadMeasuresFile(path, true);
}

// ---- Scene tree lookups ---------------------------------------------------------------

Camera* Library::FindCamera()
{
    for (Transformer* child : m_sceneRoot->GetChildren()) {
        if (dynamic_cast<Transformer3D*>(child) == nullptr)
            continue;
        for (Transformer* grandchild : child->GetChildren()) {
            if (auto* camera = dynamic_cast<Camera*>(grandchild))
                return camera;
        }
    }
    return nullptr;
}

PatternEditor* Library::FindPatternEditor()
{
    for (Transformer* child : m_sceneRoot->GetChildren()) {
        if (auto* editor = dynamic_cast<PatternEditor*>(child))
            return editor;
    }
    return nullptr;
}

void Library::UnselectAll()
{
    m_sceneRoot->UnselectSubtree();
    for (Pan* pan : m_pans) {
        if (pan != nullptr)
            pan->Unselect();
    }
    for (Arrangement* arrangement : m_arrangements) {
        if (arrangement != nullptr)
            arrangement->Unselect();
    }
    for (Material* material : m_materials) {
        if (material != nullptr)
            material->Unselect();
    }
    for (Fabric* fabric : *m_fabricLibrary) {
        if (fabric != nullptr)
            fabric->Unselect();
    }
    for (SketchEditor* sketch : *m_sketchEditors) {
        if (sketch != nullptr)
            sketch->UnselectShapes();
    }
    if (m_mainFrame != nullptr) {
        if (View3DBase* view = m_mainFrame->GetScene3D()) {
            if (AvatarWindowAction* action = view->GetCurrentAction())
                action->ResetPick();
        }
    }
    if (m_clothController != nullptr)
        m_clothController->ClearSelection();
    for (Measure* measure : m_avatar->GetMeasures()) {
        if (measure != nullptr)
            measure->Unselect();
    }
}

void Library::SetPansVisible(bool visible)
{
    for (Pan* pan : m_pans) {
        if (pan != nullptr)
            pan->SetShown(visible);
    }
}

void Library::SetArrangementsVisible(bool visible)
{
    for (Arrangement* arrangement : m_arrangements) {
        if (arrangement != nullptr)
            arrangement->SetShown(visible);
    }
}

// ---- Fabric lists ------------------------------------------------------------------------

void Library::CopyFabricList(ElementVector<Fabric*>& out) const
{
    out.assign(m_fabricList->begin(), m_fabricList->end());
    out.SetOwnsElements(m_fabricList->OwnsElements());
}

void Library::ClearFabricList()
{
    m_fabricList->clear();
}

// ---- Recent files -------------------------------------------------------------------------

QString Library::GetCurrentAvatarFilePath() const
{
    // A style names its model inside: the style file is what was opened.
    for (const RecentFile kind : {kRecentAvatarStyle, kRecentAvatar}) {
        const QString& path = m_recentFiles[static_cast<size_t>(kind)].GetFilePath();
        if (!path.isEmpty() && path != QLatin1String("NULL"))
            return path;
    }
    return QString();
}

void Library::ResetPanFileInfo()
{
    GetRecentFileInfo(kRecentPan).SetFile(QStringLiteral("NULL"));
}

void Library::ResetArrangementFileInfo()
{
    GetRecentFileInfo(kRecentArrangement).SetFile(QStringLiteral("NULL"));
}

// ---- GUI ----------------------------------------------------------------------------------

void Library::RedrawViews()
{
    if (m_mainFrame == nullptr)
        return;
    if (View2DBase* view = m_mainFrame->GetView2D())
        view->RequestRedraw();
    if (View3DBase* view = m_mainFrame->GetScene3D())
        view->RequestRedraw();
}

void Library::RefreshFabricList()
{
    if (m_mainFrame != nullptr)
        m_mainFrame->RebuildFabricList();
}

void Library::SyncAvatarEditorSelection(const QString& avatarPath, const QString& hairPath, const QString& shoePath)
{
    if (m_mainFrame != nullptr)
        m_mainFrame->SyncAvatarEditorSelection(avatarPath, hairPath, shoePath);
}

void Library::UpdatePropertyPanel(std::vector<Element*> selection)
{
    if (m_mainFrame != nullptr)
        m_mainFrame->UpdateStitchPropertyWidget(selection);
}

void Library::CreateProgressManager(QWidget* parent)
{
    m_progressManager = std::make_unique<TRProgressManager>(parent);
}

// ---- Bug report ------------------------------------------------------------------------------

QString Library::WriteBugReport(bool force, const char* sourcePath, int line)
{
    const bool hadRemembered = !m_bugReportPath.isEmpty();
    PatternEditor* editor = FindPatternEditor();
    const bool withHistory = (!hadRemembered || force) && editor != nullptr;

    // Without an application (static destruction) there is no one to show a
    // path to, and without a private folder nowhere safe to write one: the
    // failing place goes where a developer can still see it.
    const auto toStandardError = [&] {
        if (!force)
            std::fputs(FormatAssertionLine(sourcePath, line).constData(), stderr);
        if (withHistory)
            editor->PrintUndoHistory(stderr);
        return QString();
    };
    if (QCoreApplication::instance() == nullptr)
        return toStandardError();

    QString reportPath = MakeBugReportPath();
    if (force)
        m_bugReportPath = reportPath;
    else if (hadRemembered)
        reportPath = m_bugReportPath;
    if (reportPath.isEmpty())
        return toStandardError();

    FILE* file = std::fopen(QFile::encodeName(reportPath).constData(), "a+");
    if (file == nullptr)
        return reportPath;
    if (!force)
        std::fputs(FormatAssertionLine(sourcePath, line).constData(), file);
    if (withHistory)
        editor->PrintUndoHistory(file);
    std::fclose(file);
    return reportPath;
}

// ---- Preferences, units and modes ------------------------------------------------------------

void Library::LoadPreferences(ViewControlSettings& settings)
{
    QSettings store(ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
    store.beginGroup(QStringLiteral("View Control"));
    store.beginGroup(QStringLiteral("3D ViewControl"));
    const auto code = [&store](const char* key) { return store.value(QLatin1String(key), 0).toInt(); };
    settings.SetPanningKey1(code("AVPanning_key1"));
    settings.SetPanningKey2(code("AVPanning_key2"));
    settings.SetPanningMouse(code("AVPanning_mouse"));
    settings.SetPanningSubMouse(code("AVPanning_sub_mouse"));
    settings.SetAxisMovementKey(code("AxisMovementKey"));
    settings.SetPopupMenuKey1(code("AVPopupMenu_key1"));
    settings.SetPopupMenuKey2(code("AVPopupMenu_key2"));
    settings.SetPopupMenuMouse(code("AVPopupMenu_mouse"));
    settings.SetRotationKey1(code("AVRotation_key1"));
    settings.SetRotationKey2(code("AVRotation_key2"));
    settings.SetRotationMouse(code("AVRotation_mouse"));
    settings.SetSelectKey1(code("AVSelect_key1"));
    settings.SetSelectKey2(code("AVSelect_key2"));
    settings.SetSelectMouse(code("AVSelect_mouse"));
    settings.SetMultiSelectKey1(code("AVMultiSelect_key1"));
    settings.SetMultiSelectKey2(code("AVMultiSelect_key2"));
    settings.SetZoomKey1(code("AVZoom_key1"));
    settings.SetZoomKey2(code("AVZoom_key2"));
    settings.SetZoomMouse(code("AVZoom_mouse"));
    settings.SetZoomIncrement(store.value(QStringLiteral("ZoomIncrement"), 0.0f).toFloat());
    settings.SetZoomDirection(code("ZoomDirection"));
    store.endGroup();
    store.endGroup();
}

void Library::ReloadViewControlSettings()
{
    if (m_viewControlSettings)
        LoadPreferences(*m_viewControlSettings);
}

float Library::ToDisplayUnit(float millimetres) const
{
    return ConvertLength(millimetres, kUnitMillimetre, m_displayUnit);
}

float Library::FromDisplayUnit(float value) const
{
    return ConvertLength(value, m_displayUnit, kUnitMillimetre);
}

QString Library::GetDisplayUnitText() const
{
    switch (m_displayUnit) {
    case kUnitMillimetre:
        return QStringLiteral("mm");
    case kUnitCentimetre:
        return QStringLiteral("cm");
    case kUnitInch:
        return QStringLiteral("in");
    default:
        return QString();
    }
}

QString Library::GetPressureUnitText() const
{
    switch (m_mapDisplay.m_pressureUnit) {
    case 0:
        return QStringLiteral("kPa");
    case 1:
        return QStringLiteral("gf/cm2");
    default:
        return QStringLiteral("mmHg");
    }
}

// The gram-force and millimetre-of-mercury factors take g as 9.8 m/s2,
// as the shown ranges always have.
float Library::ToPressureUnit(float kPa) const
{
    switch (m_mapDisplay.m_pressureUnit) {
    case 0:
        return kPa;
    case 1:
        return kPa * 10.204082f;
    default:
        return kPa * 7.510204f;
    }
}

float Library::FromPressureUnit(float value) const
{
    switch (m_mapDisplay.m_pressureUnit) {
    case 0:
        return value;
    case 1:
        return value * 0.098f;
    default:
        return value * 0.13315217f;
    }
}

bool Library::IsInteractionMode13Or14() const
{
    return m_toolKind3D == kInteractionBoxSelectVertices || m_toolKind3D == kInteractionLassoSelectVertices;
}

bool Library::IsInteractionMode15Or16() const
{
    return m_toolKind3D == kInteractionBoxPinVertices || m_toolKind3D == kInteractionLassoPinVertices;
}

bool Library::IsInteractionMode13To16() const
{
    return IsInteractionKind13To16(m_toolKind3D);
}

bool Library::IsInteractionKind13To16(int32_t kind)
{
    return kind >= kInteractionBoxSelectVertices && kind <= kInteractionLassoPinVertices;
}

}  // namespace Tandrel
