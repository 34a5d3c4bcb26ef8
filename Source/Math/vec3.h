#pragma once

#include <cmath>
#include <type_traits>

namespace Tandrel {

// A position, normal, direction or RGB colour. Plain value: copied freely,
// laid out as three consecutive 32-bit floats.
struct vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr vec3() = default;
    constexpr vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr vec3 operator-() const { return {-x, -y, -z}; }
    constexpr vec3& operator+=(const vec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr vec3& operator-=(const vec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Returns the length before normalising. Below 1e-5 (and for NaN) the
    // vector becomes (1, 0, 0); exactly 1e-5 still divides, unlike vec2.
    float Normalize()
    {
        const float length = Length();
        if (length >= 1e-5f) {
            x /= length;
            y /= length;
            z /= length;
        } else {
            x = 1.0f;
            y = 0.0f;
            z = 0.0f;
        }
        return length;
    }

    vec3 Normalized() const
    {
        vec3 v = *this;
        v.Normalize();
        return v;
    }

    // Angle in radians between a and b, both normalised in place. The sign
    // follows the gizmo's convention: negative when (a x b) . axis >= 0.
    static float SignedAngle(vec3& a, vec3& b, const vec3& axis);
};

constexpr vec3 operator+(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr vec3 operator-(const vec3& a, const vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr vec3 operator*(const vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr vec3 operator*(float s, const vec3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr vec3 operator/(const vec3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr bool operator==(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const vec3& a, const vec3& b) { return !(a == b); }

constexpr float Dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr vec3 Cross(const vec3& a, const vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const vec3& a, const vec3& b) { return (a - b).Length(); }

inline float vec3::SignedAngle(vec3& a, vec3& b, const vec3& axis)
{
    a.Normalize();
    b.Normalize();
    float d = Dot(a, b);
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    const float angle = std::acos(d);
    return Dot(Cross(a, b), axis) >= 0.0f ? -angle : angle;
}

// Layout is part of the contract (OpenGL calls, file records, solver arrays).
static_assert(sizeof(vec3) == 12 && std::is_trivially_copyable_v<vec3> && std::is_standard_layout_v<vec3>);

}  // namespace Tandrel
