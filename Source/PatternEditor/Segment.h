#pragma once

#include "PatternEditor/UBPOnSegmentList.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Line;
class Pattern;
class SegmentSet;
class Shape2D;

// A run of one outline between two outline parameters, on which the cloth
// preparation places boundary points and the mesh its vertices. Segments
// sewn to each other share a SegmentSet. The shape's SegmentList owns them.
class Segment {
public:
    Segment() = default;
    Segment(float start, float end, Line* line, bool direction, Pattern* pattern, Shape2D* shape);
    // Range, direction, line, pattern and shape; no boundary points, indices,
    // division count, exclusion or set.
    Segment(const Segment& other);
    Segment& operator=(const Segment&) = delete;
    virtual ~Segment();

    // With useBoundaryPoints, the boundary-point parameter of the first or
    // last entry (at least two entries required).
    float GetStartParameter(bool useBoundaryPoints) const;
    float GetEndParameter(bool useBoundaryPoints) const;
    // Mesh vertex index of entry i; -1 when out of range.
    int32_t GetMeshIndex(size_t i) const;

    float m_StartParameter = 0.0f;
    float m_EndParameter = 1.0f;
    // Orientation within the segment set.
    bool m_Direction = true;
    Line* m_pLine = nullptr;
    SegmentSet* m_pSegmentSet = nullptr;
    Pattern* m_pPattern = nullptr;
    Shape2D* m_pShape = nullptr;
    // Points placed inside the segment before meshing.
    int32_t m_DivisionCount = 0;
    std::vector<int32_t> m_MeshIndices;
    UBPOnSegmentList m_BoundaryPoints;
    // Left out of the pattern mesh.
    bool m_Excluded = false;
};

}  // namespace Tandrel
