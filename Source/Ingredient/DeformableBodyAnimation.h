#pragma once

#include "Ingredient/Animation.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace Tandrel {

class InteractiveMesh;

// Per-frame vertex positions of one mesh (the cloth or an avatar skin),
// played back by blending the two frames around the time.
class DeformableBodyAnimation : public Animation {
public:
    // No target: the animation file reader's form before Load.
    explicit DeformableBodyAnimation(const QString& name);
    // A cloth recording on the cloth controller's mesh.
    DeformableBodyAnimation(const QString& name, InteractiveMesh* target);
    ~DeformableBodyAnimation() override;

    bool HasData(float time) const override;
    bool DrivesCloth() const override;
    // Not the cloth (also without a target).
    bool DrivesAvatar() const override;

    // The mesh playback moves; not owned, null when none.
    InteractiveMesh* GetTarget() const { return m_target; }
    // One time per frame on the animation's own time line, ascending.
    const std::vector<float>& GetFrameTimes() const { return m_frameTimes; }
    // The first frame time later than t (beyond 1e-5); false when none.
    bool FindNextFrameTime(float t, float& frameTime) const;
    // The most common frame rate between neighbouring frames (a tie keeps
    // the lower rate); 30 without two frames or for a morph.
    int32_t EstimateFrameRate() const;

protected:
    InteractiveMesh* m_target = nullptr;
    std::vector<float> m_frameTimes;
    bool m_morph = false;
};

}  // namespace Tandrel
