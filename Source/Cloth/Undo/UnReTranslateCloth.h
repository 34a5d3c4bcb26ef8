#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/MathTypes.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Element;

// Cloth moved in the 3D window: whole selected patterns, selected cloth
// vertices or pins. The record keeps the displacement, not positions, and
// replays it backwards or forwards on the current cloth selection.
class UnReTranslateCloth : public UnReFunctionCloth {
public:
    // element: the dragged pattern or pin; elements: what moved with it.
    UnReTranslateCloth(Editor2D* editor, Element* element, const std::vector<Element*>& elements, const vec3& offset,
                       bool vertexMode);

    void Undo(Editor2D* editor) override { Move(editor, -1.0f); }
    void Redo(Editor2D* editor) override { Move(editor, 1.0f); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Move(Editor2D* editor, float sign);

    Element* m_element = nullptr;
    ElementHandle m_handle;
    bool m_vertexMode = false;
    std::vector<Element*> m_elements;
    vec3 m_offset;
};

}  // namespace Tandrel
