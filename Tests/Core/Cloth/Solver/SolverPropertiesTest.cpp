/*
 * Checks the one-line text form of the solver settings: what is written, what each version from 0
 * to 5 reads back, and what becomes of values that are out of range or not numbers. LineOf and
 * ReadLine take settings to text and back in memory, and the tests compare the outcome with
 * kDefaultLine, with a literal line or with the settings of Unusual. Wind is not part of the line,
 * so it is followed separately through reading, copying and resetting. The last tests cover the
 * starting values of the wind and of the triangle and spring records.
 */
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/BinaryWriter.h"
#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Cloth/Solver/DeforTandrelSpring.h"
#include "Cloth/Solver/DeforTandrelTriangle.h"

#include <clocale>
#include <gtest/gtest.h>
#include <locale>
#include <string>

using namespace Tandrel;

namespace {

// Holds 26 values: ten floats from the time step to gravity, three integers, the residual, ten
// switches, the ground height and the avoidance stiffness. The spacing, the six decimals and the
// closing newline are all part of the comparison.
const char* const kDefaultLine = "0.033333 500000.000000 1.000000 0.000000 500.000000 0.000000 300.000000 "
                                 "0.000000 -9800.000000 0.000000 50 1 0 0.000100 1 1 1 0 1 1 1 0 1 1 "
                                 "0.000000 0.000176\n";

// A new writer for each call, so the text holds this one line and nothing before it.
std::string LineOf(const DeforTandrelProperties& properties)
{
    BinaryWriter writer;
    properties.WriteText(writer);
    return writer.GetText();
}

// Returns the parser's own answer. Fields that were read before a failure stay changed in the
// settings passed in.
bool ReadLine(DeforTandrelProperties& properties, const std::string& line, int version)
{
    BinaryReader reader(line.data(), line.size());
    return properties.ReadText(reader, version);
}

// Every field set away from its default, with values the six-decimal text
// form holds exactly.
DeforTandrelProperties Unusual()
{
    DeforTandrelProperties p;
    // This is 1/64, which has exactly six decimals, so it comes back from the text bit for bit and
    // can be compared with plain equality.
    p.m_TimeStep = 0.015625f;
    p.m_SeamStiffness = 250000.5f;
    p.m_AirDamping = 2.25f;
    p.m_Reserved = {1.5f, 2.5f, 3.5f, 4.5f};
    p.m_Gravity = vec3(0.5f, -4900.0f, 0.25f);
    p.m_CgIterationCount = 120;
    p.m_SelfCollisionIterationCount = 3;
    p.m_CgFinishCondition = 1;
    p.m_CgResidual = 0.5f;
    // Each switch is the opposite of its default: the ten in the line turn from 1 1 1 0 1 1 1 0 1
    // 1 into 0 0 0 1 0 0 0 1 0 0.
    p.m_ProximityVertexTriangle = false;
    p.m_ProximityEdgeEdge = false;
    p.m_IntersectionResolution = false;
    p.m_IntersectionRelaxation = true;
    p.m_SelfCollisionTriangleVertex = false;
    p.m_SelfCollisionEdgeEdge = false;
    p.m_AvatarTriangleVertex = false;
    p.m_AvatarVertexTriangle = true;
    p.m_AvoidanceStiffness = 0.125f;
    p.m_LayerBasedCollision = false;
    p.m_GroundCollision = false;
    p.m_GroundHeight = -12.75f;
    return p;
}

void ExpectSameLineValues(const DeforTandrelProperties& a, const DeforTandrelProperties& b)
{
    // The text covers all fields of the line, but only to six decimals; the direct comparisons
    // after it would show a smaller difference.
    EXPECT_EQ(LineOf(a), LineOf(b));
    EXPECT_EQ(a.m_TimeStep, b.m_TimeStep);
    EXPECT_EQ(a.m_Reserved, b.m_Reserved);
    EXPECT_EQ(a.m_Gravity, b.m_Gravity);
    EXPECT_EQ(a.m_CgResidual, b.m_CgResidual);
    EXPECT_EQ(a.m_GroundHeight, b.m_GroundHeight);
    EXPECT_EQ(a.m_AvoidanceStiffness, b.m_AvoidanceStiffness);
}

// A stream that takes its number format from this facet writes 1.5 as 1,5.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(SolverProperties, DefaultsWriteTheDocumentedLine)
{
    const DeforTandrelProperties properties;
    EXPECT_EQ(LineOf(properties), kDefaultLine);
    EXPECT_FLOAT_EQ(properties.m_TimeStep, 0.033333335f);
    EXPECT_FALSE(properties.m_Wind.m_Active);
}

TEST(SolverProperties, LineIsWrittenWithAPointWhateverTheLocale)
{
    // The locale owns the facet made with new and deletes it, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string because a later setlocale call may overwrite the text the pointer leads
    // to.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    // A comma-decimal C locale, when the machine has one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        // A name the machine does not know returns null and changes nothing, so the next one is
        // tried. With none of them, the C++ locale alone is tested.
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    const std::string line = LineOf(DeforTandrelProperties());
    DeforTandrelProperties read;
    // Set away from the default, so that the 0.0001 expected below can only have come from the
    // line.
    read.m_CgResidual = 0.5f;
    const bool ok = ReadLine(read, line, 5);
    // Both locales are put back before the first expectation, so a failure is reported, and later
    // tests run, in the usual one.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);

    EXPECT_EQ(line, kDefaultLine);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(read.m_CgResidual, 0.0001f);
}

TEST(SolverProperties, Version5RoundTripRestoresEverythingButTheWind)
{
    const DeforTandrelProperties written = Unusual();
    DeforTandrelProperties read;
    // A value the line does not hold; reading must leave it alone.
    read.m_Wind.m_Strength = 77.0f;
    ASSERT_TRUE(ReadLine(read, LineOf(written), 5));
    ExpectSameLineValues(read, written);
    EXPECT_EQ(read.m_Wind.m_Strength, 77.0f);
}

// The fields are set beforehand to tell a reset from a value left alone. Before version 3 the
// ground switch goes back to on and the height from 99 to 0, while before version 4 the avoidance
// stiffness keeps its 0.5. The row for version 1 ends in 1 and still expects the avatar
// vertex-triangle switch to be off.
TEST(SolverProperties, OlderVersionsReadTheirShorterLines)
{
    struct Case {
        int version;
        const char* tail;  // after the first 21 values and the seven switches 15 to 21
        bool avatarVertexTriangle;
        bool groundCollision;
        float groundHeight;
        float avoidance;
    };
    const std::string head = "0.02 1 1 0 500 0 300 0 -9800 0 50 1 0 0.0001 1 1 1 0 1 1 1";
    const Case cases[] = {
        {0, " 0\n", false, true, 0.0f, 0.5f},
        {1, " 1\n", false, true, 0.0f, 0.5f},
        {2, " 1 1\n", true, true, 0.0f, 0.5f},
        {3, " 1 1 0 -20.5\n", true, false, -20.5f, 0.5f},
        {4, " 1 1 0 -20.5 0.25\n", true, false, -20.5f, 0.25f},
        {5, " 1 1 0 -20.5 0.25\n", true, false, -20.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeforTandrelProperties properties;
        properties.m_AvatarVertexTriangle = true;
        properties.m_GroundCollision = false;
        properties.m_GroundHeight = 99.0f;
        properties.m_AvoidanceStiffness = 0.5f;
        EXPECT_TRUE(ReadLine(properties, head + c.tail, c.version));
        EXPECT_EQ(properties.m_TimeStep, 0.02f);
        EXPECT_EQ(properties.m_AvatarVertexTriangle, c.avatarVertexTriangle);
        EXPECT_EQ(properties.m_GroundCollision, c.groundCollision);
        EXPECT_EQ(properties.m_GroundHeight, c.groundHeight);
        EXPECT_EQ(properties.m_AvoidanceStiffness, c.avoidance);
    }
}

TEST(SolverProperties, AnyNonZeroSwitchReadsAsOn)
{
    DeforTandrelProperties properties;
    ASSERT_TRUE(ReadLine(properties, "0 0 0 0 0 0 0 0 0 0 50 1 0 0.0001 7 0 -3 0 0 0 0 0 0 0 0 0\n", 5));
    EXPECT_TRUE(properties.m_ProximityVertexTriangle);
    EXPECT_FALSE(properties.m_ProximityEdgeEdge);
    EXPECT_TRUE(properties.m_IntersectionResolution);
    EXPECT_FALSE(properties.m_LayerBasedCollision);
}

// A preset file is outside input; the solver loops on these values.
TEST(SolverProperties, ReadValuesAreBroughtIntoThePageRanges)
{
    struct Case {
        const char* counts;  // CG count, self-collision count, finish condition, residual
        std::int32_t cg;
        std::int32_t selfCollision;
        std::int32_t finish;
        float residual;
    };
    // Self-collision counts end up within 1 to 5, the finish condition within 0 to 1 and the
    // residual within 0.000001 to 1. A CG count below 1 becomes 1. A residual that is not a number
    // has no nearest bound and takes the default, 0.0001.
    const Case cases[] = {
        {"50 2000000000 0 0.0001", 50, 5, 0, 0.0001f},
        {"0 0 1 0.5", 1, 1, 1, 0.5f},
        {"-7 -2 7 5", 1, 1, 1, 1.0f},
        {"200 3 -1 0", 200, 3, 0, 0.000001f},
        {"10 4 0 nan", 10, 4, 0, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        DeforTandrelProperties properties;
        const std::string line = std::string("0 0 0 0 0 0 0 0 0 0 ") + c.counts + " 1 1 1 0 1 1 1 0 1 1 0 0.000176\n";
        // A value out of range is corrected, not refused: the read still succeeds.
        EXPECT_TRUE(ReadLine(properties, line, 5));
        EXPECT_EQ(properties.m_CgIterationCount, c.cg);
        EXPECT_EQ(properties.m_SelfCollisionIterationCount, c.selfCollision);
        EXPECT_EQ(properties.m_CgFinishCondition, c.finish);
        EXPECT_FLOAT_EQ(properties.m_CgResidual, c.residual);
    }
}

TEST(SolverProperties, ReadValuesTheStepCannotUseTakeSafeOnes)
{
    struct Case {
        const char* head;  // time step, seam stiffness, air damping
        const char* gravity;
        float timeStep;
        float seam;
        float damping;
        float gravityY;
    };
    // Finite values go to the nearest bound, so time steps of 0 and -0.5 become 0.001 and a
    // negative stiffness or damping becomes 0. Values that are not finite take the default
    // instead, such as 1/30 for the time step.
    const Case cases[] = {
        {"0 500000 1", "0 -9800 0", 0.001f, 500000.0f, 1.0f, -9800.0f},
        {"-0.5 -3 -2", "0 -100 0", 0.001f, 0.0f, 0.0f, -100.0f},
        {"nan inf nan", "0 nan 0", 1.0f / 30.0f, 500000.0f, 1.0f, -9800.0f},
        {"0.02 250000 0.5", "1 -9800 inf", 0.02f, 250000.0f, 0.5f, -9800.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        DeforTandrelProperties properties;
        const std::string line = std::string(c.head) + " 0 500 0 300 " + c.gravity
            + " 50 1 0 0.0001 1 1 1 0 1 1 1 0 1 1 nan 0.000176\n";
        EXPECT_TRUE(ReadLine(properties, line, 5));
        EXPECT_FLOAT_EQ(properties.m_TimeStep, c.timeStep);
        EXPECT_FLOAT_EQ(properties.m_SeamStiffness, c.seam);
        EXPECT_FLOAT_EQ(properties.m_AirDamping, c.damping);
        EXPECT_FLOAT_EQ(properties.m_Gravity.y, c.gravityY);
        EXPECT_EQ(properties.m_GroundHeight, 0.0f);
    }
}

TEST(SolverProperties, ShortLineKeepsTheValuesItDoesNotReach)
{
    DeforTandrelProperties properties = Unusual();
    // Reading stops at the x in fourth place. The three values before it are taken, and the nines
    // after it must not slip into later fields.
    EXPECT_FALSE(ReadLine(properties, "0.5 1000 3 x 9 9 9", 5));
    EXPECT_EQ(properties.m_TimeStep, 0.5f);
    EXPECT_EQ(properties.m_AirDamping, 3.0f);
    EXPECT_EQ(properties.m_Reserved[0], 1.5f);
    EXPECT_EQ(properties.m_CgIterationCount, 120);
    // The default is on, so off shows that a failed read does not reset the rest to defaults.
    EXPECT_FALSE(properties.m_LayerBasedCollision);
    EXPECT_FALSE(ReadLine(properties, "", 5));
}

TEST(SolverProperties, CopiesTakeTheWindAndDefaultsKeepIt)
{
    DeforTandrelProperties source = Unusual();
    source.m_Wind.m_Active = true;
    source.m_Wind.m_Turbulence = 4.0f;

    DeforTandrelProperties copy;
    copy.CopyProperties(source);
    ExpectSameLineValues(copy, source);
    EXPECT_TRUE(copy.m_Wind.m_Active);
    EXPECT_EQ(DeforTandrelProperties(source).m_Wind.m_Turbulence, 4.0f);

    // Resets the values of the line but not the wind, which has an InitDefaults of its own.
    copy.InitDefaults();
    EXPECT_EQ(LineOf(copy), kDefaultLine);
    EXPECT_TRUE(copy.m_Wind.m_Active);
    copy.m_Wind.InitDefaults();
    EXPECT_FALSE(copy.m_Wind.m_Active);
}

TEST(SolverProperties, WindStartsAlongItsNormalisedDirection)
{
    const WindProperties wind;
    vec3 expected(1.0f, 0.0f, -1.0f);
    expected.Normalize();
    // Exact equality holds only if the default is normalised by the same arithmetic, not typed in
    // as rounded decimals.
    EXPECT_EQ(wind.m_Direction, expected);
    EXPECT_EQ(wind.m_CurrentDirection, expected);
    EXPECT_EQ(wind.m_Position, vec3(-700.0f, 1000.0f, 300.0f));
    EXPECT_EQ(wind.m_CurrentStrength, 1000.0f);
}

TEST(SolverProperties, ElementRecordsStartWithTheirDefaults)
{
    const DeforTandrelTriangle triangle;
    EXPECT_EQ(triangle.m_Density, 0.0003f);
    // SolverOldBlockTest writes out this same 0.8 for blocks older than version 67, so a new
    // default has to be changed there too.
    EXPECT_EQ(triangle.m_BucklingStiffness, 0.8f);
    EXPECT_EQ(triangle.m_ShrinkageWarp, 1.0f);
    EXPECT_EQ(triangle.m_Thickness, 3.0f);
    EXPECT_FALSE(triangle.m_AllCornersConstrained);

    const DeforTandrelSpring spring;
    EXPECT_EQ(spring.m_Type, DeforTandrelSpring::kMeshEdge);
    EXPECT_EQ(spring.m_RestLength, 0.0f);
    EXPECT_EQ(spring.m_ElasticStrength, 1000000.0f);
    EXPECT_EQ(spring.m_ElasticRatio, 0.8f);
}
