// The drape checks' tree of skin triangles answers as the scan of every skin
// triangle does, to the bit: in and around two overlapping skins, at their
// corners and on their edges, where neighbouring triangles lie equally near
// and the first of them decides by the skin's normals at its closest point,
// and for points that are not finite.
#include "Support/ClothScenes.h"
#include "Support/SkinDepth.h"

#include "Cloth/Solver/SkinMesh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Tandrel::SkinMesh;
using Tandrel::vec3;
using Tandrel::ClothScenes::SphereMesh;

TEST(SkinDepth, FindsWhatTheScanOfEverySkinTriangleFinds)
{
    const SphereMesh torso = Tandrel::ClothScenes::MakeSphere(vec3(0.0f, 1000.0f, 0.0f), 150.0f, 16, 10);
    const SphereMesh arm = Tandrel::ClothScenes::MakeSphere(vec3(120.0f, 1100.0f, 30.0f), 100.0f, 10, 6);
    SkinMesh first;
    SkinMesh second;
    ASSERT_TRUE(first.Init(torso.m_Positions, torso.m_Triangles));
    ASSERT_TRUE(second.Init(arm.m_Positions, arm.m_Triangles));
    const std::vector<const SkinMesh*> skins{&first, &second};
    const Tandrel::Test::SkinDepth tree(skins);

    std::vector<vec3> points;
    for (const SphereMesh* skin : {&torso, &arm}) {
        for (size_t t = 0; t + 2 < skin->m_Triangles.size(); t += 3) {
            const vec3& a = skin->m_Positions[skin->m_Triangles[t]];
            const vec3& b = skin->m_Positions[skin->m_Triangles[t + 1]];
            const vec3 edge = (a + b) * 0.5f;
            for (const vec3& p : {a, edge})
                points.insert(points.end(), {p, p * 0.99f, p * 1.01f});
        }
    }
    constexpr float kStep = 23.0f;
    for (float x = -300.0f; x <= 300.0f; x += kStep)
        for (float y = 700.0f; y <= 1300.0f; y += kStep)
            points.emplace_back(x, y, 0.37f * x - 0.21f * (y - 1000.0f));
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    points.insert(points.end(), {vec3(kInfinity, 1000.0f, 0.0f), vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f),
                                 vec3(1e30f, -1e30f, 1e30f)});

    int inside = 0;
    for (const vec3& p : points) {
        const float scanned = Tandrel::Test::DepthInAvatar(p, skins);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(tree.DepthOf(p)), std::bit_cast<std::uint32_t>(scanned))
            << p.x << " " << p.y << " " << p.z;
        inside += scanned > 0.0f ? 1 : 0;
    }
    // The points reach well into the skins, not only round them.
    EXPECT_GT(inside, 200);
}

}  // namespace
