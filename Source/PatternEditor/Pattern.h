#pragma once

#include "Ingredient/vec2.h"
#include "PatternEditor/GrainLine.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class ClothController;
class Fabric;

// A pattern piece (element type 16).
class Pattern : public Shape2D {
public:
    Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() override;

    // The cloth controller whose solver cloth the piece is part of; null when none.
    ClothController* GetClothController() const { return m_clothController; }
    void SetClothController(ClothController* controller) { m_clothController = controller; }

    // The fabric assigned to the piece; null when none.
    virtual Fabric* GetFabric() { return nullptr; }
    // Whether the render shape draws the back and side faces as well.
    virtual bool HasClothShapeFrames() const { return false; }
    // Recomputes a face's texture coordinates from the 2D mesh.
    virtual void UpdateTextureCoordinates(uint32_t /*faceSide*/) {}
    // Rebuilds a face's render mesh from the 2D mesh.
    virtual void BuildRenderMeshes(uint32_t /*faceSide*/) {}

    // The internal shapes and holes in order; the list does not own them.
    Shape2DList& GetInternalShapes() { return m_internalShapes; }
    const Shape2DList& GetInternalShapes() const { return m_internalShapes; }
    // Its length and centre follow the pattern's bounding rectangle.
    GrainLine& GetGrainLine() { return m_grainLine; }
    const GrainLine& GetGrainLine() const { return m_grainLine; }
    // The 2D positions of the pattern mesh's vertices, by vertex index.
    std::vector<vec2>& GetMeshPositions() { return m_meshPositions; }
    const std::vector<vec2>& GetMeshPositions() const { return m_meshPositions; }

private:
    ClothController* m_clothController = nullptr;
    Shape2DList m_internalShapes;
    GrainLine m_grainLine;
    std::vector<vec2> m_meshPositions;

    // --- particle mesh ---
    // Bodies in PatternMesh.cpp. The triangulation and grid types are named
    // by elaborated specifiers so that this block needs no includes.
public:
    // Triangulates the piece at its particle distance: the used boundary
    // points become the first mesh vertices (in store order, at their exact
    // positions), every segment a chain of mesh edges, holes stay empty and
    // interior vertices are added to meet the area of an equilateral
    // triangle of that side. With keepPositions a piece that had a mesh
    // carries its 3D shape over to the new vertices; with forcePlacement (or
    // on the first generation) the piece is placed in front of the avatar
    // again. False, with the piece unchanged, for an open outline, fewer than
    // three boundary points, an unusable particle distance, an outline graph
    // that was not prepared, or a failed triangulation.
    virtual bool GenerateMesh(bool keepPositions, bool forcePlacement);
    // Division count of every segment of the outline and the internal
    // shapes: its length over the particle distance, truncated.
    void UpdateSegmentPointCounts();
    // Numbers the used boundary points and fills the triangulation's points,
    // segments (with the shapes' markers) and hole points; with
    // fillSegmentMeshIndices every segment takes the indices of its boundary
    // points. False when the outline graph is inconsistent.
    bool FillTriangleInput(struct TriangulationInput& input, bool fillSegmentMeshIndices);
    // New 3D points from the old mesh: inside (or nearest to) the old
    // triangle under each new vertex. A vertex no old triangle can weigh
    // keeps the point it has.
    void TransferVertexPositions(const std::vector<vec3>& old3D, const std::vector<vec2>& old2D,
                                 const std::vector<struct TriangleBox2D>& oldTriangles, const class Voxel& oldGrid);
    // The old 3D point at the place of point in the old 2D triangle
    // (extrapolated outside it); false for a degenerate triangle.
    static bool InterpolateFromOldTriangle(const std::vector<vec3>& old3D, const std::vector<vec2>& old2D,
                                           const struct TriangleBox2D& oldTriangle, const vec2& point, vec3& out);
    // Every pin takes the mesh vertex nearest to its place (world matrix
    // applied); the lower index wins a tie.
    virtual void BindPinsToMesh(const mat3& world);
    // The steps after a triangulation, for a mesh given rather than generated.
    void FinishMeshSetup(const mat3& world);

private:
    // The flat placement: every 3D point is the placement matrix applied to
    // the vertex's 2D point relative to the bounding rectangle's centre.
    void PlaceMeshFlat();
    // --- end particle mesh ---
};

}  // namespace Tandrel
