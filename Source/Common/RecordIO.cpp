/*
 * Turns single fields into little-endian bytes on a stdio stream and back, whatever the byte order
 * of the machine. The 32-bit functions all pass through one pair of word helpers, signed and float
 * values travelling as their bit patterns. The remaining functions measure the stream, bound
 * counts by it, report damage, and support the reading of text records.
 */
#include "Common/RecordIO.h"

#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace Tandrel {
namespace {

bool WriteWord(FILE* file, uint32_t bits)
{
    // Shifting picks the bytes by value, not by memory layout: 0x01020304 is written as 04 03 02
    // 01.
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return std::fwrite(bytes, 1, 4, file) == 4;
}

bool ReadWord(FILE* file, uint32_t& bits)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    // Each byte is widened to uint32_t before its shift; left as a promoted int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

}  // namespace

bool WriteU32(FILE* file, uint32_t value) { return WriteWord(file, value); }

bool WriteI32(FILE* file, int32_t value) { return WriteWord(file, static_cast<uint32_t>(value)); }

bool WriteF32(FILE* file, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteWord(file, bits);
}

bool WriteU8(FILE* file, uint8_t value) { return std::fwrite(&value, 1, 1, file) == 1; }

bool WriteBool(FILE* file, bool value) { return WriteU8(file, value ? 1 : 0); }

bool ReadU32(FILE* file, uint32_t& value) { return ReadWord(file, value); }

bool ReadI32(FILE* file, int32_t& value)
{
    uint32_t bits = 0;
    if (!ReadWord(file, bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool ReadF32(FILE* file, float& value)
{
    // Reading into a local first keeps the caller's value intact when the file ends early.
    uint32_t bits = 0;
    if (!ReadWord(file, bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ReadU8(FILE* file, uint8_t& value)
{
    unsigned char byte = 0;
    if (std::fread(&byte, 1, 1, file) != 1)
        return false;
    value = byte;
    return true;
}

bool ReadBool(FILE* file, bool& value)
{
    uint8_t byte = 0;
    if (!ReadU8(file, byte))
        return false;
    value = byte != 0;
    return true;
}

uint64_t BytesLeft(FILE* file)
{
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
        return 0;
    // The position is put back before the result is worked out, so a successful measurement does
    // not move the reader.
    const off_t end = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0 || end < here)
        return 0;
    return static_cast<uint64_t>(end - here);
}

bool IsPlausibleCount(FILE* file, uint64_t count, uint64_t minRecordBytes)
{
    if (count == 0)
        return true;
    const uint64_t left = BytesLeft(file);
    // Dividing the bytes left avoids the overflow that count * minRecordBytes could have. With 100
    // bytes left and records of at least 12, a count of 8 passes and 9 fails. A minimum of 0 is
    // treated as one byte per record.
    return minRecordBytes == 0 ? count <= left : count <= left / minRecordBytes;
}

bool RefuseDamagedRecord(const char* record, const char* what)
{
    std::fprintf(stderr, "%s: %s; the record is damaged.\n", record, what);
    return false;
}

void SkipLineEnd(FILE* file)
{
    int c = std::getc(file);
    if (c == '\r')
        c = std::getc(file);
    if (c != '\n' && c != EOF)
        std::ungetc(c, file);
}

ScopedCNumericLocale::ScopedCNumericLocale()
    : m_locale(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    , m_previous(static_cast<locale_t>(nullptr))
{
    // When no locale could be created, the thread keeps its current one and the destructor has
    // nothing to undo.
    if (m_locale != static_cast<locale_t>(nullptr))
        m_previous = uselocale(m_locale);
}

ScopedCNumericLocale::~ScopedCNumericLocale()
{
    if (m_locale == static_cast<locale_t>(nullptr))
        return;
    // The previous locale goes back first, because a locale still in use by the thread must not be
    // freed.
    uselocale(m_previous);
    freelocale(m_locale);
}

}  // namespace Tandrel
