// The twelve scales of the real-number spin slider as pure functions.
#include "TRWidget/TRSliderScale.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// Values between two positions are settled differently from scale to scale: on scale 0, 1500 goes
// up to position 1, while on scale 11, 0.59 stays at 2, whose own value is 0.4. Scales 6, 9, 10
// and 11 show no stop at 0 or 99 here where 6 reaches 150 and 9 reaches -20. Indices 12 and -1
// name no scale and give 0.
TEST(TRSliderScale, ValuesMapToTheirPositions)
{
    struct Case {
        int scale;
        float value;
        int position;
    };
    const Case cases[] = {
        {0, 1000.0f, 0},          {0, -5.0f, 0},          {0, 1500.0f, 1},        {0, 10000.0f, 9},
        {0, 20000.0f, 11},        {0, 100000.0f, 27},     {0, 400000.0f, 57},     {0, 4000000.0f, 93},
        {0, 10000000.0f, 99},     {0, 3e7f, 99},          {1, 10000.0f, 9},       {2, 4000000.0f, 93},
        {3, 0.0f, 0},             {3, 100.0f, 10},        {3, 1000.0f, 28},       {3, 3000.0f, 48},
        {3, 20000.0f, 65},        {3, 200000.0f, 83},     {3, 1700000.0f, 98},    {3, 1700001.0f, 99},
        {4, 2500000.0f, 99},      {8, 0.00003f, 0},       {8, 0.00001f, 0},       {8, 0.0009f, 87},
        {8, 0.0021f, 99},         {8, 0.5f, 99},          {5, 0.995f, 99},        {5, 0.5f, 50},
        {5, -0.3f, 0},            {6, 1.5f, 150},         {9, -0.2f, -20},        {7, 0.0005f, 5},
        {7, 0.02f, 99},           {10, -2.5f, -10},       {10, 1.0f, 4},          {11, 0.59f, 2},
        {12, 5.0f, 0},            {-1, 5.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRSliderScale::ValueToPosition(c.scale, c.value), c.position) << "scale " << c.scale << " value " << c.value;
}

// The way back is not an exact inverse: on scale 3, 1700001 goes to position 99, but 99 gives
// 2000000. On scale 0, positions beyond the ends count as the ends, so 100 gives the value of 99
// and -4 that of 0.
TEST(TRSliderScale, PositionsMapBackToTheirValues)
{
    struct Case {
        int scale;
        int position;
        float value;
    };
    const Case cases[] = {
        {0, 0, 1000.0f},     {0, 1, 2000.0f},        {0, 9, 10000.0f},     {0, 27, 100000.0f},   {0, 57, 400000.0f},
        {0, 93, 4000000.0f}, {0, 99, 10000000.0f},   {0, 100, 10000000.0f}, {0, -4, 1000.0f},    {3, 10, 100.0f},
        {3, 28, 1000.0f},    {3, 98, 1700000.0f},    {3, 99, 2000000.0f},  {8, 0, 0.00003f},     {8, 88, 0.001f},
        {8, 120, 0.0021f},   {5, 99, 0.99f},         {6, 150, 1.5f},       {7, 5, 0.0005f},      {10, -10, -2.5f},
        {11, 2, 0.4f},       {12, 40, 0.0f},         {-1, 40, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TRSliderScale::PositionToValue(c.scale, c.position), c.value)
            << "scale " << c.scale << " position " << c.position;
}

TEST(TRSliderScale, ValuesThatAreNotNumbersGivePositionZero)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // The loop runs from -1 up to and including kScaleCount, so indices outside the table meet
    // these values too.
    for (int scale = -1; scale <= TRSliderScale::kScaleCount; ++scale)
        for (const float value : bad)
            EXPECT_EQ(TRSliderScale::ValueToPosition(scale, value), 0) << scale;
    // Unlimited scales keep huge finite values within int.
    EXPECT_EQ(TRSliderScale::ValueToPosition(6, 3e38f), std::numeric_limits<int>::max());
    // Scale 10 has four positions to a unit, so this value lies far beyond int. Converting such a
    // float to int is undefined in C++, so it must be limited first.
    EXPECT_EQ(TRSliderScale::ValueToPosition(10, -3e38f), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace Tandrel
