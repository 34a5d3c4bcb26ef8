#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/vec3.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Element;

// Objects of the 3D scene moved together with the 3D tools (the avatar,
// boards, lights, the wind). The record keeps the centre of the objects in
// the other state; undo and redo move them as one so that their centre
// goes there, each keeping its offset from it.
class UnReTranslateAvatar : public UnReFunctionAvatar {
public:
    // position: the centre of the objects before the move. The mode is the
    // tool's and is kept as given.
    UnReTranslateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& position, int32_t mode);

    void Undo(Editor2D* editor) override { Exchange(editor); }
    void Redo(Editor2D* editor) override { Exchange(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const vec3& GetStoredPosition() const { return m_position; }

private:
    void Exchange(Editor2D* editor);

    int32_t m_mode = 0;
    std::vector<Element*> m_objects;
    // An object destroyed meanwhile is left out.
    std::vector<ElementHandle> m_handles;
    vec3 m_position;
};

}  // namespace Tandrel
