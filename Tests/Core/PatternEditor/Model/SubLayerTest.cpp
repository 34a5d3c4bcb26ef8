/*
 * Checks the link between an upper and a lower piece: how it is stored as list indices and how it
 * answers the mouse. A SubLayer is built either from two piece ids or from a record whose indices
 * are counted from a base, and is invalid when either piece cannot be found. Pick serves both
 * clicks and hovering, tests the marker before the arrow, and reports a marker click through its
 * last argument.
 */
#include "PatternEditor/Model/SubLayer.h"

#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/Pattern.h"
#include "Core/RecordBytes.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

TEST(SubLayer, RecordRoundTripsRelativeToTheBase)
{
    Pattern a;
    Pattern b;
    Pattern c;
    PatternList patterns;
    patterns.push_back(&a);
    patterns.push_back(&b);
    patterns.push_back(&c);
    SubLayer layer(c.GetId(), b.GetId(), false);
    ASSERT_TRUE(layer.IsValid());
    RecordFile file(std::tmpfile());
    ASSERT_TRUE(layer.Write(file.get(), patterns));
    // The record holds the list indices of the upper and the lower piece, c at 2 and b at 1, then
    // one byte for the direction.
    EXPECT_EQ(ReadAll(file.get()), Bytes().I32(2).I32(1).U8(0).Str());

    RecordFile relative = OpenBytes(Bytes().I32(1).I32(0).U8(1).Str());
    // The base is added to both stored indices: 1 + 1 names c and 0 + 1 names b. Records can thus
    // refer to pieces that were appended to a list already holding others.
    SubLayer read(relative.get(), patterns, 1);
    EXPECT_TRUE(read.IsValid());
    EXPECT_EQ(read.GetUpper(), &c);
    EXPECT_EQ(read.GetLower(), &b);
    EXPECT_TRUE(read.GetDirection());
    // The list holds addresses of local objects, so it is emptied before it is destroyed.
    patterns.clear();
}

TEST(SubLayer, IndicesNamingNothingSkipTheRecord)
{
    Pattern a;
    PatternList patterns;
    patterns.push_back(&a);
    // An index past the end, a negative index, and a record that stops before its direction byte.
    // In the last two the upper index is good, yet GetUpper() must still give null.
    for (const std::string& bytes : {Bytes().I32(1).I32(0).U8(1).Str(), Bytes().I32(0).I32(-1).U8(1).Str(),
                                     Bytes().I32(0).I32(0).Str()}) {
        RecordFile file = OpenBytes(bytes);
        SubLayer layer(file.get(), patterns, 0);
        EXPECT_FALSE(layer.IsValid());
        EXPECT_EQ(layer.GetUpper(), nullptr);
    }
    SubLayer byId(a.GetId(), 999999u, true);
    EXPECT_FALSE(byId.IsValid());
    patterns.clear();
}

// Lower piece centred at (10, 10), upper at (110, 10): the marker sits at
// (60, 10); one pixel is one unit.
TEST(SubLayer, MarkerClicksAreReportedAndSelectNothing)
{
    Pattern lower(Tandrel::Test::Square(0, 0, 20));
    Pattern upper(Tandrel::Test::Square(100, 0, 20));
    lower.UpdateGeometry(false);
    upper.UpdateGeometry(false);
    const auto camera = Tandrel::Test::NewPixelCamera();
    SubLayer layer(upper.GetId(), lower.GetId(), true);
    ASSERT_TRUE(layer.IsValid());
    // Starts as true, so the first pick has to write false itself.
    bool marker = true;

    // The arrow runs along y = 10, so this point is 2 pixels off it, within the tolerance of 5,
    // and 20 from the marker.
    ASSERT_TRUE(layer.Pick(vec2(80, 12), 5.0f, false, *camera, marker));
    EXPECT_TRUE(layer.m_Selected);
    EXPECT_FALSE(marker);

    // Within 7 pixels of the marker: the click is reported and the earlier
    // selection is dropped, even though the point is also on the arrow.
    ASSERT_TRUE(layer.Pick(vec2(66.5f, 10), 5.0f, false, *camera, marker));
    EXPECT_TRUE(marker);
    EXPECT_FALSE(layer.m_Selected);
    EXPECT_FALSE(layer.m_MarkerHighlighted);

    // Just beyond 7 pixels the arrow takes the click.
    ASSERT_TRUE(layer.Pick(vec2(67.5f, 10), 5.0f, false, *camera, marker));
    EXPECT_FALSE(marker);
    EXPECT_TRUE(layer.m_Selected);

    // At 20 pixels from the arrow this is a miss, which also drops the selection.
    EXPECT_FALSE(layer.Pick(vec2(80, 30), 5.0f, false, *camera, marker));
    EXPECT_FALSE(layer.m_Selected);
}

TEST(SubLayer, HoverPassHighlightsWithoutSelecting)
{
    Pattern lower(Tandrel::Test::Square(0, 0, 20));
    Pattern upper(Tandrel::Test::Square(100, 0, 20));
    lower.UpdateGeometry(false);
    upper.UpdateGeometry(false);
    const auto camera = Tandrel::Test::NewPixelCamera();
    SubLayer layer(upper.GetId(), lower.GetId(), false);
    bool marker = true;
    // This point is 3 pixels from both marker and arrow, and the marker wins. While hovering that
    // shows as a highlight; the marker argument stays false because it reports clicks.
    ASSERT_TRUE(layer.Pick(vec2(60, 13), 5.0f, true, *camera, marker));
    EXPECT_FALSE(marker);
    EXPECT_TRUE(layer.m_MarkerHighlighted);
    EXPECT_FALSE(layer.m_Hovered);
    ASSERT_TRUE(layer.Pick(vec2(30, 11), 5.0f, true, *camera, marker));
    EXPECT_TRUE(layer.m_Hovered);
    EXPECT_FALSE(layer.m_MarkerHighlighted);
    EXPECT_FALSE(layer.m_Selected);
    layer.ClearHover();
    EXPECT_FALSE(layer.m_Hovered);

    SubLayer dangling(upper.GetId(), 999999u, true);
    // The point is right on the marker's place, but with one piece unknown there is nothing to
    // hit.
    EXPECT_FALSE(dangling.Pick(vec2(60, 10), 5.0f, false, *camera, marker));
    EXPECT_FALSE(marker);
}
