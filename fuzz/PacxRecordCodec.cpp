/*
 * Turns fuzz bytes into a pattern entry and an entry back into bytes. Decode and Encode walk the
 * same fields in the same order, with the nested line lists going through DecodeLines and
 * Writer::Lines. No marker separates the fields, so one added, dropped or moved on one side shifts
 * what follows it and has to change on the other side too. Counts are reduced by a modulus on
 * reading, which is how arbitrary bytes still give short lists.
 */
#include "PacxRecordCodec.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tandrel::Fuzz {
namespace {

// The limits are inclusive, as the readers take a byte modulo limit + 1: for lines, 25 % 13 gives
// 12 and 13 gives 0. Encode writes counts unreduced, so an entry meant to be read back has to stay
// within them.
constexpr int kMaxLines = 12;
constexpr int kMaxPointsPerLine = 6;
constexpr int kMaxSizePositions = 3;
constexpr int kMaxShapes = 3;
constexpr int kMaxNotches = 4;
constexpr int kMaxLinkMarks = 3;
constexpr int16_t kNaNCode = std::numeric_limits<int16_t>::min();

float DecodeCoordinate(FuzzInput& input)
{
    const auto code = static_cast<int16_t>(input.TakeU16());
    // The code 100 gives 12.5 and -4 gives -0.5.
    return code == kNaNCode ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(code) / 8.0f;
}

vec2 DecodePosition(FuzzInput& input)
{
    // x is read in a statement of its own because the order in which arguments are evaluated is
    // not fixed, and both reads take bytes from the input.
    const float x = DecodeCoordinate(input);
    return vec2(x, DecodeCoordinate(input));
}

std::vector<PacxLineRecord> DecodeLines(FuzzInput& input)
{
    std::vector<PacxLineRecord> lines(input.TakeByte() % (kMaxLines + 1));
    for (PacxLineRecord& line : lines) {
        line.m_GID = input.TakeByte();
        line.m_CurveType = static_cast<int8_t>(input.TakeByte());
        line.m_Points.resize(input.TakeByte() % (kMaxPointsPerLine + 1));
        for (PacxPointRecord& point : line.m_Points) {
            point.m_Position = DecodePosition(input);
            point.m_SizePositions.resize(input.TakeByte() % (kMaxSizePositions + 1));
            for (vec2& sized : point.m_SizePositions)
                sized = DecodePosition(input);
        }
    }
    return lines;
}

class Writer {
public:
    // Keeps the low eight bits: a curve type of -1 goes out as 0xFF, which DecodeLines casts back
    // to -1.
    void Byte(int value) { m_bytes.append(static_cast<char>(value & 0xFF)); }
    void Coordinate(float value)
    {
        // 12.5 becomes 100 and goes out as 0x64 0x00; NaN becomes -32768 and goes out as 0x00
        // 0x80. Values have to lie within 4095.875 of zero to keep their meaning in 16 bits.
        const int code = std::isnan(value) ? kNaNCode : static_cast<int>(std::lround(value * 8.0f));
        Byte(code);
        Byte(code >> 8);
    }
    void Position(const vec2& p)
    {
        Coordinate(p.x);
        Coordinate(p.y);
    }
    void Lines(const std::vector<PacxLineRecord>& lines)
    {
        Byte(static_cast<int>(lines.size()));
        for (const PacxLineRecord& line : lines) {
            Byte(line.m_GID);
            Byte(line.m_CurveType);
            Byte(static_cast<int>(line.m_Points.size()));
            for (const PacxPointRecord& point : line.m_Points) {
                Position(point.m_Position);
                Byte(static_cast<int>(point.m_SizePositions.size()));
                for (const vec2& sized : point.m_SizePositions)
                    Position(sized);
            }
        }
    }
    QByteArray m_bytes;
};

}  // namespace

PacxPattern PacxRecordCodec::Decode(FuzzInput& input)
{
    PacxPattern entry;
    PacxInstance instance;
    instance.m_GID = input.TakeByte();
    instance.m_PatternName = QStringLiteral("Piece");
    entry.m_Instances.push_back(instance);
    entry.m_Boundary.m_Closed = (input.TakeByte() & 1) != 0;
    entry.m_Boundary.m_Lines = DecodeLines(input);
    entry.m_InternalShapes.resize(input.TakeByte() % (kMaxShapes + 1));
    for (PacxShapeRecord& shape : entry.m_InternalShapes) {
        shape.m_GID = input.TakeByte();
        const uint8_t flags = input.TakeByte();
        shape.m_Hole = (flags & 1) != 0;
        shape.m_Closed = (flags & 2) != 0;
        // Two entries of the transform travel in the bytes; the others keep the record's defaults.
        shape.m_Transform[6] = DecodeCoordinate(input);
        shape.m_Transform[7] = DecodeCoordinate(input);
        shape.m_Lines = DecodeLines(input);
    }
    // Notch points come in pairs, so the byte counts pairs: 3 gives six points.
    entry.m_NotchPoints.resize(2 * (input.TakeByte() % (kMaxNotches + 1)));
    for (vec2& point : entry.m_NotchPoints)
        point = DecodePosition(input);
    entry.m_LinkMarks.resize(input.TakeByte() % (kMaxLinkMarks + 1));
    for (PacxLinkMark& mark : entry.m_LinkMarks)
        mark.m_LineGID = input.TakeByte();
    return entry;
}

QByteArray PacxRecordCodec::Encode(const PacxPattern& entry)
{
    Writer out;
    // One instance is encoded, by the low byte of its GID. Its name is left out, since Decode sets
    // a fixed one.
    out.Byte(entry.m_Instances.empty() ? 0 : static_cast<int>(entry.m_Instances.front().m_GID));
    out.Byte(entry.m_Boundary.m_Closed ? 1 : 0);
    out.Lines(entry.m_Boundary.m_Lines);
    out.Byte(static_cast<int>(entry.m_InternalShapes.size()));
    for (const PacxShapeRecord& shape : entry.m_InternalShapes) {
        out.Byte(static_cast<int>(shape.m_GID));
        out.Byte((shape.m_Hole ? 1 : 0) | (shape.m_Closed ? 2 : 0));
        out.Coordinate(shape.m_Transform[6]);
        out.Coordinate(shape.m_Transform[7]);
        out.Lines(shape.m_Lines);
    }
    out.Byte(static_cast<int>(entry.m_NotchPoints.size() / 2));
    // An odd point at the end is left out, in step with the halved count above: five points give a
    // count of 2 and four positions.
    for (size_t i = 0; i + 1 < entry.m_NotchPoints.size(); i += 2) {
        out.Position(entry.m_NotchPoints[i]);
        out.Position(entry.m_NotchPoints[i + 1]);
    }
    out.Byte(static_cast<int>(entry.m_LinkMarks.size()));
    for (const PacxLinkMark& mark : entry.m_LinkMarks)
        out.Byte(static_cast<int>(mark.m_LineGID));
    return out.m_bytes;
}

}  // namespace Tandrel::Fuzz
