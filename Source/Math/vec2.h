#pragma once

#include <cmath>
#include <type_traits>

namespace Tandrel {

// A point or direction in the pattern plane. Plain value: copied freely,
// laid out as two consecutive 32-bit floats.
struct vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr vec2() = default;
    constexpr vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    constexpr vec2 operator-() const { return {-x, -y}; }
    constexpr vec2& operator+=(const vec2& v) { x += v.x; y += v.y; return *this; }
    constexpr vec2& operator-=(const vec2& v) { x -= v.x; y -= v.y; return *this; }
    constexpr vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr vec2& operator/=(float s) { x /= s; y /= s; return *this; }

    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Returns the length before normalising. Lengths of 1e-5 and below
    // (and NaN) cannot give a direction; the vector becomes (1, 0) instead.
    float Normalize()
    {
        const float length = Length();
        if (length > 1e-5f) {
            x /= length;
            y /= length;
        } else {
            x = 1.0f;
            y = 0.0f;
        }
        return length;
    }

    vec2 Normalized() const
    {
        vec2 v = *this;
        v.Normalize();
        return v;
    }
};

constexpr vec2 operator+(const vec2& a, const vec2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr vec2 operator-(const vec2& a, const vec2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr vec2 operator*(const vec2& v, float s) { return {v.x * s, v.y * s}; }
constexpr vec2 operator*(float s, const vec2& v) { return {v.x * s, v.y * s}; }
constexpr vec2 operator/(const vec2& v, float s) { return {v.x / s, v.y / s}; }
constexpr bool operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const vec2& a, const vec2& b) { return !(a == b); }

constexpr float Dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }
// z component of the 3D cross product of (a, 0) and (b, 0).
constexpr float Cross(const vec2& a, const vec2& b) { return a.x * b.y - a.y * b.x; }
inline float Distance(const vec2& a, const vec2& b) { return (a - b).Length(); }

// Layout is part of the contract (OpenGL calls, file records, solver arrays).
static_assert(sizeof(vec2) == 8 && std::is_trivially_copyable_v<vec2> && std::is_standard_layout_v<vec2>);

}  // namespace Tandrel
