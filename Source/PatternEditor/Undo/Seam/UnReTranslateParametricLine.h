#pragma once

#include "PatternEditor/Undo/ParametricLineForUndo.h"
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
    // 7 for a seam side (the cloth is recreated), 5 for a topstitch line.
    int GetUpdateLevel() const override { return m_seam != nullptr ? 7 : 5; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Element* CurrentElement() const;

    SeamLinePair* m_seam = nullptr;
    ParametricLineForUndo m_span;
};

}  // namespace Tandrel
