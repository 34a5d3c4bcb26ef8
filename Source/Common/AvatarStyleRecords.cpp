/*
 * Reads and writes an avatar style as one run of labelled records, each closed by a fixed
 * separator. Read walks the text once with a forward-only scanner, so the records must come in the
 * order Write emits them; a name record whose label is absent leaves the cursor alone and the
 * member keeps its former value. Write first checks that each name would survive that scan and
 * only then builds the text. MessageFor turns the outcome of a Read into words for the user.
 */
#include "Common/AvatarStyleRecords.h"

#include <QCoreApplication>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Tandrel {

namespace {

constexpr char kSeparator[] = "|^^|";

// A cursor over the record text that matches the way the records were
// always read: labels literally, numbers after optional white space, names
// up to the first "|" or "^".
class AvatarStyleScanner {
public:
    explicit AvatarStyleScanner(const QByteArray& text) : m_text(text) {}

    // A mismatch leaves the cursor where it was, which lets Read try one label and go on to the
    // next. The length is tested first so that memcmp cannot run past the end of the text.
    bool Literal(const char* literal)
    {
        const qsizetype length = static_cast<qsizetype>(std::strlen(literal));
        if (m_text.size() - m_at < length || std::memcmp(m_text.constData() + m_at, literal, static_cast<std::size_t>(length)) != 0)
            return false;
        m_at += length;
        return true;
    }
    void SkipSpace()
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])) != 0)
            ++m_at;
    }
    // Label, optional space, then the label's text up to "|" or "^".
    bool Name(QByteArray& out, bool& tooLong)
    {
        SkipSpace();
        const qsizetype start = m_at;
        qsizetype end = start;
        while (end < m_text.size() && m_text[end] != '|' && m_text[end] != '^')
            ++end;
        if (end == start)
            return false;
        // The limit counts bytes, not characters. Only this failure sets tooLong; an empty name
        // returns false without it.
        if (end - start > AvatarStyleRecords::kMaxValueBytes) {
            tooLong = true;
            return false;
        }
        out = m_text.mid(start, end - start);
        m_at = end;
        return true;
    }
    bool Integer(int32_t& out)
    {
        QByteArray token;
        if (!Token(token, "+-0123456789"))
            return false;
        // Parsed wide, then range-checked: 3000000000 fits a long long but not an int32_t, so it
        // fails and leaves out unchanged.
        bool ok = false;
        const long long value = token.toLongLong(&ok);
        if (!ok || value < INT32_MIN || value > INT32_MAX)
            return false;
        out = static_cast<int32_t>(value);
        return true;
    }
    bool Float(float& out)
    {
        QByteArray token;
        // The letters let exponents such as 1e-3 into the token; toFloat then decides whether the
        // whole token is a number.
        if (!Token(token, "+-0123456789.eEinfINFaA"))
            return false;
        bool ok = false;
        const float value = token.toFloat(&ok);
        if (!ok)
            return false;
        out = value;
        return true;
    }

private:
    bool Token(QByteArray& out, const char* allowed)
    {
        SkipSpace();
        const qsizetype start = m_at;
        qsizetype end = start;
        // strchr also finds the null that ends the allowed set, so a null byte in the text has to
        // be ruled out before it. A token is cut at 64 bytes.
        while (end < m_text.size() && end - start < 64 && m_text[end] != '\0' &&
               std::strchr(allowed, m_text[end]) != nullptr)
            ++end;
        if (end == start)
            return false;
        out = m_text.mid(start, end - start);
        m_at = end;
        return true;
    }

    // Held by reference, so the text must outlive the scanner.
    const QByteArray& m_text;
    qsizetype m_at = 0;
};

// Accepts only names that the scanner's Name gives back unchanged, since that skips leading space,
// stops at "|" or "^", and refuses an empty or over-long value.
bool IsWritableName(const QByteArray& name)
{
    return !name.isEmpty() && name.size() <= AvatarStyleRecords::kMaxValueBytes && !name.contains('|') &&
           !name.contains('^') && std::isspace(static_cast<unsigned char>(name[0])) == 0;
}

QByteArray FixedText(float value)
{
    // This conversion ignores the locale, so 1.5 becomes "1.500000" with a point everywhere, as
    // the scanner's Float expects.
    return QByteArray::number(static_cast<double>(value), 'f', 6);
}

}  // namespace

AvatarStyleRecords::ReadResult AvatarStyleRecords::Read(const QByteArray& text)
{
    AvatarStyleScanner scanner(text);
    bool tooLong = false;
    // The value changes only when label, name and separator all match.
    const auto readName = [&scanner, &tooLong](const char* label, QByteArray& value) {
        QByteArray read;
        if (scanner.Literal(label) && scanner.Name(read, tooLong) && scanner.Literal(kSeparator))
            value = read;
    };

    if (scanner.Literal("Version:") && scanner.Integer(m_version))
        scanner.Literal(kSeparator);
    // Checked before any other record is read, so a newer file changes nothing but m_version.
    if (m_version > kVersion)
        return ReadResult::kNewerVersion;
    readName("Model:", m_model);
    if (tooLong)
        return ReadResult::kValueTooLong;

    ModelImportParameters& p = m_modelParameters;
    int32_t flags[7] = {};
    bool parameters = scanner.Literal("ModelParameter:") && scanner.Float(p.m_scale);
    // The seven integers wait in flags until all have parsed. For "1.000000 1 0 1 2 0 0 1" the
    // scale is 1, m_autoUnit is true, the axes are 0, 1, 2 and only the third axis is negated.
    for (int32_t& flag : flags)
        parameters = parameters && scanner.Integer(flag);
    // The one record Read insists on; without it the records after it are not tried.
    if (!parameters)
        return ReadResult::kNoModelParameter;
    p.m_autoUnit = flags[0] != 0;
    p.m_axes = {flags[1], flags[2], flags[3]};
    p.m_negate = {flags[4] != 0, flags[5] != 0, flags[6] != 0};
    scanner.Literal(kSeparator);

    if (scanner.Literal("Property:") && scanner.Float(m_properties[0]) && scanner.Float(m_properties[1]) &&
        scanner.Float(m_properties[2]))
        scanner.Literal(kSeparator);
    readName("Size:", m_size);
    readName("Pose:", m_pose);
    readName("ArrangementBV:", m_boards);
    readName("ArrangementPoint:", m_points);
    // The index is part of the label, so "Accessory: 1" can only fill the second slot.
    readName("Accessory: 0", m_accessories[0]);
    readName("Accessory: 1", m_accessories[1]);
    readName("Accessory: 2", m_accessories[2]);
    if (m_version > 1)
        readName("Measure:", m_measures);
    // tooLong is never reset, so one over-long name among the records above decides the result,
    // though values read before it stay assigned.
    return tooLong ? ReadResult::kValueTooLong : ReadResult::kRead;
}

bool AvatarStyleRecords::Write(QByteArray& out) const
{
    const std::array<const QByteArray*, 9> names = {&m_model,          &m_size,           &m_pose,
                                                     &m_boards,         &m_points,         &m_accessories[0],
                                                     &m_accessories[1], &m_accessories[2], &m_measures};
    for (const QByteArray* name : names) {
        if (name != nullptr && !IsWritableName(*name))
            return false;
    }
    const ModelImportParameters& p = m_modelParameters;
    QByteArray text;
    // The space after each label is optional for the reader, which skips white space before a name
    // or number.
    text += "Version: " + QByteArray::number(kVersion) + kSeparator;
    text += "Model: " + m_model + kSeparator;
    text += "ModelParameter: " + FixedText(p.m_scale) + ' ' + QByteArray::number(p.m_autoUnit ? 1 : 0);
    for (const int32_t axis : p.m_axes)
        text += ' ' + QByteArray::number(axis);
    for (const bool negate : p.m_negate)
        text += ' ' + QByteArray::number(negate ? 1 : 0);
    text += kSeparator;
    text += "Property: " + FixedText(m_properties[0]) + ' ' + FixedText(m_properties[1]) + ' ' +
            FixedText(m_properties[2]) + kSeparator;
    text += "Size: " + m_size + kSeparator;
    text += "Pose: " + m_pose + kSeparator;
    text += "ArrangementBV: " + m_boards + kSeparator;
    text += "ArrangementPoint: " + m_points + kSeparator;
    for (int i = 0; i < 3; ++i)
        text += "Accessory: " + QByteArray::number(i) + ' ' + m_accessories[static_cast<std::size_t>(i)] + kSeparator;
    text += "Measure: " + m_measures + kSeparator;
    // Assigned last, so a refused name leaves the caller's buffer as it was.
    out = text;
    return true;
}

QString AvatarStyleRecords::MessageFor(ReadResult result)
{
    switch (result) {
    case ReadResult::kNewerVersion:
        return QCoreApplication::translate("AvatarStyle", "Failed to load because this file was created by higher version.");
    case ReadResult::kNoModelParameter:
        return QStringLiteral("Failed to read ModelParameter");
    case ReadResult::kValueTooLong:
        return QCoreApplication::translate("AvatarStyle", "Failed to read the avatar style file: a part name is too long.");
    case ReadResult::kRead:
        break;
    }
    // Reached for kRead, which yields an empty string.
    return {};
}

}  // namespace Tandrel
