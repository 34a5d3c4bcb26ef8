#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/ElementType.h"

#include <vector>

// The fabric pages refresh their rows only for a selection led by a fabric
// or a pattern (whose fabric they then show); for any other the rows keep
// what they showed.
inline bool IsLedByFabricOrPattern(const std::vector<Tandrel::Element*>& elements)
{
    if (elements.empty() || elements.front() == nullptr)
        return false;
    const int type = elements.front()->GetType();
    return type == Tandrel::kElementTypeFabric || type == Tandrel::kElementTypePattern;
}
