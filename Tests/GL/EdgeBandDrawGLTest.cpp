/*
 * Checks when a pattern piece's edge band is drawn, by rendering the piece into a small texture
 * and reading alpha at one pixel in the band and one in the piece's middle. Set-up meshes a flat
 * square, lays the band on that mesh, registers a ClothController holding the piece, and builds
 * the MatShape that is drawn. The piece's own triangles are switched off, so non-zero alpha can
 * come just from the band. A table of cases then varies the seam line flag, the pass, the polygon
 * mode and the shader program.
 */
#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "Cloth/Solver/Voxel.h"
#include "GuiBase/SceneGraph.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/PatternMatMesh.h"
#include "Ingredient/GL/glShader.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "Support/FlatSquarePiece.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kEdgeBandGLSize = 64;
// The 10 mm piece fills 50 of the 64 pixels from (5, 5).
constexpr float kEdgeBandGLScale = 5.0f;
constexpr float kEdgeBandGLOffset = 5.0f;

// The flat square piece of the cloth, meshed, with its edge band laid on the
// mesh and placed on the flat cloth, shown by a pattern render mesh.
class EdgeBandDrawGLTest : public Tandrel::Test::GLTestFixture {
protected:
    // Attributes and matrices are saved separately because glPushAttrib does not cover the matrix
    // stacks. m_saved is set once all pushes are done, so TearDown pops nothing after a skip.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        m_saved = true;

        m_shape = Tandrel::Test::MeshFlatSquarePiece(m_piece);
        LineList& lines = m_piece.GetLines();
        for (uint32_t i = 0; i < 4; ++i)
            lines[i]->m_MeshVertexIndices = {i, (i + 1) % 4};
        m_piece.SetFabric(&m_fabric);
        m_piece.SetActive(true);
        m_piece.RebuildNormalMapStrip();
        SeamLineWithNormalMap* band = m_piece.GetNormalMapSeam();
        std::vector<vec2> positions;
        std::vector<TriangleBox2D> boxes;
        Voxel grid;
        // Fills the positions, triangle boxes and grid that MapToPatternMesh needs to place the
        // band on the mesh.
        m_piece.BuildTriangleVoxel(positions, boxes, grid);
        band->MapToPatternMesh(positions, m_piece.m_VertexCount, boxes, grid);
        // Four normals, one for each corner of the square, all along z because the cloth lies flat
        // and faces the viewer.
        band->UpdateFrontGeometry(m_piece.GetPositions3D(), std::vector<vec3>(4, vec3(0, 0, 1)));
        band->UpdateNormalMapCoordinates();
        band->UpdateMaterialCoordinates(mat3(), false);

        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        // The controller gets the address of a fixture member, so TearDown empties this list
        // before the controller is removed.
        m_cloth->GetPatterns().push_back(&m_piece);
        m_shape->SetBoundController(m_cloth);
        m_render = std::make_unique<MatShape>(true, false, *m_shape);
        MatMesh* mesh = m_render->GetMeshAt(0);
        mesh->SetMaterial(&m_meshMaterial);
        // The piece's own triangles are left out: what shows is the band.
        mesh->GetIndexedMesh()->SetIndexCount(0);
        m_scene.InitializeGL(true, false);
    }
    // The render mesh goes while the controller and the piece still exist. The program is unbound
    // by hand, since the current program is not part of the attribute stack, and the pops mirror
    // the pushes in SetUp.
    void TearDown() override
    {
        if (!m_saved)
            return;
        m_render.reset();
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
        glUseProgram(0);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
    }

    // Draws the piece's mesh in the pass and gives the alpha at a pixel in
    // the band and at the piece's middle.
    std::array<int, 2> BandAndMiddle(uint32_t pass, uint32_t polygonMode, bool withProgram)
    {
        // A new target for each call keeps one case's pixels out of the next.
        Tandrel::Test::TextureRenderTarget target(kEdgeBandGLSize);
        Tandrel::Test::SetPixelProjection(kEdgeBandGLSize);
        // Multiplies onto the matrix SetPixelProjection leaves, so that call comes first. A point
        // p of the piece lands at 5 + 5p: 0 goes to pixel 5 and 10 to pixel 55.
        glTranslatef(kEdgeBandGLOffset, kEdgeBandGLOffset, 0.0f);
        glScalef(kEdgeBandGLScale, kEdgeBandGLScale, 1.0f);
        // A null program stands for the fixed pipeline, and Draw is told so by the same pointer.
        glShader* program = withProgram ? m_scene.GetMainProgram() : nullptr;
        if (program != nullptr)
            program->Bind();
        m_render->GetMeshAt(0)->Draw(pass, polygonMode, false, program);
        if (program != nullptr)
            program->Unbind();
        const auto alphaAt = [](int x, int y) {
            std::array<unsigned char, 4> rgba{};
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            return static_cast<int>(rgba[3]);
        };
        // Half a band width inside the left edge, halfway up.
        const int band = static_cast<int>(kEdgeBandGLOffset + kEdgeBandGLScale * 1.0f);
        const int middle = static_cast<int>(kEdgeBandGLOffset + kEdgeBandGLScale * 5.0f);
        return {alphaAt(band, middle), alphaAt(middle, middle)};
    }

    // Members are destroyed in reverse order, so the piece goes before the fabric it points to.
    Fabric m_fabric{QStringLiteral("Band")};
    Material m_meshMaterial;
    Pattern m_piece{Tandrel::Test::FlatSquareOutline()};
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_render;
    ClothController* m_cloth = nullptr;
    SceneGraph m_scene;
    bool m_saved = false;
};

}  // namespace

TEST_F(EdgeBandDrawGLTest, TheBandLiesAlongTheEdgeInTheOpaquePassWhileSeamLinesShow)
{
    // Without a main program the cases would silently run on the fixed pipeline, and without band
    // vertices the cases expecting nothing would pass for the wrong reason.
    ASSERT_NE(m_scene.GetMainProgram(), nullptr);
    ASSERT_GT(m_piece.GetNormalMapSeam()->GetVertexCount(), 0u);
    // The first row is the one combination that shows the band; each later row changes a single
    // setting from it.
    const struct {
        const char* name;
        bool shown;
        uint32_t pass;
        uint32_t polygonMode;
        bool program;
        bool band;
    } cases[] = {
        {"shown, opaque pass", true, 2, GL_FILL, true, true},
        {"hidden", false, 2, GL_FILL, true, false},
        {"shadow pass", true, 3, GL_FILL, true, false},
        {"wireframe", true, 2, GL_LINE, true, false},
        {"fixed pipeline", true, 2, GL_FILL, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_cloth->SetSeamLinesShown(c.shown);
        const std::array<int, 2> alpha = BandAndMiddle(c.pass, c.polygonMode, c.program);
        if (c.band)
            EXPECT_GT(alpha[0], 0);
        else
            EXPECT_EQ(alpha[0], 0);
        // Stays empty in all cases, which shows that the alpha beside the edge is not the piece's
        // own surface.
        EXPECT_EQ(alpha[1], 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
