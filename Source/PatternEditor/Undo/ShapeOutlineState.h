#pragma once

#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Model/PointList.h"

#include <memory>
#include <vector>

namespace Tandrel {

class Shape2D;

// A shape's outline lists as they were before an edit of its points, kept by
// value in the edit's undo record. The copies hold the same elements as the
// shape's lists and own nothing. The two created lists collect what the edit
// makes (new points, connecting lines); copies of the state share them, and
// the record that keeps the state decides whether their contents are
// deleted or handed to the shape.
class ShapeOutlineState {
public:
    ShapeOutlineState() = default;
    explicit ShapeOutlineState(Shape2D* shape) { Capture(shape); }

    // Copies the shape's point, line and outline-stitch lists and starts two
    // empty owning created lists.
    void Capture(Shape2D* shape);

    Shape2D* shape = nullptr;
    PointList points;
    LineList lines;
    OuterLineStitchShape2DList outlineStitches;
    std::shared_ptr<PointList> createdPoints;
    std::shared_ptr<LineList> createdLines;
};

// Deletes the selected points of the captured outlines; the lines that
// close the gaps go to each capture.
void DeleteCapturedPoints(std::vector<ShapeOutlineState>& outlineStates);

}  // namespace Tandrel
