#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Pattern;

// Patterns strengthened or weakened from the 3D window. Every run gives all
// listed patterns the stored flag and stores its opposite, so undo and redo
// are one exchange.
class UnReStrengthenPattern : public UnReFunctionCloth {
public:
    // strengthened: the flag the patterns had before the edit.
    UnReStrengthenPattern(Editor2D* editor, const std::vector<Pattern*>& patterns, bool strengthened);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_handles;
    bool m_strengthened = false;
};

}  // namespace Tandrel
