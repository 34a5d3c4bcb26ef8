/*
 * Checks how pattern dynamics values are read from and written to a binary stream across the
 * format's versions. Expected bytes are built by hand and compared with what Write produces, or
 * fed to Read along with a version number that selects the layout. Versions from 200 on touch the
 * pattern values alone, while the older binary and text layouts also fill the Fabric passed to
 * Read. Failed reads must leave both objects as they were, so those tests compare against
 * untouched defaults.
 */
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/PatternDynamicsProperties.h"
#include "Core/RecordBytes.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace Tandrel {
namespace {

using Test::Bytes;
using Test::OpenBytes;
using Test::ReadAll;
using Test::RecordFile;

// Each value differs from its default, so a field that Read skips shows up in a comparison. The
// two flags are opposites, which also exposes swapped bytes.
PatternDynamicsProperties DistinctDynamics()
{
    PatternDynamicsProperties d;
    d.m_ShrinkageWeft = 0.9f;
    d.m_ShrinkageWarp = 1.1f;
    d.m_Layer = 2;
    d.m_SimulationThickness = 1.5f;
    d.m_Pressure = -12.5f;
    d.m_Active = false;
    d.m_Frozen = true;
    return d;
}

// Floats are compared exactly, because they travel as raw 32-bit values and no rounding is allowed
// for.
void ExpectSame(const PatternDynamicsProperties& a, const PatternDynamicsProperties& b)
{
    EXPECT_EQ(a.m_ShrinkageWeft, b.m_ShrinkageWeft);
    EXPECT_EQ(a.m_ShrinkageWarp, b.m_ShrinkageWarp);
    EXPECT_EQ(a.m_Layer, b.m_Layer);
    EXPECT_EQ(a.m_SimulationThickness, b.m_SimulationThickness);
    EXPECT_EQ(a.m_Pressure, b.m_Pressure);
    EXPECT_EQ(a.m_Active, b.m_Active);
    EXPECT_EQ(a.m_Frozen, b.m_Frozen);
}

TEST(PatternDynamicsPropertiesTest, DefaultsOfTheTable)
{
    const PatternDynamicsProperties d;
    EXPECT_EQ(d.m_ShrinkageWeft, 1.0f);
    EXPECT_EQ(d.m_ShrinkageWarp, 1.0f);
    EXPECT_EQ(d.m_Layer, 0);
    EXPECT_EQ(d.m_SimulationThickness, 3.0f);
    EXPECT_EQ(d.m_Pressure, 0.0f);
    EXPECT_TRUE(d.m_Active);
    EXPECT_FALSE(d.m_Frozen);
}

TEST(PatternDynamicsPropertiesTest, WritesTheRecordInItsFieldOrder)
{
    RecordFile file(std::tmpfile());
    ASSERT_TRUE(DistinctDynamics().Write(file.get()));
    // The layer is followed by the active flag, and the frozen flag sits between thickness and
    // pressure. The size is 5 four-byte values plus 2 flag bytes, 22 in total.
    const std::string expected = Bytes().F32(0.9f).F32(1.1f).I32(2).U8(0).F32(1.5f).U8(1).F32(-12.5f).Str();
    EXPECT_EQ(ReadAll(file.get()), expected);
    EXPECT_EQ(expected.size(), 22u);
}

TEST(PatternDynamicsPropertiesTest, CurrentRecordRoundTripsAndOlderOnesHaveNoPressure)
{
    RecordFile file(std::tmpfile());
    ASSERT_TRUE(DistinctDynamics().Write(file.get()));
    // A stream open for update needs repositioning between writing and reading, and Read starts at
    // the current position.
    std::rewind(file.get());
    PatternDynamicsProperties read;
    ASSERT_TRUE(read.Read(file.get(), 207, nullptr));
    ExpectSame(read, DistinctDynamics());

    // Versions 200 to 206 keep the pressure in the fabric.
    RecordFile old = OpenBytes(Bytes().F32(0.9f).F32(1.1f).I32(2).U8(0).F32(1.5f).U8(1).Str());
    PatternDynamicsProperties fromOld;
    ASSERT_TRUE(fromOld.Read(old.get(), 206, nullptr));
    PatternDynamicsProperties expected = DistinctDynamics();
    expected.m_Pressure = 0.0f;
    ExpectSame(fromOld, expected);
}

// The record of versions 50 to 199 with every optional field a version may hold.
std::string OldBinaryRecord(unsigned version)
{
    Bytes b;
    // Strings are stored as a 32-bit count followed by the characters, without a terminator.
    b.I32(4).Text("Silk").U32(3);
    for (int index = 1; index <= 5; ++index)
        b.F32(float(index) + 0.25f);
    if (version >= 68)
        b.F32(6.25f);
    // The order is not the index order: value 8 comes before the two shrinkages and value 7 after
    // them.
    b.F32(8.25f).F32(0.9f).F32(1.1f).F32(7.25f).I32(2).U8(1).F32(1.5f);
    if (version >= 66)
        b.F32(9.25f);
    if (version >= 67)
        b.F32(11.25f);
    if (version >= 71)
        b.U8(1);
    if (version >= 73)
        b.F32(-12.5f);
    return b.Str();
}

TEST(PatternDynamicsPropertiesTest, OldBinaryRecordsFillThePatternAndItsFabric)
{
    const Fabric defaults;
    // 65 holds no optional field; 66, 67, 68, 71 and 73 each add one. 70 sits just below a step,
    // and 199 is the last version with this layout.
    for (unsigned version : {65u, 66u, 67u, 68u, 70u, 71u, 73u, 199u}) {
        SCOPED_TRACE(version);
        RecordFile file = OpenBytes(OldBinaryRecord(version));
        Fabric fabric;
        PatternDynamicsProperties read;
        ASSERT_TRUE(read.Read(file.get(), version, &fabric));
        // Read has to consume exactly one record, otherwise whatever follows it in a larger file
        // would be read from the wrong offset.
        EXPECT_EQ(std::fgetc(file.get()), EOF);

        EXPECT_EQ(fabric.GetPresetName(), QStringLiteral("Silk"));
        EXPECT_EQ(fabric.m_Reserved0, 3u);
        for (int index : {1, 2, 3, 4, 5, 7, 8})
            EXPECT_EQ(*fabric.FloatValue(index), float(index) + 0.25f) << index;
        // Before version 68 the record has a single bending value, so value 5 (5.25) serves both
        // directions.
        EXPECT_EQ(fabric.m_BendingWarp, version >= 68 ? 6.25f : 5.25f);
        EXPECT_EQ(fabric.m_Friction, version >= 66 ? 9.25f : defaults.m_Friction);
        EXPECT_EQ(fabric.m_BucklingStiffness, version >= 67 ? 11.25f : defaults.m_BucklingStiffness);

        EXPECT_EQ(read.m_ShrinkageWeft, 0.9f);
        EXPECT_EQ(read.m_ShrinkageWarp, 1.1f);
        EXPECT_EQ(read.m_Layer, 2);
        EXPECT_TRUE(read.m_Active);
        EXPECT_EQ(read.m_SimulationThickness, 1.5f);
        EXPECT_EQ(read.m_Frozen, version >= 71);
        EXPECT_EQ(read.m_Pressure, version >= 73 ? -12.5f : 0.0f);
    }
}

TEST(PatternDynamicsPropertiesTest, OldTextLines)
{
    // The name is copied because a later setlocale call may overwrite the returned string. A
    // comma-decimal locale would stop a locale-dependent parser at the dot in "1.5".
    const std::string savedLocale = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");

    struct Case {
        unsigned version;
        const char* line;
        const char* presetName;
        float bendingWeft;
        int layer;
    };
    // After value 5 come internal damping, weft and warp shrinkage, buckling ratio, layer, active
    // flag and thickness. In version 30, 1500 times 100 is 150000, capped to 100000, and layer 7
    // reads as 1. In version 36, 12 becomes 1200.
    const Case cases[] = {
        // Value 5 multiplied by 100 and capped.
        // Up to version 35 value 0 is 0, so the preset is "Default".
        {30, "DynamicsProperties: 1.5 2.5 3.5 4.5 1500 8.5 0.9 1.1 7.5 7 1 1.5\n", "Default", 100000.0f, 1},
        {36, "DynamicsProperties: 3 1.5 2.5 3.5 4.5 12 8.5 0.9 1.1 7.5 0 1 1.5\n", "Wool", 1200.0f, 0},
        // Value 0 names the preset up to version 43; 9 names none.
        {40, "DynamicsProperties: 3 1.5 2.5 3.5 4.5 5.5 8.5 0.9 1.1 7.5 1 1 1.5\n", "Wool", 5.5f, 1},
        {43, "DynamicsProperties: 9 1.5 2.5 3.5 4.5 5.5 8.5 0.9 1.1 7.5 1 1 1.5\n", "Keep", 5.5f, 1},
        {45, "DynamicsProperties: \"Linen\" 3 1.5 2.5 3.5 4.5 5.5 8.5 0.9 1.1 7.5 1 1 1.5\n", "Linen", 5.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordFile file = OpenBytes(c.line);
        Fabric fabric;
        // A name no line contains, so version 43 can show that an unknown value 0 leaves the name
        // alone.
        fabric.SetPresetName(QStringLiteral("Keep"));
        PatternDynamicsProperties read;
        ASSERT_TRUE(read.Read(file.get(), c.version, &fabric));
        EXPECT_EQ(fabric.GetPresetName(), QString::fromLatin1(c.presetName));
        EXPECT_EQ(fabric.m_Density, 1.5f);
        EXPECT_EQ(fabric.m_BendingWeft, c.bendingWeft);
        EXPECT_EQ(fabric.m_BendingWarp, c.bendingWeft);
        EXPECT_EQ(fabric.m_InternalDamping, 8.5f);
        EXPECT_EQ(fabric.m_BucklingRatio, 7.5f);
        EXPECT_EQ(read.m_ShrinkageWeft, 0.9f);
        EXPECT_EQ(read.m_ShrinkageWarp, 1.1f);
        EXPECT_EQ(read.m_Layer, c.layer);
        EXPECT_TRUE(read.m_Active);
        EXPECT_EQ(read.m_SimulationThickness, 1.5f);
    }
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
}

// A short record changes neither the pattern values nor the fabric.
TEST(PatternDynamicsPropertiesTest, ShortRecordsChangeNothing)
{
    struct Case {
        unsigned version;
        std::string record;
        size_t tail;  // a text line cut inside its last number still reads
    };
    const Case cases[] = {
        {207, Bytes().F32(0.9f).F32(1.1f).I32(2).U8(0).F32(1.5f).U8(1).F32(-12.5f).Str(), 1},
        {73, OldBinaryRecord(73), 1},
        {40, "DynamicsProperties: 3 1.5 2.5 3.5 4.5 5.5 8.5 0.9 1.1 7.5 1 1 1.5\n", 4},
    };
    for (const Case& c : cases) {
        // With a tail of 4 the longest text cut ends before the final "1.5", since a remaining "1"
        // would still parse as a thickness.
        for (size_t length = 0; length + c.tail < c.record.size(); ++length) {
            SCOPED_TRACE(testing::Message() << c.version << " cut at " << length);
            RecordFile file = OpenBytes(c.record.substr(0, length));
            Fabric fabric;
            fabric.m_Density = 42.0f;
            PatternDynamicsProperties read;
            EXPECT_FALSE(read.Read(file.get(), c.version, &fabric));
            ExpectSame(read, PatternDynamicsProperties());
            EXPECT_EQ(fabric.m_Density, 42.0f);
            EXPECT_EQ(fabric.GetPresetName(), QStringLiteral("Default"));
        }
    }
    // A string count larger than the record.
    RecordFile file = OpenBytes(Bytes().I32(1 << 30).Str());
    // The count claims 1 GiB of text while the stream ends right after it, so Read must fail
    // instead of relying on the count.
    PatternDynamicsProperties read;
    EXPECT_FALSE(read.Read(file.get(), 100, nullptr));
}

}  // namespace
}  // namespace Tandrel
