#pragma once

#include "Ingredient/Shape.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class Mesh2D;
class StitchShape2D;

// The render geometry of a cloth piece, print-texture overlay or topstitch:
// Source 0 positions, Source 1 normals, Source 2 texture coordinates when
// given, and one triangle list per index array. Its vertices follow the 2D
// mesh it shows (not owned): a piece's particles through the vertex maps, an
// overlay the piece triangles its bound records name.
class ClothShape : public Shape {
public:
    // What the cloth controller hands over for one shape. Empty maps keep
    // the identity maps; without normals they are computed.
    struct Geometry {
        std::span<const vec3> m_positions;
        std::span<const vec3> m_normals;
        std::span<const float> m_texCoords;  // two per vertex
        std::vector<std::vector<uint32_t>> m_lists;
        std::vector<int32_t> m_secondListCounts;
    };

    // Particle form: a piece of the cloth.
    ClothShape(const Geometry& geometry, std::span<const uint32_t> controllerVertexMap,
               std::span<const uint32_t> patternVertexMap, std::span<const std::pair<int32_t, int32_t>> particlePairs,
               Mesh2D* sourceMesh);
    // Bound form: an overlay that follows triangles of other pieces.
    ClothShape(const Geometry& geometry, std::span<const ShapeBoundRecord> boundRecords,
               std::span<const uint32_t> boundPieceIndexes, Mesh2D* sourceMesh);

    Mesh2D* GetSourceMesh() const { return m_sourceMesh; }
    bool IsSingleSided() const { return m_singleSided; }
    void SetSingleSided(bool singleSided) { m_singleSided = singleSided; }
    const std::vector<int32_t>& GetListCounts() const { return m_listCounts; }
    const std::vector<int32_t>& GetSecondListCounts() const { return m_secondListCounts; }

    // The single-sided flag, except for a curved piece: its one layer is
    // seen from both sides.
    bool IsBackFaceCulled() const override;
    // Casts of the source mesh.
    PrintTexture* GetSourcePrintTexture() const override;
    Pattern* GetSourcePattern() const override;
    StitchShape2D* GetSourceStitchShape() const;

    // Per-vertex distances along the normal; one per position.
    void SetNormalOffsets(std::span<const float> offsets);
    const std::vector<float>& GetNormalOffsets() const { return m_normalOffsets; }
    // Position i += normals[i] * offset i; the offsets must have been set.
    void ApplyNormalOffsets(std::span<const vec3> normals);

private:
    void Build(const Geometry& geometry);
    void FinishBuild(const Geometry& geometry);

    Mesh2D* m_sourceMesh = nullptr;
    bool m_singleSided = false;
    bool m_textured = false;
    std::vector<float> m_normalOffsets;
    std::vector<int32_t> m_listCounts;
    std::vector<int32_t> m_secondListCounts;
};

}  // namespace Tandrel
