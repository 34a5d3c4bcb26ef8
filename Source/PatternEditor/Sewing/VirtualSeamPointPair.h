#pragma once

#include "PatternEditor/Sewing/VirtualSeamPoint.h"

namespace Tandrel {

// The two ends a seam joins; connecting them merges their boundary points.
class VirtualSeamPointPair {
public:
    // Nothing when either end has no boundary point or the two are already
    // connected; otherwise the representatives are merged.
    void Connect();

    VirtualSeamPoint m_A;
    VirtualSeamPoint m_B;
    bool m_Used = false;
};

}  // namespace Tandrel
