#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdio>

namespace Tandrel {

// The one place that decides how "local 8-bit" text is encoded in files
// (string fields, quoted strings, report files).
QByteArray ToLocal8Bit(const QString& text);
QString FromLocal8Bit(const QByteArray& bytes);
QString FromLocal8Bit(const char* bytes, qsizetype size);

// String field of the binary formats: int32 little-endian byte count, then the
// text's local 8-bit bytes with no terminator. WriteString is true when every
// byte was written.
bool WriteString(FILE* file, const QString& text);

// Reads one string field into text. A negative count, or one larger than the
// bytes left, yields an empty text, moves the stream to its end and returns
// false, so the caller's next read fails and its load is refused as corrupt.
bool ReadString(FILE* file, QString& text);

// Clears text, skips to the first double quote and collects up to the next one
// (both consumed); reads at most 2048 characters in all.
void ReadQuotedString(FILE* file, QString& text);

// The text between the first and the last double quote; with one quote,
// everything after it; with none, the whole text.
QString StripQuotes(const QString& text);

// Moves past the rest of the line and the whole run of CR/LF after it.
void SkipLine(FILE* file);

// Reads one line without leading and trailing blanks into buffer (NUL-terminated,
// at most bufferSize - 1 characters; the rest of a longer line is read and dropped)
// and consumes the run of line ends after it.
void ReadTrimmedLine(FILE* file, char* buffer, std::size_t bufferSize);

// Reads up to the end of the line (result true, line ends consumed) or up to and
// including a blank after the first character (result false, rest of the line
// left unread). A token longer than the buffer is cut to bufferSize - 1
// characters; the rest of it is read and dropped.
bool ReadLineToken(FILE* file, char* buffer, std::size_t bufferSize);

// Tolerant comparisons with the absolute tolerance 1e-5, in single precision;
// all are false when either value is NaN.
inline constexpr float kFloatEpsilon = 1e-5f;
inline bool FloatLess(float a, float b) { return a < b - kFloatEpsilon; }
inline bool FloatGreater(float a, float b) { return a > b + kFloatEpsilon; }
inline bool FloatEqual(float a, float b) { return b - kFloatEpsilon <= a && a <= b + kFloatEpsilon; }
inline bool FloatGreaterOrEqual(float a, float b) { return a >= b - kFloatEpsilon; }
inline bool FloatLessOrEqual(float a, float b) { return a <= b + kFloatEpsilon; }

// The standard "space" class without the line ends, independent of the C locale.
bool IsBlank(int c);

}  // namespace Tandrel
