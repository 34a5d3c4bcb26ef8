#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

// Base of the records that keep a copy of what their edit changed and
// exchange it with the model's on every run, then put back the selection of
// that run: the one from before the edit for an undo, the one after it for a
// redo.
class UnReExchange : public UnReFunctionCloth {
public:
    void Undo(Editor2D* editor) override { Exchange(editor, m_selectionBefore); }
    void Redo(Editor2D* editor) override { Exchange(editor, m_selectionAfter); }

protected:
    UnReExchange(Editor2D* editor, std::vector<ElementSelectionState> selectionBefore,
                 std::vector<ElementSelectionState> selectionAfter);

    // Exchanges the record's copies with the model and puts the selection back.
    virtual void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) = 0;

    // The run of a record whose copy is one model list: the synchronisation
    // flag, the two lists, and the selection with the scene tree rebuilt.
    template <typename List>
    void ExchangeList(Editor2D* editor, List* model, List& copy, const std::vector<ElementSelectionState>& selection)
    {
        SwapSyncFlag(editor);
        if (model != nullptr)
            ExchangeLists(*model, copy);
        RestoreSelectionAndRebuildTree(selection);
    }

    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
};

}  // namespace Tandrel
