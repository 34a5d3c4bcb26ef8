/*
 * Works out where two segments pass closest by treating them as infinite lines and then rejecting
 * a result that leaves either segment. The second function builds on the first and turns its
 * fractions into a direction and a distance.
 */
#include "Cloth/Solver/SolverGeometry.h"

#include "Math/Geometry.h"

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
    ClosestLineParameters3D(p0, dp, q0, dq, a, b);
    // Written so that a NaN fails too.
    if (!(a >= 0.0f && a <= lp && b >= 0.0f && b <= lq))
        return false;
    // The directions are unit vectors, so a and b are lengths: 1 along a segment of 4 gives 0.25.
    // The length test above keeps the divisors from zero.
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


}  // namespace Tandrel
