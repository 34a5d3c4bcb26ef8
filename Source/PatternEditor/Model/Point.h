#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class QPainter;
class QXmlStreamWriter;

namespace Tandrel {

// A point of the pattern plane: an outline vertex of a shape, an end point
// or control point of a line, or a sample of a curve (only the position
// matters then). Positions are millimetres in the owning shape's local frame.
//
// Points are heap objects shared by pointer: the lines that meet at an
// outline vertex hold the same Point, so moving it moves them all. Whoever
// owns the list that created a point deletes it (see PointList).
class Point {
public:
    // Everything zero, both lists empty; used where every member is copied in next.
    Point() = default;
    // Deep copy, both lists included.
    Point(const Point&) = default;
    Point& operator=(const Point&) = default;
    Point(const vec2& position, bool selected);
    Point(const vec2& position, bool selected, int32_t kind);
    Point(const vec2& position, bool selected, std::vector<vec2> sizePositions);
    Point(const vec2& position, bool selected, int32_t kind, std::vector<vec2> sizePositions);
    // Reads the record with Read; a damaged record leaves what was read.
    Point(FILE* file, uint32_t version);
    virtual ~Point();

    // The point record of a file of that version: text before version 50,
    // 8 bytes from 50, followed by the size positions from 91. Kind, selected
    // and highlighted are cleared and the size positions emptied first.
    // False when the record is cut short or its size-position count cannot
    // fit in the rest of the file.
    bool Read(FILE* file, uint32_t version);
    // The newest binary record: x, y, size-position count, size positions.
    bool Write(FILE* file) const;
    // <Point X=".." Y=".."/>, each coordinate with 6 significant digits.
    void WriteXml(QXmlStreamWriter& writer) const;

    // One GL point in the size and colour of the point's state.
    void Draw(const struct DisplayStatePointLine& style) const;
    // The same point added to a batch the caller draws.
    void AddTo(class LineBatch2D& batch, const struct DisplayStatePointLine& style) const;
    // A round dot in the colour (0 to 255 a component; the highlight blue
    // when highlighted) with a white core unless selected and not highlighted.
    void Paint(QPainter& painter, const vec3& colour) const;

    vec2 m_Position;
    // 0 a corner point of an outline; non-zero a curve point (the curve type
    // whose control point it is, or 1 for a quadratic's).
    int64_t m_Kind = 0;
    bool m_Selected = false;
    // Position in the owning list as of its last PointList::RenumberPoints.
    uint32_t m_Index = 0;
    // Carried along with the point; no operation of the geometry reads it.
    uint32_t m_Tag = 0;
    bool m_Highlighted = false;
    // Outline edges of the cloth preparation that end at the point; copied, not stored.
    std::vector<uint32_t> m_EdgeIndices;
    // One position per garment size, by size number.
    std::vector<vec2> m_SizePositions;

private:
    bool ReadText(FILE* file);
};

}  // namespace Tandrel
