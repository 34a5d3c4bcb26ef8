#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Shape2D;

// Internal shapes turned into holes or back: each undo or redo turns every
// recorded shape's hole flag over and gives it the matching colour. The
// conversion only gathers shapes whose flag it changes, so turning over is
// exact. A hole change makes the next synchronisation recreate the cloth.
class UnReConvertToHole : public UnReFunctionCloth {
public:
    UnReConvertToHole(Editor2D* editor, std::vector<Shape2D*> shapes);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Shape2D*> m_shapes;
    std::vector<ElementHandle> m_handles;
};

}  // namespace Tandrel
