#pragma once
// Looks at a running cloth that the drape checks of the real main window
// share: finite positions, the largest stretch, how deep a vertex lies in
// the avatar, the kinetic energy, how far sewn points lie apart.
#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/SkinDepth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tandrel::Test {

// What one look at the running cloth finds.
struct ClothLook {
    bool finite = true;
    float stretch = 0.0f;
    float deepestInAvatar = 0.0f;
    vec3 centre;
};

// The solver's own strain: the largest stretch of a cloth triangle along
// the weft, the warp or a diagonal, over its rest length in that direction.
inline float LargestStrain(const ClothController& cloth)
{
    float largest = 0.0f;
    const auto positions = cloth.GetPositions();
    const auto triangles = cloth.GetSolverTriangles();
    for (uint32_t t = 0; t < cloth.GetClothTriangleCount() && t < triangles.size(); ++t) {
        const DeforTandrelTriangle& triangle = triangles[t];
        if (triangle.m_RestArea <= 0.0f)
            continue;
        const std::array<float, 4>& m = triangle.m_InverseRest;
        const float weft = triangle.m_ShrinkageWeft;
        const float warp = triangle.m_ShrinkageWarp;
        const float diagonal = std::sqrt(weft * weft + warp * warp);
        const struct {
            float w1, w2, rest;
        } directions[] = {{m[0], m[1], weft}, {m[2], m[3], warp}, {m[0] + m[2], m[1] + m[3], diagonal},
                          {m[0] - m[2], m[1] - m[3], diagonal}};
        const vec3& x0 = positions[cloth.GetCorner(t, 0)];
        const vec3& x1 = positions[cloth.GetCorner(t, 1)];
        const vec3& x2 = positions[cloth.GetCorner(t, 2)];
        for (const auto& d : directions) {
            const vec3 f = (-d.w1 - d.w2) * x0 + d.w1 * x1 + d.w2 * x2;
            if (d.rest > 0.0f)
                largest = std::max(largest, f.Length() / d.rest);
        }
    }
    return largest;
}

inline double KineticEnergy(const ClothController& cloth)
{
    const auto velocities = cloth.GetVelocities();
    const auto masses = cloth.GetMasses();
    double energy = 0.0;
    for (size_t v = 0; v < cloth.GetSimulatedVertexCount(); ++v)
        energy += 0.5 * masses[v] * velocities[v].LengthSquared();
    return energy;
}

// Without skins the depth in the avatar is not looked at.
inline ClothLook LookAt(const ClothController& cloth, const SkinDepth* skins)
{
    ClothLook look;
    const auto positions = cloth.GetPositions();
    const size_t count = cloth.GetSimulatedVertexCount();
    for (size_t v = 0; v < count; ++v) {
        const vec3& p = positions[v];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            look.finite = false;
        look.centre += p;
        if (skins != nullptr)
            look.deepestInAvatar = std::max(look.deepestInAvatar, skins->DepthOf(p));
    }
    if (count > 0)
        look.centre *= 1.0f / static_cast<float>(count);
    look.stretch = LargestStrain(cloth);
    return look;
}

// The cloth meets the avatar's skins; the ground is its last collider.
inline std::vector<const SkinMesh*> AvatarSkins(const ClothController& cloth)
{
    std::vector<const SkinMesh*> skins;
    for (const Mesh* collider : cloth.GetColliders())
        if (const auto* skin = dynamic_cast<const SkinMesh*>(collider))
            skins.push_back(skin);
    return skins;
}

// Where the avatar's joint of that name stands; nullopt when it has none.
inline std::optional<vec3> AvatarJoint(const char* name)
{
    std::map<std::string, Transformer*> nodes;
    Library::Instance().GetAvatar().CollectNodesByName(nodes);
    const auto found = nodes.find(name);
    if (found == nodes.end() || found->second == nullptr)
        return std::nullopt;
    return found->second->GetPosition();
}

// The height of the cloth's lowest simulated vertex.
inline float LowestClothHeight(const ClothController& cloth)
{
    float lowest = std::numeric_limits<float>::max();
    const auto positions = cloth.GetPositions();
    for (size_t v = 0; v < cloth.GetSimulatedVertexCount(); ++v)
        lowest = std::min(lowest, positions[v].y);
    return lowest;
}

// The height of the cloth's highest simulated vertex.
inline float HighestClothHeight(const ClothController& cloth)
{
    float highest = -std::numeric_limits<float>::max();
    const auto positions = cloth.GetPositions();
    for (size_t v = 0; v < cloth.GetSimulatedVertexCount(); ++v)
        highest = std::max(highest, positions[v].y);
    return highest;
}

// The largest distance between two mesh points that a seam sews together,
// on the pieces' 3D points.
inline float LargestSeamGap(const std::vector<SeamLinePair*>& seams)
{
    float largest = 0.0f;
    for (const SeamLinePair* seam : seams) {
        const Pattern* a = seam->m_SideA.GetPattern();
        const Pattern* b = seam->m_SideB.GetPattern();
        if (a == nullptr || b == nullptr)
            continue;
        const std::vector<int32_t>& left = seam->m_SideA.m_MeshPointIndices;
        const std::vector<int32_t>& right = seam->m_SideB.m_MeshPointIndices;
        const auto& pointsA = a->GetPositions3D();
        const auto& pointsB = b->GetPositions3D();
        for (size_t k = 0; k < std::min(left.size(), right.size()); ++k) {
            const auto i = static_cast<size_t>(left[k]);
            const auto j = static_cast<size_t>(right[k]);
            if (i < pointsA.size() && j < pointsB.size())
                largest = std::max(largest, Distance(pointsA[i], pointsB[j]));
        }
    }
    return largest;
}

}  // namespace Tandrel::Test
