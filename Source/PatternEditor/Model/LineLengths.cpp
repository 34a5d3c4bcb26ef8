// The length of a line on the cloth, along its chain of mesh vertices.
#include "PatternEditor/Model/Line.h"

#include <cstdio>

namespace Tandrel {

bool Line::UpdateLength3D(const std::vector<vec3>& positions)
{
    m_Length3D = 0.0f;
    for (const uint32_t index : m_MeshVertexIndices) {
        if (index >= positions.size()) {
            std::fprintf(stderr, "Line 3D length: mesh vertex %u is not among the %zu points of the pattern.\n", index,
                         positions.size());
            m_MeshVertexParameters.clear();
            return false;
        }
    }
    float length = 0.0f;
    for (size_t j = 0; j + 1 < m_MeshVertexIndices.size(); ++j)
        length += Distance(positions[m_MeshVertexIndices[j]], positions[m_MeshVertexIndices[j + 1]]);
    m_Length3D = length;
    UpdateMeshVertexParameters(positions);
    return true;
}

}  // namespace Tandrel
