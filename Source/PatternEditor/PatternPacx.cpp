/*
 * Writes a pattern as PACX elements and builds one from parsed PACX records. Writing gives the
 * piece a GID if it has none, then puts out placement, outline, internal shapes and notches in
 * that order. Building goes from the outline to the internal shapes, notches and arrangement, then
 * unfolds on the marked lines. The lists of all shapes and the vertex state are set up last, from
 * what the unfolding left.
 */
#include "PatternEditor/Pattern.h"

#include "PatternEditor/DummyShape2DList.h"
#include "PatternEditor/PacxGid.h"
#include "PatternEditor/PacxRecords.h"
#include "PatternEditor/Shape2DList.h"
#include "PatternEditor/ShapeOutlineState.h"

#include <QString>
#include <QXmlStreamWriter>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace Tandrel {
namespace {

// General format, 6 significant digits; QString::number ignores the user's locale.
QString Number(float value) { return QString::number(value, 'g', 6); }

}  // namespace

void Pattern::WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids)
{
    // Zero stands for "no GID yet". The new number is kept on the pattern, so writing it again
    // uses the same one.
    if (GetGID() == 0)
        SetGID(TakeNextPacxGid());
    // The piece's own GID enters the list before those that the shape writers below may add.
    gids.push_back(GetGID());

    writer.writeStartElement(QStringLiteral("Instance"));
    writer.writeAttribute(QStringLiteral("GID"), QString::number(GetGID()));
    writer.writeAttribute(QStringLiteral("PatternName"), GetName());
    WritePlacementXml(writer);
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("BoundaryShape"));
    WriteXml(writer, false, gids);
    writer.writeEndElement();

    m_InternalShapes.WriteXml(writer, gids);
    // Points are taken in pairs: 5 points give notches from k = 0 and k = 2, and the fifth is not
    // written. Testing k + 1 rather than size() - 1 keeps an empty list from wrapping around to a
    // huge unsigned bound.
    for (size_t k = 0; k + 1 < m_NotchPoints.size(); k += 2) {
        writer.writeEmptyElement(QStringLiteral("NotchPoint"));
        writer.writeAttribute(QStringLiteral("StartPointX"), Number(m_NotchPoints[k].x));
        writer.writeAttribute(QStringLiteral("StartPointY"), Number(m_NotchPoints[k].y));
        writer.writeAttribute(QStringLiteral("EndPointX"), Number(m_NotchPoints[k + 1].x));
        writer.writeAttribute(QStringLiteral("EndPointY"), Number(m_NotchPoints[k + 1].y));
    }
    writer.writeEndElement();
}

// Returns false only when the outline is missing or refused; by then the name is already set.
// Later troubles, such as an empty internal shape, a lone notch point or an unknown fold line,
// print a line and the build goes on.
bool Pattern::BuildFromPacx(const PacxPattern& entry, const PacxInstance& instance, PatternEditor* /*editor*/,
                            float /*version*/)
{
    SetName(instance.m_PatternName);
    if (entry.m_Boundary.m_Lines.empty()) {
        std::fprintf(stderr, "PACX pattern %u: the outline has no lines; the piece is not built.\n", instance.m_GID);
        return false;
    }
    if (!InitFromRecord(instance.m_GID, instance.m_Transform.m, entry.m_Boundary.m_Lines, false, false,
                        entry.m_Boundary.m_Closed)) {
        std::fprintf(stderr, "PACX pattern %u: the outline does not fit; the piece is not built.\n", instance.m_GID);
        return false;
    }
    // A shape that does not fit is left out (with a diagnostic line); the
    // piece keeps the others.
    std::vector<PacxShapeRecord> shapes;
    // Filtered into a list of its own, so that a record without lines never reaches
    // CreateFromRecords.
    shapes.reserve(entry.m_InternalShapes.size());
    for (const PacxShapeRecord& record : entry.m_InternalShapes) {
        if (record.m_Lines.empty())
            std::fprintf(stderr, "PACX pattern %u: internal shape %u has no lines and is left out.\n",
                         instance.m_GID, record.m_GID);
        else
            shapes.push_back(record);
    }
    m_InternalShapes.CreateFromRecords(shapes, this);

    // Notches come in whole segments; a lone start point cannot make one.
    const size_t pairedCount = entry.m_NotchPoints.size() & ~static_cast<size_t>(1);
    // The mask clears the lowest bit: 5 points become 4, and an even count stays as it is.
    if (pairedCount != entry.m_NotchPoints.size())
        std::fprintf(stderr, "PACX pattern %u: a notch without end point is dropped.\n", instance.m_GID);
    m_NotchPoints.assign(entry.m_NotchPoints.begin(),
                                entry.m_NotchPoints.begin() + static_cast<std::ptrdiff_t>(pairedCount));

    m_Arrangement.SetFromPlacement(instance.m_Arrangement);

    // The entry's fold lines: the piece was drawn as one half and unfolds on
    // each named outline line that is there. Nobody undoes an import, so
    // the piece keeps everything the unfold makes.
    for (const PacxLinkMark& mark : entry.m_LinkMarks) {
        // Looked up anew for each mark, because the previous unfold may have changed the outline.
        Line* axis = FindLineByGid(mark.m_LineGID);
        if (axis == nullptr) {
            std::fprintf(stderr, "PACX pattern %u: fold line %u is not on the outline; not unfolded.\n",
                         instance.m_GID, mark.m_LineGID);
            continue;
        }
        ShapeOutlineState record;
        Shape2DList newShapes;
        DummyShape2DList newDummies;
        if (UnfoldOnLine(record, axis, newShapes, newDummies))
            AdoptCreatedOutline(record);
    }
    RebuildSeamNormalMaps();

    // Filled after the unfolding, so that the lists copy the shapes the piece has at the end.
    // These lists are the ones set to own the elements.
    m_AllInternalShapes.assign(m_InternalShapes.begin(), m_InternalShapes.end());
    m_AllInternalShapes.SetOwnsElements(true);
    m_AllDummyShapes.assign(m_DummyShapes.begin(), m_DummyShapes.end());
    m_AllDummyShapes.SetOwnsElements(true);

    ResetVertexFlags(true);
    UpdatePinnedVertices();
    return true;
}

}  // namespace Tandrel
