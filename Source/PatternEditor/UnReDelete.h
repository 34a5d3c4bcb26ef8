#pragma once

#include "Ingredient/PatternList.h"
#include "PatternEditor/ElementSelectionState.h"
#include "PatternEditor/SeamLinePairList.h"
#include "PatternEditor/SubLayer.h"
#include "PatternEditor/UnReFunctionCloth.h"
#include "PatternEditor/UndoPatternAndShape.h"

#include <vector>

namespace Tandrel {

class HierarchyDeposit;
class PatternEditorListSnapshot;

// Whole elements taken out of the pattern editor (patterns, seams,
// sub-layers, a pattern's children). Undo and redo exchange the editor's
// lists and the patterns' child lists with the record's copies, so removed
// elements come back at their old places. The removed elements stay in the
// document with their counts; the record frees none of them.
class UnReDelete : public UnReFunctionCloth {
public:
    // Copies the snapshot's lists and takes over its deposits (the snapshot
    // must have its deposit after). The seam list is not used.
    UnReDelete(PatternEditorListSnapshot& snapshot, const PatternList& removedPatterns,
               const SeamLinePairList& seamLinePairs, std::vector<UndoPatternAndShape> patternSnapshots,
               std::vector<ElementSelectionState> selectionBefore, std::vector<ElementSelectionState> selectionAfter);
    ~UnReDelete() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return 7; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, bool undo);

    PatternList m_patterns;
    PatternList m_removedPatterns;
    std::vector<SubLayer> m_subLayers;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    SeamLinePairList m_seamLinePairs;
    HierarchyDeposit* m_depositBefore = nullptr;
    HierarchyDeposit* m_depositAfter = nullptr;
    std::vector<UndoPatternAndShape> m_patternSnapshots;
};

}  // namespace Tandrel
