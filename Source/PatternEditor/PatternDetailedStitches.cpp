// The stitch-relief bands of a piece's outline stitches: laid afresh after
// a remesh and moved with the cloth every frame.
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/OuterLineStitchShape2D.h"
#include "PatternEditor/OuterLineStitchShape2DList.h"
#include "PatternEditor/Pattern.h"

namespace Tandrel {
namespace {

// Every outline stitch of the outline, then of each internal shape.
template <typename Visit>
void ForEachOutlineStitch(Pattern& pattern, Visit visit)
{
    const auto visitList = [&visit](OuterLineStitchShape2DList& stitches) {
        for (OuterLineStitchShape2D* stitch : stitches) {
            if (stitch != nullptr)
                visit(*stitch);
        }
    };
    visitList(pattern.GetOuterLineStitches());
    for (Shape2D* inner : pattern.GetInternalShapes()) {
        if (inner != nullptr)
            visitList(inner->GetOuterLineStitches());
    }
}

bool HasRenderShape(const StitchShape2D& stitch)
{
    return stitch.GetRenderShapeId() != 0 &&
           dynamic_cast<MatShape*>(ElementRegistry::Lookup(stitch.GetRenderShapeId())) != nullptr;
}

}  // namespace

void Pattern::RebuildDetailedStitchLines()
{
    if (Library::Instance().GetSceneShader() != nullptr)
        ForEachOutlineStitch(*this, [](OuterLineStitchShape2D& stitch) { stitch.ReplaceDetailedLines(); });
    ForEachOutlineStitch(*this, [](OuterLineStitchShape2D& stitch) { stitch.Rebuild(); });
    MapOverlaysToMesh();
}

void Pattern::UpdateDetailedStitchLines()
{
    ForEachOutlineStitch(*this, [](OuterLineStitchShape2D& stitch) {
        if (HasRenderShape(stitch))
            stitch.UpdateDetailedLines();
    });
}

}  // namespace Tandrel
