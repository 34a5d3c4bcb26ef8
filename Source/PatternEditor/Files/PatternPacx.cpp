/*
 * Writes a piece as PACX XML, builds a new piece from PACX records, and updates an existing piece
 * from them. Building and updating both set the outline first, then internal shapes and notches,
 * then unfold on the link marks, and end by refreshing the lists that own the shapes. An update
 * has the extra task of keeping seams alive: it moves them from replaced lines to their successors
 * while the old shapes still exist, and only then deletes the shapes that were dropped. GIDs tie
 * the records to pieces and lines throughout.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Avatar/Arrangement.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/DummyShape2DList.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Common/PacxGid.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"

#include <QString>
#include <algorithm>
#include <QXmlStreamWriter>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace Tandrel {
namespace {

// General format, 6 significant digits; QString::number ignores the user's locale.
}  // namespace

void Pattern::WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids)
{
    // A GID of 0 means that none was given yet. The new number is stored in the piece before it is
    // written, so the attribute, the gids list and any later export agree.
    if (GetGID() == 0)
        SetGID(TakeNextPacxGid());
    gids.push_back(GetGID());

    writer.writeStartElement(QStringLiteral("Instance"));
    writer.writeAttribute(QStringLiteral("GID"), QString::number(GetGID()));
    writer.writeAttribute(QStringLiteral("PatternName"), GetName());
    WritePlacementXml(writer);
    m_PrintTextures.WriteXml(writer, gids);
    m_Arrangement.WriteXml(writer);
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("BoundaryShape"));
    WriteXml(writer, false, gids);
    writer.writeEndElement();

    m_InternalShapes.WriteXml(writer, gids);
    // Points are taken in pairs, start then end. With 5 points k takes 0 and 2, and the fifth is
    // not written. Testing k + 1 against the size also holds for an empty list, where size() - 1
    // would wrap around.
    for (size_t k = 0; k + 1 < m_NotchPoints.size(); k += 2) {
        writer.writeEmptyElement(QStringLiteral("NotchPoint"));
        writer.writeAttribute(QStringLiteral("StartPointX"), PacxNumber(m_NotchPoints[k].x));
        writer.writeAttribute(QStringLiteral("StartPointY"), PacxNumber(m_NotchPoints[k].y));
        writer.writeAttribute(QStringLiteral("EndPointX"), PacxNumber(m_NotchPoints[k + 1].x));
        writer.writeAttribute(QStringLiteral("EndPointY"), PacxNumber(m_NotchPoints[k + 1].y));
    }
    // Both elements started in this method are closed by now, so this end belongs to an element
    // that was opened elsewhere.
    writer.writeEndElement();
}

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
    // Clearing the lowest bit rounds the count down to an even number: 5 points give 4, and 0 or 4
    // stay as they are.
    if (pairedCount != entry.m_NotchPoints.size())
        std::fprintf(stderr, "PACX pattern %u: a notch without end point is dropped.\n", instance.m_GID);
    m_NotchPoints.assign(entry.m_NotchPoints.begin(),
                                entry.m_NotchPoints.begin() + static_cast<std::ptrdiff_t>(pairedCount));

    m_Arrangement.SetFromPlacement(instance.m_Arrangement);

    // The marks name lines of the outline, so this can only run once the outline has been built.
    UnfoldOnLinkMarks(entry.m_LinkMarks);
    RebuildSeamNormalMaps();

    // The owning lists are filled after the unfold, so that whatever it put into the working lists
    // gets an owner as well.
    m_AllInternalShapes.assign(m_InternalShapes.begin(), m_InternalShapes.end());
    m_AllInternalShapes.SetOwnsElements(true);
    m_AllDummyShapes.assign(m_DummyShapes.begin(), m_DummyShapes.end());
    m_AllDummyShapes.SetOwnsElements(true);

    ResetVertexFlags(true);
    UpdatePinnedVertices();
    return true;
}

void Pattern::UnfoldOnLinkMarks(const std::vector<PacxLinkMark>& marks)
{
    // The piece was drawn as one half and unfolds on each named outline
    // line that is there. Nobody undoes an import, so the piece keeps
    // everything the unfold makes.
    for (const PacxLinkMark& mark : marks) {
        // The line is looked up anew for each mark, since the unfold for an earlier mark may have
        // changed the outline. A missing line skips that mark only.
        Line* axis = FindLineByGid(mark.m_LineGID);
        SetPickedLine(axis);
        if (axis == nullptr) {
            std::fprintf(stderr, "PACX pattern %u: fold line %u is not on the outline; not unfolded.\n", GetGID(),
                         mark.m_LineGID);
            continue;
        }
        // Each mark gets an empty record and empty lists, so what is adopted below comes from this
        // one unfold.
        ShapeOutlineState record;
        Shape2DList newShapes;
        DummyShape2DList newDummies;
        if (UnfoldOnLine(record, axis, newShapes, newDummies))
            AdoptCreatedOutline(record);
    }
}

void Pattern::UpdateFromPacx(const PacxPattern& entry, const PacxInstance& instance, PatternEditor* editor,
                             bool& modified, bool rebindSeams)
{
    // Records for another piece are ignored entirely, and modified keeps the value the caller gave
    // it.
    if (instance.m_GID != GetGID())
        return;
    SetLocalMatrix(instance.m_Transform);
    UpdateOutlineFromRecords(instance.m_GID, entry.m_Boundary.m_Lines, false, false, entry.m_Boundary.m_Closed,
                             modified);
    // Remembers the shapes from before the update. The list serves twice: to recognise seams that
    // still point at an old shape, and to find the shapes to delete at the end.
    const std::vector<Shape2D*> shapesBefore(m_AllInternalShapes.begin(), m_AllInternalShapes.end());
    m_InternalShapes.UpdateFromRecords(entry.m_InternalShapes, this, modified);
    m_NotchPoints = entry.m_NotchPoints;
    // As in BuildFromPacx, a last start point without an end is dropped, here without a message.
    if ((m_NotchPoints.size() & 1u) != 0)
        m_NotchPoints.pop_back();
    UnfoldOnLinkMarks(entry.m_LinkMarks);

    if (editor != nullptr && rebindSeams) {
        // Tells whether now replaces old: the owner must be the same, and then the link ID decides
        // if the new line has one, otherwise the GID. If now has link ID 7, an old line with link
        // ID 7 matches even when their GIDs differ.
        const auto sameIdentity = [](const Line* old, const Line* now) {
            if (old == nullptr || old == now || old->m_OwnerId != now->m_OwnerId)
                return false;
            return now->m_HasLinkId ? old->m_LinkId == now->m_LinkId : old->m_GID == now->m_GID;
        };
        // Only spans on this piece (its outline or an internal shape it had)
        // are re-pointed: a line of another piece never shares its identity.
        const auto onThisPiece = [&](const Shape2D* shape) {
            return shape == this || std::find(shapesBefore.begin(), shapesBefore.end(), shape) != shapesBefore.end() ||
                   std::find(m_InternalShapes.begin(), m_InternalShapes.end(), shape) != m_InternalShapes.end();
        };
        const auto rebind = [&](SeamLine& side, Line* now, Shape2D* shape) {
            if (!onThisPiece(side.m_pShape))
                return;
            bool moved = false;
            // Start and end are tested separately, because a span may begin on one line and finish
            // on another and each end has its own successor.
            for (Line** end : {&side.m_pStartLine, &side.m_pEndLine}) {
                if (sameIdentity(*end, now)) {
                    *end = now;
                    moved = true;
                }
            }
            // An internal shape may have been replaced along with its lines, so the side must name
            // the new one. For the outline the shape is the piece itself, which has not changed.
            if (moved && shape != this)
                side.m_pShape = shape;
        };
        for (SeamLinePair* pair : editor->GetSeamLinePairs()) {
            if (pair == nullptr)
                continue;
            const auto rebindShape = [&](Shape2D* shape) {
                for (Line* line : shape->GetLines()) {
                    rebind(pair->m_SideA, line, shape);
                    rebind(pair->m_SideB, line, shape);
                }
            };
            rebindShape(this);
            for (Shape2D* shape : m_InternalShapes)
                rebindShape(shape);
        }
    }
    // This has to follow the re-pointing, so that a seam whose lines were merely replaced is
    // judged by its new lines. It also runs when rebindSeams is false.
    if (editor != nullptr)
        editor->RemoveInvalidSeamLinePairs();

    // The replaced lines stay with their shapes, which own them: a seam
    // held outside the editor may still name one. The internal shapes the
    // file dropped go with the update.
    for (Shape2D* shape : shapesBefore) {
        // Deletion waits until here because the matching above reads the old lines through their
        // pointers.
        if (std::find(m_InternalShapes.begin(), m_InternalShapes.end(), shape) == m_InternalShapes.end())
            delete shape;
    }

    // Without the force flag the piece keeps its present arrangement. It also does so when no
    // arrangement point in the library has the given name; otherwise the first one with that name
    // ends the search.
    if (instance.m_Arrangement.m_ForceUpdate) {
        for (const Arrangement* point : Library::Instance().GetArrangements()) {
            if (point == nullptr || point->GetName() != instance.m_Arrangement.m_Name)
                continue;
            // The placement comes from the point; type, reverse flags,
            // orientation and offset from the instance.
            const PacxArrangement& record = instance.m_Arrangement;
            m_Arrangement.SetArrangementType(record.m_Type);
            m_Arrangement.SetUpDownReversed(record.m_UpDownReverse);
            m_Arrangement.SetLeftRightReversed(record.m_LeftRightReverse);
            m_Arrangement.SetOrientation(record.m_Orientation);
            m_Arrangement.SetOffset(record.m_Offset);
            Arrangement arrangement = m_Arrangement;
            arrangement.SetFromPlacement(record);
            SetArrangement(arrangement);
            break;
        }
    }

    m_DummyShapes.clear();
    m_AllDummyShapes.Clear(true);
    // This list still names the shapes deleted above, so it is emptied and filled again from the
    // shapes that remain.
    m_AllInternalShapes.clear();
    m_AllInternalShapes.assign(m_InternalShapes.begin(), m_InternalShapes.end());
    m_AllInternalShapes.SetOwnsElements(true);
    m_AllDummyShapes.SetOwnsElements(true);
    RebuildSeamNormalMaps();
    ResetVertexFlags(true);
}

}  // namespace Tandrel
