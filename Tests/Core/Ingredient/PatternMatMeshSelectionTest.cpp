/*
 * Checks that selecting, collecting and unselecting through a render mesh act on the pattern piece
 * it draws, and only while a registered cloth controller lists that piece. The fixture builds
 * cloth shape, render shape and mesh from the piece in that order, then registers the cloth. If
 * the cloth is there but no longer lists the piece, the mesh skips it and writes a line to stderr;
 * with no cloth it does nothing and stays silent.
 */
#include "Ingredient/PatternMatMesh.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Model/Pattern.h"

#include "Support/FlatSquarePiece.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A flat two-triangle piece shown by a cloth render shape, the piece held by
// a cloth controller.
class PatternMatMeshSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_shape = Tandrel::Test::MeshFlatSquarePiece(m_pattern);
        m_renderShape = std::make_unique<MatShape>(true, false, *m_shape);
        m_mesh = dynamic_cast<PatternMatMesh*>(m_renderShape->GetMeshAt(0));

        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_pattern.SetClothController(m_cloth);
    }
    void TearDown() override { DropCloth(); }
    // Takes the cloth controller out of the document (which deletes it).
    void DropCloth()
    {
        // TearDown runs this again after a test that has already dropped the cloth, so a second
        // call must return at once.
        if (m_cloth == nullptr)
            return;
        m_pattern.SetClothController(nullptr);
        // The piece is a fixture member, so it is taken off the list before the controller is
        // deleted.
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
        m_cloth = nullptr;
    }

    Pattern m_pattern{Tandrel::Test::FlatSquareOutline()};
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    PatternMatMesh* m_mesh = nullptr;
    ClothController* m_cloth = nullptr;
};

}  // namespace

TEST_F(PatternMatMeshSelection, SelectionActsOnThePieceAndUnselectForgetsTheHit)
{
    ASSERT_NE(m_mesh, nullptr);
    EXPECT_FALSE(m_mesh->IsSelected());
    m_mesh->Select();
    EXPECT_TRUE(m_pattern.IsSelected());
    EXPECT_TRUE(m_mesh->IsSelected());
    std::vector<Element*> selected;
    m_mesh->CollectSelected(selected);
    EXPECT_EQ(selected, std::vector<Element*>{&m_pattern});
    std::vector<ElementSelectionState> states;
    m_mesh->CollectSelectionStates(states);
    EXPECT_FALSE(states.empty());

    // The ray runs straight down at (9, 8) and has to hit, or the -1 checks after Unselect would
    // prove nothing.
    ASSERT_TRUE(m_mesh->PickRay(vec3(9, 8, 5), vec3(0, 0, -1)));
    m_mesh->Unselect();
    EXPECT_FALSE(m_pattern.IsSelected());
    EXPECT_EQ(m_mesh->GetPickedTriangle(), -1);
    EXPECT_EQ(m_mesh->GetNearestVertex(), -1);
}

TEST_F(PatternMatMeshSelection, AMeshWhosePieceLeftTheClothIsSkippedWithALine)
{
    ASSERT_NE(m_mesh, nullptr);
    m_pattern.Select();
    // The controller stays registered and only its list is emptied, which is the case that gets
    // reported.
    m_cloth->GetPatterns().clear();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_mesh->IsSelected());
    std::vector<Element*> selected;
    m_mesh->CollectSelected(selected);
    std::vector<ElementSelectionState> states;
    m_mesh->CollectSelectionStates(states);
    m_mesh->Unselect();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(m_pattern.IsSelected());
    // Only this part of the message is matched; rewording it in the mesh breaks the test.
    EXPECT_NE(errors.find("no longer in the cloth"), std::string::npos);
}

TEST_F(PatternMatMeshSelection, WithoutAClothNothingIsSelectedAndNothingReported)
{
    ASSERT_NE(m_mesh, nullptr);
    DropCloth();
    testing::internal::CaptureStderr();
    m_mesh->Select();
    EXPECT_FALSE(m_mesh->IsSelected());
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    EXPECT_FALSE(m_pattern.IsSelected());
}
