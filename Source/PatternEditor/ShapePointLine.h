#pragma once

#include "Ingredient/vec2.h"
#include "PatternEditor/LineList.h"
#include "PatternEditor/PointList.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Shape2D;

// What an editor operation keeps of one shape it works on: two point
// selections, a line list and mesh vertex indices, and whether the shape
// was entirely selected when the record was made. The copies delete their
// elements only where their source lists owned them.
class ShapePointLine {
public:
    ShapePointLine(Shape2D* shape, const PointList& selectionA, const PointList& selectionB, const LineList& lines,
                   std::vector<int32_t> indices);
    ShapePointLine(const ShapePointLine&) = delete;
    ShapePointLine& operator=(const ShapePointLine&) = delete;
    virtual ~ShapePointLine();

    // Extends the box by the world positions of the shape's outline points.
    void ExtendBounds(vec2& min, vec2& max) const;

    Shape2D* m_pShape = nullptr;
    PointList m_SelectionA;
    PointList m_SelectionB;
    LineList m_Lines;
    std::vector<int32_t> m_Indices;
    bool m_EntirelySelected = false;
};

}  // namespace Tandrel
