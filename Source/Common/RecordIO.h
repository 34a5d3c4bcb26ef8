#pragma once

#include <cstdint>
#include <cstdio>
#include <locale.h>

// Field-by-field reading and writing of the little-endian binary records of
// the garment file, and the guard under which the old text records are read.
// Every reader returns false when the file ends before the field is complete;
// the value is then left unchanged.
namespace Tandrel {

bool WriteU32(FILE* file, uint32_t value);
bool WriteI32(FILE* file, int32_t value);
bool WriteF32(FILE* file, float value);
bool WriteU8(FILE* file, uint8_t value);
// One byte, 1 for true.
bool WriteBool(FILE* file, bool value);

bool ReadU32(FILE* file, uint32_t& value);
bool ReadI32(FILE* file, int32_t& value);
bool ReadF32(FILE* file, float& value);
bool ReadU8(FILE* file, uint8_t& value);
// One byte; any non-zero value is true.
bool ReadBool(FILE* file, bool& value);

// Bytes between the current position and the end of the file; 0 when the
// stream cannot be measured. Readers bound every count they read by it.
uint64_t BytesLeft(FILE* file);

// A count of records of at least minRecordBytes each that the rest of the
// file can hold. Damaged counts fail here instead of driving huge
// allocations or long loops.
bool IsPlausibleCount(FILE* file, uint64_t count, uint64_t minRecordBytes);

// Reports on stderr that a record of the kind is damaged and what gave it
// away; false, for the reader to return.
bool RefuseDamagedRecord(const char* record, const char* what);

// Ends an old text line: one line break (with its carriage return, if any)
// and nothing more. A scan format ending in a newline would also swallow the
// bytes of a following binary record that happen to read as white space.
void SkipLineEnd(FILE* file);

// Switches the calling thread to the C numeric locale for its lifetime, so
// that the stdio scans of the old text records read a decimal point
// whatever the user's locale.
class ScopedCNumericLocale {
public:
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous;
};

}  // namespace Tandrel
