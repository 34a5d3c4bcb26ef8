#pragma once
// What the step's assembly and its solve both divide among a team: the
// share of a range each thread takes, and the scaled sum of two blocks.
#include "Math/mat3.h"

#include <algorithm>
#include <cstddef>

namespace Tandrel {

// The contiguous share [first, last) of the range [begin, end) that a
// thread of the team takes. Neighbouring elements share vertices, so a
// thread then reads and scatters within its own part of the cloth.
struct Share {
    std::size_t first;
    std::size_t last;
};

inline Share ThreadShare(int thread, int team, std::size_t begin, std::size_t end)
{
    const std::size_t members = static_cast<std::size_t>(team);
    const std::size_t chunk = (end - begin + members - 1) / members;
    const std::size_t first = std::min(end, begin + chunk * static_cast<std::size_t>(thread));
    return {first, std::min(end, first + chunk)};
}

// target += s m
inline void AddScaled(mat3& target, const mat3& m, float s)
{
    for (int i = 0; i < 9; ++i)
        target.m[i] += s * m.m[i];
}

}  // namespace Tandrel
