/*
 * Decodes binary fields and scanned text from one byte block through a single read position. The
 * binary reads go through Take or make the same bounds check themselves, and the position never
 * passes the end, which keeps the count of bytes left from wrapping. A short binary read moves to
 * the end, so later non-empty reads fail too, while a failed text scan stays near the offending
 * character.
 */
#include "Cloth/Solver/BinaryReader.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <system_error>

namespace Tandrel {

namespace {

// The six characters are listed out so that the result does not depend on the process locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::uint32_t DecodeU32(const std::uint8_t* bytes)
{
    // Built by shifts, so the host's byte order has no influence: bytes 78 56 34 12 give
    // 0x12345678. The casts come first so that the top byte is not shifted into the sign of an
    // int.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
        | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

BinaryReader::BinaryReader(std::span<const std::uint8_t> data) : m_Data(data) {}

BinaryReader::BinaryReader(const void* data, std::size_t size)
    : m_Data(static_cast<const std::uint8_t*>(data), size)
{
}

bool BinaryReader::CanHold(std::uint64_t count, std::size_t bytesPerItem) const
{
    if (bytesPerItem == 0)
        return true;
    // Dividing avoids the overflow that count * bytesPerItem could have with a huge count. With 10
    // bytes left and 4 per item, 2 items fit and 3 do not.
    return count <= GetBytesLeft() / bytesPerItem;
}

bool BinaryReader::Take(void* out, std::size_t count)
{
    if (count > GetBytesLeft()) {
        m_Position = m_Data.size();
        return false;
    }
    std::memcpy(out, m_Data.data() + m_Position, count);
    m_Position += count;
    return true;
}

bool BinaryReader::ReadU32(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (!Take(bytes, 4))
        return false;
    value = DecodeU32(bytes);
    return true;
}

bool BinaryReader::ReadI32(std::int32_t& value)
{
    std::uint32_t raw = 0;
    if (!ReadU32(raw))
        return false;
    // Keeps the bit pattern: 0xFFFFFFFF becomes -1.
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool BinaryReader::ReadFloat(float& value)
{
    std::uint32_t raw = 0;
    if (!ReadU32(raw))
        return false;
    value = std::bit_cast<float>(raw);
    return true;
}

bool BinaryReader::ReadByte(std::uint8_t& value)
{
    return Take(&value, 1);
}

bool BinaryReader::Skip(std::size_t count)
{
    if (count > GetBytesLeft()) {
        m_Position = m_Data.size();
        return false;
    }
    m_Position += count;
    return true;
}

bool BinaryReader::ReadString(std::string& text)
{
    std::int32_t count = 0;
    if (!ReadI32(count))
        return false;
    // The sign is tested before the cast, which would turn a negative count into a huge one. On
    // failure the text keeps its old content.
    if (count < 0 || static_cast<std::size_t>(count) > GetBytesLeft()) {
        m_Position = m_Data.size();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_Data.data() + m_Position), static_cast<std::size_t>(count));
    m_Position += static_cast<std::size_t>(count);
    return true;
}

std::string_view BinaryReader::RemainingText() const
{
    return {reinterpret_cast<const char*>(m_Data.data() + m_Position), GetBytesLeft()};
}

void BinaryReader::SkipWhitespace()
{
    while (m_Position < m_Data.size() && IsSpace(static_cast<char>(m_Data[m_Position])))
        ++m_Position;
}

bool BinaryReader::ScanLiteral(std::string_view pattern)
{
    for (const char expected : pattern) {
        // Matches no whitespace as well as a long run, so the pattern "a b" accepts both "ab" and
        // "a \n b".
        if (IsSpace(expected)) {
            SkipWhitespace();
            continue;
        }
        if (AtEnd() || static_cast<char>(m_Data[m_Position]) != expected)
            return false;
        ++m_Position;
    }
    return true;
}

bool BinaryReader::ScanInt(std::int32_t& value)
{
    SkipWhitespace();
    std::string_view text = RemainingText();
    std::size_t start = 0;
    // from_chars takes a minus sign but not the plus sign scanf accepts.
    if (!text.empty() && text[0] == '+') {
        if (text.size() < 2 || text[1] == '-' || text[1] == '+')
            return false;
        start = 1;
    }
    std::int32_t parsed = 0;
    // Parsing stops at the first character that does not belong to the number: "12.5" yields 12
    // and leaves ".5" in the stream. A value outside the int32 range is an error and fails the
    // scan.
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), parsed);
    if (error != std::errc())
        return false;
    value = parsed;
    // The end pointer is measured from the start of the text, so a skipped plus sign is included.
    m_Position += static_cast<std::size_t>(end - text.data());
    return true;
}

bool BinaryReader::ScanFloat(float& value)
{
    SkipWhitespace();
    std::string_view text = RemainingText();
    std::size_t start = 0;
    if (!text.empty() && text[0] == '+') {
        if (text.size() < 2 || text[1] == '-' || text[1] == '+')
            return false;
        start = 1;
    }
    float parsed = 0.0f;
    // The general format takes both "0.001" and "1e-3"; as in ScanInt, an out-of-range value fails
    // and leaves the output untouched.
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), parsed,
                                              std::chars_format::general);
    if (error != std::errc())
        return false;
    value = parsed;
    m_Position += static_cast<std::size_t>(end - text.data());
    return true;
}

bool BinaryReader::ReadIndexField(bool text, std::uint32_t& value)
{
    if (!text)
        return ReadU32(value);
    std::int32_t parsed = 0;
    // A negative number is refused after it has been scanned, so the position already lies behind
    // it. The binary form has no such test and passes any 32-bit value.
    if (!ScanInt(parsed) || parsed < 0)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

bool BinaryReader::SkipFloatFields(bool text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Fields are parsed even though they are dropped, because a text number has no fixed width
        // to jump over.
        float ignored = 0.0f;
        if (!ReadFloatField(text, ignored))
            return false;
    }
    return true;
}

}  // namespace Tandrel
