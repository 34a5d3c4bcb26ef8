/*
 * Reads and writes a single point, as text, as binary with or without size positions, and as XML.
 * Read picks the form from the file version, while Write knows just the newest binary form, so a
 * point from an old file is saved in the new one. Kind, selection and highlight are in none of
 * these forms.
 */
#include "PatternEditor/Model/Point.h"

#include "Common/RecordIO.h"

#include <QString>
#include <QXmlStreamWriter>
#include <utility>

namespace Tandrel {

Point::Point(const vec2& position, bool selected) : m_Position(position), m_Selected(selected) {}

Point::Point(const vec2& position, bool selected, int32_t kind)
    : m_Position(position), m_Kind(kind), m_Selected(selected)
{
}

Point::Point(const vec2& position, bool selected, std::vector<vec2> sizePositions)
    : m_Position(position), m_Selected(selected), m_SizePositions(std::move(sizePositions))
{
}

Point::Point(const vec2& position, bool selected, int32_t kind, std::vector<vec2> sizePositions)
    : m_Position(position), m_Kind(kind), m_Selected(selected), m_SizePositions(std::move(sizePositions))
{
}

// The result of Read is dropped here; PointList::Read calls Read itself because it has to stop at
// a damaged record.
Point::Point(FILE* file, uint32_t version) { Read(file, version); }

Point::~Point() = default;

bool Point::Read(FILE* file, uint32_t version)
{
    m_Kind = 0;
    m_Selected = false;
    m_Highlighted = false;
    m_SizePositions.clear();
    if (version < 50)
        return ReadText(file);

    // Read into a copy, so a record that ends between x and y leaves m_Position as it was.
    vec2 position = m_Position;
    if (!ReadF32(file, position.x) || !ReadF32(file, position.y))
        return false;
    m_Position = position;
    if (version < 91)
        return true;

    uint32_t count = 0;
    // Each size position takes 8 bytes; checking the count before the reserve keeps a damaged one
    // from asking for a huge block.
    if (!ReadU32(file, count) || !IsPlausibleCount(file, count, 8))
        return false;
    m_SizePositions.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        vec2 size;
        if (!ReadF32(file, size.x) || !ReadF32(file, size.y))
            return false;
        m_SizePositions.push_back(size);
    }
    return true;
}

bool Point::ReadText(FILE* file)
{
    float x = 0.0f;
    float y = 0.0f;
    int read = 0;
    {
        // Makes "." the decimal mark whatever the user's locale, for this scan only. The format's
        // last space skips the line end before the next record.
        ScopedCNumericLocale cLocale;
        read = std::fscanf(file, "%f %f ", &x, &y);
    }
    if (read >= 1)
        m_Position.x = x;
    if (read >= 2)
        m_Position.y = y;
    return read == 2;
}

bool Point::Write(FILE* file) const
{
    bool ok = WriteF32(file, m_Position.x) && WriteF32(file, m_Position.y);
    ok = ok && WriteU32(file, static_cast<uint32_t>(m_SizePositions.size()));
    for (const vec2& size : m_SizePositions)
        ok = ok && WriteF32(file, size.x) && WriteF32(file, size.y);
    return ok;
}

void Point::WriteXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("Point"));
    writer.writeAttribute(QStringLiteral("X"), QString::number(m_Position.x, 'g', 6));
    writer.writeAttribute(QStringLiteral("Y"), QString::number(m_Position.y, 'g', 6));
    writer.writeEndElement();
}

}  // namespace Tandrel
