#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineListControlPoints.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

// A square whose top edge bulges through one curve point.
Pattern LineListControlPointsPattern()
{
    return Pattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(50, 120), vec2(0, 100)}, {0, 0, 0, 2, 0});
}

TEST(LineListControlPoints, FindsTheCurvedLineWithASelectedControlPointOnly)
{
    Pattern pattern = LineListControlPointsPattern();
    LineList& lines = pattern.GetLines();
    Line* curved = nullptr;
    for (Line* line : lines) {
        if (line->IsCurve())
            curved = line;
    }
    ASSERT_NE(curved, nullptr);
    ASSERT_EQ(curved->m_ControlPointList.size(), 1u);
    EXPECT_EQ(FindLineWithSelectedControlPoint(lines), nullptr) << "nothing selected";

    // The ends of a straight line are selected: it still does not count.
    Line* straight = lines[0];
    ASSERT_FALSE(straight->IsCurve());
    straight->m_pStartPoint->m_Selected = true;
    straight->m_pEndPoint->m_Selected = true;
    EXPECT_EQ(FindLineWithSelectedControlPoint(lines), nullptr);

    curved->m_ControlPointList[0]->m_Selected = true;
    EXPECT_EQ(FindLineWithSelectedControlPoint(lines), curved);
}

}  // namespace
}  // namespace Tandrel
