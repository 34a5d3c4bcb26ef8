#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/UBPOnSegmentList.h"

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
    // Unless skipRange, the range and a division count of int(length x
    // density); with skipRange the range comes from the boundary points
    // (parameters 0 and 1, count 0). The set is not stored.
    Segment(float start, float end, bool direction, Pattern* pattern, Shape2D* shape, SegmentSet* set,
            bool skipRange, bool excluded, float density);
    Segment(float start, float end, Line* line, bool direction, Pattern* pattern, Shape2D* shape);
    // Range, direction, line, pattern and shape; no boundary points, indices,
    // division count, exclusion or set.
    Segment(const Segment& other);
    Segment& operator=(const Segment&) = delete;
    virtual ~Segment();

    // With useBoundaryPoints, the outline parameter of the first or last
    // entry (at least two entries required).
    float GetStartParameter(bool useBoundaryPoints) const;
    float GetEndParameter(bool useBoundaryPoints) const;
    // Store the value only without useBoundaryPoints.
    void SetStartParameter(float value, bool useBoundaryPoints);
    void SetEndParameter(float value, bool useBoundaryPoints);
    // The outline length between start and end; useStored takes the shape's
    // stored outline length, else it is measured again. 0 without a shape.
    float GetLength(bool useStored) const;
    // Length over (division count + 1), or with useBoundaryPoints the
    // shortest distance between consecutive boundary points.
    float GetMinimumSpacing(bool useBoundaryPoints) const;
    // The division count for a wanted number of points: 0 for none or no
    // number, at most the largest int for a damaged length or density.
    static int32_t DivisionCountOf(double count);
    // Division point i of division count (i from 0): i + 1 parts of count + 1
    // along the range. False without divisions.
    bool GetDivisionPoint(vec2& out, int32_t i) const;
    // Mesh vertex index of entry i; -1 when out of range.
    int32_t GetMeshIndex(size_t i) const;
    // The point at outline parameter x, interpolated between the boundary
    // points bracketing it. False when no pair brackets x.
    bool GetPointAtParameter(vec2& out, float x) const;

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
