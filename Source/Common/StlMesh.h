#pragma once

#include <cstdint>
#include <vector>

namespace Tandrel {

// The facets of an ASCII STL file as runs of indices into the welded
// positions; the corners of facet i start at the sum of the counts before it.
class StlMesh {
public:
    StlMesh() = default;
    StlMesh(const StlMesh&) = default;
    StlMesh& operator=(const StlMesh&) = default;
    virtual ~StlMesh() = default;

    std::vector<uint32_t> m_facetCornerCounts;
    std::vector<uint32_t> m_vertexIndices;
};

}  // namespace Tandrel
