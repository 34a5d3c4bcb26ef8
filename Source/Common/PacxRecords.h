#pragma once

#include "Math/mat3.h"
#include "Math/vec2.h"

#include <QString>
#include <cstdint>
#include <vector>

// The parsed content of a PACX document, as the document reader hands it to
// the shapes and the pattern pieces.
namespace Tandrel {

// A number as the exchange files store it: six significant digits.
inline QString PacxNumber(float value) { return QString::number(value, 'g', 6); }

struct PacxPointRecord {
    // One position per graded size.
    std::vector<vec2> m_SizePositions;
    vec2 m_Position;
};

// One outline line: its end points are the first and the last point record,
// the others its control points.
struct PacxLineRecord {
    uint32_t m_GID = 0;
    int32_t m_CurveType = 0;
    std::vector<PacxPointRecord> m_Points;
};

// The parsed outline of one "InternalShape" element.
struct PacxShapeRecord {
    uint32_t m_GID = 0;
    bool m_Hole = false;
    bool m_Closed = false;
    // The shape's placement, in mat3 storage order.
    float m_Transform[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<PacxLineRecord> m_Lines;
};

// The "Arrangement" of an instance, already turned into model units: the
// positions are millimetre offsets along the board from the named point,
// the orientation is in degrees and the offset in millimetres.
struct PacxArrangement {
    QString m_Name;
    int32_t m_Type = 0;
    bool m_UpDownReverse = false;
    bool m_LeftRightReverse = false;
    float m_PositionX = 0.0f;
    float m_PositionY = 0.0f;
    float m_Orientation = 0.0f;
    float m_Offset = 0.0f;
    // The update from a file takes the arrangement over only when set.
    bool m_ForceUpdate = true;
};

// One "Instance" of a pattern entry; each becomes a pattern piece of its own.
struct PacxInstance {
    uint32_t m_GID = 0;
    QString m_PatternName;
    // The placement of the piece in the pattern window.
    mat3 m_Transform;
    // R0 and R3 of a transform read for it (or for an internal shape of its
    // pattern while it was the first instance) had opposite signs.
    bool m_Mirrored = false;
    PacxArrangement m_Arrangement;
};

// A fold line of the piece, named by its outline line's GID.
struct PacxLinkMark {
    uint32_t m_LineGID = 0;
};

// The piece's own outline. Each line record holds its start corner and its
// control points; the next record's start ends it.
struct PacxBoundaryShape {
    bool m_Closed = true;
    std::vector<PacxLineRecord> m_Lines;
    // The "Size" of each of its point lists, in file order.
    std::vector<QString> m_SizeNames;
};

// One "Pattern" element: the shape its instances share.
struct PacxPattern {
    std::vector<PacxInstance> m_Instances;
    PacxBoundaryShape m_Boundary;
    std::vector<PacxShapeRecord> m_InternalShapes;
    // Notch segments as point pairs: start point, then end point.
    std::vector<vec2> m_NotchPoints;
    std::vector<PacxLinkMark> m_LinkMarks;
};

}  // namespace Tandrel
