/*
 * Appends binary fields and formatted text to one growing byte buffer, in call order. The
 * multi-byte numbers all pass through WriteU32, which fixes their byte order.
 */
#include "Cloth/Solver/BinaryWriter.h"

#include <bit>
#include <charconv>

namespace Tandrel {

void BinaryWriter::WriteU32(std::uint32_t value)
{
    // Lowest byte first on any host: 0x12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        m_Data.push_back(static_cast<std::uint8_t>(value >> shift));
}

void BinaryWriter::WriteI32(std::int32_t value)
{
    WriteU32(static_cast<std::uint32_t>(value));
}

void BinaryWriter::WriteFloat(float value)
{
    WriteU32(std::bit_cast<std::uint32_t>(value));
}

void BinaryWriter::WriteByte(std::uint8_t value)
{
    m_Data.push_back(value);
}

void BinaryWriter::WriteString(std::string_view text)
{
    WriteI32(static_cast<std::int32_t>(text.size()));
    WriteText(text);
}

void BinaryWriter::WriteText(std::string_view text)
{
    m_Data.insert(m_Data.end(), text.begin(), text.end());
}

void BinaryWriter::WriteFixedText(float value)
{
    // to_chars with a precision formats as printf does in the C locale; the
    // largest float needs 39 digits before the point.
    char buffer[64];
    // Six decimals are always written, so 1.5 becomes "1.500000". Sign, 39 digits, point and 6
    // decimals make at most 47 characters, which the buffer holds.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    WriteText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void BinaryWriter::WriteIntText(std::int32_t value)
{
    // The longest value, -2147483648, takes 11 characters; to_chars adds no terminator, so the
    // length comes from the end pointer.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    WriteText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace Tandrel
