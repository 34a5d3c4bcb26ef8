#include "PatternEditor/Model/Pattern.h"

#include "Ingredient/ElementType.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/TextureShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

const std::vector<vec2> kOverlayPiece = {vec2(0, 0), vec2(300, 0), vec2(300, 300), vec2(0, 300)};
const std::vector<vec2> kOpenPath = {vec2(10, 10), vec2(50, 10), vec2(90, 40)};
const std::vector<vec2> kOverlaySquare = {vec2(100, 100), vec2(150, 100), vec2(150, 150), vec2(100, 150)};

class PatternOverlayShapesTest : public ::testing::Test {
protected:
    void SetUp() override { m_pinCounter = Library::Instance().GetPinIdCounter(); }
    void TearDown() override { Library::Instance().SetPinIdCounter(m_pinCounter); }

    // A dummy shape in the piece's working list and (owning) store.
    static DummyShape2D* AddDummy(Pattern& pattern, const std::vector<vec2>& positions, int32_t type, bool closed)
    {
        auto* dummy = new DummyShape2D(positions, &pattern, type, closed, false);
        pattern.GetDummyShapes().push_back(dummy);
        pattern.GetAllDummyShapes().SetOwnsElements(true);
        pattern.GetAllDummyShapes().push_back(dummy);
        return dummy;
    }

    // A child shape of the piece in the working list and (owning) store.
    template <class Shape, class List>
    static Shape* AddChildShape(Pattern& pattern, Shape* shape, List& working, List& store)
    {
        pattern.AddChild(shape);
        working.push_back(shape);
        store.SetOwnsElements(true);
        store.push_back(shape);
        return shape;
    }

private:
    int32_t m_pinCounter = 0;
};

bool IsChildOf(const Pattern& pattern, const Transformer* node)
{
    const auto& children = pattern.GetChildren();
    return std::find(children.begin(), children.end(), node) != children.end();
}

void SelectPoints(Shape2D& shape, std::initializer_list<size_t> indices)
{
    for (size_t i : indices)
        shape.GetPoints()[i]->m_Selected = true;
}

void SelectAllLines(Shape2D& shape)
{
    for (Line* line : shape.GetLines())
        line->Select();
}

}  // namespace

TEST_F(PatternOverlayShapesTest, CopyTakesDummyShapesAndChildrenOfEveryKind)
{
    Pattern source(kOverlayPiece);
    DummyShape2D* grain = AddDummy(source, kOpenPath, 1, false);
    grain->SetSourceLayer(DummyShape2D::kGrainLineLayer);
    AddDummy(source, kOverlaySquare, 2, true);
    Shape2D* inner = AddChildShape(source, new Shape2D(kOverlaySquare, &source, true, false), source.GetInternalShapes(),
                                   source.GetAllInternalShapes());
    TextureShape* textured = AddChildShape(source, new TextureShape(kOverlaySquare, &source, true),
                                           source.GetTextureShapes(), source.GetAllTextureShapes());
    PrintTexture* print = AddChildShape(source, new PrintTexture(&source, 40.0f, 20.0f, vec2(150, 150)),
                                        source.GetPrintTextures(), source.GetAllPrintTextures());

    Pattern copy(source, false, vec2(), false, false, false, false);

    ASSERT_EQ(copy.GetDummyShapes().size(), 2u);
    EXPECT_EQ(copy.GetDummyShapes()[0]->GetDummyType(), 1);
    EXPECT_EQ(copy.GetDummyShapes()[1]->GetDummyType(), 2);
    // The grain-line marker is not carried: copies start at layer 0.
    EXPECT_EQ(copy.GetDummyShapes()[0]->GetSourceLayer(), 0);
    for (DummyShape2D* dummy : copy.GetDummyShapes()) {
        EXPECT_NE(dummy, grain);
        EXPECT_EQ(dummy->GetParent(), &copy);
        EXPECT_FALSE(IsChildOf(copy, dummy));
    }
    EXPECT_EQ(copy.GetDummyShapes()[1]->GetLines().size(), 4u);
    EXPECT_TRUE(copy.GetAllDummyShapes().OwnsElements());
    EXPECT_EQ(copy.GetAllDummyShapes().size(), 2u);

    ASSERT_EQ(copy.GetInternalShapes().size(), 1u);
    ASSERT_EQ(copy.GetTextureShapes().size(), 1u);
    ASSERT_EQ(copy.GetPrintTextures().size(), 1u);
    PrintTexture* copiedPrint = copy.GetPrintTextures()[0];
    EXPECT_NE(copiedPrint, print);
    EXPECT_EQ(copiedPrint->GetType(), kElementTypePrintTexture);
    EXPECT_EQ(copiedPrint->GetParent(), &copy);
    EXPECT_EQ(copiedPrint->GetPoints().size(), 4u);
    EXPECT_TRUE(copy.GetAllPrintTextures().OwnsElements());
    // Each print owns its own fabric.
    EXPECT_NE(copiedPrint->GetFabric(), print->GetFabric());
    TextureShape* copiedTexture = copy.GetTextureShapes()[0];
    EXPECT_NE(copiedTexture, textured);
    EXPECT_NE(copy.GetInternalShapes()[0], inner);
    EXPECT_EQ(copiedTexture->GetType(), kElementTypeTextureShape);
    EXPECT_EQ(copiedTexture->GetTexture(), nullptr);
    EXPECT_EQ(copiedTexture->GetParent(), &copy);
    EXPECT_TRUE(copy.GetAllTextureShapes().OwnsElements());
    // Children keep the source's child order.
    ASSERT_EQ(copy.GetChildren().size(), 3u);
    EXPECT_EQ(copy.GetChildren()[0], copy.GetInternalShapes()[0]);
    EXPECT_EQ(copy.GetChildren()[1], copiedTexture);
    EXPECT_EQ(copy.GetChildren()[2], copiedPrint);

    // The source keeps its own shapes.
    EXPECT_EQ(source.GetDummyShapes()[0], grain);
    EXPECT_EQ(source.GetDummyShapes()[0]->GetSourceLayer(), DummyShape2D::kGrainLineLayer);
    EXPECT_EQ(source.GetTextureShapes()[0], textured);
}

TEST_F(PatternOverlayShapesTest, ConsumedDummyShapesLeaveTheWorkingListOnly)
{
    Pattern pattern(kOverlayPiece);
    struct Case {
        const char* name;
        bool consumed;
        std::function<void(DummyShape2D&)> select;
    };
    const std::vector<Case> cases = {
        {"untouched", false, [](DummyShape2D&) {}},
        {"all lines selected", true, [](DummyShape2D& d) { SelectAllLines(d); }},
        {"locked, all lines selected", true,
         [](DummyShape2D& d) {
             SelectAllLines(d);
             d.SetLocked(true);
         }},
        {"one point of three selected", false, [](DummyShape2D& d) { SelectPoints(d, {1}); }},
        {"two points of three selected", true, [](DummyShape2D& d) { SelectPoints(d, {0, 1}); }},
    };
    std::vector<DummyShape2D*> dummies;
    for (const Case& c : cases) {
        dummies.push_back(AddDummy(pattern, kOpenPath, 1, false));
        c.select(*dummies.back());
    }

    pattern.RemoveConsumedDummyShapes();

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto& working = pattern.GetDummyShapes();
        const bool kept = std::find(working.begin(), working.end(), dummies[i]) != working.end();
        EXPECT_EQ(kept, !cases[i].consumed);
    }
    // The store keeps every one of them for undo.
    EXPECT_EQ(pattern.GetAllDummyShapes().size(), cases.size());
}

TEST_F(PatternOverlayShapesTest, ConsumedInternalShapesAreDetachedUnlessLocked)
{
    Pattern pattern(kOverlayPiece);
    auto add = [&pattern](bool select, bool lock) {
        Shape2D* shape = AddChildShape(pattern, new Shape2D(kOverlaySquare, &pattern, true, false),
                                       pattern.GetInternalShapes(), pattern.GetAllInternalShapes());
        if (select)
            shape->SelectAllPointsAndLines();
        shape->SetLocked(lock);
        return shape;
    };
    Shape2D* locked = add(true, true);
    Shape2D* kept = add(false, false);
    Shape2D* consumed = add(true, false);

    pattern.RemoveConsumedInternalShapes();

    // A locked consumed shape does not shield the ones after it.
    EXPECT_EQ(pattern.GetInternalShapes().size(), 2u);
    EXPECT_EQ(pattern.GetInternalShapes()[0], locked);
    EXPECT_EQ(pattern.GetInternalShapes()[1], kept);
    EXPECT_EQ(consumed->GetParent(), nullptr);
    EXPECT_FALSE(IsChildOf(pattern, consumed));
    EXPECT_TRUE(IsChildOf(pattern, locked));
    EXPECT_EQ(pattern.GetAllInternalShapes().size(), 3u);
}

TEST_F(PatternOverlayShapesTest, ConsumedPrintTexturesAreDetached)
{
    Pattern pattern(kOverlayPiece);
    PrintTexture* whole = AddChildShape(pattern, new PrintTexture(&pattern, 40.0f, 20.0f, vec2(100, 100)),
                                        pattern.GetPrintTextures(), pattern.GetAllPrintTextures());
    PrintTexture* corner = AddChildShape(pattern, new PrintTexture(&pattern, 40.0f, 20.0f, vec2(200, 200)),
                                         pattern.GetPrintTextures(), pattern.GetAllPrintTextures());
    PrintTexture* twoCorners = AddChildShape(pattern, new PrintTexture(&pattern, 40.0f, 20.0f, vec2(50, 250)),
                                             pattern.GetPrintTextures(), pattern.GetAllPrintTextures());
    whole->SelectAllPointsAndLines();
    SelectPoints(*corner, {0});
    // Two of four corners gone would leave two points of a closed outline.
    SelectPoints(*twoCorners, {0, 1});

    pattern.RemoveConsumedPrintTextures();

    ASSERT_EQ(pattern.GetPrintTextures().size(), 1u);
    EXPECT_EQ(pattern.GetPrintTextures()[0], corner);
    for (const PrintTexture* gone : {whole, twoCorners}) {
        EXPECT_EQ(gone->GetParent(), nullptr);
        EXPECT_FALSE(IsChildOf(pattern, gone));
    }
    EXPECT_EQ(pattern.GetAllPrintTextures().size(), 3u);
}

TEST_F(PatternOverlayShapesTest, ActivatingAPieceWithoutFabricIsNoConsistencyFailure)
{
    AssertionRecorder recorder;
    Pattern pattern(kOverlayPiece);
    ASSERT_FALSE(pattern.HasFabric());
    pattern.SetActive(false);
    EXPECT_FALSE(pattern.IsActive());
    pattern.SetActive(true);
    EXPECT_TRUE(pattern.IsActive());
    pattern.SetFrozen(true);
    EXPECT_FALSE(pattern.IsActive());
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST_F(PatternOverlayShapesTest, ActivationFlagsReachTheRenderShape)
{
    Fabric fabric;
    Pattern pattern(kOverlayPiece);
    pattern.SetFabric(&fabric);
    ASSERT_NE(fabric.GetMaterial(0), nullptr);
    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    MatShape renderShape(shape);
    pattern.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    const auto mode = [&renderShape] { return renderShape.GetMeshAt(0)->GetDrawMode(); };

    pattern.SetActive(true);
    EXPECT_EQ(mode(), 0);
    pattern.SetActive(false);
    EXPECT_EQ(mode(), 1);
    pattern.SetActive(true);
    pattern.SetFrozen(true);
    EXPECT_FALSE(pattern.IsActive());
    EXPECT_EQ(mode(), 3);
    pattern.SetFrozen(false);
    EXPECT_EQ(mode(), 1);
}
