#pragma once

#include "Avatar/Arrangement.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/PatternList.h"
#include "Math/mat4.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

// Patterns placed on an arrangement point. The record keeps each pattern's
// placement from the other state and exchanges it with the pattern's on
// undo and redo; the selection before or after the click comes back with it.
class UnReSetArrangementPoint : public UnReFunctionCloth {
public:
    // Each pattern's arrangement and placement as it is, taken before the
    // patterns are placed; draped tells whether one of them holds a draped
    // shape, which the placement loses.
    struct Placements {
        std::vector<Arrangement> arrangements;
        std::vector<mat4> matrices;
        bool draped = false;
    };
    static Placements Remember(const PatternList& patterns);

    // arrangements and matrices: one per pattern, as they were before the
    // placement.
    UnReSetArrangementPoint(Editor2D* editor, const PatternList& patterns, std::vector<Arrangement> arrangements,
                            std::vector<mat4> matrices, std::vector<ElementSelectionState> before,
                            std::vector<ElementSelectionState> after);

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    void SwapState(Editor2D* editor, bool undo) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    PatternList m_patterns;
    // A pattern deleted meanwhile is skipped.
    std::vector<ElementHandle> m_handles;
    std::vector<Arrangement> m_arrangements;
    std::vector<mat4> m_matrices;
    std::vector<ElementSelectionState> m_before;
    std::vector<ElementSelectionState> m_after;
};

}  // namespace Tandrel
