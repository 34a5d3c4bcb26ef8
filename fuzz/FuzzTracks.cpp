// Articulated animation records: the animation file's form (by version) and
// the motion file's forms (binary from version 4, text before), read against
// a two-joint skeleton, then played at a few times.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Transformer3D.h"

#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzInput input(data, size);
    const bool motionForm = (input.TakeByte() & 1) != 0;
    const uint8_t version = input.TakeByte();
    const Fuzz::Stream file = Fuzz::FuzzEnvironment::OpenMemoryStream(input.RestData(), input.RestSize());
    if (!file)
        return 0;
    Transformer3D hip(QStringLiteral("hip"));
    Transformer3D knee(QStringLiteral("knee"));
    const AnimationJointMap joints{{QStringLiteral("hip"), &hip}, {QStringLiteral("knee"), &knee}};
    ArticulatedBodyAnimation animation(QStringLiteral("fuzz"));
    if (motionForm) {
        const int motionVersion = 1 + version % 4;
        if (!animation.LoadMotion(file.get(), motionVersion, joints) && animation.GetTrackCount() != 0)
            std::abort();  // a refused record kept tracks
    } else {
        const uint32_t animationVersion = 1u + version % 11u;
        const bool kept = animation.Load(file.get(), animationVersion, joints);
        if (animation.HasReadError() && animation.GetTrackCount() != 0)
            std::abort();  // a damaged record kept tracks
        if (kept != (animation.GetTrackCount() != 0))
            std::abort();
    }
    for (const float time : {-1.0f, 0.0f, 0.5f, animation.GetEndTime(), 1.0e6f}) {
        bool applied = false;
        animation.Apply(time, 0.0f, applied);
        animation.ResetTarget();
    }
    return 0;
}
