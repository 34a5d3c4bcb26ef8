#pragma once

#include "Ingredient/PatternList.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"
#include "PatternEditor/Undo/UndoPatternAndShape.h"

#include <memory>
#include <vector>

namespace Tandrel {

class PatternEditorSnapshot;

// A structural edit of the pattern editor's lists (above all the deletion
// of the 2D selection), undone by exchanging whole lists: the editor's
// patterns, seams and sub-layers, the changed patterns' child lists and
// notches, and the outlines whose points were partly deleted. Each run
// flips the model between before and after and restores the hierarchy and
// the selection of that side. The lines that closed the gaps of a point
// deletion belong to the record.
class UnReDelete : public UnReFunctionCloth {
public:
    // Takes over the snapshot's deposits. The seam list is not used.
    UnReDelete(PatternEditorSnapshot& snapshot, const PatternList& removedPatterns, const SeamLinePairList& seams,
               std::vector<UndoPatternAndShape> patternSnapshots, std::vector<ShapeOutlineState> outlineStates,
               std::vector<ElementSelectionState> selectionBefore,
               std::vector<ElementSelectionState> selectionAfter);
    ~UnReDelete() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    // Marks the removed patterns only.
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
    std::unique_ptr<HierarchyDeposit> m_depositBefore;
    std::unique_ptr<HierarchyDeposit> m_depositAfter;
    std::vector<UndoPatternAndShape> m_patternSnapshots;
    std::vector<ShapeOutlineState> m_outlineStates;
};

}  // namespace Tandrel
