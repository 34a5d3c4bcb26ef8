#pragma once

#include "Ingredient/AnimationInstance.h"
#include "Ingredient/Controller.h"
#include "Ingredient/vec3.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Tandrel {

class Animation;
class Transformer3D;

// Plays animations over time (element type 10). The document has two: the
// motion controller, which plays the avatar's poses and motions, and the
// recording controller, which records the cloth while simulating.
class AnimationController : public Controller {
public:
    // The kinds of SetCurrentTime: 1 every animation, 2 only the deformable ones.
    static constexpr int kApplyAll = 1;
    static constexpr int kApplyDeformable = 2;

    AnimationController();
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;
    // Clear first.
    ~AnimationController() override;

    // Deletes every animation and empties the list.
    void Clear();
    // Takes ownership.
    void AddAnimation(std::unique_ptr<Animation> animation);
    // The same with the animation's time 0 at the controller time startTime.
    // An animation that does not drive the cloth sets the frame rate from the
    // simulation time step; with updateRange an instance reaching outside the
    // play region recomputes it over every instance.
    void AddAnimationInstance(std::unique_ptr<Animation> animation, float startTime, bool updateRange);
    size_t GetAnimationCount() const { return m_instances.size(); }
    Animation* GetAnimation(size_t index) const;
    // Null past the end.
    const AnimationInstance* GetInstance(size_t index) const;
    // The play region becomes the span of every instance: (FLT_MAX, -1)
    // without instances.
    void RecomputeRange();

    // The controller step: StepTime(dt, kApplyAll); the properties are unused.
    bool Step(float dt, DeforTandrelProperties* properties) override;
    // False when nothing is playing (inactive or no animation). Turns repeat
    // off while recording, moves the time by dt (clamped to the end, or
    // wrapped to the start when repeating); false when the time did not
    // change, else SetCurrentTime(kind, new time, dt) and true.
    bool StepTime(float dt, int kind);
    // Sets the time and shows the animations of that kind there.
    void SetCurrentTime(int kind, float time, float dt);
    // Each deformable animation applies its frame at current time + dt.
    void AdvanceDeformableAnimations(float dt);
    // The earliest next frame after the current time of the deformable
    // animations that drive the avatar, else current time + step; limited to
    // the end (the start when repeating).
    float GetNextFrameTime(float step) const;

    // Whether an animation it holds drives the avatar.
    bool HasAvatarAnimation() const;
    // Deletes the articulated animations and the deformable ones that do not
    // drive the cloth and forgets the motion file.
    void RemoveAvatarAnimations();
    // Deletes the animations that drive the cloth; the others keep their order.
    void RemoveClothAnimations();

    float GetCurrentTime() const { return m_currentTime; }
    // Moves the time without showing the animations there.
    void SetCurrentTimeValue(float time) { m_currentTime = time; }
    float GetStartTime() const { return m_startTime; }
    float GetEndTime() const { return m_endTime; }
    // The play region.
    void SetTimeRange(float start, float end);
    bool IsRecording() const { return m_recording; }
    void SetRecording(bool recording) { m_recording = recording; }
    bool IsRepeat() const { return m_repeat; }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    float GetFramesPerSecond() const { return m_framesPerSecond; }

    // ---- Playback settings and the wall clock ----
    // Active and holding an animation to play.
    bool IsPlaying() const;
    // Real time advances by the wall clock, otherwise by a fixed step per tick.
    bool IsRealTime() const { return m_realTime; }
    void SetRealTime(bool realTime) { m_realTime = realTime; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    void StartClock() { m_clock.start(); }
    void RestartClock() { m_clock.restart(); }
    // Milliseconds since the clock was started; 0 before it was.
    int64_t GetClockElapsedMilliseconds() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

    // ---- Recording ----
    // The time becomes the current one and every animation records its
    // targets there; the play range grows to hold it.
    void RecordAt(float time);
    // Records one step of dt after the current time.
    void RecordAdvance(float dt);

private:
    std::vector<AnimationInstance> m_instances;
    float m_currentTime = 0.0f;
    float m_startTime = 0.0f;
    float m_endTime = 0.0f;
    float m_framesPerSecond = 30.0f;
    bool m_repeat = false;
    bool m_recording = false;
    bool m_realTime = false;
    float m_speed = 1.0f;
    QElapsedTimer m_clock;

public:
    // ---- Motion files ----
    // Written to and read from motion files; nothing else reads it.
    bool IsStored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }
    bool HasArticulatedAnimation() const;
    // Moves the play range and the articulated instances later by offset.
    void ShiftRange(float offset);
    void ApplyFirstKeys();
    void CollectTargets(std::set<Transformer3D*>& targets) const;
    // The controller block of the motion file: range, flags and the
    // articulated instances, every one whole with all, else those that
    // overlap the play range trimmed to it. False when none qualifies or a
    // write fails.
    bool SaveMotionBody(FILE* file, bool all) const;
    // Reads the block of the version (text below 4) and resamples its
    // instances as one animation onto the avatar's joints. Only a complete
    // read replaces the avatar animations; otherwise false and nothing
    // changes.
    bool LoadMotionBody(FILE* file, const QString& name, int version,
                        const std::map<QString, Transformer3D*>& jointMap, const vec3& offset, int loadType);

private:
    bool m_stored = false;
};

}  // namespace Tandrel
