#pragma once

#include "PatternEditor/ParametricLine.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Line;
class PatternList;
class Segment;
class Shape2DList;
class Transformer;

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

    // The span on the copied pattern (or internal shape) at the source's
    // place in the parallel list, with the source's colour. False (reset)
    // when the place has no counterpart.
    bool CopyRemapped(const PatternList& oldPatterns, const SeamLine& source, const PatternList& newPatterns);
    // The same for one flat list of shapes; both lists must be non-empty and
    // of one length.
    bool CopyRemappedByShape(const Shape2DList& oldShapes, const SeamLine& source, const Shape2DList& newShapes);

    // Valid, on the shape, and the line's outline start, end or middle lies
    // strictly inside the span.
    bool CoversLine(const Shape2D* shape, const Line* line) const;
    // This span's start, end and their mean lie inside the other's, ends
    // included.
    bool LiesWithin(const ParametricLine* other) const;
    // Every outline line whose start (or else end) lies in the span lists
    // this seam line.
    void RegisterWithLines();

    // The span record, then the mesh point indices.
    bool Write(FILE* file) const;
    // Reset, the span record (shapes among the container's children from
    // indexOffset on), then the stream's mesh point indices appended. False
    // for a damaged record.
    bool Read(FILE* file, uint32_t version, Transformer* container, uint32_t indexOffset);

    bool m_Picked = false;
    std::vector<Segment*> m_CoveredSegments;
    std::vector<int32_t> m_MeshPointIndices;
    bool m_Invalid = false;
    bool m_Generated = false;
};

}  // namespace Tandrel
