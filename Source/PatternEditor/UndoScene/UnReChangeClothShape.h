#pragma once

#include "Avatar/Arrangement.h"
#include "Ingredient/ElementHandle.h"
#include "Math/mat4.h"
#include "Math/vec3.h"
#include "PatternEditor/UndoScene/ColliderSnapshot.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Pattern;
class PatternList;
class SeamLinePair;
class SeamLinePairList;

// The cloth's 3D state when a simulation starts: every pattern's points,
// Draped flag, placement and arrangement, and every seam's sewn mark. Each
// run exchanges that state with the live one and stops the simulation, so
// undo gives back the cloth from before the run and redo the simulated one.
// Both states belong to the bodies as they stood then: once a body has
// moved (a pose, a motion), the run still stops but the cloth stays as it
// lies on the body now.
class UnReChangeClothShape : public UnReFunctionCloth {
public:
    UnReChangeClothShape(Editor2D* editor, const PatternList& patterns, const SeamLinePairList& pairs);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    struct PatternState {
        std::vector<vec3> positions;
        uint32_t vertexCount = 0;
        bool draped = false;
        mat4 placement;
        Arrangement arrangement;
    };
    static PatternState Capture(const Pattern& pattern);
    // Whether every pattern lives and still has its stored vertex count.
    bool MatchesLiveMeshes() const;

    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_patternHandles;
    std::vector<PatternState> m_states;
    std::vector<SeamLinePair*> m_pairs;
    std::vector<ElementHandle> m_pairHandles;
    std::vector<bool> m_sewn;
    ColliderSnapshot m_bodies;
};

}  // namespace Tandrel
