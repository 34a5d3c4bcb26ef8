#pragma once

#include "Math/mat3.h"
#include "Math/vec3.h"

namespace Tandrel {

// The single-precision 2/3 and 4/9 that weigh the velocity and the
// stiffness terms of the implicit step, in every part of the step that
// builds them.
inline constexpr float kTwoThirds = 0.6666666f;
inline constexpr float kFourNinths = 0.4444444f;

// target += s a aᵀ
inline void AddOuter(mat3& target, const vec3& a, float s)
{
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            target.m[c * 3 + r] += s * a[r] * a[c];
    }
}

// target += m
inline void AddMatrix(mat3& target, const mat3& m)
{
    for (int i = 0; i < 9; ++i)
        target.m[i] += m.m[i];
}

}  // namespace Tandrel
