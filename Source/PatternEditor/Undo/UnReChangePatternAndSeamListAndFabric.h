#pragma once

#include "Ingredient/ElementVector.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Undo/SavedElementList.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class HierarchyDeposit;
class PatternEditor;

// Patterns, seams, sub-layers and fabrics added to the pattern editor and
// the document in one step. Undo and redo exchange the editor's lists and
// the document fabric list with the record's copies.
//
// The added patterns and seams each carry the reference their creator took,
// and the record takes one on each added fabric. Discarded while undone,
// the record gives those back, so the document deletes what nothing else
// uses; discarded while applied, the model still lists them and keeps them.
// The model's lists own nothing, so a garment reset first hands the
// references of an applied record to the editor, which releases them.
class UnReChangePatternAndSeamListAndFabric : public UnReFunctionCloth {
public:
    // Takes over both deposits. The lists are the editor's and the
    // document's before the edit, then what the edit added.
    UnReChangePatternAndSeamListAndFabric(Editor2D* editor, HierarchyDeposit* depositBefore,
                                          HierarchyDeposit* depositAfter, const PatternList& patterns,
                                          const SeamLinePairList& seamLinePairs, std::vector<SubLayer> subLayers,
                                          const ElementVector<Fabric*>& fabrics, const PatternList& addedPatterns,
                                          const std::vector<SeamLinePair*>& addedSeamLinePairs,
                                          std::vector<SubLayer> addedSubLayers,
                                          const std::vector<Fabric*>& addedFabrics, bool ownsAdded,
                                          std::vector<ElementSelectionState> selectionBefore,
                                          std::vector<ElementSelectionState> selectionAfter);
    ~UnReChangePatternAndSeamListAndFabric() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const PatternList& GetAddedPatterns() const { return m_addedPatterns; }
    // While applied and owning: the editor keeps the additions' references
    // until its clearing releases them; the record keeps none.
    void HandAdditionsTo(PatternEditor& editor);

private:
    void Exchange(Editor2D* editor, bool undo);

    PatternList m_patterns;
    PatternList m_addedPatterns;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    SeamLinePairList m_seamLinePairs;
    std::vector<SeamLinePair*> m_addedSeamLinePairs;
    std::vector<SubLayer> m_subLayers;
    std::vector<SubLayer> m_addedSubLayers;
    SavedElementList<ElementVector<Fabric*>> m_fabrics;
    std::vector<Fabric*> m_addedFabrics;
    HierarchyDeposit* m_depositBefore = nullptr;
    HierarchyDeposit* m_depositAfter = nullptr;
    bool m_ownsAdded = true;
};

}  // namespace Tandrel
