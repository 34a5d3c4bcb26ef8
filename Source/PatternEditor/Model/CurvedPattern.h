#pragma once

#include "Math/vec3.h"
#include "PatternEditor/Model/Pattern.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Camera;
class MatShape;
class StitchShape2DList;

// A piece whose cloth is a given triangle surface in 3D (an imported OBJ
// garment): every triangle is laid flat on its own in 2D (three 2D vertices
// per triangle), while the 3D mesh keeps the shared vertices. It is never
// re-triangulated, arranged or given overlays; it keeps the rest bending of
// its surface.
class CurvedPattern : public Pattern {
public:
    CurvedPattern() = default;
    // The surface of positions and triangles (three vertex indices each, all
    // below the position count; a triangle naming no position leaves the
    // piece empty).
    CurvedPattern(const std::vector<vec3>& positions, const std::vector<uint32_t>& triangles);

    uint32_t Get3DVertexCount() const { return m_3DVertexCount; }
    const std::vector<uint32_t>& Get3DTriangleIndices() const { return m_3DTriangleIndices; }
    bool KeepsCurvature() const { return m_KeepCurvature; }
    void SetKeepCurvature(bool keep) { m_KeepCurvature = keep; }
    std::vector<float>& GetRestBendingAngles() { return m_RestBendingAngles; }
    std::vector<int32_t>& GetBendingElementIndices() { return m_BendingElementIndices; }

    // The cloth is the 3D surface: its shared vertices and its triangles.
    uint32_t GetMeshVertexCount() const override { return m_3DVertexCount; }
    const std::vector<uint32_t>& GetTriangleIndices() const override { return m_3DTriangleIndices; }

    // The piece has no outline: it is selected as a whole (or through its
    // 3D vertices), with its render shape in the cloth.
    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    bool IsEntirelySelected(bool /*recursive*/) const override { return IsSelected(); }

    // The imported surface is the mesh: there is nothing to build, place,
    // bind, measure or overlay, and the flat triangles are never drawn in
    // the pattern window (they are laid out one by one, not as a piece).
    bool GenerateMesh(bool /*keepPositions*/, bool /*forcePlacement*/) override { return true; }
    bool BindSegmentsToMesh() override { return true; }
    void BuildRenderMeshes(uint32_t /*faceSide*/) override {}
    void MirrorMesh(const vec2& /*centre*/, const vec2& /*offset*/) override {}
    void UpdateLineSegments(bool /*useBoundaryPoints*/) override {}
    void ApplyArrangement(bool /*placeFlat*/) override {}
    void BindPinsToMesh(const mat3& /*world*/) override {}
    void RebuildSeamNormalMaps() override {}
    void RebuildDetailedStitchLines() override {}
    void RemovePinsAtVertex(uint32_t /*vertex*/, Line*& /*line*/, PinList& /*patternPinsBefore*/,
                            PinList& /*linePinsBefore*/) override
    {
    }
    void Draw2D(int32_t /*flags*/, bool /*highlight*/, int32_t /*mode*/, const Camera* /*camera*/) override {}
    void DrawPickedMeshPoint() const override {}
    void DrawSelected3DVertices() const override {}
    void MapOverlaysToMesh() override {}
    void MapSeamStitchesToMesh(const StitchShape2DList& /*stitches*/) override {}
    bool UpdateLine3DLengths() override { return true; }
    void UpdateTextureCoordinates(uint32_t faceSide) override;

    // The curved head (3D vertex count, triangles, keep-curvature flag, rest
    // angles), then the pattern record.
    bool Write(FILE* file) override;
    // The head, then the pattern record, whose 2D mesh must have the head's
    // triangle count and whose 3D points are one per 3D vertex. False, with
    // a line on stderr, for a damaged head or record.
    bool Read(FILE* file, uint32_t version, const QString& sourcePath, uint32_t shapeIndexBase,
              int32_t fabricBase) override;

private:
    // The render shape while the cloth shows this piece's; null otherwise.
    MatShape* ShownRenderShape() const;

    uint32_t m_3DVertexCount = 0;
    std::vector<uint32_t> m_3DTriangleIndices;
    bool m_KeepCurvature = true;
    std::vector<float> m_RestBendingAngles;
    std::vector<int32_t> m_BendingElementIndices;
};

}  // namespace Tandrel
