/*
 * Converts between colours, channel triples, percentages, HSL and hex text, with no state shared
 * between calls. ColorFromTriple and TripleFromColor mirror each other and their cases must change
 * together: for kCidRed, QColor(200, 10, 30) becomes (200, 30, 10) and comes back the same. The
 * triple functions and HexCode bring channels into range themselves; the percent functions do not.
 */
#include "TRColorMath.h"

#include <QRegularExpression>
#include <algorithm>

namespace Tandrel {

namespace {

// QColor turns invalid on a channel outside 0-255, so values are clamped before they reach it.
int Channel(int value)
{
    return std::clamp(value, 0, TRColorMath::kChannelTop);
}

int Hue(int value)
{
    // -1 is kept because QColor uses it for a colour without hue.
    return std::clamp(value, -1, TRColorMath::kHueTop);
}

}  // namespace

QColor TRColorMath::Hsv(int hue, int saturation, int value)
{
    QColor colour;
    colour.setHsv(hue, saturation, value);
    return colour;
}

QColor TRColorMath::ColorFromTriple(int cid, int a, int x, int y)
{
    switch (cid) {
    case kCidHue:
        return Hsv(Hue(a), Channel(x), Channel(y));
    case kCidSaturation:
        return Hsv(Hue(x), Channel(a), Channel(y));
    case kCidValue:
        return Hsv(Hue(x), Channel(y), Channel(a));
    case kCidRed:
        return QColor(Channel(a), Channel(y), Channel(x));
    case kCidGreen:
        return QColor(Channel(y), Channel(a), Channel(x));
    case kCidBlue:
        return QColor(Channel(x), Channel(y), Channel(a));
    default:
        // An invalid colour tells the caller that the id is unknown; TRColorPalette then keeps the
        // colour it has.
        return QColor();
    }
}

std::array<int, 3> TRColorMath::TripleFromColor(int cid, const QColor& colour)
{
    const int hue = TRColorMath::NonNegative(colour.hue());
    const int saturation = TRColorMath::NonNegative(colour.saturation());
    const int value = TRColorMath::NonNegative(colour.value());
    const int red = TRColorMath::NonNegative(colour.red());
    const int green = TRColorMath::NonNegative(colour.green());
    const int blue = TRColorMath::NonNegative(colour.blue());
    switch (cid) {
    case kCidHue:
        return {hue, saturation, value};
    case kCidSaturation:
        return {saturation, hue, value};
    case kCidValue:
        return {value, hue, saturation};
    case kCidRed:
        return {red, blue, green};
    case kCidGreen:
        return {green, blue, red};
    case kCidBlue:
        return {blue, red, green};
    default:
        return {0, 0, 0};
    }
}

int TRColorMath::PercentFromChannel(int channel)
{
    const float percent = float(channel) / 255.0f * 100.0f;
    // 127 is 49.8 percent and shows as 50 here, but as 49 in PercentFromChannelTruncated.
    return int(double(percent) + 0.5);
}

int TRColorMath::ChannelFromPercent(int percent)
{
    return int(float(percent) / 100.0f * 255.0f);
}

int TRColorMath::PercentFromChannelTruncated(int channel)
{
    return int(float(channel) / 255.0f * 100.0f);
}

QRgb TRColorMath::HslToRgb(double hue, double saturation, double lightness)
{
    // v is the largest component and m, below, the smallest; the hue places the third between
    // them.
    const double v = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                      : lightness + saturation - lightness * saturation;
    double red = lightness;
    double green = lightness;
    double blue = lightness;
    // For input in 0-1, v is 0 only for black, and skipping it avoids the division by v.
    if (v > 0.0) {
        const double m = 2.0 * lightness - v;
        // Hue 0.25 with saturation 1 and lightness 0.5 gives sextant 1 and fraction 0.5, so red
        // 0.5, green 1, blue 0, returned as 127, 255, 0.
        const int sextant = int(6.0 * hue);
        const double fraction = 6.0 * hue - sextant;
        const double vsf = ((v - m) / v) * v * fraction;
        const double mid1 = m + vsf;
        const double mid2 = v - vsf;
        switch (sextant) {
        case 0:
            red = v, green = mid1, blue = m;
            break;
        case 1:
            red = mid2, green = v, blue = m;
            break;
        case 2:
            red = m, green = v, blue = mid1;
            break;
        case 3:
            red = m, green = mid2, blue = v;
            break;
        case 4:
            red = mid1, green = m, blue = v;
            break;
        case 5:
            red = v, green = m, blue = mid2;
            break;
        default:
            break;
        }
    }
    const auto byte = [](double component) { return std::clamp(int(component * 255.0), 0, 255); };
    return qRgb(byte(red), byte(green), byte(blue));
}

QString TRColorMath::HexCode(int red, int green, int blue)
{
    static const char digits[] = "0123456789ABCDEF";
    QString code;
    for (const int channel : {red, green, blue}) {
        const int byte = Channel(channel);
        // 200 is 12 * 16 + 8 and gives C8; the clamp keeps both indexes within the 16 digits.
        code += QLatin1Char(digits[byte / 16]);
        code += QLatin1Char(digits[byte % 16]);
    }
    return code;
}

bool TRColorMath::ParseHexCode(const QString& text, int& red, int& green, int& blue)
{
    // \A and \z reject a trailing line break, which $ would let through, and the fixed length
    // makes the slices below exact: FF8000 gives 255, 128, 0.
    static const QRegularExpression sixDigits(QStringLiteral("\\A[0-9A-Fa-f]{6}\\z"));
    if (!sixDigits.match(text).hasMatch())
        return false;
    red = text.mid(0, 2).toInt(nullptr, 16);
    green = text.mid(2, 2).toInt(nullptr, 16);
    blue = text.mid(4, 2).toInt(nullptr, 16);
    return true;
}

}  // namespace Tandrel
