#include "Ingredient/Animation.h"

#include "Ingredient/Library.h"

namespace Tandrel {

Animation::Animation()
{
    Library::Instance().RaiseAnimationCounter();
}

Animation::~Animation() = default;

bool Animation::DrivesCloth() const
{
    return false;
}

bool Animation::DrivesAvatar() const
{
    return false;
}

bool Animation::IsDeformable() const
{
    return false;
}

void Animation::ApplyAt(float) {}

void Animation::Advance(float, float) {}

float Animation::GetNextFrameTime(float) const
{
    return -1.0f;
}

void Animation::Record(float) {}

}  // namespace Tandrel
