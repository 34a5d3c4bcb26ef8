#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <vector>

namespace Tandrel {

class Measure;

// Measures whose shown flag was switched; undo and redo switch each of them
// back. The record holds a count on its measures while it lives.
class UnReShowHideMeasure : public UnReFunctionAvatar {
public:
    UnReShowHideMeasure(Editor2D* editor, const std::vector<Measure*>& measures);
    ~UnReShowHideMeasure() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const ElementVector<Measure*>& GetMeasures() const { return m_measures; }

private:
    void Toggle(Editor2D* editor);

    ElementVector<Measure*> m_measures;
};

}  // namespace Tandrel
