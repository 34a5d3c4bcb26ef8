#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Line;
class Point;
class Shape2D;

// A control point added to an outline line, which becomes a spline. The
// record keeps the line's curve type and control points from before and
// exchanges them with the line's; the added point belongs to the record.
class UnReAddCubicControlPoint : public UnReExchange {
public:
    UnReAddCubicControlPoint(Editor2D* editor, Shape2D* shape, const PointList& controlPointsBefore,
                             Point* addedPoint, uint64_t lineIndex, int32_t curveTypeBefore,
                             std::vector<ElementSelectionState> selectionBefore,
                             std::vector<ElementSelectionState> selectionAfter);
    ~UnReAddCubicControlPoint() override;

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    Shape2D* m_shape = nullptr;
    PointList m_controlPoints;
    Point* m_addedPoint = nullptr;
    uint64_t m_lineIndex = 0;
    int32_t m_curveType = 0;
    // The edited line, for handing the point over when the record goes.
    Line* m_line = nullptr;
};

}  // namespace Tandrel
