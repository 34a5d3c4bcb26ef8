#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

// A change of the selection alone: undo restores the selection before,
// redo the selection after.
class UnReSelection : public UnReFunctionCloth {
public:
    UnReSelection(Editor2D* editor, std::vector<ElementSelectionState> before, std::vector<ElementSelectionState> after);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }
    bool ChangesGarment() const override { return false; }

    // Unselects everything, restores the states in order, shows them in 3D
    // and tells the object browser about the first one.
    static void RestoreSelection(Editor2D* editor, const std::vector<ElementSelectionState>& states);

private:
    std::vector<ElementSelectionState> m_before;
    std::vector<ElementSelectionState> m_after;
};

}  // namespace Tandrel
