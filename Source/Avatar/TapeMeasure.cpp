/*
 * Builds a multi-point path over the skin one segment at a time. For each new control point,
 * TracePathTo fills the two previews, one lying on the surface and one taut, starting from the
 * last stored point, and AppendPoint then stores the point and commits those previews. The order
 * matters: appending first would make the new point its own starting point. Loading restores
 * bindings rather than positions, so BindToSkin must follow Read to replay the same trace and
 * append steps against an actual skin.
 */
#include "Avatar/TapeMeasure.h"

#include "Avatar/SkinController.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

#include <optional>

namespace Tandrel {

TapeMeasure::TapeMeasure()
{
    Reset();
}

void TapeMeasure::Reset()
{
    SetName(QStringLiteral("TapeMeasure_%1").arg(GetId()));
    ClearPaths();
    ClearPreviews();
    m_points.clear();
    m_bindings.clear();
    m_pointCount = 0;
}

// The binding is kept twice, inside the point and in m_bindings, because records are written from
// m_bindings alone while the points can be rebuilt. The first point commits nothing, since a
// segment needs two ends.
void TapeMeasure::AppendPoint(const MeasurePoint& point, const SkinBinding& binding)
{
    m_points.push_back(point);
    m_points.back().binding = binding;
    m_bindings.push_back(binding);
    if (m_pointCount != 0)
        CommitPreviews();
    ++m_pointCount;
}

// Cuts the skin with a plane through both points and keeps the stretch of the cut that joins them.
// Previews are cleared before any geometry is tested, so a trace that finds no path does not leave
// the previous candidate's path on show.
void TapeMeasure::TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding& binding)
{
    if (skin == nullptr)
        return;
    ClearPreviews();
    if (m_points.empty() || m_bindings.empty())
        return;
    const vec3 last = m_points.back().position;
    const SkinBinding& lastBinding = m_bindings.back();
    // Bindings from a file may name vertices this skin does not have: such a
    // point has no normal here and no path leads to it.
    if (!IsOnSkin(*skin, lastBinding) || !IsOnSkin(*skin, binding))
        return;
    const vec3 target = candidate.position;
    const vec3 lastNormal = SumOfNormals(*skin, lastBinding.vertices[0], lastBinding.vertices[1],
                                         lastBinding.vertices[2]);
    const vec3 targetNormal = SumOfNormals(*skin, binding.vertices[0], binding.vertices[1], binding.vertices[2]);
    const vec3 mean = (lastNormal + targetNormal).Normalized();
    // The plane contains the line between the points and the mean of their normals, so it stands
    // upright on the skin. With last (1,0,0), target (0,0,0) and mean (0,0,1), n lies along the y
    // axis and the cut is the plane y = 0.
    const vec3 n = Cross(last - target, mean).Normalized();

    MeasurePointList segments;
    SectionSkin(skin, last, lastBinding, &target, &binding, n, last, segments);
    if (segments.empty())
        return;
    MeasurePointList chain;
    ChainSegments(segments, chain, last);
    if (chain.empty())
        return;

    const bool closed = Distance(chain.front().position, chain.back().position) < kPointTolerance;
    // Walks a chain up to the candidate; with a closed chain the rest of
    // the loop is measured too, and a later meeting with the candidate wins.
    const auto walk = [&target](const MeasurePointList& points, bool loop, float& before,
                                float& after) -> std::optional<size_t> {
        std::optional<size_t> end;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const float piece = Distance(points[i + 1].position, points[i].position);
            (end ? after : before) += piece;
            if (Distance(points[i + 1].position, target) < kPointTolerance) {
                end = i + 1;
                if (!loop)
                    break;
            }
        }
        return end;
    };
    float towards = 0.0f;
    float back = 0.0f;
    std::optional<size_t> end = walk(chain, closed, towards, back);
    MeasurePointList surface;
    if (end) {
        // A loop offers two ways to the candidate and the shorter one wins, with a tie going to
        // the part after it. On a loop of 100 met at 60, towards is 60 and back is 40, so the tail
        // of the chain is kept.
        if (closed && back <= towards)
            surface.assign(chain.begin() + static_cast<std::ptrdiff_t>(*end), chain.end());
        else
            surface.assign(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(*end) + 1);
    } else {
        // The loop has already been walked in full without meeting the candidate, so there is no
        // other direction to try.
        if (closed)
            return;
        // The first chain left the point the wrong way: the rest of the
        // section leaves it in the other direction.
        MeasurePointList other;
        ChainSegments(segments, other, last);
        if (other.empty())
            return;
        float otherLength = 0.0f;
        float unused = 0.0f;
        end = walk(other, false, otherLength, unused);
        if (!end)
            return;
        surface.assign(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(*end) + 1);
    }

    std::vector<uint32_t> indices;
    ComputeTautIndices(surface, indices, n);
    MeasurePointList basic;
    for (const uint32_t index : indices)
        basic.push_back(surface[index]);
    // Slot 1 holds the path along the surface, slot 0 the taut one. The surface is moved out only
    // now because the taut points were copied from it.
    m_previewPaths[1] = std::move(surface);
    m_previewPaths[0] = std::move(basic);
    ComputeLengths();
}

// Rebuilds every point from its binding by replaying the original sequence. The bindings are
// swapped out first because AppendPoint refills m_bindings during the replay, and TracePathTo
// reads its last entry as the start.
void TapeMeasure::BindToSkin(const SkinController* skin)
{
    if (skin == nullptr)
        return;
    std::vector<SkinBinding> bindings;
    bindings.swap(m_bindings);
    m_points.clear();
    if (bindings.empty())
        return;
    // A binding that does not fit this skin is replaced by a default one instead of being removed,
    // so the later points keep their indices.
    for (SkinBinding& binding : bindings) {
        if (!IsOnSkin(*skin, binding))
            binding = SkinBinding();
    }
    MeasurePoint first;
    PointFromBinding(skin, bindings[0], first);
    first.binding = bindings[0];
    m_bindings.push_back(bindings[0]);
    m_points.push_back(first);
    // Must be non-zero before the loop, otherwise the first AppendPoint would not commit the
    // segment between points 0 and 1.
    m_pointCount = 1;
    for (size_t i = 1; i < bindings.size(); ++i) {
        MeasurePoint point;
        PointFromBinding(skin, bindings[i], point);
        TracePathTo(skin, point, bindings[i]);
        AppendPoint(point, bindings[i]);
    }
    for (size_t i = 0; i < m_points.size(); ++i)
        m_points[i].binding = m_bindings[i];
    m_pointCount = static_cast<int32_t>(m_points.size());
    ComputeLengths();
}

// Moves the control points only; no path is traced again here.
void TapeMeasure::UpdatePointsOnSkin(const SkinController* skin)
{
    for (MeasurePoint& point : m_points)
        point.UpdatePosition(skin);
}

bool TapeMeasure::GetLabelPosition(vec3& out) const
{
    if (m_points.empty())
        return false;
    // The label sits at the end of the current mode's preview, or without one at the middle
    // control point: index 2 of 4, index 0 of 1.
    const MeasurePointList& preview = m_previewPaths[ModeSlot(m_mode)];
    out = preview.empty() ? m_points[m_points.size() / 2].position : preview.back().position;
    return true;
}

void TapeMeasure::ComputeTautIndices(const MeasurePointList& points, std::vector<uint32_t>& indices, const vec3& n)
{
    mat3 rotation;
    std::vector<vec2> plane;
    if (!ProjectForChoice(points, n, indices, rotation, plane))
        return;
    const auto count = static_cast<uint32_t>(points.size());
    const vec3 firstNormal = points[0].normal - n * Dot(n, points[0].normal);
    const vec2 firstNormalInPlane = ToPlane(rotation, firstNormal);
    // A point off the skin, one in-plane normal away from the first point. The turn from plane[0]
    // to plane[1] as seen from there tells which sign of Cross2 means the body side, whichever way
    // n points.
    const vec2 outside(plane[0].x + firstNormalInPlane.x, plane[0].y + firstNormalInPlane.y);
    const auto difference = [](const vec2& a, const vec2& b) { return vec2(a.x - b.x, a.y - b.y); };
    const bool reference = Cross2(difference(plane[0], outside), difference(plane[1], outside)) >= 0.0f;

    std::vector<uint32_t> kept(count);
    for (uint32_t i = 0; i < count; ++i)
        kept[i] = i;
    // Positions are signed: the list shrinks while it is walked.
    for (std::ptrdiff_t k = 0; k == 0 || k < static_cast<std::ptrdiff_t>(kept.size()) - 2; ++k) {
        for (std::ptrdiff_t l = k + 1; l < static_cast<std::ptrdiff_t>(kept.size()); ++l) {
            for (std::ptrdiff_t m = l + 1; m < static_cast<std::ptrdiff_t>(kept.size()); ++m) {
                const vec2& anchor = plane[kept[static_cast<size_t>(k)]];
                const vec2 toL = difference(plane[kept[static_cast<size_t>(l)]], anchor);
                const vec2 toM = difference(plane[kept[static_cast<size_t>(m)]], anchor);
                // Drops l when it lies on the body side of the chord from k to m. With the skin
                // starting at (0,0), normal (0,1) and next point to the right, a dip at (1,-1)
                // under the chord to (2,0) goes, while a bump at (1,1) stays. The first index
                // survives because l starts after k, the last because some m must follow l.
                if ((Cross2(toL, toM) >= 0.0f) == reference) {
                    kept.erase(kept.begin() + l);
                    m = l;  // the next index now sits at l: test it from l + 1 on
                }
            }
        }
    }
    indices.insert(indices.end(), kept.begin(), kept.end());
}

// The field order must match Read. After the first failed write the && stops all further ones.
bool TapeMeasure::WriteRecord(FILE* file) const
{
    bool written = WriteString(file, GetName()) && WriteI32(file, m_mode) &&
                   WriteU32(file, static_cast<uint32_t>(m_bindings.size()));
    for (const SkinBinding& binding : m_bindings)
        written = written && binding.Write(file);
    return written;
}

bool TapeMeasure::Read(FILE* file, uint32_t version)
{
    QString name;
    uint32_t count = 0;
    // The count is checked against the file before it sizes the vector, so a damaged record cannot
    // ask for an arbitrary allocation.
    if (!ReadString(file, name) || !ReadI32(file, m_mode) || !ReadU32(file, count) ||
        !IsPlausibleCount(file, count, SkinBinding::kFileBytes))
        return false;
    SetName(name);
    m_pointCount = static_cast<int32_t>(count);
    m_bindings.resize(count);
    for (SkinBinding& binding : m_bindings) {
        if (!binding.Read(file))
            return false;
    }
    // Records below version 2 end after the bindings; later ones carry the paths as well.
    return version < 2 || ReadPaths(file);
}

}  // namespace Tandrel
