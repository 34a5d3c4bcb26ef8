/*
 * Holds a stretch of an outline between two parameters, together with the mesh vertices along it.
 * The parameters come either from the values given at construction or, on request, from the first
 * and last boundary points.
 */
#include "PatternEditor/Segment.h"

#include "Common/TRAssert.h"

namespace Tandrel {

Segment::Segment(float start, float end, Line* line, bool direction, Pattern* pattern, Shape2D* shape)
    : m_StartParameter(start), m_EndParameter(end), m_Direction(direction), m_pLine(line), m_pPattern(pattern),
      m_pShape(shape)
{
    // The range must be strictly increasing; an empty one, with start equal to end, fails the
    // check as well.
    trAssert(start < end, "Source/PatternEditor/Segment", __LINE__);
}

// Boundary points and mesh indices are not taken from the other segment, so a copy needs its own
// before they can be queried.
Segment::Segment(const Segment& other)
    : m_StartParameter(other.m_StartParameter), m_EndParameter(other.m_EndParameter),
      m_Direction(other.m_Direction), m_pLine(other.m_pLine), m_pPattern(other.m_pPattern), m_pShape(other.m_pShape)
{
    trAssert(m_StartParameter < m_EndParameter, "Source/PatternEditor/Segment", __LINE__);
}

Segment::~Segment() = default;

float Segment::GetStartParameter(bool useBoundaryPoints) const
{
    if (!useBoundaryPoints)
        return m_StartParameter;
    // Two points are needed for a distinct front and back; with fewer, the constructed value is
    // returned instead.
    if (!trAssert(m_BoundaryPoints.size() >= 2, "Source/PatternEditor/Segment", __LINE__))
        return m_StartParameter;
    return m_BoundaryPoints.front()->GetParameter();
}

float Segment::GetEndParameter(bool useBoundaryPoints) const
{
    if (!useBoundaryPoints)
        return m_EndParameter;
    if (!trAssert(m_BoundaryPoints.size() >= 2, "Source/PatternEditor/Segment", __LINE__))
        return m_EndParameter;
    return m_BoundaryPoints.back()->GetParameter();
}

int32_t Segment::GetMeshIndex(size_t i) const
{
    // Also requires an increasing range, so -1 can come back for a valid position.
    if (!trAssert(i < m_MeshIndices.size() && m_EndParameter > m_StartParameter, "Source/PatternEditor/Segment",
                  __LINE__))
        return -1;
    return m_MeshIndices[i];
}

}  // namespace Tandrel
