#pragma once

#include "Ingredient/Animation/Animation.h"

#include <memory>

namespace Tandrel {

// One animation placed on a controller's time line: the animation's own time
// 0 lies at the controller time startTime. The instance holds the
// animation for its controller, which owns every animation it plays.
class AnimationInstance {
public:
    AnimationInstance(std::unique_ptr<Animation> animation, float startTime)
        : m_startTime(startTime), m_animation(std::move(animation))
    {
    }
    AnimationInstance(AnimationInstance&&) = default;
    AnimationInstance& operator=(AnimationInstance&&) = default;
    virtual ~AnimationInstance() = default;

    float GetStartTime() const { return m_startTime; }
    void SetStartTime(float time) { m_startTime = time; }
    Animation* GetAnimation() const { return m_animation.get(); }
    // Gives the animation up; the instance is left without one.
    std::unique_ptr<Animation> ReleaseAnimation() { return std::move(m_animation); }
    // The first and last controller times of the animation's data.
    float GetInstanceStart() const { return m_animation->GetStartTime() + m_startTime; }
    float GetInstanceEnd() const { return m_animation->GetEndTime() + m_startTime; }

private:
    float m_startTime = 0.0f;
    std::unique_ptr<Animation> m_animation;
};

}  // namespace Tandrel
