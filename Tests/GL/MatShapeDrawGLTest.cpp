#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "Ingredient/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/PatternMatMesh.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

const std::vector<vec2> kMatShapeDrawSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// A two-triangle piece shown by a cloth render shape bound to a cloth
// controller of the document.
class MatShapeDrawGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
        ClothShape::Geometry geometry;
        geometry.m_positions = m_pattern.GetPositions3D();
        geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
        m_shape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                               std::span<const std::pair<int32_t, int32_t>>(), &m_pattern);
        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_shape->SetBoundController(m_cloth);
        m_pattern.SetFabric(&m_fabric);
    }
    void TearDown() override
    {
        m_renderShape.reset();
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }

    Fabric m_fabric{QStringLiteral("Two Sided")};
    Pattern m_pattern{kMatShapeDrawSquare};
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    ClothController* m_cloth = nullptr;
};

}  // namespace

TEST_F(MatShapeDrawGLTest, TwoSidedFabricDrawsTheBackAndEndsOnTheFrontMaterial)
{
    Fabric* fabric = m_pattern.GetFabric();
    ASSERT_NE(fabric, nullptr);
    FaceMaterial* front = fabric->GetFaceMaterialOrNull(0);
    FaceMaterial* back = fabric->SetFaceUsed(true, 1);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    m_renderShape = std::make_unique<MatShape>(true, false, *m_shape);
    MatMesh* mesh = m_renderShape->GetMeshAt(0);
    mesh->SetMaterial(front);
    const int32_t frontCount = front->GetReferCount();
    const int32_t backCount = back->GetReferCount();

    struct Case {
        int32_t displayMode;
        bool twoSided;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        m_cloth->SetDisplayMode(c.displayMode);
        EXPECT_EQ(m_renderShape->UsesTwoSidedFabric(), c.twoSided) << c.displayMode;
        m_renderShape->Draw(2, nullptr);
        EXPECT_EQ(mesh->GetMeshMaterial(), front) << c.displayMode;
        EXPECT_EQ(front->GetReferCount(), frontCount) << c.displayMode;
        EXPECT_EQ(back->GetReferCount(), backCount) << c.displayMode;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A back face that is the front material is no second side.
    fabric->SetFaceUsed(false, 1);
    m_cloth->SetDisplayMode(1);
    EXPECT_FALSE(m_renderShape->UsesTwoSidedFabric());
}
