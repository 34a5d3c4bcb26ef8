#pragma once

#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Undo/UpdateLevel.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

namespace Tandrel {

class Element;
class SeamLinePair;

// The span of a seam side, or of a topstitch line (no seam), dragged along
// its outline; each run exchanges the span's ends with the stored ones.
class UnReTranslateParametricLine : public UnReFunctionCloth {
public:
    UnReTranslateParametricLine(Editor2D* editor, SeamLinePair* seam, const ParametricLineForUndo& spanBefore);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    // A new, rearranged cloth for a seam side; the overlays for a topstitch line.
    int GetUpdateLevel() const override { return m_seam != nullptr ? kUpdateNewClothRearranged : kUpdateOverlays; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Element* CurrentElement() const;

    SeamLinePair* m_seam = nullptr;
    ParametricLineForUndo m_span;
};

}  // namespace Tandrel
