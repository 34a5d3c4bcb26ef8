#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Pattern;

// Grain lines turned in the 2D window: one angle per pattern from before the
// turn. Undo and redo exchange them with the live angles; a cloth takes the
// new grain directions at once.
class UnReTransformGrainLine : public UnReFunctionCloth {
public:
    UnReTransformGrainLine(Editor2D* editor, const std::vector<Pattern*>& patterns, const std::vector<float>& angles);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Pattern* LivePattern(size_t i) const;

    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_handles;
    std::vector<float> m_angles;
};

}  // namespace Tandrel
