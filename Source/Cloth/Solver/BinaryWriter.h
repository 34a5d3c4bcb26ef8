#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tandrel {

// Collects the bytes of a solver record: little-endian binary fields and
// text written in the C locale whatever the process locale is. The owner of
// the file writes GetData() where the record belongs.
class BinaryWriter {
public:
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value);
    void WriteFloat(float value);
    void WriteByte(std::uint8_t value);
    // An int32 byte count followed by the bytes, no terminator.
    void WriteString(std::string_view text);

    void WriteText(std::string_view text);
    // The text of printf's "%f" and "%d" in the C locale.
    void WriteFixedText(float value);
    void WriteIntText(std::int32_t value);

    const std::vector<std::uint8_t>& GetData() const { return m_Data; }
    std::string GetText() const { return {m_Data.begin(), m_Data.end()}; }

private:
    std::vector<std::uint8_t> m_Data;
};

}  // namespace Tandrel
