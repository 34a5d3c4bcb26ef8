#include "Ingredient/SelectionStatesEqual.h"

#include <cstddef>

namespace Tandrel {

bool SelectionStatesEqual(const std::vector<ElementSelectionState>& a, const std::vector<ElementSelectionState>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const ElementSelectionState& left = a[i];
        const ElementSelectionState& right = b[i];
        // A handle whose element is gone reads as null on both sides.
        if (left.handle.Get() != right.handle.Get())
            return false;
        // Whole-vector comparison: a shorter set never matches a longer one,
        // so nothing is read past either end.
        if (left.pointBits != right.pointBits || left.lineBits != right.lineBits ||
            left.controlPointBits != right.controlPointBits || left.selectedVertices != right.selectedVertices)
            return false;
    }
    return true;
}

}  // namespace Tandrel
