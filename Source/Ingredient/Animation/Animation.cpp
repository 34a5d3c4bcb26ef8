/*
 * Supplies neutral defaults for the animation interface, so a subclass overrides just what it
 * supports. The queries answer false and recording or applying does nothing, while saving,
 * exporting and loading answer true, because false there would report a failed write or drop the
 * animation.
 */
#include "Ingredient/Animation/Animation.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

namespace Tandrel {

Animation::Animation()
{
    Library::Instance().RaiseAnimationCounter();
}

Animation::~Animation() = default;

void Animation::Record(float) {}

void Animation::Apply(float, float, bool&) {}

void Animation::ResetTarget() {}

void Animation::ApplyFirstKey() {}

void Animation::CollectTargets(std::set<Transformer3D*>&) {}

bool Animation::HasData(float) const
{
    return false;
}

bool Animation::DrivesCloth() const
{
    return false;
}

bool Animation::DrivesAvatar() const
{
    return false;
}

void Animation::ShiftTime(float) {}

bool Animation::Save(FILE*, float, float)
{
    return true;
}

bool Animation::ExportMotion(FILE*, float, float)
{
    return true;
}

bool Animation::Load(FILE*, uint32_t, const AnimationJointMap&)
{
    return true;
}

}  // namespace Tandrel
