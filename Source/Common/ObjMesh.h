#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace Tandrel {

// One run of faces of an OBJ file. The corners of face i start at the sum of
// the corner counts of the faces before it in each index list.
class ObjMesh {
public:
    ObjMesh() = default;
    ObjMesh(const ObjMesh&) = default;
    ObjMesh& operator=(const ObjMesh&) = default;
    virtual ~ObjMesh() = default;

    // Replaces the faces by the fans of their triangles, dropping faces of
    // fewer than three corners and triangles with a repeated position index.
    // False, and nothing changed, when the mesh has no position index.
    bool Triangulate();

    // Puts every face's corners in reverse order in all three index lists.
    void ReverseCorners();

    QString m_name;  // the "usemtl" name in force at the first face
    int32_t m_materialIndex = -1;
    std::vector<uint32_t> m_faceCornerCounts;
    std::vector<uint32_t> m_positionIndices;
    std::vector<uint32_t> m_normalIndices;    // empty or one per corner
    std::vector<uint32_t> m_texCoordIndices;  // empty or one per corner
};

}  // namespace Tandrel
