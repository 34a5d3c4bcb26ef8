#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Shape2D;

// All patterns, or all internal shapes, locked or unlocked at once. The
// record keeps each shape's lock flag from before the edit and the pattern
// editor's flag word, and exchanges both with the live ones on every undo
// and redo, so shapes that already had the new state keep it. Locking
// changes no geometry.
class UnReShapeLockState : public UnReFunctionCloth {
public:
    // previousLocked: each shape's flag before the edit, in shape order.
    UnReShapeLockState(Editor2D* editor, std::vector<Shape2D*> shapes, std::vector<bool> previousLocked,
                       int32_t lockFlags);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Shape2D*> m_shapes;
    std::vector<ElementHandle> m_handles;
    std::vector<bool> m_locked;
    int32_t m_lockFlags = 0;
    bool m_consistent = true;
};

}  // namespace Tandrel
