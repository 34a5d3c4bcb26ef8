// Pose files (.pos), motion files (.mtn) and BVH motion captures read onto
// a small loaded avatar.
#include "FuzzAvatarScene.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Tandrel;

namespace {

std::vector<mat4> JointMatrices(Transformer3D& root)
{
    std::vector<Transformer3D*> nodes;
    root.CollectActiveNodes(nodes);
    std::vector<mat4> matrices;
    for (const Transformer3D* node : nodes)
        matrices.push_back(node->GetLocalMatrix());
    return matrices;
}

bool SameMatrices(const std::vector<mat4>& a, const std::vector<mat4>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Transformer3D::IsEqualMatrix(a[i], b[i]))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const uint8_t selector = input.TakeByte();
    const int reader = selector % 3;
    const bool transition = (selector & 0x10) != 0;
    const int loadType = (selector & 0x20) != 0 ? 1 : 0;
    static const char* const kNames[] = {"input.pos", "input.mtn", "input.bvh"};
    const QString path =
        environment.WriteInput(QString::fromLatin1(kNames[reader]), input.RestData(), input.RestSize());

    Fuzz::FuzzAvatarScene scene;
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    scene.Load(avatar);
    AnimationController& controller = library.GetMotionController();
    controller.Clear();
    // A motion already playing, which a refused file must leave in place.
    auto playing = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("playing"));
    const Animation* kept = playing.get();
    controller.AddAnimationInstance(std::move(playing), 0.0f, true);
    const std::vector<mat4> before = JointMatrices(scene.root);
    const Library::RecentFile record = reader == 0 ? Library::kRecentPose : Library::kRecentMotion;
    library.GetRecentFileInfo(record).SetFile(QStringLiteral("NULL"));

    if (reader == 0) {
        // The fit check only reads: the avatar stays as it was.
        avatar.IsPoseFileCompatible(path, false);
        avatar.IsPoseFileCompatible(path, true);
        if (!SameMatrices(before, JointMatrices(scene.root)))
            std::abort();  // the fit check of a pose moved the avatar
        const std::unique_ptr<ArticulatedBodyAnimation> result =
            avatar.LoadPoseFile(path, transition, false, loadType, false);
        const bool refused = library.GetRecentFileInfo(record).GetFilePath() != path;
        if ((refused || transition) && !SameMatrices(before, JointMatrices(scene.root)))
            std::abort();  // a refused pose, or a transition, moved the avatar
        avatar.IsRotationOnlyPose(path, false);
    } else {
        if (reader == 1)
            avatar.LoadMotionFile(path, transition, loadType);
        else
            avatar.LoadBvhFile(path, transition, 1.0f, 0, 2, 1, false, false, transition);
        const bool refused = library.GetRecentFileInfo(record).GetFilePath() != path;
        if (refused && (controller.GetAnimationCount() != 1 || controller.GetAnimation(0) != kept))
            std::abort();  // a refused motion replaced the one playing
        if (!refused && controller.GetAnimationCount() > 0) {
            controller.SetCurrentTime(0, controller.GetStartTime(), 0.0f);
            // A motion that was taken puts the joints somewhere.
            for (const mat4& matrix : JointMatrices(scene.root)) {
                for (int k = 0; k < 16; ++k) {
                    if (!std::isfinite(matrix[k]))
                        std::abort();
                }
            }
        }
    }

    controller.Clear();
    avatar.SetRoot(nullptr);
    avatar.UpdateBindSkeleton(nullptr, false);
    avatar.GetRootJointIds().clear();
    return 0;
}
