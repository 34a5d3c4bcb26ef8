/*
 * Swaps the sketch's stroke list with a stored copy, while hierarchy and selection are kept as
 * separate before and after snapshots chosen by direction. The constructor expects the strokes to
 * be in the sketch already and selects the first element of the after selection in the scene tree.
 * Whether the record is applied when destroyed decides who frees the added strokes.
 */
#include "UnReChangeShapeList.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReChangeShapeList::UnReChangeShapeList(Editor2D* editor, std::unique_ptr<HierarchyDeposit> depositBefore,
                                         std::unique_ptr<HierarchyDeposit> depositAfter,
                                         const Shape2DList& shapesBefore, const std::vector<Shape2D*>& addedShapes,
                                         std::vector<ElementSelectionState> selectionBefore,
                                         std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor)
    , m_sketch(dynamic_cast<SketchEditor*>(editor))
    , m_depositBefore(std::move(depositBefore))
    , m_depositAfter(std::move(depositAfter))
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
{
    // The copy refers to the sketch's strokes; what it owned stays owned by
    // the list it came from.
    m_shapes.assign(shapesBefore.begin(), shapesBefore.end());
    m_shapes.SetOwnsElements(false);
    // This second list stays fixed through every exchange, so the destructor can still tell the
    // added strokes from those that were there before.
    m_addedShapes.assign(addedShapes.begin(), addedShapes.end());
    RebuildSceneTree(FirstElementOf(m_selectionAfter));
}

UnReChangeShapeList::~UnReChangeShapeList()
{
    trAssert(m_depositBefore != nullptr && m_depositAfter != nullptr, __FILE__, __LINE__);
    if (!IsApplied()) {
        // While undone, the added strokes are out of the sketch's list and this record is their
        // owner, so clearing with true deletes them.
        m_addedShapes.Clear(true);
        return;
    }
    // The sketch shows the strokes: its store frees them with it.
    if (m_sketch != nullptr)
        HandOverToStore(m_sketch->GetShapePool(), m_addedShapes);
    // False drops the pointers without deleting the strokes, which the sketch still uses.
    m_addedShapes.Clear(false);
}

void UnReChangeShapeList::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    // Precedes the editor check, so the hierarchy is restored even when the editor is not a
    // sketch.
    if (const HierarchyDeposit* deposit = undo ? m_depositBefore.get() : m_depositAfter.get())
        deposit->Restore();
    auto* sketch = dynamic_cast<SketchEditor*>(editor);
    if (sketch == nullptr)
        return;
    // Afterwards m_shapes holds the list of the side just left, ready for the opposite run.
    ExchangeLists(sketch->GetShapes(), m_shapes);
    // Only the sketch's own strokes are unselected before the side's
    // selection comes back.
    sketch->UnselectShapes();
    // The selection cannot be swapped like the strokes, because each side has its own fixed
    // snapshot; undo reads the before one.
    const std::vector<ElementSelectionState>& selection = undo ? m_selectionBefore : m_selectionAfter;
    for (const ElementSelectionState& state : selection)
        state.Restore();
    RebuildSceneTree(FirstElementOf(selection));
}

void UnReChangeShapeList::Undo(Editor2D* editor)
{
    Exchange(editor, true);
}

void UnReChangeShapeList::Redo(Editor2D* editor)
{
    Exchange(editor, false);
}

}  // namespace Tandrel
