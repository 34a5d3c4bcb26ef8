#pragma once
// How deep a point lies in the avatar's skins, for the drape checks of the
// real main window.
#include "Cloth/Solver/SkinMesh.h"
#include "Math/vec3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace Tandrel::Test {

// The weights of the corners (a, b, c) at the triangle's closest point to p.
inline vec3 ClosestWeights(const vec3& p, const vec3& a, const vec3& b, const vec3& c)
{
    const vec3 ab = b - a;
    const vec3 ac = c - a;
    const vec3 ap = p - a;
    const float d1 = Dot(ab, ap);
    const float d2 = Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return vec3(1.0f, 0.0f, 0.0f);
    const vec3 bp = p - b;
    const float d3 = Dot(ab, bp);
    const float d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return vec3(0.0f, 1.0f, 0.0f);
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        const float v = d1 / (d1 - d3);
        return vec3(1.0f - v, v, 0.0f);
    }
    const vec3 cp = p - c;
    const float d5 = Dot(ab, cp);
    const float d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return vec3(0.0f, 0.0f, 1.0f);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        const float w = d2 / (d2 - d6);
        return vec3(1.0f - w, 0.0f, w);
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return vec3(0.0f, 1.0f - w, w);
    }
    const float denominator = 1.0f / (va + vb + vc);
    const float v = vb * denominator;
    const float w = vc * denominator;
    return vec3(1.0f - v - w, v, w);
}

inline vec3 Blend(const vec3& weights, const std::array<vec3, 3>& corners)
{
    return weights.x * corners[0] + weights.y * corners[1] + weights.z * corners[2];
}

// A skin triangle as the depth looks at it: its corners, and which way is
// out at each of them.
struct SkinTriangle {
    std::array<vec3, 3> corners;
    std::array<vec3, 3> outward;
};

inline SkinTriangle MakeSkinTriangle(const SkinMesh& skin, uint32_t triangle)
{
    const auto positions = skin.GetPositions();
    const auto normals = skin.GetVertexNormals();
    const std::array<uint32_t, 3> index = {skin.GetCorner(triangle, 0), skin.GetCorner(triangle, 1),
                                           skin.GetCorner(triangle, 2)};
    SkinTriangle made;
    made.corners = {positions[index[0]], positions[index[1]], positions[index[2]]};
    if (index[0] < normals.size() && index[1] < normals.size() && index[2] < normals.size()) {
        made.outward = {normals[index[0]], normals[index[1]], normals[index[2]]};
    } else {
        // Without normals, the face as the corners turn it.
        const vec3 face = Cross(made.corners[1] - made.corners[0], made.corners[2] - made.corners[0]);
        made.outward = {face, face, face};
    }
    return made;
}

// The distance of the point to the triangle, and how deep behind the skin
// it lies there: that distance when the point lies on the inner side of the
// skin's normals at its closest point, else 0. The normals are blended at
// that point: where it is a corner or an edge that several triangles share,
// they all blend the same normals there, while their faces may disagree
// about a point off a fold.
inline float DistanceAndDepth(const vec3& point, const SkinTriangle& triangle, float& depth)
{
    const auto& [a, b, c] = triangle.corners;
    const vec3 weights = ClosestWeights(point, a, b, c);
    const vec3 closest = Blend(weights, triangle.corners);
    const float distance = Distance(point, closest);
    depth = Dot(point - closest, Blend(weights, triangle.outward)) < 0.0f ? distance : 0.0f;
    return distance;
}

// How far the point lies inside the avatar's skin: its distance to the
// nearest skin triangle when it lies behind the skin there, else 0.
inline float DepthInAvatar(const vec3& point, const std::vector<const SkinMesh*>& skins)
{
    float best = std::numeric_limits<float>::max();
    float depth = 0.0f;
    for (const SkinMesh* skin : skins) {
        for (uint32_t t = 0; t < skin->GetTriangleCount(); ++t) {
            float behind = 0.0f;
            const float distance = DistanceAndDepth(point, MakeSkinTriangle(*skin, t), behind);
            if (distance >= best)
                continue;
            best = distance;
            depth = behind;
        }
    }
    return depth;
}

// The skins' triangles in a tree of boxes, which answers DepthInAvatar for
// each of a cloth's vertices: scanning every skin triangle for every vertex
// took seconds a look under the sanitizers. The answer is the scan's to the
// bit: the nearest triangle, the first in the skins' order among equally
// near ones, and its distance and depth as the scan works them out. A point
// or a skin that is not finite is scanned.
class SkinDepth {
public:
    explicit SkinDepth(const std::vector<const SkinMesh*>& skins) : m_skins(skins)
    {
        for (const SkinMesh* skin : skins) {
            for (uint32_t t = 0; t < skin->GetTriangleCount(); ++t) {
                Triangle triangle;
                triangle.skin = MakeSkinTriangle(*skin, t);
                triangle.order = static_cast<uint32_t>(m_triangles.size());
                for (const vec3& corner : triangle.skin.corners)
                    m_finite = m_finite && IsFinite(corner);
                m_triangles.push_back(triangle);
            }
        }
        if (m_finite && !m_triangles.empty())
            Split(0, static_cast<uint32_t>(m_triangles.size()));
    }

    float DepthOf(const vec3& point) const
    {
        if (!m_finite || !IsFinite(point) || m_nodes.empty())
            return DepthInAvatar(point, m_skins);
        float best = std::numeric_limits<float>::max();
        bool found = false;
        uint32_t bestOrder = 0;
        float depth = 0.0f;
        std::vector<uint32_t> pending{0};
        while (!pending.empty()) {
            const Node& node = m_nodes[pending.back()];
            pending.pop_back();
            if (DistanceToBox(point, node) > Slack(best))
                continue;
            if (node.count == 0) {
                // The nearer child last, to be looked at first.
                const bool rightNearer =
                    DistanceToBox(point, m_nodes[node.right]) < DistanceToBox(point, m_nodes[node.left]);
                pending.push_back(rightNearer ? node.left : node.right);
                pending.push_back(rightNearer ? node.right : node.left);
                continue;
            }
            for (uint32_t k = node.first; k < node.first + node.count; ++k) {
                const Triangle& triangle = m_triangles[k];
                float behind = 0.0f;
                const float distance = DistanceAndDepth(point, triangle.skin, behind);
                // A point so far out that its distance overflows.
                if (std::isnan(distance))
                    return DepthInAvatar(point, m_skins);
                if (found ? distance > best || (distance == best && triangle.order > bestOrder) : distance >= best)
                    continue;
                found = true;
                best = distance;
                bestOrder = triangle.order;
                depth = behind;
            }
        }
        return depth;
    }

private:
    static constexpr uint32_t kLeafTriangles = 8;

    struct Triangle {
        SkinTriangle skin;
        uint32_t order = 0;
    };
    // A box of the triangles [first, first + count) or, with count 0, of its
    // two children.
    struct Node {
        vec3 low;
        vec3 high;
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t left = 0;
        uint32_t right = 0;
    };

    static bool IsFinite(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

    // A box's distance is worked out otherwise than a triangle's point's: a
    // box is passed by only when it lies clearly further than the best.
    static float Slack(float best) { return best + 1e-2f + best * 1e-4f; }

    static float DistanceToBox(const vec3& p, const Node& node)
    {
        float squared = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float outside = std::max({node.low[axis] - p[axis], 0.0f, p[axis] - node.high[axis]});
            squared += outside * outside;
        }
        return std::sqrt(squared);
    }

    uint32_t Split(uint32_t first, uint32_t end)
    {
        const auto index = static_cast<uint32_t>(m_nodes.size());
        m_nodes.emplace_back();
        Node node;
        node.low = node.high = m_triangles[first].skin.corners[0];
        for (uint32_t k = first; k < end; ++k)
            for (const vec3& corner : m_triangles[k].skin.corners)
                for (int axis = 0; axis < 3; ++axis) {
                    node.low[axis] = std::min(node.low[axis], corner[axis]);
                    node.high[axis] = std::max(node.high[axis], corner[axis]);
                }
        if (end - first <= kLeafTriangles) {
            node.first = first;
            node.count = end - first;
        } else {
            const vec3 size = node.high - node.low;
            const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
            const uint32_t middle = first + (end - first) / 2;
            const auto centre = [axis](const Triangle& t) {
                return t.skin.corners[0][axis] + t.skin.corners[1][axis] + t.skin.corners[2][axis];
            };
            std::nth_element(m_triangles.begin() + first, m_triangles.begin() + middle, m_triangles.begin() + end,
                             [&centre](const Triangle& a, const Triangle& b) { return centre(a) < centre(b); });
            node.left = Split(first, middle);
            node.right = Split(middle, end);
        }
        m_nodes[index] = node;
        return index;
    }

    std::vector<const SkinMesh*> m_skins;
    std::vector<Triangle> m_triangles;
    std::vector<Node> m_nodes;
    bool m_finite = true;
};

}  // namespace Tandrel::Test
