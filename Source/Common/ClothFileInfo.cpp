/*
 * Reads and writes one save-history record as a scrambled text line closed by an MD5 digest.
 * Reading fetches the stored line in the form the garment's format version calls for, unscrambles
 * it and parses it by that version. Except for version 55, the text is then rebuilt from the
 * parsed fields and its digest compared with the stored one, so spacing and number formatting must
 * match what was hashed, byte for byte. Writing produces the four-field layout that the branch for
 * version 200 and later reads.
 */
#include "Common/ClothFileInfo.h"

#include "Common/Scrambler.h"
#include "Common/StringUtility.h"

#include <QByteArray>
#include <QStringList>
#include <charconv>
#include <vector>

namespace Tandrel {

namespace {

// Older records were parsed into 1024-byte buffers; a longer word cannot be
// one we wrote, so the record is refused instead of being cut.
constexpr qsizetype kMaxWordBytes = 1023;

// Spelled out instead of calling isspace, so the result does not vary with the current locale.
bool IsCSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the old stored form: one whitespace-free word, then the white space
// after it. False at the end of the file and for a word that is too long.
bool ReadWord(FILE* file, QByteArray& word)
{
    word.clear();
    int c = std::getc(file);
    while (c != EOF && IsCSpace(c))
        c = std::getc(file);
    bool tooLong = false;
    // An overlong word is still consumed to its end, so the stream stands at the next field even
    // when the word is refused.
    while (c != EOF && !IsCSpace(c)) {
        if (word.size() < kMaxWordBytes)
            word.append(char(c));
        else
            tooLong = true;
        c = std::getc(file);
    }
    while (c != EOF && IsCSpace(c))
        c = std::getc(file);
    // This byte already belongs to the next field of the file, so it goes back.
    if (c != EOF)
        std::ungetc(c, file);
    return !word.isEmpty() && !tooLong;
}

// Reads the fields of the old fixed patterns ("%d %s ..."), with the same
// white-space rules as the C scanner, but bounded words and no overflow.
class PatternScanner {
public:
    explicit PatternScanner(QByteArray text) : m_text(std::move(text)) {}

    bool Int(int32_t& value)
    {
        SkipSpace();
        const char* begin = m_text.constData() + m_pos;
        const char* end = m_text.constData() + m_text.size();
        // std::from_chars takes a minus sign but no plus, so a plus is stepped over: "+7" gives 7,
        // while "+-7" keeps its plus and fails.
        if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
            ++begin;
        const auto [next, error] = std::from_chars(begin, end, value);
        if (error != std::errc())
            return false;
        m_pos = next - m_text.constData();
        return true;
    }

    bool Word(QByteArray& word)
    {
        SkipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !IsCSpace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        word = m_text.mid(start, m_pos - start);
        return !word.isEmpty() && word.size() <= kMaxWordBytes;
    }

private:
    void SkipSpace()
    {
        while (m_pos < m_text.size() && IsCSpace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    QByteArray m_text;
    qsizetype m_pos = 0;
};

QString ToLatin1Text(const QString& text)
{
    return QString::fromLatin1(text.toLatin1());
}

// A malformed or overflowing field becomes 0 instead of failing here. The text rebuilt for the
// digest then holds "0", so the record passes only if that is what was hashed.
int32_t NumberOrZero(const QString& field)
{
    bool ok = false;
    const int32_t value = field.toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

void ClothFileInfo::SetClothId(const QString& id)
{
    m_id = id.isEmpty() ? QStringLiteral("test") : id;
}

bool ClothFileInfo::Write(FILE* file)
{
    // This changes the member itself: GetClothId returns "test" after a write, whatever SetClothId
    // stored.
    m_id = QStringLiteral("test");
    if (m_clientVersion.isEmpty())
        m_clientVersion = QStringLiteral("0.0.0.0");
    // One-pass arguments, so that a '%' in a field is never taken for a marker.
    QString line = QStringLiteral("%1 %2 %3 %4 ").arg(QString::number(m_modifCount), ToLatin1Text(m_id),
                                                      QString::number(m_fileVersion), m_clientVersion);
    line += Md5HexOfString(line);
    return WriteString(file, ScrambleText(line));
}

bool ClothFileInfo::Read(FILE* file, int fileVersion)
{
    QString stored;
    if (fileVersion > 49) {
        if (!ReadString(file, stored))
            return false;
    } else {
        QByteArray word;
        if (!ReadWord(file, word))
            return false;
        stored = FromLocal8Bit(word);
    }
    // This boundary differs from the layout boundaries in ParseLine: version 57 is unscrambled the
    // new way but still has the short layout of count, id and digest.
    const QString line = fileVersion > 56 ? UnscrambleText(stored) : UnscrambleTextOld(stored);
    return ParseLine(line, fileVersion);
}

bool ClothFileInfo::ParseLine(const QString& line, int fileVersion)
{
    if (fileVersion <= 54) {
        // The layout is three numbers, four words and the digest. The words serve only to rebuild
        // the hashed text; m_id and the versions keep their values.
        PatternScanner scanner(line.toLatin1());
        QByteArray words[4];
        QByteArray digest;
        if (!scanner.Int(m_oldNumber1) || !scanner.Int(m_oldNumber2) || !scanner.Int(m_modifCount))
            return false;
        for (QByteArray& word : words) {
            if (!scanner.Word(word))
                return false;
        }
        if (!scanner.Word(digest))
            return false;
        const QString text =
            QStringLiteral("%1 %2 %3 %4 %5 %6 %7 ")
                .arg(QString::number(m_oldNumber1), QString::number(m_oldNumber2), QString::number(m_modifCount),
                     QString::fromLatin1(words[0]), QString::fromLatin1(words[1]), QString::fromLatin1(words[2]),
                     QString::fromLatin1(words[3]));
        return Md5HexOfString(text) == QString::fromLatin1(digest);
    }

    // The stored string has been consumed by now, but no field is taken from it, so the members
    // keep their earlier values.
    if (fileVersion == 55)
        return true;

    if (fileVersion <= 57) {
        PatternScanner scanner(line.toLatin1());
        QByteArray id;
        QByteArray digest;
        if (!scanner.Int(m_modifCount) || !scanner.Word(id))
            return false;
        m_id = QString::fromLatin1(id);
        if (!scanner.Word(digest))
            return false;
        const QString text = QStringLiteral("%1 %2 ").arg(QString::number(m_modifCount), m_id);
        return Md5HexOfString(text) == QString::fromLatin1(digest);
    }

    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fileVersion >= 200) {
        // Fields after the fifth are ignored.
        if (fields.size() <= 4)
            return false;
        m_modifCount = NumberOrZero(fields[0]);
        m_id = fields[1];
        m_fileVersion = NumberOrZero(fields[2]);
        m_clientVersion = fields[3];
        const QString text = QStringLiteral("%1 %2 %3 %4 ").arg(QString::number(m_modifCount), ToLatin1Text(m_id),
                                                                QString::number(m_fileVersion),
                                                                ToLatin1Text(m_clientVersion));
        return Md5HexOfString(text) == fields[4];
    }

    if (fields.size() > 4) {
        m_modifCount = NumberOrZero(fields[0]);
        m_id = fields[1];
        m_fileVersion = NumberOrZero(fields[2]);
        // Versions 58 to 199 treat the client version as a plain number, and the member is set
        // only once the digest matches.
        const int32_t client = NumberOrZero(fields[3]);
        const QString text = QStringLiteral("%1 %2 %3 %4 ").arg(QString::number(m_modifCount), ToLatin1Text(m_id),
                                                                QString::number(m_fileVersion),
                                                                QString::number(client));
        if (Md5HexOfString(text) != fields[4])
            return false;
        m_clientVersion = QString::number(client);
        return true;
    }
    // Four fields mean an empty id: the split drops the empty part between two spaces. The rebuilt
    // text needs both spaces back, as in "3  60 12 ", or the digest would differ.
    if (fields.size() == 4) {
        m_modifCount = NumberOrZero(fields[0]);
        m_fileVersion = NumberOrZero(fields[1]);
        const int32_t client = NumberOrZero(fields[2]);
        const QString text = QStringLiteral("%1  %2 %3 ").arg(QString::number(m_modifCount),
                                                              QString::number(m_fileVersion), QString::number(client));
        if (Md5HexOfString(text) != fields[3])
            return false;
        m_clientVersion = QString::number(client);
        return true;
    }
    return false;
}

}  // namespace Tandrel
