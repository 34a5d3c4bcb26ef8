// What a pattern piece lays over its mesh and measures along it: the print
// textures and stitch strips cut along its triangles, the 3D lengths of its lines, and
// the seam sides that overlap on its lines.
#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/Voxel.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "PatternEditor/Sewing/SeamOverlapList.h"
#include "PatternEditor/Sewing/StitchShape2DList.h"

#include <vector>

namespace Tandrel {

namespace {

// Every outline line of the piece, then every line of its internal shapes.
template <typename Visit>
void ForEachLine(const Pattern& pattern, Visit visit)
{
    for (Line* line : pattern.GetLines())
        if (line != nullptr)
            visit(*line);
    for (const Shape2D* inner : pattern.GetInternalShapes()) {
        if (inner == nullptr)
            continue;
        for (Line* line : inner->GetLines())
            if (line != nullptr)
                visit(*line);
    }
}

}  // namespace

// The boxes and the grid are built once and shared by all the stitches, and not at all for an
// empty list.
void Pattern::MapSeamStitchesToMesh(const StitchShape2DList& stitches)
{
    if (stitches.empty())
        return;
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> triangleBoxes;
    Voxel triangleGrid;
    BuildTriangleVoxel(positions, triangleBoxes, triangleGrid);
    for (StitchShape2D* stitch : stitches) {
        if (stitch != nullptr)
            stitch->ClipToPatternMesh(positions, GetVertexCount(), GetTriangleCount(), GetTriangleIndices(),
                                      triangleBoxes, triangleGrid);
    }
}

void Pattern::MapOverlaysToMesh()
{
    // Gathers first whether anything is there to be cut, so that a piece without overlays does not
    // pay for building the grid.
    bool overlays = !GetPrintTextures().empty() || !GetOuterLineStitches().empty();
    for (const Shape2D* inner : GetInternalShapes())
        overlays = overlays || (inner != nullptr && !inner->GetOuterLineStitches().empty());
    if (!overlays && !HasNormalMapSeam())
        return;
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> triangleBoxes;
    Voxel triangleGrid;
    BuildTriangleVoxel(positions, triangleBoxes, triangleGrid);
    // Both helpers capture the positions, boxes and grid by reference, so everything mapped in
    // this call is cut against the same build of the mesh.
    const auto clipStitches = [&](OuterLineStitchShape2DList& stitches) {
        stitches.ClipToPatternMesh(positions, GetVertexCount(), GetTriangleCount(), GetTriangleIndices(),
                                   triangleBoxes, triangleGrid);
    };
    const auto mapStrip = [&](const Shape2D& shape) {
        if (shape.HasNormalMapSeam() && shape.GetNormalMapSeam() != nullptr)
            shape.GetNormalMapSeam()->MapToPatternMesh(positions, GetVertexCount(), triangleBoxes, triangleGrid);
    };
    if (!GetPrintTextures().empty())
        GetPrintTextures().MapToMesh(positions, GetVertexCount(), GetTriangleCount(), GetTriangleIndices(),
                                     triangleBoxes, triangleGrid);
    clipStitches(GetOuterLineStitches());
    mapStrip(*this);
    for (const Shape2D* inner : GetInternalShapes()) {
        // Of the internal shapes only holes have their normal map strip mapped, the same choice
        // RebuildSeamNormalMaps makes; the two conditions need to stay alike. The stitches below
        // are clipped for every internal shape, hole or not.
        if (inner != nullptr && inner->IsHole())
            mapStrip(*inner);
    }
    for (Shape2D* inner : GetInternalShapes()) {
        if (inner != nullptr)
            clipStitches(inner->GetOuterLineStitches());
    }
}

void Pattern::RebuildSeamNormalMaps()
{
    // The piece's own strip comes first, then those of its holes. This only rebuilds the strips;
    // laying them on the mesh is the work of MapOverlaysToMesh.
    RebuildNormalMapStrip();
    for (Shape2D* inner : GetInternalShapes()) {
        if (inner != nullptr && inner->IsHole())
            inner->RebuildNormalMapStrip();
    }
}

void Pattern::CollectAttachedMatShapes(std::vector<MatShape*>& shapes, QStringList& names) const
{
    // The order of collection is fixed: print textures, then the outline's stitches, then those of
    // each internal shape. Shapes and names go through every collector together.
    GetPrintTextures().CollectMatShapes(shapes, names);
    GetOuterLineStitches().CollectRenderShapes(shapes, names);
    for (const Shape2D* inner : GetInternalShapes()) {
        if (inner != nullptr)
            inner->GetOuterLineStitches().CollectRenderShapes(shapes, names);
    }
}

bool Pattern::UpdateLine3DLengths()
{
    bool complete = true;
    const std::vector<vec3>& positions = GetPositions3D();
    // The update stands to the left of && on purpose: every line gets its length even after an
    // earlier one failed. With the operands swapped, the first failure would leave all later lines
    // with their old lengths.
    ForEachLine(*this, [&](Line& line) { complete = line.UpdateLength3D(positions) && complete; });
    // One failing line makes the whole result false; a piece without any lines reports true.
    return complete;
}

void Pattern::FindOverlappingSeams(SeamOverlapList& overlaps) const
{
    // All lines append to the one list passed in, which is not cleared here, so a caller can
    // gather the overlaps of several pieces.
    ForEachLine(*this, [&overlaps](const Line& line) { line.FindOverlappingSeams(overlaps); });
}

}  // namespace Tandrel
