#pragma once

#include "Math/vec3.h"
#include "PatternEditor/Model/Pattern.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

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

    // The imported surface is the mesh: there is nothing to build, and the
    // cloth preparation must not refuse the piece for it.
    bool GenerateMesh(bool /*keepPositions*/, bool /*forcePlacement*/) override { return true; }
    bool BindSegmentsToMesh() override { return true; }
    void ApplyArrangement(bool /*placeFlat*/) override {}
    void BindPinsToMesh(const mat3& /*world*/) override {}
    void UpdateTextureCoordinates(uint32_t faceSide) override;

    // The curved head (3D vertex count, triangles, keep-curvature flag, rest
    // angles), then the pattern record.
    bool Write(FILE* file) override;
    // The head, then the pattern record, whose 2D mesh must have the head's
    // triangle count and whose 3D points are one per 3D vertex. False, with
    // a line on stderr, for a damaged head or record.
    bool Read(FILE* file, uint32_t version, const QString& sourcePath, uint32_t shapeIndexBase,
              int32_t fabricBase) override;

protected:
    uint32_t GetRecordPointCount() const override { return m_3DVertexCount; }

private:
    uint32_t m_3DVertexCount = 0;
    std::vector<uint32_t> m_3DTriangleIndices;
    bool m_KeepCurvature = true;
    std::vector<float> m_RestBendingAngles;
    std::vector<int32_t> m_BendingElementIndices;
};

}  // namespace Tandrel
