/*
 * Turns a stored placement record into an arrangement point: the library's point of the same name
 * gives the board and the base position, the record's offsets move it on that board, and the
 * record's other values are copied.
 */
#include "Avatar/Arrangement.h"

#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"
#include "Common/PacxRecords.h"

#include <cmath>
#include <cstdio>

namespace Tandrel {

void Arrangement::SetFromPlacement(const PacxArrangement& record)
{
    SetName(record.m_Name);

    Library& library = Library::Instance();
    const Arrangement* point = nullptr;
    for (const Arrangement* candidate : library.GetArrangements()) {
        // The scan runs on after a match, so the last point with the name wins.
        if (candidate != nullptr && candidate->GetName() == record.m_Name)
            point = candidate;
    }
    float x = 0.0f;
    float y = 0.0f;
    m_panName.clear();
    if (point != nullptr) {
        x = point->m_positionX;
        y = point->m_positionY;
        m_panName = point->m_panName;
    }

    if (const Pan* pan = library.FindPanByName(m_panName)) {
        // The offsets add to board coordinates, not to fractions, so the position is converted to
        // the board, moved there and converted back before it is stored.
        const vec2 board = pan->ToBoardCoordinates(x, y);
        const float movedX = pan->ToPerimeterFraction(board.x + record.m_PositionX);
        const float movedY = pan->ToHeightFraction(board.y + record.m_PositionY);
        // A board without height cannot take a height offset.
        if (std::isfinite(movedX) && std::isfinite(movedY)) {
            x = movedX;
            y = movedY;
        } else {
            std::fprintf(stderr, "Arrangement: the board of the point cannot take the offsets; the point's position "
                                 "is kept.\n");
        }
    }
    m_positionX = x;
    m_positionY = y;

    m_arrangementType = record.m_Type;
    m_offset = record.m_Offset;
    m_orientation = record.m_Orientation;
    m_upDownReverse = record.m_UpDownReverse;
    m_leftRightReverse = record.m_LeftRightReverse;
}

}  // namespace Tandrel
