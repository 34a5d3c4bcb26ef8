#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace Tandrel {

// A read cursor over a whole text file held in memory, for the importers
// that read OBJ, MTL and STL text one character at a time. It follows the
// C stream conventions those formats were written against: white space is
// the classic locale's, numbers are read like scanf's "%f" and "%d" in the C
// locale, and nothing ever reads past the end of the text.
class TextScanner {
public:
    TextScanner() = default;
    explicit TextScanner(std::string text) : m_text(std::move(text)) {}

    // Reads the whole file (binary mode, path in the local 8-bit encoding).
    // False when it cannot be opened or read.
    bool LoadFile(const QString& path);

    bool AtEnd() const { return m_position >= m_text.size(); }
    // The next byte (0-255) without consuming it; -1 at the end.
    int Peek() const { return AtEnd() ? -1 : static_cast<unsigned char>(m_text[m_position]); }
    // The next byte (0-255), consumed; -1 at the end.
    int Get() { return AtEnd() ? -1 : static_cast<unsigned char>(m_text[m_position++]); }
    std::size_t GetPosition() const { return m_position; }
    std::size_t GetSize() const { return m_text.size(); }
    // The whole text, whatever has been read of it.
    std::string_view GetText() const { return m_text; }

    static bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
    // A keyword's first character, as the importers have always told it:
    // the byte range 'A' to 'z', the signs between the two cases included.
    static bool IsLetter(int c) { return c >= 'A' && c <= 'z'; }

    void SkipSpace();
    // Reads up to the next line end and consumes the run of line ends after it.
    void SkipLine();
    // Compares the following characters with rest one at a time; the first
    // character that differs is consumed too. True when all of rest matched.
    bool Match(std::string_view rest);
    // The rest of the line without leading and trailing blanks; the run of
    // line ends after it is consumed. Any length.
    std::string_view ReadTrimmedLine();
    // One blank-separated token of the current line: up to the end of the
    // line (result true, line ends consumed) or up to and including the first
    // blank after the first character (result false). Any length.
    bool ReadLineToken(std::string_view& token);

    // Like fscanf "%f %f ... " with count conversions: reads up to count
    // numbers, skipping white space (line ends included) before each, and
    // returns how many were read; values not read keep their contents.
    int ScanFloats(float* values, int count);

    // Like sscanf "%d" at the start of text: skips white space, reads an
    // optionally signed run of digits (saturated to the 64-bit range).
    // False when there is no digit; text then is unchanged.
    static bool ScanInt(std::string_view& text, long long& value);
    // Like "%f" at the start of text.
    static bool ScanFloat(std::string_view& text, float& value);

private:
    std::string m_text;
    std::size_t m_position = 0;
};

}  // namespace Tandrel
