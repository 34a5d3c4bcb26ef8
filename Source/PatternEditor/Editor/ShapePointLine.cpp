/*
 * Builds the record an operation keeps of one shape and measures that shape's outline in world
 * coordinates.
 */
#include "PatternEditor/Editor/ShapePointLine.h"

#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

// Whether the shape is entirely selected is read here once; later selection changes do not reach
// the record. A null shape counts as not selected.
ShapePointLine::ShapePointLine(Shape2D* shape, const PointList& selectionA, const PointList& selectionB,
                               const LineList& lines, std::vector<int32_t> indices)
    : m_pShape(shape)
    , m_SelectionA(selectionA)
    , m_SelectionB(selectionB)
    , m_Lines(lines)
    , m_Indices(std::move(indices))
    , m_EntirelySelected(shape != nullptr && shape->IsEntirelySelected(true))
{
}

// The form for a move: it fills the displacements and leaves the mesh indices empty, the reverse
// of the other constructor.
ShapePointLine::ShapePointLine(Shape2D* shape, const PointList& endPoints, const PointList& controlPoints,
                               const LineList& lines, std::vector<vec2> displacements)
    : m_pShape(shape)
    , m_SelectionA(endPoints)
    , m_SelectionB(controlPoints)
    , m_Lines(lines)
    , m_EntirelySelected(shape != nullptr && shape->IsEntirelySelected(true))
    , m_Displacements(std::move(displacements))
{
}

ShapePointLine::~ShapePointLine() = default;

void ShapePointLine::ExtendBounds(vec2& min, vec2& max) const
{
    // The box only grows, so the caller must start it with real bounds or an inverted box. A null
    // shape leaves it unchanged.
    if (m_pShape == nullptr)
        return;
    mat3 world;
    m_pShape->GetWorldMatrix(world);
    for (const Point* point : m_pShape->GetPoints()) {
        const vec2 p = world.TransformPoint2D(point->m_Position);
        min = vec2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = vec2(std::max(max.x, p.x), std::max(max.y, p.y));
    }
}

}  // namespace Tandrel
