#pragma once

#include <QColor>
#include <QRgb>
#include <QString>
#include <array>

namespace Tandrel {

// Channel ids (CID) of the colour dialog: which channel its strip shows.
enum ColorChannelId : int {
    kCidHue = 0,
    kCidSaturation = 1,
    kCidValue = 2,
    kCidRed = 3,
    kCidGreen = 4,
    kCidBlue = 5,
};

// The colour arithmetic the colour widgets share. A channel triple (a, x, y)
// is the strip's channel, then the field's horizontal and vertical channels
// of a channel id: (H,S,V), (S,H,V), (V,H,S), (R,B,G), (G,B,R), (B,R,G).
class TRColorMath {
public:
    // Zero for a negative value.
    static int NonNegative(int value) { return value < 0 ? 0 : value; }
    static bool IsChannelId(int cid) { return cid >= kCidHue && cid <= kCidBlue; }
    // The hue channel's top value; every other channel runs to 255.
    static constexpr int kHueTop = 360;
    static constexpr int kChannelTop = 255;

    // Opaque HSV colour; a hue of 360 is hue 0, -1 no hue.
    static QColor Hsv(int hue, int saturation, int value);

    // Opaque colour of the triple; an invalid colour for an id outside 0-5.
    // Hue stays within -1 (no hue) to 360, other channels within 0-255.
    static QColor ColorFromTriple(int cid, int a, int x, int y);
    // The triple of the colour; a missing hue and every negative value read
    // as 0. An id outside 0-5 gives zeros.
    static std::array<int, 3> TripleFromColor(int cid, const QColor& colour);

    // A 0-255 channel shown in percent, rounded; and a percentage back to a
    // channel, truncated (128 shows 50, 50 gives 127).
    static int PercentFromChannel(int channel);
    static int ChannelFromPercent(int percent);
    // A 0-255 channel stretched over 0-100 by truncation (a strip value to
    // its spin box).
    static int PercentFromChannelTruncated(int channel);

    // HSL in 0-1 to an opaque ARGB value.
    static QRgb HslToRgb(double hue, double saturation, double lightness);

    // Six upper-case hexadecimal digits of red, green and blue.
    static QString HexCode(int red, int green, int blue);
    // Exactly six hexadecimal digits in either case; false leaves the
    // arguments alone.
    static bool ParseHexCode(const QString& text, int& red, int& green, int& blue);
};

}  // namespace Tandrel
