#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/MathTypes.h"
#include "PatternEditor/UndoScene/GizmoTurns.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Element;

// Cloth turned in the 3D window, by one turn or by two turns about two axes
// (a free gizmo rotation). Undo turns back the last turn first; both
// directions end with the solver's motion reset.
class UnReRotateCloth : public UnReFunctionCloth {
public:
    UnReRotateCloth(Editor2D* editor, const std::vector<Element*>& elements, const vec3& axis, float angle,
                    const vec3& pivot, bool vertexMode);
    UnReRotateCloth(Editor2D* editor, const std::vector<Element*>& elements, const vec3& axis1, const vec3& axis2,
                    float angle1, float angle2, const vec3& pivot, bool vertexMode);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // The first element's turn; false (after the assertion) when it is
    // neither a pattern nor a pin.
    bool Turn(const vec3& axis, float angle);
    void Finish();

    bool m_vertexMode = false;
    std::vector<Element*> m_elements;
    ElementHandle m_first;
    GizmoTurns m_turns;
};

}  // namespace Tandrel
