/*
 * Brings avatars, Collada models and motions into the scene and sets up its light rigs. An avatar
 * load picks its reader by file suffix, hangs the model under the avatar's root node, and then
 * brings skins, cloth colliders, recent files and import settings into line with it. OBJ and STL
 * meshes get a rigid skin here, while Collada models come in through their own loader. The avatar,
 * the controllers and the motion are shared through the Library singleton, so an avatar should be
 * in place before an animation is matched to its joints.
 */
#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/SceneModelFiles.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace Tandrel {

namespace {

// The camera's distance in its front view after a load.
constexpr float kFrontViewDistance = 3000.0f;

// One light of a rig; rows with the same preset number are added together, and the last two flags
// go straight to the Light.
struct PresetLight {
    int preset;
    vec4 position;
    Light::Color ambient;
    Light::Color diffuse;
    Light::Color specular;
    bool cameraFixed;
    bool shadow;
};

// Takes three separate channels and sets alpha to 1. Some rows pass unequal values, such as 0.3,
// 0.3, 0.2, and so get a tinted light.
constexpr Light::Color Grey(float r, float g, float b)
{
    return {r, g, b, 1.0f};
}

// The four fixed light rigs, lights in the order they are added.
const PresetLight kPresetLights[] = {
    {0, {0.0f, 0.0f, 1.0f, 0.0f}, Grey(0.4f, 0.4f, 0.4f), Grey(0.4f, 0.4f, 0.4f), Grey(0.2f, 0.2f, 0.2f), true, false},
    {0, {1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f, 0.2f, 0.2f), Grey(0.8f, 0.8f, 0.8f), Grey(0.5f, 0.5f, 0.5f), false, true},
    {1, {-0.5f, 0.2f, 0.0f, 0.0f}, Grey(0.8f, 0.8f, 0.8f), Grey(0.3f, 0.3f, 0.3f), Grey(0.2f, 0.2f, 0.2f), false, false},
    {1, {1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f, 0.2f, 0.2f), Grey(0.6f, 0.6f, 0.6f), Grey(0.4f, 0.4f, 0.4f), false, true},
    {2, {-0.5f, 0.1f, -0.5f, 0.0f}, Grey(0.4f, 0.4f, 0.4f), Grey(0.3f, 0.3f, 0.2f), Grey(0.1f, 0.1f, 0.1f), false, false},
    {2, {-0.5f, 0.2f, 0.3f, 0.0f}, Grey(0.4f, 0.4f, 0.4f), Grey(0.3f, 0.2f, 0.3f), Grey(0.2f, 0.2f, 0.2f), false, false},
    {2, {1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f, 0.2f, 0.2f), Grey(0.3f, 0.3f, 0.6f), Grey(0.5f, 0.5f, 0.5f), false, true},
    {3, {-0.5f, 0.1f, -0.5f, 0.0f}, Grey(0.4f, 0.4f, 0.4f), Grey(0.3f, 0.3f, 0.1f), Grey(0.3f, 0.3f, 0.3f), false, false},
    {3, {-0.5f, 0.2f, 0.3f, 0.0f}, Grey(0.4f, 0.4f, 0.4f), Grey(0.1f, 0.3f, 0.1f), Grey(0.3f, 0.3f, 0.3f), false, false},
    {3, {1500.0f, 3000.0f, 1500.0f, 0.0f}, Grey(0.2f, 0.2f, 0.2f), Grey(0.2f, 0.2f, 0.6f), Grey(0.5f, 0.5f, 0.5f), false, true},
};

// Looks the text up in the SceneGraph translation context, so callers pass the untranslated source
// string. Without a progress manager nothing is shown.
void ShowLoaderProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("SceneGraph", text), percent);
}

void SetLoaderPercent(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetPercent(percent);
}

// Hangs a mesh read from an OBJ or STL file under a new node of parent.
Transformer3D* HangMeshModel(Transformer3D& parent, std::unique_ptr<MatShape> shape, const QString& shapeName)
{
    auto node = std::make_unique<Transformer3D>();
    shape->SetName(shapeName);
    // Ownership leaves the smart pointer here. The node holds the shape, and the library's render
    // list gets a second plain pointer to the same object.
    MatShape* attached = shape.release();
    node->AttachObject(attached);
    Library::Instance().GetRenderShapes().push_back(attached);
    Transformer3D* added = node.release();
    parent.AddChild(added);
    return added;
}

// Every shape of the subtree that no skin drives yet gets a rigid one, and
// its vertices are merged.
void BindRigidSkins(Transformer3D& model)
{
    // Keyed by id, so a shape is handled once and the order of binding follows the ids.
    std::map<uint32_t, MatShape*> shapes;
    model.CollectMatShapes(shapes);
    for (const auto& [id, matShape] : shapes) {
        // Passed over are entries without geometry, those not hanging directly under a
        // transformer, and those a controller already drives, which would otherwise end up with
        // two.
        Shape* shape = matShape->GetShape();
        auto* node = dynamic_cast<Transformer3D*>(matShape->GetParent());
        if (shape == nullptr || node == nullptr || shape->GetBoundController() != nullptr)
            continue;
        // Merging has to come before the binding: done afterwards, it would change the vertices
        // the skin was just bound to.
        shape->OptimizeGeometry();
        auto skin = std::make_unique<SkinController>();
        skin->BindRigidShape(*matShape);
        // The node and the library get the same skin; the smart pointer keeps hold of it until the
        // library takes it over in the next step.
        node->AttachController(skin.get());
        Library::Instance().AddController(skin.release());
    }
}

QString SupportMessage(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text) + QLatin1Char(' ') +
           ProductInfo::Instance().GetSupportAddress();
}

// Looks for a duplicate only when adding. With ids 4 and 7, a further 7 is dropped if add is true
// and appended if it is false.
void AppendOnce(std::vector<uint32_t>& ids, uint32_t id, bool add)
{
    if (!add || std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

}  // namespace

// Replaces all lights by one rig. A number outside 0 to 3 leaves the lights as they are, and the
// show setting is applied in either case.
void SceneGraph::SetLightPreset(int preset)
{
    if (preset >= 0 && preset <= 3) {
        // The old lights go first, or the rigs would pile up. Preset 2 then adds its three rows in
        // table order.
        m_root->DeleteChildrenOfType(kElementTypeLight);
        for (const PresetLight& light : kPresetLights) {
            if (light.preset == preset)
                AddLight(new Light(light.position, light.ambient, light.diffuse, light.specular, light.cameraFixed,
                                   light.shadow));
        }
    }
    // Newly made lights know nothing of the current show setting, so it is applied to them again.
    ShowLights(m_showLights);
}

bool SceneGraph::LoadAvatar(const QString& path, float scale, bool autoUnit, int32_t axisX, int32_t axisY,
                            int32_t axisZ, bool negateX, bool negateY, bool negateZ, bool add)
{
    BeforeActionReset();
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    // Remembered because clearing and loading may change how the avatar is shown; finish puts both
    // values back.
    const int32_t displayMode = avatar.GetDisplayMode();
    const bool xRay = avatar.IsXRay();
    const ModelImportParameters options{scale, autoUnit, {axisX, axisY, axisZ}, {negateX, negateY, negateZ}};

    // Each return of this method runs through here, so silhouette, display mode and progress end
    // up right after a failure too. A new return should do the same.
    const auto finish = [&](bool loaded) {
        if (PatternEditor* editor = library.FindPatternEditor())
            editor->UpdateAvatarSilhouette();
        avatar.SetDisplayMode(displayMode);
        avatar.SetXRay(xRay);
        SetLoaderPercent(100);
        return loaded;
    };
    // Shows the box only if the reader has not already told the user, so one failure does not
    // bring up two messages.
    const auto refuse = [&](bool readerToldFailure) {
        if (!readerToldFailure)
            ShowMessageBox(SupportMessage("Failed to Load Avatar. In order to solve this problem quickly, please "
                                          "send us the file at"),
                           kMessageWarning);
        return finish(false);
    };

    // A mesh file is read whole before the avatar changes: one its reader
    // refuses leaves the avatar as it was.
    const QString suffix = SceneModelSuffix(path);
    // At most one of these gets filled, and both stay null for .dae and .avt. The branches further
    // down use that to tell which reader ran.
    std::unique_ptr<ObjLoader> objReader;
    std::unique_ptr<StlLoader> stlReader;
    if (suffix == QLatin1String(".obj") || suffix == QLatin1String(".zip")) {
        objReader = ReadObjModel(path, scale, true, options);
        ShowLoaderProgress("Loading OBJ", 90);
        if (!objReader->m_loaded)
            return refuse(false);
    } else if (suffix == QLatin1String(".stl")) {
        stlReader = ReadStlModel(path, scale, options);
        ShowLoaderProgress("Loading STL", 90);
        // The binary flag decides about the message: for a binary file the failure counts as
        // already told, for a text file the box appears here.
        if (!stlReader->m_loaded)
            return refuse(stlReader->m_binary);
    }

    // A mesh has passed its reader by now, whereas .dae and .avt files are read only after the old
    // avatar is cleared.
    if (!add) {
        library.ClearAvatar();
    } else {
        // The companion files describe the avatar as it was, not the union.
        library.ResetPanFileInfo();
        library.ResetArrangementFileInfo();
        for (const Library::RecentFile record :
             {Library::kRecentMotion, Library::kRecentPose, Library::kRecentAvatarSize, Library::kRecentAvatar,
              Library::kRecentAvatarStyle, Library::kRecentHair, Library::kRecentShoe1, Library::kRecentShoe2})
            library.GetRecentFileInfo(record).SetFile(QStringLiteral("NULL"));
    }
    // With no root there is nothing to add to, so the load goes on as a replacing one, and the id
    // lists and the bind skeleton below follow that.
    if (avatar.GetRoot() == nullptr) {
        auto* root = new Transformer3D(QStringLiteral("Avatar"));
        m_root->AddChild(root);
        avatar.SetRoot(root);
        add = false;
    }
    // The window lets go of what showed the avatar that went: its boards,
    // points and measures rows, the style editor's choice, the avatar
    // window's name.
    if (!add) {
        if (MainFrameBase* frame = library.GetMainFrame())
            frame->OnClearAvatar();
    }
    Transformer3D& avatarRoot = *avatar.GetRoot();

    // Still null after the branches if the suffix is unknown or a reader failed. A style file that
    // loads returns at once and skips the steps for a single model.
    Transformer3D* model = nullptr;
    if (suffix == QLatin1String(".dae")) {
        model = LoadColladaFile(&avatarRoot, path, true, scale, false);
    } else if (suffix == QLatin1String(".avt")) {
        if (LoadAvatarStyle(path, add, false))
            return finish(true);
    } else if (objReader) {
        model = HangMeshModel(avatarRoot, std::make_unique<MatShape>(*objReader), QStringLiteral("Obj_Avatar_Shape"));
        BindRigidSkins(*model);
    } else if (stlReader) {
        model = HangMeshModel(avatarRoot, std::make_unique<MatShape>(*stlReader), QStringLiteral("Stl_Avatar_Shape"));
        BindRigidSkins(*model);
    }

    if (model == nullptr) {
        // A replacing load clears away whatever a failed reader left; an adding one keeps the
        // avatar that was there.
        if (!add)
            library.ClearAvatar();
        return refuse(false);
    }

    const QString fileName = GetFileNameFromPath(path);
    // Cuts the four characters of the suffix, so Body.dae becomes Body. The lower bound matters
    // because left returns the whole string for a negative length.
    model->SetName(fileName.left(std::max<qsizetype>(0, fileName.size() - 4)));
    avatar.SetSkeletonRoot(model);
    AppendOnce(avatar.GetRootIds(), model->GetId(), add);
    if (Transformer3D* skeleton = avatar.GetSkeletonRoot())
        AppendOnce(avatar.GetRootJointIds(), skeleton->GetId(), add);
    // Extends the bind skeleton only if there is one to extend; otherwise it is made from this
    // model alone.
    avatar.UpdateBindSkeleton(model, add && avatar.GetBindSkeleton() != nullptr);
    std::vector<SkinController*> skins;
    model->CollectSkinControllers(skins);
    // An added model competes with the bodies already there: a small prop
    // loaded beside the body must not take over as the skin that measures
    // and sizing work on.
    std::vector<SkinController*> avatarSkins;
    avatar.GetSkinControllers(avatarSkins);
    avatar.ChooseMainSkin(avatarSkins);
    // Only the skins of the new model become colliders here, so in an adding load those already
    // present are not entered again.
    if (GarmentCloth* cloth = library.GetGarmentCloth()) {
        for (SkinController* skin : skins)
            cloth->AddCollider(skin);
        cloth->UpdatePinnedVertexFlags();
    }
    // Looks for a companion of the same name beside the model: Body.dae leads to Body.pan.
    if (suffix == QLatin1String(".dae"))
        library.LoadPanFile(ReplaceFileExtension(path, QStringLiteral("pan")), false);
    library.GetRecentFileInfo(Library::kRecentAvatar).SetFile(path);
    ImportSettings& settings = library.GetImportSettings();
    // Stored only after a successful load, so a refused file does not change the remembered import
    // settings.
    settings.m_scale[ImportSettings::kAvatarSlot] = scale;
    settings.m_flags[ImportSettings::kAvatarSlot] = autoUnit;
    settings.m_axes[ImportSettings::kAvatarSlot] = options.m_axes;
    settings.m_axisFlips[ImportSettings::kAvatarSlot] = options.m_negate;
    if (m_camera != nullptr)
        m_camera->SetFrontView(kFrontViewDistance);
    return finish(true);
}

// Returns null on failure. With a null parent the model is handed back without being attached, and
// placing it is up to the caller.
Transformer3D* SceneGraph::LoadColladaFile(Transformer3D* parent, const QString& path, bool avatarFlag, float scale,
                                           bool accessoryMode, bool* failureTold)
{
    Transformer3D* loaded = nullptr;
    {
        ColladaLoader loader;
        loaded = loader.Load(path, avatarFlag, scale, accessoryMode);
        // Asked inside the block because the loader is gone after it. The result is true only if
        // the load failed and the loader itself said so.
        if (failureTold != nullptr)
            *failureTold = loaded == nullptr && loader.ToldFailure();
    }
    if (parent != nullptr && loaded != nullptr) {
        if (accessoryMode)
            AttachFirstAccessory(loaded, path);
        else
            parent->AddChild(loaded);
        // Runs over every skin in the library, not just the new ones, and waits until the model is
        // attached. The list may hold null entries.
        for (Controller* controller : Library::Instance().GetControllers()) {
            if (controller != nullptr && controller->GetType() == kElementTypeSkinController)
                static_cast<SkinController*>(controller)->ForceUpdateSkin();
        }
    }
    ShowLoaderProgress("Completed", 100);
    return loaded;
}

void SceneGraph::LoadAnimationFile(const QString& path, bool fitTimeRangeToCloth, bool showFirstFrame)
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    motion.Clear();
    ShowLoaderProgress("Loading Animation", 1);
    AnimationControllerStatus status;
    // The status is saved around the reset and put back, so the reset does not cost the player its
    // current settings.
    motion.GetStatus(status);
    motion.Reset();
    motion.SetStatus(status);
    // Collected from the avatar as it stands now, so the file's motion can only be matched to
    // joints that are already loaded.
    Avatar::JointMap joints;
    library.GetAvatar().CollectJointMap(joints);
    motion.LoadAnimationFile(path, joints);
    // Fitting needs a cloth animation to take the range from; without one the request is ignored.
    if (fitTimeRangeToCloth && motion.HasClothAnimation())
        motion.RecomputeClothRange();
    ShowLoaderProgress("Loading Animation", 98);
    // The first frame shows on the skins as well, and the motion plays on
    // from there.
    if (showFirstFrame)
        RewindMotion();
    if (m_camera != nullptr)
        m_camera->SetFrontView(kFrontViewDistance);
    ShowLoaderProgress("Complete Loading", 100);
}

void SceneGraph::LoadMotionByExtension(const QString& path, float scale, int32_t axisX, int32_t axisY, int32_t axisZ,
                                       bool negateX, bool negateY, bool negateZ, bool fitTimeRangeToCloth,
                                       bool motionFlag, bool showFirstFrame)
{
    // Only the comparison uses the lower-case copy. The readers get the path as given, since file
    // names can be case-sensitive.
    const QString lower = path.toLower();
    Avatar& avatar = Library::Instance().GetAvatar();
    if (lower.endsWith(QLatin1String(".anm")))
        LoadAnimationFile(path, fitTimeRangeToCloth, showFirstFrame);
    else if (lower.endsWith(QLatin1String(".mtn")))
        avatar.LoadMotionFile(path, motionFlag);
    else if (lower.endsWith(QLatin1String(".bvh")))
        avatar.LoadBvhFile(path, motionFlag, scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    // A point cache named by a project is not loaded again.
}

}  // namespace Tandrel
