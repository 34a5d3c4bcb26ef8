/*
 * Draws render shapes in GL selection mode and compares the names of the hits with the ids of
 * meshes or pieces, then draws the same kinds of shape into a small target and reads single pixels
 * to find the marker of a picked point. The fixture swaps the shared quadric, the 3D tool and the
 * matrices for its own and puts them back, since the library and the GL context outlive a test. A
 * marker test has to pick and select a mesh before it draws.
 */
#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Common/DrawingHelpers.h"
#include "Ingredient/PatternMatMesh.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/FlatSquarePiece.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPickingGLSize = 64;

// Squares at z = 0, one primitive list each: list i covers x from 10 + 30 i
// to 20 + 30 i and y from 10 to 20, wound counter-clockwise as seen from +z
// unless reversed.
void PickingGLFillSquares(Shape& shape, int count, bool reversed)
{
    // Four corners of three floats a square: square 1 starts at x = 40 and ends at x = 50.
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        const float x = 10.0f + 30.0f * static_cast<float>(i);
        values.insert(values.end(), {x, 10, 0, x + 10, 10, 0, x + 10, 20, 0, x, 20, 0});
    }
    // The source counts points, not floats: two squares give 24 values and so 8 points. It must be
    // in the shape before the lists below refer to it.
    shape.SetPositionSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(values.size() / 3), values.data())));
    for (int i = 0; i < count; ++i) {
        const auto b = static_cast<uint32_t>(4 * i);
        // Two triangles share the diagonal from b to b + 2. For square 1, b is 4 and the indexes
        // are 4, 5, 6 and 4, 6, 7; reversed they are 4, 6, 5 and 4, 7, 6, which turns both
        // triangles away from +z.
        std::vector<uint32_t> corners = reversed ? std::vector<uint32_t>{b, b + 2, b + 1, b, b + 3, b + 2}
                                                 : std::vector<uint32_t>{b, b + 1, b + 2, b, b + 2, b + 3};
        IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
        list.SetIndexCount(6);
        list.SetPositionIndexes(shape.GetPositionSource(), std::move(corners));
    }
}

// The GL names of the hits a geometry draw leaves over the whole view.
std::vector<GLuint> PickingGLNames(MatShape& shape)
{
    std::array<GLuint, 256> buffer{};
    // GL wants the buffer named before selection mode is entered. With one name on the stack a hit
    // takes 4 words, so 256 words hold 64 hits.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // Loading a name replaces the top of the stack and is an error on an empty one, so a first
    // entry is needed.
    glPushName(0);
    shape.DrawGeometry(0);
    // Leaving selection mode returns the number of hits, or -1 if the buffer overflowed; the loop
    // then does not run and the result is empty.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> names;
    size_t at = 0;
    for (GLint h = 0; h < hits && at < buffer.size(); ++h) {
        const GLuint count = buffer[at];
        // A hit is the name count, the least and greatest depth, then the names from the bottom of
        // the stack up. With a count of 1 the name is at offset 3, and the next hit starts at
        // offset 4.
        if (count > 0)
            names.push_back(buffer[at + 2 + count]);
        at += 3 + count;
    }
    return names;
}

class RenderMeshPickingGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        Tandrel::Test::SetPixelProjection(kPickingGLSize);
        // The document's quadric draws the marker ball.
        m_previousQuadric = GetSharedQuadric();
        m_quadric = gluNewQuadric();
        SetSharedQuadric(m_quadric);
        // Set last, so that TearDown pops and restores only after a set-up that got this far.
        m_saved = true;
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        // Done before the check of m_saved: the tool kind is read when the fixture is constructed,
        // so it is known even for a skipped test.
        library.SetToolKind3D(m_toolKind);
        if (m_cloth != nullptr) {
            // The pieces are locals of the test body and are gone by now, so their pointers leave
            // the controller before it is removed from the library.
            m_cloth->GetPatterns().clear();
            library.RemoveController(m_cloth);
        }
        if (!m_saved)
            return;
        // The library code gets its former quadric back before this one is deleted, so the shared
        // pointer never names a deleted quadric.
        SetSharedQuadric(m_previousQuadric);
        gluDeleteQuadric(m_quadric);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }

    // Registers a new controller holding the piece. Only the latest one is remembered for
    // TearDown, so a test should call this once.
    ClothController* AddCloth(Pattern& piece)
    {
        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&piece);
        return m_cloth;
    }

    // Every mesh of the shape takes the test's opaque material.
    void Paint(MatShape& shape)
    {
        for (size_t i = 0; i < shape.GetMeshCount(); ++i)
            shape.GetMeshAt(i)->SetMaterial(&m_material);
    }

    // Outlives the shapes, whose meshes count on it.
    Material m_material;
    GLUquadric* m_quadric = nullptr;
    GLUquadric* m_previousQuadric = nullptr;
    // Read at construction, before a test can change the tool.
    int32_t m_toolKind = Library::Instance().GetToolKind3D();
    ClothController* m_cloth = nullptr;
    bool m_saved = false;
};

}  // namespace

TEST_F(RenderMeshPickingGLTest, PlainMeshesAreNamedByTheirIdsUnlessHiddenOrLeftOut)
{
    Shape shape;
    PickingGLFillSquares(shape, 2, false);
    MatShape render(shape);
    Paint(render);
    MatMesh* first = render.GetMeshAt(0);
    MatMesh* second = render.GetMeshAt(1);
    EXPECT_EQ(PickingGLNames(render), (std::vector<GLuint>{first->GetId(), second->GetId()}));

    second->SetDrawMode(2);
    EXPECT_EQ(PickingGLNames(render), (std::vector<GLuint>{first->GetId()}));
    first->SetVisible(false);
    EXPECT_TRUE(PickingGLNames(render).empty());
    // The second mesh can be drawn again before the whole shape is hidden, so the empty result
    // comes from the shape's own switch and not from its meshes.
    second->SetDrawMode(0);
    render.SetVisible(false);
    EXPECT_TRUE(PickingGLNames(render).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderMeshPickingGLTest, APieceMeshIsNamedByItsPiece)
{
    Pattern piece(Tandrel::Test::FlatSquareOutline());
    const std::unique_ptr<ClothShape> shape = Tandrel::Test::MeshFlatSquarePiece(piece);
    AddCloth(piece);
    MatShape render(true, false, *shape);
    Paint(render);
    ASSERT_NE(dynamic_cast<PatternMatMesh*>(render.GetMeshAt(0)), nullptr);
    EXPECT_EQ(PickingGLNames(render), (std::vector<GLuint>{piece.GetId()}));
}

TEST_F(RenderMeshPickingGLTest, APrintOverlayIsNamedByItselfFromItsFrontOnly)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Shape shape;
        PickingGLFillSquares(shape, 1, reversed);
        MatShape render(true, true, shape);
        Paint(render);
        MatMesh* mesh = render.GetMeshAt(0);
        ASSERT_NE(dynamic_cast<PrintOverlayMatMesh*>(mesh), nullptr);
        // A reversed square faces away from the viewer at +z, so it must leave no hit at all.
        const std::vector<GLuint> expected = reversed ? std::vector<GLuint>{} : std::vector<GLuint>{mesh->GetId()};
        EXPECT_EQ(PickingGLNames(render), expected);
        // The cull stays inside the draw.
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

// The marker is on the picked spot of the cloth: when the piece moves after
// the click (a gizmo drag, a placement, the simulation), it goes along.
TEST_F(RenderMeshPickingGLTest, ThePickedPointMarkerMovesWithThePiece)
{
    Pattern piece(Tandrel::Test::FlatSquareOutline());
    const std::unique_ptr<ClothShape> shape = Tandrel::Test::MeshFlatSquarePiece(piece);
    piece.SetClothController(AddCloth(piece));
    MatShape render(true, false, *shape);
    MatMesh* mesh = render.GetMeshAt(0);
    ASSERT_TRUE(mesh->PickRay(vec3(5.0f, 5.0f, 50.0f), vec3(0.0f, 0.0f, -1.0f)));
    mesh->Select();
    ASSERT_TRUE(mesh->IsSelected());
    // The click was at (5, 5), so the marker is now due at (45, 45), still inside the 64 pixel
    // view.
    for (vec3& position : piece.GetPositions3D())
        position += vec3(40.0f, 40.0f, 0.0f);
    Tandrel::Test::TextureRenderTarget target(kPickingGLSize);
    render.DrawSimulation(0, mat4::Identity(), 0);
    std::array<unsigned char, 4> moved{};
    glReadPixels(45, 45, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, moved.data());
    std::array<unsigned char, 4> clicked{};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, clicked.data());
    EXPECT_NEAR(moved[2], 204, 1) << "no marker on the moved piece";
    EXPECT_EQ(clicked[2], 0) << "the marker stayed where the click was";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The controller lives until TearDown but the piece ends with this body, so the link is cut
    // while both exist.
    piece.SetClothController(nullptr);
}

TEST_F(RenderMeshPickingGLTest, ThePickedPointOfASelectedMeshGetsABlueMarker)
{
    Shape shape;
    PickingGLFillSquares(shape, 1, false);
    MatShape render(shape);
    MatMesh* mesh = render.GetMeshAt(0);
    ASSERT_TRUE(mesh->PickRay(vec3(15.0f, 15.0f, 50.0f), vec3(0.0f, 0.0f, -1.0f)));

    const struct {
        const char* name;
        bool selected;
        int32_t tool;
        bool marker;
    } cases[] = {
        {"selected", true, 0, true},
        {"not selected", false, 0, false},
        {"print tool", true, 6, false},
        {"cloth vertex tool", true, 14, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Library::Instance().SetToolKind3D(c.tool);
        if (c.selected)
            mesh->Select();
        else
            mesh->Unselect();
        // Picks again after Unselect, so the mesh has a picked point and only the missing
        // selection can explain the missing marker.
        if (!c.selected)
            ASSERT_TRUE(mesh->PickRay(vec3(15.0f, 15.0f, 50.0f), vec3(0.0f, 0.0f, -1.0f)));
        Tandrel::Test::TextureRenderTarget target(kPickingGLSize);
        render.DrawSimulation(0, mat4::Identity(), 0);
        std::array<unsigned char, 4> centre{};
        glReadPixels(15, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
        std::array<unsigned char, 4> away{};
        // Well outside the square, which ends at 20, so blue here would mean a marker in the wrong
        // place or far too large.
        glReadPixels(40, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, away.data());
        if (c.marker) {
            EXPECT_EQ(centre[0], 0);
            EXPECT_EQ(centre[1], 0);
            EXPECT_NEAR(centre[2], 204, 1);
        } else {
            EXPECT_EQ(centre[2], 0);
        }
        EXPECT_EQ(away[2], 0);
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
    }
    // A mesh whose last ray missed shows nothing even when selected.
    Library::Instance().SetToolKind3D(0);
    // Selected and with tool 0, the case that showed a marker above; only the missed ray differs.
    mesh->Select();
    EXPECT_FALSE(mesh->PickRay(vec3(40.0f, 40.0f, 50.0f), vec3(0.0f, 0.0f, -1.0f)));
    Tandrel::Test::TextureRenderTarget target(kPickingGLSize);
    render.DrawSimulation(0, mat4::Identity(), 0);
    std::array<unsigned char, 4> centre{};
    glReadPixels(15, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
