/*
 * Measures around the skin by cutting it with the plane through three points. TracePathTo joins
 * the cut into a closed loop, derives its convex hull and stores both as previews, which
 * CommitPath then commits. BindToSkin rebuilds the points from their skin bindings and runs the
 * same trace and commit again. The hull is found in two dimensions, after the loop has been
 * projected along the plane normal.
 */
#include "Avatar/CircumMeasure.h"

#include "Avatar/SkinController.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

#include <cmath>
#include <map>

namespace Tandrel {

CircumMeasure::CircumMeasure()
{
    Reset();
}

void CircumMeasure::Reset()
{
    // The name is built from the id again, so a name set earlier is lost on reset.
    SetName(QStringLiteral("CircumferenceMeasure_%1").arg(GetId()));
    ClearPaths();
    ClearPreviews();
    for (MeasurePoint& point : m_points) {
        point.position = vec3();
        point.normal = vec3();
    }
    m_pointCount = 0;
    m_lengths = {0.0f, 0.0f};
}

void CircumMeasure::CommitPath()
{
    CommitPreviews();
}

void CircumMeasure::TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding&)
{
    if (skin == nullptr)
        return;
    // Clearing comes before the later early returns, so a failed trace leaves no outdated preview
    // behind.
    ClearPreviews();
    if (m_pointCount == 0)
        return;
    const vec3& p0 = m_points[0].position;
    const vec3& p1 = m_points[1].position;
    const vec3& p = candidate.position;
    // The cross product of two edges is perpendicular to the plane of the three points: with p at
    // the origin, p0 at (1,0,0) and p1 at (0,1,0) it is (0,0,1). It is kept in a member because
    // WriteRecord saves it.
    m_planeNormal = Cross(p0 - p, p1 - p).Normalized();

    MeasurePointList segments;
    SectionSkin(skin, p0, m_bindings[0], nullptr, nullptr, m_planeNormal, p0, segments);
    if (segments.empty())
        return;
    MeasurePointList chain;
    ChainSegments(segments, chain, p0);
    // A chain whose ends do not meet within the tolerance is an open cut, not a circumference, and
    // gives no preview.
    if (chain.empty() || Distance(chain.front().position, chain.back().position) > kJoinTolerance)
        return;

    std::vector<uint32_t> indices;
    ComputeHullIndices(chain, indices, m_planeNormal);
    MeasurePointList hull;
    for (const uint32_t index : indices)
        hull.push_back(chain[index]);
    // The chain is moved only after the hull points have been copied out of it. Slot 1 follows the
    // skin into its hollows, slot 0 spans them like a taut tape.
    m_previewPaths[1] = std::move(chain);
    m_previewPaths[0] = std::move(hull);
    ComputeLengths();
}

void CircumMeasure::BindToSkin(const SkinController* skin)
{
    if (skin == nullptr)
        return;
    for (size_t i = 0; i < m_points.size(); ++i) {
        // A binding that does not lie on this skin is reset before a position is taken from it.
        if (!IsOnSkin(*skin, m_bindings[i]))
            m_bindings[i] = SkinBinding();
        PointFromBinding(skin, m_bindings[i], m_points[i]);
    }
    // The count has to be set before the trace, which gives up when it is zero.
    m_pointCount = kPlacedPointCount;
    TracePathTo(skin, m_points[2], m_bindings[2]);
    CommitPath();
    for (size_t i = 0; i < m_points.size(); ++i)
        m_points[i].binding = m_bindings[i];
    // TracePathTo can return before it computes lengths, so they are computed here in any case.
    ComputeLengths();
}

void CircumMeasure::UpdatePointsOnSkin(const SkinController* skin)
{
    for (int32_t i = 0; i < m_pointCount && i < kPlacedPointCount; ++i)
        m_points[static_cast<size_t>(i)].UpdatePosition(skin);
}

bool CircumMeasure::GetLabelPosition(vec3& out) const
{
    const std::vector<MeasurePointList>& paths = m_paths[ModeSlot(m_mode)];
    if (paths.empty() || paths.front().empty())
        return false;
    // The label sits at the mean of the path's points: (0,0,0) and (2,0,0) give (1,0,0). Dense
    // stretches of points pull it towards them.
    vec3 sum;
    for (const MeasurePoint& point : paths.front())
        sum += point.position;
    out = sum / static_cast<float>(paths.front().size());
    return true;
}

// This is a Graham scan: start at the lowest point, visit the others by rising angle around it,
// and drop points that make the outline turn right.
void CircumMeasure::ComputeHullIndices(const MeasurePointList& points, std::vector<uint32_t>& indices, const vec3& n)
{
    mat3 rotation;
    std::vector<vec2> plane;
    if (!ProjectForChoice(points, n, indices, rotation, plane))
        return;
    const auto count = static_cast<uint32_t>(points.size());
    uint32_t pivot = 0;
    for (uint32_t i = 1; i < count; ++i) {
        if (plane[i].y < plane[pivot].y)
            pivot = i;
    }
    constexpr float kFullTurn = 6.2831855f;
    // A later point at exactly the angle of an earlier one stays out.
    std::map<float, uint32_t> byAngle;
    for (uint32_t j = 0; j < count; ++j) {
        if (j == pivot)
            continue;
        float angle = std::atan2(plane[j].y - plane[pivot].y, plane[j].x - plane[pivot].x);
        // A NaN key compares false with everything and would break the ordering of the map.
        if (!std::isfinite(angle))
            continue;
        if (angle < 0.0f)
            angle += kFullTurn;
        byAngle.emplace(angle, j);
    }

    const auto turn = [&plane](uint32_t from, uint32_t a, uint32_t b) {
        const vec2 toA(plane[a].x - plane[from].x, plane[a].y - plane[from].y);
        const vec2 toB(plane[b].x - plane[from].x, plane[b].y - plane[from].y);
        return Cross2(toA, toB);
    };
    std::vector<uint32_t> hull{pivot};
    // For (0,0), (4,0), (3,1), (4,4), (0,4) the pivot is (0,0). At (4,4) the turn from (4,0) over
    // (3,1) is -4, so (3,1) is dropped; at (0,4) the turn over (4,4) is 16, so it stays.
    for (const auto& [angle, u] : byAngle) {
        (void)angle;
        if (hull.size() == 1) {
            hull.push_back(u);
            continue;
        }
        // Right turns take hull points back off; the pivot and the first
        // point after it always stay, so rounding cannot empty the hull.
        while (hull.size() > 2 && turn(hull[hull.size() - 2], hull.back(), u) < 0.0f)
            hull.pop_back();
        hull.push_back(u);
    }
    // Repeating the pivot closes the outline, so the last edge belongs to the path.
    hull.push_back(pivot);
    indices.insert(indices.end(), hull.begin(), hull.end());
}

bool CircumMeasure::WriteRecord(FILE* file) const
{
    bool written = WriteString(file, GetName()) && WriteI32(file, m_mode);
    for (const SkinBinding& binding : m_bindings)
        written = written && binding.Write(file);
    return written && WriteF32(file, m_planeNormal.x) && WriteF32(file, m_planeNormal.y) &&
           WriteF32(file, m_planeNormal.z);
}

// Fields go straight into this object, so after a false result it may hold part of the record.
bool CircumMeasure::Read(FILE* file, uint32_t version)
{
    QString name;
    if (!ReadString(file, name) || !ReadI32(file, m_mode))
        return false;
    SetName(name);
    for (SkinBinding& binding : m_bindings) {
        if (!binding.Read(file))
            return false;
    }
    // Older records stop after the bindings; the plane normal then keeps its present value.
    if (version < 2)
        return true;
    return ReadF32(file, m_planeNormal.x) && ReadF32(file, m_planeNormal.y) && ReadF32(file, m_planeNormal.z) &&
           ReadPaths(file);
}

}  // namespace Tandrel
