#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Line;
class Point;
class Shape2D;

// A straight outline line made a quadratic curve through a new control
// point (wasCurve false; the record owns the point), or a quadratic made
// straight (wasCurve true; the point stays the line's).
class UnReChangeToCurve : public UnReFunctionCloth {
public:
    UnReChangeToCurve(Editor2D* editor, Shape2D* shape, Line* line, Point* point, bool wasCurve,
                      std::vector<ElementSelectionState> selectionBefore,
                      std::vector<ElementSelectionState> selectionAfter);
    ~UnReChangeToCurve() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNewCloth; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // makeCurve: the line becomes the quadratic through the point.
    void Apply(Editor2D* editor, bool makeCurve, const std::vector<ElementSelectionState>& selection);

    Shape2D* m_shape = nullptr;
    Line* m_line = nullptr;
    Point* m_point = nullptr;
    bool m_wasCurve = false;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
};

}  // namespace Tandrel
