/*
 * Plays and records a list of animations on one shared time line. An instance pairs an owned
 * animation with its start time, and controller time is turned into the animation's own time by
 * subtracting that start. Step and StepTime move the current time within the play region and hand
 * it to SetCurrentTime, which applies the animations; RecordAt goes the other way, storing poses
 * and widening the region. Clearing or removing animations leaves the region as it was, so
 * RecomputeRange has to follow where the region should shrink.
 */
#include "Ingredient/AnimationController.h"

#include "Ingredient/Animation.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    m_instances.clear();
}

void AnimationController::AddAnimation(std::unique_ptr<Animation> animation)
{
    if (!animation)
        return;
    // The instance starts at controller time 0, and the play region is not touched here.
    m_instances.emplace_back(std::move(animation), 0.0f);
}

void AnimationController::AddAnimationInstance(std::unique_ptr<Animation> animation, float startTime,
                                               bool updateRange)
{
    if (!animation)
        return;
    // The reference is taken before the move, which leaves the pointer empty; the object itself
    // lives on in the new instance.
    const Animation& added = *animation;
    AddAnimation(std::move(animation));
    m_instances.back().SetStartTime(startTime);
    if (!added.DrivesCloth()) {
        const float step = Library::Instance().GetSimulationProperties().GetTimeStep();
        // Rounds to the nearest whole rate: a step of 0.0333 gives 30.03 and so 30. A step of zero
        // or less keeps the previous rate.
        if (step > 0.0f)
            m_framesPerSecond = std::floor(1.0f / step + 0.5f);
    }
    // The animation's own times are shifted by startTime before comparing: an animation of 0 to 3
    // started at 2 ends at 5, which is outside a region ending at 4.
    if (updateRange && (FloatGreater(startTime + added.GetEndTime(), m_endTime) ||
                        FloatLess(startTime + added.GetStartTime(), m_startTime)))
        RecomputeRange();
}

Animation* AnimationController::GetAnimation(size_t index) const
{
    return index < m_instances.size() ? m_instances[index].GetAnimation() : nullptr;
}

const AnimationInstance* AnimationController::GetInstance(size_t index) const
{
    return index < m_instances.size() ? &m_instances[index] : nullptr;
}

void AnimationController::RecomputeRange()
{
    m_startTime = std::numeric_limits<float>::max();
    m_endTime = -1.0f;
    for (const AnimationInstance& instance : m_instances) {
        m_startTime = std::min(m_startTime, instance.GetInstanceStart());
        m_endTime = std::max(m_endTime, instance.GetInstanceEnd());
    }
}

bool AnimationController::Step(float dt, DeforTandrelProperties*)
{
    return StepTime(dt, kApplyAll);
}

bool AnimationController::StepTime(float dt, int kind)
{
    if (!IsActive() || m_instances.empty())
        return false;
    // Recording must run past the end rather than wrap. Repeat stays off afterwards until
    // SetRepeat turns it on again.
    if (m_recording)
        m_repeat = false;
    float time = m_currentTime + dt;
    // The overshoot is dropped, not carried over: in a region of 0 to 2, time 1.99 plus 0.03
    // becomes 0 with repeat and 2 without.
    if (time > m_endTime)
        time = m_repeat ? m_startTime : m_endTime;
    // The exact comparison works because the end is assigned unchanged above: once playback rests
    // there, further forward steps return false.
    if (time == m_currentTime)
        return false;
    SetCurrentTime(kind, time, dt);
    return true;
}

void AnimationController::SetCurrentTime(int kind, float time, float)
{
    m_currentTime = time;
    for (const AnimationInstance& instance : m_instances) {
        Animation* animation = instance.GetAnimation();
        if (kind != kApplyDeformable || animation->IsDeformable())
            animation->ApplyAt(time - instance.GetStartTime());
    }
}

void AnimationController::AdvanceDeformableAnimations(float dt)
{
    for (const AnimationInstance& instance : m_instances) {
        // Passes the time before the step and dt separately. m_currentTime does not move here, so
        // the caller has to advance it.
        if (instance.GetAnimation()->IsDeformable())
            instance.GetAnimation()->Advance(m_currentTime - instance.GetStartTime(), dt);
    }
}

float AnimationController::GetNextFrameTime(float step) const
{
    bool found = false;
    float next = 0.0f;
    for (const AnimationInstance& instance : m_instances) {
        const Animation* animation = instance.GetAnimation();
        if (!animation->IsDeformable() || !animation->DrivesAvatar())
            continue;
        const float frame =
            animation->GetNextFrameTime(m_currentTime - instance.GetStartTime()) + instance.GetStartTime();
        // Frames at or before the current time are skipped, so an animation that has run out
        // cannot hold the time back.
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
    // An instance stays only if it is both deformable and drives the cloth.
    std::erase_if(m_instances, [](const AnimationInstance& instance) {
        return !instance.GetAnimation()->IsDeformable() || !instance.GetAnimation()->DrivesCloth();
    });
    Library::Instance().GetRecentFileInfo(Library::kRecentMotion).SetFile(QStringLiteral("NULL"));
}

void AnimationController::RemoveClothAnimations()
{
    std::erase_if(m_instances,
                  [](const AnimationInstance& instance) { return instance.GetAnimation()->DrivesCloth(); });
}

bool AnimationController::HasAvatarAnimation() const
{
    // Asked of the animations themselves, so that a cleared list answers false.
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [](const AnimationInstance& instance) { return instance.GetAnimation()->DrivesAvatar(); });
}

bool AnimationController::IsPlaying() const
{
    return IsActive() && !m_instances.empty();
}

void AnimationController::RecordAt(float time)
{
    m_currentTime = time;
    // Each animation records on its own time line.
    for (const AnimationInstance& instance : m_instances)
        instance.GetAnimation()->Record(time - instance.GetStartTime());
    // Without instances the current time still moves, but the play region keeps its bounds.
    if (m_instances.empty())
        return;
    m_startTime = std::min(m_startTime, time);
    m_endTime = std::max(m_endTime, time);
}

void AnimationController::RecordAdvance(float dt)
{
    // Unlike StepTime this does not stop at the end: at time 2 of a region ending at 2, a dt of
    // 0.1 extends the region to 2.1.
    RecordAt(m_currentTime + dt);
}

void AnimationController::SetTimeRange(float start, float end)
{
    m_startTime = start;
    // An end before the start collapses the region to a single time: 5 and 3 give 5 to 5.
    m_endTime = std::max(start, end);
}

}  // namespace Tandrel
