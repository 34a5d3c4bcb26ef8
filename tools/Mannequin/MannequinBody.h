#pragma once

#include "Mannequin/MannequinSkeleton.h"

#include <array>
#include <utility>
#include <vector>

namespace Tandrel::Mannequin {

struct BodyMesh {
    std::vector<V3> positions;
    std::vector<V3> normals;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise seen from outside
};

// Unit vertex normals of a mesh: the sum of its triangles' area vectors
// round each vertex.
std::vector<V3> MeshNormals(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles);

// Skin weights of one vertex in 1/kWeightUnits steps: at most four joints,
// units summing to exactly kWeightUnits, so that the weights read back as
// floats sum to exactly 1.
constexpr int kWeightUnits = 1024;
struct VertexWeights {
    std::vector<std::pair<int, int>> joints;  // (joint index, units), heaviest first
};

// What a vertex keeps of the cones near it, to be carried onto a body of
// other proportions: where along each cone it lies and its offset from the
// cone's axis there.
struct ConeAnchor {
    int primitive = 0;
    double weight = 0.0;
    double along = 0.0;
    V3 radial;
};

class BodyModel {
public:
    BodyModel(std::vector<SkeletonJoint> joints, std::vector<BodyPrimitive> primitives);

    // Signed distance-like field: negative inside the body.
    double Field(const V3& p) const;

    // Meshes the zero level of the field on a grid of the given cell size
    // (mm) and keeps the largest closed piece.
    BodyMesh Mesh(double cellSize) const;

    // Skin weights of each vertex: the owners of the nearest cones.
    std::vector<VertexWeights> Weights(const BodyMesh& mesh) const;
    std::vector<std::vector<ConeAnchor>> Anchors(const BodyMesh& mesh) const;

    // The mesh's vertices carried onto a skeleton of other proportions (same
    // joints), with every cone's girth scaled for its region.
    std::vector<V3> Reshape(const std::vector<std::vector<ConeAnchor>>& anchors,
                            const std::vector<SkeletonJoint>& joints, const BodyProportions& proportions) const;

    const std::vector<SkeletonJoint>& GetJoints() const { return m_joints; }
    const std::vector<BodyPrimitive>& GetPrimitives() const { return m_primitives; }

private:
    struct Cone {
        V3 a;
        V3 axis;      // b - a
        V3 flatAxis;
        double flatten = 1.0;  // 1 / depth
        double radiusA = 0.0;
        double radiusB = 0.0;
        double blend = 0.0;
    };
    // Distance to the cone surface in the cone's flattened space; along is
    // the position of the nearest axis point (0 at a, 1 at b, unclamped).
    static double ConeDistance(const Cone& cone, const V3& p, double* along = nullptr);
    // Influence of each cone on a point, normalised to sum 1.
    std::vector<double> ConeInfluences(const V3& p) const;

    std::vector<SkeletonJoint> m_joints;
    std::vector<BodyPrimitive> m_primitives;
    std::vector<Cone> m_cones;
};

}  // namespace Tandrel::Mannequin
