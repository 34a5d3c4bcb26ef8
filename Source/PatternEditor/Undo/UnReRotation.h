#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

// Selected shapes turned about a pivot in the 2D window. Undo turns every
// recorded shape back by the same angle, redo turns it again.
class UnReRotation : public UnReFunctionCloth {
public:
    // The transform kind (always 1) is not kept. The angle is in degrees.
    UnReRotation(Editor2D* editor, int transformKind, std::vector<ShapePointLine> snapshot, float angle,
                 const vec2& pivot);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    // 0 without entries, 2 when only patterns turned, else 6.
    int GetUpdateLevel() const override;
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override;

private:
    void Turn(Editor2D* editor, float angle);
    int Walk(bool mark) const;

    std::vector<ShapePointLine> m_shapePointLines;
    float m_angle = 0.0f;
    vec2 m_pivot;
};

}  // namespace Tandrel
