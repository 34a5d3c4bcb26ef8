/*
 * Exchanges a pattern's internal shapes and the editor's seam line pairs with saved lists, in one
 * step for both directions. Exchange restores the hierarchy first, then the lists, then the
 * selection, and refreshes the 3D picks and the scene tree last. The added shapes and seams are
 * also kept in lists of their own, which the exchange leaves alone and which decide what is freed
 * or marked for update.
 */
#include "PatternEditor/Undo/UnReChangeInnerShapeAndSeamList.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Undo/ListRecordRefresh.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <utility>

namespace Tandrel {

UnReChangeInnerShapeAndSeamList::UnReChangeInnerShapeAndSeamList(
    Editor2D* editor, HierarchyDeposit* depositBefore, HierarchyDeposit* depositAfter, Pattern* pattern,
    const Shape2DList& shapes, const SeamLinePairList& seamLinePairs, const std::vector<Shape2D*>& addedShapes,
    const std::vector<SeamLinePair*>& addedSeamLinePairs, std::vector<ElementSelectionState> selectionBefore,
    std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor),
      m_pattern(pattern),
      m_shapes(shapes),
      m_addedShapes(addedShapes),
      m_seamLinePairs(seamLinePairs),
      m_addedSeamLinePairs(addedSeamLinePairs),
      m_selectionBefore(std::move(selectionBefore)),
      m_selectionAfter(std::move(selectionAfter)),
      m_depositBefore(depositBefore),
      m_depositAfter(depositAfter)
{
    // The copy names pairs that the editor lists too, so it must not delete them; the added ones
    // are released separately in the destructor.
    m_seamLinePairs.SetOwnsElements(false);
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ListRecordRefresh::RebuildSceneTree(m_selectionAfter);
}

UnReChangeInnerShapeAndSeamList::~UnReChangeInnerShapeAndSeamList()
{
    delete m_depositBefore;
    delete m_depositAfter;
    if (IsApplied()) {
        // The pattern lists the shapes: its store frees them with it.
        if (m_pattern != nullptr)
            AdoptIntoOwningList(m_pattern->GetInternalShapes(), m_pattern->GetAllInternalShapes());
        // The added shapes and seams are in use while the change is applied, so the releases below
        // are for an undone record only.
        return;
    }
    for (Shape2D* shape : m_addedShapes)
        delete shape;
    Library& library = Library::Instance();
    for (SeamLinePair* pair : m_addedSeamLinePairs)
        library.ReleaseSeamLinePair(pair);
}

// Passes the added seams to the editor, but only while the change is applied; an undone record
// still needs its list to release them. Once the list is cleared, a later undo followed by
// destruction does not release those seams here, and ApplyUpdateLevel no longer marks them.
void UnReChangeInnerShapeAndSeamList::HandAdditionsTo(PatternEditor& editor)
{
    if (!IsApplied())
        return;
    editor.RetainUntilCleared({}, m_addedSeamLinePairs, {});
    m_addedSeamLinePairs.clear();
}

void UnReChangeInnerShapeAndSeamList::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? m_depositBefore : m_depositAfter)
        deposit->Restore();
    if (m_pattern != nullptr) {
        // The pattern's list must not own its shapes, because the exchange takes shapes out of it
        // that the record still names. If it does own them, the run ends before the lists and the
        // selection change.
        if (!trAssert(!m_pattern->GetInternalShapes().OwnsElements(), __FILE__, __LINE__))
            return;
        if (undo) {
            for (Shape2D* shape : m_addedShapes) {
                if (shape != nullptr)
                    shape->ClearLineMeshIndices();
            }
        }
        m_shapes.ExchangeWith(m_pattern->GetInternalShapes());
    }
    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor))
        std::swap(patternEditor->GetSeamLinePairs(), m_seamLinePairs);

    const std::vector<ElementSelectionState>& selection = undo ? m_selectionBefore : m_selectionAfter;
    // Follows the exchange of both lists, so that the selection is applied to the side just
    // reached, and precedes the 3D sync, which passes on the picks.
    ListRecordRefresh::RestoreSelection(selection);
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ListRecordRefresh::RebuildSceneTree(selection);
}

void UnReChangeInnerShapeAndSeamList::Undo(Editor2D* editor)
{
    Exchange(editor, true);
}

void UnReChangeInnerShapeAndSeamList::Redo(Editor2D* editor)
{
    Exchange(editor, false);
}

int UnReChangeInnerShapeAndSeamList::ApplyUpdateLevel()
{
    // Goes by the added shapes and not by the pattern's list, so the same shapes are marked after
    // an undo, when the pattern no longer lists them.
    for (Shape2D* shape : m_addedShapes) {
        if (shape != nullptr)
            shape->m_pendingUpdateLevel = kUpdateNewClothRearranged;
    }
    // A seam with a side off every shape marks neither.
    for (const SeamLinePair* pair : m_addedSeamLinePairs) {
        if (pair != nullptr && pair->m_SideA.m_pShape != nullptr && pair->m_SideB.m_pShape != nullptr)
            MarkSeamSides(*pair, kUpdateNewClothRearranged, false);
    }
    return kUpdateNewClothRearranged;
}

}  // namespace Tandrel
