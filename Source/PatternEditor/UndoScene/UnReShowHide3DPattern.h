#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Pattern;

// Patterns hidden or shown in the 3D window. The record holds one
// visibility bit per pattern and exchanges it with the live one on every
// run; a pattern that has left the cloth (or is gone) keeps its state and
// its bit becomes false.
class UnReShowHide3DPattern : public UnReFunctionCloth {
public:
    // shown: each pattern's shown-in-3D flag before the edit.
    UnReShowHide3DPattern(Editor2D* editor, const std::vector<Pattern*>& patterns, std::vector<bool> shown);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const std::vector<bool>& GetShownBits() const { return m_shown; }

private:
    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_handles;
    std::vector<bool> m_shown;
};

}  // namespace Tandrel
