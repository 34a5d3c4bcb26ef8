#pragma once

#include "Math/mat3.h"
#include "Math/quat.h"
#include "Math/vec3.h"
#include "Math/vec4.h"

#include <type_traits>

namespace Tandrel {

// 4x4 matrix of 32-bit floats, column-major exactly as OpenGL takes it:
// row r, column c is m[c * 4 + r], the translation sits in m[12..14].
// Vectors are columns, so in A * B applied to a vector B acts first.
// Default-constructed it is the identity.
struct mat4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr mat4() = default;

    static constexpr mat4 Identity() { return {}; }
    static constexpr mat4 Zero()
    {
        mat4 r;
        for (float& e : r.m)
            e = 0.0f;
        return r;
    }
    static constexpr mat4 Translation(const vec3& t)
    {
        mat4 r;
        r.SetTranslation(t);
        return r;
    }

    // The pattern-plane affine transform placed in the z = 0 plane.
    static constexpr mat4 FromAffine2D(const mat3& a)
    {
        mat4 r;
        r.m[0] = a.m[0];
        r.m[1] = a.m[1];
        r.m[4] = a.m[3];
        r.m[5] = a.m[4];
        r.m[12] = a.m[6];
        r.m[13] = a.m[7];
        return r;
    }

    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator[](int i) { return m[i]; }
    constexpr float operator[](int i) const { return m[i]; }
    // Handed unchanged to glLoadMatrixf / glMultMatrixf.
    constexpr const float* Data() const { return m; }

    constexpr mat4& Assign(const mat4& other)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = other.m[i];
        return *this;
    }

    // this * other: other acts first on a vector.
    constexpr mat4 Multiply(const mat4& other) const
    {
        mat4 r;
        for (int c = 0; c < 4; ++c) {
            const float* b = other.m + c * 4;
            for (int row = 0; row < 4; ++row)
                r.m[c * 4 + row] = m[row] * b[0] + m[4 + row] * b[1] + m[8 + row] * b[2] + m[12 + row] * b[3];
        }
        return r;
    }

    constexpr vec4 MultiplyVec4(const vec4& v) const
    {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }

    // Rows 0-2 of M * (p, 1), without division by w.
    constexpr vec3 TransformPoint(const vec3& p) const
    {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }

    // Rows 0-2 of M * (p, 1) divided by w, except when |w| < 1e-5, where the
    // point is returned undivided rather than blown up.
    constexpr vec3 TransformPointProjective(const vec3& p) const
    {
        const vec3 r = TransformPoint(p);
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const float f = (w > -1e-5f && w < 1e-5f) ? 1.0f : 1.0f / w;
        return r * f;
    }

    // Upper-left 3x3 times d: translation ignored, no normalising.
    constexpr vec3 TransformDirection(const vec3& d) const
    {
        return {m[0] * d.x + m[4] * d.y + m[8] * d.z,
                m[1] * d.x + m[5] * d.y + m[9] * d.z,
                m[2] * d.x + m[6] * d.y + m[10] * d.z};
    }

    // General inverse: adjugate over determinant, no pivoting. Callers pass
    // invertible matrices; a singular one (determinant 0 or not finite)
    // gives the identity.
    mat4 Inverse() const;

    // Inverse of a rotation-plus-translation matrix: transposed rotation and
    // translation -(R^T t); elements 3, 7, 11 and 15 are copied.
    constexpr mat4 InverseRigid() const
    {
        mat4 r;
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                r.m[c * 4 + row] = m[row * 4 + c];
        const vec3 t = GetTranslation();
        r.m[12] = -(t.x * m[0] + t.y * m[1] + t.z * m[2]);
        r.m[13] = -(t.x * m[4] + t.y * m[5] + t.z * m[6]);
        r.m[14] = -(t.x * m[8] + t.y * m[9] + t.z * m[10]);
        r.m[3] = m[3];
        r.m[7] = m[7];
        r.m[11] = m[11];
        r.m[15] = m[15];
        return r;
    }

    // Writes elements 0, 5 and 10 only.
    constexpr void SetDiagonal(const vec3& s)
    {
        m[0] = s.x;
        m[5] = s.y;
        m[10] = s.z;
    }

    constexpr vec3 GetTranslation() const { return {m[12], m[13], m[14]}; }
    constexpr void SetTranslation(const vec3& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }

    constexpr mat3 GetMatrix3() const
    {
        mat3 r;
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                r.m[c * 3 + row] = m[c * 4 + row];
        return r;
    }

    // Writes the upper-left 3x3; the other seven elements stay.
    constexpr void SetMatrix3(const mat3& a)
    {
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                m[c * 4 + row] = a.m[c * 3 + row];
    }

    // Upper-left 3x3 becomes the right-handed rotation by angle (radians)
    // about a unit axis (used as given); the other seven elements stay.
    void SetRotation(float angle, const vec3& axis) { SetMatrix3(mat3::FromAxisAngle(angle, axis)); }

    // Rotation part with the scale of each column divided out.
    quat GetRotation() const;

    // Blend of this (t = 0) and b (t = 1) as translation * rotation * axis
    // scale, along the shorter rotation arc. Shear is lost.
    mat4 Interpolate(const mat4& b, float t) const;

    // Frame of an object at eye facing target: z axis away from the target,
    // y axis towards up, translation eye. Degenerate inputs fall back to
    // fixed axes instead of failing.
    static mat4 LookAtFrame(const vec3& eye, const vec3& target, const vec3& up);
};

constexpr mat4 operator*(const mat4& a, const mat4& b) { return a.Multiply(b); }
constexpr vec4 operator*(const mat4& a, const vec4& v) { return a.MultiplyVec4(v); }
constexpr bool operator==(const mat4& a, const mat4& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}
constexpr bool operator!=(const mat4& a, const mat4& b) { return !(a == b); }

// Layout is part of the contract (OpenGL calls, file records, solver arrays).
static_assert(sizeof(mat4) == 64 && std::is_trivially_copyable_v<mat4> && std::is_standard_layout_v<mat4>);

}  // namespace Tandrel
