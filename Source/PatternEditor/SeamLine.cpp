#include "PatternEditor/SeamLine.h"

#include "PatternEditor/Segment.h"
#include "PatternEditor/Shape2D.h"

namespace Tandrel {

SeamLine::~SeamLine() = default;

void SeamLine::Reset()
{
    ParametricLine::Reset();
    m_Invalid = false;
    m_Generated = false;
    m_Picked = false;
}

void SeamLine::Set(Shape2D* shape, float r, float g, float b, Line* startLine, Line* endLine, float startT,
                   float endT, bool direction)
{
    Reset();
    ParametricLine::Init(shape, startLine, endLine, startT, endT, direction);
    m_Color = vec3(r, g, b);
}

bool SeamLine::UpdateSegments(bool useStored)
{
    m_CoveredSegments.clear();
    if (m_pShape == nullptr)
        return false;
    const SegmentList& segments = m_pShape->GetSegments();
    const float first = m_Direction ? GetStartParameter(useStored) : GetEndParameter(useStored);
    size_t start = segments.size();
    for (size_t k = 0; k < segments.size(); ++k) {
        if (segments[k]->GetStartParameter(useStored) == first) {
            start = k;
            break;
        }
    }
    if (start == segments.size())
        return false;
    for (size_t n = 0; n < segments.size(); ++n) {
        Segment* segment = segments[(start + n) % segments.size()];
        if (!ContainsRange(segment->GetStartParameter(useStored), segment->GetEndParameter(useStored), useStored))
            continue;
        if (m_Direction)
            m_CoveredSegments.push_back(segment);
        else
            m_CoveredSegments.insert(m_CoveredSegments.begin(), segment);
    }
    return true;
}

int32_t SeamLine::GetSegmentVertexIndex(size_t k, size_t j) const
{
    if (k >= m_CoveredSegments.size() || m_CoveredSegments[k] == nullptr)
        return -1;
    const Segment& segment = *m_CoveredSegments[k];
    const size_t n = segment.m_MeshIndices.size();
    if (j >= n)
        return -1;
    return segment.GetMeshIndex(m_Direction ? j : n - 1 - j);
}

}  // namespace Tandrel
