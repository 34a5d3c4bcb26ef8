#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Pattern;
class Pin;

// Pins released from the avatar. Undo attaches them again to the nearest
// avatar surface; Redo releases them.
class UnReDetachPins : public UnReFunctionCloth {
public:
    UnReDetachPins(Editor2D* editor, const std::vector<Pattern*>& patterns, const std::vector<Pin*>& pins);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_handles;
    std::vector<Pin*> m_pins;
};

}  // namespace Tandrel
