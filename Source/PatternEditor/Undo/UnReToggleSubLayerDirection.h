#pragma once

#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

namespace Tandrel {

// The direction of one sub-layer of the pattern editor's list was turned
// over; undo and redo turn it over again.
class UnReToggleSubLayerDirection : public UnReFunctionCloth {
public:
    UnReToggleSubLayerDirection(Editor2D* editor, int index);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateSubLayers; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    int m_index = 0;
};

}  // namespace Tandrel
