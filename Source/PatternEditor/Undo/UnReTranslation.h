#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// Selected shapes, or selected points and lines inside shapes, moved in the
// 2D window. The record keeps the move itself: undo replays it with the
// opposite sign, redo as recorded.
class UnReTranslation : public UnReFunctionCloth {
public:
    // The transform kind (always 0) is not kept; moveMode and updateStitch
    // are kept for the history line only.
    UnReTranslation(Editor2D* editor, int transformKind, std::vector<ShapePointLine> snapshot, const vec2& offset,
                    int32_t moveMode, bool updateStitch);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    // 0 without entries, 1 when only whole patterns moved, else 6.
    int GetUpdateLevel() const override;
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override;

private:
    void Replay(Editor2D* editor, float sign);
    int Walk(bool mark) const;

    std::vector<ShapePointLine> m_shapePointLines;
    bool m_updateStitch = false;
    vec2 m_offset;
    int32_t m_moveMode = 0;
};

}  // namespace Tandrel
