#pragma once

#include <cstdint>

namespace Tandrel {

// One record of the edge hash: an unordered vertex pair and its value.
struct ElementInfo {
    std::uint32_t m_VertexA = 0;  // the smaller vertex index
    std::uint32_t m_VertexB = 0;  // the larger one
    std::int32_t m_Value = 0;
};

}  // namespace Tandrel
