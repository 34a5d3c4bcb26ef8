/*
 * Loads a whole file into memory and scans it with a single moving position. The line and token
 * readers return views into that text rather than copies, so a view must not be used after the
 * next LoadFile. ScanInt and ScanFloat work on a view given by the caller and shorten it past what
 * they took; ScanFloats links the two by moving the position by the same amount.
 */
#include "Common/TextScanner.h"

#include "Common/FileCloser.h"
#include "Common/StringUtility.h"

#include <QFile>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

namespace Tandrel {

namespace {

std::string_view SkipLeadingSpace(std::string_view text)
{
    std::size_t i = 0;
    // The cast keeps bytes above 127 from reaching IsSpace as negative numbers.
    while (i < text.size() && TextScanner::IsSpace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i);
}

}  // namespace

bool TextScanner::LoadFile(const QString& path)
{
    m_text.clear();
    m_position = 0;
    // A NUL would cut the name short and open some other file.
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        return false;
    const std::unique_ptr<FILE, FileCloser> file(std::fopen(name.constData(), "rb"));
    if (!file)
        return false;
    // Read in blocks rather than trusting a size taken beforehand: the file
    // may be a pipe or may change while it is read.
    char block[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file.get());
        m_text.append(block, got);
        if (got < sizeof block)
            break;
    }
    // A short block ends the loop both at the end of the file and on a read error; only ferror
    // tells them apart. After an error the part already read stays in the text.
    return std::ferror(file.get()) == 0;
}

void TextScanner::SkipSpace()
{
    while (!AtEnd() && IsSpace(Peek()))
        ++m_position;
}

void TextScanner::SkipLine()
{
    while (!AtEnd() && !IsLineEnd(Peek()))
        ++m_position;
    while (!AtEnd() && IsLineEnd(Peek()))
        ++m_position;
}

bool TextScanner::Match(std::string_view rest)
{
    // The position is not put back on a mismatch, so a caller that wants to try another word must
    // allow for the characters already taken.
    for (const char expected : rest) {
        const int c = Get();
        if (c != static_cast<unsigned char>(expected))
            return false;
    }
    return true;
}

std::string_view TextScanner::ReadTrimmedLine()
{
    while (!AtEnd() && IsBlank(Peek()))
        ++m_position;
    const std::size_t start = m_position;
    std::size_t trimmedEnd = start;
    while (!AtEnd() && !IsLineEnd(Peek())) {
        // The end moves only past characters that are not blank: "ab cd  " keeps the inner blank
        // and drops the last two.
        if (!IsBlank(Peek()))
            trimmedEnd = m_position + 1;
        ++m_position;
    }
    const std::string_view line(m_text.data() + start, trimmedEnd - start);
    while (!AtEnd() && IsLineEnd(Peek()))
        ++m_position;
    return line;
}

bool TextScanner::ReadLineToken(std::string_view& token)
{
    const std::size_t start = m_position;
    while (!AtEnd()) {
        const int c = Peek();
        if (IsLineEnd(c)) {
            token = std::string_view(m_text.data() + start, m_position - start);
            while (!AtEnd() && IsLineEnd(Peek()))
                ++m_position;
            return true;
        }
        ++m_position;
        // The position is already past the blank here, so the token includes it: "v 1" gives "v "
        // with false, then "1" with true. Reaching the end of the text counts as the end of a
        // line.
        if (IsBlank(c) && m_position - start > 1) {
            token = std::string_view(m_text.data() + start, m_position - start);
            return false;
        }
    }
    token = std::string_view(m_text.data() + start, m_position - start);
    return true;
}

int TextScanner::ScanFloats(float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        SkipSpace();
        std::string_view rest(m_text.data() + m_position, m_text.size() - m_position);
        const std::size_t before = rest.size();
        // On "1 2 x" with a count of 3 this returns 2, leaves the third value untouched and the
        // position at x, after the skipped space.
        if (!ScanFloat(rest, values[i]))
            return i;
        m_position += before - rest.size();
    }
    return count;
}

bool TextScanner::ScanInt(std::string_view& text, long long& value)
{
    std::string_view rest = SkipLeadingSpace(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::size_t digits = 0;
    long long magnitude = 0;
    constexpr long long kLimit = std::numeric_limits<long long>::max();
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        const int digit = rest[digits] - '0';
        // Testing before multiplying avoids signed overflow. With 922337203685477580 so far, a 7
        // still fits and gives exactly the limit, while an 8 clamps to it; further digits leave it
        // there. A negative number is clamped to minus the limit.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
        ++digits;
    }
    // A sign alone is no number; text and value are left unchanged.
    if (digits == 0)
        return false;
    value = negative ? -magnitude : magnitude;
    text = rest.substr(digits);
    return true;
}

bool TextScanner::ScanFloat(std::string_view& text, float& value)
{
    std::string_view rest = SkipLeadingSpace(text);
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and applied at the end.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
        // from_chars takes no second sign.
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
            return false;
    }
    float parsed = 0.0f;
    const char* const begin = rest.data();
    const char* const end = begin + rest.size();
    // Unlike strtof this ignores the C locale, so the decimal separator is a point everywhere. It
    // stops at the first character that does not fit: "1.5abc" leaves "abc" in text.
    const auto [stop, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Like strtof: overflow gives infinity, underflow zero.
        bool tiny = false;
        for (const char* p = begin; p + 1 < stop; ++p) {
            // from_chars reports both directions with one error, so the sign of the exponent
            // decides: 1e-60 becomes 0 and 1e60 infinity.
            if (*p == 'e' || *p == 'E') {
                tiny = p[1] == '-';
                break;
            }
        }
        parsed = tiny ? 0.0f : std::numeric_limits<float>::infinity();
    }
    value = negative ? -parsed : parsed;
    text = rest.substr(static_cast<std::size_t>(stop - begin));
    return true;
}

}  // namespace Tandrel
