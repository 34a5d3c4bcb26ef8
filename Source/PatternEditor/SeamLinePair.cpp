#include "PatternEditor/SeamLinePair.h"

#include "Ingredient/ElementType.h"
#include "PatternEditor/Shape2D.h"

namespace Tandrel {

bool SeamLinePair::ConnectsSewableShapes() const
{
    const Shape2D* a = m_SideA.m_pShape;
    const Shape2D* b = m_SideB.m_pShape;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->GetType() == kElementTypePattern && b->GetType() == kElementTypePattern)
        return true;
    return a->GetType() == kElementTypeShape2D && b->GetType() == kElementTypeShape2D && a->IsHole() && b->IsHole();
}

}  // namespace Tandrel
