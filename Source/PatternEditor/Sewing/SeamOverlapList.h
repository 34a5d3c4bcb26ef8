#pragma once

#include <cstddef>
#include <vector>

namespace Tandrel {

class SeamLine;

// Two seam sides whose spans share a stretch of one outline: sewing either
// would sew that stretch twice.
struct SeamOverlap {
    SeamLine* m_pFirst = nullptr;
    SeamLine* m_pSecond = nullptr;
};

// The overlapping seam sides a seam check found, each pair once, in the
// order found. The sides are not owned.
class SeamOverlapList {
public:
    // Appends the pair unless it is held already, in either order, or names
    // one side twice (a side registered twice on a line is no overlap).
    // Whether it was appended.
    bool Add(SeamLine* first, SeamLine* second);
    bool Contains(const SeamLine* first, const SeamLine* second) const;

    bool empty() const { return m_Overlaps.empty(); }
    std::size_t size() const { return m_Overlaps.size(); }
    const SeamOverlap& operator[](std::size_t i) const { return m_Overlaps[i]; }
    std::vector<SeamOverlap>::const_iterator begin() const { return m_Overlaps.begin(); }
    std::vector<SeamOverlap>::const_iterator end() const { return m_Overlaps.end(); }
    void clear() { m_Overlaps.clear(); }

private:
    std::vector<SeamOverlap> m_Overlaps;
};

}  // namespace Tandrel
