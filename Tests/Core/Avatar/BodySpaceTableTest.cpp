#include "Avatar/BodySpaceTable.h"

#include "Avatar/Body.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TEST(BodySpaceTable, TheLowestHeightStepIsTheBottomRow)
{
    // A 3 x 2 space: table row 0 shows height step 2.
    struct Case {
        int rows, row, column;
        bool inside;
        std::size_t frame, sample;
    };
    const Case cases[] = {
        {3, 0, 0, true, 2, 0}, {3, 2, 1, true, 0, 1}, {3, 1, 1, true, 1, 1},
        {3, 3, 0, false, 0, 0}, {3, -1, 0, false, 0, 0}, {3, 0, -1, false, 0, 0}, {0, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto place = BodySpaceTable::PlaceOfCell(c.rows, c.row, c.column);
        ASSERT_EQ(place.has_value(), c.inside) << c.row << "," << c.column;
        if (!place)
            continue;
        EXPECT_EQ(place->frame, c.frame);
        EXPECT_EQ(place->sample, c.sample);
        EXPECT_EQ(BodySpaceTable::RowOfFrame(c.rows, place->frame), c.row);
    }
}

TEST(BodySpaceTable, RaggedSpacesHaveNoBodyWhereARowEnds)
{
    std::vector<std::vector<Body>> space(2);
    space[0].resize(3);
    space[1].resize(1);
    space[1][0].name = QStringLiteral("tall");
    EXPECT_NE(BodySpaceTable::BodyAt(space, {0, 2}), nullptr);
    EXPECT_EQ(BodySpaceTable::BodyAt(space, {1, 2}), nullptr);
    EXPECT_EQ(BodySpaceTable::BodyAt(space, {2, 0}), nullptr);
    ASSERT_NE(BodySpaceTable::BodyAt(space, {1, 0}), nullptr);
    EXPECT_EQ(BodySpaceTable::BodyAt(space, {1, 0})->name, QStringLiteral("tall"));
}

}  // namespace
}  // namespace Tandrel
