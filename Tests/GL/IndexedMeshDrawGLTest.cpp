/*
 * Draws one quad through both drawing paths of an indexed mesh and reads single pixels back to
 * check that they cover the same area. The fixture supplies a small render target and plain
 * fixed-function state. The test draws the mesh as built, has the owning shape optimize its
 * geometry, and then draws from the arrays. Colour is cleared in between, so an earlier result
 * cannot pass for a later one.
 */
#include "Ingredient/IndexedMesh.h"

#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Draws into a 16 x 16 texture; the shape covers the left half in both
// paths (vertex arrays once welded, immediate mode before).
class IndexedMeshDrawGLTest : public Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // here before any GL call.
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(16);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColor3f(1, 1, 1);
    }

    void TearDown() override
    {
        m_target.reset();
    }

    static bool Lit(int x, int y)
    {
        GLubyte pixel[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0] > 128;
    }

    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

}  // namespace

TEST_F(IndexedMeshDrawGLTest, ImmediateAndArrayPathsDrawTheSameQuad)
{
    // With identity matrices these are clip coordinates: x from -1 to 0 fills columns 0 to 7 of
    // 16.
    const float positions[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1};
    Shape shape;
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 4, positions)));
    shape.SetNormalSource(shape.AddSource(std::make_unique<Source>(3, 2, normals)));
    IndexedMesh& quad = shape.AddMesh(IndexedMesh::kPolygon);
    quad.SetIndexCount(4);
    const uint32_t corners[] = {0, 1, 2, 3};
    // Normals have their own indexes, so corner 2 pairs position 2 with normal 0.
    const uint32_t cornerNormals[] = {0, 1, 0, 1};
    quad.SetPositionIndexes(0, corners);
    quad.SetNormalIndexes(1, cornerNormals);
    quad.GetPolygonCounts() = {4};

    const std::vector<int32_t> noTextures;
    quad.Draw(noTextures);
    // Column 3 has its centre at x = -0.5625, inside the quad; column 12 is at 0.5625, outside.
    EXPECT_TRUE(Lit(3, 8));
    EXPECT_FALSE(Lit(12, 8));

    glClear(GL_COLOR_BUFFER_BIT);
    shape.OptimizeGeometry();
    ASSERT_TRUE(quad.IsArraysReady());
    quad.DrawPositions();
    EXPECT_TRUE(Lit(3, 8));
    EXPECT_FALSE(Lit(12, 8));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // An empty list draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    Shape empty;
    empty.AddMesh(IndexedMesh::kTriangles).Draw(noTextures);
    EXPECT_FALSE(Lit(3, 8));
}
