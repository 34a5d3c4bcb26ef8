/*
 * Takes a change of the document's fabric list and of the fabrics on a set of shapes back and
 * forth. The constructor counts the fabrics named for both sides, SwapState exchanges list and
 * fabrics and then restores the selection, and the destructor returns the counts. What happens to
 * the added fabrics at the end depends on whether the record is applied at that moment.
 */
#include "PatternEditor/UndoScene/UnReLoadFabric.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <utility>

namespace Tandrel {

UnReLoadFabric::UnReLoadFabric(Editor2D* editor, const ElementVector<Fabric*>& listBefore,
                               const std::vector<Fabric*>& added, const std::vector<Fabric*>& fabricsBefore,
                               const std::vector<Fabric*>& fabricsAfter, const std::vector<FabricShape2D*>& shapes,
                               std::vector<ElementSelectionState> before, std::vector<ElementSelectionState> after)
    : UnReFabricSelection(editor, std::move(before), std::move(after)),
      m_list(listBefore.begin(), listBefore.end()),
      m_listOwnsElements(listBefore.OwnsElements()),
      m_added(added),
      m_before(fabricsBefore),
      m_after(fabricsAfter),
      m_placement(shapes)
{
    // Without one fabric on each side per shape no shape changes.
    if (!trAssert(m_before.size() == shapes.size() && m_after.size() == shapes.size(), __FILE__, __LINE__)) {
        m_before.clear();
        m_after.clear();
    }
    m_placement.RebuildFaces();
    // A null entry is allowed and carries no count. A fabric named by several shapes gets one
    // count per entry, and the destructor walks the same entries, whichever vector they have been
    // swapped into.
    for (const std::vector<Fabric*>* fabrics : {&m_before, &m_after}) {
        for (Fabric* fabric : *fabrics) {
            if (fabric != nullptr)
                fabric->PlusRefer();
        }
    }
    for (Fabric* fabric : m_added) {
        fabric->PlusRefer();
        fabric->UpdateThumbnail();
    }
}

UnReLoadFabric::~UnReLoadFabric()
{
    // These counts go first, so that the one held through m_added is the record's last on a fabric
    // when ReleaseFabric gets it.
    for (const std::vector<Fabric*>* fabrics : {&m_before, &m_after}) {
        for (Fabric* fabric : *fabrics) {
            if (fabric != nullptr)
                fabric->MinusRefer();
        }
    }
    // Undone, nothing lists or uses the made fabric any more and the purge
    // takes it; applied, the document keeps it.
    for (Fabric* fabric : m_added) {
        if (IsApplied())
            fabric->MinusRefer();
        else
            Library::Instance().ReleaseFabric(fabric);
    }
}

void UnReLoadFabric::SwapState(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    ExchangeFabricList(m_list, m_listOwnsElements);
    // After the swap m_after names the side being put on the shapes. From before = A, after = B,
    // undo leaves after = A and redo leaves after = B. The exchange ignores the direction, so undo
    // and redo must alternate.
    std::swap(m_before, m_after);
    m_placement.ApplyFabrics(m_after);
    Library& library = Library::Instance();
    library.RedrawViews();
    RestoreSelection(undo, false);
    library.RefreshFabricList();
}

}  // namespace Tandrel
