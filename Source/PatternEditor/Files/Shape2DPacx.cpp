/*
 * Writes 2D shapes and their outlines as PACX XML, builds or updates them from PACX line records,
 * and tells whether an outline differs from given points and line ids. Export renumbers points and
 * lines, then puts corner points and control points into one list, followed by the lines. On
 * import a new shape is filled in place, while a known one gets its outline built aside and
 * swapped in once it is complete. The list methods go through the records one by one, carry on
 * past a refused one and return false at the end. Whatever replaces m_Points and m_Lines must call
 * RefreshStores afterwards.
 */
#include "Ingredient/Transformer.h"
#include "Common/PacxGid.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <QString>
#include <QXmlStreamWriter>
#include <cmath>
#include <memory>

namespace Tandrel {
namespace {

constexpr float kOutlineTolerance = 0.1f;

bool RefusePacx(const char* what)
{
    std::fprintf(stderr, "PACX shape: %s; the shape is left as it was.\n", what);
    return false;
}

// Compares each axis by itself, so the tolerance is a square and not a circle: points 0.08 apart
// on both axes count as near although they lie about 0.11 apart.
bool IsNear(const vec2& a, const vec2& b)
{
    return std::fabs(a.x - b.x) <= kOutlineTolerance && std::fabs(a.y - b.y) <= kOutlineTolerance;
}

bool HasId(const std::vector<uint32_t>& ids, uint32_t id)
{
    for (uint32_t value : ids) {
        if (value == id)
            return true;
    }
    return false;
}

// The control data of a line record: every point between its first and last.
void CollectControlData(const PacxLineRecord& record, std::vector<vec2>& positions,
                        std::vector<std::vector<vec2>>& sizePositions)
{
    if (record.m_CurveType == 0)
        return;
    // The bound is written k + 1 < size because size() - 1 would wrap around for an empty record.
    // Four points yield points 1 and 2; two points yield none.
    for (size_t k = 1; k + 1 < record.m_Points.size(); ++k) {
        positions.push_back(record.m_Points[k].m_Position);
        sizePositions.push_back(record.m_Points[k].m_SizePositions);
    }
}

}  // namespace

// With asElement false, no GID, hole flag or placement is written and the point list lands in the
// element the caller has open.
void Shape2D::WriteXml(QXmlStreamWriter& writer, bool asElement, std::vector<uint32_t>& gids)
{
    if (asElement) {
        writer.writeStartElement(QStringLiteral("InternalShape"));
        // Zero means that no GID was given yet. The new one is kept in the shape, so a later
        // export writes the same number.
        if (m_GID == 0)
            m_GID = TakeNextPacxGid();
        writer.writeAttribute(QStringLiteral("GID"), QString::number(m_GID));
        gids.push_back(m_GID);
        writer.writeAttribute(QStringLiteral("Hole"), m_Hole ? QStringLiteral("true") : QStringLiteral("false"));
        WritePlacementXml(writer);
    }
    WritePointListXml(writer, gids);
    if (asElement)
        writer.writeEndElement();
}

void Shape2D::WritePlacementXml(QXmlStreamWriter& writer) const
{
    const mat3& m = GetLocalMatrix();
    // The translation sits in elements 6 and 7, so the matrix is stored column by column; taking
    // 0, 3, 1, 4 writes its 2x2 part row by row.
    writer.writeAttribute(QStringLiteral("R0"), PacxNumber(m[0]));
    writer.writeAttribute(QStringLiteral("R1"), PacxNumber(m[3]));
    writer.writeAttribute(QStringLiteral("R2"), PacxNumber(m[1]));
    writer.writeAttribute(QStringLiteral("R3"), PacxNumber(m[4]));
    writer.writeAttribute(QStringLiteral("X"), PacxNumber(m[6]));
    writer.writeAttribute(QStringLiteral("Y"), PacxNumber(m[7]));
}

void Shape2D::WritePointListXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids)
{
    m_Points.RenumberPoints();
    m_Lines.RenumberLines();
    writer.writeStartElement(QStringLiteral("PointList"));
    writer.writeAttribute(QStringLiteral("Size"), QStringLiteral("M"));
    m_Points.WriteXml(writer);
    m_Lines.WriteControlPointsXml(writer);
    writer.writeEndElement();
    // The control points follow the corner points in the same list, so with four corner points the
    // running index starts at 4.
    auto runningIndex = static_cast<uint32_t>(m_Points.size());
    m_Lines.WriteXml(writer, gids, runningIndex);
}

// With setHole true, patternGid is only handed on as the owner of the lines, and the caller must
// set the shape's own GID afterwards; with false it becomes the shape's GID. The old outline is
// dropped before the new one is known to fit, so a failure leaves the shape empty.
bool Shape2D::InitFromRecord(uint32_t patternGid, const float transform[9], const std::vector<PacxLineRecord>& lines,
                             bool setHole, bool hole, bool closed)
{
    if (setHole) {
        m_Hole = hole;
        ResetColor();
    } else {
        m_GID = patternGid;
    }
    mat3 local;
    for (int i = 0; i < 9; ++i)
        local[i] = transform[i];
    SetLocalMatrix(local);

    m_Points.clear();
    m_Lines.clear();
    m_PointStore.Clear(true);
    m_LineStore.Clear(true);
    std::vector<SizedPoint> records;
    for (const PacxLineRecord& line : lines) {
        // Every record adds all its points, so a corner that ends one line and starts the next
        // goes in twice: two joined lines of two points each give four entries.
        for (const PacxPointRecord& point : line.m_Points)
            records.push_back({point.m_SizePositions, point.m_Position});
    }
    m_Points.AppendSizedPoints(std::move(records));
    const bool ok = m_Lines.BuildFromOutlineRecords(lines, m_Points, closed, patternGid);
    if (ok) {
        DropCurvePoints();
        RefreshStores();
        UpdateGeometry(true);
        return true;
    }
    // Lines that did not fit are unbound: drop the whole outline.
    for (Line* line : m_Lines)
        delete line;
    m_Lines.clear();
    for (Point* point : m_Points)
        delete point;
    m_Points.clear();
    // Needed on this path too: with both lists empty, the stores keep no pointers to the points
    // and lines just deleted.
    RefreshStores();
    return RefusePacx("a line record does not fit the outline points");
}

bool Shape2D::UpdateOutlineFromRecords(uint32_t gid, const std::vector<PacxLineRecord>& lines, bool internalShape,
                                       bool hole, bool closed, bool& modified)
{
    // Records meant for another shape are no failure: nothing changes and modified keeps its
    // value.
    if (gid != m_GID)
        return true;
    if (lines.empty())
        return RefusePacx("an outline without lines");
    // Checked for all records up front, because the loop below takes the front and back of each as
    // two separate end points.
    for (const PacxLineRecord& record : lines) {
        if (record.m_Points.size() < 2)
            return RefusePacx("a line record without two points");
    }

    uint32_t ownerId = m_GID;
    if (internalShape) {
        const Pattern* pattern = FindOwningPattern(this);
        ownerId = pattern != nullptr ? pattern->GetGID() : 0;
    }

    // The new outline is built aside and only taken when every line fits.
    PointList points(true);
    LineList built;
    built.SetOwnsElements(true);
    const size_t n = lines.size();
    for (size_t i = 0; i < n; ++i) {
        const PacxLineRecord& record = lines[i];
        const vec2& first = record.m_Points.front().m_Position;
        const vec2& last = record.m_Points.back().m_Position;
        const Line* existing = FindLineByGid(static_cast<uint32_t>(record.m_GID));
        const int64_t kind = existing != nullptr ? 0 : record.m_CurveType;
        size_t endIndex = 0;
        // Line i starts at point i, and each line adds only its end. Four lines of a closed
        // outline give points 0 to 3, the last line returning to 0; four lines of an open one give
        // points 0 to 4.
        if (i == 0) {
            points.push_back(new Point(first, false, static_cast<int32_t>(kind)));
            // A single Bezier curve that ends exactly where it starts needs one point only, and
            // the line then uses index 0 for both ends. The comparison is exact, without the
            // outline tolerance.
            const bool oneClosedCurve = existing != nullptr && closed && first.x == last.x && first.y == last.y &&
                                        record.m_CurveType == kCurveBezier;
            if (!oneClosedCurve) {
                points.push_back(new Point(last, false, static_cast<int32_t>(kind)));
                endIndex = 1;
            }
        } else if (closed && i + 1 == n) {
            endIndex = 0;
        } else {
            points.push_back(new Point(last, false, static_cast<int32_t>(kind)));
            endIndex = i + 1;
        }
        // Catches, for example, a first record that closes on itself but is followed by others:
        // only one point was added for it, so the second line finds its start or end index out of
        // range.
        if (i >= points.size() || endIndex >= points.size())
            return RefusePacx("a line record does not follow the outline");

        std::vector<vec2> positions;
        std::vector<std::vector<vec2>> sizePositions;
        CollectControlData(record, positions, sizePositions);
        auto* line = new Line();
        // Works on a copy, since a later record can still refuse the update and the current
        // outline must then be intact.
        if (existing != nullptr) {
            *line = *existing;
            line->ReleaseContents();
            line->InitFromPositions(points[i], points[endIndex], positions, record.m_CurveType, false,
                                    static_cast<uint32_t>(record.m_GID), 0, ownerId, sizePositions);
        } else {
            line->InitFromPositions(points[i], points[endIndex], positions, record.m_CurveType, false,
                                    static_cast<uint32_t>(record.m_GID), 0, ownerId, {});
        }
        built.push_back(line);
    }

    // From here on nothing can refuse the update. The flag is only ever set, never reset, so one
    // variable can gather the result over several shapes.
    modified = true;
    if (internalShape && hole != m_Hole)
        m_Hole = hole;

    // The replaced lines stay alive for whoever still refers to them, but
    // their end points go with the old outline.
    m_PreviousOutlineLines.SetOwnsElements(true);
    for (Line* line : m_LineStore) {
        line->m_pStartPoint = nullptr;
        line->m_pEndPoint = nullptr;
        m_PreviousOutlineLines.push_back(line);
    }
    // A plain clear, because the lines now belong to m_PreviousOutlineLines. The points were not
    // handed on, so their store gets Clear(true).
    m_LineStore.clear();
    m_Lines.clear();
    m_Points.clear();
    m_PointStore.Clear(true);

    m_Points.insert(m_Points.end(), points.begin(), points.end());
    // The points now belong to the shape. The local list owns its elements, so it must be emptied
    // before it goes out of scope; the same holds for built.
    points.clear();
    m_Lines.insert(m_Lines.end(), built.begin(), built.end());
    built.clear();
    m_Lines.RenumberLines();
    m_Points.RenumberPoints();
    RefreshStores();
    UpdateGeometry(true);
    m_ModificationMode = 6;
    return true;
}

// Goes from cheap to detailed: line ids, number of corners, corner positions, then control points.
// A kind of 0 marks a corner, and the entries up to the next corner are the control points of the
// line starting there.
bool Shape2D::DiffersFromOutline(std::vector<vec2> positions, std::vector<int32_t> kinds,
                                 const std::vector<uint32_t>& idsA, const std::vector<uint32_t>& idsB) const
{
    for (const Line* line : m_Lines) {
        if (!HasId(idsA, line->m_GID) && !HasId(idsB, line->m_GID))
            return true;
    }
    // The loop above finds lines that neither id list names; this one finds ids without a line.
    // Both directions are needed to notice added as well as removed lines.
    for (const std::vector<uint32_t>* ids : {&idsA, &idsB}) {
        for (uint32_t id : *ids) {
            if (FindLineByGid(id) == nullptr)
                return true;
        }
    }
    const size_t count = std::min(positions.size(), kinds.size());
    std::vector<size_t> corners;
    for (size_t i = 0; i < count; ++i) {
        if (kinds[i] == 0)
            corners.push_back(i);
    }
    // Must come before the position check, which uses the same index for m_Points and corners.
    if (corners.size() != m_Points.size())
        return true;
    std::vector<size_t> runs;
    for (size_t c = 0; c < corners.size(); ++c) {
        // The last run reaches to the end of the data. Kinds 0, 2, 2, 0 give corners 0 and 3 and
        // runs of 2 and 0.
        const size_t next = c + 1 < corners.size() ? corners[c + 1] : count;
        runs.push_back(next - corners[c] - 1);
    }
    for (size_t k = 0; k < m_Points.size(); ++k) {
        if (!IsNear(m_Points[k]->m_Position, positions[corners[k]]))
            return true;
    }
    for (size_t l = 0; l < m_Lines.size(); ++l) {
        const Line* line = m_Lines[l];
        if (l >= corners.size() || line->m_ControlPointList.size() != runs[l])
            return true;
        for (size_t m = 0; m < line->m_ControlPointList.size(); ++m) {
            const size_t at = corners[l] + 1 + m;
            if (at >= count || !IsNear(line->m_ControlPointList[m]->m_Position, positions[at]))
                return true;
        }
    }
    return false;
}

// ---- Shape lists ----------------------------------------------------------------------

void Shape2DList::WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids) const
{
    for (Shape2D* shape : *this)
        shape->WriteXml(writer, true, gids);
}

bool Shape2DList::CreateFromRecords(const std::vector<PacxShapeRecord>& records, Shape2D* owner)
{
    bool ok = true;
    const uint32_t ownerGid = owner != nullptr ? owner->GetGID() : 0;
    for (const PacxShapeRecord& record : records) {
        auto shape = std::make_unique<Shape2D>();
        if (!shape->InitFromRecord(ownerGid, record.m_Transform, record.m_Lines, true, record.m_Hole,
                                   record.m_Closed)) {
            ok = false;
            continue;
        }
        // InitFromRecord leaves the GID alone when it sets the hole flag, so it is assigned here.
        shape->SetGID(record.m_GID);
        Shape2D* added = shape.release();
        push_back(added);
        if (owner != nullptr)
            owner->AddChild(added);
    }
    return ok;
}

bool Shape2DList::UpdateFromRecords(const std::vector<PacxShapeRecord>& records, Shape2D* owner, bool& modified)
{
    bool ok = true;
    const uint32_t ownerGid = owner != nullptr ? owner->GetGID() : 0;
    for (const PacxShapeRecord& record : records) {
        if (Shape2D* shape = FindByGid(record.m_GID)) {
            // The update stands before && ok so that it still runs after an earlier record has
            // failed.
            ok = shape->UpdateOutlineFromRecords(record.m_GID, record.m_Lines, true, record.m_Hole, record.m_Closed,
                                                 modified) &&
                 ok;
            continue;
        }
        modified = true;
        auto shape = std::make_unique<Shape2D>();
        if (!shape->InitFromRecord(ownerGid, record.m_Transform, record.m_Lines, true, record.m_Hole,
                                   record.m_Closed)) {
            ok = false;
            continue;
        }
        shape->SetGID(record.m_GID);
        Shape2D* added = shape.release();
        push_back(added);
        if (owner != nullptr)
            owner->AddChild(added);
    }
    for (size_t i = 0; i < size();) {
        Shape2D* shape = (*this)[i];
        bool named = false;
        // A shape whose update was refused is still named by its record and therefore stays, with
        // its old outline.
        for (const PacxShapeRecord& record : records)
            named = named || record.m_GID == shape->GetGID();
        if (named) {
            // The index moves on only for a kept shape; after an erase the next shape has already
            // slid into position i.
            ++i;
            continue;
        }
        modified = true;
        shape->DetachFromParent();
        erase(begin() + static_cast<std::ptrdiff_t>(i));
    }
    return ok;
}

}  // namespace Tandrel
