#pragma once

#include "Math/mat3.h"
#include "Math/vec3.h"

#include <type_traits>

namespace Tandrel {

// Rotation quaternion: vector part (x, y, z) first, scalar part w last.
// Default-constructed it is (0, 0, 0, 1), no rotation.
struct quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr quat() = default;
    constexpr quat(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }

    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr quat operator-() const { return {-x, -y, -z, -w}; }

    // Rotation by angle (radians) about axis, which need not be unit. An axis
    // of length exactly 0 leaves the quaternion as it was.
    void FromAxisAngle(const vec3& axis, float angle);

    // From a pure rotation matrix (trace branch or largest-diagonal branch).
    void FromMatrix3(const mat3& rotation);

    // Rotation matrix of a unit quaternion; the quaternion is not normalised.
    mat3 ToMatrix3() const;

    // Spherical interpolation from q0 (t = 0) to q1 (t = 1). It takes the
    // arc as given: callers wanting the short way negate q1 when
    // Dot(q0, q1) < 0. Quaternions less than 1e-5 radians apart give q0.
    static quat Slerp(float t, const quat& q0, const quat& q1);
};

constexpr quat operator+(const quat& a, const quat& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr quat operator*(const quat& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
constexpr quat operator*(float s, const quat& q) { return q * s; }
constexpr bool operator==(const quat& a, const quat& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const quat& a, const quat& b) { return !(a == b); }

constexpr float Dot(const quat& a, const quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Layout is part of the contract (OpenGL calls, file records, solver arrays).
static_assert(sizeof(quat) == 16 && std::is_trivially_copyable_v<quat> && std::is_standard_layout_v<quat>);

}  // namespace Tandrel
