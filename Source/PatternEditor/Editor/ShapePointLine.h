#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/PointList.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Shape2D;

// What an editor operation keeps of one shape it works on: two point
// selections, a line list and mesh vertex indices, and whether the shape
// was entirely selected when the record was made. The copies delete their
// elements only where their source lists owned them.
//
// For a move, selection A holds the end points that move by their own
// displacement and selection B the curve control points carried along; the
// displacements (world millimetres) follow the same order, A's first. A
// snapshot for a move holds lists that own nothing, so it is copied by value.
class ShapePointLine {
public:
    ShapePointLine(Shape2D* shape, const PointList& selectionA, const PointList& selectionB, const LineList& lines,
                   std::vector<int32_t> indices);
    ShapePointLine(Shape2D* shape, const PointList& endPoints, const PointList& controlPoints, const LineList& lines,
                   std::vector<vec2> displacements);
    ShapePointLine(const ShapePointLine&) = default;
    ShapePointLine& operator=(const ShapePointLine&) = default;
    virtual ~ShapePointLine();

    // Extends the box by the world positions of the shape's outline points.
    void ExtendBounds(vec2& min, vec2& max) const;

    Shape2D* m_pShape = nullptr;
    PointList m_SelectionA;
    PointList m_SelectionB;
    LineList m_Lines;
    std::vector<int32_t> m_Indices;
    bool m_EntirelySelected = false;
    std::vector<vec2> m_Displacements;
};

}  // namespace Tandrel
