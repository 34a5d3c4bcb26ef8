/*
 * Reworks the corner lists of one mesh in place. Both methods walk the faces by their corner
 * counts, with a running start index into parallel lists, so the counts and the position indices
 * must stay in step. Reversing works on polygons and triangles alike.
 */
#include "Common/ObjMesh.h"

#include "Common/TRAssert.h"

#include <algorithm>

namespace Tandrel {

bool ObjMesh::Triangulate()
{
    if (m_positionIndices.empty())
        return false;
    const bool withTexCoords = m_texCoordIndices.size() == m_positionIndices.size();
    const bool withNormals = m_normalIndices.size() == m_positionIndices.size();
    std::vector<uint32_t> counts, positions, texCoords, normals;
    std::size_t first = 0;
    for (const uint32_t count : m_faceCornerCounts) {
        // The counts come from the file; never walk past the corners read.
        const std::size_t corners = std::min<std::size_t>(count, m_positionIndices.size() - first);
        // Each face becomes a fan around its first corner: a quad 0 1 2 3 gives 0 1 2 and 0 2 3,
        // and a face of fewer than three corners gives nothing.
        for (std::size_t k = 1; k + 1 < corners; ++k) {
            const std::size_t triangle[3] = {first, first + k, first + k + 1};
            const uint32_t a = m_positionIndices[triangle[0]];
            const uint32_t b = m_positionIndices[triangle[1]];
            const uint32_t c = m_positionIndices[triangle[2]];
            // Triangles that repeat a position have no area and are dropped; a mesh made only of
            // these ends up empty yet still returns true.
            if (a == b || b == c || a == c)
                continue;
            for (const std::size_t corner : triangle) {
                positions.push_back(m_positionIndices[corner]);
                if (withTexCoords)
                    texCoords.push_back(m_texCoordIndices[corner]);
                if (withNormals)
                    normals.push_back(m_normalIndices[corner]);
            }
            counts.push_back(3);
        }
        first += corners;
    }
    m_faceCornerCounts = std::move(counts);
    m_positionIndices = std::move(positions);
    m_texCoordIndices = std::move(texCoords);
    m_normalIndices = std::move(normals);
    trAssert(m_faceCornerCounts.size() * 3 == m_positionIndices.size(), __FILE__, __LINE__);
    return true;
}

void ObjMesh::ReverseCorners()
{
    std::size_t first = 0;
    for (const uint32_t count : m_faceCornerCounts) {
        const std::size_t corners = std::min<std::size_t>(count, m_positionIndices.size() - first);
        for (std::vector<uint32_t>* list : {&m_positionIndices, &m_texCoordIndices, &m_normalIndices}) {
            // A list that is empty or too short for this face is left alone.
            if (list->size() >= first + corners)
                std::reverse(list->begin() + static_cast<std::ptrdiff_t>(first),
                             list->begin() + static_cast<std::ptrdiff_t>(first + corners));
        }
        first += corners;
    }
}

}  // namespace Tandrel
