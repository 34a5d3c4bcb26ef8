/*
 * Undoes and redoes a sketch deletion by trading lists instead of rebuilding them. Both directions
 * run through Exchange, which restores the hierarchy of the side being reached, swaps the stroke
 * list and each changed outline with the live ones, and then puts back that side's selection.
 * After a swap the record holds the state just left, so undo and redo have to alternate.
 */
#include "UnReDeleteSketch.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReDeleteSketch::UnReDeleteSketch(Editor2D* editor, std::unique_ptr<HierarchyDeposit> depositBefore,
                                   std::unique_ptr<HierarchyDeposit> depositAfter, const Shape2DList& shapesBefore,
                                   std::vector<ShapeOutlineState> outlineStates,
                                   std::vector<ElementSelectionState> selectionBefore,
                                   std::vector<ElementSelectionState> selectionAfter)
    : UnReFunction(editor)
    , m_depositBefore(std::move(depositBefore))
    , m_depositAfter(std::move(depositAfter))
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
    , m_outlineStates(std::move(outlineStates))
{
    m_shapes.assign(shapesBefore.begin(), shapesBefore.end());
    // Turned off so that destroying a saved outline does not delete points and lines the live
    // strokes may still use.
    for (ShapeOutlineState& state : m_outlineStates) {
        state.points.SetOwnsElements(false);
        state.lines.SetOwnsElements(false);
        state.outlineStitches.SetOwnsElements(false);
    }
    if (editor != nullptr)
        RebuildSceneTree(FirstElementOf(m_selectionAfter));
}

UnReDeleteSketch::~UnReDeleteSketch()
{
    trAssert(m_depositBefore != nullptr && m_depositAfter != nullptr, __FILE__, __LINE__);
    for (ShapeOutlineState& state : m_outlineStates)
        ReleaseCreatedLines(state, IsApplied());
}

void UnReDeleteSketch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (const HierarchyDeposit* deposit = undo ? m_depositBefore.get() : m_depositAfter.get())
        deposit->Restore();
    auto* sketch = dynamic_cast<SketchEditor*>(editor);
    if (sketch == nullptr)
        return;
    ExchangeLists(sketch->GetShapes(), m_shapes);
    for (ShapeOutlineState& state : m_outlineStates) {
        Shape2D* shape = state.shape;
        if (shape == nullptr)
            continue;
        // A stroke's stitches are not part of a sketch deletion.
        if (!state.lines.empty())
            ExchangeLists(shape->GetLines(), state.lines);
        // An empty saved list counts as nothing to exchange; swapping it in would strip the stroke
        // of its points.
        if (!state.points.empty())
            ExchangeLists(shape->GetPoints(), state.points);
        // Has to follow both swaps, so that the geometry is computed from points and lines of the
        // same side.
        shape->UpdateGeometry(true);
    }
    RebuildSceneTree(RestoreSelectionStates(undo ? m_selectionBefore : m_selectionAfter));
}

void UnReDeleteSketch::Undo(Editor2D* editor)
{
    Exchange(editor, true);
}

void UnReDeleteSketch::Redo(Editor2D* editor)
{
    Exchange(editor, false);
}

}  // namespace Tandrel
