#pragma once

#include "Math/mat3.h"
#include "Math/vec2.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Tandrel {

class FabricShape2D;

// Selected shapes scaled or mirrored in the 2D window. The record keeps
// each shape's local matrix (and each print texture's texture size) from
// the other state and exchanges them with the live ones on every run.
class UnReScaling : public UnReFunctionCloth {
public:
    // Neither the transform kind nor the pivot is kept: the matrices are.
    UnReScaling(Editor2D* editor, int transformKind, std::vector<ShapePointLine> snapshot, const vec2& pivot,
                int32_t faceSide);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNewCloth; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override;

private:
    std::vector<ShapePointLine> m_shapePointLines;
    std::vector<mat3> m_matrices;
    std::map<FabricShape2D*, vec2> m_textureSizes;
    int32_t m_faceSide = 0;
};

}  // namespace Tandrel
