#pragma once

#include "PatternEditor/ParametricLine.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Segment;

// One side of a seam: a span of an outline with what sewing needs of it.
class SeamLine : public ParametricLine {
public:
    SeamLine() = default;
    SeamLine(const SeamLine&) = default;
    SeamLine& operator=(const SeamLine&) = default;
    ~SeamLine() override;

    // The span reset, then the picked, invalid and generated flags.
    void Reset();
    // Reset, the span (canonical ends), then the colour.
    void Set(Shape2D* shape, float r, float g, float b, Line* startLine, Line* endLine, float startT, float endT,
             bool direction);
    // The outline segments the span covers, in seam order (possibly none).
    // False when no segment starts where the span starts.
    bool UpdateSegments(bool useStored);
    // The mesh vertex at position j of covered segment k in seam order
    // (against the outline counted from the segment's far end); -1 when k
    // or j names no entry.
    int32_t GetSegmentVertexIndex(size_t k, size_t j) const;

    bool m_Picked = false;
    std::vector<Segment*> m_CoveredSegments;
    std::vector<int32_t> m_MeshPointIndices;
    bool m_Invalid = false;
    bool m_Generated = false;
};

}  // namespace Tandrel
