// Choosing the cloth's display mode from the 3D window, and the selection
// view of the cloth vertex tools.
#include "GuiBase/View3DBase.h"

#include "Core/ClothControllerScenes.h"
#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

class ClothDisplayView : public View3DBase {
public:
    void RequestRedraw() override { ++m_redraws; }
    int m_redraws = 0;
};

// One piece with fabric in the document's current cloth, shown in the
// texture mode; the document's map settings and tool are put back.
class View3DClothDisplayTest : public ::testing::Test {
protected:
    View3DClothDisplayTest()
        : m_savedSettings(Library::Instance().GetMapDisplaySettings()), m_savedTool(Library::Instance().GetToolKind3D())
    {
        Pattern& pattern = m_garment.AddGrid(2, 2, 10.0f, vec3(0, 0, 0));
        pattern.SetFabric(&m_fabric);
        m_pattern = &pattern;
        m_cloth = &m_garment.Register();
        GarmentCloth* shown = m_cloth;
        m_view.SetClothDisplayMode(ClothController::kModeTexture, shown);
    }
    ~View3DClothDisplayTest() override
    {
        Library::Instance().GetMapDisplaySettings() = m_savedSettings;
        Library::Instance().SetToolKind3D(m_savedTool);
    }

    const MatShape* Shown() const { return m_pattern->GetRenderShape(); }
    bool ShownThick() const { return Shown() != nullptr && Shown()->GetShape()->IsBackFaceCulled(); }
    // A rebuilt shape may be allocated where the deleted one was, so shapes
    // are told apart by a name that only the shape shown at the mark carries
    // (a rebuilt one is named after its piece).
    void MarkShown(const QString& mark) { m_pattern->GetRenderShape()->SetName(mark); }
    bool ShownIsMarked(const QString& mark) const { return Shown() != nullptr && Shown()->GetName() == mark; }

    // The view goes last: its scene holds the cloth's render node, which
    // the cloth's removal takes out first.
    ClothDisplayView m_view;
    MapDisplaySettings m_savedSettings;
    int32_t m_savedTool;
    Fabric m_fabric;
    Tandrel::Test::ClothSceneGarment m_garment;
    Pattern* m_pattern = nullptr;
    ClothController* m_cloth = nullptr;
};

TEST_F(View3DClothDisplayTest, OnlyTheThickModeRebuildsTheShapes)
{
    ASSERT_NE(Shown(), nullptr);
    MarkShown(QStringLiteral("texture"));
    m_view.ChooseClothDisplayMode(ClothController::kModeFill, true);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeFill);
    EXPECT_TRUE(ShownIsMarked(QStringLiteral("texture")));

    m_view.ChooseClothDisplayMode(ClothController::kModeThick, true);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_FALSE(ShownIsMarked(QStringLiteral("texture")));
    EXPECT_TRUE(ShownThick());
    MarkShown(QStringLiteral("thick"));
    m_view.ChooseClothDisplayMode(ClothController::kModeStressMap, true);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_FALSE(ShownIsMarked(QStringLiteral("thick")));
    EXPECT_FALSE(ShownThick());
    EXPECT_EQ(Library::Instance().GetMapDisplaySettings().m_mapKind, 0);
    // In the map the shapes stay but are not drawn; back in texture they show.
    EXPECT_EQ(Shown()->GetPolygonMode(), 0u);
    MarkShown(QStringLiteral("map"));
    m_view.ChooseClothDisplayMode(ClothController::kModeTexture, true);
    EXPECT_TRUE(ShownIsMarked(QStringLiteral("map")));
    EXPECT_NE(Shown()->GetPolygonMode(), 0u);
}

TEST_F(View3DClothDisplayTest, MenusDoNothingWhileAVertexToolIsOn)
{
    Library::Instance().SetToolKind3D(13);
    m_view.ChooseClothDisplayMode(ClothController::kModeWireframe, true);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeTexture);
    m_view.ChooseClothDisplayMode(ClothController::kModeWireframe, false);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeWireframe);
}

TEST_F(View3DClothDisplayTest, SelectionViewFromThickReturnsToFreshThickShapes)
{
    m_view.ChooseClothDisplayMode(ClothController::kModeThick, true);
    ASSERT_NE(Shown(), nullptr);
    MarkShown(QStringLiteral("before"));
    m_view.SwitchClothSelectionView(true);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeSelection);
    EXPECT_EQ(m_cloth->GetSavedDisplayMode(), ClothController::kModeThick);
    EXPECT_FALSE(ShownThick());
    m_view.SwitchClothSelectionView(true);  // already there: the saved mode stays
    EXPECT_EQ(m_cloth->GetSavedDisplayMode(), ClothController::kModeThick);
    m_view.SwitchClothSelectionView(false);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeThick);
    EXPECT_TRUE(ShownThick());
    EXPECT_FALSE(ShownIsMarked(QStringLiteral("before")));
}

TEST_F(View3DClothDisplayTest, SelectionViewFromFillKeepsTheShapes)
{
    m_view.ChooseClothDisplayMode(ClothController::kModeFill, true);
    ASSERT_NE(Shown(), nullptr);
    MarkShown(QStringLiteral("fill"));
    m_view.SwitchClothSelectionView(true);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeSelection);
    m_view.SwitchClothSelectionView(false);
    EXPECT_EQ(m_cloth->GetDisplayMode(), ClothController::kModeFill);
    EXPECT_TRUE(ShownIsMarked(QStringLiteral("fill")));
}

}  // namespace
