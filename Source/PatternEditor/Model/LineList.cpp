#include "PatternEditor/Model/LineList.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Common/PacxRecords.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tandrel {

void LineList::CopyFrom(const LineList& other, PointList* points)
{
    Clear(false);
    m_pPointList = points;
    reserve(other.size());
    for (const Line* source : other) {
        auto* line = new Line();
        *line = *source;
        push_back(line);
    }
    if (points == nullptr)
        return;
    const auto rebind = [&](const Point* sourcePoint) -> Point* {
        if (sourcePoint == nullptr)
            return nullptr;
        if (!trAssert(sourcePoint->m_Index < points->size(), kLineSource, __LINE__))
            return nullptr;
        return (*points)[sourcePoint->m_Index];
    };
    for (size_t i = 0; i < size(); ++i) {
        (*this)[i]->m_pStartPoint = rebind(other[i]->m_pStartPoint);
        (*this)[i]->m_pEndPoint = rebind(other[i]->m_pEndPoint);
    }
}

void LineList::CollectSelected(const LineList& other)
{
    clear();
    SetOwnsElements(false);
    for (Line* line : other) {
        if (line->m_Selected)
            push_back(line);
    }
}

bool LineList::BuildFromOutlineRecords(const std::vector<PacxLineRecord>& records, const PointList& shapePoints,
                                       bool closed, uint32_t ownerId)
{
    bool ok = true;
    uint32_t start = 0;
    const size_t count = records.size();
    for (size_t i = 0; i < count; ++i) {
        const auto entries = static_cast<uint32_t>(records[i].m_Points.size());
        const bool last = i + 1 == count;
        // An open outline's last run also holds the outline's end point.
        uint32_t end = start + entries;
        if (!closed && last) {
            if (entries == 0) {
                ok = false;
                end = start;
            } else {
                end = start + entries - 1;
            }
        }
        auto* line = new Line();
        ok = line->InitFromOutlineRecord(records[i], start, end, shapePoints, closed, last, ownerId) && ok;
        push_back(line);
        start = end;
    }
    return ok;
}

// ---- Outline shape ---------------------------------------------------------------

bool LineList::IsClosed() const
{
    if (!trAssert(!empty(), kLineSource, AssertionCode::LineListEmpty))
        return false;
    return back()->m_pEndPoint == front()->m_pStartPoint;
}

void LineList::RenumberLines()
{
    for (size_t i = 0; i < size(); ++i)
        (*this)[i]->m_Index = static_cast<uint32_t>(i);
}

bool LineList::AreAllSelected() const
{
    return !empty() && std::all_of(begin(), end(), [](const Line* line) { return line->m_Selected; });
}

void LineList::SelectAll()
{
    for (Line* line : *this)
        line->Select();
}

void LineList::UnselectAll()
{
    for (Line* line : *this)
        line->Unselect();
}

bool LineList::HasSelectedLine() const
{
    return std::any_of(begin(), end(), [](const Line* line) { return line->m_Selected; });
}

uint32_t LineList::CountSelected() const
{
    return static_cast<uint32_t>(std::count_if(begin(), end(), [](const Line* line) { return line->m_Selected; }));
}

void LineList::UpdateAllSamples()
{
    for (Line* line : *this)
        line->UpdateSamples();
}

bool LineList::FindShortLine(uint32_t& index) const
{
    if (empty())
        return false;
    if (size() == 1 && IsClosed() && front()->IsCurve())
        return false;
    for (size_t i = 0; i < size(); ++i) {
        const Line* line = (*this)[i];
        if (line->m_pStartPoint == nullptr || line->m_pEndPoint == nullptr)
            continue;
        if (Distance(line->m_pStartPoint->m_Position, line->m_pEndPoint->m_Position) < 0.1f) {
            index = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

// ---- Parametrisation -----------------------------------------------------------

float LineList::GetTotalLength(const mat3& transform) const
{
    float total = 0.0f;
    for (const Line* line : *this)
        total += line->GetLength(transform);
    return total;
}

void LineList::UpdateOutlineParameters(const mat3& transform)
{
    m_TotalLength = GetTotalLength(transform);
    if (empty())
        return;
    // An outline of no length cannot share its parameter by length; its lines
    // share it equally, so every parameter still names one line.
    const bool hasLength = m_TotalLength > 0.0f && std::isfinite(m_TotalLength);
    const auto count = static_cast<float>(size());
    float sum = 0.0f;
    for (size_t i = 0; i < size(); ++i) {
        Line* line = (*this)[i];
        if (hasLength) {
            line->m_OutlineStart = sum / m_TotalLength;
            sum += line->GetLength(transform);
            line->m_OutlineEnd = sum / m_TotalLength;
        } else {
            line->m_OutlineStart = static_cast<float>(i) / count;
            line->m_OutlineEnd = static_cast<float>(i + 1) / count;
        }
        if (line->IsCurve())
            line->UpdateSampleParameters(transform);
    }
    back()->m_OutlineEnd = 1.0f;
}

Line* LineList::FindLineAtParameter(float x, float& t) const
{
    if (!trAssert(!empty(), kLineSource, __LINE__))
        return nullptr;
    for (Line* line : *this) {
        if (line->m_OutlineEnd >= x) {
            const float span = line->m_OutlineEnd - line->m_OutlineStart;
            // A line of no length takes the parameter at its start.
            t = span != 0.0f ? (x - line->m_OutlineStart) / span : 0.0f;
            if (!trAssert(t >= 0.0f && t <= 1.0f, kLineSource, __LINE__))
                t = std::clamp(t, 0.0f, 1.0f);
            return line;
        }
    }
    trAssert(false, kLineSource, __LINE__);
    t = 1.0f;
    return back();
}

void LineList::EvaluateAtOutlineParameter(vec2& out, float x) const
{
    float t = 0.0f;
    if (const Line* line = FindLineAtParameter(x, t))
        line->Evaluate(out, t);
}

// ---- Distances along the outline ---------------------------------------------------

float LineList::GetParameterDelta(float a, float b) const
{
    float d = b - a;
    if (!empty() && IsClosed() && std::fabs(d) >= 0.5f)
        d = d > 0.0f ? d - 1.0f : d + 1.0f;
    return d;
}

float LineList::GetSignedOutlineDistance(float a, float b) const { return GetParameterDelta(a, b) * m_TotalLength; }

float LineList::GetDistanceBetween(const Line& lineA, float tA, const Line& lineB, float tB) const
{
    return GetParameterDelta(lineA.ToOutlineParameter(tA), lineB.ToOutlineParameter(tB)) * m_TotalLength;
}

float LineList::GetOutlineDistance(float a, float b, bool bySegments) const
{
    return std::fabs(a - b) * (bySegments ? m_SegmentLength : m_TotalLength);
}

float LineList::GetDirectedDistance(float a, float b, bool forward, bool bySegments) const
{
    const float length = bySegments ? m_SegmentLength : m_TotalLength;
    const bool closed = !empty() && IsClosed();
    if (!closed) {
        if ((forward && b >= a) || (!forward && a >= b))
            return std::fabs(a - b) * length;
        return -1.0f;
    }
    if (forward) {
        if (a == 1.0f)
            a = 0.0f;
        if (b == 0.0f)
            b = 1.0f;
        return b >= a ? std::fabs(a - b) * length : length - std::fabs(a - b) * length;
    }
    if (a == 0.0f)
        a = 1.0f;
    if (b == 1.0f)
        b = 0.0f;
    return a >= b ? std::fabs(a - b) * length : length - std::fabs(a - b) * length;
}

void LineList::SnapLineParameter(const std::vector<Line*>& snapLines, const std::vector<float>& snapParameters,
                                 const Line& line, float& t, float tolerance, bool endsFirst) const
{
    const float x = line.ToOutlineParameter(t);
    float best = FLT_MAX;
    float result = t;
    const auto consider = [&](float c) {
        const float distance = std::fabs(GetParameterDelta(line.ToOutlineParameter(c), x)) * m_TotalLength;
        if (distance < best) {
            best = distance;
            result = c;
        }
    };
    const auto examineEnds = [&] {
        consider(0.0f);
        consider(1.0f);
    };
    const auto examineSnaps = [&] {
        const size_t count = std::min(snapLines.size(), snapParameters.size());
        for (size_t k = 0; k < count; ++k) {
            if (snapLines[k] == &line)
                consider(snapParameters[k]);
        }
    };
    if (endsFirst)
        examineEnds();
    else
        examineSnaps();
    if (best < tolerance) {
        t = result;
        return;
    }
    if (endsFirst)
        examineSnaps();
    else
        examineEnds();
    if (best < tolerance)
        t = result;
}

// ---- Navigation --------------------------------------------------------------------

Line* LineList::GetPreviousLine(uint32_t index) const
{
    if (size() <= 1 || index >= size())
        return nullptr;
    if (index > 0)
        return (*this)[index - 1];
    return IsClosed() ? back() : nullptr;
}

Line* LineList::GetNextLine(uint32_t index) const
{
    if (size() <= 1 || index >= size())
        return nullptr;
    if (size_t(index) + 1 < size())
        return (*this)[index + 1];
    return IsClosed() ? front() : nullptr;
}

Line* LineList::FindLineStartingAt(const Point* point) const
{
    if (size() == 1)
        return nullptr;
    const auto it = std::find_if(begin(), end(), [point](const Line* line) { return line->m_pStartPoint == point; });
    return it != end() ? *it : nullptr;
}

Line* LineList::FindLineEndingAt(const Point* point) const
{
    if (size() == 1)
        return nullptr;
    const auto it = std::find_if(begin(), end(), [point](const Line* line) { return line->m_pEndPoint == point; });
    return it != end() ? *it : nullptr;
}

// ---- Nearest searches ----------------------------------------------------------------

Line* LineList::FindNearestLine(const vec2& p, vec2& nearest, float& t) const
{
    Line* best = nullptr;
    float bestDistance = FLT_MAX;
    for (Line* line : *this) {
        vec2 candidate;
        float parameter = 0.0f;
        if (!line->FindNearestPoint(p, candidate, parameter))
            continue;
        const float distance = Distance(candidate, p);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = line;
            nearest = candidate;
            t = parameter;
        }
    }
    return best;
}

Line* LineList::FindNearestControlPointLine(const vec2& p) const
{
    Line* best = nullptr;
    float bestDistance = FLT_MAX;
    for (Line* line : *this) {
        if (!line->IsCurve())
            continue;
        line->m_ControlPointPicked = false;
        for (const Point* control : line->m_ControlPointList) {
            const float distance = Distance(control->m_Position, p);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = line;
            }
        }
    }
    return best;
}

// ---- Painting support --------------------------------------------------------------------

uint32_t LineList::CountPolygonPoints() const
{
    std::vector<QPointF> polygon;
    FillPolygon(polygon);
    return static_cast<uint32_t>(polygon.size());
}

void LineList::FillPolygon(std::vector<QPointF>& out) const
{
    out.clear();
    if (empty())
        return;
    const auto append = [&out](const vec2& p) { out.emplace_back(double(p.x), double(p.y)); };
    for (const Line* line : *this) {
        if (line->IsCurve() && !line->m_Samples.empty()) {
            for (size_t j = 0; j + 1 < line->m_Samples.size(); ++j)
                append(line->m_Samples[j].m_Position);
        } else if (line->m_pStartPoint != nullptr) {
            append(line->m_pStartPoint->m_Position);
        }
    }
    if (!IsClosed() && back()->m_pEndPoint != nullptr)
        append(back()->m_pEndPoint->m_Position);
}

// ---- Per-line seam and mesh data -----------------------------------------------------------

void LineList::ClearSeamData()
{
    for (Line* line : *this) {
        line->m_SeamPointParameters.clear();
        line->m_SeamPointPairs.clear();
        line->m_SeamBookkeepingList.clear();
    }
}

void LineList::CollectMeshVertexPositions(const std::vector<vec2>& meshPositions, std::vector<vec2>& out) const
{
    for (const Line* line : *this) {
        for (const uint32_t vertex : line->m_MeshVertexIndices) {
            if (vertex < meshPositions.size())
                out.push_back(meshPositions[vertex]);
        }
        // The chain's last vertex is the next line's first.
        if (!line->m_MeshVertexIndices.empty() && !out.empty())
            out.pop_back();
    }
}

bool LineList::IsMeshVertexFree(uint32_t lineIndex, uint32_t a) const
{
    if (!trAssert(lineIndex < size(), kLineSource, __LINE__))
        return false;
    const Line* line = (*this)[lineIndex];
    if (!trAssert(a < line->m_MeshVertexIndices.size(), kLineSource, __LINE__))
        return false;
    // A vertex whose flag is missing counts as taken.
    const auto isFree = [](const Line* owner, size_t position) {
        return position < owner->m_MeshVertexFlags.size() && !owner->m_MeshVertexFlags[position];
    };
    if (size_t(a) + 1 < line->m_MeshVertexIndices.size())
        return isFree(line, size_t(a) + 1);
    // The last vertex of the chain is the next line's first; the vertex that
    // follows it along the outline is the next line's second.
    const Line* next = (*this)[(size_t(lineIndex) + 1) % size()];
    if (next->m_MeshVertexIndices.size() < 2)
        return true;
    return isFree(next, 1);
}

void LineList::CollectNotchPositions(std::vector<vec2>& out) const
{
    for (const Line* line : *this)
        line->CollectNotchPositions(out);
}

void LineList::WriteControlPointsXml(QXmlStreamWriter& writer) const
{
    for (const Line* line : *this)
        line->m_ControlPointList.WriteXml(writer);
}

bool LineList::GetCornerMiter(uint32_t index, bool flag, bool atEnd, const std::vector<vec2>& meshPositions,
                              vec2& miter, vec2& along) const
{
    if (!trAssert(index < size(), kLineSource, __LINE__))
        return false;
    const size_t count = size();
    const Line* previous = nullptr;
    const Line* next = nullptr;
    if (atEnd) {
        previous = (*this)[index];
        next = (*this)[(size_t(index) + 1) % count];
    } else {
        previous = (*this)[index == 0 ? count - 1 : index - 1];
        next = (*this)[index];
    }
    const auto& before = previous->m_MeshVertexIndices;
    const auto& after = next->m_MeshVertexIndices;
    const auto inside = [&](const std::vector<uint32_t>& chain) {
        return chain.size() >= 2
               && std::all_of(chain.begin(), chain.end(), [&](uint32_t v) { return v < meshPositions.size(); });
    };
    if (!trAssert(inside(before) && inside(after), kLineSource, __LINE__))
        return false;
    vec2 previousNormal;
    vec2 nextNormal;
    previous->GetLastMeshEdgeNormal(previousNormal, meshPositions);
    next->GetFirstMeshEdgeNormal(nextNormal, meshPositions);
    const vec2 s = previousNormal + nextNormal;
    const vec2 d = atEnd ? meshPositions[before[before.size() - 2]] - meshPositions[before.back()]
                         : meshPositions[after[1]] - meshPositions[after[0]];
    return Line::ComputeMiter(d, s, flag, miter, along);
}

}  // namespace Tandrel

namespace Tandrel {

bool LineList::HasLineBetween(const Point* a, const Point* b) const
{
    return std::any_of(begin(), end(), [&](const Line* line) { return line->m_pStartPoint == a && line->m_pEndPoint == b; });
}

}  // namespace Tandrel
