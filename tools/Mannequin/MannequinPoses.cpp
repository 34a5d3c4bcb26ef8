/*
 * Loads the written mannequin back as an avatar and has that avatar write three poses and one
 * walk. A pose is made by turning a few joints in place, saving, and putting their matrices back,
 * so that the next file starts from the loaded pose. The walk leaves the joints as they are: its
 * keys are computed from their local matrices and reach the writer through the library's shared
 * motion controller. The files are written in a chain that ends at the first failure.
 */
#include "Mannequin/MannequinPoses.h"

#include "Common/FileHeader.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Mannequin/MannequinAvatar.h"

#include <QDir>
#include <QPixmap>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace Tandrel::Mannequin {

namespace {

constexpr float kDegrees = 3.1415927f / 180.0f;
// The walk: one stride cycle a second, keyed 30 times a second.
constexpr int kWalkKeys = 31;
// Thirty-one keys make thirty steps, so key 0 falls at 0 s and key 30 at 1 s. Both lie at the same
// point of the cycle, which lets the walk repeat without a jump.
constexpr float kWalkSeconds = 1.0f;

struct JointTurn {
    const char* name;
    vec3 axis;
    float degrees;
};

mat4 Turned(const mat4& local, const vec3& axis, float degrees)
{
    mat4 rotation;
    rotation.SetRotation(degrees * kDegrees, axis);
    return local * rotation;
}

// The generator cannot draw the view: the pose files carry a plain picture,
// the same bytes on every run.
void InstallPlainThumbnail()
{
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size);
        picture.fill(QColor(200, 200, 200));
        return picture;
    });
}

bool SavePose(Avatar& avatar, const std::map<std::string, Transformer*>& joints,
              const std::vector<JointTurn>& turns, const QString& path, std::string& error)
{
    // Holds each joint's matrix from before its turn. A joint may stand only once in turns: the
    // matrices go back in list order, so a second entry would end on the matrix that still has the
    // first turn in it. With no turns the joints are saved as they stand.
    std::vector<std::pair<Transformer3D*, mat4>> rest;
    for (const JointTurn& turn : turns) {
        const auto found = joints.find(turn.name);
        auto* joint = found != joints.end() ? dynamic_cast<Transformer3D*>(found->second) : nullptr;
        if (joint == nullptr) {
            error = std::string("the mannequin has no joint ") + turn.name;
            return false;
        }
        rest.emplace_back(joint, joint->GetLocalMatrix());
        joint->SetLocalMatrix(Turned(joint->GetLocalMatrix(), turn.axis, turn.degrees));
    }
    const bool saved = avatar.SavePoseFile(path);
    for (const auto& [joint, matrix] : rest)
        joint->SetLocalMatrix(matrix);
    if (!saved)
        error = "cannot write " + path.toStdString();
    return saved;
}

// Legs swing and the knees bend on their forward stroke, the arms swing
// against the legs, the pelvis rises twice a stride.
bool SaveWalk(Avatar& avatar, const std::map<std::string, Transformer*>& joints, const QString& path,
              std::string& error)
{
    // Phases half a turn apart give opposite swings: at t = 0.25 the left thigh is at 25 sin(90) =
    // 25 degrees and the right at 25 sin(270) = -25. Each arm has the phase of the leg on the
    // other side.
    const struct {
        const char* name;
        float swing;     // degrees about x
        float phase;     // of the stride, in turns
        bool kneeLike;   // bends one way only
    } tracks[] = {
        {"j_l_upleg", 25.0f, 0.0f, false}, {"j_r_upleg", 25.0f, 0.5f, false},
        {"j_l_knee", 35.0f, 0.25f, true},  {"j_r_knee", 35.0f, 0.75f, true},
        {"j_l_uparm", 15.0f, 0.5f, false}, {"j_r_uparm", 15.0f, 0.0f, false},
    };
    auto walk = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("walk"));
    for (const auto& track : tracks) {
        const auto found = joints.find(track.name);
        auto* joint = found != joints.end() ? dynamic_cast<Transformer3D*>(found->second) : nullptr;
        if (joint == nullptr) {
            error = std::string("the mannequin has no joint ") + track.name;
            return false;
        }
        std::vector<KeyPose> keys;
        for (int k = 0; k < kWalkKeys; ++k) {
            const float t = kWalkSeconds * static_cast<float>(k) / static_cast<float>(kWalkKeys - 1);
            float angle = track.swing * std::sin(2.0f * 3.1415927f * (t + track.phase));
            if (track.kneeLike)
                angle = std::fabs(angle);
            // Built from the joint's unturned matrix, not from the key before, so angles do not
            // add up. For the left thigh, k = 5 gives t = 1/6 and 25 sin(60), about 21.7 degrees.
            keys.emplace_back(t, Turned(joint->GetLocalMatrix(), vec3(1, 0, 0), angle));
        }
        auto animation = std::make_unique<TransformerAnimation>(TransformerAnimation::kWholeMatrix, keys);
        animation->SetTarget(joint);
        walk->AddTrack(std::move(animation));
    }
    const auto pelvis = joints.find("j_c_pelvis");
    if (pelvis == joints.end() || dynamic_cast<Transformer3D*>(pelvis->second) == nullptr) {
        error = "the mannequin has no pelvis";
        return false;
    }
    auto* pelvisJoint = static_cast<Transformer3D*>(pelvis->second);
    std::vector<KeyPose> bob;
    for (int k = 0; k < kWalkKeys; ++k) {
        const float t = kWalkSeconds * static_cast<float>(k) / static_cast<float>(kWalkKeys - 1);
        mat4 local = pelvisJoint->GetLocalMatrix();
        // Element 13 is the height in the matrix's translation. The cosine runs twice a second:
        // +12 at t = 0, 0.5 and 1, when the thighs pass each other, and -12 at 0.25 and 0.75, when
        // they are widest apart.
        local[13] += 12.0f * std::cos(4.0f * 3.1415927f * t);
        bob.emplace_back(t, local);
    }
    auto bobTrack = std::make_unique<TransformerAnimation>(TransformerAnimation::kWholeMatrix, bob);
    bobTrack->SetTarget(pelvisJoint);
    walk->AddTrack(std::move(bobTrack));

    AnimationController& controller = Library::Instance().GetMotionController();
    // SaveMotionFile is not given the walk, so it has to be in the shared controller before the
    // call. Clearing first keeps other animations out of the file; clearing afterwards leaves none
    // of this walk behind.
    controller.Clear();
    controller.AddAnimationInstance(std::move(walk), 0.0f, true);
    const bool saved = avatar.SaveMotionFile(path, true);
    controller.Clear();
    if (!saved)
        error = "cannot write " + path.toStdString();
    return saved;
}

}  // namespace

bool SaveMannequinPosesAndWalk(const QString& daePath, const QString& folder, std::string& error)
{
    MannequinAvatar mannequin(daePath);
    if (!mannequin.IsLoaded()) {
        error = "the written mannequin does not load as an avatar";
        return false;
    }
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("Pose")) || !dir.mkpath(QStringLiteral("Motion"))) {
        error = "cannot create the pose and motion folders";
        return false;
    }
    Avatar& avatar = mannequin.GetAvatar();
    std::map<std::string, Transformer*> joints;
    mannequin.GetRoot()->CollectByName(joints);
    InstallPlainThumbnail();
    // The loaded pose is the bind pose.
    bool ok = SavePose(avatar, joints, {}, dir.filePath(QStringLiteral("mannequin.pos")), error) &&
        SavePose(avatar, joints,
                 {{"j_l_uparm", vec3(0, 0, 1), 35.0f}, {"j_r_uparm", vec3(0, 0, 1), -35.0f},
                  {"j_l_lowarm", vec3(0, 1, 0), -20.0f}, {"j_r_lowarm", vec3(0, 1, 0), 20.0f}},
                 dir.filePath(QStringLiteral("Pose/arms_raised.pos")), error) &&
        SavePose(avatar, joints,
                 {{"j_l_upleg", vec3(1, 0, 0), -25.0f}, {"j_r_upleg", vec3(1, 0, 0), 15.0f},
                  {"j_r_knee", vec3(1, 0, 0), 20.0f}, {"j_l_uparm", vec3(1, 0, 0), 15.0f},
                  {"j_r_uparm", vec3(1, 0, 0), -15.0f}},
                 dir.filePath(QStringLiteral("Pose/stride.pos")), error) &&
        SaveWalk(avatar, joints, dir.filePath(QStringLiteral("Motion/walk.mtn")), error);
    // Reached after a failed write too, so the plain picture does not stay installed as the
    // capture function.
    SetViewCaptureFunction(nullptr);
    return ok;
}

}  // namespace Tandrel::Mannequin
