#include "Cloth/Solver/DeforTandrelTriangle.h"

#include <cmath>
#include <numbers>

namespace Tandrel {

void DeforTandrelTriangle::SetRestFrame(const vec3& p0, const vec3& p1, const vec3& p2, float grainAngle)
{
    const float phi = -grainAngle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    const auto rotate = [c, s](const vec3& p) { return vec3(p.x * c - p.y * s, p.x * s + p.y * c, 0.0f); };
    const vec3 r0 = rotate(p0);
    const vec3 e1 = rotate(p1) - r0;
    const vec3 e2 = rotate(p2) - r0;
    // Columns e1 and e2; the inverse of [a b; c d] is [d -b; -c a] / det.
    const float det = e1.x * e2.y - e2.x * e1.y;
    if (det == 0.0f || !std::isfinite(det) || !std::isfinite(1.0f / det)) {
        m_InverseRest = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    const float inv = 1.0f / det;
    m_InverseRest = {e2.y * inv, -e1.y * inv, -e2.x * inv, e1.x * inv};
}

}  // namespace Tandrel
