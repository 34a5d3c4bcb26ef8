#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Source.h"
#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

class Controller;
class Pattern;
class PrintTexture;

// Binding of a vertex to a triangle of another cloth piece: the triangle's
// three vertex indexes and their weights. The first and last fields are kept
// for the cloth controller and not read here.
struct ShapeBoundRecord {
    uint32_t m_first = 0;
    uint32_t m_vertices[3] = {0, 0, 0};
    float m_weights[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_last = 0;
};

// The drawable 3D geometry of one loaded mesh or cloth piece (element type
// 21): data streams (Sources) and primitive lists (IndexedMesh) that index
// them. The shape owns both. Per-vertex maps tie its vertices to the
// controller, pattern and particles they show.
class Shape : public Element {
public:
    Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    ~Shape() override;

    // Streams. Appending returns the new Source's index.
    int32_t AddSource(std::unique_ptr<Source> source);
    size_t GetSourceCount() const { return m_sources.size(); }
    // Null for a negative or too large index.
    Source* GetSource(int32_t index) const;
    // The position Source must have 3 components; it gets identity
    // controller and pattern vertex maps and particle pairs of (-1, -1).
    void SetPositionSource(int32_t index);
    // 3 components.
    void SetNormalSource(int32_t index);
    // 3 or 4 components.
    void SetColourSource(int32_t index);
    int32_t GetPositionSource() const { return m_positionSource; }
    int32_t GetNormalSource() const { return m_normalSource; }
    int32_t GetColourSource() const { return m_colourSource; }

    // Three floats per vertex; null when the shape has none.
    float* GetPositionData() const;
    float* GetNormalData() const;
    std::span<const vec3> GetPositions() const;
    std::span<const vec3> GetNormals() const;
    uint32_t GetVertexCount() const;

    // Primitive lists, drawn in this order.
    IndexedMesh& AddMesh(uint32_t mode);
    IndexedMesh& AddMesh(std::unique_ptr<IndexedMesh> mesh);
    size_t GetMeshCount() const { return m_meshes.size(); }
    // Null past the end.
    IndexedMesh* GetMesh(size_t index) const { return index < m_meshes.size() ? m_meshes[index].get() : nullptr; }

    // The check every loader runs on a shape built from a file before
    // using it: the three named Sources exist with the right widths and
    // every list passes IndexedMesh::CheckIndexes. False with the reason.
    bool CheckIndexes(QString& reason) const;

    std::vector<uint32_t>& GetControllerVertexMap() { return m_controllerVertexMap; }
    std::vector<uint32_t>& GetPatternVertexMap() { return m_patternVertexMap; }
    const std::vector<uint32_t>& GetPatternVertexMap() const { return m_patternVertexMap; }
    std::vector<std::pair<int32_t, int32_t>>& GetParticlePairs() { return m_particlePairs; }
    std::vector<ShapeBoundRecord>& GetBoundRecords() { return m_boundRecords; }
    std::vector<uint32_t>& GetBoundPieceIndexes() { return m_boundPieceIndexes; }
    Controller* GetBoundController() const { return m_boundController; }
    void SetBoundController(Controller* controller) { m_boundController = controller; }

    // Face normals (unnormalised cross products, so area-weighted) summed
    // into the normal Source; nothing without positions and normals.
    void ComputeNormals(bool clear, bool normalize);
    void ClearNormals();
    // Shorter than 1e-5 becomes (1, 0, 0). Parallel over the elements.
    void NormalizeNormals();
    // Positions projectively, normals by the upper 3x3, renormalised.
    void TransformGeometry(const mat4& matrix);
    void ScalePositions(float factor);
    // Position i = positions[controller vertex map[i]], and the same for
    // normals when given; entries outside the arrays are skipped.
    void CopyFromMappedVertices(std::span<const vec3> positions, std::span<const vec3> normals);
    // Position i = the pattern's 3D vertex [pattern vertex map[i]].
    void CopyPositionsFromPattern(const Pattern& pattern);
    // Follows the triangles the vertices are bound to: pieces[bound piece
    // index] gives the piece, side and single layer the draw mode (one or
    // two layers, reversed normals on the side), offsets push every vertex
    // along its normal. Ends with ComputeNormals(true, true).
    virtual void UpdateBoundVertices(std::span<Pattern* const> pieces, int32_t side, const float* offsets,
                                     bool singleLayer);

    // One shared index array for every stream of every list: corners with
    // the same stream indexes become one vertex. Reports "Optimizing
    // Geometry" once per list. Nothing when every list is ready already.
    void OptimizeGeometry();
    bool AllListsReady() const;
    // Every list triangulated (false at the first list that cannot be), the
    // positions and all triangle corners handed out, optionally a fresh zero
    // normal Source shared by every list; the shape becomes bound to the
    // controller.
    bool ToTriangleArrays(Controller* controller, std::vector<vec3>& positions, std::vector<int32_t>& triangles,
                          bool createNormals);
    void TriangulateAll();

    // Whether back faces are culled when the shape is drawn filled.
    virtual bool IsBackFaceCulled() const { return false; }
    // The print texture or pattern piece the shape shows; null here.
    virtual PrintTexture* GetSourcePrintTexture() const { return nullptr; }
    virtual Pattern* GetSourcePattern() const { return nullptr; }

protected:
    std::span<vec3> MutablePositions();
    std::span<vec3> MutableNormals();

private:
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<uint32_t> m_controllerVertexMap;
    std::vector<uint32_t> m_patternVertexMap;
    std::vector<std::pair<int32_t, int32_t>> m_particlePairs;
    std::vector<ShapeBoundRecord> m_boundRecords;
    std::vector<uint32_t> m_boundPieceIndexes;
    Controller* m_boundController = nullptr;
    int32_t m_positionSource = -1;
    int32_t m_normalSource = -1;
    int32_t m_colourSource = -1;
    std::vector<std::unique_ptr<IndexedMesh>> m_meshes;
};

}  // namespace Tandrel
