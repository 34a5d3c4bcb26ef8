#include "Common/Scrambler.h"

#include <QCryptographicHash>
#include <array>
#include <cstddef>
#include <utility>

namespace Tandrel {

namespace {

// Both tables are part of the stored format: changing a value makes every
// saved history unreadable.
constexpr std::array<char, 16> kDigitImage = {'7', 'c', '2', 'e', '0', '9', 'a', '4',
                                              'f', '1', 'b', '5', 'd', '8', '6', '3'};
constexpr std::array<int, 20> kSwapOffsets = {7, 13, 3, 19, 11, 5, 17, 2, 23, 29, 1, 31, 9, 14, 6, 27, 4, 21, 10, 15};

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// kDigitPreimage[value of an image digit] = the digit it stands for.
constexpr std::array<char, 16> MakeDigitPreimage()
{
    std::array<char, 16> preimage{};
    for (std::size_t d = 0; d < kDigitImage.size(); ++d)
        preimage[std::size_t(DigitValue(char16_t(kDigitImage[d])))] = kHexDigits[d];
    return preimage;
}
constexpr std::array<char, 16> kDigitPreimage = MakeDigitPreimage();

// Exchanges the character at j with its partner (j + T[j mod 20]) mod n.
void SwapWithPartner(QString& text, qsizetype j)
{
    const qsizetype n = text.size();
    const qsizetype k = (j + kSwapOffsets[std::size_t(j % qsizetype(kSwapOffsets.size()))]) % n;
    std::swap(text[j], text[k]);
}

// Undoes the swaps and the substitution; characters that are not one of the
// sixteen digits become code 0.
QString UnswapAndUnsubstitute(const QString& scrambled)
{
    QString text = scrambled;
    for (qsizetype j = text.size() - 1; j >= 0; --j)
        SwapWithPartner(text, j);
    for (QChar& c : text) {
        const int value = DigitValue(c.unicode());
        c = value >= 0 ? QChar(QLatin1Char(kDigitPreimage[std::size_t(value)])) : QChar(u'\0');
    }
    return text;
}

// A character below "a" counts from "0", any other from "a" plus 10; a
// damaged digit therefore yields a wrong, never a refused, value.
int LooseDigit(QChar c)
{
    const int code = c.unicode();
    return code < 'a' ? code - '0' : code - 'a' + 10;
}

}  // namespace

QString Md5HexOfString(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString ScrambleText(const QString& plain)
{
    QString text;
    text.reserve(plain.size() * 4);
    for (const QChar c : plain) {
        const int code = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            text.append(QLatin1Char(kDigitImage[std::size_t((code >> shift) & 0xf)]));
    }
    for (qsizetype j = 0; j < text.size(); ++j)
        SwapWithPartner(text, j);
    return text;
}

QString UnscrambleText(const QString& scrambled)
{
    const QString digits = UnswapAndUnsubstitute(scrambled);
    QString plain;
    plain.reserve(digits.size() / 4);
    for (qsizetype i = 0; i + 4 <= digits.size(); i += 4) {
        const int code = LooseDigit(digits[i]) * 4096 + LooseDigit(digits[i + 1]) * 256 +
                         LooseDigit(digits[i + 2]) * 16 + LooseDigit(digits[i + 3]);
        plain.append(QChar(char16_t(code & 0xffff)));
    }
    return plain;
}

QString UnscrambleTextOld(const QString& scrambled)
{
    const QString digits = UnswapAndUnsubstitute(scrambled);
    QString plain;
    plain.reserve(digits.size() / 2);
    for (qsizetype i = 0; i + 2 <= digits.size(); i += 2) {
        const int code = LooseDigit(digits[i]) * 16 + LooseDigit(digits[i + 1]);
        plain.append(QChar(char16_t(code & 0xff)));
    }
    return plain;
}

}  // namespace Tandrel
