#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>
#include <vector>

namespace Tandrel {

class Shape2D;

// An outline line cut into pieces at new points. The record keeps the
// outline from before and exchanges it with the shape's on every run,
// together with the ends of the seam lines and outline stitches that the
// split re-anchored. The new points and lines belong to the record.
class UnReSplitLine : public UnReExchange {
public:
    UnReSplitLine(Editor2D* editor, Shape2D* shape, const PointList& pointsBefore, const LineList& linesBefore,
                  std::unique_ptr<PointList> addedPoints, std::unique_ptr<LineList> addedLines,
                  std::vector<ParametricLineForUndo> spans, std::vector<ElementSelectionState> selectionBefore,
                  std::vector<ElementSelectionState> selectionAfter);
    ~UnReSplitLine() override;

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    // The head line, then "- shapeName: <name>, <points> <lines> <spans>".
    int Print(FILE* file) const override;

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    Shape2D* m_shape = nullptr;
    PointList m_points;
    LineList m_lines;
    std::unique_ptr<PointList> m_addedPoints;
    std::unique_ptr<LineList> m_addedLines;
    std::vector<ParametricLineForUndo> m_spans;
};

}  // namespace Tandrel
