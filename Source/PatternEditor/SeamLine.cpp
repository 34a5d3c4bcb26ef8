/*
 * Keeps one side of a seam as a span on a shape's outline and answers questions about it: which
 * segments it covers, which mesh vertices lie along it, and how it relates to lines and other
 * spans. UpdateSegments fills the covered list that GetSegmentVertexIndex reads, so it has to run
 * first and again when the outline's segments change. Filling, copying and reading a span start
 * with Reset, which clears the span and flags but leaves the covered segments and mesh point
 * indices as they are.
 */
#include "PatternEditor/SeamLine.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/LineList.h"
#include "PatternEditor/Segment.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"

#include <QString>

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
    // The walk below follows the outline, so a span running against it is entered at its end
    // parameter.
    const float first = m_Direction ? GetStartParameter(useStored) : GetEndParameter(useStored);
    size_t start = segments.size();
    for (size_t k = 0; k < segments.size(); ++k) {
        // This is an exact float comparison: the span must begin on the very value a segment
        // starts with, as a merely close value finds nothing.
        if (segments[k]->GetStartParameter(useStored) == first) {
            start = k;
            break;
        }
    }
    if (start == segments.size())
        return false;
    // The index wraps, so a span may run past the outline's first segment: with 4 segments and
    // start 3 the visit order is 3, 0, 1, 2.
    for (size_t n = 0; n < segments.size(); ++n) {
        Segment* segment = segments[(start + n) % segments.size()];
        if (!ContainsRange(segment->GetStartParameter(useStored), segment->GetEndParameter(useStored), useStored))
            continue;
        // Adding at the front turns outline order into seam order. If segments 3 and 0 are
        // covered, a reversed span lists them as 0, 3.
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
    // With n = 5 on a reversed span, j = 0 reads entry 4 and j = 4 reads entry 0.
    return segment.GetMeshIndex(m_Direction ? j : n - 1 - j);
}

bool SeamLine::CopyRemapped(const PatternList& oldPatterns, const SeamLine& source, const PatternList& newPatterns)
{
    Reset();
    if (!InitFromPatternCopy(oldPatterns, source, newPatterns))
        return false;
    // Beyond the span, the colour is what this function carries over; the flags stay cleared by
    // Reset, and mesh point indices are not taken from the source.
    m_Color = source.m_Color;
    return true;
}

bool SeamLine::CopyRemappedByShape(const Shape2DList& oldShapes, const SeamLine& source, const Shape2DList& newShapes)
{
    Reset();
    if (!trAssert(!oldShapes.empty() && oldShapes.size() == newShapes.size(), "Source/PatternEditor/SeamLine",
                  __LINE__))
        return false;
    if (!InitFromShapeCopy(oldShapes, source, newShapes))
        return false;
    m_Color = source.m_Color;
    return true;
}

bool SeamLine::CoversLine(const Shape2D* shape, const Line* line) const
{
    if (line == nullptr || shape == nullptr || m_pShape != shape || !IsValid(false))
        return false;
    const float start = line->ToOutlineParameter(0.0f);
    const float end = line->ToOutlineParameter(1.0f);
    // The middle catches a line that coincides with the span. For a span and a line both from 1 to
    // 2, neither end is strictly inside, but 1.5 is.
    return ContainsParameter(start, false, false) || ContainsParameter(end, false, false) ||
           ContainsParameter((start + end) * 0.5f, false, false);
}

bool SeamLine::LiesWithin(const ParametricLine* other) const
{
    if (other == nullptr || other->m_pShape != m_pShape)
        return false;
    const float start = GetStartParameter(false);
    const float end = GetEndParameter(false);
    // Both ends can touch the other span while this one runs elsewhere. With this span from 1 to 3
    // and the other going from 3 past the outline's start to 1, the middle at 2 rejects it.
    return other->ContainsParameter(start, true, false) && other->ContainsParameter(end, true, false) &&
           other->ContainsParameter((start + end) * 0.5f, true, false);
}

void SeamLine::RegisterWithLines()
{
    if (m_pShape == nullptr)
        return;
    for (Line* line : m_pShape->GetLines()) {
        if (line == nullptr)
            continue;
        // One combined test adds the seam line once per line even when both ends lie in the span.
        // The list is not searched first, so a second call adds it again, and it holds a raw
        // pointer to this object.
        if (ContainsParameter(line->ToOutlineParameter(0.0f), true, false) ||
            ContainsParameter(line->ToOutlineParameter(1.0f), true, false))
            line->m_SeamBookkeepingList.push_back(this);
    }
}

// ---- Records ----------------------------------------------------------------------------

namespace {

constexpr uint32_t kFirstBinarySeamLine = 50;
constexpr uint32_t kFirstTextMeshPoints = 32;

}  // namespace

bool SeamLine::Write(FILE* file) const
{
    // The count goes before the indices because Read sizes its array from it. After a failed
    // write, ok keeps the remaining indices from being written.
    bool ok = ParametricLine::Write(file) && WriteI32(file, static_cast<int32_t>(m_MeshPointIndices.size()));
    for (int32_t index : m_MeshPointIndices)
        ok = ok && WriteI32(file, index);
    return ok;
}

bool SeamLine::Read(FILE* file, uint32_t version, Transformer* container, uint32_t indexOffset)
{
    Reset();
    if (!ParametricLine::Read(file, version, container, indexOffset))
        return false;
    std::vector<int32_t> indices;
    // Versions from 50 on hold binary indices, 32 to 49 hold them as text, and older records have
    // none, which leaves the list empty and still succeeds.
    if (version >= kFirstBinarySeamLine) {
        int32_t count = 0;
        // The count is checked before the resize so that a damaged record cannot ask for a huge
        // array; 4 is the byte size of one index.
        if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), 4))
            return false;
        indices.resize(static_cast<size_t>(count));
        for (int32_t& index : indices) {
            if (!ReadI32(file, index))
                return false;
        }
    } else if (version >= kFirstTextMeshPoints) {
        const ScopedCNumericLocale cLocale;
        SkipLineEnd(file);
        int count = -1;
        if (std::fscanf(file, "MeshPointCount: %d", &count) != 1 || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), 2))
            return false;
        indices.resize(static_cast<size_t>(count));
        for (int32_t& index : indices) {
            if (std::fscanf(file, "%d ", &index) != 1)
                return false;
        }
    }
    // Indices are gathered locally first, so a failure halfway leaves the member list untouched,
    // although the span has already been replaced.
    m_MeshPointIndices.insert(m_MeshPointIndices.end(), indices.begin(), indices.end());
    return true;
}

}  // namespace Tandrel
