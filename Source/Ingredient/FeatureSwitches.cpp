/*
 * Holds the switches in one function-local list, and answers false for negative or too large
 * indices before reading it.
 */
#include "Ingredient/FeatureSwitches.h"

namespace Tandrel {

std::vector<bool>& FeatureSwitches::Entries()
{
    static std::vector<bool> entries;
    return entries;
}

bool FeatureSwitches::IsOn(int index)
{
    const std::vector<bool>& entries = Entries();
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() && entries[index];
}

}  // namespace Tandrel
