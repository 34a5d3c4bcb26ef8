/*
 * Four-float value type with componentwise arithmetic, which mat4 multiplies as a column. In that
 * product w decides whether the translation counts: 1 takes it in, 0 leaves it out. The operators
 * treat w like the other three components, and nothing here divides by it.
 */
#pragma once

#include "Math/vec3.h"

#include <type_traits>

namespace Tandrel {

// A homogeneous point or an RGBA colour. Plain value: copied freely, laid
// out as four consecutive 32-bit floats.
struct vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Starts at 0, unlike the w of quat, so a default vec4 picks up no translation from a matrix;
    // a point needs w = 1.
    float w = 0.0f;

    constexpr vec4() = default;
    constexpr vec4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }
    constexpr vec4(const vec3& v, float wValue) : x(v.x), y(v.y), z(v.z), w(wValue) {}

    constexpr vec4& Set(float xValue, float yValue, float zValue, float wValue)
    {
        x = xValue;
        y = yValue;
        z = zValue;
        w = wValue;
        return *this;
    }

    // The components pass through Set by value, so assigning a vector to itself changes nothing.
    constexpr vec4& Assign(const vec4& other) { return Set(other.x, other.y, other.z, other.w); }

    // Drops w without dividing: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    constexpr vec3 Xyz() const { return {x, y, z}; }

    // Every index other than 0, 1 and 2 selects w.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr vec4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr vec4& operator+=(const vec4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    constexpr vec4& operator-=(const vec4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    constexpr vec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }

    // w counts too: (3, 4, 0, 1) gives 26, not 25.
    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSquared()); }
};

constexpr vec4 operator+(const vec4& a, const vec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr vec4 operator-(const vec4& a, const vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr vec4 operator*(const vec4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr vec4 operator*(float s, const vec4& v) { return v * s; }
// Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
constexpr bool operator==(const vec4& a, const vec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const vec4& a, const vec4& b) { return !(a == b); }

constexpr float Dot(const vec4& a, const vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Layout is part of the contract (OpenGL calls, file records, solver arrays).
static_assert(sizeof(vec4) == 16 && std::is_trivially_copyable_v<vec4> && std::is_standard_layout_v<vec4>);

}  // namespace Tandrel
