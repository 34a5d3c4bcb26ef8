// Where a measure runs on the skin: plane sections, chaining of the section
// segments, points from bindings, and following a moving skin.
#include "Avatar/Measure.h"

#include "Avatar/CircumMeasure.h"
#include "Avatar/SkinController.h"
#include "Avatar/TapeMeasure.h"
#include "Math/quat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tandrel {

namespace {

// One end of a section segment on triangle t.
MeasurePoint SectionEnd(const vec3& position, const vec3& normal, uint32_t triangle,
                        const std::array<uint32_t, 3>& corners, const std::array<float, 3>& weights)
{
    MeasurePoint point;
    point.position = position;
    point.normal = normal;
    // The binding records where on the triangle the end lies, so it can be placed again when the
    // skin moves.
    point.binding.triangle = triangle;
    point.binding.vertices = corners;
    point.binding.weights = weights;
    return point;
}

// Segments are stored as pairs of neighbouring entries: the partner of 4 is 5 and the partner of 5
// is 4.
size_t PartnerOf(size_t entry)
{
    return entry % 2 == 0 ? entry + 1 : entry - 1;
}

void EraseSegment(MeasurePointList& segments, size_t entry)
{
    // Either end may be passed: 5 - 5 % 2 gives 4, so entries 4 and 5 both go. Removing whole
    // pairs keeps the even and odd pairing of the rest.
    const auto first = segments.begin() + static_cast<std::ptrdiff_t>(entry - entry % 2);
    segments.erase(first, first + 2);
}

}  // namespace

vec3 Measure::SumOfNormals(const SkinController& skin, uint32_t a, uint32_t b, uint32_t c)
{
    // The indices are used unchecked, so callers first make sure that there is a normal for every
    // mesh vertex.
    const auto normals = skin.GetVertexNormals();
    return (normals[a] + normals[b] + normals[c]).Normalized();
}

bool Measure::IsOnSkin(const SkinController& skin, const SkinBinding& binding)
{
    const uint32_t vertexCount = skin.GetMeshVertexCount();
    // Normals are looked up by vertex index, so a skin with fewer normals than vertices cannot
    // carry a binding.
    if (binding.triangle >= skin.GetTriangleCount() || skin.GetVertexNormals().size() < vertexCount)
        return false;
    for (const uint32_t vertex : binding.vertices) {
        if (vertex >= vertexCount)
            return false;
    }
    return true;
}

void Measure::PointFromBinding(const SkinController* skin, const SkinBinding& binding, MeasurePoint& point)
{
    if (skin == nullptr || binding.triangle >= skin->GetTriangleCount() ||
        skin->GetVertexNormals().size() < skin->GetMeshVertexCount())
        return;
    const auto positions = skin->GetPositions();
    // The corners come from the skin's own triangle, not from the binding's vertex list. Weights
    // of (0.5, 0.5, 0) give the midpoint of the edge between the first two corners.
    const uint32_t a = skin->GetCorner(binding.triangle, 0);
    const uint32_t b = skin->GetCorner(binding.triangle, 1);
    const uint32_t c = skin->GetCorner(binding.triangle, 2);
    point.position = binding.weights[0] * positions[a] + binding.weights[1] * positions[b] +
                     binding.weights[2] * positions[c];
    point.normal = SumOfNormals(*skin, a, b, c);
}

bool Measure::IntersectEdgeWithPlane(const vec3& n, float d, const vec3& a, const vec3& b, vec3& point, float& t)
{
    // Solves n·(a + t(b - a)) + d = 0 for t. With n = (0, 1, 0), d = -1000 and heights of 980 and
    // 1020, t is 20 / 40 = 0.5. An edge parallel to the plane would divide by zero, so the ends
    // must differ in distance from it. The point is written even when the result is false.
    t = -(Dot(n, a) + d) / Dot(n, b - a);
    point = (1.0f - t) * a + t * b;
    return t >= 0.0f && t <= 1.0f;
}

void Measure::SectionSkin(const SkinController* skin, const vec3& startPosition, const SkinBinding& startBinding,
                          const vec3* endPosition, const SkinBinding* endBinding, const vec3& n, const vec3& p,
                          MeasurePointList& segments)
{
    segments.clear();
    if (skin == nullptr || skin->GetVertexNormals().size() < skin->GetMeshVertexCount())
        return;
    // The plane becomes n·x + d = 0. With n = (0, 1, 0) through height 1000, d is -1000 and a
    // vertex at height 1020 has distance +20. The sign tells the side.
    const float d = -Dot(n, p);
    const auto positions = skin->GetPositions();
    // Each vertex's signed distance once: most triangles only compare them.
    std::vector<float> distances(positions.size());
    for (size_t v = 0; v < positions.size(); ++v)
        distances[v] = Dot(n, positions[v]) + d;
    const uint32_t triangleCount = skin->GetTriangleCount();
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const std::array<uint32_t, 3> corners{skin->GetCorner(t, 0), skin->GetCorner(t, 1), skin->GetCorner(t, 2)};
        const float s0 = distances[corners[0]];
        const float s1 = distances[corners[1]];
        const float s2 = distances[corners[2]];
        // Skips triangles wholly on one side. The comparisons are strict, so one that merely
        // touches the plane goes on to the cases below.
        if ((s0 > 0.0f && s1 > 0.0f && s2 > 0.0f) || (s0 < 0.0f && s1 < 0.0f && s2 < 0.0f))
            continue;
        const vec3& v0 = positions[corners[0]];
        const vec3& v1 = positions[corners[1]];
        const vec3& v2 = positions[corners[2]];

        vec3 first;
        vec3 second;
        std::array<float, 3> firstWeights{};
        std::array<float, 3> secondWeights{};
        // A triangle lying flat in the plane has no single crossing line. Neighbours that leave
        // the plane contribute the edges they share with it.
        if (s0 == 0.0f && s1 == 0.0f && s2 == 0.0f) {
            continue;
        } else if (s0 == 0.0f && s1 == 0.0f) {
            first = v0, second = v1, firstWeights = {1, 0, 0}, secondWeights = {0, 1, 0};
        } else if (s0 == 0.0f && s2 == 0.0f) {
            first = v0, second = v2, firstWeights = {1, 0, 0}, secondWeights = {0, 0, 1};
        } else if (s1 == 0.0f && s2 == 0.0f) {
            first = v1, second = v2, firstWeights = {0, 1, 0}, secondWeights = {0, 0, 1};
        } else if (s0 == 0.0f) {
            first = second = v0, firstWeights = secondWeights = {1, 0, 0};
        } else if (s1 == 0.0f) {
            first = second = v1, firstWeights = secondWeights = {0, 1, 0};
        } else if (s2 == 0.0f) {
            first = second = v2, firstWeights = secondWeights = {0, 0, 1};
        } else if (s0 * s1 <= 0.0f) {
            float t0 = 0.0f;
            float t1 = 0.0f;
            IntersectEdgeWithPlane(n, d, v0, v1, first, t0);
            firstWeights = {1.0f - t0, t0, 0.0f};
            bool inside = false;
            if (s0 * s2 <= 0.0f) {
                inside = IntersectEdgeWithPlane(n, d, v0, v2, second, t1);
                secondWeights = {1.0f - t1, 0.0f, t1};
            } else {
                // Corner 2 is on the side of corner 0, so corner 1 stands alone and the second
                // crossing is on edge 1-2.
                inside = IntersectEdgeWithPlane(n, d, v1, v2, second, t1);
                secondWeights = {0.0f, 1.0f - t1, t1};
            }
            if (!inside)
                continue;
        } else if (s0 * s2 <= 0.0f) {
            float t0 = 0.0f;
            float t1 = 0.0f;
            IntersectEdgeWithPlane(n, d, v0, v2, first, t0);
            firstWeights = {1.0f - t0, 0.0f, t0};
            IntersectEdgeWithPlane(n, d, v1, v2, second, t1);
            secondWeights = {0.0f, 1.0f - t1, t1};
        } else {
            continue;
        }

        const vec3 normal = SumOfNormals(*skin, corners[0], corners[1], corners[2]);
        const MeasurePoint firstEnd = SectionEnd(first, normal, t, corners, firstWeights);
        const MeasurePoint secondEnd = SectionEnd(second, normal, t, corners, secondWeights);
        const vec3* split = nullptr;
        const SkinBinding* splitBinding = nullptr;
        // The triangle under a control point is cut in two there, so that a chain can begin or end
        // exactly at the point instead of at the triangle's border.
        if (t == startBinding.triangle) {
            split = &startPosition;
            splitBinding = &startBinding;
        } else if (endPosition != nullptr && endBinding != nullptr && t == endBinding->triangle) {
            split = endPosition;
            splitBinding = endBinding;
        }
        segments.push_back(firstEnd);
        if (split != nullptr) {
            MeasurePoint middle;
            middle.position = *split;
            middle.normal = normal;
            // The caller's own binding is kept, so this entry stays tied to the same spot as the
            // control point.
            middle.binding = *splitBinding;
            // The point goes in twice, as the end of one segment and the start of the next:
            // (first, middle) and (middle, second). A single entry would shift the pairing of
            // everything after it.
            segments.push_back(middle);
            segments.push_back(middle);
        }
        segments.push_back(secondEnd);
    }
}

// Works greedily: it picks the segment with an end nearest the start, then keeps adding the one
// with an end nearest the chain's tail. What is left in the list belongs to other parts of the
// section, such as a separate loop.
void Measure::ChainSegments(MeasurePointList& segments, MeasurePointList& out, const vec3& start)
{
    out.clear();
    // Starting at the tolerance doubles as the "none found" mark tested after the loop; a match is
    // always strictly below it.
    float best = kJoinTolerance;
    size_t a = 0;
    size_t b = 1;
    for (size_t k = 0; 2 * k + 1 < segments.size(); ++k) {
        const float d0 = Distance(segments[2 * k].position, start);
        if (d0 < kJoinTolerance) {
            if (d0 < best) {
                best = d0;
                a = 2 * k;
                b = 2 * k + 1;
            }
            continue;
        }
        const float d1 = Distance(segments[2 * k + 1].position, start);
        // An equally near later segment does not replace the earlier one. That settles the
        // direction when two segments meet at the start.
        if (d1 < kJoinTolerance && d1 < best) {
            best = d1;
            a = 2 * k + 1;
            b = 2 * k;
        }
    }
    if (best == kJoinTolerance)
        return;
    // The matched end goes first and its partner second, so the chain leads away from the start
    // whichever way the segment was stored.
    out.push_back(segments[a]);
    out.push_back(segments[b]);
    EraseSegment(segments, a);

    // Each pass removes one segment, so the loop ends. It searches all remaining entries each
    // time, which makes the cost grow with the square of their number.
    while (!out.empty() && !segments.empty()) {
        MeasurePoint& last = out.back();
        size_t nearest = 0;
        float nearestDistance = Distance(segments[0].position, last.position);
        for (size_t entry = 1; entry < segments.size(); ++entry) {
            const float distance = Distance(segments[entry].position, last.position);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = entry;
            }
        }
        // Written as a negation so that a distance that is not a number stops the chain too.
        if (!(nearestDistance <= kJoinTolerance))
            break;
        // The two ends that meet become one point with an averaged normal, and only the far end is
        // added. With the tail at x 10 and a segment from 10.2 to 15, the chain goes on from 10 to
        // 15. The normal must be set before push_back, which may move the storage that last refers
        // to.
        last.normal = (last.normal + segments[nearest].normal).Normalized();
        const MeasurePoint partner = segments[PartnerOf(nearest)];
        out.push_back(partner);
        EraseSegment(segments, nearest);
    }
}

void Measure::FollowSkin(const SkinController* skin)
{
    if (skin == nullptr)
        return;
    // All points move first, because the Basic paths below are chosen from the new Surface
    // positions.
    for (std::vector<MeasurePointList>& paths : m_paths) {
        for (MeasurePointList& segment : paths) {
            for (MeasurePoint& point : segment)
                point.UpdatePosition(skin);
        }
    }
    if (dynamic_cast<TapeMeasure*>(this) != nullptr) {
        for (size_t i = 0; i < m_paths[1].size() && i < m_paths[0].size(); ++i) {
            const MeasurePointList& surface = m_paths[1][i];
            // front and back need at least one point; an empty segment leaves its Basic partner as
            // it is.
            if (surface.empty())
                continue;
            const MeasurePoint& first = surface.front();
            const MeasurePoint& last = surface.back();
            // The normal of the plane holding the chord and the mean end normal. A chord of (-100,
            // 0, 0) with normals (0, 0, 1) gives (0, 1, 0).
            const vec3 n = Cross(first.position - last.position, (first.normal + last.normal).Normalized()).Normalized();
            std::vector<uint32_t> indices;
            TapeMeasure::ComputeTautIndices(surface, indices, n);
            MeasurePointList basic;
            // Basic points are copies of chosen Surface points, so they carry bindings and can
            // follow the skin as well.
            for (const uint32_t index : indices)
                basic.push_back(surface[index]);
            m_paths[0][i] = std::move(basic);
        }
    } else if (const auto* circumference = dynamic_cast<CircumMeasure*>(this)) {
        for (size_t i = 0; i < m_paths[1].size() && i < m_paths[0].size(); ++i) {
            const MeasurePointList& surface = m_paths[1][i];
            std::vector<uint32_t> indices;
            // The plane normal comes from the measure itself, since the first and last points of a
            // closed loop meet and leave no chord to derive it from.
            CircumMeasure::ComputeHullIndices(surface, indices, circumference->GetPlaneNormal());
            MeasurePointList basic;
            for (const uint32_t index : indices)
                basic.push_back(surface[index]);
            m_paths[0][i] = std::move(basic);
        }
    }
    // Comes last, as both path versions have changed by now.
    ComputeLengths();
}

mat3 Measure::PlaneRotation(const vec3& n)
{
    vec3 axis = Cross(n, vec3(0.0f, 1.0f, 0.0f));
    // A zero cross product means n is along y, up or down. No axis can be formed, and x and z
    // already span the plane.
    if (axis.Length() == 0.0f)
        return mat3::Identity();
    axis.Normalize();
    quat rotation;
    // The angle between n and +y has the cosine n.y when n has unit length. Rounding can push that
    // slightly past 1, where acos gives no number, hence the clamp.
    rotation.FromAxisAngle(axis, std::acos(std::clamp(n.y, -1.0f, 1.0f)));
    return rotation.ToMatrix3();
}

vec2 Measure::ToPlane(const mat3& rotation, const vec3& v)
{
    const vec3 turned = rotation * v;
    // The dropped y is the distance along the normal, which is the same for all points of one
    // plane, so nothing about their shape is lost.
    return {turned.x, turned.z};
}

bool Measure::ProjectForChoice(const MeasurePointList& points, const vec3& n, std::vector<uint32_t>& indices,
                               mat3& rotation, std::vector<vec2>& plane)
{
    const auto count = static_cast<uint32_t>(points.size());
    // Two points or fewer leave nothing to choose. The indices are appended without clearing, and
    // rotation and plane stay untouched, so a caller must not use those after false.
    if (count < 3) {
        for (uint32_t i = 0; i < count; ++i)
            indices.push_back(i);
        return false;
    }
    rotation = PlaneRotation(n);
    plane.resize(count);
    // Entry i of plane belongs to entry i of points, so indices chosen in the plane apply directly
    // to the path.
    for (uint32_t i = 0; i < count; ++i)
        plane[i] = ToPlane(rotation, points[i].position);
    return true;
}

}  // namespace Tandrel
