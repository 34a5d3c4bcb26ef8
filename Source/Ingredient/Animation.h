#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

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
};

}  // namespace Tandrel
