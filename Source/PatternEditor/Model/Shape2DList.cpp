/*
 * Finds a shape by GID, takes an anchor point from a box over the shapes' points, and drops the
 * shapes that deleting the selection would consume. Lookup and box skip null entries. Removal runs
 * through the header's RemoveConsumedShapesFrom, which asks IsConsumedBySelection about each
 * unlocked shape.
 */
#include "PatternEditor/Model/Shape2DList.h"

#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

// Defined here, where the shapes an owning list deletes are complete.
Shape2DList::Shape2DList(bool ownsElements) : ElementVector<Shape2D*>(ownsElements) {}

Shape2DList::~Shape2DList() = default;

Shape2D* Shape2DList::FindByGid(uint32_t gid) const
{
    for (Shape2D* shape : *this) {
        if (shape != nullptr && shape->GetGID() == gid)
            return shape;
    }
    return nullptr;
}

vec2 Shape2DList::GetAnchorPoint(int32_t code) const
{
    BoundingRectangle box;
    box.SetEmpty();
    for (const Shape2D* shape : *this) {
        if (shape == nullptr)
            continue;
        mat3 world;
        shape->GetWorldMatrix(world);
        for (const Point* point : shape->GetPoints())
            box.Extend(world.TransformPoint2D(point->m_Position));
    }
    return GetBoxAnchorPoint(code, box.m_Min, box.m_Max);
}

// --- consumed shapes ---

bool IsConsumedBySelection(Shape2D& shape)
{
    // The order matters: SelectionLeavesTooFewPoints marks points, so it runs only for a shape
    // that is selected in part.
    return shape.IsEntirelySelected(false) || (shape.HasSelection() && shape.SelectionLeavesTooFewPoints());
}

void Shape2DList::RemoveConsumedShapes()
{
    RemoveConsumedShapesFrom(*this);
}

// --- end consumed shapes ---

}  // namespace Tandrel
