/*
 * Pairs an element's address with its id, so a stale pointer is only compared with the registry's
 * answer, never followed.
 */
#include "Ingredient/ElementHandle.h"

#include "Ingredient/Element.h"
#include "Ingredient/ElementRegistry.h"

namespace Tandrel {

ElementHandle::ElementHandle(Element* element)
    : m_element(element), m_id(element != nullptr ? element->GetId() : 0)
{
}

Element* ElementHandle::Get() const
{
    if (m_element == nullptr || ElementRegistry::Lookup(m_id) != m_element)
        return nullptr;
    return m_element;
}

}  // namespace Tandrel
