/*
 * Answers what a recorded mesh animation drives and how its frames are spaced in time. The target
 * pointer is compared with the library's current cloth controller to tell cloth from avatar, and
 * the frame time list serves both the search for the next frame and the rate estimate.
 */
#include "Ingredient/DeformableBodyAnimation.h"

#include "Cloth/ClothController.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library.h"

#include <cmath>
#include <map>

namespace Tandrel {

DeformableBodyAnimation::DeformableBodyAnimation(const QString& name)
{
    SetName(name);
}

DeformableBodyAnimation::DeformableBodyAnimation(const QString& name, InteractiveMesh* target) : m_target(target)
{
    SetName(name);
}

DeformableBodyAnimation::~DeformableBodyAnimation() = default;

bool DeformableBodyAnimation::HasData(float) const
{
    // The time asked for plays no part; two frames are the least that can be blended.
    return m_target != nullptr && m_frameTimes.size() >= 2;
}

bool DeformableBodyAnimation::DrivesCloth() const
{
    // The cloth is looked up on each call, so the answer can change when the library's controller
    // does.
    const ClothController* cloth = Library::Instance().GetClothController();
    return m_target != nullptr && cloth != nullptr && m_target == static_cast<const InteractiveMesh*>(cloth);
}

bool DeformableBodyAnimation::DrivesAvatar() const
{
    return !DrivesCloth();
}

bool DeformableBodyAnimation::FindNextFrameTime(float t, float& frameTime) const
{
    for (const float time : m_frameTimes) {
        if (FloatGreater(time, t)) {
            frameTime = time;
            return true;
        }
    }
    return false;
}

int32_t DeformableBodyAnimation::EstimateFrameRate() const
{
    if (m_frameTimes.size() < 2 || m_morph)
        return 30;
    std::map<int32_t, uint32_t> counts;
    for (size_t k = 0; k + 1 < m_frameTimes.size(); ++k) {
        const double spacing = static_cast<double>(m_frameTimes[k + 1]) - static_cast<double>(m_frameTimes[k]);
        // Rounds to the nearest whole rate: a spacing of 0.0333 s gives 30.03, counted as 30. The
        // bound below keeps the cast within int32_t.
        const double rate = std::floor(1.0 / spacing + 0.5);
        // Frames at one time have no rate of their own.
        if (!std::isfinite(rate) || std::abs(rate) > 1.0e9)
            continue;
        ++counts[static_cast<int32_t>(rate)];
    }
    int32_t best = 30;
    uint32_t bestCount = 0;
    for (const auto& [rate, count] : counts) {
        // The map runs from low to high rates, so 24 and 30 with five counts each leave 24. If
        // every spacing was skipped, 30 stays.
        if (count > bestCount) {
            best = rate;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace Tandrel
