// The topstitch commands of the pattern window: a stitch round every
// selected outline, and the deletion of a shape's or the selected stitches.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/Seam/UnReAddOuterLineStitch.h"
#include "PatternEditor/Undo/Seam/UnReDeleteStitch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

std::vector<ElementSelectionState> TopstitchSelectionStates()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

OuterLineStitchShape2DList CopyOfStitches(const Shape2D& shape)
{
    OuterLineStitchShape2DList copy;
    copy.assign(shape.GetOuterLineStitches().begin(), shape.GetOuterLineStitches().end());
    return copy;
}

SeamLineStitchShape2DPairList CopyOfStitchPairs(const SeamLinePair& pair)
{
    SeamLineStitchShape2DPairList copy;
    copy.assign(pair.m_StitchPairs.begin(), pair.m_StitchPairs.end());
    return copy;
}

}  // namespace

void PatternEditor::CreateStitchOnSelectedShapes()
{
    std::vector<Element*> selected;
    CollectSelected(selected);
    if (selected.empty())
        return;
    std::vector<ElementSelectionState> before = TopstitchSelectionStates();

    Shape2DList shapes;
    std::vector<OuterLineStitchShape2DList> listsBefore;
    std::vector<OuterLineStitchShape2DList> added;
    for (Element* element : selected) {
        auto* shape = dynamic_cast<Shape2D*>(element);
        if (shape == nullptr || shape->GetLines().empty())
            continue;
        shapes.push_back(shape);
        listsBefore.push_back(CopyOfStitches(*shape));
        auto* stitch = new OuterLineStitchShape2D();
        if (m_TempOutlineStitch)
            static_cast<StitchProperty&>(*stitch) = static_cast<const StitchProperty&>(*m_TempOutlineStitch);
        stitch->Set(shape, shape->GetLines().front(), shape->GetLines().back(), 0.0f, 1.0f, true);
        stitch->Rebuild();
        shape->GetOuterLineStitches().push_back(stitch);
        added.emplace_back();
        added.back().push_back(stitch);
    }
    Library::Instance().UnselectAll();
    for (const OuterLineStitchShape2DList& list : added) {
        for (OuterLineStitchShape2D* stitch : list)
            stitch->Select();
    }
    PushUndo(new UnReAddOuterLineStitch(this, shapes, std::move(listsBefore), std::move(added), std::move(before),
                                        TopstitchSelectionStates()));
}

void PatternEditor::DeleteStitchLinesOfPickedShape()
{
    Shape2D* shape = m_PickedShape;
    if (shape == nullptr)
        return;
    Shape2DList shapes;
    shapes.push_back(shape);
    std::vector<OuterLineStitchShape2DList> stitchesBefore;
    stitchesBefore.push_back(CopyOfStitches(*shape));
    std::vector<SeamLinePair*> pairs;
    CollectSeamLinePairsOnShape(shape, pairs);
    std::vector<SeamLineStitchShape2DPairList> pairsBefore;
    for (const SeamLinePair* pair : pairs)
        pairsBefore.push_back(CopyOfStitchPairs(*pair));
    std::vector<ElementSelectionState> before = TopstitchSelectionStates();

    // The record keeps the stitches; the lists only forget them.
    shape->GetOuterLineStitches().clear();
    for (SeamLinePair* pair : pairs)
        pair->m_StitchPairs.clear();
    PushUndo(new UnReDeleteStitch(this, shapes, std::move(stitchesBefore), std::move(pairs), std::move(pairsBefore),
                                  std::move(before), TopstitchSelectionStates()));
}

void PatternEditor::DeleteSelectedStitchLines()
{
    std::vector<ElementSelectionState> before = TopstitchSelectionStates();
    std::vector<Shape2D*> shapes;
    std::vector<OuterLineStitchShape2DList> stitchesBefore;
    std::vector<SeamLinePair*> pairs;
    std::vector<SeamLineStitchShape2DPairList> pairsBefore;
    if (Shape2D* shape = m_PickedShape) {
        shapes.push_back(shape);
        stitchesBefore.push_back(CopyOfStitches(*shape));
        CollectSeamLinePairsOnShape(shape, pairs);
        for (const SeamLinePair* pair : pairs)
            pairsBefore.push_back(CopyOfStitchPairs(*pair));
        std::erase_if(shape->GetOuterLineStitches(),
                      [](const OuterLineStitchShape2D* stitch) { return stitch != nullptr && stitch->IsSelected(); });
        for (SeamLinePair* pair : pairs) {
            std::erase_if(pair->m_StitchPairs, [](const SeamLineStitchShape2DPair* stitch) {
                return stitch != nullptr && stitch->IsSelected();
            });
        }
    } else {
        DeleteSelectedStitches(shapes, stitchesBefore, pairs, pairsBefore);
    }
    Shape2DList shapeList;
    shapeList.assign(shapes.begin(), shapes.end());
    PushUndo(new UnReDeleteStitch(this, shapeList, std::move(stitchesBefore), std::move(pairs), std::move(pairsBefore),
                                  std::move(before), TopstitchSelectionStates()));
}

void PatternEditor::CollectSeamLinePairsOnShape(const Shape2D* shape, std::vector<SeamLinePair*>& out) const
{
    out.clear();
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr && (pair->m_SideA.m_pShape == shape || pair->m_SideB.m_pShape == shape))
            out.push_back(pair);
    }
}

void PatternEditor::CollectSelectedTopstitches(std::vector<Element*>& out) const
{
    const auto collectOutline = [&out](const Shape2D* shape) {
        for (OuterLineStitchShape2D* stitch : shape->GetOuterLineStitches()) {
            if (stitch != nullptr && stitch->IsSelected())
                out.push_back(stitch);
        }
    };
    for (const Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        collectOutline(pattern);
        for (const Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                collectOutline(shape);
        }
    }
    for (const SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        for (SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch != nullptr && stitch->IsSelected())
                out.push_back(stitch);
        }
    }
}

}  // namespace Tandrel
