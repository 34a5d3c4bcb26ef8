#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/MathTypes.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class ClothController;
class Pattern;
class Pin;

// Pins attached to the avatar. Undo releases them and puts their cloth
// vertices back where they were; Redo attaches them again to the nearest
// avatar surface found then.
class UnReAttachPins : public UnReFunctionCloth {
public:
    // patterns: each pin's pattern; positions: each pin's cloth vertex
    // before the attachment moved it.
    UnReAttachPins(Editor2D* editor, const std::vector<Pattern*>& patterns, const std::vector<Pin*>& pins,
                   const std::vector<vec3>& positions);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override;

    // Attaches the pin's vertex to the nearest collider of the cloth and
    // keeps the hit in the pin; a pin whose pattern left the cloth is
    // skipped.
    static void ReattachPin(Pattern* pattern, Pin* pin);
    // Takes the pin off the avatar and releases its solver vertex; the
    // pattern's index in the cloth, or -1 when the pattern left the cloth
    // (it then has no solver vertex to release). Needs a cloth.
    static int32_t DetachPin(ClothController& cloth, Pattern* pattern, Pin* pin);

private:
    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_handles;
    std::vector<Pin*> m_pins;
    std::vector<vec3> m_positions;
};

}  // namespace Tandrel
