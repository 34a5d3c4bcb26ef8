#include "Cloth/Solver/BendingWing.h"

#include <cmath>
#include <numbers>

namespace Tandrel {

void BendingWing::SetGrainBlend(std::span<const vec3> restPositions, std::uint32_t first, std::uint32_t second,
                                float grainAngle)
{
    if (first >= restPositions.size() || second >= restPositions.size())
        return;
    const float phi = -grainAngle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    const vec3 d = restPositions[second] - restPositions[first];
    // Only the difference matters: the rotation is linear.
    const float dx = std::fabs(d.x * c - d.y * s);
    const float dy = std::fabs(d.x * s + d.y * c);
    const float sum = dx + dy;
    // Coincident rest points have no direction; the hinge keeps its blend.
    if (sum > 0.0f)
        m_WeftWarpBlend = dy / sum;
}

}  // namespace Tandrel
