#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Fabric;

// Base of the fabric-list records: they put back the document's selection as
// it was before (undo) or after (redo) the edit, and rebuild the fabric list.
class UnReFabricSelection : public UnReFunctionCloth {
public:
    UnReFabricSelection(Editor2D* editor, std::vector<ElementSelectionState> before,
                        std::vector<ElementSelectionState> after);

    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

protected:
    // Unselects everything, restores the chosen snapshots and, when asked,
    // shows the first one's element in the property browser.
    void RestoreSelection(bool undo, bool showProperties) const;
    // Shows the first element of the chosen snapshots (or none) in the
    // property browser.
    void ShowFirstSelected(bool undo) const;
    // Redraws the views and rebuilds the fabric list.
    static void RefreshFabricViews();
    // Exchanges the record's copy of the document's fabric list (with its
    // owning flag) with the document's. Neither side deletes a fabric.
    static void ExchangeFabricList(std::vector<Fabric*>& list, bool& ownsElements);

private:
    std::vector<ElementSelectionState> m_before;
    std::vector<ElementSelectionState> m_after;
};

}  // namespace Tandrel
