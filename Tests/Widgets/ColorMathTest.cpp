// The colour arithmetic the colour widgets share, as pure functions.
#include "TRWidget/Color/TRColorMath.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TEST(TRColorMath, TriplesFollowTheChannelOrderAndRebuildTheColour)
{
    const QColor colour(200, 120, 40);
    const int h = colour.hue(), s = colour.saturation(), v = colour.value();
    // The row number is the channel id: first comes that channel itself, then the two others that
    // span the field, across and up. Red, id 3, gives 200, then blue 40, then green 120.
    const std::array<std::array<int, 3>, 6> expected{{
        {h, s, v}, {s, h, v}, {v, h, s}, {200, 40, 120}, {120, 40, 200}, {40, 200, 120},
    }};
    for (int cid = 0; cid < 6; ++cid) {
        const std::array<int, 3> triple = TRColorMath::TripleFromColor(cid, colour);
        EXPECT_EQ(triple, expected[std::size_t(cid)]) << cid;
        const QColor rebuilt = TRColorMath::ColorFromTriple(cid, triple[0], triple[1], triple[2]);
        // HSV ids round through QColor's HSV: within one step per channel.
        EXPECT_NEAR(rebuilt.red(), 200, 1) << cid;
        EXPECT_NEAR(rebuilt.green(), 120, 1) << cid;
        EXPECT_NEAR(rebuilt.blue(), 40, 1) << cid;
        EXPECT_EQ(rebuilt.alpha(), 255);
    }
    // Ids outside 0 to 5 fail differently in the two directions: building gives an invalid colour,
    // splitting gives three zeros.
    EXPECT_FALSE(TRColorMath::ColorFromTriple(6, 1, 2, 3).isValid());
    EXPECT_FALSE(TRColorMath::ColorFromTriple(-1, 1, 2, 3).isValid());
    EXPECT_EQ(TRColorMath::TripleFromColor(9, colour), (std::array<int, 3>{0, 0, 0}));
}

TEST(TRColorMath, GreysAndOutOfRangeChannels)
{
    // A grey has no hue: it reads as 0, and hue 360 is hue 0.
    EXPECT_EQ(TRColorMath::TripleFromColor(0, QColor(90, 90, 90))[0], 0);
    EXPECT_EQ(TRColorMath::ColorFromTriple(0, 360, 255, 255).rgb(), qRgb(255, 0, 0));
    // Id 2 takes value, hue, saturation. The hue is -1 here, QColor's mark for a colour without
    // one, and saturation 0 gives the grey 77.
    EXPECT_EQ(TRColorMath::ColorFromTriple(2, 77, -1, 0).rgb(), qRgb(77, 77, 77));
    EXPECT_EQ(TRColorMath::ColorFromTriple(3, 300, -5, 20), QColor(255, 20, 0));
}

TEST(TRColorMath, PercentRoundsOnTheWayOutAndTruncatesOnTheWayIn)
{
    EXPECT_EQ(TRColorMath::PercentFromChannel(128), 50);
    EXPECT_EQ(TRColorMath::PercentFromChannel(255), 100);
    EXPECT_EQ(TRColorMath::PercentFromChannel(0), 0);
    // 50 percent is 127.5 and loses its half, so a channel of 128 goes out as 50 and comes back as
    // 127.
    EXPECT_EQ(TRColorMath::ChannelFromPercent(50), 127);
    EXPECT_EQ(TRColorMath::ChannelFromPercent(100), 255);
    EXPECT_EQ(TRColorMath::PercentFromChannelTruncated(128), 50);
    // 254 is 99.6 percent: rounding would show 100, the truncating form stays at 99 until the
    // channel is full.
    EXPECT_EQ(TRColorMath::PercentFromChannelTruncated(254), 99);
}

TEST(TRColorMath, HslToRgb)
{
    struct Case {
        double h, s, l;
        QRgb rgb;
    };
    // Inputs run from 0 to 1, hue included, so a third of the circle is green. Half lightness
    // without saturation is 127.5 and is cut to 127.
    const Case cases[] = {
        {0.0, 1.0, 1.0, qRgb(255, 255, 255)}, {0.5, 0.5, 0.0, qRgb(0, 0, 0)},  {0.0, 1.0, 0.5, qRgb(255, 0, 0)},
        {1.0 / 3, 1.0, 0.5, qRgb(0, 255, 0)}, {2.0 / 3, 1.0, 0.5, qRgb(0, 0, 255)}, {0.3, 0.0, 0.5, qRgb(127, 127, 127)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRColorMath::HslToRgb(c.h, c.s, c.l), c.rgb) << c.h << ' ' << c.s << ' ' << c.l;
}

TEST(TRColorMath, HexCodeIsSixDigitsExactly)
{
    EXPECT_EQ(TRColorMath::HexCode(255, 128, 0), QStringLiteral("FF8000"));
    EXPECT_EQ(TRColorMath::HexCode(1, 10, 171), QStringLiteral("010AAB"));
    struct Case {
        const char* text;
        bool ok;
        int red, green, blue;
    };
    // The space and newline cases catch a parser that leans on a number conversion skipping white
    // space; the one with the leading space even has the right length of six.
    const Case cases[] = {
        {"ff8000", true, 255, 128, 0}, {"0A0b0C", true, 10, 11, 12}, {"ff800", false, -1, -1, -1},
        {"ff80001", false, -1, -1, -1}, {"ff80g0", false, -1, -1, -1}, {"", false, -1, -1, -1},
        {"ff8000\n", false, -1, -1, -1}, {" ff800", false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // No code can yield -1, so finding it again shows that a refused text leaves the caller's
        // variables untouched.
        int red = -1, green = -1, blue = -1;
        EXPECT_EQ(TRColorMath::ParseHexCode(QString::fromLatin1(c.text), red, green, blue), c.ok) << c.text;
        EXPECT_EQ(red, c.red) << c.text;
        EXPECT_EQ(green, c.green) << c.text;
        EXPECT_EQ(blue, c.blue) << c.text;
    }
}

}  // namespace
}  // namespace Tandrel
