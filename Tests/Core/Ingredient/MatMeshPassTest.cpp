#include "Ingredient/MatMesh.h"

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
