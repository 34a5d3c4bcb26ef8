#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/vec3.h"
#include "PatternEditor/UndoScene/GizmoTurns.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Tandrel {

class Element;

// Objects of the 3D scene turned with the gizmo, about one axis or freely
// about two. Undo turns back in reverse order; redo turns again.
class UnReRotateAvatar : public UnReFunctionAvatar {
public:
    // One turn (radians) about the axis through the pivot.
    UnReRotateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& axis, float angle,
                     const vec3& pivot, int32_t mode);
    // A turn about axis 1, then one about axis 2.
    UnReRotateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& axis1, const vec3& axis2,
                     float angle1, float angle2, const vec3& pivot, int32_t mode);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // The objects still in the scene: boards, and whatever the scene root
    // finds by its id.
    std::vector<Element*> LiveObjects() const;
    void ClearPick() const;
    // One turn of the object about the pivot.
    std::function<bool(const vec3&, float)> TurnOf(Element* object) const;

    int32_t m_mode = 0;
    std::vector<Element*> m_objects;
    // An object destroyed meanwhile is never touched.
    std::vector<ElementHandle> m_handles;
    GizmoTurns m_turns;
};

}  // namespace Tandrel
