#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Ingredient/Element.h"
#include "Ingredient/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Voxel;

// The geometry of one topstitch (element type 28): a span on a shape
// outline and the strip built from it. Its owners rebuild the strip whenever
// the span, the stitch property or the shape's geometry changes.
class StitchShape2D : public Element {
public:
    StitchShape2D() { SetType(kElementTypeStitchShape2D); }
    StitchShape2D(const StitchShape2D& other) = default;
    StitchShape2D& operator=(const StitchShape2D&) = delete;
    ~StitchShape2D() override = default;

    // Rebuilds the path and strip; the base builds nothing.
    virtual void Rebuild() {}

    // Cuts the strip along the triangles of the pattern mesh it lies on and
    // binds every strip vertex to its triangle, so the strip follows the
    // cloth. The mesh arguments are the pattern's 2D mesh and the triangle
    // grid built over it (Mesh2D::BuildTriangleVoxel): the grid's triangle
    // boxes and the grid itself. The base cuts nothing.
    virtual void ClipToPatternMesh(const std::vector<vec2>& /*meshPositions*/, uint32_t /*vertexCount*/,
                                   uint32_t /*triangleCount*/, const std::vector<uint32_t>& /*triangleIndices*/,
                                   std::vector<TriangleBox2D>& /*triangleBoxes*/, const Voxel& /*triangleGrid*/)
    {
    }
};

}  // namespace Tandrel
