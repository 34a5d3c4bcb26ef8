#include "Ingredient/MatMesh.h"

#include "Ingredient/Material.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tandrel;

TEST(MatMeshPass, EachMeshIsInOneOfTheLitPassesAndInTheShadowPass)
{
    struct Case {
        int32_t drawMode;
        bool useTextures;
        bool needsBlending;
        std::vector<uint32_t> passes;
    };
    const Case cases[] = {
        {1, false, false, {1, 3}}, {1, true, true, {1, 3}},   {0, true, true, {1, 3}},  {0, false, true, {2, 3}},
        {0, true, false, {2, 3}},  {0, false, false, {2, 3}}, {3, false, false, {2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> drawn;
        for (const uint32_t pass : {1u, 2u, 3u}) {
            if (MatMesh::DrawsInPass(pass, c.drawMode, c.useTextures, c.needsBlending))
                drawn.push_back(pass);
        }
        EXPECT_EQ(drawn, c.passes) << c.drawMode << " " << c.useTextures << " " << c.needsBlending;
    }
}

TEST(MatMeshPass, AWhollyTransparentMaterialIsDrawnInNoPass)
{
    struct Case {
        int32_t mode;
        float alpha;
        bool invisible;
    };
    // Opacity 0 in the opacity mode, and a diffuse alpha of 1 read as the
    // transparency, let nothing through; every other setting shows.
    const Case cases[] = {
        {Material::kOpacity, 0.0f, true},
        {Material::kOpacity, 0.5f, false},
        {Material::kDiffuseAsTransparency, 1.0f, true},
        {Material::kDiffuseAsTransparency, 0.5f, false},
        {Material::kDiffuseAsTransparency, 0.0f, false},
        {Material::kTransparencyColor, 0.0f, false},
    };
    for (const Case& c : cases) {
        Material material;
        material.SetTransparency(c.mode, 770, 771, vec4(0.0f, 0.0f, 0.0f, c.alpha));
        material.SetOpacity(c.alpha);
        MatMesh mesh;
        mesh.SetMaterial(&material);
        EXPECT_EQ(mesh.IsInvisible(), c.invisible) << c.mode << " " << c.alpha;
        mesh.SetMaterial(nullptr);
    }
}
