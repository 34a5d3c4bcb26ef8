#pragma once

#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

namespace Tandrel {

// The first sides of seams reversed; reversing them again undoes it.
class UnReReverseSeamLine : public UnReFunctionCloth {
public:
    UnReReverseSeamLine(Editor2D* editor, const SeamLinePairList& seams);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    SeamLinePairList m_seams;
};

}  // namespace Tandrel
