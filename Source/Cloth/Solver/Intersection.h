#pragma once

#include <cstdint>

namespace Tandrel {

// One crossing of an intersection path: a triangle and the index of a
// record in its intersection list.
struct Intersection {
    std::uint32_t m_Triangle = 0;
    std::uint32_t m_Record = 0;
};

}  // namespace Tandrel
