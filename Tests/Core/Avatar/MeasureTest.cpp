/*
 * Checks what a user reads from a measure: its name, mode, length text and label place. The
 * display unit is state of the one shared Library, so tests that depend on it hold a scope object
 * that restores the old unit at the end. Heights are set up by tracing to a free point, while
 * circumference and tape are bound to the test cylinder.
 */
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/TapeMeasure.h"
#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "Core/MeasureCylinder.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// Sets the document's display unit for one test and puts the old one back.
class MeasureDisplayUnit {
public:
    // The old unit is read in the initialiser, which runs before the body overwrites it.
    explicit MeasureDisplayUnit(int32_t unit) : m_previous(Library::Instance().GetDisplayUnit())
    {
        Library::Instance().SetDisplayUnit(unit);
    }
    ~MeasureDisplayUnit() { Library::Instance().SetDisplayUnit(m_previous); }
    // A copy would restore the unit a second time when it ends, perhaps after another unit has
    // been set.
    MeasureDisplayUnit(const MeasureDisplayUnit&) = delete;
    MeasureDisplayUnit& operator=(const MeasureDisplayUnit&) = delete;

private:
    int32_t m_previous;
};

// A height measure whose point stands at the given height over level 0.
void PlaceMeasureHeight(HeightMeasure& measure, const Tandrel::Test::MeasureCylinder& cylinder, float y)
{
    MeasurePoint point;
    point.position = vec3(10.0f, y, -20.0f);
    // The binding stays unbound, as the height is expected from the position alone: a point at y =
    // 1500 measures 1500.
    measure.TracePathTo(&cylinder.skin, point, SkinBinding());
}

}  // namespace

TEST(MeasureTest, NewMeasuresAreNamedAfterTheirIdAndShowBasicPaths)
{
    TapeMeasure tape;
    CircumMeasure circumference;
    HeightMeasure height;
    EXPECT_EQ(tape.GetName(), QStringLiteral("TapeMeasure_%1").arg(tape.GetId()));
    EXPECT_EQ(circumference.GetName(), QStringLiteral("CircumferenceMeasure_%1").arg(circumference.GetId()));
    EXPECT_EQ(height.GetName(), QStringLiteral("HeightMeasure_%1").arg(height.GetId()));
    EXPECT_EQ(tape.GetMode(), Measure::kModeBasic);
    // The starting mode differs by kind: a tape opens in Basic, a height in Surface, the mode in
    // which it has a length.
    EXPECT_EQ(height.GetMode(), Measure::kModeSurface);
    EXPECT_TRUE(tape.IsVisible());
    EXPECT_EQ(tape.GetLength(0), 0.0f);
    EXPECT_EQ(tape.GetLength(1), 0.0f);
    EXPECT_EQ(tape.GetType(), 0);
    EXPECT_EQ(tape.GetKindText(), QStringLiteral("Tape"));
    EXPECT_EQ(circumference.GetKindText(), QStringLiteral("Circumference"));
    EXPECT_EQ(height.GetKindText(), QStringLiteral("Height"));
    EXPECT_EQ(Measure::GetModeNames(), (QStringList{QStringLiteral("Basic"), QStringLiteral("Surface")}));
}

TEST(MeasureTest, ModeIndexTakesBasicAndSurfaceOnly)
{
    TapeMeasure tape;
    // Values just above, below and far outside the range must leave the index at 0, the mode a new
    // tape has.
    for (const int32_t value : {2, -1, 7}) {
        tape.SetModeIndex(value);
        EXPECT_EQ(tape.GetModeIndex(), 0) << value;
    }
    tape.SetModeIndex(1);
    EXPECT_EQ(tape.GetModeIndex(), 1);
    EXPECT_EQ(tape.GetMode(), 1);
}

TEST(MeasureTest, LengthTextsFollowTheDisplayUnit)
{
    Tandrel::Test::MeasureCylinder cylinder;
    HeightMeasure height;
    PlaceMeasureHeight(height, cylinder, 1000.0f);
    height.ComputeLengths();
    EXPECT_EQ(height.GetLength(Measure::kModeSurface), 1000.0f);
    EXPECT_EQ(height.GetLength(Measure::kModeBasic), 0.0f);
    {
        // The inner scope ends before the next unit object is made, so that one saves the original
        // unit and not centimetres.
        const MeasureDisplayUnit unit(kUnitCentimetre);
        EXPECT_EQ(height.GetSurfaceLengthText(), QStringLiteral("100.00cm"));
        EXPECT_EQ(height.GetBasicLengthText(), QStringLiteral("0.00cm"));
    }
    const MeasureDisplayUnit unit(kUnitMillimetre);
    EXPECT_EQ(height.GetSurfaceLengthText(), QStringLiteral("1000.00mm"));
    EXPECT_EQ(height.GetLabelText(), QStringLiteral("1000.00 mm"));
}

TEST(MeasureTest, HeightLabelSitsHalfWayToTheLevel)
{
    const MeasureDisplayUnit unit(kUnitMillimetre);
    Tandrel::Test::MeasureCylinder cylinder;
    HeightMeasure height;
    vec3 label;
    EXPECT_FALSE(height.GetLabelPosition(label));
    PlaceMeasureHeight(height, cylinder, 1500.0f);
    height.ComputeLengths();
    ASSERT_TRUE(height.GetLabelPosition(label));
    // Half way between 1500 and level 0 is 750; x and z stay those of the point.
    EXPECT_EQ(label, vec3(10.0f, 750.0f, -20.0f));
    EXPECT_EQ(height.GetLabelText(), QStringLiteral("1500.00 mm"));
    const MeasurePointList& preview = height.GetPreviewPath(Measure::kModeSurface);
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[1].position, vec3(10.0f, 0.0f, -20.0f));
    EXPECT_EQ(preview[1].normal, vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(height.GetPreviewPath(Measure::kModeBasic).empty());
}

TEST(MeasureTest, LabelPlaces)
{
    Tandrel::Test::MeasureCylinder cylinder;
    // A circumference without a committed loop shows no label.
    CircumMeasure circumference;
    vec3 label;
    EXPECT_FALSE(circumference.GetLabelPosition(label));
    for (size_t i = 0; i < 3; ++i)
        circumference.SetBinding(i, cylinder.Bind(static_cast<uint32_t>(8 * i), 1, 0.5f, 0.25f, 0.25f));
    circumference.BindToSkin(&cylinder.skin);
    ASSERT_TRUE(circumference.GetLabelPosition(label));
    EXPECT_NEAR(label.x, 0.0f, 5.0f);
    // The loop is horizontal, so the label's height must match that of the bound points closely,
    // while x and z need just be near the axis.
    EXPECT_NEAR(label.y, 125.0f, 1e-3f);
    EXPECT_NEAR(label.z, 0.0f, 5.0f);

    // A tape without a preview labels its middle control point.
    TapeMeasure tape;
    EXPECT_FALSE(tape.GetLabelPosition(label));
    for (const uint32_t side : {0u, 2u, 4u}) {
        const SkinBinding binding = cylinder.Bind(side, 1, 0.5f, 0.25f, 0.25f);
        // Appended without TracePathTo, so there is no preview and the label falls on index 1 of
        // the three points.
        tape.AppendPoint(cylinder.PointAt(binding), binding);
    }
    ASSERT_TRUE(tape.GetLabelPosition(label));
    EXPECT_EQ(label, tape.GetPoints()[1].position);
}
