/*
 * Gives the maths tests one comparison loop and typed wrappers that hand it the raw floats of each
 * value, plus builders for rotation and scale matrices. The comparisons return gtest assertion
 * results, so they go inside EXPECT_TRUE and carry their own failure message.
 */
#pragma once

#include "Math/MathTypes.h"

#include <gtest/gtest.h>

// Element-wise comparisons for the maths value types, with the element
// index in the failure message.
namespace Tandrel::Test {

inline ::testing::AssertionResult NearArrays(const float* actual, const float* expected, int count, float tolerance)
{
    for (int i = 0; i < count; ++i) {
        // Written as a negated <= so that a NaN difference fails, since an ordered comparison with
        // NaN is false. A tolerance of 0 asks for equal values.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const mat4& a, const mat4& b, float tolerance = 1e-5f)
{
    return NearArrays(a.m, b.m, 16, tolerance);
}
inline ::testing::AssertionResult Near(const mat3& a, const mat3& b, float tolerance = 1e-5f)
{
    return NearArrays(a.m, b.m, 9, tolerance);
}
inline ::testing::AssertionResult Near(const vec3& a, const vec3& b, float tolerance = 1e-5f)
{
    // Reads on from x, so it needs y and z to follow as adjacent floats.
    return NearArrays(&a.x, &b.x, 3, tolerance);
}
inline ::testing::AssertionResult Near(const vec2& a, const vec2& b, float tolerance = 1e-5f)
{
    return NearArrays(&a.x, &b.x, 2, tolerance);
}
inline ::testing::AssertionResult Near(const quat& a, const quat& b, float tolerance = 1e-5f)
{
    return NearArrays(&a.x, &b.x, 4, tolerance);
}

// Equal as rotations: q and -q name the same one.
inline ::testing::AssertionResult SameRotation(const quat& a, const quat& b, float tolerance = 1e-5f)
{
    if (Near(a, b, tolerance) || Near(a, -b, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

inline mat4 RotationMatrix(float angle, const vec3& axis)
{
    mat4 r;
    // SetRotation leaves the translation and bottom row of the identity in place.
    r.SetRotation(angle, axis.Normalized());
    return r;
}

inline mat4 ScaleMatrix(const vec3& s)
{
    mat4 r;
    r.SetDiagonal(s);
    return r;
}

}  // namespace Tandrel::Test
