#pragma once

#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>

namespace Tandrel {

class Shape2D;

// A control point taken off a spline. The record keeps the line's curve
// type and control points from before (the removed point among them) and
// exchanges them with the line's on every run. It owns nothing: the point
// stays the line's.
class UnReDeleteCubicControlPoint : public UnReFunctionCloth {
public:
    UnReDeleteCubicControlPoint(Editor2D* editor, Shape2D* shape, const PointList& controlPointsBefore,
                                uint64_t lineIndex, int32_t curveTypeBefore);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Shape2D* m_shape = nullptr;
    PointList m_controlPoints;
    uint64_t m_lineIndex = 0;
    int32_t m_curveType = 0;
};

}  // namespace Tandrel
