/*
 * Stores and loads the lines of a shape, with their control points, mesh vertices, springs,
 * elastic values, pins and notches, and exports their point order as XML. Lines name their end
 * points by index, so the shape's points must be loaded before the lines are read. LineList::Read
 * takes the count and has each Line::Read pick the binary or text form by stream version; the two
 * forms share the end point lookup. Counts are tested against the file before they drive a loop,
 * and a failed step returns false up to the list.
 */
#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "Common/PacxGid.h"

#include <QString>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace Tandrel {
namespace {

// Files up to this version stored weaker elastic strengths than the solver
// accepts; they read as the old default.
constexpr uint32_t kLastWeakStrengthVersion = 211;
constexpr float kMinimumOldStrength = 1.0e6f;

// The shape point at a stored index; null when the index names none.
Point* PointAt(const PointList& points, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return nullptr;
    return points[static_cast<size_t>(index)];
}

bool ResolveEndPoints(const PointList& points, int32_t start, int32_t end, Point*& startPoint, Point*& endPoint)
{
    startPoint = PointAt(points, start);
    endPoint = PointAt(points, end);
    if (startPoint == nullptr || endPoint == nullptr)
        return RefuseDamagedRecord("Line record", "an end point index lies outside the shape's points");
    return true;
}

// Kind of the control points a curve type reads with.
int32_t ControlPointKind(int32_t curveType) { return curveType == kCurveArc ? 4 : 2; }

bool ReadTextInt(FILE* file, int32_t& value)
{
    // The trailing space in the format also consumes line breaks, so the next read starts at a
    // token.
    int v = 0;
    if (std::fscanf(file, "%d ", &v) != 1)
        return false;
    value = v;
    return true;
}

}  // namespace

bool Line::Write(FILE* file) const
{
    trAssert(m_MeshVertexFlags.size() == m_MeshVertexIndices.size(), "Source/PatternEditor/Line", __LINE__);
    // The stored number is the point's m_Index, while reading takes it as a position in the
    // shape's point list, so the points must be numbered by position before lines are written. A
    // missing end point is stored as 0.
    const auto startIndex = static_cast<int32_t>(m_pStartPoint != nullptr ? m_pStartPoint->m_Index : 0);
    const auto endIndex = static_cast<int32_t>(m_pEndPoint != nullptr ? m_pEndPoint->m_Index : 0);

    // Fields go out in one fixed layout, the one ReadBinary expects from version 214 on, so a
    // change here needs a version-guarded step at the same place there. Once a write fails, ok
    // stays false and the short-circuit skips the remaining writes.
    bool ok = WriteI32(file, m_CurveType) && WriteU32(file, m_GID);
    switch (m_CurveType) {
    case kCurveStraight:
        ok = ok && WriteI32(file, startIndex) && WriteI32(file, endIndex);
        break;
    case kCurveQuadratic: {
        // A quadratic curve stores its control point as two bare floats instead of a point record;
        // without a control point the default vec2 is stored.
        const vec2 control = m_ControlPointList.empty() ? vec2() : m_ControlPointList[0]->m_Position;
        ok = ok && WriteI32(file, startIndex) && WriteI32(file, endIndex) && WriteF32(file, control.x) &&
             WriteF32(file, control.y);
        break;
    }
    case kCurveSpline:
    case kCurveBezier:
    case kCurveArc:
        ok = ok && WriteU32(file, static_cast<uint32_t>(m_ControlPointList.size())) && WriteI32(file, startIndex) &&
             WriteI32(file, endIndex);
        for (const Point* point : m_ControlPointList)
            ok = ok && point->Write(file);
        break;
    default:
        break;
    }

    ok = ok && WriteU32(file, static_cast<uint32_t>(m_MeshVertexIndices.size()));
    for (size_t i = 0; i < m_MeshVertexIndices.size(); ++i) {
        const bool flag = i < m_MeshVertexFlags.size() && m_MeshVertexFlags[i];
        ok = ok && WriteU32(file, m_MeshVertexIndices[i]) && WriteBool(file, flag);
    }
    ok = ok && WriteU32(file, static_cast<uint32_t>(m_SpringIndices.size()));
    for (uint32_t spring : m_SpringIndices)
        ok = ok && WriteU32(file, spring);
    ok = ok && WriteBool(file, m_Elastic) && WriteF32(file, m_ElasticStrength) && WriteF32(file, m_ElasticRatio);
    ok = ok && WriteU32(file, static_cast<uint32_t>(m_PinList.size()));
    for (const Pin* pin : m_PinList)
        ok = ok && pin->Write(file);
    ok = ok && WriteBool(file, m_HasLinkId) && WriteU32(file, m_LinkId) && WriteU32(file, m_OwnerId);
    ok = ok && WriteU32(file, static_cast<uint32_t>(m_NotchPoints.size()));
    for (const NotchPoint& notch : m_NotchPoints)
        ok = ok && WriteF32(file, notch.m_T);
    return ok;
}

bool Line::Read(FILE* file, uint32_t version, const PointList& shapePoints, int32_t ownerId,
                uint32_t& pinIdCounter)
{
    InitDefaults();
    // Text records hold no pins, which is why ReadText takes neither the owner id nor the counter.
    const bool ok = version >= 50 ? ReadBinary(file, version, shapePoints, ownerId, pinIdCounter)
                                  : ReadText(file, version, shapePoints);
    // A refused record leaves no half-bound line behind.
    if (!ok) {
        // Only the borrowed shape points are let go; control points and pins read so far stay in
        // this line's owned lists.
        m_pStartPoint = nullptr;
        m_pEndPoint = nullptr;
    }
    return ok;
}

bool Line::ReadBinary(FILE* file, uint32_t version, const PointList& shapePoints, int32_t ownerId,
                      uint32_t& pinIdCounter)
{
    int32_t curveType = 0;
    if (!ReadI32(file, curveType))
        return RefuseDamagedRecord("Line record", "the curve type is cut short");
    if (curveType < kCurveStraight || curveType > kCurveArc)
        return RefuseDamagedRecord("Line record", "the curve type lies outside 0 to 4");
    m_CurveType = curveType;
    if (version >= 64 && !ReadU32(file, m_GID))
        return RefuseDamagedRecord("Line record", "the gid is cut short");

    int32_t start = 0;
    int32_t end = 0;
    uint32_t controlCount = 0;
    // Spline, Bezier and arc are the types from kCurveSpline up, so the order of these constants
    // matters here and below.
    if (curveType >= kCurveSpline && !ReadU32(file, controlCount))
        return RefuseDamagedRecord("Line record", "the control point count is cut short");
    if (!ReadI32(file, start) || !ReadI32(file, end))
        return RefuseDamagedRecord("Line record", "the end point indices are cut short");
    if (!ResolveEndPoints(shapePoints, start, end, m_pStartPoint, m_pEndPoint))
        return false;

    // The owned list is the one that deletes, while m_ControlPointList holds the same pointers for
    // use. Each point enters both before it is read, so a refusal half way leaves no point without
    // an owner.
    m_OwnedControlPointList.SetOwnsElements(true);
    if (curveType == kCurveQuadratic) {
        vec2 control;
        if (!ReadF32(file, control.x) || !ReadF32(file, control.y))
            return RefuseDamagedRecord("Line record", "the control point is cut short");
        auto* point = new Point(control, false, 1);
        m_OwnedControlPointList.push_back(point);
        m_ControlPointList.push_back(point);
    } else if (curveType >= kCurveSpline) {
        if (!IsPlausibleCount(file, controlCount, version >= 91 ? 12 : 8))
            return RefuseDamagedRecord("Line record", "the control point count exceeds the file");
        for (uint32_t i = 0; i < controlCount; ++i) {
            auto* point = new Point(vec2(), false, ControlPointKind(curveType));
            m_OwnedControlPointList.push_back(point);
            m_ControlPointList.push_back(point);
            // The curve type decides the kind, so the value given to the constructor is put back
            // over whatever Read leaves there.
            const int64_t kind = point->m_Kind;
            // Before version 91 control points are read in the layout of version 50, whatever the
            // stream says: a version 80 stream reads them as 50, a version 100 stream as 100.
            if (!point->Read(file, version >= 91 ? version : 50))
                return RefuseDamagedRecord("Line record", "a control point is cut short");
            point->m_Kind = kind;
        }
        m_ControlPointList.RenumberPoints();
    }

    m_MeshVertexIndices.clear();
    m_MeshVertexFlags.clear();
    uint32_t count = 0;
    const uint64_t vertexBytes = version >= 72 ? 5 : 4;
    // The count is tested before reserve uses it: a damaged count of 4294967295 would otherwise
    // ask for about 16 GiB for the indices alone.
    if (!ReadU32(file, count) || !IsPlausibleCount(file, count, vertexBytes))
        return RefuseDamagedRecord("Line record", "the mesh vertex count exceeds the file");
    m_MeshVertexIndices.reserve(count);
    m_MeshVertexFlags.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        // Streams before version 72 hold no flags, and their vertices all count as flagged.
        bool flag = true;
        if (!ReadU32(file, index) || (version >= 72 && !ReadBool(file, flag)))
            return RefuseDamagedRecord("Line record", "the mesh vertices are cut short");
        m_MeshVertexIndices.push_back(index);
        m_MeshVertexFlags.push_back(flag);
    }
    if (!ReadU32(file, count) || !IsPlausibleCount(file, count, 4))
        return RefuseDamagedRecord("Line record", "the spring count exceeds the file");
    m_SpringIndices.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadU32(file, m_SpringIndices[i]))
            return RefuseDamagedRecord("Line record", "the springs are cut short");
    }
    if (!ReadBool(file, m_Elastic) || !ReadF32(file, m_ElasticStrength) || !ReadF32(file, m_ElasticRatio))
        return RefuseDamagedRecord("Line record", "the elastic values are cut short");

    if (version >= 70) {
        m_PinList.clear();
        m_OwnedPinList.SetOwnsElements(true);
        if (!ReadU32(file, count) || !IsPlausibleCount(file, count, Pin::RecordBytes(version)))
            return RefuseDamagedRecord("Line record", "the pin count exceeds the file");
        for (uint32_t i = 0; i < count; ++i) {
            auto* pin = new Pin(0.0f, 0, 0, ownerId);
            // The pin gets its owner before it is read, but joins m_PinList only when complete, so
            // that list holds no half-read pin.
            m_OwnedPinList.push_back(pin);
            if (!pin->Read(file, version, pinIdCounter))
                return RefuseDamagedRecord("Line record", "a pin is cut short");
            m_PinList.push_back(pin);
        }
    }
    if (version >= 85 &&
        (!ReadBool(file, m_HasLinkId) || !ReadU32(file, m_LinkId) || !ReadU32(file, m_OwnerId)))
        return RefuseDamagedRecord("Line record", "the link ids are cut short");
    // This is a lower bound, not a reset: at version 211 a stored 2.0e5 becomes 1.0e6 while 3.0e6
    // stays, and at version 212 the 2.0e5 stays too.
    if (version <= kLastWeakStrengthVersion && m_ElasticStrength < kMinimumOldStrength)
        m_ElasticStrength = kMinimumOldStrength;
    if (version >= 214) {
        if (!ReadU32(file, count) || !IsPlausibleCount(file, count, 4))
            return RefuseDamagedRecord("Line record", "the notch count exceeds the file");
        m_NotchPoints.clear();
        for (uint32_t i = 0; i < count; ++i) {
            float t = 0.0f;
            if (!ReadF32(file, t))
                return RefuseDamagedRecord("Line record", "the notches are cut short");
            // Only the t value is in the stream; the line a notch belongs to is the one being
            // read, so it is passed in here.
            m_NotchPoints.emplace_back(this, t);
        }
    }
    return true;
}

bool Line::ReadText(FILE* file, uint32_t version, const PointList& shapePoints)
{
    // fscanf follows the decimal sign of the current locale; under one with a comma, 0.5 would
    // stop after the 0. The guard covers ReadMeshAndSprings too, which is called while it is
    // alive.
    ScopedCNumericLocale cLocale;
    // Keywords are at most 15 characters; a longer word is damage, not a
    // keyword to cut.
    char keyword[17] = {};
    // The width of 16 leaves room to notice a word one character too long. With a width of 15,
    // QUADRATIC_CURVEX would pass as QUADRATIC_CURVE and leave the X for the next read.
    if (std::fscanf(file, "%16s ", keyword) != 1)
        return RefuseDamagedRecord("Line record", "the curve keyword is missing");
    if (std::strlen(keyword) > 15)
        return RefuseDamagedRecord("Line record", "the curve keyword is longer than 15 characters");

    // Minus one stands for no match. There is no keyword for an arc, so a text record yields only
    // straight, quadratic, spline and Bezier lines.
    int32_t curveType = -1;
    if (std::strcmp(keyword, "CURVE") == 0 || std::strcmp(keyword, "QUADRATIC_CURVE") == 0)
        curveType = kCurveQuadratic;
    else if (std::strcmp(keyword, "LINE") == 0 || std::strcmp(keyword, "STRAIGHT") == 0)
        curveType = kCurveStraight;
    else if (std::strcmp(keyword, "CUBIC_CURVE") == 0)
        curveType = kCurveSpline;
    else if (std::strcmp(keyword, "CUBIC_BEZIER") == 0)
        curveType = kCurveBezier;
    if (curveType < 0)
        return RefuseDamagedRecord("Line record", "the curve keyword is unknown");
    m_CurveType = curveType;

    int32_t start = 0;
    int32_t end = 0;
    m_OwnedControlPointList.SetOwnsElements(true);
    if (curveType == kCurveQuadratic) {
        float x = 0.0f;
        float y = 0.0f;
        int s = 0;
        int e = 0;
        if (std::fscanf(file, "%d %d %f %f ", &s, &e, &x, &y) != 4)
            return RefuseDamagedRecord("Line record", "the quadratic geometry is damaged");
        start = s;
        end = e;
        auto* point = new Point(vec2(x, y), false, 1);
        m_OwnedControlPointList.push_back(point);
        m_ControlPointList.push_back(point);
    } else if (curveType == kCurveStraight) {
        if (!ReadTextInt(file, start) || !ReadTextInt(file, end))
            return RefuseDamagedRecord("Line record", "the straight geometry is damaged");
    } else {
        int32_t n = 0;
        if (!ReadTextInt(file, n) || !ReadTextInt(file, start) || !ReadTextInt(file, end))
            return RefuseDamagedRecord("Line record", "the curve geometry is damaged");
        // Two numbers of at least two characters each per control point.
        if (n < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(n), 4))
            return RefuseDamagedRecord("Line record", "the control point count exceeds the file");
        for (int32_t i = 0; i < n; ++i) {
            float x = 0.0f;
            float y = 0.0f;
            if (std::fscanf(file, "%f %f ", &x, &y) != 2)
                return RefuseDamagedRecord("Line record", "a control point is damaged");
            auto* point = new Point(vec2(x, y), false, 2);
            m_OwnedControlPointList.push_back(point);
            m_ControlPointList.push_back(point);
        }
        m_ControlPointList.RenumberPoints();
    }
    if (!ResolveEndPoints(shapePoints, start, end, m_pStartPoint, m_pEndPoint))
        return false;
    return ReadMeshAndSprings(file, version, true);
}

bool Line::ReadMeshAndSprings(FILE* file, uint32_t version, bool /*text*/)
{
    m_MeshVertexIndices.clear();
    m_MeshVertexFlags.clear();
    int32_t count = 0;
    if (!ReadTextInt(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), 2))
        return RefuseDamagedRecord("Line record", "the mesh vertex count is damaged");
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = 0;
        if (!ReadTextInt(file, index))
            return RefuseDamagedRecord("Line record", "a mesh vertex index is damaged");
        m_MeshVertexIndices.push_back(static_cast<uint32_t>(index));
        m_MeshVertexFlags.push_back(true);
    }
    // Before version 35 there are no springs or elastic values in the record, so the elastic
    // members keep what they had after InitDefaults.
    if (version >= 35) {
        if (!ReadTextInt(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), 2))
            return RefuseDamagedRecord("Line record", "the spring count is damaged");
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = 0;
            if (!ReadTextInt(file, index))
                return RefuseDamagedRecord("Line record", "a spring index is damaged");
            m_SpringIndices.push_back(static_cast<uint32_t>(index));
        }
        int elastic = 0;
        float strength = 0.0f;
        float ratio = 0.0f;
        if (std::fscanf(file, "%d %f %f ", &elastic, &strength, &ratio) != 3)
            return RefuseDamagedRecord("Line record", "the elastic values are damaged");
        m_Elastic = elastic != 0;
        m_ElasticStrength = strength;
        m_ElasticRatio = ratio;
    }
    // No version test is needed, since text streams are below version 50 and so within the range
    // that gets the minimum.
    if (m_ElasticStrength < kMinimumOldStrength)
        m_ElasticStrength = kMinimumOldStrength;
    return true;
}

void Line::WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids, uint32_t& runningIndex)
{
    writer.writeStartElement(QStringLiteral("Line"));
    // A line without a gid takes a new one and keeps it, so a second export writes the same
    // number. This is why the method is not const.
    if (m_GID == 0)
        m_GID = TakeNextPacxGid();
    writer.writeAttribute(QStringLiteral("GID"), QString::number(m_GID));
    gids.push_back(m_GID);
    writer.writeAttribute(QStringLiteral("Type"), QString::number(m_CurveType));
    auto writeIndex = [&writer](uint32_t index) {
        writer.writeStartElement(QStringLiteral("PointIndex"));
        writer.writeAttribute(QStringLiteral("Index"), QString::number(index));
        writer.writeEndElement();
    };
    writeIndex(m_pStartPoint != nullptr ? m_pStartPoint->m_Index : 0);
    // Control points are numbered by the caller's running counter, not by m_Index. With end points
    // 0 and 1, two control points and a counter of 4, the line writes 0 4 5 1 and leaves the
    // counter at 6. LineList::WriteXml passes the same counter on, so the numbers do not repeat
    // across its lines.
    for (size_t i = 0; i < m_ControlPointList.size(); ++i)
        writeIndex(runningIndex++);
    writeIndex(m_pEndPoint != nullptr ? m_pEndPoint->m_Index : 0);
    writer.writeEndElement();
}

size_t Line::DropPinsOutside(uint32_t vertexCount)
{
    auto isInvalid = [vertexCount](const Pin* pin) {
        // With 10 vertices index 9 stays, while 10 and -1 go. Null entries are kept.
        return pin != nullptr && (pin->m_VertexIndex < 0 || static_cast<uint32_t>(pin->m_VertexIndex) >= vertexCount);
    };
    std::vector<Pin*> doomed;
    for (Pin* pin : m_OwnedPinList) {
        if (isInvalid(pin))
            doomed.push_back(pin);
    }
    // Both lists hold the same pointers and the test reads through them, so both are purged before
    // the first delete. Collecting from the owned list alone avoids deleting a pin twice for being
    // in both.
    std::erase_if(m_PinList, isInvalid);
    std::erase_if(m_OwnedPinList, isInvalid);
    for (Pin* pin : doomed)
        delete pin;
    return doomed.size();
}

// ---- Line lists -------------------------------------------------------------------

bool LineList::Write(FILE* file) const
{
    bool ok = WriteU32(file, static_cast<uint32_t>(size()));
    for (const Line* line : *this)
        ok = ok && line->Write(file);
    return ok;
}

bool LineList::Read(FILE* file, uint32_t version, const PointList& shapePoints, int32_t ownerId,
                    uint32_t& pinIdCounter)
{
    Clear(true);
    uint64_t count = 0;
    if (version >= 50) {
        // The 29 bytes below are the type (4), two end point indices (8), the mesh vertex and
        // spring counts (8), the elastic flag (1) and two floats (8); the gid comes only with
        // version 64.
        uint32_t stored = 0;
        // A line record is at least 29 bytes (version 50, straight, empty lists).
        if (!ReadU32(file, stored) || !IsPlausibleCount(file, stored, 29))
            return RefuseDamagedRecord("Line record", "the line count exceeds the file");
        count = stored;
    } else {
        ScopedCNumericLocale cLocale;
        int stored = 0;
        if (std::fscanf(file, "LineCount: %d\n", &stored) != 1 || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), 8))
            return RefuseDamagedRecord("Line record", "the line count is damaged");
        count = static_cast<uint64_t>(stored);
    }
    for (uint64_t i = 0; i < count; ++i) {
        auto* line = new Line();
        // The line joins the list only after a full read, so a refused one is deleted here. Lines
        // read before it stay in the list, and false tells the caller that the list is incomplete.
        if (!line->Read(file, version, shapePoints, ownerId, pinIdCounter)) {
            delete line;
            return false;
        }
        push_back(line);
    }
    if (version < 50) {
        ScopedCNumericLocale cLocale;
        // The newline in the format skips any run of white space, so the next read starts at a
        // visible character. No value is converted, so the result tells nothing of use.
        const int ignored = std::fscanf(file, "\n");
        (void)ignored;
    }
    return true;
}

void LineList::WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids, uint32_t& runningIndex)
{
    for (Line* line : *this)
        line->WriteXml(writer, gids, runningIndex);
}

}  // namespace Tandrel
