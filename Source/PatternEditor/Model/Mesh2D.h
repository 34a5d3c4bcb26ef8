#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Math/vec2.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Voxel;

// The place of a mesh vertex on a triangle of the owning pattern's mesh:
// the vertex lies at wa P[a] + wb P[b] + wc P[c] over the pattern's 2D or
// 3D positions. Stored as it is (32 bytes) where an owner saves the list.
struct MeshVertexBinding {
    uint32_t m_HostVertex = 0;
    uint32_t m_A = 0;
    uint32_t m_B = 0;
    uint32_t m_C = 0;
    float m_WA = 0.0f;
    float m_WB = 0.0f;
    float m_WC = 0.0f;
    uint32_t m_Reserved = 0;

    // Whether the three corners name vertices of a host of that many.
    bool HasCornersBelow(uint32_t hostVertexCount) const
    {
        return m_A < hostVertexCount && m_B < hostVertexCount && m_C < hostVertexCount;
    }
};

// The flat triangle mesh of a pattern-side object in its pattern plane: 2D
// positions, triangles as index triples, texture coordinates per vertex, the
// texture coordinates of the owner's bounding-rectangle corners, and (for
// meshes lying on a pattern) one binding per vertex. A mix-in base: its
// owners fill it (triangulation, strips, texture mapping); it stores, copies,
// reads, writes, welds and grids.
//
// The destructor is protected and not virtual: nothing deletes an owner
// through a Mesh2D pointer.
class Mesh2D {
public:
    Mesh2D() = default;
    Mesh2D(const Mesh2D&) = delete;
    Mesh2D& operator=(const Mesh2D&) = delete;

    // Recomputes the texture coordinates of a face side (0 front, 1 back,
    // 2 side) from the owner's mapping; nothing here.
    virtual void UpdateTextureCoordinates(uint32_t /*faceSide*/) {}

    // Counts 0, arrays and corners cleared; the binding list stays.
    void Reset();
    // Frees the index, position and texture-coordinate arrays; counts and
    // bindings stay.
    void FreeArrays();
    // Triangles and positions of the source (winding reversed and positions
    // mirrored about the source centroid's vertical when mirror is set),
    // shifted by offset. Texture coordinates and bindings are not copied.
    void CopyFrom(const Mesh2D& source, const vec2& offset, bool mirror);

    // The mesh record: V, T, 3 T indices, V texture coordinates, the four
    // corner coordinates, V positions.
    bool Write(FILE* file) const;
    // Reads the record of a file of that version (files up to 57 store the
    // index count in place of T). False, with the mesh unchanged, when the
    // record is cut short, its counts exceed the file or an index names no
    // vertex.
    bool Read(FILE* file, uint32_t version);
    // The record's two halves for old layouts that store other fields
    // between them. ReadTriangles takes V, T and the indices (checked as in
    // Read; the mesh is unchanged on failure) and leaves V zeroed vertices;
    // ReadVertices then takes the texture coordinates, corners and positions
    // of those V vertices, and empties the mesh when they are damaged.
    bool ReadTriangles(FILE* file, uint32_t version);
    bool ReadVertices(FILE* file);

    // Merges vertices equal (closer than 1e-5) in position and, when the
    // mesh has texture coordinates, in texture coordinate. Only a vertex's
    // own 0.01 cell is searched. Bindings and the optional per-vertex list
    // follow the new numbering.
    void WeldVertices(std::vector<uint32_t>* perVertex);
    // The triangle grid for point location: the positions in vertex order
    // into positions, a grown box per triangle into boxes, and the grid built
    // over them with the mean box extent as its cell size.
    void BuildTriangleVoxel(std::vector<vec2>& positions, std::vector<TriangleBox2D>& boxes, Voxel& voxel) const;
    // Each box grown by 1 around its triangle; returns the summed extents
    // over 2 T.
    float ComputeTriangleBoxes(const std::vector<vec2>& positions, std::vector<TriangleBox2D>& boxes) const;

    uint32_t GetTriangleCount() const { return m_TriangleCount; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    bool HasTextureCoordinates() const { return !m_TextureCoordinates.empty(); }

    uint32_t m_TriangleCount = 0;
    std::vector<vec2> m_Positions;
    uint32_t m_VertexCount = 0;
    std::vector<uint32_t> m_Indices;
    // Empty when the mesh has none.
    std::vector<vec2> m_TextureCoordinates;
    vec2 m_CornerTextureCoordinates[4];
    std::vector<MeshVertexBinding> m_Bindings;

protected:
    ~Mesh2D() = default;
};

}  // namespace Tandrel
