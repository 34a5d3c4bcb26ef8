/*
 * Gives the playback, recording and file hooks neutral defaults, so that a subclass overrides just
 * those its data needs: queries answer no, actions do nothing, and the next frame time of -1
 * reports no later frame.
 */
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

// --- playback, shifting and animation files ---

void Animation::Apply(float, float, bool&) {}

void Animation::ResetTarget() {}

bool Animation::HasData(float) const
{
    return false;
}

void Animation::ShiftTime(float) {}

// Succeeds by default, so an animation with nothing to write does not count as a failed save.
bool Animation::Save(FILE*, float, float)
{
    return true;
}

bool Animation::Load(FILE*, uint32_t, const AnimationJointMap&)
{
    return true;
}

// --- end playback, shifting and animation files ---

}  // namespace Tandrel
