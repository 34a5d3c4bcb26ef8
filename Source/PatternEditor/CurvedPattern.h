#pragma once

#include "PatternEditor/Pattern.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// A pattern piece that keeps a 3D shape of its own: its triangle mesh is
// stored rather than generated, and its bending hinges rest at the folds
// recorded from the first cloth built with it.
class CurvedPattern : public Pattern {
public:
    CurvedPattern() = default;

    bool HasFolds() const { return m_HasFolds; }
    void SetHasFolds(bool folds) { m_HasFolds = folds; }
    // The solver hinges of the piece in the current cloth, in build order.
    std::vector<uint32_t>& GetWingIndices() { return m_WingIndices; }
    // One rest fold per hinge, in the same order; empty until recorded.
    std::vector<float>& GetStoredFolds() { return m_StoredFolds; }

private:
    bool m_HasFolds = false;
    std::vector<uint32_t> m_WingIndices;
    std::vector<float> m_StoredFolds;
};

}  // namespace Tandrel
