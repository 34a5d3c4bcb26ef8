#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/MathTypes.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Pattern;
class SeamLinePair;

// Patterns activated, deactivated, frozen or unfrozen, and seams switched on
// or off. The record holds the flags to give back and the 3D positions of
// every pattern of the cloth; each run exchanges both with the live ones,
// invalidates the cloth and stops the simulation.
class UnReActivatePatternAndSeamLine : public UnReFunctionCloth {
public:
    // allPatterns: the cloth's pattern list (empty for seam-only edits);
    // activeBits, frozenBits: the changed patterns' flags before the edit.
    // Bit vectors of the wrong length make a record that changes no flag,
    // position or seam.
    UnReActivatePatternAndSeamLine(Editor2D* editor, const std::vector<Pattern*>& allPatterns,
                                   const std::vector<Pattern*>& changedPatterns,
                                   const std::vector<SeamLinePair*>& seams, const std::vector<bool>& activeBits,
                                   const std::vector<bool>& frozenBits);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // The live patterns of the whole list; empty when one is gone, so that
    // no position is written.
    std::vector<Pattern*> LivePatterns() const;
    void CapturePositions(const std::vector<Pattern*>& patterns, std::vector<std::vector<vec3>>& positions,
                          std::vector<uint32_t>& counts) const;
    void RequestRedraws() const;
    // The scene tree shows the live seams' new state.
    void ShowSeamsInSceneTree() const;

    std::vector<Pattern*> m_allPatterns;
    std::vector<ElementHandle> m_allHandles;
    std::vector<Pattern*> m_changedPatterns;
    std::vector<ElementHandle> m_changedHandles;
    std::vector<SeamLinePair*> m_seams;
    std::vector<ElementHandle> m_seamHandles;
    std::vector<bool> m_activeBits;
    std::vector<bool> m_frozenBits;
    std::vector<std::vector<vec3>> m_positions;
    std::vector<uint32_t> m_vertexCounts;
};

}  // namespace Tandrel
