// The stitch-relief bands of a piece's outline stitches: laid afresh after
// a remesh and moved with the cloth every frame.
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"
#include "PatternEditor/Sewing/StitchShape2DList.h"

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
    // The seam stitch sides on this piece, while an editor holds the seams.
    StitchShape2DList seamSides;
    Library& library = Library::Instance();
    if (library.FindPatternEditor() != nullptr) {
        for (SeamLinePair* seam : library.GetSeamLinePairs()) {
            if (seam == nullptr)
                continue;
            for (SeamLineStitchShape2DPair* pair : seam->m_StitchPairs) {
                if (pair == nullptr)
                    continue;
                // A side not built since it was read has no quads to cut;
                // cutting it would only throw its stored strip away.
                for (size_t side = 0; side < 2; ++side) {
                    SeamStitchSide& stitchSide = pair->GetSide(side);
                    if (stitchSide.GetPattern() == this && !stitchSide.GetSegments().empty())
                        seamSides.push_back(&stitchSide);
                }
            }
        }
    }
    MapOverlaysToMesh();
    MapSeamStitchesToMesh(seamSides);
}

void Pattern::UpdateDetailedStitchLines()
{
    ForEachOutlineStitch(*this, [](OuterLineStitchShape2D& stitch) {
        if (HasRenderShape(stitch))
            stitch.UpdateDetailedLines();
    });
}

}  // namespace Tandrel
