#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Pattern;

// Whether the pattern would stay valid with an internal shape of these
// points and kinds, tried on a copy so that the pattern itself is never
// touched.
bool PatternAcceptsInnerShape(Pattern& pattern, const std::vector<vec2>& points,
                              const std::vector<int32_t>& kinds, bool closed, bool hole);

}  // namespace Tandrel
