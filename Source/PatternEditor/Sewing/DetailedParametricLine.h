#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/ParametricLine.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Texture;
class Voxel;
class glShader;

// A thin band of triangles laid on a pattern's particle mesh along a span,
// carrying normal-map coordinates: built as flat quads in the pattern plane
// (by the subclasses), cut against the mesh triangles once, and then moved
// with the cloth every frame through each vertex's barycentric binding.
// The strip is a plain triangle list: vertex i is corner i mod 3 of
// triangle i / 3.
class DetailedParametricLine : public Mesh2D, public ParametricLine {
public:
    DetailedParametricLine() = default;
    DetailedParametricLine(const DetailedParametricLine&) = delete;
    DetailedParametricLine& operator=(const DetailedParametricLine&) = delete;
    ~DetailedParametricLine() override = default;

    // Takes the span's shape, lines, parameters and direction; empties the
    // strip. The span must lie on a shape.
    void InitFromSpan(const ParametricLine& span);
    // Fills the quad corners (pattern's 2D world frame); nothing here.
    virtual void BuildStripMesh() {}

    // Cuts the quads against the pattern mesh (its 2D positions, triangle
    // boxes and grid, Mesh2D::BuildTriangleVoxel) and binds every strip
    // vertex to its triangle. Nothing off a pattern or on a mesh without
    // vertices.
    void MapToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t patternVertexCount,
                          std::vector<TriangleBox2D>& triangleBoxes, const Voxel& triangleGrid);
    // The per-frame step: maps the strip first when it has no positions
    // yet, then places every vertex and normal on the cloth as drawn now,
    // the back layer too in the thick display, and the texture coordinates.
    // Nothing without a pattern or without its render shape.
    void Update();
    // The next Update maps the strip afresh.
    void ReleaseMeshPositions();
    // Frees the strip and every render array.
    void ClearBuffers();
    // The back layer from the pattern's back-layer positions; back normals
    // are the front ones reversed.
    void UpdateBackFace();
    // u runs from the texture offset (corners 0 and 3) to the texture ratio
    // (corners 1 and 2); v advances by each quad's rounded length over the
    // repeat length. A vertex in neither half of its quad gets (0, 0).
    void UpdateStripTextureCoordinates();
    // The strip with the normal map on texture unit 0; the back layer too
    // when asked. Nothing without bindings.
    void DrawStrip(glShader* shader, Texture* texture, bool drawBack) const;

    const std::vector<vec2>& GetQuadCorners() const { return m_QuadCorners; }
    const std::vector<uint32_t>& GetVertexQuadIndex() const { return m_VertexQuadIndex; }
    const std::vector<vec3>& GetFrontPositions() const { return m_FrontPositions; }
    const std::vector<vec3>& GetFrontNormals() const { return m_FrontNormals; }
    const std::vector<vec3>& GetBackPositions() const { return m_BackPositions; }
    const std::vector<vec3>& GetBackNormals() const { return m_BackNormals; }
    const std::vector<uint32_t>& GetBackIndices() const { return m_BackIndices; }
    const std::vector<vec2>& GetStripTextureCoordinates() const { return m_StripTextureCoordinates; }
    float GetRepeatLength() const { return m_RepeatLength; }
    float GetWidth() const { return m_Width; }
    float GetTextureOffset() const { return m_TextureOffset; }
    float GetTextureRatio() const { return m_TextureRatio; }

protected:
    // The subclass's band values.
    void SetBand(float repeatLength, float width, float textureOffset, float textureRatio);
    void AddQuad(const vec2& c0, const vec2& c1, const vec2& c2, const vec2& c3);

private:
    void AllocateBackBuffers();

    std::vector<vec2> m_QuadCorners;
    float m_RepeatLength = 1.0f;
    float m_Width = 1.0f;
    float m_TextureOffset = 0.0f;
    float m_TextureRatio = 1.0f;
    bool m_BackBuffersStale = false;
    std::vector<uint32_t> m_VertexQuadIndex;
    std::vector<vec3> m_FrontPositions;
    std::vector<vec3> m_BackPositions;
    std::vector<vec3> m_FrontNormals;
    std::vector<vec3> m_BackNormals;
    std::vector<vec2> m_StripTextureCoordinates;
    std::vector<uint32_t> m_BackIndices;
};

}  // namespace Tandrel
