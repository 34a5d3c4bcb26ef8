#pragma once

#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

namespace Tandrel {

// The seam-line shown flag of seams changed; each run inverts the flag of
// every recorded seam (the command records only seams whose flag changed).
class UnReShowHideSeamLine : public UnReFunctionCloth {
public:
    UnReShowHideSeamLine(Editor2D* editor, const SeamLinePairList& seams);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    SeamLinePairList m_seams;
};

}  // namespace Tandrel
