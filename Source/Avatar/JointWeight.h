#pragma once

#include <cstdint>
#include <vector>

namespace Tandrel {

// The joints that move one skin vertex and how much each one pulls.
class JointWeight {
public:
    JointWeight();
    virtual ~JointWeight();
    JointWeight(const JointWeight&) = default;
    JointWeight& operator=(const JointWeight&) = default;
    JointWeight(JointWeight&&) = default;
    JointWeight& operator=(JointWeight&&) = default;

    int32_t m_count = 0;
    std::vector<uint32_t> m_jointIndexes;
    std::vector<float> m_weights;
};

}  // namespace Tandrel
