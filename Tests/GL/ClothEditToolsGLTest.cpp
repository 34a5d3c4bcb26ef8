// The cloth editing tools on screen: the edit overlay's colour.
#include "Cloth/ClothController.h"

#include "Core/ClothControllerScenes.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <array>
#include <cstdlib>
#include <memory>

using namespace Tandrel;

namespace {

constexpr int kEditToolsSize = 64;

// Two 1 x 1 cell panels of 20 mm in the plane z = 0, seen straight from +z
// with one pixel per millimetre; the tool mode is put back.
class ClothEditToolsGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_savedMode = Library::Instance().GetToolKind3D();
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kEditToolsSize);
        glViewport(0, 0, kEditToolsSize, kEditToolsSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kEditToolsSize, 0, kEditToolsSize, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const float x : {5.0f, 35.0f}) {
            Pattern& pattern = m_garment.AddGrid(1, 1, 20.0f, vec3(x, 5, 0));
            pattern.SetFabric(&m_fabric);
        }
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ClothController& cloth = m_garment.Cloth();
        delete cloth.GetRenderTransformer();
        cloth.SetRenderTransformer(nullptr);
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
        Library::Instance().SetToolKind3D(m_savedMode);
        m_target.reset();
    }

    int32_t m_savedMode = 0;
    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
    Fabric m_fabric;
    Tandrel::Test::ClothSceneGarment m_garment;
};

TEST_F(ClothEditToolsGL, EditOverlayDrawsTheMeshInTheSelectionColourInMode13)
{
    Library::Instance().SetToolKind3D(13);
    m_garment.Cloth().DrawEditOverlay();
    // The left edge of the first panel runs along x = 5; some pixel next to
    // it carries the overlay colour (0.584, 0.667, 0.608).
    bool found = false;
    for (int x = 3; x <= 7 && !found; ++x) {
        GLubyte pixel[4] = {};
        glReadPixels(x, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        found = std::abs(pixel[0] - 149) <= 3 && std::abs(pixel[1] - 170) <= 3 && std::abs(pixel[2] - 155) <= 3;
    }
    EXPECT_TRUE(found);
    // The inside of a triangle stays empty: the mesh is drawn as lines.
    GLubyte inside[4] = {};
    glReadPixels(18, 11, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    EXPECT_EQ(inside[0] + inside[1] + inside[2], 0);
}

}  // namespace
