#include "Common/KeyStateTable.h"

#include <array>
#include <cstddef>

namespace Tandrel {
namespace {

// Letters, digits and the other printable keys have codes below 256; the
// special keys' codes are far higher and are not tracked.
std::array<bool, 256>& Table()
{
    static std::array<bool, 256> table{};
    return table;
}

bool InRange(int32_t key) { return key >= 0 && key < static_cast<int32_t>(Table().size()); }

}  // namespace

bool KeyStateTable::IsDown(int32_t key) { return InRange(key) && Table()[static_cast<std::size_t>(key)]; }

void KeyStateTable::SetDown(int32_t key, bool down)
{
    if (InRange(key))
        Table()[static_cast<std::size_t>(key)] = down;
}

void KeyStateTable::ReleaseAll() { Table().fill(false); }

}  // namespace Tandrel
