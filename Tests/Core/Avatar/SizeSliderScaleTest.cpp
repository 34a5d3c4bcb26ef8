#include "Avatar/SizeSliderScale.h"

#include <gtest/gtest.h>
#include <limits>

namespace Tandrel {
namespace {

TEST(SizeSliderScale, EndsAreExactAndStepsUseDoubleThenFloat)
{
    // The height range of the default tables, and an awkward one in inches.
    EXPECT_EQ(SizeSliderScale::ValueAt(0, 1320.0, 2110.0), 1320.0f);
    EXPECT_EQ(SizeSliderScale::ValueAt(99, 1320.0, 2110.0), 2110.0f);
    EXPECT_EQ(SizeSliderScale::ValueAt(50, 1320.0, 2110.0), static_cast<float>(1320.0 + 790.0 * 50 / 99));
    const double low = 550.0 / 25.4;
    const double high = 1300.0 / 25.4;
    EXPECT_EQ(SizeSliderScale::ValueAt(99, low, high), static_cast<float>(high));
    EXPECT_EQ(SizeSliderScale::ValueAt(98, low, high), static_cast<float>(low + (high - low) * 98 / 99));
    // A slider moved to a value and read back lands on the same step.
    for (int position = 0; position <= 99; ++position) {
        const float value = SizeSliderScale::ValueAt(position, 550.0, 1300.0);
        const int back = SizeSliderScale::PositionOf(value, 550.0, 1300.0);
        EXPECT_LE(std::abs(back - position), 1) << position;
    }
}

TEST(SizeSliderScale, PositionsStayOnTheSliderForAnyRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, minimum, maximum;
        int position;
    };
    const Case cases[] = {
        {2110.0, 1320.0, 2110.0, 99}, {2109.99, 1320.0, 2110.0, 98}, {1320.0, 1320.0, 2110.0, 0},
        {5000.0, 1320.0, 2110.0, 99}, {-5.0, 1320.0, 2110.0, 0},
        // Empty and reversed ranges would divide by zero or go negative.
        {700.0, 700.0, 700.0, 0}, {700.0, 900.0, 600.0, 0},
        {nan, 0.0, 10.0, 0}, {5.0, nan, 10.0, 0}, {5.0, 0.0, inf, 0}, {inf, 0.0, 10.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeSliderScale::PositionOf(c.value, c.minimum, c.maximum), c.position)
            << c.value << " in " << c.minimum << ".." << c.maximum;
    }
}

}  // namespace
}  // namespace Tandrel
