#include "Cloth/Solver/InteractiveTriangle.h"

namespace Tandrel {

InteractiveTriangle::OffsetCubic InteractiveTriangle::MakeOffsetCubic(const vec3& p0, const vec3& p1, const vec3& p2,
                                                                     const vec3& n0, const vec3& n1, const vec3& n2)
{
    // The offset surface at s passes through X when
    // (X - P0 - s N0) . (A + s (B + C) + s² Q) = 0; the terms that do not
    // depend on X are kept as k3, k2 and k1.
    const vec3 e1 = p1 - p0;
    const vec3 e2 = p2 - p0;
    const vec3 m1 = n1 - n0;
    const vec3 m2 = n2 - n0;
    OffsetCubic cubic;
    cubic.m_E1CrossE2 = Cross(e1, e2);
    cubic.m_E1CrossM2 = Cross(e1, m2);
    cubic.m_M1CrossE2 = Cross(m1, e2);
    cubic.m_M1CrossM2 = Cross(m1, m2);
    cubic.m_K3 = -Dot(n0, cubic.m_M1CrossM2);
    cubic.m_K2 = -Dot(n0, cubic.m_E1CrossM2 + cubic.m_M1CrossE2);
    cubic.m_K1 = -Dot(n0, cubic.m_E1CrossE2);
    return cubic;
}

}  // namespace Tandrel
