/*
 * Checks how a shape's fold strength, fold angle and fold rendering reach the cloth that simulates
 * its pattern. A stand-alone controller with three plain constraints takes the place of a solver,
 * and the fixture links it with the library, a pattern and an internal shape. The setters store
 * the value in the shape and pass it to the constraints its indices name, provided the cloth is
 * built.
 */
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// A controller whose solver cloth is a list of three fold constraints.
class FoldCloth : public ClothController {
public:
    bool IsClothBuilt() const override { return m_Built; }
    // The span points into the vector, so `m_Wings` must not be resized while a caller uses it.
    std::span<BendingWing> GetFoldConstraints() override { return m_Wings; }
    void UpdateFoldRendering() override { ++m_FoldRedraws; }

    bool m_Built = true;
    int m_FoldRedraws = 0;
    std::vector<BendingWing> m_Wings = std::vector<BendingWing>(3);
};

// An internal shape of a pattern that the document's current cloth simulates.
class SimulatedShape : public ::testing::Test {
protected:
    // The links go both ways: the pattern knows its controller and the controller lists the
    // pattern. The shape reaches the cloth through its parent pattern.
    void SetUp() override
    {
        m_Cloth = new FoldCloth;
        Library::Instance().AddController(m_Cloth);
        m_Pattern.SetClothController(m_Cloth);
        m_Cloth->GetPatterns().push_back(&m_Pattern);
        m_Pattern.AddChild(&m_Shape);
    }
    void TearDown() override
    {
        // The library outlives the test, and the pattern and shape are members destroyed after
        // this method, so the links are undone here. The pattern lets go of the controller before
        // the library removes it.
        m_Pattern.RemoveChild(&m_Shape);
        m_Cloth->GetPatterns().clear();
        m_Pattern.SetClothController(nullptr);
        Library::Instance().RemoveController(m_Cloth);
    }

    FoldCloth* m_Cloth = nullptr;
    Pattern m_Pattern;
    Shape2D m_Shape;
};

}  // namespace

TEST_F(SimulatedShape, IndicesPastTheClothsConstraintsAreSkipped)
{
    // Indices come from the garment file: 7 and the largest value name nothing.
    m_Shape.GetFoldConstraintIndices() = {0, 7, 2, UINT32_MAX};
    m_Shape.SetFoldStrengthLevel(7);
    // One level is worth 0.2: level 7 gives 1.4 and level 2, further down, gives 0.4.
    EXPECT_FLOAT_EQ(m_Shape.GetFoldStrength(), 1.4f);
    EXPECT_EQ(m_Shape.GetFoldStrengthLevel(), 7);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[0].m_FoldStrength, 1.4f);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[1].m_FoldStrength, 1.0f);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[2].m_FoldStrength, 1.4f);

    m_Shape.SetFoldAngleDegrees(360);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[0].m_FoldTarget, 1.0f);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[1].m_FoldTarget, 0.0f);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[2].m_FoldTarget, 1.0f);

    // An unbuilt cloth and a null controller are left alone.
    m_Cloth->m_Built = false;
    // The shape still takes the new value while the cloth is unbuilt. The constraints therefore
    // keep 1.4 until the explicit call at the end brings them 0.4.
    m_Shape.SetFoldStrengthLevel(2);
    m_Shape.SetFoldAngleDegrees(180);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[0].m_FoldStrength, 1.4f);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[0].m_FoldTarget, 1.0f);
    m_Shape.ApplyFoldStrengthToCloth(nullptr);
    m_Cloth->m_Built = true;
    m_Shape.ApplyFoldStrengthToCloth(m_Cloth);
    EXPECT_FLOAT_EQ(m_Cloth->m_Wings[2].m_FoldStrength, 0.4f);
}

TEST_F(SimulatedShape, FoldAnglesAndLevelsRoundTripAndPatternsAreLeftAlone)
{
    // Every whole degree reads back unchanged, 90 included.
    const struct {
        int32_t degrees;
        float value;
        int32_t readBack;
    } cases[] = {{0, -1.0f, 0}, {180, 0.0f, 180}, {360, 1.0f, 360}, {90, -0.70710677f, 90}, {45, -0.9238795f, 45}, {271, 0.7132504f, 271}};
    for (const auto& c : cases) {
        m_Shape.SetFoldAngleDegrees(c.degrees);
        EXPECT_NEAR(m_Shape.GetFoldAngle(), c.value, 1e-6f) << c.degrees;
        EXPECT_EQ(m_Shape.GetFoldAngleDegrees(), c.readBack) << c.degrees;
    }
    // Neighbouring degrees are closest near 0 and 360, where the cosine is flat: 0 and 1 differ by
    // only about 0.00004, which a float still tells apart.
    for (int32_t degrees = 0; degrees <= 360; ++degrees) {
        m_Shape.SetFoldAngleDegrees(degrees);
        EXPECT_EQ(m_Shape.GetFoldAngleDegrees(), degrees);
    }
    m_Pattern.SetFoldStrengthLevel(7);
    m_Pattern.SetFoldAngleDegrees(0);
    // Strength 1 and angle value 0 are the untouched defaults; 0 degrees would have stored -1.
    EXPECT_FLOAT_EQ(m_Pattern.GetFoldStrength(), 1.0f);
    EXPECT_FLOAT_EQ(m_Pattern.GetFoldAngle(), 0.0f);
}

TEST_F(SimulatedShape, FoldRenderingReachesTheClothOutsideModeSevenOnly)
{
    // In mode 7 the shape's own flag changes but the cloth is not asked to redraw.
    m_Shape.SetModificationMode(7);
    m_Shape.SetFoldRendering(false);
    EXPECT_FALSE(m_Shape.IsFoldRendering());
    EXPECT_EQ(m_Cloth->m_FoldRedraws, 0);

    m_Shape.SetModificationMode(0);
    m_Shape.SetInternalShapeFoldRendering(true);
    EXPECT_TRUE(m_Shape.IsFoldRendering());
    EXPECT_EQ(m_Cloth->m_FoldRedraws, 1);

    // The pattern page's box leaves the pattern itself alone.
    m_Pattern.SetModificationMode(0);
    m_Pattern.SetInternalShapeFoldRendering(false);
    EXPECT_TRUE(m_Pattern.IsFoldRendering());
    EXPECT_EQ(m_Cloth->m_FoldRedraws, 1);
}
