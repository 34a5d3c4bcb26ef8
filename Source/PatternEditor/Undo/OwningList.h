#pragma once

#include <unordered_set>
#include <vector>

namespace Tandrel {

// Makes an owning list hold what a working list holds, first and in order.
// Elements the owning list owned before that the working list no longer
// holds stay behind them, still owned: edits only drop elements from the
// working lists, and undo records may still refer to them.
template <typename List>
void AdoptIntoOwningList(const List& working, List& owning)
{
    const std::unordered_set<const void*> kept(working.begin(), working.end());
    std::vector<typename List::value_type> retired;
    for (auto* item : owning) {
        if (item != nullptr && kept.count(item) == 0)
            retired.push_back(item);
    }
    owning.clear();
    owning.insert(owning.end(), working.begin(), working.end());
    owning.insert(owning.end(), retired.begin(), retired.end());
    owning.SetOwnsElements(true);
}

}  // namespace Tandrel
