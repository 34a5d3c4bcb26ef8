#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Math/mat3.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/ParametricLine.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace Tandrel {

class Material;
class Pattern;
class Texture;
class Voxel;
class glShader;

// A narrow band along the whole outline of a pattern or a hole, on its
// cloth side, drawn on the simulated cloth with the edge normal map. The
// band is built as one quad per mesh edge of the outline and cut along the
// pattern mesh (the Mesh2D part) with every strip vertex bound to its mesh
// triangle, so it follows the cloth. The shape owns it and deletes it
// through its ParametricLine part; the span of that part stays unset, since
// the strip follows its own copy of the outline lines.
class SeamLineWithNormalMap : public Mesh2D, public ParametricLine {
public:
    // Quarter of the normal map every quad shows: u runs across the band
    // (outline to inner edge), v along its mesh edge.
    static constexpr float kMapLow = 0.2f;
    static constexpr float kMapHigh = 0.9f;
    static constexpr float kDefaultWidth = 2.0f;

    // The outline's lines (not owned) and whether they bound a hole, which
    // turns the band to the other side so that it lies in the cloth.
    SeamLineWithNormalMap(const LineList& outline, bool hole);
    SeamLineWithNormalMap(const SeamLineWithNormalMap&) = delete;
    SeamLineWithNormalMap& operator=(const SeamLineWithNormalMap&) = delete;
    ~SeamLineWithNormalMap() override;

    // Every render array emptied, no quads, no widths, nothing stale.
    void ClearBuffers();

    // Four corners per mesh edge of every outline line: the edge's start
    // moved into the cloth, its start, its end, its end moved into the cloth.
    // Ends at a line junction share the miter with the neighbouring line.
    void BuildQuads(const std::vector<vec2>& meshPositions);
    // Rebuilds the band on the pattern mesh (2D editor frame) over its
    // triangle grid (Mesh2D::BuildTriangleVoxel); nothing for a mesh
    // without vertices. Strip triangles keep their own three vertices.
    void MapToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t vertexCount,
                          std::vector<TriangleBox2D>& triangleBoxes, const Voxel& triangleGrid);

    // The band on the cloth from the pattern's render positions and normals;
    // nothing without a render shape that has meshes, positions and normals.
    void UpdateFrontGeometry(const Pattern& pattern);
    void UpdateFrontGeometry(std::span<const vec3> positions, std::span<const vec3> normals);
    // The back layer of the thick display from its vertex positions; the
    // normals are the front ones turned round and the winding is reversed.
    void UpdateBackGeometry(std::span<const vec3> backPositions);
    // Fresh coordinate arrays, the normal-map coordinates computed and
    // copied to the back; the material coordinates are left to the caller.
    void UpdateNormalMapCoordinates();
    // The fabric coordinates of every strip vertex through the face's
    // texture matrix (column-major 2D affine); the back layer takes them as
    // well in the thick display.
    void UpdateMaterialCoordinates(const mat3& textureMatrix);
    void UpdateMaterialCoordinates(const mat3& textureMatrix, bool thickDisplay);
    void AllocateFrontNormals();
    void AllocateBackBuffers();

    // The band in the 3D window: front material on the front faces and back
    // material on the back faces of the same strip for a two-sided piece;
    // for a single-sided one the front once and the back layer from the
    // back arrays.
    void Draw(glShader* shader, int32_t drawMode, Texture* frontTexture, Texture* backTexture,
              Texture* normalMap, Material* frontMaterial, Material* backMaterial, bool useTextures,
              bool highlighted, bool singleSided);
    // Only the normal map over the band (and the back layer with back).
    void DrawNormalMapOnly(glShader* shader, Texture* texture, bool withBack);

    // The band width of a line by its position in the outline; 0 or no
    // entry gives the default.
    void SetLineWidth(uint32_t linePosition, float width) { m_LineWidths[linePosition] = width; }
    float GetLineWidth(uint32_t linePosition) const;

    bool IsHole() const { return m_Hole; }
    const LineList& GetOutlineLines() const { return m_OutlineLines; }
    const std::vector<vec2>& GetQuadCorners() const { return m_QuadCorners; }
    const std::vector<uint32_t>& GetVertexQuads() const { return m_VertexQuads; }
    bool AreBackBuffersStale() const { return m_BackBuffersStale; }
    bool AreCoordinatesStale() const { return m_CoordinatesStale; }
    const std::vector<float>& GetFrontPositions() const { return m_FrontPositions; }
    const std::vector<float>& GetBackPositions() const { return m_BackPositions; }
    const std::vector<float>& GetFrontNormals() const { return m_FrontNormals; }
    const std::vector<float>& GetBackNormals() const { return m_BackNormals; }
    const std::vector<float>& GetFrontMaterialCoordinates() const { return m_FrontMaterialCoordinates; }
    const std::vector<float>& GetBackMaterialCoordinates() const { return m_BackMaterialCoordinates; }
    const std::vector<float>& GetFrontNormalMapCoordinates() const { return m_FrontNormalMapCoordinates; }
    const std::vector<float>& GetBackNormalMapCoordinates() const { return m_BackNormalMapCoordinates; }
    const std::vector<uint32_t>& GetBackIndices() const { return m_BackIndices; }

private:
    // One face of the band from the given arrays; nothing when positions,
    // normals or normal-map coordinates are missing.
    void DrawFace(Texture* fabricTexture, glShader* shader, Texture* normalMap, bool useTextures,
                  const std::vector<float>& positions, const std::vector<float>& normals,
                  const std::vector<float>& materialCoordinates, const std::vector<float>& normalMapCoordinates,
                  const std::vector<uint32_t>& indices);
    // Whether every vertex index the bindings name lies below the count.
    bool BindingsFit(size_t vertexCount) const;

    bool m_Hole = false;
    LineList m_OutlineLines;
    bool m_BackBuffersStale = false;
    bool m_CoordinatesStale = false;
    std::vector<vec2> m_QuadCorners;
    // Empty stands for not allocated.
    std::vector<float> m_FrontPositions;
    std::vector<float> m_BackPositions;
    std::vector<float> m_FrontNormals;
    std::vector<float> m_BackNormals;
    std::vector<float> m_FrontMaterialCoordinates;
    std::vector<float> m_BackMaterialCoordinates;
    std::vector<float> m_FrontNormalMapCoordinates;
    std::vector<float> m_BackNormalMapCoordinates;
    std::vector<uint32_t> m_BackIndices;
    std::vector<uint32_t> m_VertexQuads;
    std::map<uint32_t, float> m_LineWidths;
};

}  // namespace Tandrel
