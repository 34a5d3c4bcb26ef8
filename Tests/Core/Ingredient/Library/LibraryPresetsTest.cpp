/*
 * Checks how simulation presets are written to and read from small text files, and how the library
 * finds presets by name. A file holds a version, then a time step with a substep count, then a row
 * of solver values, and meaning depends on position alone. The tests cover the exact text written,
 * reading under another locale, older and newer versions, short or damaged files, and replacement
 * of an existing file. Most of them first set values unlike the expected ones, so that a value
 * kept and a value read can be told apart.
 */
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <gtest/gtest.h>

#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <string>
#include <unistd.h>

namespace Tandrel {
namespace {

class LibraryPresetsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString PathOf(const char* name) const { return m_folder.path() + QStringLiteral("/") + QLatin1String(name); }

    // Returns the full path, so a call can stand directly inside ReadPreset. The file object is
    // destroyed on return, which flushes and closes it before the reader opens it. An existing
    // file of that name is emptied first.
    QString Write(const char* name, const QByteArray& text) const
    {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The folder and everything in it are deleted along with the fixture.
    QTemporaryDir m_folder;
};

// The solver values 1 to 21 of the older files.
const QByteArray kFirst21 =
    "0.02 400000 2.5 0 500 0 300 0 -9000 0 40 3 1 0.001 0 1 0 1 0 1 0";

TEST_F(LibraryPresetsTest, DefaultSettingsWriteTheVersionFiveLine)
{
    const SimulationProperties properties;
    const QString path = PathOf("default.smp");
    ASSERT_TRUE(properties.WritePreset(path));
    // The mark |^^| separates the three parts. The last part has 26 values; by position, the third
    // is the air damping (1), the ninth the gravity (-9800), the eleventh the CG iterations (50)
    // and the twelfth the self-collision iterations (1). A change in order or number format breaks
    // this comparison and the reading of files already saved.
    EXPECT_EQ(Read(path),
              QByteArray("Version: 5|^^|0.033333 1|^^|0.033333 500000.000000 1.000000 0.000000 500.000000 0.000000 "
                         "300.000000 0.000000 -9800.000000 0.000000 50 1 0 0.000100 1 1 1 0 1 1 1 0 1 1 0.000000 "
                         "0.000176\n"));
}

TEST_F(LibraryPresetsTest, PresetRoundTripsUnderACommaLocale)
{
    SimulationProperties written;
    // These values differ from the defaults, for instance ground collision is off where a default
    // preset has it on, so a value lost on the way shows up.
    written.SetTimeStep(0.05f);
    written.SetSubstepCount(3);
    written.SetAirDamping(2.25f);
    written.SetGravity(-4900.0f);
    written.SetAvatarVertexTriangle(true);
    written.SetGroundCollision(false);
    written.SetGroundHeight(-12.5f);
    written.SetAvoidanceStiffness(0.5f);

    // Copied into a string because the pointer from setlocale may be overwritten by the next call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The French locale is tried only if the German one is not installed. If both are missing, the
    // round trip still runs in the current locale, and a note says so.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                       std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    const QString path = PathOf("Round.smp");
    // Writing and reading both happen under the comma locale, so either one following that locale
    // would show: the writer by a comma in the file, the reader by cutting 0.05 to 0.
    ASSERT_TRUE(written.WritePreset(path));
    SimulationProperties read;
    ASSERT_TRUE(read.ReadPreset(path));
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma)
        std::fprintf(stderr, "no comma locale installed; read in the C locale only\n");
    EXPECT_FALSE(Read(path).contains(','));

    EXPECT_FLOAT_EQ(read.GetTimeStep(), 0.05f);
    EXPECT_EQ(read.GetSubstepCount(), 3u);
    EXPECT_FLOAT_EQ(read.GetAirDamping(), 2.25f);
    EXPECT_FLOAT_EQ(read.GetGravity(), -4900.0f);
    EXPECT_TRUE(read.GetAvatarVertexTriangle());
    EXPECT_FALSE(read.GetGroundCollision());
    EXPECT_FLOAT_EQ(read.GetGroundHeight(), -12.5f);
    EXPECT_FLOAT_EQ(read.GetAvoidanceStiffness(), 0.5f);
    // The name is not stored in the text. It comes from the file name without its suffix.
    EXPECT_EQ(read.GetPresetName(), QStringLiteral("Round"));
}

TEST_F(LibraryPresetsTest, OlderVersionsFillWhatTheyCarry)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool avatarVertexTriangle;
        bool ground;
        float groundHeight;
        bool layerBased;
    };
    // Each version adds values after the first 21. In the third case, "1 1 0 -30.5" gives avatar
    // vertex-triangle on, layer-based collision on, ground collision off and ground height -30.5.
    // Versions 1 and 2 carry no ground values, and reading them sets the ground on at height 0.
    // These files use line breaks where version 5 uses |^^|.
    const Case cases[] = {
        {"one", "Version: 1\n0.04 2\n" + kFirst21 + " 0\n", false, true, 0.0f, false},
        {"two", "Version: 2\n0.04 2\n" + kFirst21 + " 1 0\n", true, true, 0.0f, false},
        {"three", "Version: 3\n0.04 2\n" + kFirst21 + " 1 1 0 -30.5\n", true, false, -30.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationProperties properties;
        // Starting from the opposite of each expected value proves that reading set it, also where
        // the file does not carry it.
        properties.SetAvatarVertexTriangle(!c.avatarVertexTriangle);
        properties.SetGroundCollision(!c.ground);
        properties.SetGroundHeight(99.0f);
        properties.SetAvoidanceStiffness(0.75f);
        ASSERT_TRUE(properties.ReadPreset(Write("old.smp", c.text)));
        EXPECT_FLOAT_EQ(properties.GetTimeStep(), 0.04f);
        EXPECT_EQ(properties.GetSubstepCount(), 2u);
        EXPECT_FLOAT_EQ(properties.GetGravity(), -9000.0f);
        EXPECT_EQ(properties.GetCGIterationCount(), 40);
        EXPECT_EQ(properties.GetSelfCollisionIterationCount(), 3u);
        EXPECT_FALSE(properties.GetProximityVertexTriangle());
        EXPECT_EQ(properties.GetAvatarVertexTriangle(), c.avatarVertexTriangle);
        EXPECT_EQ(properties.GetGroundCollision(), c.ground);
        EXPECT_FLOAT_EQ(properties.GetGroundHeight(), c.groundHeight);
        EXPECT_EQ(properties.GetLayerBasedCollision(), c.layerBased);
        // No version up to 3 carries the avoidance stiffness.
        EXPECT_FLOAT_EQ(properties.GetAvoidanceStiffness(), 0.75f);
    }
}

TEST_F(LibraryPresetsTest, ReadValuesAreClampedAndShortFilesKeepTheRest)
{
    SimulationProperties properties;
    properties.SetAirDamping(3.0f);
    // The row stops after twelve values. The substep count 0 is raised to 1 and the self-collision
    // count 9 is lowered to 5.
    const QByteArray text = "Version: 5|^^|0.04 0|^^|0.02 400000 2.5 0 500 0 300 0 -9000 0 40 9";
    ASSERT_TRUE(properties.ReadPreset(Write("short.smp", text)));
    EXPECT_EQ(properties.GetSubstepCount(), 1u);
    EXPECT_EQ(properties.GetSelfCollisionIterationCount(), 5u);
    EXPECT_FLOAT_EQ(properties.GetAirDamping(), 2.5f);
    // The text ends before this value, so it keeps its default of true.
    EXPECT_TRUE(properties.GetProximityVertexTriangle());

    SimulationProperties untouched;
    untouched.SetAirDamping(3.0f);
    // A file that cannot be opened gives false and leaves both the values and the preset name as
    // they were.
    EXPECT_FALSE(untouched.ReadPreset(PathOf("missing.smp")));
    EXPECT_FLOAT_EQ(untouched.GetAirDamping(), 3.0f);
    EXPECT_EQ(untouched.GetPresetName(), QStringLiteral("Normal"));
}

TEST_F(LibraryPresetsTest, FilesThatAreNoPresetChangeNothing)
{
    // A folder with a preset's suffix exists as a path but cannot be read as a file.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.smp")));
    struct Case {
        const char* name;
        QString path;
    };
    // The picture bytes are given with their length, 16, because they contain zeros, and a plain C
    // string would end at the first one. The third case has usable numbers but is still refused,
    // as it lacks the version in front.
    const Case cases[] = {
        {"picture", Write("picture.smp", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
        {"empty file", Write("empty.smp", QByteArray())},
        {"no version line", Write("bare.smp", "0.04 2|^^|0.02 400000 2.5")},
        {"a folder", PathOf("folder.smp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Tandrel::Test::RecordingMessageSink sink;
        SimulationProperties properties;
        properties.SetAirDamping(3.0f);
        EXPECT_FALSE(properties.ReadPreset(c.path));
        EXPECT_FLOAT_EQ(properties.GetAirDamping(), 3.0f);
        EXPECT_FLOAT_EQ(properties.GetTimeStep(), SimulationProperties::kDefaultTimeStep);
        EXPECT_EQ(properties.GetSubstepCount(), 1u);
        EXPECT_EQ(properties.GetPresetName(), QStringLiteral("Normal"));
        // Refusal is reported through the return value alone, so a caller that wants to tell the
        // user must do so itself.
        EXPECT_TRUE(sink.Messages().empty());
    }
}

// A later writer's preset is read as version 5, without a word.
TEST_F(LibraryPresetsTest, VersionsAboveFiveReadAsFive)
{
    for (const char* version : {"6", "40"}) {
        SCOPED_TRACE(version);
        ::Tandrel::Test::RecordingMessageSink sink;
        SimulationProperties properties;
        // Has the full 26 values of a version 5 row: the 21 shared ones, then avatar
        // vertex-triangle, layer-based collision, ground collision, ground height and avoidance
        // stiffness.
        const QByteArray text =
            QByteArray("Version: ") + version + "|^^|0.04 2|^^|" + kFirst21 + " 1 1 1 -12.5 0.5\n";
        ASSERT_TRUE(properties.ReadPreset(Write("Later.smp", text)));
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_FLOAT_EQ(properties.GetTimeStep(), 0.04f);
        EXPECT_EQ(properties.GetSubstepCount(), 2u);
        EXPECT_FLOAT_EQ(properties.GetAirDamping(), 2.5f);
        EXPECT_TRUE(properties.GetGroundCollision());
        EXPECT_FLOAT_EQ(properties.GetGroundHeight(), -12.5f);
        EXPECT_FLOAT_EQ(properties.GetAvoidanceStiffness(), 0.5f);
        EXPECT_EQ(properties.GetPresetName(), QStringLiteral("Later"));
    }
}

// A decimal comma is no decimal point in the file's C locale: the number
// ends at the comma and the values after it keep theirs.
TEST_F(LibraryPresetsTest, ADecimalCommaEndsItsNumber)
{
    SimulationProperties properties;
    properties.SetAirDamping(3.0f);
    ASSERT_TRUE(properties.ReadPreset(Write("Komma.smp", "Version: 5|^^|0,04 2|^^|0,02 400000 2,5\n")));
    // "0,04" is read as 0, which is then raised to the smallest allowed step. The 2 behind it is
    // not reached, so the substep count stays 1.
    EXPECT_FLOAT_EQ(properties.GetTimeStep(), SimulationProperties::kMinTimeStep);
    EXPECT_EQ(properties.GetSubstepCount(), 1u);
    // In the solver row reading stops at "0,02", well before the third value, so the air damping
    // set above remains.
    EXPECT_FLOAT_EQ(properties.GetAirDamping(), 3.0f);
    EXPECT_EQ(properties.GetPresetName(), QStringLiteral("Komma"));
}

TEST_F(LibraryPresetsTest, ValuesThePageCannotSetAreBroughtIntoItsRanges)
{
    // Finite values go to the nearest end of their range: -1e30 becomes 0 for the air damping, -3
    // becomes 1 iteration, and 7 becomes 1 for the finish condition. Values that are nan or inf
    // have no nearest end and fall back to the default.
    const QByteArray text = "Version: 5|^^|nan 1|^^|nan 400000 -1e30 0 500 0 300 0 -9000 0 -2147483647 -3 7 nan "
                            "0 1 0 1 0 1 0 1 0 1 inf nan\n";
    SimulationProperties properties;
    ASSERT_TRUE(properties.ReadPreset(Write("wild.smp", text)));
    // The time step occurs twice in a file, once before the substep count and once as the first
    // solver value. The getter gives the former and this structure the latter, so both are
    // checked.
    const DeforTandrelProperties& p = properties.GetProperties();
    EXPECT_FLOAT_EQ(properties.GetTimeStep(), SimulationProperties::kDefaultTimeStep);
    EXPECT_FLOAT_EQ(p.m_TimeStep, DeforTandrelProperties().m_TimeStep);
    EXPECT_FLOAT_EQ(properties.GetAirDamping(), 0.0f);
    EXPECT_EQ(properties.GetCGIterationCount(), 1);
    EXPECT_EQ(properties.GetSelfCollisionIterationCount(), 1u);
    EXPECT_EQ(p.m_CgFinishCondition, 1);
    EXPECT_FLOAT_EQ(p.m_CgResidual, 0.0001f);
    EXPECT_FLOAT_EQ(properties.GetGroundHeight(), DeforTandrelProperties().m_GroundHeight);
    EXPECT_FLOAT_EQ(properties.GetAvoidanceStiffness(), DeforTandrelProperties().m_AvoidanceStiffness);
}

// The preset is written aside and takes the old one's place whole: the old
// file itself is never rewritten (a link to it keeps the old bytes).
TEST_F(LibraryPresetsTest, SavingReplacesAnOlderPresetOnlyWhenComplete)
{
    const QString path = Write("Old.smp", "the older preset");
    const QString link = PathOf("Old-link.smp");
    // A hard link is a second name for the same data. Writing into the old file would show through
    // the link, whereas moving a finished file onto the old name leaves the link with the old
    // bytes.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    const SimulationProperties properties;
    ASSERT_TRUE(properties.WritePreset(path));
    EXPECT_TRUE(Read(path).startsWith("Version: 5|^^|"));
    EXPECT_EQ(Read(link), QByteArray("the older preset"));
    // Missing folders are not created; the write simply returns false.
    EXPECT_FALSE(properties.WritePreset(PathOf("no/such/folder/New.smp")));
}

TEST_F(LibraryPresetsTest, PresetsAreFoundByTheirExactName)
{
    Library library;
    SimulationProperties fast;
    ASSERT_TRUE(fast.WritePreset(PathOf("Fast.smp")));
    // Reading the file back is what gives the object its name, "Fast"; writing alone does not, as
    // WritePreset also works on const objects.
    ASSERT_TRUE(fast.ReadPreset(PathOf("Fast.smp")));
    library.GetSimulationPresets().push_back(fast);
    PatternPhysicalProperty silk;
    silk.SetPresetName(QStringLiteral("Silk"));
    library.GetPhysicalPresets().push_back(silk);
    StitchProperty stitch;
    stitch.SetPresetName(QStringLiteral("Zigzag"));
    library.AddStitchPreset(stitch);

    // The result is the position in the matching preset list, or -1 if no name fits. Case counts,
    // so "fast" does not find "Fast". Position 0 is a valid hit, so callers must compare with -1
    // and not test for zero.
    EXPECT_EQ(library.FindSimulationPreset(QStringLiteral("Fast")), 0);
    EXPECT_EQ(library.FindSimulationPreset(QStringLiteral("fast")), -1);
    EXPECT_EQ(library.FindPhysicalPreset(QStringLiteral("Silk")), 0);
    EXPECT_EQ(library.FindPhysicalPreset(QStringLiteral("Denim")), -1);
    EXPECT_EQ(library.FindStitchPreset(QStringLiteral("Zigzag")), 0);
}

}  // namespace
}  // namespace Tandrel
