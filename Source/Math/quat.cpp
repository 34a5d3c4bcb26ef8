/*
 * Converts rotations between axis-angle, matrix and quaternion form and blends two of them. The
 * formulas rest on w being the cosine of half the rotation angle. No function here normalises a
 * quaternion it is given, so unit length is the caller's to keep.
 */
#include "Math/quat.h"

#include <cmath>

namespace Tandrel {

void quat::FromAxisAngle(const vec3& axis, float angle)
{
    const float length = axis.Length();
    if (length == 0.0f)
        return;
    const float half = angle * 0.5f;
    // Dividing by length normalises the axis: axis (0, 0, 2) with angle pi gives s = 0.5 and z =
    // 1.
    const float s = std::sin(half) / length;
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(half);
}

void quat::FromMatrix3(const mat3& r)
{
    const float trace = r(0, 0) + r(1, 1) + r(2, 2);
    // For a unit quaternion the trace is 4w² - 1, so here s is 2w and above 1, which keeps the
    // division well away from zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        w = s * 0.5f;
        s = 0.5f / s;
        x = (r(2, 1) - r(1, 2)) * s;
        y = (r(0, 2) - r(2, 0)) * s;
        z = (r(1, 0) - r(0, 1)) * s;
        return;
    }

    // Largest diagonal element first; ties keep the lower index.
    int i = 0;
    if (r(1, 1) > r(0, 0))
        i = 1;
    if (r(2, 2) > r(i, i))
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;

    // s is twice component i: diag(-1, -1, 1) has trace -1, picks i = 2, gets s = 2, hence z = 1
    // and w = 0.
    float s = std::sqrt(r(i, i) - r(j, j) - r(k, k) + 1.0f);
    (*this)[i] = s * 0.5f;
    s = 0.5f / s;
    w = (r(k, j) - r(j, k)) * s;
    (*this)[j] = (r(j, i) + r(i, j)) * s;
    (*this)[k] = (r(k, i) + r(i, k)) * s;
}

mat3 quat::ToMatrix3() const
{
    mat3 r;
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

quat quat::Slerp(float t, const quat& q0, const quat& q1)
{
    float d = Dot(q0, q1);
    // Rounding can push the dot of two unit quaternions just past 1, where acos would give NaN.
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    const float theta = std::acos(d);
    if (std::fabs(theta) < 1e-5f)
        return q0;
    const float sinTheta = std::sin(theta);
    const float a = std::sin((1.0f - t) * theta) / sinTheta;
    const float b = std::sin(t * theta) / sinTheta;
    return q0 * a + q1 * b;
}

}  // namespace Tandrel
