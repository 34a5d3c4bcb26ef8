#include "PatternEditor/Model/Pattern.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

const std::vector<vec2> kRenderSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// The thick layout: four front vertices, then four back ones, drawn by two
// triangle lists (front and back).
ClothShape::Geometry PatternRenderShapeLayers(size_t vertexCount)
{
    static std::vector<vec3> layers;
    layers.clear();
    for (size_t i = 0; i < vertexCount; ++i)
        layers.emplace_back(static_cast<float>(i), 0.0f, i < 4 ? 1.0f : -1.0f);
    ClothShape::Geometry geometry;
    geometry.m_positions = layers;
    geometry.m_lists = {{0, 1, 2}, {0, 2, 1}};
    return geometry;
}

// A two-triangle piece with 3D points and a render shape drawn by two
// primitive lists (front and back).
class PatternRenderShapeTest : public ::testing::Test {
protected:
    PatternRenderShapeTest() : m_pattern(kRenderSquare), m_shape(PatternRenderShapeLayers(8), {}, {}, {}, &m_pattern)
    {
        m_pattern.m_Positions = kRenderSquare;
        m_pattern.m_VertexCount = 4;
        m_pattern.m_TriangleCount = 2;
        m_pattern.m_Indices = {0, 1, 2, 0, 2, 3};
        m_pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};
    }

    void ShowRenderShape()
    {
        m_renderShape = std::make_unique<MatShape>(m_shape);
        m_pattern.SetMatShapeId(static_cast<int32_t>(m_renderShape->GetId()));
    }

    Pattern m_pattern;
    ClothShape m_shape;
    std::unique_ptr<MatShape> m_renderShape;
};

}  // namespace

TEST(RenderPrimitiveName, NamesEveryPrimitiveKind)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "LINE"},         {3, "LINE STRIP"}, {4, "TRIANGLE"},       {6, "TRIANGLE FAN"},
        {9, "POLYGON"},      {5, "TRIANGLE STRIP"}, {2, "TRIANGLE STRIP"}, {0, "TRIANGLE STRIP"},
    };
    for (const auto& [mode, name] : cases) {
        Shape shape;
        shape.AddMesh(mode);
        MatShape renderShape(shape);
        EXPECT_EQ(GetRenderPrimitiveName(&renderShape), QString::fromLatin1(name)) << mode;
    }
    // No render mesh at all: empty text.
    Shape empty;
    MatShape withoutMeshes(empty);
    EXPECT_TRUE(GetRenderPrimitiveName(&withoutMeshes).isEmpty());
    EXPECT_TRUE(GetRenderPrimitiveName(nullptr).isEmpty());
}

TEST_F(PatternRenderShapeTest, PrimitiveNameOfAPieceComesFromItsRenderShape)
{
    EXPECT_TRUE(GetRenderPrimitiveName(&m_pattern).isEmpty());
    ShowRenderShape();
    EXPECT_EQ(GetRenderPrimitiveName(&m_pattern), QStringLiteral("TRIANGLE"));
}

TEST_F(PatternRenderShapeTest, CurrentVertexPositionsFollowTheDisplay)
{
    // Without a render shape there are none.
    EXPECT_TRUE(m_pattern.GetCurrentVertexPositions(false).empty());
    EXPECT_FALSE(m_pattern.HasThickRenderShape());

    ShowRenderShape();
    // Single layer: the piece's own 3D points, whichever layer is asked.
    EXPECT_EQ(m_pattern.GetCurrentVertexPositions(false).data(), m_pattern.GetPositions3D().data());
    EXPECT_EQ(m_pattern.GetCurrentVertexPositions(true).size(), 4u);
    EXPECT_FALSE(m_pattern.HasThickRenderShape());

    // Thick: the cloth shape's own layers.
    m_shape.SetSingleSided(true);
    EXPECT_TRUE(m_pattern.HasThickRenderShape());
    const std::span<const vec3> front = m_pattern.GetCurrentVertexPositions(false);
    const std::span<const vec3> back = m_pattern.GetCurrentVertexPositions(true);
    ASSERT_EQ(front.size(), 4u);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(front[0], vec3(0, 0, 1));
    EXPECT_EQ(back[0], vec3(4, 0, -1));

    // A shape built for a smaller layout has no back layer to give.
    ClothShape small(PatternRenderShapeLayers(3), {}, {}, {}, &m_pattern);
    small.SetSingleSided(true);
    MatShape smallRenderShape(small);
    m_pattern.SetMatShapeId(static_cast<int32_t>(smallRenderShape.GetId()));
    EXPECT_TRUE(m_pattern.GetCurrentVertexPositions(true).empty());
    EXPECT_EQ(m_pattern.GetCurrentVertexPositions(false).size(), 3u);
}

TEST_F(PatternRenderShapeTest, APlainShapeIsNoClothShape)
{
    Shape plain;
    plain.AddMesh(IndexedMesh::kTriangles);
    MatShape renderShape(plain);
    m_pattern.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    EXPECT_TRUE(m_pattern.GetCurrentVertexPositions(false).empty());
    EXPECT_FALSE(m_pattern.HasThickRenderShape());
    // An id that names something else than a render shape finds none.
    m_pattern.SetMatShapeId(static_cast<int32_t>(plain.GetId()));
    EXPECT_EQ(m_pattern.GetRenderShape(), nullptr);
    EXPECT_EQ(m_pattern.GetMatMesh(0), nullptr);
}

TEST_F(PatternRenderShapeTest, ClothShapeKnowsItsPiece)
{
    EXPECT_EQ(m_shape.GetSourcePattern(), &m_pattern);
    ClothShape unbound(PatternRenderShapeLayers(3), {}, {}, {}, nullptr);
    EXPECT_EQ(unbound.GetSourcePattern(), nullptr);
    EXPECT_FALSE(unbound.IsBackFaceCulled());
}

TEST_F(PatternRenderShapeTest, FlagsSetTheDrawModeAndHighlightOfEveryMesh)
{
    ShowRenderShape();
    ASSERT_EQ(m_renderShape->GetMeshCount(), 2u);
    const auto modes = [this] {
        return std::vector<int32_t>{m_renderShape->GetMeshAt(0)->GetDrawMode(),
                                    m_renderShape->GetMeshAt(1)->GetDrawMode()};
    };
    const struct {
        bool active;
        bool frozen;
        int32_t mode;
    } cases[] = {{true, false, 0}, {false, false, 1}, {false, true, 3}};
    for (const auto& c : cases) {
        m_pattern.m_Active = c.active;
        m_pattern.m_Frozen = c.frozen;
        m_pattern.UpdateRenderDrawMode();
        EXPECT_EQ(modes(), (std::vector<int32_t>{c.mode, c.mode}));
    }

    m_pattern.SetStrengthened(true);
    EXPECT_TRUE(m_renderShape->GetMeshAt(0)->IsHighlighted());
    EXPECT_TRUE(m_renderShape->GetMeshAt(1)->IsHighlighted());
}

TEST(MatShapeTest, MeshesFollowThePrimitiveListsAndTheShapeIsCounted)
{
    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    {
        MatShape one(shape);
        EXPECT_EQ(shape.GetReferCount(), 1);
        // A one-mesh shape answers its mesh for every face.
        EXPECT_EQ(one.GetMatMesh(2), one.GetMatMesh(0));
        EXPECT_EQ(one.GetMatMesh(0)->GetIndexedMesh(), shape.GetMesh(0));
        EXPECT_EQ(one.GetMatMesh(0)->GetOwner(), &one);
        EXPECT_EQ(one.SetMeshDrawMode(1), 1u);
        one.Select();
        EXPECT_TRUE(one.GetMatMesh(0)->IsSelected());
        one.Unselect();
        EXPECT_FALSE(one.GetMatMesh(0)->IsSelected());
    }
    EXPECT_EQ(shape.GetReferCount(), 0);
    shape.AddMesh(IndexedMesh::kTriangleStrip);
    MatShape two(shape);
    EXPECT_NE(two.GetMatMesh(1), two.GetMatMesh(0));
    EXPECT_EQ(two.GetMatMesh(2), nullptr);
    MatShape none;
    EXPECT_EQ(none.GetMatMesh(0), nullptr);
}

namespace {

class CountingController : public ClothController {
public:
    void UpdateRenderThickness() override { ++m_thicknessUpdates; }
    int m_thicknessUpdates = 0;
};

}  // namespace

TEST_F(PatternRenderShapeTest, InTheClothSelectingAndThicknessReachTheRenderShapes)
{
    ShowRenderShape();
    auto* controller = new CountingController;
    Library& library = Library::Instance();
    library.AddController(controller);

    // Not bound: only the value changes.
    m_pattern.SetVisualThickness(2.0f);
    EXPECT_EQ(controller->m_thicknessUpdates, 0);
    m_pattern.SelectRenderShape();
    EXPECT_FALSE(m_renderShape->IsSelected());

    controller->GetPatterns().push_back(&m_pattern);
    m_pattern.SetClothController(controller);
    m_pattern.SetVisualThickness(3.0f);
    EXPECT_EQ(controller->m_thicknessUpdates, 1);
    EXPECT_FLOAT_EQ(m_pattern.GetVisualThickness(), 3.0f);

    // The render shape is selected only while the cloth is shown.
    m_pattern.SelectRenderShape();
    EXPECT_FALSE(m_renderShape->IsSelected());
    auto* node = new Transformer3D;
    controller->SetRenderTransformer(node);
    node->AttachObject(m_renderShape.get());
    m_pattern.SelectRenderShape();
    EXPECT_TRUE(m_renderShape->IsSelected());
    EXPECT_TRUE(m_renderShape->GetMeshAt(1)->IsSelected());

    node->DetachObject(m_renderShape.get());
    controller->GetPatterns().clear();
    m_pattern.SetClothController(nullptr);
    library.RemoveController(controller);
}

TEST_F(PatternRenderShapeTest, UnselectingAPieceOfTheShownClothLetsGoOfItsRenderShape)
{
    ShowRenderShape();
    auto* controller = new CountingController;
    Library& library = Library::Instance();
    library.AddController(controller);
    controller->GetPatterns().push_back(&m_pattern);
    m_pattern.SetClothController(controller);
    auto* node = new Transformer3D;
    controller->SetRenderTransformer(node);
    node->AttachObject(m_renderShape.get());

    m_pattern.Select();
    ASSERT_TRUE(m_renderShape->IsSelected());
    m_pattern.Unselect();
    EXPECT_FALSE(m_pattern.IsSelected());
    EXPECT_FALSE(m_renderShape->IsSelected());
    // Nothing of the piece is left for a selection record to select again.
    std::vector<ElementSelectionState> states;
    m_renderShape->CollectSelectionStates(states);
    EXPECT_TRUE(states.empty());

    node->DetachObject(m_renderShape.get());
    controller->GetPatterns().clear();
    m_pattern.SetClothController(nullptr);
    library.RemoveController(controller);
}
