#pragma once

#include "Ingredient/ElementVector.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <vector>

namespace Tandrel {

class Measure;

// A change of the avatar's measure list (measures loaded, added or
// deleted). The record keeps the list of the other state and exchanges it
// with the avatar's on every undo and redo. It holds a count on every
// measure it keeps and on those the change created, so whichever of the
// record and the avatar lets go last deletes them, in whatever order a
// clear, a garment reset or the end of the program drops things.
class UnReChangeMeasure : public UnReFunctionAvatar {
public:
    UnReChangeMeasure(Editor2D* editor, const ElementVector<Measure*>& listBefore,
                      const std::vector<Measure*>& created, std::vector<ElementSelectionState> before,
                      std::vector<ElementSelectionState> after);
    ~UnReChangeMeasure() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const ElementVector<Measure*>& GetStoredMeasures() const { return m_measures; }
    const std::vector<Measure*>& GetCreated() const { return m_created; }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection);

    ElementVector<Measure*> m_measures;
    std::vector<Measure*> m_created;
    std::vector<ElementSelectionState> m_before;
    std::vector<ElementSelectionState> m_after;
};

}  // namespace Tandrel
