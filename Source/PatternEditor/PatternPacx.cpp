#include "PatternEditor/Pattern.h"

#include "PatternEditor/PacxGid.h"

#include <QString>
#include <QXmlStreamWriter>

namespace Tandrel {
namespace {

// General format, 6 significant digits; QString::number ignores the user's locale.
QString Number(float value) { return QString::number(value, 'g', 6); }

}  // namespace

void Pattern::WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids)
{
    if (GetGID() == 0)
        SetGID(TakeNextPacxGid());
    gids.push_back(GetGID());

    writer.writeStartElement(QStringLiteral("Instance"));
    writer.writeAttribute(QStringLiteral("GID"), QString::number(GetGID()));
    writer.writeAttribute(QStringLiteral("PatternName"), GetName());
    // The 2x2 part row by row, then the translation.
    const mat3& m = GetLocalMatrix();
    writer.writeAttribute(QStringLiteral("R0"), Number(m[0]));
    writer.writeAttribute(QStringLiteral("R1"), Number(m[3]));
    writer.writeAttribute(QStringLiteral("R2"), Number(m[1]));
    writer.writeAttribute(QStringLiteral("R3"), Number(m[4]));
    writer.writeAttribute(QStringLiteral("X"), Number(m[6]));
    writer.writeAttribute(QStringLiteral("Y"), Number(m[7]));
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("BoundaryShape"));
    WriteXml(writer, false, gids);
    writer.writeEndElement();

    m_InternalShapes.WriteXml(writer, gids);
    writer.writeEndElement();
}

}  // namespace Tandrel
