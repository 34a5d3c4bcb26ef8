/*
 * Changes the points of a loaded document in place, by graded size or by quarter turns. ApplySize
 * copies from the graded positions and TurnQuarter turns those as well, so the two can be called
 * in either order with the same point positions as the result.
 */
#include "PatternEditor/PacxDocument.h"

namespace Tandrel {

namespace {

// Calls visit on every point record of the piece: outline, then internal shapes.
template <class Visit>
void ForEachPoint(PacxPattern& piece, Visit visit)
{
    for (PacxLineRecord& line : piece.m_Boundary.m_Lines) {
        for (PacxPointRecord& point : line.m_Points)
            visit(point);
    }
    for (PacxShapeRecord& shape : piece.m_InternalShapes) {
        for (PacxLineRecord& line : shape.m_Lines) {
            for (PacxPointRecord& point : line.m_Points)
                visit(point);
        }
    }
}

}  // namespace

bool PacxDocument::Read(const QString&)
{
    return false;
}

void PacxDocument::ApplySize(int32_t sizeIndex)
{
    if (sizeIndex < 0 || static_cast<size_t>(sizeIndex) >= m_SizeNames.size())
        return;
    for (PacxPattern& piece : m_Pieces) {
        ForEachPoint(piece, [sizeIndex](PacxPointRecord& point) {
            // A point without a position for this size keeps the one it has.
            if (static_cast<size_t>(sizeIndex) < point.m_SizePositions.size())
                point.m_Position = point.m_SizePositions[static_cast<size_t>(sizeIndex)];
        });
    }
    m_CurrentSizeIndex = sizeIndex;
}

void PacxDocument::TurnQuarter(bool clockwise)
{
    // Clockwise takes (1, 0) to (0, -1), the other way to (0, 1).
    const auto turn = [clockwise](vec2& p) { p = clockwise ? vec2(p.y, -p.x) : vec2(-p.y, p.x); };
    for (PacxPattern& piece : m_Pieces) {
        ForEachPoint(piece, [&turn](PacxPointRecord& point) {
            turn(point.m_Position);
            // Without this a later ApplySize would bring back the unturned position.
            for (vec2& sized : point.m_SizePositions)
                turn(sized);
        });
        // Notch points are stored apart from the lines, so ForEachPoint does not reach them.
        for (vec2& notch : piece.m_NotchPoints)
            turn(notch);
    }
}

size_t PacxDocument::CountInstances() const
{
    size_t count = 0;
    for (const PacxPattern& piece : m_Pieces)
        count += piece.m_Instances.size();
    return count;
}

}  // namespace Tandrel
