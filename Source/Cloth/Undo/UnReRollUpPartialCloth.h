#pragma once

#include "Cloth/ClothController.h"
#include "Math/vec3.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

namespace Tandrel {

// Part of the cloth rolled up (flipped over) in the 3D window. Both
// directions roll the vertex selection the roll-up acted on, selecting it
// first and exchanging the picked vertex with the stored one. Undo leaves
// that selection on and keeps the one it found, which redo puts back.
class UnReRollUpPartialCloth : public UnReFunctionCloth {
public:
    using VertexRefSet = ClothController::VertexRefSet;
    using VertexRef = ClothController::VertexRef;

    UnReRollUpPartialCloth(Editor2D* editor, const VertexRefSet& vertices, const VertexRef& picked, const vec3& axis,
                           float angle, const vec3& planeNormal, const vec3& pivot);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // Selects the roll-up's vertices, exchanges the picked vertex and rolls
    // by the angle; the selection found comes back. False when nothing ran.
    bool Roll(Editor2D* editor, float angle, VertexRefSet& found);

    VertexRefSet m_vertices;
    VertexRefSet m_selectionBeforeUndo;
    VertexRef m_picked;
    vec3 m_axis;
    vec3 m_planeNormal;
    float m_angle = 0.0f;
    vec3 m_pivot;
};

}  // namespace Tandrel
