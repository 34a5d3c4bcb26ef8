#pragma once

#include "Avatar/Body.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace Tandrel {

// How the size loader's body table shows the body space: one table row per
// height step with the lowest step at the bottom, one column per girth
// step. The body space may come from a damaged size file, so every lookup
// is bounded and rows may hold fewer bodies than the table has columns.
class BodySpaceTable {
public:
    struct Place {
        std::size_t frame = 0;
        std::size_t sample = 0;
    };

    // The body-space place of table cell (row, column) in a table of
    // tableRows rows; none outside the table.
    static std::optional<Place> PlaceOfCell(int tableRows, int row, int column)
    {
        if (row < 0 || row >= tableRows || column < 0)
            return std::nullopt;
        return Place{static_cast<std::size_t>(tableRows - 1 - row), static_cast<std::size_t>(column)};
    }

    // The table row that shows a height step.
    static int RowOfFrame(int tableRows, std::size_t frame) { return tableRows - 1 - static_cast<int>(frame); }

    // The body at a place, or null where the (possibly ragged) space has none.
    template <typename Space>
    static auto BodyAt(Space& space, const Place& place) -> decltype(&space[0][0])
    {
        if (place.frame >= space.size() || place.sample >= space[place.frame].size())
            return nullptr;
        return &space[place.frame][place.sample];
    }
};

}  // namespace Tandrel
