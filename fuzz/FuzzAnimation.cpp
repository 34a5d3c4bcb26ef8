// Animation files (.anm): with the common header or as a bare body, plain or
// gzip, read into a controller that already plays one cloth recording.
#include "Common/PathUtility.h"
#include "FuzzAnimationScene.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"

#include <QDir>
#include <cstdlib>
#include <memory>

using namespace Tandrel;

namespace {

QStringList TempEntries()
{
    return QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // Bit 0: no cloth in the document, so cloth recordings find no target.
    const bool withCloth = (input.TakeByte() & 1) == 0;
    const QString path = environment.WriteInput(QStringLiteral("input.anm"), input.RestData(), input.RestSize());
    const QStringList entries = TempEntries();
    {
        std::unique_ptr<Fuzz::FuzzAnimationScene> scene;
        if (withCloth)
            scene = std::make_unique<Fuzz::FuzzAnimationScene>();
        AnimationController controller;
        if (scene) {
            auto recording = std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), &scene->GetCloth());
            for (const float time : {0.0f, 1.0f}) {
                scene->Pose(time);
                recording->Record(time);
            }
            controller.AddAnimationInstance(std::move(recording), 0.0f, true);
        }
        const size_t before = controller.GetAnimationCount();
        const float start = controller.GetStartTime();
        const float end = controller.GetEndTime();
        if (!controller.LoadAnimationFile(path, {})) {
            if (controller.GetAnimationCount() != before || controller.GetStartTime() != start ||
                controller.GetEndTime() != end)
                std::abort();  // a refused file changed the controller
        }
        // Whatever came in plays at its ends and between them.
        for (size_t i = 0; i < controller.GetAnimationCount(); ++i) {
            Animation* animation = controller.GetAnimation(i);
            for (const float time : {animation->GetStartTime() - 1.0f, animation->GetStartTime(),
                                     0.5f * (animation->GetStartTime() + animation->GetEndTime()),
                                     animation->GetEndTime() + 1.0f}) {
                bool applied = false;
                animation->Apply(time, 0.0f, applied);
                animation->ResetTarget();
            }
        }
    }
    if (TempEntries() != entries)
        std::abort();  // an inflated body or a frame folder was left behind
    return 0;
}
