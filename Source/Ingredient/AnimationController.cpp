#include "Ingredient/AnimationController.h"

#include "Ingredient/Animation.h"
#include "Ingredient/Library.h"

#include <algorithm>

namespace Tandrel {

AnimationController::AnimationController()
{
    SetType(kElementTypeAnimationController);
    SetName(QStringLiteral("AnimationController"));
}

AnimationController::~AnimationController()
{
    Clear();
}

void AnimationController::Clear()
{
    m_animations.clear();
}

void AnimationController::AddAnimation(std::unique_ptr<Animation> animation)
{
    if (!animation)
        return;
    m_animations.push_back(std::move(animation));
}

Animation* AnimationController::GetAnimation(size_t index) const
{
    return index < m_animations.size() ? m_animations[index].get() : nullptr;
}

bool AnimationController::Step(float dt, DeforTandrelProperties*)
{
    return StepTime(dt, kApplyAll);
}

bool AnimationController::StepTime(float dt, int kind)
{
    if (!IsActive() || m_animations.empty())
        return false;
    if (m_recording)
        m_repeat = false;
    float time = m_currentTime + dt;
    if (time > m_endTime)
        time = m_repeat ? m_startTime : m_endTime;
    if (time == m_currentTime)
        return false;
    SetCurrentTime(kind, time, dt);
    return true;
}

void AnimationController::SetCurrentTime(int kind, float time, float)
{
    m_currentTime = time;
    for (const auto& animation : m_animations) {
        if (kind != kApplyDeformable || animation->IsDeformable())
            animation->ApplyAt(time);
    }
}

void AnimationController::AdvanceDeformableAnimations(float dt)
{
    for (const auto& animation : m_animations) {
        if (animation->IsDeformable())
            animation->Advance(m_currentTime, dt);
    }
}

float AnimationController::GetNextFrameTime(float step) const
{
    bool found = false;
    float next = 0.0f;
    for (const auto& animation : m_animations) {
        if (!animation->IsDeformable() || !animation->DrivesAvatar())
            continue;
        const float frame = animation->GetNextFrameTime(m_currentTime);
        if (frame > m_currentTime && (!found || frame < next)) {
            next = frame;
            found = true;
        }
    }
    if (!found)
        next = m_currentTime + step;
    if (next > m_endTime)
        next = m_repeat ? m_startTime : m_endTime;
    return next;
}

void AnimationController::RemoveAvatarAnimations()
{
    std::erase_if(m_animations, [](const std::unique_ptr<Animation>& animation) {
        return !animation->IsDeformable() || !animation->DrivesCloth();
    });
    Library::Instance().GetRecentFileInfo(Library::kRecentMotion).SetFile(QStringLiteral("NULL"));
}

void AnimationController::RemoveClothAnimations()
{
    std::erase_if(m_animations, [](const std::unique_ptr<Animation>& animation) { return animation->DrivesCloth(); });
}

bool AnimationController::HasAvatarAnimation() const
{
    // Asked of the animations themselves, so that a cleared list answers false.
    return std::any_of(m_animations.begin(), m_animations.end(),
                       [](const std::unique_ptr<Animation>& animation) { return animation->DrivesAvatar(); });
}

bool AnimationController::IsPlaying() const
{
    return IsActive() && !m_animations.empty();
}

void AnimationController::RecordAt(float time)
{
    m_currentTime = time;
    for (const auto& animation : m_animations)
        animation->Record(time);
    if (m_animations.empty())
        return;
    m_startTime = std::min(m_startTime, time);
    m_endTime = std::max(m_endTime, time);
}

void AnimationController::RecordAdvance(float dt)
{
    RecordAt(m_currentTime + dt);
}

void AnimationController::SetTimeRange(float start, float end)
{
    m_startTime = start;
    m_endTime = std::max(start, end);
}

}  // namespace Tandrel
