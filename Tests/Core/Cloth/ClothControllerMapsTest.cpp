// The stress, strain and fit maps, their colours and labels.
#include "Cloth/ClothController.h"

#include "Core/ClothControllerScenes.h"
#include "Ingredient/Library/Library.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

using Tandrel::Test::ClothSceneGarment;

// The document's map settings are shared: every test puts them back.
class ClothMapsTest : public ::testing::Test {
protected:
    // The settings are copied by value before the test body runs, and the destructor writes that
    // copy back even when an ASSERT ends the body early.
    ClothMapsTest() : m_saved(Library::Instance().GetMapDisplaySettings()) {}
    ~ClothMapsTest() override { Library::Instance().GetMapDisplaySettings() = m_saved; }

    // Writes the choices straight into the shared settings and refreshes nothing, so a test calls
    // UpdateMapDisplay afterwards to see their effect. As used here, kind 0 is stress, 1 is strain
    // and 2 is the fit map.
    static void UseDirections(int32_t kind, bool weft, bool warp, bool shear)
    {
        MapDisplaySettings& settings = Library::Instance().GetMapDisplaySettings();
        settings.m_mapKind = kind;
        settings.m_mapWeft = weft;
        settings.m_mapWarp = warp;
        settings.m_mapShearing = shear;
    }

    // One 1 x 1 cell piece of side 10, built, then stretched by the factor
    // along y (the warp).
    ClothController& StretchedAlongWarp(float factor)
    {
        m_garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 0));
        ClothController& cloth = m_garment.Cloth();
        // The build comes before the stretch, so the cloth is measured against its unstretched
        // state: with factor 1.25 the far row moves from y = 10 to 12.5 while the row at y = 0
        // stays.
        cloth.BuildCloth();
        for (vec3& p : cloth.GetPositions())
            p.y *= factor;
        return cloth;
    }

    MapDisplaySettings m_saved;
    ClothSceneGarment m_garment;
};

TEST_F(ClothMapsTest, OnlySwitchedOnDirectionsCount)
{
    ClothController& cloth = StretchedAlongWarp(1.25f);
    ASSERT_TRUE(cloth.IsClothBuilt());
    // The strain mode stays set for the stress cases as well: the values follow m_mapKind in the
    // settings, not the display mode.
    cloth.SetDisplayMode(ClothController::kModeStrainMap);
    struct Case {
        int32_t kind;
        bool warp;
        float expected;
    };
    // Stress: 100000 (1.25 - 1) for the warp, in kPa.
    for (const Case& c : {Case{0, false, 0.0f}, Case{1, false, 1.0f}, Case{1, true, 1.25f}, Case{0, true, 25.0f}}) {
        // The weft stays switched on throughout but is not stretched, so alone it gives the
        // neutral values, stress 0 and strain 1. Adding the warp raises them to 25 kPa and 1.25.
        UseDirections(c.kind, true, c.warp, false);
        cloth.UpdateMapDisplay();
        ASSERT_EQ(cloth.GetMapValues().size(), cloth.GetPositions().size());
        for (const float value : cloth.GetMapValues())
            EXPECT_NEAR(value, c.expected, 1e-3f) << c.kind << (c.warp ? " warp" : " weft");
        EXPECT_NEAR(cloth.GetTriangleMapValue(0), c.expected, 1e-3f);
    }
}

TEST_F(ClothMapsTest, RestReferenceItselfContributesNothing)
{
    // A factor of 1 leaves the positions exactly as built, so the checks can compare without a
    // tolerance. Rest is 0 for stress but 1 for strain, which is a length ratio.
    ClothController& cloth = StretchedAlongWarp(1.0f);
    cloth.SetDisplayMode(ClothController::kModeStressMap);
    UseDirections(0, true, true, true);
    cloth.UpdateMapDisplay();
    for (const float value : cloth.GetMapValues())
        EXPECT_EQ(value, 0.0f);
    UseDirections(1, true, true, true);
    cloth.UpdateMapDisplay();
    for (const float value : cloth.GetMapValues())
        EXPECT_EQ(value, 1.0f);
}

TEST_F(ClothMapsTest, FitMapFindsRegionsAndAreaFractions)
{
    ClothController& cloth = StretchedAlongWarp(1.25f);
    cloth.SetDisplayMode(ClothController::kModeFitMap);
    UseDirections(2, true, true, false);
    cloth.UpdateMapDisplay();
    // 25 kPa everywhere: one 20 kPa region over the whole piece, none at 100.
    EXPECT_EQ(cloth.GetFitSpotCount(0), 1u);
    EXPECT_NEAR(cloth.GetFitAreaFraction(0), 1.0f, 1e-5f);
    EXPECT_EQ(cloth.GetFitSpotCount(1), 0u);
    EXPECT_EQ(cloth.GetFitAreaFraction(1), 0.0f);
    EXPECT_EQ(cloth.GetFitSpotCount(2), 0u);
    EXPECT_EQ(cloth.GetFitAreaFraction(2), 0.0f);
    EXPECT_EQ(cloth.GetFitSpotCount(-1), 0u);
    // A cloth without rest area covers no fraction of it (not NaN).
    for (DeforTandrelTriangle& triangle : cloth.GetSolverTriangles())
        triangle.m_RestArea = 0.0f;
    UseDirections(2, true, true, false);
    cloth.UpdateMapDisplay();
    // The region is still found because it depends on the map values and not on area, while the
    // fraction falls back to 0.
    EXPECT_EQ(cloth.GetFitSpotCount(0), 1u);
    EXPECT_EQ(cloth.GetFitAreaFraction(0), 0.0f);
}

TEST_F(ClothMapsTest, InvalidatingInAMapModeBuildsTheClothAgain)
{
    ClothController& cloth = StretchedAlongWarp(1.0f);
    cloth.SetDisplayMode(ClothController::kModeStrainMap);
    // No BuildCloth or UpdateMapDisplay follows the invalidation: in a map mode the controller has
    // to rebuild and refill the values itself, one per vertex.
    cloth.InvalidateCloth();
    EXPECT_TRUE(cloth.IsClothBuilt());
    EXPECT_EQ(cloth.GetMapValues().size(), cloth.GetPositions().size());
}

TEST_F(ClothMapsTest, UnbuildableClothHasNoValuesOrRegions)
{
    // The last argument, false, gives a piece the cloth cannot be built from, so the queries below
    // must cope with having no values and answer zero.
    m_garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 0), false);
    ClothController& cloth = m_garment.Cloth();
    cloth.SetDisplayMode(ClothController::kModeFitMap);
    UseDirections(2, true, true, true);
    cloth.UpdateMapDisplay();
    EXPECT_FALSE(cloth.IsClothBuilt());
    EXPECT_TRUE(cloth.GetMapValues().empty());
    EXPECT_EQ(cloth.GetFitSpotCount(0), 0u);
    EXPECT_EQ(cloth.GetTriangleMapValue(0), 0.0f);
}

// Triangles 0 (0 1 2), 1 (2 3 4) touch only at vertex 2; triangle 2
// (5 6 7) stands apart.
TEST(ClothMapRegions, VertexContactJoinsAndThresholdIsStrict)
{
    const std::vector<uint32_t> corners = {0, 1, 2, 2, 3, 4, 5, 6, 7};
    // Inverts the corner list: around[v] holds the triangles touching vertex v, so around[2] is
    // {0, 1}. The spans made by the lambda point into these vectors, which must outlive the calls.
    std::vector<std::vector<uint32_t>> around(8);
    for (uint32_t t = 0; t < 3; ++t) {
        for (uint32_t c = 0; c < 3; ++c)
            around[corners[3 * t + c]].push_back(t);
    }
    const auto at = [&around](uint32_t v) { return std::span<const uint32_t>(around[v]); };
    // The corners of triangle 0 average (150 + 150 + 0) / 3 = 100, which is not above 100, so its
    // hot corners bring it in and not its mean. Vertex 2 is itself at 0 and still joins the two
    // triangles.
    const std::vector<float> hot = {150, 150, 0, 150, 150, 20, 20, 20};
    const auto regions = ClothController::FindRegionsAbove(corners, at, hot, 100.0f);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], (std::set<uint32_t>{0, 1}));
    // Exactly 20 is not above 20.
    const auto tight = ClothController::FindRegionsAbove(corners, at, hot, 20.0f);
    ASSERT_EQ(tight.size(), 1u);
    EXPECT_EQ(tight[0], (std::set<uint32_t>{0, 1}));
    EXPECT_TRUE(ClothController::FindRegionsAbove(corners, at, std::vector<float>(8, 0.0f), 20.0f).empty());
}

TEST(ClothMapColours, RangeRunsGreenYellowRed)
{
    struct Case {
        float value;
        vec3 colour;
    };
    // Values outside the range take the colour of the nearer end, and yellow sits at 33 percent of
    // the range, not in the middle.
    const Case cases[] = {{0.0f, vec3(0, 1, 0)},  {-5.0f, vec3(0, 1, 0)}, {33.0f, vec3(1, 1, 0)},
                          {100.0f, vec3(1, 0, 0)}, {250.0f, vec3(1, 0, 0)}};
    for (const Case& c : cases) {
        const vec3 colour = ClothController::MapColour(c.value, 0.0f, 100.0f);
        EXPECT_NEAR(colour.x, c.colour.x, 1e-5f) << c.value;
        EXPECT_NEAR(colour.y, c.colour.y, 1e-5f) << c.value;
        EXPECT_NEAR(colour.z, c.colour.z, 1e-5f) << c.value;
    }
    // 1.25 lies halfway between 1 and 1.5. Beyond yellow at 0.33, green fades linearly to 0 at the
    // top: 1 - (0.5 - 0.33) / 0.67 = 0.7463.
    const vec3 strain = ClothController::MapColour(1.25f, 1.0f, 1.5f);
    EXPECT_NEAR(strain.x, 1.0f, 1e-4f);
    EXPECT_NEAR(strain.y, 0.7463f, 1e-4f);
    EXPECT_NEAR(strain.z, 0.0f, 1e-6f);
}

TEST(ClothMapLabels, StrainInPercentStressInThePressureUnit)
{
    Library& library = Library::Instance();
    // The unit belongs to the shared Library, so it is put back at the end; the checks in between
    // are EXPECTs, which do not leave the test before that.
    const int32_t unit = library.GetPressureUnit();
    library.SetPressureUnit(0);
    EXPECT_EQ(ClothController::MapLabel(1, 1.25f), QStringLiteral("125.0 %"));
    EXPECT_EQ(ClothController::MapLabel(0, 2.5f), QStringLiteral("2.50 kPa"));
    EXPECT_EQ(ClothController::MapLabel(2, 2.5f), QStringLiteral("2.50 kPa"));
    library.SetPressureUnit(unit);
}

}  // namespace
