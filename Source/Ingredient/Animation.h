#pragma once

#include "Ingredient/Element.h"

#include <cstdint>
#include <cstdio>
#include <QString>
#include <map>

namespace Tandrel {

class Transformer3D;

// Node name to node over the avatar's skeleton: how the file readers find
// the targets of the tracks they read.
using AnimationJointMap = std::map<QString, Transformer3D*>;

// One animation played by an animation controller: an articulated (keyed
// joint) or a deformable (per-frame vertex) animation of the avatar, the
// cloth or a prop. Its name is the element name.
class Animation : public Element {
public:
    // Every animation raises the document's animation counter when it is set up.
    Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    ~Animation() override;

    // Whether it moves the cloth, the avatar; whether it is deformable.
    virtual bool DrivesCloth() const;
    virtual bool DrivesAvatar() const;
    virtual bool IsDeformable() const;

    // Shows the animation at the time.
    virtual void ApplyAt(float time);
    // A deformable animation applies the frame at time + dt and marks its
    // target modified.
    virtual void Advance(float time, float dt);
    // The first frame time after the given time; a negative value when the
    // animation has no later frame.
    virtual float GetNextFrameTime(float after) const;

    // The first and last times of its data on its own time line; -1 while
    // it has none.
    float GetStartTime() const { return m_startTime; }
    float GetEndTime() const { return m_endTime; }

    // Appends the targets' present state as a key or frame at the time.
    virtual void Record(float time);

protected:
    void SetTimeRange(float start, float end)
    {
        m_startTime = start;
        m_endTime = end;
    }

private:
    float m_startTime = -1.0f;
    float m_endTime = -1.0f;

    // --- playback, shifting and animation files ---
public:
    // A disabled animation is not played.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetStartTime(float time) { m_startTime = time; }
    void SetEndTime(float time) { m_endTime = time; }

    // Offers its state at the time (own time line) to its targets; applied
    // becomes true when it wrote something.
    virtual void Apply(float time, float timeStep, bool& applied);
    // Ends one pass of offers on its targets.
    virtual void ResetTarget();
    virtual bool HasData(float time) const;
    // Subtracts the offset from every time of its data.
    virtual void ShiftTime(float offset);
    // Its record of the animation file, trimmed to [from, to]; false when a
    // write failed.
    virtual bool Save(FILE* file, float from, float to);
    // Reads its record of an animation file of that version. False drops
    // the animation; HasReadError then tells whether the record itself was
    // damaged (the file cannot be read on).
    virtual bool Load(FILE* file, uint32_t version, const AnimationJointMap& joints);
    bool HasReadError() const { return m_readError; }

protected:
    void SetReadError(bool error) { m_readError = error; }

private:
    bool m_enabled = true;
    bool m_readError = false;
    // --- end playback, shifting and animation files ---
};

}  // namespace Tandrel
