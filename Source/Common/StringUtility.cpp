/*
 * Moves text between C streams and QString or caller buffers, in two families. Counted string
 * fields go through WriteString and ReadString, while the line readers take one character at a
 * time and leave the stream at the start of the next non-empty line. ToLocal8Bit and FromLocal8Bit
 * do the encoding for both the counted and the quoted strings. The position of the FILE is the
 * only state carried between calls, so the order of reads must follow the layout of the file.
 */
#include "Common/StringUtility.h"

#include <algorithm>
#include <cstdint>

namespace Tandrel {

namespace {

constexpr int kQuotedStringLimit = 2048;
// Large string fields are read in pieces, so a damaged count never makes us
// allocate more than the file actually holds.
constexpr int32_t kStringReadChunk = 64 * 1024;

bool IsLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

// Consumes the run of CR/LF that begins with an already read line end and
// pushes back the first other character.
void ConsumeLineEnds(FILE* file)
{
    // Blank lines vanish with the run: after the first line end of "a\r\n\r\nb" the next read
    // starts at b. One character of push-back is enough, as only the character that ended the run
    // is returned.
    int c = std::getc(file);
    while (IsLineEnd(c))
        c = std::getc(file);
    if (c != EOF)
        std::ungetc(c, file);
}

// Leaves the stream at its end with the end-of-file indicator set.
void MoveToEnd(FILE* file)
{
    // A stream that cannot seek, such as a pipe, is read to its end instead; a short fread means
    // nothing is left.
    if (std::fseek(file, 0, SEEK_END) != 0) {
        char sink[4096];
        while (std::fread(sink, 1, sizeof sink, file) == sizeof sink) {
        }
    }
    // A successful fseek clears the end-of-file indicator, so one more read is needed to set it.
    std::getc(file);
}

}  // namespace

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

QByteArray ToLocal8Bit(const QString& text)
{
    return text.toLocal8Bit();
}

QString FromLocal8Bit(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

QString FromLocal8Bit(const char* bytes, qsizetype size)
{
    return QString::fromLocal8Bit(bytes, size);
}

bool WriteString(FILE* file, const QString& text)
{
    const QByteArray bytes = ToLocal8Bit(text);
    // The count is taken after the conversion, since it is in bytes and may differ from the number
    // of characters.
    const auto count = static_cast<uint32_t>(bytes.size());
    // Shifting fixes the byte order whatever the host's is: 300 bytes give 44, 1, 0, 0.
    const unsigned char header[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                     static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    bool ok = std::fwrite(header, 1, 4, file) == 4;
    if (!bytes.isEmpty())
        ok = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) == std::size_t(bytes.size()) && ok;
    return ok;
}

bool ReadString(FILE* file, QString& text)
{
    unsigned char header[4];
    if (std::fread(header, 1, 4, file) != 4) {
        text = QString();
        return false;
    }
    // Each byte is widened to unsigned before its shift, so a high top byte does not overflow a
    // signed int; it shows up as a negative count.
    const auto count = static_cast<int32_t>(uint32_t(header[0]) | uint32_t(header[1]) << 8 |
                                            uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24);
    if (count < 0) {
        MoveToEnd(file);
        text = QString();
        return false;
    }

    QByteArray bytes;
    int32_t done = 0;
    while (done < count) {
        // A count of 100000 is read as 65536 and then 34464 bytes, the buffer growing only after
        // the piece before it has arrived.
        const int32_t piece = std::min(count - done, kStringReadChunk);
        bytes.resize(done + piece);
        const std::size_t got = std::fread(bytes.data() + done, 1, std::size_t(piece), file);
        if (got != std::size_t(piece)) {
            // Shorter than its count: the field is damaged; the stream is at its end.
            text = QString();
            return false;
        }
        done += piece;
    }
    text = count == 0 ? QString(QLatin1String("")) : FromLocal8Bit(bytes);
    return true;
}

void ReadQuotedString(FILE* file, QString& text)
{
    text.clear();
    QByteArray collected;
    bool inside = false;
    // The limit also counts the characters skipped before the opening quote and the quotes
    // themselves, so an unclosed quote cannot swallow the rest of a large file.
    for (int read = 0; read < kQuotedStringLimit; ++read) {
        const int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '"') {
            if (inside)
                break;
            inside = true;
        } else if (inside) {
            collected.append(char(c));
        }
    }
    text = FromLocal8Bit(collected);
}

QString StripQuotes(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('"'));
    if (first < 0)
        return text;
    const qsizetype last = text.lastIndexOf(QLatin1Char('"'));
    if (last == first)
        return text.mid(first + 1);
    // For x "ab" y the quotes are at 2 and 5, which gives two characters from 3. Quotes between
    // the outer two stay in the result.
    return text.mid(first + 1, last - first - 1);
}

void SkipLine(FILE* file)
{
    int c = std::getc(file);
    while (c != EOF && !IsLineEnd(c))
        c = std::getc(file);
    if (c != EOF)
        ConsumeLineEnds(file);
}

void ReadTrimmedLine(FILE* file, char* buffer, std::size_t bufferSize)
{
    const std::size_t capacity = bufferSize > 0 ? bufferSize - 1 : 0;
    std::size_t length = 0;         // characters of the line after the leading blanks
    std::size_t trimmedLength = 0;  // the same without trailing blanks
    int c = std::getc(file);
    while (IsBlank(c))
        c = std::getc(file);
    while (c != EOF && !IsLineEnd(c)) {
        if (length < capacity)
            buffer[length] = char(c);
        // Counted even when the character is not stored, so the length may pass the capacity; the
        // min at the terminator brings it back into the buffer.
        ++length;
        if (!IsBlank(c))
            trimmedLength = length;
        c = std::getc(file);
    }
    if (c != EOF)
        ConsumeLineEnds(file);
    if (bufferSize > 0)
        buffer[std::min(trimmedLength, capacity)] = '\0';
}

bool ReadLineToken(FILE* file, char* buffer, std::size_t bufferSize)
{
    const std::size_t capacity = bufferSize > 0 ? bufferSize - 1 : 0;
    std::size_t length = 0;
    bool endOfLine = true;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (IsLineEnd(c)) {
            ConsumeLineEnds(file);
            break;
        }
        if (length < capacity)
            buffer[length] = char(c);
        ++length;
        // A blank in first place does not end the token, so " ab c" gives " ab " and then "c". The
        // ending blank is kept in the token.
        if (IsBlank(c) && length > 1) {
            endOfLine = false;
            break;
        }
    }
    if (bufferSize > 0)
        buffer[std::min(length, capacity)] = '\0';
    return endOfLine;
}

}  // namespace Tandrel
