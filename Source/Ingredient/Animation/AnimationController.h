#pragma once

#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationControllerStatus.h"
#include "Ingredient/Animation/AnimationInstance.h"
#include "Ingredient/Controller.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace Tandrel {

class DeformableBodyAnimation;
class Transformer3D;
struct vec3;

// Places animations on one time line and plays, scrubs and records them
// (element type 10). The document has two: the motion controller, which
// holds everything that plays, and the recording controller, which holds
// the cloth animation being recorded. It owns every animation of its
// instances.
class AnimationController : public Controller {
public:
    // The kinds of animation a pass applies.
    static constexpr int kApplyEvery = 0;
    static constexpr int kApplyArticulated = 1;
    static constexpr int kApplyDeformable = 2;

    AnimationController();
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;
    ~AnimationController() override;

    // ---- Settings ----
    // The four times back to -1, stored and recording off, active; the
    // status and the instances stay.
    void Reset();
    void GetStatus(AnimationControllerStatus& status) const { status = m_status; }
    void SetStatus(const AnimationControllerStatus& status) { m_status = status; }
    bool IsRepeat() const { return m_status.m_repeat; }
    void SetRepeat(bool repeat) { m_status.m_repeat = repeat; }
    bool IsRealTime() const { return m_status.m_realTime; }
    void SetRealTime(bool realTime) { m_status.m_realTime = realTime; }
    float GetSpeed() const { return m_status.m_speed; }
    void SetSpeed(float speed) { m_status.m_speed = speed; }
    int32_t GetFramesPerSecond() const { return m_status.m_framesPerSecond; }
    void SetFramesPerSecond(int32_t rate) { m_status.m_framesPerSecond = rate; }

    // The play range, stored as given.
    float GetStartTime() const { return m_startTime; }
    float GetEndTime() const { return m_endTime; }
    void SetStartTime(float time) { m_startTime = time; }
    void SetEndTime(float time) { m_endTime = time; }
    void SetTimeRange(float start, float end);
    float GetCurrentTime() const { return m_currentTime; }
    // Moves the time without applying anything.
    void SetCurrentTimeValue(float time) { m_currentTime = time; }
    // Where the avatar's motion was held while the cloth kept recording;
    // negative when it was not.
    float GetHoldStartTime() const { return m_holdStartTime; }
    void SetHoldStartTime(float time) { m_holdStartTime = time; }
    // Kept by the motion file only.
    bool IsStored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }
    bool IsRecording() const { return m_recording; }
    void SetRecording(bool recording) { m_recording = recording; }

    // The wall clock of real-time playback.
    void StartClock() { m_clock.start(); }
    void RestartClock() { m_clock.restart(); }
    QElapsedTimer GetClock() const { return m_clock; }
    // Milliseconds since the clock was started; 0 before it was.
    int64_t GetClockElapsedMilliseconds() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

    // x on the grid of the step, a tie going up.
    static float SnapToStep(float x, float step);

    // ---- Instances ----
    // Appends an instance and takes the animation. One that does not drive
    // the cloth sets the frame rate; with updateRange an instance reaching
    // outside the range recomputes it.
    void AddAnimationInstance(std::unique_ptr<Animation> animation, float startTime, bool updateRange);
    void AddAnimation(std::unique_ptr<Animation> animation, bool updateRange);
    // Deletes every animation; recording and the file record stay.
    void Clear();
    // Articulated animations and deformable ones that do not drive the
    // cloth; then recording off and the animation file record "NULL".
    void RemoveAvatarAnimations();
    // The animations that drive the cloth; then recording off and the
    // animation file record "NULL".
    void RemoveClothAnimations();
    // The selected animations; then recording off.
    void RemoveSelectedAnimations();
    // Empties the instance list and hands the animations over in order.
    std::vector<std::unique_ptr<Animation>> ReleaseAnimations();

    size_t GetAnimationCount() const { return m_instances.size(); }
    // Null past the end.
    Animation* GetAnimation(size_t index) const;
    const AnimationInstance* GetInstance(size_t index) const;
    // Instance start and end on the controller's time line; the index must
    // be below the count (fatal assertion, 0 then).
    float GetInstanceStartTime(uint32_t index) const;
    float GetInstanceEndTime(uint32_t index) const;
    // The deformable animations that drive the cloth, in instance order.
    void GetClothAnimations(std::vector<DeformableBodyAnimation*>& out) const;

    // ---- Queries ----
    // Active and some animation enabled.
    bool IsPlaying() const;
    bool HasClothAnimation() const;
    bool HasAvatarAnimation() const;
    bool HasEnabledAvatarAnimation() const;
    bool HasArticulatedAnimation() const;
    // Over the cloth animations' instances; 0 when there is none.
    float GetClothAnimationStart() const;
    float GetClothAnimationEnd() const;
    // The frames of the animation inside the play range; false when there
    // is none or the animation does not drive the cloth.
    bool GetClothFrameRange(uint64_t& first, uint64_t& last, const DeformableBodyAnimation* animation) const;

    // ---- Time ----
    // The controller step: StepTime(dt, kApplyEvery); the properties are unused.
    bool Step(float dt, DeforTandrelProperties* properties) override;
    // False when nothing plays or the time did not move; turns repeat off
    // while recording; else applies the animations of the kind at the new
    // time and returns true.
    bool StepTime(float dt, int kind);
    // Jumps to the time and applies the animations of the kind there;
    // nothing is applied outside the range.
    void SetCurrentTime(int kind, float time, float dt);
    // The time a step would reach: snapped to the end, wrapped to the start
    // with repeat. Changes nothing.
    float GetNextTime(float dt) const;
    // The next frame of the avatar's deformable animations, else GetNextTime.
    float GetNextKeyTime(float dt) const;
    // Marks the meshes that deformable animations move in the coming step.
    void MarkAnimatedTargets(float dt);
    // Moves the range and the articulated instances.
    void ShiftRange(float offset);
    // The span of every instance: (FLT_MAX, -1) without instances.
    void RecomputeRange();
    void RecomputeClothRange();
    // Opens the held stretch (hold start to current time) in the avatar's
    // articulated motions.
    void InsertHold();
    void ApplyAnimations(int kind, float time, float dt);
    void ApplyFirstKeys();
    void CollectTargets(std::set<Transformer3D*>& targets);
    void UnselectAll();

    // ---- Recording ----
    // The time becomes current and every animation records there.
    void RecordAt(float time);
    void BeginRecordingAt(float time);
    void RecordAdvance(float dt);

    // ---- Files ----
    // The animation file; false when it could not be written or read (the
    // controller then keeps what it had).
    bool SaveAnimationFile(const QString& path, bool whole);
    bool LoadAnimationFile(const QString& path, const AnimationJointMap& joints);
    bool WriteBody(FILE* file, bool whole);
    bool ReadBody(FILE* file, const AnimationJointMap& joints);
    // The controller block of the motion file.
    bool SaveMotionBody(FILE* file, bool all);
    bool LoadMotionBody(FILE* file, const QString& name, int version, const AnimationJointMap& joints,
                        const vec3& offset, int loadType);

private:
    // Whether the pass of that kind applies the animation.
    static bool MatchesKind(const Animation& animation, int kind);
    // Deletes the animations the predicate picks; the others keep their order.
    template <typename Predicate>
    void RemoveInstancesIf(Predicate predicate);

    AnimationControllerStatus m_status;
    float m_startTime = -1.0f;
    float m_endTime = -1.0f;
    float m_holdStartTime = -1.0f;
    float m_currentTime = -1.0f;
    bool m_stored = false;
    bool m_recording = false;
    std::vector<AnimationInstance> m_instances;
    QElapsedTimer m_clock;

    // ---- The motion behind a recording ----
public:
    // An avatar motion plays on and sets the times the cloth is recorded
    // at; a held one (inactive) leaves the take to advance by the time step.
    bool DrivesRecording() const { return IsActive() && HasAvatarAnimation(); }
};

}  // namespace Tandrel
