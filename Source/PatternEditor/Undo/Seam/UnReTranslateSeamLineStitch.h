#pragma once

#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

namespace Tandrel {

class SeamLinePair;
class SeamLineStitchShape2DPair;

// A seam's topstitch pair dragged to another range of the seam; each run
// puts the stored range back and keeps the pair's range instead.
class UnReTranslateSeamLineStitch : public UnReFunctionCloth {
public:
    UnReTranslateSeamLineStitch(Editor2D* editor, SeamLinePair* seam, SeamLineStitchShape2DPair* stitchPair,
                                float t0, float t1);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateOverlays; }
    // A record without its seam fails the assertion and marks nothing.
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    SeamLinePair* m_seam = nullptr;
    SeamLineStitchShape2DPair* m_stitchPair = nullptr;
    float m_t0 = 0.0f;
    float m_t1 = 0.0f;
};

}  // namespace Tandrel
