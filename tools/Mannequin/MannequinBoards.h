#pragma once

#include "Mannequin/MannequinAvatar.h"
#include "Mannequin/MannequinBodyLines.h"

#include <QString>
#include <string>

namespace Tandrel::Mannequin {

// The arrangement boards and points of a catalogue body, written by the
// program's own board and point writers.
//
// Boards: the torso from below the point of a knee-length skirt to the
// underarm, upright, and one board along each upper and lower arm and leg,
// each an elliptic cylinder round the skin it wraps (the vertices its
// joints move most) with a small clearance. Every board's own y axis runs
// up the body and its arc position 0 faces the front (+Z), so that a piece
// placed on it stands upright and is seen from outside as it is drawn.
//
// Points: the front and back of the hips, the waist and the chest on the
// torso board (where the middle of a knee-length skirt, the waist line and
// the middle of a top from the shoulder to the waist lie), and the front
// and back of each upper arm and of each thigh at its middle.
//
// False, with the reason in error, when a joint is missing or a file
// cannot be written.
bool SaveMannequinBoards(MannequinAvatar& mannequin, const BodyLines& lines, const QString& boardsPath,
                         const QString& pointsPath, std::string& error);

}  // namespace Tandrel::Mannequin
