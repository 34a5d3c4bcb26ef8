#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <type_traits>

namespace Tandrel {

// 3x3 matrix of 32-bit floats, column-major: row r, column c is m[c * 3 + r].
// Used both as a 3D linear map and as the homogeneous 2D affine transform of
// the pattern plane (columns (m0, m1, 0), (m3, m4, 0), (m6, m7, 1)).
// Default-constructed it is the identity.
struct mat3 {
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr mat3() = default;

    static constexpr mat3 Identity() { return {}; }
    static constexpr mat3 Zero()
    {
        mat3 r;
        for (float& e : r.m)
            e = 0.0f;
        return r;
    }
    // The 2D affine transform that moves by (tx, ty).
    static constexpr mat3 Translation2D(float tx, float ty)
    {
        mat3 r;
        r.m[6] = tx;
        r.m[7] = ty;
        return r;
    }

    constexpr float& operator()(int row, int column) { return m[column * 3 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 3 + row]; }
    constexpr float& operator[](int i) { return m[i]; }
    constexpr float operator[](int i) const { return m[i]; }
    constexpr const float* Data() const { return m; }

    constexpr mat3& Assign(const mat3& other)
    {
        for (int i = 0; i < 9; ++i)
            m[i] = other.m[i];
        return *this;
    }

    // this * other: other acts first on a vector.
    constexpr mat3 Multiply(const mat3& other) const
    {
        mat3 r;
        for (int c = 0; c < 3; ++c) {
            for (int row = 0; row < 3; ++row) {
                r.m[c * 3 + row] = m[row] * other.m[c * 3] + m[3 + row] * other.m[c * 3 + 1]
                                   + m[6 + row] * other.m[c * 3 + 2];
            }
        }
        return r;
    }

    constexpr vec3 MultiplyVec3(const vec3& v) const
    {
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z,
                m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z};
    }

    // Rows 0 and 1 of M * (p, 1): a pattern-plane point through the 2D affine form.
    constexpr vec2 TransformPoint2D(const vec2& p) const
    {
        return {m[0] * p.x + m[3] * p.y + m[6], m[1] * p.x + m[4] * p.y + m[7]};
    }

    // Rows 0 and 1 of M * (d, 0): a pattern-plane direction, translation ignored.
    constexpr vec2 TransformDirection2D(const vec2& d) const
    {
        return {m[0] * d.x + m[3] * d.y, m[1] * d.x + m[4] * d.y};
    }

    constexpr mat3 Transposed() const
    {
        mat3 r;
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                r.m[c * 3 + row] = m[row * 3 + c];
        return r;
    }

    // Expanded along the first row.
    constexpr float Determinant() const
    {
        const mat3& a = *this;
        return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1))
               - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0))
               + a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    }

    // Adjugate over determinant, no pivoting. Callers pass invertible
    // matrices; a singular one (determinant 0 or not finite) gives the identity.
    mat3 Inverse() const;

    // Right-handed rotation by angle (radians) about a unit axis; the axis is
    // used as given.
    static void FromAxisAngle(mat3& out, float angle, const vec3& axis);
    static mat3 FromAxisAngle(float angle, const vec3& axis)
    {
        mat3 r;
        FromAxisAngle(r, angle, axis);
        return r;
    }
};

constexpr mat3 operator*(const mat3& a, const mat3& b) { return a.Multiply(b); }
constexpr vec3 operator*(const mat3& a, const vec3& v) { return a.MultiplyVec3(v); }
constexpr bool operator==(const mat3& a, const mat3& b)
{
    for (int i = 0; i < 9; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}
constexpr bool operator!=(const mat3& a, const mat3& b) { return !(a == b); }

// Layout is part of the contract (OpenGL calls, file records, solver arrays).
static_assert(sizeof(mat3) == 36 && std::is_trivially_copyable_v<mat3> && std::is_standard_layout_v<mat3>);

}  // namespace Tandrel
