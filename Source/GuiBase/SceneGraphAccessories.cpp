#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/SceneModelFiles.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/LoadedSceneProp.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace Tandrel {

namespace {

// Morph targets play their frame count at this rate.
constexpr float kMorphFramesPerSecond = 30.0f;

struct AccessoryKind {
    const char* name;
    const char* joint;  // null: the top node of the avatar model
    int record;         // Library::RecentFile, or -1
};

// In the order a loaded file is searched.
const AccessoryKind kAccessoryKinds[] = {
    {"TR_Hair", "j_c_headTip", Library::kRecentHair},
    {"hair", "j_c_headTip", Library::kRecentHair},
    {"TR_Earring", "j_c_headTip", -1},
    {"TR_Glasses", "j_c_headTip", -1},
    {"TR_Necklace", "j_c_neckB", -1},
    {"TR_Watch", "j_l_lowarmTw6", -1},
    {"TR_Bracelet", "j_l_lowarm_middle", -1},
    {"TR_Ring", "j_lh_ringA", -1},
    {"shoes_l", nullptr, Library::kRecentShoe1},
    {"shoes_r", nullptr, Library::kRecentShoe2},
};

const AccessoryKind* FindAccessoryKind(const QString& name)
{
    for (const AccessoryKind& kind : kAccessoryKinds) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

bool IsShoe(const AccessoryKind& kind)
{
    return kind.joint == nullptr;
}

void ShowAccessoryProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("SceneGraph", text), percent);
}

QString Translated(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text);
}

ModelImportParameters ImportOptions(bool autoUnit, int32_t axisX, int32_t axisY, int32_t axisZ, bool negateX,
                                    bool negateY, bool negateZ, float scale)
{
    return ModelImportParameters{scale, autoUnit, {axisX, axisY, axisZ}, {negateX, negateY, negateZ}};
}

}  // namespace

void SceneGraph::LoadAccessory(const QString& path, float scale, bool autoUnit, int32_t axisX, int32_t axisY,
                               int32_t axisZ, bool negateX, bool negateY, bool negateZ)
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    Transformer3D* avatarRoot = avatar.GetRoot();
    if (avatarRoot == nullptr) {
        ShowMessageBox(Translated("Avatar not found."), kMessageWarning);
        return;
    }
    BeforeActionReset();
    const int32_t displayMode = avatar.GetDisplayMode();
    const bool xRay = avatar.IsXRay();

    Transformer3D* loaded = nullptr;
    m_attachedAccessory = nullptr;
    if (SceneModelSuffix(path) == QLatin1String(".dae"))
        loaded = LoadColladaFile(avatarRoot, path, true, scale, true);
    if (loaded == nullptr) {
        ShowMessageBox(Translated("Failed to Load Accessory. In order to solve this problem quickly, please send us "
                                  "the file at") +
                           QLatin1Char(' ') + ProductInfo::Instance().GetSupportAddress(),
                       kMessageWarning);
    } else {
        // Only the accessory now under its joint collides with the cloth;
        // the rest of the file leaves the scene with its shapes and skins.
        if (GarmentCloth* cloth = library.GetGarmentCloth(); cloth != nullptr && m_attachedAccessory != nullptr) {
            std::vector<SkinController*> skins;
            m_attachedAccessory->CollectSkinControllers(skins);
            for (SkinController* skin : skins)
                cloth->AddCollider(skin);
            cloth->UpdatePinnedVertexFlags();
        }
        if (loaded != m_attachedAccessory) {
            RemoveSceneObject(loaded);
            library.GetRenderShapes().DeleteUnreferenced();
            library.GetShapes().DeleteUnreferenced();
            library.DeleteUnreferencedMaterials();
            library.DeleteUnreferencedTextures();
        }
        ImportSettings& settings = library.GetImportSettings();
        settings.m_scale[ImportSettings::kAvatarSlot] = scale;
        settings.m_flags[ImportSettings::kAvatarSlot] = autoUnit;
        settings.m_axes[ImportSettings::kAvatarSlot] = {axisX, axisY, axisZ};
        settings.m_axisFlips[ImportSettings::kAvatarSlot] = {negateX, negateY, negateZ};
    }
    m_attachedAccessory = nullptr;
    if (PatternEditor* editor = library.FindPatternEditor())
        editor->UpdateAvatarSilhouette();
    avatar.SetDisplayMode(displayMode);
    avatar.SetXRay(xRay);
    if (TRProgressManager* progress = library.GetProgressManager())
        progress->SetPercent(100);
}

void SceneGraph::AttachFirstAccessory(Transformer3D* loaded, const QString& path)
{
    std::vector<Transformer*> nodes;
    loaded->CollectSubtree(nodes);
    for (Transformer* node : nodes) {
        auto* candidate = dynamic_cast<Transformer3D*>(node);
        if (candidate == nullptr || FindAccessoryKind(candidate->GetName()) == nullptr)
            continue;
        if (candidate->GetName() == QLatin1String("hair"))
            candidate->SetName(QStringLiteral("TR_Hair"));
        if (AttachAccessory(candidate, path))
            m_attachedAccessory = candidate;
        return;
    }
}

bool SceneGraph::AttachAccessory(Transformer3D* node, const QString& path)
{
    Library& library = Library::Instance();
    Transformer3D* avatarRoot = library.GetAvatar().GetRoot();
    const AccessoryKind* kind = node != nullptr ? FindAccessoryKind(node->GetName()) : nullptr;
    std::vector<Transformer*> avatarNodes;
    auto* top = avatarRoot != nullptr ? dynamic_cast<Transformer3D*>(avatarRoot->GetChild(0)) : nullptr;
    if (top != nullptr)
        top->CollectSubtree(avatarNodes);
    const auto firstNamed = [&avatarNodes](const QString& name) -> Transformer3D* {
        for (Transformer* candidate : avatarNodes) {
            if (candidate->GetName() == name)
                return dynamic_cast<Transformer3D*>(candidate);
        }
        return nullptr;
    };

    Transformer3D* joint = nullptr;
    if (kind != nullptr)
        joint = IsShoe(*kind) ? top : firstNamed(QLatin1String(kind->joint));
    if (joint == nullptr) {
        ShowMessageBox(Translated("Invalid file - mismatched joint name"), kMessageWarning);
        return false;
    }

    std::vector<Transformer3D*> replaced;
    if (IsShoe(*kind)) {
        Transformer3D* shoe = firstNamed(node->GetName());
        if (shoe != nullptr && shoe->IsAccessory())
            replaced.push_back(shoe);
    } else {
        for (Transformer* child : joint->GetChildren()) {
            auto* child3D = dynamic_cast<Transformer3D*>(child);
            if (child3D != nullptr && child3D->IsAccessory())
                replaced.push_back(child3D);
        }
    }
    for (Transformer3D* old : replaced)
        RemoveSceneObject(old);

    node->DetachFromParent();
    node->SetAccessory(true);
    node->SetLocalMatrix(mat4::Identity());
    joint->AddChild(node);
    node->UpdateChildren();
    node->UpdateWorldMatrix();
    if (kind->record >= 0)
        library.GetRecentFileInfo(static_cast<Library::RecentFile>(kind->record)).SetFile(path);
    return true;
}

Transformer3D* SceneGraph::LoadSceneProp(const QString& path, float scale, bool autoUnit, int32_t axisX,
                                         int32_t axisY, int32_t axisZ, bool negateX, bool negateY, bool negateZ)
{
    BeforeActionReset();
    Library& library = Library::Instance();
    const QString suffix = SceneModelSuffix(path);
    const ModelImportParameters options = ImportOptions(autoUnit, axisX, axisY, axisZ, negateX, negateY, negateZ, scale);
    std::unique_ptr<MatShape> shape;
    auto prop = std::make_unique<Transformer3D>();
    prop->SetName(QStringLiteral("Scene Prop ") + QString::number(prop->GetId()));
    if (suffix == QLatin1String(".dae")) {
        bool told = false;
        if (LoadColladaFile(prop.get(), path, false, scale, false, &told) == nullptr) {
            prop->DeleteAllChildren();
            // A file cut short or without a scene fails before the loader
            // says anything: the prop that does not appear says why.
            if (!told)
                ColladaLoader::TellFailure();
            return nullptr;
        }
    } else if (suffix == QLatin1String(".obj")) {
        const std::unique_ptr<ObjLoader> reader = ReadObjModel(path, scale, true, options);
        if (!reader->m_loaded)
            return nullptr;
        shape = std::make_unique<MatShape>(*reader);
    } else if (suffix == QLatin1String(".stl")) {
        const std::unique_ptr<StlLoader> reader = ReadStlModel(path, scale, options);
        if (!reader->m_loaded)
            return nullptr;
        shape = std::make_unique<MatShape>(*reader);
    } else {
        return nullptr;
    }
    if (shape != nullptr) {
        MatShape* attached = shape.release();
        prop->AttachObject(attached);
        library.GetRenderShapes().push_back(attached);
    }
    Transformer3D* added = prop.release();
    m_root->AddChild(added);
    library.AddLoadedEntry(added->GetId(), path);
    if (LoadedSceneProp* entry = library.GetLoadedEntry(added->GetId()))
        entry->SetRoot(added);
    return added;
}

bool SceneGraph::ImportMorphTarget(const QString& path, float scale, uint32_t frameCount, bool autoUnit,
                                   int32_t axisX, int32_t axisY, int32_t axisZ, bool negateX, bool negateY,
                                   bool negateZ)
{
    const QString suffix = SceneModelSuffix(path);
    const ModelImportParameters options = ImportOptions(autoUnit, axisX, axisY, axisZ, negateX, negateY, negateZ, scale);
    std::vector<vec3> positions;
    if (suffix == QLatin1String(".obj")) {
        const std::unique_ptr<ObjLoader> reader = ReadObjModel(path, scale, false, options);
        if (!reader->m_loaded)
            return false;
        positions = reader->m_positions;
    } else if (suffix == QLatin1String(".stl")) {
        const std::unique_ptr<StlLoader> reader = ReadStlModel(path, scale, options);
        if (!reader->m_loaded)
            return false;
        positions = reader->m_positions;
    } else {
        return false;
    }

    Library& library = Library::Instance();
    SkinController* target = library.GetAvatar().FindSkinMeshByVertexCount(static_cast<uint32_t>(positions.size()));
    if (target == nullptr) {
        ShowMessageBox(Translated("Not compatible with the current Avatar."), kMessageWarning);
        return false;
    }
    const float duration = static_cast<float>(frameCount) / kMorphFramesPerSecond;
    auto morph = std::make_unique<DeformableBodyAnimation>(QStringLiteral("Morph"), target, positions, duration, true);

    AnimationController& motion = library.GetMotionController();
    motion.Clear();
    AnimationControllerStatus status;
    motion.GetStatus(status);
    motion.Reset();
    motion.SetStatus(status);
    motion.AddAnimation(std::move(morph), true);
    motion.SetCurrentTimeValue(motion.GetStartTime());
    library.EnsureSynchronized(false, true);
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (cloth != nullptr)
        cloth->SetActive(true);
    motion.SetActive(true);
    if (cloth == nullptr && motion.StepTime(duration, AnimationController::kApplyEvery))
        library.StepControllers(kElementTypeSkinController, duration);
    ShowAccessoryProgress("Completed", 100);
    return true;
}

}  // namespace Tandrel
