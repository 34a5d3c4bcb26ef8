/*
 * Table-driven tests for the free functions that convert lengths, measure and wrap angles, and
 * pick or check coordinate axes. Most tests run a list of inputs with expected results through one
 * function and print the inputs on failure. The cases also pin down what happens outside the
 * normal range, such as unknown unit codes, a zero vector, NaN or an axis index that does not
 * exist.
 */
#include "Common/Units.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Tandrel;

struct LengthCase {
    float value;
    int from;
    int to;
    float expected;
};

TEST(Units, ConvertLengthBetweenUnitCodes)
{
    // The codes are 0 metre, 1 foot, 2 inch, 3 centimetre and 4 millimetre. For the unknown code
    // 7, 3 counts as 3 mm and gives 0.3 cm; towards the unknown code -1, 3 cm gives 30 mm.
    const LengthCase cases[] = {
        {1.0f, 0, 3, 100.0f},          // metre -> centimetre
        {1.0f, 2, 4, 25.4f},           // inch -> millimetre
        {25.4f, 4, 2, 1.0f},
        {1.0f, 1, 2, 12.0f},           // foot -> inch
        {1500.0f, 4, 0, 1.5f},
        {3.0f, 7, 3, 0.3f},            // unknown codes are millimetres
        {3.0f, 3, -1, 30.0f},
        {-2.5f, 3, 3, -2.5f},
    };
    for (const LengthCase& c : cases)
        EXPECT_FLOAT_EQ(ConvertLength(c.value, c.from, c.to), c.expected) << c.from << " -> " << c.to;

    // Same unit returns the value bit for bit.
    const float x = 0.1234567f;
    EXPECT_EQ(ConvertLength(x, 4, 4), x);
    EXPECT_EQ(ConvertLength(x, 1, 1), x * 304.8f / 304.8f);

    std::vector<float> values = {1.0f, 2.0f, 0.5f};
    ConvertLengths(values, 0, 3);
    EXPECT_EQ(values, (std::vector<float>{100.0f, 200.0f, 50.0f}));
}

struct AngleCase {
    float x, y;
    float degrees;
};

// Results lie in [0, 360), so (1, -0.01) gives 360 - 0.57294 = 359.42706 rather than a negative
// angle. A vector as short as (0, 1e-5) counts as having no direction and gives 0, not 90.
TEST(Units, GetAngleDegreesCountsCounterClockwiseFromX)
{
    const AngleCase cases[] = {
        {1, 0, 0},     {0, 1, 90},     {-1, 0, 180},  {0, -1, 270}, {1, -1, 315},
        {1, 1, 45},    {-1, 1, 135},   {-1, -1, 225}, {0, 0, 0},    {0, 1e-5f, 0},
        {3, 1e-9f, 0}, {1, -0.01f, 359.42706f},
    };
    for (const AngleCase& c : cases) {
        const float angle = GetAngleDegrees(c.x, c.y);
        EXPECT_NEAR(angle, c.degrees, 2e-3f) << c.x << ", " << c.y;
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    EXPECT_EQ(GetAngleDegrees(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.0f);
}

// Removes whole turns towards zero, so the result lies between -360 and 360: 725.5 - 720 = 5.5 and
// -370 + 360 = -10. Callers that need a positive angle have to add a turn themselves.
TEST(Units, WrapAngle360KeepsSignAndFraction)
{
    EXPECT_FLOAT_EQ(WrapAngle360(725.5f), 5.5f);
    EXPECT_FLOAT_EQ(WrapAngle360(-370.0f), -10.0f);
    EXPECT_FLOAT_EQ(WrapAngle360(359.9f), 359.9f);
    EXPECT_FLOAT_EQ(WrapAngle360(360.0f), 0.0f);
    EXPECT_FLOAT_EQ(WrapAngle360(-359.5f), -359.5f);
    // Far outside the int range the cast would be undefined; whole turns still go.
    const float huge = 3.6e12f;
    // Neighbouring floats are 262144 apart at this size, so just the range is checked and not an
    // exact angle.
    EXPECT_GT(WrapAngle360(huge), -360.0f);
    EXPECT_LT(WrapAngle360(huge), 360.0f);
}

TEST(Units, GetAxisComponent)
{
    const vec3 v(1, 2, 3);
    EXPECT_EQ(GetAxisComponent(0, v, false), 1.0f);
    EXPECT_EQ(GetAxisComponent(1, v, false), 2.0f);
    EXPECT_EQ(GetAxisComponent(2, v, true), -3.0f);
    EXPECT_EQ(GetAxisComponent(3, v, false), 0.0f);
    // The index is out of range, so the result is zero; a negated zero would pass too, since -0.0f
    // equals 0.0f.
    EXPECT_EQ(GetAxisComponent(-1, v, true), 0.0f);
}

struct MappingCase {
    int a0, a1, a2;
    bool n0, n1, n2;
    bool mirrored;
};

// A mapping is mirrored when the swaps of the axis order plus the negations add up to an odd
// number. {0, 2, 1} is one swap and so mirrored, and one negation cancels that. {1, 2, 0} takes
// two swaps and is not mirrored, while three negations of the plain order are.
TEST(Units, IsAxisMappingMirroredFollowsParityAndNegations)
{
    const MappingCase cases[] = {
        {0, 1, 2, false, false, false, false},
        {0, 2, 1, false, false, false, true},
        {0, 2, 1, false, false, true, false},
        {1, 2, 0, false, false, false, false},
        {2, 0, 1, false, false, false, false},
        {1, 0, 2, false, false, false, true},
        {2, 1, 0, false, false, false, true},
        {0, 1, 2, true, false, false, true},
        {0, 1, 2, true, true, false, false},
        {0, 1, 2, true, true, true, true},
        {2, 0, 1, false, true, false, true},  // Z-up to Y-up with one flip
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(IsAxisMappingMirrored(c.a0, c.a1, c.a2, c.n0, c.n1, c.n2), c.mirrored)
            << c.a0 << c.a1 << c.a2 << " " << c.n0 << c.n1 << c.n2;
    }
}

}  // namespace
