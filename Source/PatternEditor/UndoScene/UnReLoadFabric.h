#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/UndoScene/FabricPlacementCapture.h"
#include "PatternEditor/UndoScene/UnReFabricSelection.h"

#include <vector>

namespace Tandrel {

class Fabric;
class FabricShape2D;

// A fabric file dropped onto fabric shapes: the fabric it made (if no equal
// one existed) joined the document's fabric list and the shapes took it.
// Undo and redo exchange the record's copy of the list with the document's,
// give the shapes their fabrics and texture placement of the other side and
// put back that side's selection.
//
// The record holds one count on each fabric it names, so that an undone
// fabric lives as long as the record and no purge takes a fabric it may put
// back on a shape.
class UnReLoadFabric : public UnReFabricSelection {
public:
    UnReLoadFabric(Editor2D* editor, const ElementVector<Fabric*>& listBefore, const std::vector<Fabric*>& added,
                   const std::vector<Fabric*>& fabricsBefore, const std::vector<Fabric*>& fabricsAfter,
                   const std::vector<FabricShape2D*>& shapes, std::vector<ElementSelectionState> before,
                   std::vector<ElementSelectionState> after);
    ~UnReLoadFabric() override;
    UnReLoadFabric(const UnReLoadFabric&) = delete;
    UnReLoadFabric& operator=(const UnReLoadFabric&) = delete;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    void SwapState(Editor2D* editor, bool undo) override;

private:
    std::vector<Fabric*> m_list;
    bool m_listOwnsElements = false;
    std::vector<Fabric*> m_added;
    std::vector<Fabric*> m_before;
    std::vector<Fabric*> m_after;
    FabricPlacementCapture m_placement;
};

}  // namespace Tandrel
