#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Fabric/PrintTextureList.h"
#include "PatternEditor/Undo/SavedElementList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class HierarchyDeposit;
class Pattern;
class PrintTexture;

// Print textures added to one pattern. Undo and redo exchange the
// pattern's print-texture list with the record's copy.
//
// The added print textures were made by the edit: discarded while undone
// the record deletes them, discarded while applied it hands them to the
// pattern's store.
class UnReChangePrintTextureList : public UnReFunctionCloth {
public:
    // Takes over both deposits.
    UnReChangePrintTextureList(Editor2D* editor, HierarchyDeposit* depositBefore, HierarchyDeposit* depositAfter,
                               Pattern* pattern, const PrintTextureList& printTextures,
                               const std::vector<PrintTexture*>& addedPrintTextures,
                               std::vector<ElementSelectionState> selectionBefore,
                               std::vector<ElementSelectionState> selectionAfter);
    ~UnReChangePrintTextureList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, bool undo);

    Pattern* m_pattern = nullptr;
    SavedElementList<PrintTextureList> m_printTextures;
    std::vector<PrintTexture*> m_addedPrintTextures;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    HierarchyDeposit* m_depositBefore = nullptr;
    HierarchyDeposit* m_depositAfter = nullptr;
};

}  // namespace Tandrel
