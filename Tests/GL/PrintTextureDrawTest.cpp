/*
 * One print goes through its list in GL feedback mode, and the test reads the returned vertices
 * instead of pixels. Nothing may come back while the print has no fabric or while DrawImages gets
 * false. With a fabric and true, the polygons must be white and cover the print's rectangle, and
 * the texture switch and current colour must be as before.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TexturedFabric.h"

#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/PrintTextureList.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

class PrintTextureDrawTest : public GLTestFixture {};

}  // namespace

TEST_F(PrintTextureDrawTest, PictureIsOneWhiteQuadOverTheCornersAndStateIsRestored)
{
    SetPixelProjection(200);
    // 40 wide and 20 high about (100, 50), which gives x from 80 to 120 and y from 40 to 60 below.
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(100.0f, 50.0f));
    PrintTextureList list(false);
    list.push_back(&print);

    // No picture: nothing is drawn.
    EXPECT_TRUE(CaptureFeedback([&] { list.DrawImages(true); }).empty());

    print.SetFabric(new TexturedFabric);
    EXPECT_TRUE(CaptureFeedback([&] { list.DrawImages(false); }).empty());

    // A colour other than the white of the draw, so that a colour left behind would show.
    glColor3f(0.2f, 0.3f, 0.4f);
    glDisable(GL_TEXTURE_2D);
    const std::vector<FeedbackPrimitive> drawn = CaptureFeedback([&] { list.DrawImages(true); });
    // One polygon, or the quad split in two, depending on the driver.
    ASSERT_FALSE(drawn.empty());
    std::vector<FeedbackVertex> vertices;
    for (const FeedbackPrimitive& p : drawn) {
        EXPECT_EQ(p.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
        vertices.insert(vertices.end(), p.vertices.begin(), p.vertices.end());
    }
    // The limits start inside out, so the first vertex replaces them all.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const FeedbackVertex& v : vertices) {
        EXPECT_FLOAT_EQ(v.r, 1.0f);
        EXPECT_FLOAT_EQ(v.g, 1.0f);
        EXPECT_FLOAT_EQ(v.b, 1.0f);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(minX, 80.0f, 1e-3f);
    EXPECT_NEAR(maxX, 120.0f, 1e-3f);
    EXPECT_NEAR(minY, 40.0f, 1e-3f);
    EXPECT_NEAR(maxY, 60.0f, 1e-3f);

    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
    EXPECT_FLOAT_EQ(colour[2], 0.4f);
}
