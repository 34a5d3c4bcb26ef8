/*
 * Gives the mannequin code a small value type for points and directions, whose operators return
 * new vectors except for the adding assignment.
 */
#pragma once

#include <cmath>

namespace Tandrel::Mannequin {

// Double-precision point for the generator's geometry; only the written
// files round to float.
struct V3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    V3& operator+=(const V3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: X cross Y gives Z, and swapping the operands flips the sign.
    V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    // A zero vector comes back as zero instead of dividing by its length.
    V3 Normalized() const
    {
        const double length = Length();
        return length > 0.0 ? *this * (1.0 / length) : V3{};
    }
};

}  // namespace Tandrel::Mannequin
