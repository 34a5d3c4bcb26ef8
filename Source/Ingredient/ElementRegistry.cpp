#include "Ingredient/ElementRegistry.h"

#include <map>

namespace Tandrel {
namespace {

// Deliberately never freed: see the class comment. The pointer stays
// reachable, so leak checkers do not count it.
std::map<uint32_t, Element*>& Entries()
{
    static auto* entries = new std::map<uint32_t, Element*>();
    return *entries;
}

}  // namespace

Element* ElementRegistry::Lookup(uint32_t id)
{
    const std::map<uint32_t, Element*>& entries = Entries();
    const auto it = entries.find(id);
    return it == entries.end() ? nullptr : it->second;
}

void ElementRegistry::Register(uint32_t id, Element* element)
{
    Entries()[id] = element;
}

void ElementRegistry::Unregister(uint32_t id)
{
    Entries().erase(id);
}

}  // namespace Tandrel
