/*
 * Checks how the values of a stitch depend on one another: offset on thickness and type, period on
 * length and space, image on thread thickness, and all of these on positions chosen in option
 * lists. Many tests work on a probe whose overrides record the image requests and rebuilds that
 * the property makes. The display unit and the preset list belong to the one shared Library
 * instance, so the fixture saves them before each test and puts them back afterwards. The last
 * group drives the same property through the option table functions, which turn list positions
 * into lengths, spaces and thread sizes.
 */
#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Editor/StitchOptionTables.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace Tandrel {
namespace {

// Records the picture each type image request names.
class StitchValuesProbe : public StitchProperty {
public:
    // Length and thickness are left out of the record; the tests on images look at the path, the
    // space and the number of requests.
    void SetStitchSpace(const QString& imagePath, float space, float length, float thickness) override
    {
        lastPath = imagePath;
        lastSpace = space;
        ++requests;
        (void)length;
        (void)thickness;
    }
    void Rebuild() override { ++rebuilds; }

    QString lastPath;
    // No case passes a negative space, so -1 still standing after ApplyTypeImage means that no
    // request was made.
    float lastSpace = -1.0f;
    int requests = 0;
    int rebuilds = 0;
};

// Keeps the library's display unit and preset list as the test found them.
class StitchValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_unit = Library::Instance().GetDisplayUnit();
        // The list is copied by value, because a test clears and refills the library's own list
        // through the reference that GetStitchPresets returns.
        m_presets = Library::Instance().GetStitchPresets();
    }
    void TearDown() override
    {
        Library::Instance().SetDisplayUnit(m_unit);
        Library::Instance().GetStitchPresets() = m_presets;
    }

    int32_t m_unit = kUnitMillimetre;
    std::vector<StitchProperty> m_presets;
};

// An offset is set and read in the display unit but stored in millimetres with additions for the
// stitch's own width. Reading must undo both steps, for each type and unit.
TEST_F(StitchValuesTest, OffsetReadsBackWhatWasSetForEveryTypeAndUnit)
{
    const char* types[] = {"", "Basic", "Zigzag", "Overlock", "ButtonHole", "Pick Stitch"};
    const int32_t units[] = {kUnitMillimetre, kUnitCentimetre, kUnitInch};
    for (const int32_t unit : units) {
        Library::Instance().SetDisplayUnit(unit);
        for (const char* type : types) {
            SCOPED_TRACE(std::string(type) + " unit " + std::to_string(unit));
            StitchValuesProbe property;
            property.m_TypeName = QLatin1String(type);
            property.m_Thickness = 0.8f;
            // The same 4 mm is expressed in the unit under test, about 0.157 for inches, so that
            // one stored value can be expected for all three units.
            const float shown = Library::Instance().ToDisplayUnit(4.0f);
            property.SetOffset(shown);
            EXPECT_NEAR(property.GetOffset(), shown, 1e-5f);
            const bool zigzag = property.m_TypeName == QLatin1String("Zigzag") ||
                                property.m_TypeName == QLatin1String("Overlock");
            // The stored value is the shown 4 mm plus a fixed 0.1, which gives 4.1. Zigzag and
            // Overlock also add half of the thickness, 0.8 / 2 = 0.4, which gives 4.5.
            EXPECT_NEAR(property.m_Offset, 4.0f + 0.1f + (zigzag ? 0.4f : 0.0f), 1e-4f);
        }
    }
}

// The stored offset of a zigzag contains half its thickness, so a new thickness has to move the
// stored value for the shown one to stay. With 0.3 it is 3.0 + 0.1 + 0.15 = 3.25, and with 1.0 it
// becomes 3.0 + 0.1 + 0.5 = 3.6.
TEST_F(StitchValuesTest, ZigzagThicknessKeepsTheShownOffset)
{
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    StitchValuesProbe property;
    property.m_TypeName = QStringLiteral("Zigzag");
    property.m_Thickness = 0.3f;
    property.SetOffset(3.0f);
    EXPECT_NEAR(property.m_Offset, 3.25f, 1e-5f);
    property.SetThickness(1.0f);
    EXPECT_NEAR(property.GetOffset(), 3.0f, 1e-5f);
    EXPECT_NEAR(property.m_Offset, 3.6f, 1e-5f);
    EXPECT_GT(property.rebuilds, 0);
}

// For a Basic stitch the thread is the whole width, so both fields follow the new value. An
// Overlock is wider than its thread: its thickness stays at 0.3, which the test never sets.
TEST_F(StitchValuesTest, ThreadThicknessWidensOnlyStraightStitches)
{
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    StitchValuesProbe basic;
    basic.m_TypeName = QStringLiteral("Basic");
    basic.SetThreadThickness(0.5f);
    EXPECT_FLOAT_EQ(basic.m_ThreadThickness, 0.5f);
    EXPECT_FLOAT_EQ(basic.m_Thickness, 0.5f);

    StitchValuesProbe overlock;
    overlock.m_TypeName = QStringLiteral("Overlock");
    overlock.SetThreadThickness(0.5f);
    EXPECT_FLOAT_EQ(overlock.m_ThreadThickness, 0.5f);
    EXPECT_FLOAT_EQ(overlock.m_Thickness, 0.3f);
}

TEST_F(StitchValuesTest, LengthAndSpaceKeepThePeriod)
{
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    StitchValuesProbe property;
    property.SetStitchLength(2.5f);
    property.SetSpace(1.25f);
    // Exact equality is meant: the period has to be the sum of the two fields as they stand after
    // the last setter, here 2.5 + 1.25 = 3.75. A setter that left the period alone would break
    // this.
    EXPECT_EQ(property.m_Period, property.m_Length + property.m_Space);
    EXPECT_FLOAT_EQ(property.m_Period, 3.75f);
}

// The chosen fraction is stored with the same additions as a typed offset. Index 5 is a quarter
// inch, 6.35 + 0.1 = 6.45, and index 11 a whole inch, 25.4 + 0.1 = 25.5. Index 1 is zero, so Basic
// keeps just the 0.1, while Zigzag adds half of its thickness, 0.3 / 2, to reach 0.25. Indices 0
// and 12 name no fraction: the offset stays at 5, yet the index itself is still stored.
TEST_F(StitchValuesTest, OffsetIndexSetsTheInchFraction)
{
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    struct Case {
        int32_t index;
        const char* type;
        float stored;
    };
    const Case cases[] = {
        {0, "Basic", 5.0f}, {1, "Basic", 0.1f}, {1, "Zigzag", 0.25f}, {5, "Basic", 6.45f}, {11, "Basic", 25.5f},
        {12, "Basic", 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        StitchValuesProbe property;
        property.m_TypeName = QLatin1String(c.type);
        property.SetStitchOffsetIndex(c.index);
        EXPECT_EQ(property.GetStitchOffsetIndex(), c.index);
        EXPECT_NEAR(property.m_Offset, c.stored, 1e-4f);
    }
}

// The cases sit on and around the limits between variants: 0.15 is very thin, 0.2 and 0.3 are
// thin, 0.4 and 0.5 take the plain image, 0.6 and 1.0 are thick, and 1.5 is very thick. At 1.6 the
// suffix is empty again, so the plain image returns instead of the thickest one.
TEST_F(StitchValuesTest, ThreadThicknessChoosesTheImageVariant)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.path() + QStringLiteral("/Zigzag.png");
    for (const char* name : {"Zigzag.png", "Zigzag.verythin.png", "Zigzag.thin.png", "Zigzag.thick.png"}) {
        QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
        // Opening for writing creates an empty file, which is enough because the choice depends on
        // the file being there and not on its content. The file is closed when the loop variable
        // goes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        float thread;
        const char* suffix;
        const char* picked;
    };
    // The variant ".verythick" has no file here: the image itself stands in.
    const Case cases[] = {
        {0.15f, ".verythin", "Zigzag.verythin.png"}, {0.2f, ".thin", "Zigzag.thin.png"},
        {0.3f, ".thin", "Zigzag.thin.png"},          {0.4f, "", "Zigzag.png"},
        {0.5f, "", "Zigzag.png"},                    {0.6f, ".thick", "Zigzag.thick.png"},
        {1.0f, ".thick", "Zigzag.thick.png"},        {1.5f, ".verythick", "Zigzag.png"},
        {1.6f, "", "Zigzag.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        EXPECT_EQ(StitchProperty::ImageVariantSuffix(c.thread), QLatin1String(c.suffix));
        StitchValuesProbe property;
        property.m_TypeName = QStringLiteral("Overlock");
        property.SetImagePath(image);
        // The field is written directly, so no setter runs before ApplyTypeImage and the recorded
        // path comes from that call.
        property.m_ThreadThickness = c.thread;
        property.m_Space = 2.0f;
        property.ApplyTypeImage();
        EXPECT_EQ(property.lastPath, folder.path() + QLatin1Char('/') + QLatin1String(c.picked));
        // An Overlock has no gaps between its repeats: the request carries space 0 although the
        // property holds 2.
        EXPECT_EQ(property.lastSpace, 0.0f);
    }
}

// Basic and Pick Stitch pass on their own space of 2, while ButtonHole makes a request with space
// 0. An empty or unknown type name makes no request, so the probe keeps its initial -1.
TEST_F(StitchValuesTest, TypeImageByType)
{
    struct Case {
        const char* type;
        int requests;
        float space;
    };
    const Case cases[] = {{"Basic", 1, 2.0f}, {"Pick Stitch", 1, 2.0f}, {"ButtonHole", 1, 0.0f}, {"", 0, -1.0f},
                          {"Unknown", 0, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StitchValuesProbe property;
        property.m_TypeName = QLatin1String(c.type);
        property.m_Space = 2.0f;
        property.ApplyTypeImage();
        EXPECT_EQ(property.requests, c.requests);
        EXPECT_EQ(property.lastSpace, c.space);
    }
}

TEST_F(StitchValuesTest, PresetByIndexKeepsTheStitchFace)
{
    // This is a reference to the library's own list, so the changes below are what SetSTPByIndex
    // sees.
    std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
    presets.clear();
    OuterLineStitchShape2D stitch;
    stitch.m_Face = 2;
    stitch.SetSTPByIndex(-1);  // empty list: nothing changes
    EXPECT_EQ(stitch.m_Face, 2);

    StitchProperty heavy;
    heavy.SetPresetName(QStringLiteral("Heavy"));
    // The preset's face differs from the stitch's 2 on purpose: taking over the preset whole would
    // turn the stitch's face to 0.
    heavy.m_Face = 0;
    heavy.m_Length = 6.0f;
    presets.push_back(StitchProperty());
    presets.push_back(heavy);
    // With two presets the valid positions are 0 and 1, so 2 is the first one out of range and has
    // to leave the stitch alone.
    stitch.SetSTPByIndex(2);  // past the end
    EXPECT_NE(stitch.GetPresetName(), QStringLiteral("Heavy"));
    stitch.SetSTPByIndex(1);
    EXPECT_EQ(stitch.GetPresetName(), QStringLiteral("Heavy"));
    EXPECT_EQ(stitch.m_Length, 6.0f);
    EXPECT_EQ(stitch.m_Face, 2);
    // The stitch is matched to its preset even though the faces differ, 2 against 0, so the face
    // takes no part in the search.
    EXPECT_EQ(stitch.FindPresetIndex(), 1);
}

// ---- Option tables ----------------------------------------------------------------------

TEST_F(StitchValuesTest, ListsHaveTheirEntries)
{
    using namespace StitchOptionTables;
    EXPECT_EQ(GetCottonCountItems().size(), 97);
    EXPECT_EQ(GetPlyItems().size(), 11);
    EXPECT_EQ(GetTexItems().size(), 202);
    // Position 190 holds T-199, but 201, the last of the 202 entries, holds T-300. Eleven
    // positions cover 101 units here, so a tex number cannot be had from a position by adding one
    // constant.
    EXPECT_EQ(GetTexItems()[190], QStringLiteral("T-199"));
    EXPECT_EQ(GetTexItems()[201], QStringLiteral("T-300"));
    EXPECT_EQ(GetSpiItems().size(), 21);
    EXPECT_EQ(GetStitchOffsetItems()[2], QStringLiteral("1/16\""));
    EXPECT_EQ(GetPickIntervalItems().size(), 7);
}

// Stitches per inch become a length of 25.4 divided by the count, so position 10 gives 2.54 mm,
// and the space is cleared because the stitches then join end to end. A pick interval sets length
// and space alike: position 3 gives a quarter inch, 6.35 mm, for each and 12.7 mm for the period.
TEST_F(StitchValuesTest, SpiAndPickIntervalSetLengthAndSpace)
{
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    StitchValuesProbe spi;
    spi.m_Space = 1.0f;
    StitchOptionTables::ApplySpiPosition(spi, 10);
    EXPECT_NEAR(spi.m_Length, 2.54f, 1e-5f);
    EXPECT_EQ(spi.m_Space, 0.0f);
    EXPECT_EQ(spi.GetSpiIndex(), 10);
    // Position 0 chooses nothing, so the length from position 10 has to remain.
    StitchOptionTables::ApplySpiPosition(spi, 0);
    EXPECT_NEAR(spi.m_Length, 2.54f, 1e-5f);

    StitchValuesProbe pick;
    StitchOptionTables::ApplyPickIntervalPosition(pick, 3);
    EXPECT_NEAR(pick.m_Length, 6.35f, 1e-5f);
    EXPECT_NEAR(pick.m_Space, 6.35f, 1e-5f);
    EXPECT_NEAR(pick.m_Period, 12.7f, 1e-5f);

    // A list position is chosen first so that there is something to reset. A typed length of 4 mm
    // no longer comes from the list, and the index goes back to 0.
    StitchOptionTables::ApplySpiPosition(spi, 12);
    StitchOptionTables::ApplyTypedLength(spi, 4.0f);
    EXPECT_EQ(spi.GetSpiIndex(), 0);
}

TEST_F(StitchValuesTest, ThreadSizesGiveTexAndThickness)
{
    using namespace StitchOptionTables;
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    // The tex number grows with ply over count and is rounded last. The second pair has twenty
    // times the ratio of the first, 10 / 5 against 2 / 20, and gives 1091; twenty times the
    // already rounded 55 would be 1100.
    EXPECT_EQ(TexFromCottonCount(20, 2), 55);
    EXPECT_EQ(TexFromCottonCount(5, 10), 1091);

    struct Case {
        int32_t cotton;  // list position
        int32_t ply;
        int32_t texPosition;
        float thickness;
    };
    // The second thread is far heavier than the list reaches, so it ends at 201, the last
    // position, and takes the greatest thickness, 1.5.
    const Case cases[] = {{16, 2, 46, 0.4f}, {1, 10, 201, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cotton);
        StitchValuesProbe property;
        property.m_TypeName = QStringLiteral("Basic");
        ApplyCottonCountPosition(property, c.cotton, c.ply);
        EXPECT_EQ(property.GetTexIndex(), c.texPosition);
        EXPECT_EQ(property.GetCottonCountYarnIndex(), c.cotton);
        EXPECT_EQ(property.GetCottonCountPlyIndex(), c.ply);
        EXPECT_FLOAT_EQ(property.m_ThreadThickness, c.thickness);
    }

    struct TexCase {
        int32_t position;
        float thickness;
    };
    // Each pair of neighbours lies on both sides of a limit: the thickness jumps from 0.2 to 0.4
    // after position 30 and from 1.0 to 1.5 after position 190.
    const TexCase texCases[] = {{30, 0.2f}, {31, 0.4f}, {190, 1.0f}, {191, 1.5f}};
    for (const TexCase& c : texCases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(ThreadThicknessForTexPosition(c.position), c.thickness);
    }

    StitchValuesProbe silk;
    // The type has to be set before the size, because the size position is read according to it.
    // For silk, position 3 becomes the tex index as it is and needs no ply.
    ApplyThreadTypePosition(silk, kThreadSilk);
    ApplyCottonCountPosition(silk, 3, 0);
    EXPECT_EQ(silk.GetTexIndex(), 3);
    EXPECT_FLOAT_EQ(silk.m_ThreadThickness, 0.6f);

    // Without a ply nothing is chosen for a cotton thread.
    StitchValuesProbe noPly;
    ApplyCottonCountPosition(noPly, 16, 0);
    EXPECT_EQ(noPly.GetTexIndex(), 0);
}

TEST_F(StitchValuesTest, RowsFollowThePresetType)
{
    using namespace StitchOptionTables;
    const StitchRowStates pick = RowStatesForType(QStringLiteral("Pick Stitch"));
    EXPECT_TRUE(pick.pickIntervalList);
    EXPECT_TRUE(pick.spaceNumber);
    const StitchRowStates button = RowStatesForType(QStringLiteral("ButtonHole"));
    EXPECT_FALSE(button.lengthNumber);
    EXPECT_FALSE(button.threadThicknessNumber);
    EXPECT_TRUE(button.stitchThicknessNumber);
    // The longer name of the straight stitch is used here, so the rows must be found for that
    // spelling too. Thread rows are off for it and on for Zigzag.
    EXPECT_FALSE(RowStatesForType(QStringLiteral("Basic(Straight Stitch)")).threadRows);
    EXPECT_TRUE(RowStatesForType(QStringLiteral("Zigzag")).threadRows);
}

}  // namespace
}  // namespace Tandrel
