#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tandrel {

// Reads the solver's stored records from a block of bytes: little-endian
// binary fields and the whitespace-separated text of the older formats,
// which share one stream. Every read checks the bytes left, so a count read
// from a file can be bounded before anything is allocated for it. Text
// numbers are read in the C locale whatever the process locale is.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> data);
    BinaryReader(const void* data, std::size_t size);

    std::size_t GetPosition() const { return m_Position; }
    std::size_t GetBytesLeft() const { return m_Data.size() - m_Position; }
    bool AtEnd() const { return m_Position >= m_Data.size(); }

    // True when count items of at least bytesPerItem bytes each can still
    // follow; the guard against counts that no file of this size can hold.
    bool CanHold(std::uint64_t count, std::size_t bytesPerItem) const;

    // Binary fields. A short read moves to the end and returns false,
    // leaving the output untouched.
    bool ReadU32(std::uint32_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadFloat(float& value);
    bool ReadByte(std::uint8_t& value);
    bool Skip(std::size_t count);
    // An int32 byte count followed by that many bytes; a negative count or
    // one beyond the end of the data fails.
    bool ReadString(std::string& text);

    // Text in the manner of scanf: a blank in the pattern matches any run of
    // whitespace (also none), every other character itself. On a mismatch
    // the position stays at the first character that did not match.
    bool ScanLiteral(std::string_view pattern);
    // "%d" and "%f": leading whitespace is skipped; a value that cannot be
    // read leaves the output untouched and returns false.
    bool ScanInt(std::int32_t& value);
    bool ScanFloat(float& value);
    void SkipWhitespace();

    // One field of a record that older files store as text ("%f ", "%d ")
    // and newer ones in binary. An index read as text must not be negative.
    bool ReadFloatField(bool text, float& value) { return text ? ScanFloat(value) : ReadFloat(value); }
    bool ReadIntField(bool text, std::int32_t& value) { return text ? ScanInt(value) : ReadI32(value); }
    bool ReadIndexField(bool text, std::uint32_t& value);
    // count fields read and dropped.
    bool SkipFloatFields(bool text, std::size_t count);

private:
    bool Take(void* out, std::size_t count);
    std::string_view RemainingText() const;

    std::span<const std::uint8_t> m_Data;
    std::size_t m_Position = 0;
};

}  // namespace Tandrel
