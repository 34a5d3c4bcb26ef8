#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>
#include <vector>

namespace Tandrel {

class Line;
class ParametricLine;
class Shape2D;

// The two lines meeting at a corner point joined into one curve through
// the point's place. The record keeps the outline from before and the ends
// of the seam lines and outline stitches that lay on the two lines, and
// exchanges both with the model on every run. The joined line belongs to
// the record.
class UnReMergeLine : public UnReExchange {
public:
    // For each span, isStart tells whether its start (true) or its end was
    // moved; endLines and endValues hold that end as it was.
    UnReMergeLine(Editor2D* editor, Shape2D* shape, const PointList& pointsBefore, const LineList& linesBefore,
                  std::unique_ptr<LineList> mergedLines, std::vector<ParametricLine*> spans,
                  std::vector<Line*> endLines, std::vector<float> endValues, std::vector<bool> isStart,
                  std::vector<ElementSelectionState> selectionBefore,
                  std::vector<ElementSelectionState> selectionAfter);
    ~UnReMergeLine() override;

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    // The head line, then "- shapeName: <name>," and the six list sizes.
    int Print(FILE* file) const override;

    const std::vector<bool>& GetIsStart() const { return m_isStart; }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    Shape2D* m_shape = nullptr;
    PointList m_points;
    LineList m_lines;
    std::unique_ptr<LineList> m_mergedLines;
    std::vector<ParametricLine*> m_spans;
    std::vector<Line*> m_endLines;
    std::vector<float> m_endValues;
    std::vector<bool> m_isStart;
};

}  // namespace Tandrel
