#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/UndoScene/UnReFabricSelection.h"

#include <vector>

namespace Tandrel {

class Fabric;

// Fabrics added to the document's fabric list. Undo and redo exchange the
// record's copy of the list with the document's. The record holds one count
// on each added fabric, so an undone add is purged only when the record goes.
class UnReAddFabric : public UnReFabricSelection {
public:
    UnReAddFabric(Editor2D* editor, const ElementVector<Fabric*>& listBefore, const std::vector<Fabric*>& added,
                  std::vector<ElementSelectionState> before, std::vector<ElementSelectionState> after);
    ~UnReAddFabric() override;
    UnReAddFabric(const UnReAddFabric&) = delete;
    UnReAddFabric& operator=(const UnReAddFabric&) = delete;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    void SwapState(Editor2D* editor, bool undo) override;

private:
    // The other side of the exchange. The owning flag is kept apart so that
    // the record never deletes a listed fabric.
    std::vector<Fabric*> m_list;
    bool m_listOwnsElements = false;
    std::vector<Fabric*> m_added;
};

}  // namespace Tandrel
