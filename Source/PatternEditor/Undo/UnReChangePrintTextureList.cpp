/*
 * Records print textures added to one pattern and flips the pattern between its old and new list.
 * Exchange serves both directions: it restores the hierarchy, trades the record's list with the
 * pattern's, then brings the 3D scene, selection, fabric list and scene tree into line. The
 * pattern's list owns nothing, so the destructor settles who deletes the added textures, going by
 * whether the edit is applied.
 */
#include "PatternEditor/Undo/UnReChangePrintTextureList.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Undo/ListRecordRefresh.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <utility>

namespace Tandrel {

UnReChangePrintTextureList::UnReChangePrintTextureList(Editor2D* editor, HierarchyDeposit* depositBefore,
                                                       HierarchyDeposit* depositAfter, Pattern* pattern,
                                                       const PrintTextureList& printTextures,
                                                       const std::vector<PrintTexture*>& addedPrintTextures,
                                                       std::vector<ElementSelectionState> selectionBefore,
                                                       std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor),
      m_pattern(pattern),
      m_printTextures(printTextures),
      m_addedPrintTextures(addedPrintTextures),
      m_selectionBefore(std::move(selectionBefore)),
      m_selectionAfter(std::move(selectionAfter)),
      m_depositBefore(depositBefore),
      m_depositAfter(depositAfter)
{
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ListRecordRefresh::RebuildSceneTree(m_selectionAfter);
}

UnReChangePrintTextureList::~UnReChangePrintTextureList()
{
    delete m_depositBefore;
    delete m_depositAfter;
    if (IsApplied()) {
        // The pattern's whole current list is passed along with its store, not just the added
        // textures.
        if (m_pattern != nullptr)
            AdoptIntoOwningList(m_pattern->GetPrintTextures(), m_pattern->GetAllPrintTextures());
        return;
    }
    // Undone, the pattern's list no longer names these textures, so deleting them leaves no entry
    // behind there. A null entry is harmless to delete.
    for (PrintTexture* print : m_addedPrintTextures)
        delete print;
}

void UnReChangePrintTextureList::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? m_depositBefore : m_depositAfter)
        deposit->Restore();
    if (m_pattern != nullptr) {
        // Trading is allowed only with a list that owns nothing: an owning one could delete
        // textures the other side still refers to. A failed check ends the exchange here.
        if (!trAssert(!m_pattern->GetPrintTextures().OwnsElements(), __FILE__, __LINE__))
            return;
        m_printTextures.ExchangeWith(m_pattern->GetPrintTextures());
    }
    ListRecordRefresh::RedrawScene3D();
    const std::vector<ElementSelectionState>& selection = undo ? m_selectionBefore : m_selectionAfter;
    // Undo restores the selection before the fabric list is rebuilt, redo after it.
    if (undo) {
        ListRecordRefresh::RestoreSelection(selection);
        ListRecordRefresh::RebuildFabricList();
    } else {
        ListRecordRefresh::RebuildFabricList();
        ListRecordRefresh::RestoreSelection(selection);
    }
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ListRecordRefresh::RebuildSceneTree(selection);
}

void UnReChangePrintTextureList::Undo(Editor2D* editor)
{
    Exchange(editor, true);
}

void UnReChangePrintTextureList::Redo(Editor2D* editor)
{
    Exchange(editor, false);
}

int UnReChangePrintTextureList::ApplyUpdateLevel()
{
    // Only the added textures are marked here; the pattern's other textures keep their pending
    // level.
    for (PrintTexture* print : m_addedPrintTextures) {
        if (print != nullptr)
            print->m_pendingUpdateLevel = kUpdateNewClothRearranged;
    }
    return kUpdateNewClothRearranged;
}

}  // namespace Tandrel
