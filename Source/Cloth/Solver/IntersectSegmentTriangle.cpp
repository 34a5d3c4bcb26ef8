/*
 * Cuts the segment with the triangle's plane first, then solves for the cut point's weights along
 * the two edges from P0. u, v and t are written only once every test has passed.
 */
#include "Cloth/Solver/IntersectSegmentTriangle.h"

#include <cmath>

namespace Tandrel {

namespace {

constexpr float kFlatSegment = 1e-6f;
constexpr float kEndTolerance = 1e-5f;
constexpr float kShortestSide = 0.1f;
constexpr float kCollinear = 1e-4f;

}  // namespace

bool IntersectSegmentTriangle(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& m, const vec3& a,
                              const vec3& b, float& u, float& v, float& t)
{
    const float da = Dot(m, a - p0);
    const float db = Dot(m, b - p0);
    // Written as a negated >= so that a NaN distance is rejected too.
    if ((da > 0.0f && db > 0.0f) || (da < 0.0f && db < 0.0f) || !(std::fabs(db - da) >= kFlatSegment))
        return false;
    // The length of m cancels out here: da = 2 and db = -6 give 0.25.
    const float fraction = -da / (db - da);
    if (std::fabs(fraction - 1.0f) < kEndTolerance || std::fabs(fraction) < kEndTolerance)
        return false;
    const vec3 e1 = p1 - p0;
    const vec3 e2 = p2 - p0;
    const float l1 = e1.Length();
    const float l2 = e2.Length();
    if (!(l1 >= kShortestSide) || !(l2 >= kShortestSide))
        return false;
    const float g = Dot(e1 / l1, e2 / l2);
    // Squared sine of the angle between the edges, and the divisor in both weights below.
    const float k = 1.0f - g * g;
    if (!(std::fabs(k) >= kCollinear))
        return false;
    const vec3 x = a + fraction * (b - a) - p0;
    const float along1 = Dot(x, e1) / l1;
    const float along2 = Dot(x, e2) / l2;
    // Subtracting along2 * g removes the other edge's share when the edges are not perpendicular;
    // dividing by l1 turns a length into a weight.
    const float s1 = (along1 - along2 * g) / k / l1;
    const float s2 = (along2 - along1 * g) / k / l2;
    if (!(s1 >= 0.0f && s2 >= 0.0f && s1 + s2 <= 1.0f))
        return false;
    u = s1;
    v = s2;
    t = fraction;
    return true;
}

}  // namespace Tandrel
