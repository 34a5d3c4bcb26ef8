#pragma once

#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

// The pattern editor's sub-layer list gained or lost entries: the record
// holds the other whole list and exchanges it with the editor's.
class UnReChangeSubLayerList : public UnReFunctionCloth {
public:
    // listBefore: the editor's list before the edit, copied.
    UnReChangeSubLayerList(Editor2D* editor, std::vector<SubLayer> listBefore);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    // The next synchronisation applies the layer order to the existing cloth.
    int GetUpdateLevel() const override { return kUpdateSubLayers; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const std::vector<SubLayer>& GetSubLayers() const { return m_subLayers; }

private:
    std::vector<SubLayer> m_subLayers;
};

}  // namespace Tandrel
