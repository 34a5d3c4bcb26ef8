#include "Cloth/Solver/SolverGeometry.h"

#include <cfloat>
#include <cmath>

namespace Tandrel {

namespace {

constexpr float kParallelCosine = 0.99999f;
constexpr float kShortSegment = 0.1f;

}  // namespace

bool ClosestSegmentParameters3D(const vec3& p0, const vec3& p1, const vec3& q0, const vec3& q1, float& s, float& t)
{
    vec3 dp = p1 - p0;
    vec3 dq = q1 - q0;
    const float lp = dp.Normalize();
    const float lq = dq.Normalize();
    if (std::fabs(Dot(dp, dq)) > kParallelCosine || lp < kShortSegment || lq < kShortSegment)
        return false;
    float a = 0.0f;
    float b = 0.0f;
    SolverGeometry::ClosestLineParameters(p0, dp, q0, dq, a, b);
    // Written so that a NaN fails too.
    if (!(a >= 0.0f && a <= lp && b >= 0.0f && b <= lq))
        return false;
    s = a / lp;
    t = b / lq;
    return true;
}

bool ClosestSegmentPoints3D(const vec3& p0, const vec3& p1, const vec3& q0, const vec3& q1, float& s, float& t,
                            vec3& direction, float& distance)
{
    if (!ClosestSegmentParameters3D(p0, p1, q0, q1, s, t))
        return false;
    direction = (p0 + s * (p1 - p0)) - (q0 + t * (q1 - q0));
    distance = direction.Normalize();
    return true;
}

namespace SolverGeometry {

void ClosestLineParameters(const vec3& a, const vec3& da, const vec3& b, const vec3& db, float& s, float& t)
{
    const float c = Dot(da, db);
    if (std::fabs(c) > kParallelCosine) {
        s = FLT_MAX;
        t = FLT_MAX;
        return;
    }
    const vec3 r = b - a;
    const float ra = Dot(da, r);
    const float rb = Dot(db, r);
    const float denominator = 1.0f - c * c;
    s = (ra - c * rb) / denominator;
    t = (c * ra - rb) / denominator;
}

bool EdgeCoordinates(const vec3& e1, const vec3& e2, const vec3& offset, float& s, float& t)
{
    const float l1 = e1.Length();
    const float l2 = e2.Length();
    if (!(l1 >= 1e-6f && l2 >= 1e-6f))
        return false;
    const vec3 u1 = e1 / l1;
    const vec3 u2 = e2 / l2;
    const float c = Dot(u1, u2);
    const float denominator = 1.0f - c * c;
    if (!(std::fabs(denominator) >= 1e-4f))
        return false;
    const float g1 = Dot(offset, u1);
    const float g2 = Dot(offset, u2);
    s = (g1 - g2 * c) / denominator / l1;
    t = (g2 - g1 * c) / denominator / l2;
    return true;
}

bool Barycentric(const vec3& a, const vec3& b, const vec3& c, const vec3& p, float& u, float& v)
{
    float s = 0.0f;
    float t = 0.0f;
    if (!EdgeCoordinates(b - a, c - a, p - a, s, t))
        return false;
    if (!(s >= 0.0f && t >= 0.0f && s + t <= 1.0f))
        return false;
    u = s;
    v = t;
    return true;
}

}  // namespace SolverGeometry

}  // namespace Tandrel
