/*
 * Checks that a mesh drawing a print over a pattern piece passes selection on to the print, and
 * finds that print only while the piece is in a registered cloth. The fixture makes the print a
 * child of the piece, builds the overlay shape with the print as its source, and then registers
 * the cloth that lists the piece. Teardown undoes this in steps: cloth, render shape, child link.
 */
#include "Ingredient/PrintOverlayMatMesh.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "Support/FlatSquarePiece.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// A 4 x 4 print in the middle of the flat square piece, drawn by an overlay
// render shape of two triangles at z = 0, the piece held by the cloth.
class PrintOverlayMatMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::Tandrel::Test::MeshFlatSquarePiece(m_piece);
        m_piece.AddChild(&m_print);
        const std::vector<vec3> corners = {vec3(3, 3, 0), vec3(7, 3, 0), vec3(7, 7, 0), vec3(3, 7, 0)};
        ClothShape::Geometry geometry;
        geometry.m_positions = corners;
        // Two triangles share the diagonal from corner 0 to corner 2 and cover 3 to 7 on both
        // axes, the 4 x 4 print centred on (5, 5).
        geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
        m_shape = std::make_unique<ClothShape>(geometry, std::span<const ShapeBoundRecord>(),
                                               std::span<const uint32_t>(), &m_print);
        m_render = std::make_unique<MatShape>(true, true, *m_shape);
        m_mesh = dynamic_cast<PrintOverlayMatMesh*>(m_render->GetMeshAt(0));
        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_piece);
    }
    void TearDown() override
    {
        DropCloth();
        m_render.reset();
        // Members are destroyed in reverse order, so the print goes before the piece; unlinking it
        // here keeps the piece from holding a dead child.
        m_piece.RemoveChild(&m_print);
    }
    void DropCloth()
    {
        if (m_cloth == nullptr)
            return;
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
        m_cloth = nullptr;
    }

    Pattern m_piece{::Tandrel::Test::FlatSquareOutline()};
    PrintTexture m_print{&m_piece, 4.0f, 4.0f, vec2(5.0f, 5.0f)};
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_render;
    PrintOverlayMatMesh* m_mesh = nullptr;
    ClothController* m_cloth = nullptr;
};

}  // namespace

TEST_F(PrintOverlayMatMeshTest, SelectionIsThePrintsAndUnselectForgetsTheHit)
{
    ASSERT_NE(m_mesh, nullptr);
    EXPECT_EQ(m_mesh->FindPrintTexture(), &m_print);
    EXPECT_FALSE(m_mesh->IsSelected());

    // One call both finds the hit and selects the print. The point (5, 4) lies below the diagonal,
    // so inside the first triangle.
    m_mesh->Pick3D(vec3(5.0f, 4.0f, 10.0f), vec3(0.0f, 0.0f, -1.0f), true);
    EXPECT_TRUE(m_print.IsSelected());
    EXPECT_TRUE(m_mesh->IsSelected());
    EXPECT_GE(m_mesh->GetPickedTriangle(), 0);
    std::vector<Element*> selected;
    m_mesh->CollectSelected(selected);
    EXPECT_EQ(selected, std::vector<Element*>{&m_print});
    std::vector<ElementSelectionState> states;
    m_mesh->CollectSelectionStates(states);
    EXPECT_FALSE(states.empty());

    // The print's own selection is what the mesh answers.
    m_print.Unselect();
    EXPECT_FALSE(m_mesh->IsSelected());
    m_mesh->Select();
    m_mesh->Unselect();
    EXPECT_FALSE(m_print.IsSelected());
    EXPECT_EQ(m_mesh->GetPickedTriangle(), -1);
    EXPECT_EQ(m_mesh->GetNearestVertex(), -1);
}

TEST_F(PrintOverlayMatMeshTest, APrintWhosePieceLeftTheClothIsNeitherSelectedNorCollected)
{
    m_print.Select();
    DropCloth();
    // The print still exists and is still selected, but the lookup depends on the cloth, so the
    // mesh no longer finds it.
    EXPECT_EQ(m_mesh->FindPrintTexture(), nullptr);
    EXPECT_FALSE(m_mesh->IsSelected());
    std::vector<Element*> selected;
    m_mesh->CollectSelected(selected);
    EXPECT_TRUE(selected.empty());
    // Selecting the mesh leaves the print alone.
    m_print.Unselect();
    m_mesh->Select();
    // The print was unselected first, so a Select that still reached it would show here.
    EXPECT_FALSE(m_print.IsSelected());
}

}  // namespace Tandrel
