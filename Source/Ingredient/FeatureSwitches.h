#pragma once

#include <cstddef>
#include <vector>

namespace Tandrel {

// Which features the main window offers, by index: empty until the window's
// construction fills it, and unchanged for the rest of the run. The window,
// its menus and tool bars, the property pages and some file types consult
// it. GUI thread only.
class FeatureSwitches {
public:
    static constexpr int kCount = 45;

    static std::vector<bool>& Entries();
    // False for an index the list does not hold: a feature nobody switched
    // on is not offered.
    static bool IsOn(int index);
};

}  // namespace Tandrel
