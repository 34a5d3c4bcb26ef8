/*
 * Builds a body surface from tapered, flattened cones strung between skeleton joints, then binds
 * that surface to the joints. The constructor fixes the cones in space, Field blends their
 * distances into one value, and Mesh samples that value on a grid and triangulates its zero level.
 * Weights and Anchors then take the finished mesh and describe each vertex by the cones near it,
 * both through ConeInfluences. Reshape needs the result of Anchors and moves the same vertices
 * onto other joints, in the same order, so the mesh's triangles still apply. Cone i and primitive
 * i belong together throughout, and the const methods leave both lists unchanged.
 */
#include "Mannequin/MannequinBody.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace Tandrel::Mannequin {

namespace {

// Polynomial smooth minimum: blends the two surfaces within k of each other.
double SmoothMin(double a, double b, double k)
{
    // Keeps a zero blend from dividing by zero below; the surfaces then meet in a sharp crease.
    if (k <= 0.0)
        return std::min(a, b);
    // h runs from 0, when the values are k or more apart, to 1 when they are equal. The result
    // dips below the plain minimum by at most k / 4: with a = b = 2 and k = 8 it is 0, so the
    // joint between two cones is filled out.
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

// Scales only the part of v that lies along axis, which must be a unit vector. With axis z and
// flatten 2, (3, 0, 4) becomes (3, 0, 8).
V3 Flatten(const V3& v, const V3& axis, double flatten)
{
    return v + axis * (v.Dot(axis) * (flatten - 1.0));
}

// Rotation taking unit vector from onto unit vector to, applied to v.
V3 RotateBetween(const V3& from, const V3& to, const V3& v)
{
    // The cross product gives both the rotation axis and, by its length, the sine of the angle, so
    // no trigonometric call is needed.
    const V3 axis = from.Cross(to);
    const double sine = axis.Length();
    const double cosine = from.Dot(to);
    // Nearly parallel vectors leave no usable rotation axis, and dividing by the sine would blow
    // up.
    if (sine < 1e-12)
        return cosine > 0.0 ? v : v * -1.0;
    const V3 k = axis * (1.0 / sine);
    return v * cosine + k.Cross(v) * sine + k * (k.Dot(v) * (1.0 - cosine));
}

// Cube corners: bit 0 is x, bit 1 y, bit 2 z. Each face lists its corners
// so that they turn counter-clockwise seen from outside the cube.
struct CubeTables {
    // Filled once by the constructor. The upper x face comes out as corners 1, 3, 7, 5 and the
    // lower one, after the swap, as 0, 4, 6, 2.
    int faces[6][4] = {};
    CubeTables()
    {
        int face = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3;
            const int w = (axis + 2) % 3;
            for (int side = 0; side < 2; ++side, ++face) {
                const int cyclic[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k)
                    faces[face][k] = (side << axis) | (cyclic[k][0] << u) | (cyclic[k][1] << w);
                // (u, w, axis) is right-handed, so this order faces +axis;
                // the lower face turns the other way.
                if (side == 0)
                    std::swap(faces[face][1], faces[face][3]);
            }
        }
    }
};

// The grid edge from corner a to corner b of a cube (they differ in one bit).
int EdgeAxis(int a, int b)
{
    // The differing bit names the axis: corners 1 and 3 give 2, which is y.
    const int d = a ^ b;
    return d == 1 ? 0 : (d == 2 ? 1 : 2);
}

}  // namespace

// Every joint index in the primitives must be valid for joints, and every depth nonzero. The cones
// are pushed in primitive order because Weights and Reshape look up the primitive of a cone by its
// index.
BodyModel::BodyModel(std::vector<SkeletonJoint> joints, std::vector<BodyPrimitive> primitives)
    : m_joints(std::move(joints)), m_primitives(std::move(primitives))
{
    for (const BodyPrimitive& primitive : m_primitives) {
        Cone cone;
        cone.a = m_joints[static_cast<std::size_t>(primitive.jointA)].position + primitive.offsetA;
        const V3 b = m_joints[static_cast<std::size_t>(primitive.jointB)].position + primitive.offsetB;
        cone.axis = b - cone.a;
        cone.flatAxis = primitive.flatAxis.Normalized();
        // A depth of 0.5 gives 2, so a point 5 mm off the axis along flatAxis measures as 10 mm
        // and a cone of radius 10 reaches only 5 mm that way.
        cone.flatten = 1.0 / primitive.depth;
        cone.radiusA = primitive.radiusA;
        cone.radiusB = primitive.radiusB;
        cone.blend = primitive.blend;
        m_cones.push_back(cone);
    }
}

double BodyModel::ConeDistance(const Cone& cone, const V3& p, double* along)
{
    // Point and axis are flattened alike, so the elliptic cone can be measured as a round one.
    const V3 q = Flatten(p - cone.a, cone.flatAxis, cone.flatten);
    const V3 e = Flatten(cone.axis, cone.flatAxis, cone.flatten);
    const double length2 = e.Dot(e);
    // A cone whose ends coincide has no direction; t = 0 turns it into a ball round a.
    const double t = length2 > 0.0 ? q.Dot(e) / length2 : 0.0;
    if (along != nullptr)
        *along = t;
    // Clamping rounds off the ends and keeps the radius between its two end values: from 60 to 40,
    // a quarter of the way along gives 55.
    const double clamped = std::clamp(t, 0.0, 1.0);
    const double radius = cone.radiusA + (cone.radiusB - cone.radiusA) * clamped;
    return (q - e * clamped).Length() - radius;
}

double BodyModel::Field(const V3& p) const
{
    // The start value is so far from any real distance that the first cone passes through
    // SmoothMin unblended. After that each cone blends with the result so far using its own blend,
    // so the order of the primitives affects the shape.
    double value = 1e30;
    for (const Cone& cone : m_cones)
        value = SmoothMin(value, ConeDistance(cone, p), cone.blend);
    return value;
}

BodyMesh BodyModel::Mesh(double cellSize) const
{
    V3 low{1e30, 1e30, 1e30};
    V3 high{-1e30, -1e30, -1e30};
    for (const Cone& cone : m_cones) {
        // 1 / flatten is the depth again, so a cone deeper than it is wide gets a larger box. The
        // blend leaves room for the bulge SmoothMin adds: radius 60, depth 1.5 and blend 20 give a
        // reach of 110.
        const double reach = std::max(cone.radiusA, cone.radiusB) * std::max(1.0, 1.0 / cone.flatten) + cone.blend;
        for (const V3& end : {cone.a, cone.a + cone.axis}) {
            low = {std::min(low.x, end.x - reach), std::min(low.y, end.y - reach), std::min(low.z, end.z - reach)};
            high = {std::max(high.x, end.x + reach), std::max(high.y, end.y + reach),
                    std::max(high.z, end.z + reach)};
        }
    }
    // One empty cell all round, on a grid anchored at whole cells so that
    // the lattice does not depend on the bounds' rounding.
    const auto snapDown = [cellSize](double v) { return (std::floor(v / cellSize) - 1.0) * cellSize; };
    // With a cell of 10, a lower bound of 23 starts the grid at 10 and one of -23 at -40.
    const V3 origin{snapDown(low.x), snapDown(low.y), snapDown(low.z)};
    // These count grid points, not cells: one extra closes the last cell and one adds a spare
    // beyond it. From origin 10 to a bound of 47 with cell 10 there are 6 points, ending at 60.
    const int nx = static_cast<int>(std::ceil((high.x - origin.x) / cellSize)) + 2;
    const int ny = static_cast<int>(std::ceil((high.y - origin.y) / cellSize)) + 2;
    const int nz = static_cast<int>(std::ceil((high.z - origin.z) / cellSize)) + 2;
    const auto pointIndex = [nx, ny](int x, int y, int z) {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(x);
    };
    const auto pointAt = [&](int x, int y, int z) {
        return V3{origin.x + x * cellSize, origin.y + y * cellSize, origin.z + z * cellSize};
    };
    // Each sample is computed once and shared by up to eight cubes. Halving the cell size takes
    // about eight times the memory and the Field calls.
    std::vector<double> values(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) *
                               static_cast<std::size_t>(nz));
    for (int z = 0; z < nz; ++z) {
        for (int y = 0; y < ny; ++y) {
            for (int x = 0; x < nx; ++x) {
                double value = Field(pointAt(x, y, z));
                // A sample exactly on the surface counts as outside, so
                // every crossing lies strictly inside a grid edge.
                if (value == 0.0)
                    value = 1e-9;
                values[pointIndex(x, y, z)] = value;
            }
        }
    }

    BodyMesh mesh;
    // Three slots per grid point, one for the edge leaving it along each of +x, +y and +z; -1
    // means no vertex yet. Sharing vertices through these slots is what joins the triangles of
    // neighbouring cubes into one surface.
    std::vector<int> edgeVertex(values.size() * 3, -1);
    const auto crossing = [&](int x, int y, int z, int cornerA, int cornerB) {
        const int ax = x + (cornerA & 1), ay = y + ((cornerA >> 1) & 1), az = z + ((cornerA >> 2) & 1);
        const int axis = EdgeAxis(cornerA, cornerB);
        // Key the edge by its lower end so both cubes find the same vertex.
        const int lx = std::min(ax, x + (cornerB & 1));
        const int ly = std::min(ay, y + ((cornerB >> 1) & 1));
        const int lz = std::min(az, z + ((cornerB >> 2) & 1));
        // The reference stays valid through the push_back below, which grows the positions and not
        // this vector.
        int& slot = edgeVertex[pointIndex(lx, ly, lz) * 3 + static_cast<std::size_t>(axis)];
        if (slot < 0) {
            // The two ends have opposite signs, since only edges with one end inside get here, so
            // the division below cannot be by zero. Values of -2 and 6 put the vertex a quarter of
            // the way along.
            const double v0 = values[pointIndex(lx, ly, lz)];
            const int hx = lx + (axis == 0), hy = ly + (axis == 1), hz = lz + (axis == 2);
            const double v1 = values[pointIndex(hx, hy, hz)];
            // Kept off the grid points, so no triangle collapses.
            const double t = std::clamp(v0 / (v0 - v1), 0.05, 0.95);
            const V3 p0 = pointAt(lx, ly, lz);
            mesh.positions.push_back(p0 + (pointAt(hx, hy, hz) - p0) * t);
            slot = static_cast<int>(mesh.positions.size()) - 1;
        }
        return slot;
    };

    static const CubeTables tables;
    for (int z = 0; z + 1 < nz; ++z) {
        for (int y = 0; y + 1 < ny; ++y) {
            for (int x = 0; x + 1 < nx; ++x) {
                bool inside[8];
                int insideCount = 0;
                for (int c = 0; c < 8; ++c) {
                    inside[c] = values[pointIndex(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1))] < 0.0;
                    insideCount += inside[c] ? 1 : 0;
                }
                // A cube wholly inside or wholly outside holds no surface.
                if (insideCount == 0 || insideCount == 8)
                    continue;
                // Each crossing leaves the inside on one face and enters it
                // on the other face that holds its edge. On every face an
                // exit joins the next entry round the face; a neighbour
                // cube sees the same face reversed and pairs it alike.
                int next[64];
                std::fill(std::begin(next), std::end(next), -1);
                int vertexOf[64] = {};
                // On a face with two inside corners diagonally opposite there are four crossings.
                // Joining each exit to the next entry cuts off the outside corners, so the inside
                // ones stay connected, and the cube across the face draws the same two segments.
                for (const auto& face : tables.faces) {
                    int order[4], kinds[4], count = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int a = face[k], b = face[(k + 1) % 4];
                        if (inside[a] == inside[b])
                            continue;
                        // The smaller of the two codes names the edge whichever way it is walked:
                        // corners 3 and 1 give 11, not 25. Corners go up to 7, so codes stay below
                        // 64.
                        order[count] = a * 8 + b < b * 8 + a ? a * 8 + b : b * 8 + a;
                        kinds[count] = inside[a] ? 1 : 0;  // 1: exit
                        vertexOf[order[count]] = crossing(x, y, z, a, b);
                        ++count;
                    }
                    for (int k = 0; k < count; ++k) {
                        if (kinds[k] != 1)
                            continue;
                        for (int m = 1; m < count; ++m) {
                            const int candidate = (k + m) % count;
                            if (kinds[candidate] == 0) {
                                next[order[k]] = order[candidate];
                                break;
                            }
                        }
                    }
                }
                // One cube can hold several separate loops. Following next from each unused edge
                // until it returns to a used one collects them one at a time.
                bool used[64] = {};
                for (int start = 0; start < 64; ++start) {
                    if (next[start] < 0 || used[start])
                        continue;
                    std::vector<int> loop;
                    for (int e = start; e >= 0 && !used[e]; e = next[e]) {
                        used[e] = true;
                        loop.push_back(vertexOf[e]);
                    }
                    // Cuts the loop into a fan from its first vertex: five vertices give (0, 1,
                    // 2), (0, 2, 3) and (0, 3, 4).
                    for (std::size_t k = 1; k + 1 < loop.size(); ++k)
                        mesh.triangles.push_back({loop[0], loop[k], loop[k + 1]});
                }
            }
        }
    }

    // The loops turn one way for the whole mesh: make it face outward.
    double volume = 0.0;
    // The sum is six times the signed volume enclosed; only its sign matters, and it is positive
    // when the triangles turn counter-clockwise seen from outside.
    for (const auto& t : mesh.triangles) {
        const V3& a = mesh.positions[static_cast<std::size_t>(t[0])];
        const V3& b = mesh.positions[static_cast<std::size_t>(t[1])];
        const V3& c = mesh.positions[static_cast<std::size_t>(t[2])];
        volume += a.Dot(b.Cross(c));
    }
    if (volume < 0.0) {
        for (auto& t : mesh.triangles)
            std::swap(t[1], t[2]);
    }

    // Keep the largest connected piece (a stray blob would be a second body).
    std::vector<int> parent(mesh.positions.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Finds the lowest vertex index of v's piece, shortening the path on the way. Roots are always
    // linked from the higher index to the lower, so the parent chains cannot form a cycle.
    const auto find = [&parent](int v) {
        while (parent[static_cast<std::size_t>(v)] != v) {
            parent[static_cast<std::size_t>(v)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
            v = parent[static_cast<std::size_t>(v)];
        }
        return v;
    };
    for (const auto& t : mesh.triangles) {
        for (int k = 1; k < 3; ++k) {
            const int a = find(t[0]), b = find(t[static_cast<std::size_t>(k)]);
            if (a != b)
                parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    }
    std::vector<int> pieceSize(mesh.positions.size(), 0);
    // Size is counted in triangles, on the root of each piece. On a tie max_element takes the
    // first, the piece with the lowest root; without triangles the result is an empty mesh.
    for (const auto& t : mesh.triangles)
        ++pieceSize[static_cast<std::size_t>(find(t[0]))];
    const int largest =
        static_cast<int>(std::max_element(pieceSize.begin(), pieceSize.end()) - pieceSize.begin());
    BodyMesh kept;
    // Maps old vertex indices to new ones in order of first use, so vertices of dropped pieces
    // leave no gaps.
    std::vector<int> renumber(mesh.positions.size(), -1);
    for (const auto& t : mesh.triangles) {
        if (find(t[0]) != largest)
            continue;
        std::array<int, 3> triangle{};
        for (std::size_t k = 0; k < 3; ++k) {
            int& index = renumber[static_cast<std::size_t>(t[k])];
            if (index < 0) {
                index = static_cast<int>(kept.positions.size());
                kept.positions.push_back(mesh.positions[static_cast<std::size_t>(t[k])]);
            }
            triangle[k] = index;
        }
        kept.triangles.push_back(triangle);
    }

    // Must follow the winding correction above, or the normals could point inward.
    kept.normals = MeshNormals(kept.positions, kept.triangles);
    return kept;
}

std::vector<V3> MeshNormals(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles)
{
    std::vector<V3> normals(positions.size());
    for (const auto& t : triangles) {
        const V3& a = positions[static_cast<std::size_t>(t[0])];
        // Left at its full length, twice the triangle's area, so that large triangles count for
        // more than slivers in the sum.
        const V3 n = (positions[static_cast<std::size_t>(t[1])] - a)
                         .Cross(positions[static_cast<std::size_t>(t[2])] - a);
        for (int index : t)
            normals[static_cast<std::size_t>(index)] += n;
    }
    for (V3& n : normals)
        n = n.Normalized();
    return normals;
}

// The model must have at least one cone. The nearest one gets exactly 1 before normalising, so the
// total cannot be zero.
std::vector<double> BodyModel::ConeInfluences(const V3& p) const
{
    // A cone pulls a point by how close its surface is compared with the
    // nearest cone's, falling off over a few centimetres.
    constexpr double kFalloff = 12.0;
    std::vector<double> distances(m_cones.size());
    double nearest = 1e30;
    for (std::size_t i = 0; i < m_cones.size(); ++i) {
        distances[i] = ConeDistance(m_cones[i], p);
        nearest = std::min(nearest, distances[i]);
    }
    std::vector<double> influence(m_cones.size());
    double total = 0.0;
    for (std::size_t i = 0; i < m_cones.size(); ++i) {
        // A cone 12 mm farther than the nearest gets exp(-1), about 0.37; with just those two the
        // shares are about 0.73 and 0.27. Beyond 96 mm farther the influence is cut to zero.
        const double x = (distances[i] - nearest) / kFalloff;
        influence[i] = x > 8.0 ? 0.0 : std::exp(-x * x);
        total += influence[i];
    }
    for (double& value : influence)
        value /= total;
    return influence;
}

std::vector<VertexWeights> BodyModel::Weights(const BodyMesh& mesh) const
{
    std::vector<VertexWeights> result(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const std::vector<double> influence = ConeInfluences(mesh.positions[v]);
        // Cones with the same owner add up, so a joint with several cones near the vertex gets
        // their combined pull.
        std::vector<double> perJoint(m_joints.size(), 0.0);
        for (std::size_t i = 0; i < influence.size(); ++i)
            perJoint[static_cast<std::size_t>(m_primitives[i].owner)] += influence[i];
        std::vector<int> order(m_joints.size());
        std::iota(order.begin(), order.end(), 0);
        // Heaviest first; equal weights by joint index, for a fixed result.
        std::stable_sort(order.begin(), order.end(), [&perJoint](int a, int b) {
            return perJoint[static_cast<std::size_t>(a)] > perJoint[static_cast<std::size_t>(b)];
        });
        // Only the four heaviest joints are kept, and the shares below are taken of their sum. The
        // skeleton needs at least four joints for the entries to be distinct.
        order.resize(4);
        double kept = 0.0;
        for (int joint : order)
            kept += perJoint[static_cast<std::size_t>(joint)];
        // Whole units by largest remainder, so the units sum exactly.
        std::vector<std::pair<int, double>> shares;
        int assigned = 0;
        for (int joint : order) {
            // Shares of 0.5, 0.3, 0.15 and 0.05 give 512, 307, 153 and 51 units, one short of
            // 1024. The missing unit goes to the third, whose remainder of 0.6 is the largest.
            const double share = perJoint[static_cast<std::size_t>(joint)] / kept * kWeightUnits;
            const int units = static_cast<int>(std::floor(share));
            assigned += units;
            shares.push_back({units, share - units});
        }
        std::vector<std::size_t> byRemainder = {0, 1, 2, 3};
        std::stable_sort(byRemainder.begin(), byRemainder.end(),
                         [&shares](std::size_t a, std::size_t b) { return shares[a].second > shares[b].second; });
        // Rounding down loses less than one unit per joint, so this hands out only a few. Equal
        // whole units imply the heavier joint has at least as large a remainder, so the
        // heaviest-first order survives.
        for (std::size_t k = 0; assigned < kWeightUnits; ++k, ++assigned)
            ++shares[byRemainder[k % 4]].first;
        for (std::size_t k = 0; k < 4; ++k) {
            // Joints that round to nothing are left out, so a vertex may list fewer than four.
            if (shares[k].first > 0)
                result[v].joints.push_back({order[k], shares[k].first});
        }
    }
    return result;
}

// Records each vertex relative to the cones that influence it, for Reshape. The weights of a
// vertex are normalised again at the end because the faint influences skipped here would otherwise
// leave the sum below 1.
std::vector<std::vector<ConeAnchor>> BodyModel::Anchors(const BodyMesh& mesh) const
{
    std::vector<std::vector<ConeAnchor>> result(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const V3& p = mesh.positions[v];
        const std::vector<double> influence = ConeInfluences(p);
        for (std::size_t i = 0; i < influence.size(); ++i) {
            if (influence[i] < 1e-4)
                continue;
            ConeAnchor anchor;
            anchor.primitive = static_cast<int>(i);
            anchor.weight = influence[i];
            const Cone& cone = m_cones[i];
            // Measured in plain space, unlike ConeDistance, and not clamped. The cone's start plus
            // axis times along plus radial therefore gives back p exactly, even past the ends; a
            // cone without length keeps the whole offset in radial.
            const double length2 = cone.axis.Dot(cone.axis);
            anchor.along = length2 > 0.0 ? (p - cone.a).Dot(cone.axis) / length2 : 0.0;
            anchor.radial = p - (cone.a + cone.axis * anchor.along);
            result[v].push_back(anchor);
        }
        double total = 0.0;
        for (const ConeAnchor& anchor : result[v])
            total += anchor.weight;
        for (ConeAnchor& anchor : result[v])
            anchor.weight /= total;
    }
    return result;
}

// The anchors must come from this model, as they refer to its primitives by index, and joints must
// keep the same order. Only positions are returned; MeshNormals with the mesh's triangles gives
// the matching normals.
std::vector<V3> BodyModel::Reshape(const std::vector<std::vector<ConeAnchor>>& anchors,
                                   const std::vector<SkeletonJoint>& joints,
                                   const BodyProportions& proportions) const
{
    struct Placed {
        V3 a;
        V3 axis;
        V3 direction;  // unit axis of the middle body's cone
        double scale = 1.0;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < m_primitives.size(); ++i) {
        const BodyPrimitive& primitive = m_primitives[i];
        Placed cone;
        // The joint positions are used as given, while the primitive's offsets, still those of
        // this model's body, are scaled by height here.
        cone.a = joints[static_cast<std::size_t>(primitive.jointA)].position +
                 primitive.offsetA * proportions.heightScale;
        cone.axis = joints[static_cast<std::size_t>(primitive.jointB)].position +
                    primitive.offsetB * proportions.heightScale - cone.a;
        cone.direction = m_cones[i].axis.Normalized();
        // Girth scales only the offset from the axis; length changes come from the new joints
        // through along.
        cone.scale = RegionGirthFactor(primitive.region, proportions);
        placed.push_back(cone);
    }
    std::vector<V3> result(anchors.size());
    for (std::size_t v = 0; v < anchors.size(); ++v) {
        V3 p;
        for (const ConeAnchor& anchor : anchors[v]) {
            const Placed& cone = placed[static_cast<std::size_t>(anchor.primitive)];
            // The offset turns with its cone, so the surface stays round the limb when the new
            // skeleton changes its direction.
            const V3 radial = RotateBetween(cone.direction, cone.axis.Normalized(), anchor.radial) * cone.scale;
            // Each cone proposes a position and the weights average them: (0, 100, 50) at 0.75 and
            // (0, 104, 54) at 0.25 give (0, 101, 51). This keeps the skin continuous where cones
            // meet.
            p += (cone.a + cone.axis * anchor.along + radial) * anchor.weight;
        }
        result[v] = p;
    }
    return result;
}

}  // namespace Tandrel::Mannequin
