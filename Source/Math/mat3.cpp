/*
 * Inverts a 3x3 matrix through its cofactors and fills a rotation matrix from an axis and an
 * angle, writing elements by (row, column).
 */
#include "Math/mat3.h"

#include <cmath>

namespace Tandrel {

mat3 mat3::Inverse() const
{
    const mat3& a = *this;
    // Cofactors of the first row double as the determinant's expansion.
    const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const float c01 = -(a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0));
    const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    if (det == 0.0f || !std::isfinite(det))
        return mat3();

    // For a diagonal of 2, 4, 5, c00 is 20 and det is 40, so r(0, 0) becomes 0.5.
    const float s = 1.0f / det;
    mat3 r;
    // Inverse(r, c) = cofactor(c, r) / det.
    r(0, 0) = c00 * s;
    r(1, 0) = c01 * s;
    r(2, 0) = c02 * s;
    r(0, 1) = -(a(0, 1) * a(2, 2) - a(0, 2) * a(2, 1)) * s;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * s;
    r(2, 1) = -(a(0, 0) * a(2, 1) - a(0, 1) * a(2, 0)) * s;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * s;
    r(1, 2) = -(a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0)) * s;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * s;
    return r;
}

void mat3::FromAxisAngle(mat3& out, float angle, const vec3& axis)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Each element sums c on the diagonal, t times a product of axis components, and s times a
    // signed component. For the z axis and a quarter turn, out(1, 0) is 1, so x turns to y.
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    out(0, 0) = x * x * t + c;
    out(1, 0) = x * y * t + z * s;
    out(2, 0) = x * z * t - y * s;
    out(0, 1) = x * y * t - z * s;
    out(1, 1) = y * y * t + c;
    out(2, 1) = y * z * t + x * s;
    out(0, 2) = x * z * t + y * s;
    out(1, 2) = y * z * t - x * s;
    out(2, 2) = z * z * t + c;
}

}  // namespace Tandrel
