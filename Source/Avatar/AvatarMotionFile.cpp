// The motion file (.mtn), the BVH motion capture import and the transition
// that leads the avatar into a new motion.
#include "Avatar/Avatar.h"

#include "Avatar/SkinController.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageFileScope.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/BvhMotion.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/Transformer3D.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <set>

namespace Tandrel {

namespace {

// Version 4 is the binary body behind a file header; versions 1 to 3 are text. LoadMotionFile
// relies on this split to choose how to read the separators and the root position.
constexpr int32_t kMotionFileVersion = 4;
constexpr float kMotionTransitionSeconds = 1.4999999f;
// The load-type question's answer when the user declined it.
constexpr int kLoadTypeCancelled = 2;
// The first frame of a skin: previous positions are the current ones.
constexpr float kFirstFrameStep = 0.0333f;

void ShowMotionMessage(const char* text)
{
    ShowInformationMessage(QCoreApplication::translate("Avatar", text));
}

// unique_ptr calls its deleter only for a non-null pointer, so fclose needs no check here.
struct MotionFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// A gzip text motion inflates into a fresh private folder, removed with it.
class InflatedMotionFile {
public:
    InflatedMotionFile() = default;
    InflatedMotionFile(const InflatedMotionFile&) = delete;
    InflatedMotionFile& operator=(const InflatedMotionFile&) = delete;
    ~InflatedMotionFile()
    {
        if (!m_path.isEmpty())
            RemoveFolderTree(m_path);
    }

    // Null when the file cannot be opened.
    FILE* Open(const QString& path)
    {
        const QString tempPath = MakeRandomTempFilePath(path);
        if (tempPath.isEmpty())
            return nullptr;
        // Stored before the file is opened, so the destructor also cleans up when opening fails.
        m_path = tempPath;
        bool wasGzip = false;
        FILE* file = OpenFileUngzipped(path, tempPath, wasGzip);
        return file;
    }

private:
    QString m_path;
};

}  // namespace

// The map is emptied first, so without a root the caller gets an empty map and not stale joints.
// Nodes that are not Transformer3D are left out.
void Avatar::CollectJointMap(JointMap& out) const
{
    out.clear();
    if (m_root == nullptr)
        return;
    std::map<std::string, Transformer*> byName;
    m_root->CollectByName(byName);
    for (const auto& [name, node] : byName) {
        if (auto* node3D = dynamic_cast<Transformer3D*>(node))
            out[FromLocal8Bit(QByteArray::fromStdString(name))] = node3D;
    }
}

// Each skin is marked for an update, but the offset surface is recomputed only for valid ones.
void Avatar::ResetSkinMotion()
{
    if (m_root == nullptr)
        return;
    std::vector<SkinController*> skins;
    m_root->CollectSkinControllers(skins);
    for (SkinController* skin : skins) {
        skin->SetPendingUpdate(true);
        if (skin->IsValid())
            skin->UpdateOffsetSurface(true, kFirstFrameStep);
    }
}

// The skins are forced up to date before ResetSkinMotion, so that the offset surfaces are computed
// from the refreshed skins.
void Avatar::RefreshSkins()
{
    if (m_root == nullptr)
        return;
    std::vector<SkinController*> skins;
    m_root->CollectSkinControllers(skins);
    for (SkinController* skin : skins)
        skin->ForceUpdateSkin();
    ResetSkinMotion();
}

// Gives the world position of a root joint in the bind skeleton, or zero when there is no skeleton
// or no match. Saving stores this value and loading compares against it, so both must find the
// joint in the same way.
vec3 Avatar::ComputeRootPosition() const
{
    if (m_bindSkeleton == nullptr)
        return vec3(0.0f, 0.0f, 0.0f);
    std::vector<Transformer3D*> nodes;
    m_bindSkeleton->CollectActiveNodes(nodes);
    // The search runs from the end, so the last match wins: with source ids 5, 8, 9 and root ids 5
    // and 8, the node with 8 is used. Its world matrix is refreshed before it is read.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        const uint32_t source = (*node)->GetSourceId();
        if (std::find(m_rootJointIds.begin(), m_rootJointIds.end(), source) != m_rootJointIds.end()) {
            (*node)->UpdateWorldMatrixFromParents();
            return (*node)->GetWorldMatrix().GetTranslation();
        }
    }
    return vec3(0.0f, 0.0f, 0.0f);
}

// Call this after the new motion is in the controller, because the targets and their first keys
// come from there. It has a side effect: the joints are left posed at those first keys. Returns
// null without a root.
std::unique_ptr<ArticulatedBodyAnimation> Avatar::CreateMotionTransition(float duration)
{
    if (m_root == nullptr)
        return nullptr;
    AnimationController& controller = Library::Instance().GetMotionController();
    std::set<Transformer3D*> targets;
    controller.CollectTargets(targets);
    controller.ApplyFirstKeys();
    std::vector<Transformer3D*> joints;
    std::vector<mat4> matrices;
    for (Transformer3D* target : targets) {
        joints.push_back(target);
        // Read after ApplyFirstKeys, so the matrix holds the pose the new motion starts from.
        // joints and matrices are filled in step, and entry i of one belongs to entry i of the
        // other.
        matrices.push_back(target->ComputeLocalMatrix());
    }
    return std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("Transition"), joints, matrices, duration);
}

bool Avatar::SaveMotionFile(const QString& path, bool all)
{
    if (m_root == nullptr)
        return false;
    ReportProgress("Avatar", "Saving Motion", 5);
    AnimationController& controller = Library::Instance().GetMotionController();
    if (!controller.HasArticulatedAnimation()) {
        ShowMotionMessage("No Avatar Motion Data.");
        return false;
    }
    // Reported however the write ends.
    struct CompleteWhenDone {
        ~CompleteWhenDone() { ReportProgress("Avatar", "Complete", 100); }
    } const complete;
    FileHeader header(path, kHeaderAccessStdio, kFileTypeMTN, QStringLiteral("w"));
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file) || file == nullptr) {
        ShowMotionMessage("Failed to save the Motion file.");
        return false;
    }
    const vec3 root = ComputeRootPosition();
    // The order is fixed by the reader: the version, then x, y and z of the root, then the motion
    // body. LoadMotionFile reads them back in this sequence.
    if (!WriteI32(file, kMotionFileVersion) || !WriteF32(file, root.x) || !WriteF32(file, root.y) ||
        !WriteF32(file, root.z)) {
        ShowMotionMessage("Failed to save the Motion file.");
        return false;
    }
    ReportProgress("Avatar", "Saving Motion", 10);
    // An unfinished write is dropped by the header: the file at the path stays.
    if (!controller.SaveMotionBody(file, all)) {
        ShowMotionMessage("No Avatar Motion Data.");
        return false;
    }
    if (!header.FinishBodyFile(file)) {
        ShowMotionMessage("Failed to save the Motion file.");
        return false;
    }
    return true;
}

// Reports the choice stored by the last successful LoadMotionFile or LoadBvhFile, not whether a
// transition is in the controller now.
bool Avatar::HasMotionTransition() const
{
    return Library::Instance().GetImportSettings().m_motion;
}

void Avatar::LoadMotionFile(const QString& path, bool transition)
{
    if (m_root == nullptr)
        return;
    // The load type is the window's question; without a window it is 0.
    int loadType = 0;
    // An answer of 2 or more is not handled here; the overload below returns on it before touching
    // the avatar.
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        loadType = frame->AskPoseLoadType(QCoreApplication::translate("Avatar", "Load Motion Type"));
    LoadMotionFile(path, transition, loadType);
}

// Opens the file as binary or text, settles the version and the root offset, and only then gives
// the body to the controller. A refusal before that point leaves the controller's animations
// unchanged, though the skins have already been reset.
void Avatar::LoadMotionFile(const QString& path, bool transition, int loadType)
{
    if (m_root == nullptr || loadType >= kLoadTypeCancelled)
        return;
    // Every refusal names the file: a motion read as a project's would name
    // only the project.
    const MessageFileScope naming(path);
    ResetSkinMotion();
    // Taken before the body is loaded, since it is the reference for the offset between the file's
    // avatar and this one.
    const vec3 currentRoot = ComputeRootPosition();

    FileHeader header(path, kHeaderAccessStdio, kFileTypeMTN, QStringLiteral("r"));
    FILE* file = nullptr;
    // Declared before textFile because locals are destroyed in reverse order: the inflated file is
    // closed first and its folder removed afterwards.
    InflatedMotionFile inflated;
    std::unique_ptr<FILE, MotionFileCloser> textFile;
    // The text forms are read with %f, which would expect a decimal comma under some locales. The
    // scope lasts to the end of the function and so covers LoadMotionBody too.
    const ScopedCNumericLocale numericLocale;
    int version = 0;
    if (header.IsValid() && header.GetBodyFile(&file) && file != nullptr) {
        int32_t binaryVersion = 0;
        if (!ReadI32(file, binaryVersion)) {
            ShowMotionMessage("No Avatar Motion Data.");
            return;
        }
        version = binaryVersion;
    } else {
        textFile.reset(inflated.Open(path));
        file = textFile.get();
        if (file == nullptr)
            return;
        if (std::fscanf(file, "Tandrel Motion File Format %d", &version) != 1) {
            ShowMotionMessage("No Avatar Motion Data.");
            return;
        }
        // The text forms end at version 3.
        if (version == kMotionFileVersion) {
            ShowMotionMessage("No Avatar Motion Data.");
            return;
        }
    }
    // A text file that names version 5 passes the check for 4 above and is refused here with the
    // clearer message.
    if (version > kMotionFileVersion) {
        ShowMotionMessage("Failed to load because this file was created by higher version.");
        return;
    }
    if (version < 1) {
        ShowMotionMessage("No Avatar Motion Data.");
        return;
    }
    bool ok = true;
    if (version < kMotionFileVersion) {
        if (version == 1) {
            // Version 1 has only white space after its number, so there is no separator to verify.
            std::fscanf(file, " ");
        } else {
            int matched = -1;
            // With no conversion in the format, the result of fscanf cannot show whether the
            // separator was there. matched can: it stays -1 unless the whole |^^| was read.
            std::fscanf(file, " |^^|%n", &matched);
            ok = matched >= 0;
        }
    }
    vec3 offset(0.0f, 0.0f, 0.0f);
    if (ok && version >= 3) {
        vec3 saved;
        if (version >= kMotionFileVersion) {
            ok = ReadF32(file, saved.x) && ReadF32(file, saved.y) && ReadF32(file, saved.z);
        } else {
            int matched = -1;
            // The result counts the three floats but not %n, so matched is needed to prove that
            // the closing separator followed them.
            ok = std::fscanf(file, "%f %f %f |^^|%n", &saved.x, &saved.y, &saved.z, &matched) == 3 && matched >= 0;
        }
        // The difference carries the motion from the saved avatar's root to this one's: saved (0,
        // 90, 0) with current (0, 100, 0) gives (0, -10, 0).
        offset = saved - currentRoot;
    } else if (ok) {
        // Versions 1 and 2 store no root position. The user is warned and loading goes on, with
        // the offset taken from the local translation of the first bind skeleton node named like
        // m_skeletonRoot, or left at zero if there is none.
        ShowMotionMessage("Low file version - may not be compatible in this version.");
        if (m_bindSkeleton != nullptr && m_skeletonRoot != nullptr) {
            std::vector<Transformer3D*> nodes;
            m_bindSkeleton->CollectActiveNodes(nodes);
            for (Transformer3D* node : nodes) {
                if (node->GetName() == m_skeletonRoot->GetName()) {
                    offset = node->GetLocalMatrix().GetTranslation();
                    break;
                }
            }
        }
    }
    JointMap joints;
    CollectJointMap(joints);
    QString name;
    GetFileName(path, name);
    Library& library = Library::Instance();
    AnimationController& controller = library.GetMotionController();
    // A failed separator or root position stops here before LoadMotionBody runs, as the file would
    // then be read from the wrong place.
    if (!ok || !controller.LoadMotionBody(file, name, version, joints, offset, loadType)) {
        ShowMotionMessage("No Avatar Motion Data.");
        return;
    }
    if (transition) {
        // The shift comes first to make room for the transition. Both calls take the same
        // constant; changing one alone would leave a gap or an overlap.
        controller.ShiftRange(kMotionTransitionSeconds);
        controller.AddAnimationInstance(CreateMotionTransition(kMotionTransitionSeconds), 0.0f, true);
    }
    // Set after the transition is added, because the shift and the new instance can change the
    // start time.
    controller.SetCurrentTimeValue(controller.GetStartTime());
    library.GetRecentFileInfo(Library::kRecentMotion).SetFile(path);
    library.GetImportSettings().m_motion = transition;
    if (library.GetApplicationMode() == kSimulationMode)
        controller.SetActive(true);
}

// Replaces the avatar's animations with a motion capture file. The scale, axis and flip values go
// unchanged to ArticulatedBodyAnimation together with the joints by name.
void Avatar::LoadBvhFile(const QString& path, bool transition, float scale, int axisX, int axisY, int axisZ,
                         bool flipX, bool flipY, bool flipZ)
{
    if (m_root == nullptr)
        return;
    // The file is read completely before anything on the avatar changes, so a failed import keeps
    // the current animations.
    const BvhMotion motion(ToLocal8Bit(path).constData());
    if (!motion.IsLoaded()) {
        // Read as a project's motion, the box would name the project only.
        const MessageFileScope naming(path);
        ShowMotionMessage("Failed to Load BVH!!!");
        return;
    }
    ResetSkinMotion();
    JointMap joints;
    CollectJointMap(joints);
    Library& library = Library::Instance();
    AnimationController& controller = library.GetMotionController();
    // Done only once the file has loaded, and before the new instance is added, since otherwise
    // the new one would be removed as well.
    controller.RemoveAvatarAnimations();
    QString name;
    GetFileName(path, name);
    controller.AddAnimationInstance(std::make_unique<ArticulatedBodyAnimation>(name, motion, scale, axisX, axisY,
                                                                               axisZ, flipX, flipY, flipZ, joints),
                                    0.0f, true);
    if (transition) {
        controller.ShiftRange(kMotionTransitionSeconds);
        // CreateMotionTransition takes its targets from the controller, so the imported motion
        // must already have been added above.
        controller.AddAnimationInstance(CreateMotionTransition(kMotionTransitionSeconds), 0.0f, true);
    }
    controller.SetCurrentTimeValue(controller.GetStartTime());
    library.GetRecentFileInfo(Library::kRecentMotion).SetFile(path);
    library.GetImportSettings().m_motion = transition;
}

}  // namespace Tandrel
