/*
 * Records the addition of patterns, seams, sub-layers and fabrics as one undoable step by keeping
 * a second set of whole lists and trading it with the live set. Undo and Redo both run Exchange,
 * which restores the hierarchy of the side being entered, trades the lists, then restores the
 * selection and refreshes the views. The separate lists of added elements are not traded: they
 * tell the destructor what to release and ApplyUpdateLevel what to mark, until HandAdditionsTo
 * empties them.
 */
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Undo/ListRecordRefresh.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <utility>

namespace Tandrel {

UnReChangePatternAndSeamListAndFabric::UnReChangePatternAndSeamListAndFabric(
    Editor2D* editor, HierarchyDeposit* depositBefore, HierarchyDeposit* depositAfter, const PatternList& patterns,
    const SeamLinePairList& seamLinePairs, std::vector<SubLayer> subLayers, const ElementVector<Fabric*>& fabrics,
    const PatternList& addedPatterns, const std::vector<SeamLinePair*>& addedSeamLinePairs,
    std::vector<SubLayer> addedSubLayers, const std::vector<Fabric*>& addedFabrics, bool ownsAdded,
    std::vector<ElementSelectionState> selectionBefore, std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor),
      m_patterns(patterns),
      m_addedPatterns(addedPatterns),
      m_selectionBefore(std::move(selectionBefore)),
      m_selectionAfter(std::move(selectionAfter)),
      m_seamLinePairs(seamLinePairs),
      m_addedSeamLinePairs(addedSeamLinePairs),
      m_subLayers(std::move(subLayers)),
      m_addedSubLayers(std::move(addedSubLayers)),
      m_fabrics(fabrics),
      m_addedFabrics(addedFabrics),
      m_depositBefore(depositBefore),
      m_depositAfter(depositAfter),
      m_ownsAdded(ownsAdded)
{
    // Copies of the editor's lists must never delete what they list.
    m_patterns.SetOwnsElements(false);
    m_addedPatterns.SetOwnsElements(false);
    m_seamLinePairs.SetOwnsElements(false);
    // The edit is already in the model when the record is made, so the tree is rebuilt with the
    // selection after it.
    ListRecordRefresh::RebuildSceneTree(m_selectionAfter);
    // Taken whatever m_ownsAdded says, which is why the destructor gives these counts back on the
    // non-owning path too.
    for (Fabric* fabric : m_addedFabrics) {
        if (fabric != nullptr)
            static_cast<Element*>(fabric)->PlusRefer();
    }
}

UnReChangePatternAndSeamListAndFabric::~UnReChangePatternAndSeamListAndFabric()
{
    trAssert(m_depositBefore != nullptr && m_depositAfter != nullptr, __FILE__, __LINE__);
    delete m_depositBefore;
    delete m_depositAfter;
    if (!m_ownsAdded) {
        // Someone else keeps the additions; only the record's own counts go.
        for (Fabric* fabric : m_addedFabrics)
            if (fabric != nullptr)
                static_cast<Element*>(fabric)->MinusRefer();
        return;
    }
    if (IsApplied())
        return;
    // Undone: nothing in the model lists the added elements any more.
    Library& library = Library::Instance();
    for (Pattern* pattern : m_addedPatterns)
        library.ReleasePattern(pattern);
    for (SeamLinePair* pair : m_addedSeamLinePairs)
        library.ReleaseSeamLinePair(pair);
    for (Fabric* fabric : m_addedFabrics)
        library.ReleaseFabric(fabric);
}

void UnReChangePatternAndSeamListAndFabric::HandAdditionsTo(PatternEditor& editor)
{
    // An undone record keeps its references, because its destructor still has to release them. A
    // non-owning one holds only its fabric counts, which the destructor returns.
    if (!IsApplied() || !m_ownsAdded)
        return;
    editor.RetainUntilCleared(m_addedPatterns, m_addedSeamLinePairs, m_addedFabrics);
    // The references have moved to the editor, so the lists are emptied to keep the destructor
    // from releasing them again.
    m_addedPatterns.clear();
    m_addedSeamLinePairs.clear();
    m_addedFabrics.clear();
}

void UnReChangePatternAndSeamListAndFabric::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? m_depositBefore : m_depositAfter)
        deposit->Restore();

    Library& library = Library::Instance();
    // On redo a pattern keeps its cloth controller only if that is still the current garment
    // cloth; a cloth replaced while the pattern was out would leave a stale link.
    for (Pattern* pattern : m_addedPatterns) {
        if (pattern == nullptr)
            continue;
        if (undo)
            pattern->ClearLineMeshIndices();
        else if (pattern->GetClothController() != library.GetGarmentCloth())
            pattern->SetClothController(nullptr);
    }

    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor)) {
        // An exchange in three steps through a copy. With editor {A, B, C} and record {A, B}, undo
        // leaves the editor {A, B} and the record {A, B, C}, which the next redo trades back.
        PatternList live(patternEditor->GetPatterns());
        patternEditor->GetPatterns().Assign(m_patterns);
        m_patterns.Assign(live);
        std::swap(patternEditor->GetSeamLinePairs(), m_seamLinePairs);
        std::swap(patternEditor->GetSubLayers(), m_subLayers);
    }
    // The document's fabrics are exchanged through a copy: filled from the library, traded with
    // the record's list, then written back. This runs even when the editor is null or of another
    // type.
    ElementVector<Fabric*> documentList;
    library.CopyFabricList(documentList);
    m_fabrics.ExchangeWith(documentList);
    library.SetFabricList(documentList);
    // The copy only lent its pointers to the document list.
    documentList.SetOwnsElements(false);

    // The lists are in place by now, so the selection is set on the side being entered.
    ListRecordRefresh::RestoreSelection(undo ? m_selectionBefore : m_selectionAfter);
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ListRecordRefresh::RebuildSceneTree(undo ? m_selectionBefore : m_selectionAfter);
    ListRecordRefresh::RebuildFabricList();
}

void UnReChangePatternAndSeamListAndFabric::Undo(Editor2D* editor)
{
    Exchange(editor, true);
}

void UnReChangePatternAndSeamListAndFabric::Redo(Editor2D* editor)
{
    Exchange(editor, false);
}

int UnReChangePatternAndSeamListAndFabric::ApplyUpdateLevel()
{
    // After HandAdditionsTo both lists are empty, nothing is marked and only the level is
    // returned.
    for (Pattern* pattern : m_addedPatterns) {
        if (pattern != nullptr)
            pattern->m_pendingUpdateLevel = kUpdateNewClothRearranged;
    }
    // A seam with a side off every shape marks neither.
    for (const SeamLinePair* pair : m_addedSeamLinePairs) {
        if (pair != nullptr && pair->m_SideA.m_pShape != nullptr && pair->m_SideB.m_pShape != nullptr)
            MarkSeamSides(*pair, kUpdateNewClothRearranged, false);
    }
    return kUpdateNewClothRearranged;
}

}  // namespace Tandrel
