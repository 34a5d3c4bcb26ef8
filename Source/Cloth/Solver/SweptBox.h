#pragma once

#include "Math/vec3.h"

namespace Tandrel {

// An element's box, packed apart from its record for the passes that read
// the boxes of many elements and nothing else of them.
struct SweptBox {
    vec3 m_Min;
    vec3 m_Max;
};

}  // namespace Tandrel
