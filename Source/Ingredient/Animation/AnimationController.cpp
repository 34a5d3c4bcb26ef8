/*
 * Runs a list of animation instances against one current time and one play range. A step computes
 * the next time, stores it, lets the matching animations offer their state and then settles them
 * in a second loop. Controller time becomes an animation's own time by subtracting the instance's
 * start, and frame times found in an animation get that start added back. Nearly every loop
 * dereferences the instance's animation unchecked, so no instance may stay in the list without
 * one.
 */
#include "Ingredient/Animation/AnimationController.h"

#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tandrel {

namespace {

bool IsArticulated(const Animation* animation)
{
    return dynamic_cast<const ArticulatedBodyAnimation*>(animation) != nullptr;
}

const DeformableBodyAnimation* AsDeformable(const Animation* animation)
{
    return dynamic_cast<const DeformableBodyAnimation*>(animation);
}

}  // namespace

AnimationController::AnimationController()
{
    SetType(kElementTypeAnimationController);
    SetName(QStringLiteral("AnimationController"));
    SetActive(true);
}

AnimationController::~AnimationController()
{
    Clear();
}

void AnimationController::Reset()
{
    SetType(kElementTypeAnimationController);
    m_startTime = -1.0f;
    m_endTime = -1.0f;
    m_holdStartTime = -1.0f;
    m_currentTime = -1.0f;
    m_stored = false;
    m_recording = false;
    SetActive(true);
}

void AnimationController::SetTimeRange(float start, float end)
{
    m_startTime = start;
    m_endTime = end;
}

// The truncated quotient gives the grid point below a positive x, and the nearer of it and the
// next one wins. With step 0.1, 0.24 lies between 0.2 and 0.3 and gives 0.2, while 0.26 gives 0.3.
float AnimationController::SnapToStep(float x, float step)
{
    // Written as a negated test so that a NaN step is caught along with zero and negative ones; x
    // then comes back unchanged.
    if (!(step > 0.0f) || !std::isfinite(x))
        return x;
    const float n = std::trunc(x / step);
    const float low = n * step;
    const float high = (n + 1.0f) * step;
    return std::abs(high - x) > std::abs(low - x) ? low : high;
}

// ---- Instances ----

void AnimationController::AddAnimationInstance(std::unique_ptr<Animation> animation, float startTime,
                                               bool updateRange)
{
    // Refusing null here keeps the rule that each listed instance has an animation.
    if (animation == nullptr)
        return;
    // The reference outlives the move below, since moving the pointer leaves the animation itself
    // where it is.
    const Animation& added = *animation;
    m_instances.emplace_back(std::move(animation), startTime);
    // Recorded cloth leaves the frame rate alone. A deformable avatar animation supplies a rate
    // estimated from its own data, and the others take the simulation's: a time step of 0.033
    // gives 30.3, rounded to 30.
    if (!added.DrivesCloth()) {
        if (const DeformableBodyAnimation* deformable = AsDeformable(&added)) {
            m_status.m_framesPerSecond = deformable->EstimateFrameRate();
        } else {
            const float step = Library::Instance().GetSimulationProperties().GetTimeStep();
            if (step > 0.0f)
                m_status.m_framesPerSecond = static_cast<int32_t>(std::floor(1.0f / step + 0.5f));
        }
    }
    // The animation's times are on its own time line, so the instance start is added before
    // comparing. An end of 2 placed at 3 reaches 5 and widens a range that ends at 4.
    if (updateRange && (FloatGreater(startTime + added.GetEndTime(), m_endTime) ||
                        FloatLess(startTime + added.GetStartTime(), m_startTime)))
        RecomputeRange();
}

void AnimationController::AddAnimation(std::unique_ptr<Animation> animation, bool updateRange)
{
    AddAnimationInstance(std::move(animation), 0.0f, updateRange);
}

void AnimationController::Clear()
{
    m_instances.clear();
}

// Instances without an animation go too, and the null test comes first so that the predicate can
// take a reference.
template <typename Predicate>
void AnimationController::RemoveInstancesIf(Predicate predicate)
{
    std::erase_if(m_instances, [&predicate](const AnimationInstance& instance) {
        return instance.GetAnimation() == nullptr || predicate(*instance.GetAnimation());
    });
}

void AnimationController::RemoveAvatarAnimations()
{
    // Every animation but the recorded cloth.
    RemoveInstancesIf([](const Animation& animation) {
        return AsDeformable(&animation) == nullptr || !animation.DrivesCloth();
    });
    m_recording = false;
    Library::Instance().GetRecentFileInfo(Library::kRecentMotion).SetFile(QStringLiteral("NULL"));
}

void AnimationController::RemoveClothAnimations()
{
    RemoveInstancesIf([](const Animation& animation) { return animation.DrivesCloth(); });
    m_recording = false;
    Library::Instance().GetRecentFileInfo(Library::kRecentMotion).SetFile(QStringLiteral("NULL"));
}

void AnimationController::RemoveSelectedAnimations()
{
    RemoveInstancesIf([](const Animation& animation) { return animation.IsSelected(); });
    m_recording = false;
}

// Taking the animations leaves the instances empty, so the list is cleared before anything can
// walk it again. Ownership passes to the caller, and the instance start times are lost with the
// list.
std::vector<std::unique_ptr<Animation>> AnimationController::ReleaseAnimations()
{
    std::vector<std::unique_ptr<Animation>> animations;
    animations.reserve(m_instances.size());
    for (AnimationInstance& instance : m_instances)
        animations.push_back(instance.ReleaseAnimation());
    m_instances.clear();
    return animations;
}

Animation* AnimationController::GetAnimation(size_t index) const
{
    return index < m_instances.size() ? m_instances[index].GetAnimation() : nullptr;
}

const AnimationInstance* AnimationController::GetInstance(size_t index) const
{
    return index < m_instances.size() ? &m_instances[index] : nullptr;
}

float AnimationController::GetInstanceStartTime(uint32_t index) const
{
    if (!trAssert(index < m_instances.size(), __FILE__, __LINE__))
        return 0.0f;
    return m_instances[index].GetInstanceStart();
}

float AnimationController::GetInstanceEndTime(uint32_t index) const
{
    if (!trAssert(index < m_instances.size(), __FILE__, __LINE__))
        return 0.0f;
    return m_instances[index].GetInstanceEnd();
}

void AnimationController::GetClothAnimations(std::vector<DeformableBodyAnimation*>& out) const
{
    out.clear();
    for (const AnimationInstance& instance : m_instances) {
        auto* deformable = dynamic_cast<DeformableBodyAnimation*>(instance.GetAnimation());
        if (deformable != nullptr && deformable->DrivesCloth())
            out.push_back(deformable);
    }
}

// ---- Queries ----

bool AnimationController::IsPlaying() const
{
    return IsActive() && std::any_of(m_instances.begin(), m_instances.end(), [](const AnimationInstance& instance) {
               return instance.GetAnimation()->IsEnabled();
           });
}

bool AnimationController::HasClothAnimation() const
{
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [](const AnimationInstance& instance) { return instance.GetAnimation()->DrivesCloth(); });
}

bool AnimationController::HasAvatarAnimation() const
{
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [](const AnimationInstance& instance) { return instance.GetAnimation()->DrivesAvatar(); });
}

bool AnimationController::HasEnabledAvatarAnimation() const
{
    return std::any_of(m_instances.begin(), m_instances.end(), [](const AnimationInstance& instance) {
        return instance.GetAnimation()->DrivesAvatar() && instance.GetAnimation()->IsEnabled();
    });
}

bool AnimationController::HasArticulatedAnimation() const
{
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [](const AnimationInstance& instance) { return IsArticulated(instance.GetAnimation()); });
}

// The flag separates an empty search from a real start, so FLT_MAX never reaches the caller.
float AnimationController::GetClothAnimationStart() const
{
    bool found = false;
    float start = FLT_MAX;
    for (const AnimationInstance& instance : m_instances) {
        if (instance.GetAnimation()->DrivesCloth()) {
            start = std::min(start, instance.GetInstanceStart());
            found = true;
        }
    }
    return found ? start : 0.0f;
}

float AnimationController::GetClothAnimationEnd() const
{
    // FLT_MIN is the smallest positive normal float, not the most negative one, so an end at or
    // below zero also gives 0.
    float end = FLT_MIN;
    for (const AnimationInstance& instance : m_instances) {
        if (instance.GetAnimation()->DrivesCloth())
            end = std::max(end, instance.GetInstanceEnd());
    }
    return end > FLT_MIN ? end : 0.0f;
}

// Finds the first frame from the front and the last one from the back that lie within the range.
// Frames at 0, 0.1, 0.2 and 0.3 with a range of 0.1 to 0.2 give first 1 and last 2, both
// inclusive. On false the outputs are left untouched.
bool AnimationController::GetClothFrameRange(uint64_t& first, uint64_t& last,
                                             const DeformableBodyAnimation* animation) const
{
    if (animation == nullptr || !animation->DrivesCloth())
        return false;
    const std::vector<float>& frames = animation->GetFrameTimes();
    if (frames.empty())
        return false;
    // The margin keeps a frame sitting on a bound from being lost to rounding. Frame times are
    // compared with the range as they are, without an instance start, which fits an animation
    // placed at 0.
    const float low = m_startTime - kFloatEpsilon;
    const float high = m_endTime + kFloatEpsilon;
    if (low > frames.back() || high < frames.front())
        return false;
    const auto lower = std::find_if(frames.begin(), frames.end(), [low](float f) { return f >= low; });
    const auto upper = std::find_if(frames.rbegin(), frames.rend(), [high](float f) { return f <= high; });
    if (lower == frames.end() || upper == frames.rend())
        return false;
    first = static_cast<uint64_t>(lower - frames.begin());
    // The distance from the reverse iterator to rend is the frame's index plus one, hence the
    // subtraction.
    last = static_cast<uint64_t>(frames.rend() - upper) - 1u;
    return true;
}

// ---- Time ----

bool AnimationController::Step(float dt, DeforTandrelProperties*)
{
    return StepTime(dt, kApplyEvery);
}

bool AnimationController::StepTime(float dt, int kind)
{
    if (!IsPlaying())
        return false;
    // Repeat must be off before the next time is computed, or a take reaching the end would wrap
    // to the start. It stays off after the recording.
    if (IsActive() && m_recording)
        m_status.m_repeat = false;
    const float previous = m_currentTime;
    m_currentTime = GetNextTime(dt);
    // Without repeat the time stays at the end once it gets there, so this is how playback reports
    // that it has finished.
    if (previous == m_currentTime)
        return false;
    SetCurrentTime(kind, m_currentTime, dt);
    return true;
}

// A kind other than the two specific ones matches every animation.
bool AnimationController::MatchesKind(const Animation& animation, int kind)
{
    switch (kind) {
    case kApplyArticulated: return IsArticulated(&animation);
    case kApplyDeformable: return AsDeformable(&animation) != nullptr;
    default: return true;
    }
}

void AnimationController::SetCurrentTime(int kind, float time, float dt)
{
    // The time is stored even when it lies outside the range and the method returns without
    // applying anything.
    m_currentTime = time;
    if (FloatLess(time, m_startTime) || FloatGreater(time, m_endTime))
        return;
    // A time that compares equal to a bound becomes exactly that bound, so rounding cannot make
    // the animations sample just beside their first or last key.
    if (FloatEqual(m_endTime, m_currentTime))
        m_currentTime = m_endTime;
    else if (FloatEqual(m_startTime, m_currentTime))
        m_currentTime = m_startTime;
    ApplyAnimations(kind, m_currentTime, dt);
    // Every target has all the offers of the pass before any settles.
    for (const AnimationInstance& instance : m_instances) {
        if (MatchesKind(*instance.GetAnimation(), kind))
            instance.GetAnimation()->ResetTarget();
    }
}

// Landing on the end returns the end itself, so it is shown before the next step wraps. In a range
// of 0 to 1 with steps of 0.4, the step from 0.8 reaches 1.2 and gives 0 with repeat or 1 without.
float AnimationController::GetNextTime(float dt) const
{
    const float time = m_currentTime + dt;
    if (FloatEqual(time, m_endTime))
        return m_endTime;
    if (FloatGreater(time, m_endTime))
        return m_status.m_repeat ? m_startTime : m_endTime;
    return time;
}

float AnimationController::GetNextKeyTime(float dt) const
{
    bool found = false;
    float next = FLT_MAX;
    for (const AnimationInstance& instance : m_instances) {
        const DeformableBodyAnimation* deformable = AsDeformable(instance.GetAnimation());
        if (deformable == nullptr || !deformable->DrivesAvatar())
            continue;
        float frame = 0.0f;
        // The search runs on the animation's own time line. With the instance at 2 and the current
        // time 5 it looks from 3, and a frame found at 3.5 counts as 5.5.
        if (deformable->FindNextFrameTime(m_currentTime - instance.GetStartTime(), frame)) {
            next = std::min(next, frame + instance.GetStartTime());
            found = true;
        }
    }
    return found ? next : GetNextTime(dt);
}

void AnimationController::MarkAnimatedTargets(float dt)
{
    // When a step would leave the time where it is, nothing is going to move and no mesh is
    // marked.
    if (GetNextTime(dt) == m_currentTime)
        return;
    for (const AnimationInstance& instance : m_instances) {
        const DeformableBodyAnimation* deformable = AsDeformable(instance.GetAnimation());
        if (deformable != nullptr && deformable->HasData(m_currentTime - instance.GetStartTime()))
            deformable->GetTarget()->SetCommittedModified(true);
    }
}

// Deformable instances keep their place while the range moves, so their position relative to it
// changes.
void AnimationController::ShiftRange(float offset)
{
    m_startTime += offset;
    m_endTime += offset;
    for (AnimationInstance& instance : m_instances) {
        if (IsArticulated(instance.GetAnimation()))
            instance.SetStartTime(instance.GetStartTime() + offset);
    }
}

void AnimationController::RecomputeRange()
{
    // The extremes are seeds for the minimum and maximum. If no instance replaces them, the start
    // lies above the end and SetCurrentTime applies nothing.
    m_startTime = FLT_MAX;
    m_endTime = -1.0f;
    for (const AnimationInstance& instance : m_instances) {
        m_startTime = std::min(m_startTime, instance.GetInstanceStart());
        m_endTime = std::max(m_endTime, instance.GetInstanceEnd());
    }
}

void AnimationController::RecomputeClothRange()
{
    m_startTime = FLT_MAX;
    m_endTime = -1.0f;
    for (const AnimationInstance& instance : m_instances) {
        if (!instance.GetAnimation()->DrivesCloth())
            continue;
        m_startTime = std::min(m_startTime, instance.GetInstanceStart());
        m_endTime = std::max(m_endTime, instance.GetInstanceEnd());
    }
}

// With a hold from 2 to 5, a motion covering 2 gets the stretch inserted into its own data, one
// that begins later is moved back by 3, and one that ended earlier is left alone.
void AnimationController::InsertHold()
{
    const float hold = m_holdStartTime;
    const float current = m_currentTime;
    // A negative hold start means that no hold was made.
    if (hold < 0.0f)
        return;
    for (AnimationInstance& instance : m_instances) {
        auto* articulated = dynamic_cast<ArticulatedBodyAnimation*>(instance.GetAnimation());
        if (articulated == nullptr)
            continue;
        const float start = instance.GetStartTime();
        // Both ends of the hold are converted to the motion's time line, because its keys know
        // nothing of the instance start.
        const float local = hold - start;
        if (articulated->GetStartTime() <= local && local <= articulated->GetEndTime())
            articulated->InsertHold(local, current - start);
        else if (articulated->GetStartTime() > local)
            instance.SetStartTime(start + (current - hold));
    }
    // Inserted or moved motions can end later than before, so the range has to follow.
    RecomputeRange();
}

void AnimationController::ApplyAnimations(int kind, float time, float dt)
{
    // One flag runs through the whole pass, so each animation receives what the earlier ones left
    // in it.
    bool applied = false;
    for (const AnimationInstance& instance : m_instances) {
        if (MatchesKind(*instance.GetAnimation(), kind))
            instance.GetAnimation()->Apply(time - instance.GetStartTime(), dt, applied);
    }
}

void AnimationController::ApplyFirstKeys()
{
    for (const AnimationInstance& instance : m_instances)
        instance.GetAnimation()->ApplyFirstKey();
}

void AnimationController::CollectTargets(std::set<Transformer3D*>& targets)
{
    for (const AnimationInstance& instance : m_instances)
        instance.GetAnimation()->CollectTargets(targets);
}

void AnimationController::UnselectAll()
{
    for (const AnimationInstance& instance : m_instances)
        instance.GetAnimation()->Unselect();
}

// ---- Recording ----

void AnimationController::RecordAt(float time)
{
    m_currentTime = time;
    // Record times are controller times; recorded animations sit at 0.
    for (const AnimationInstance& instance : m_instances)
        instance.GetAnimation()->Record(time);
    // Recording may have added data beyond the old end, and the range must cover it before the
    // take can be played.
    RecomputeRange();
}

void AnimationController::BeginRecordingAt(float time)
{
    RecordAt(time);
}

// Advances from the time of the last record, so BeginRecordingAt has to set the first one.
void AnimationController::RecordAdvance(float dt)
{
    RecordAt(m_currentTime + dt);
}

}  // namespace Tandrel
