#pragma once

#include "Mannequin/MannequinAvatar.h"
#include "Mannequin/MannequinSizeGrid.h"

#include <QString>
#include <string>

namespace Tandrel::Mannequin {

// The default arrangement boards and points of the mannequin, written by
// the program's own board and point writers: a torso board from the pelvis
// to the neck and one board per upper and lower arm and leg, each around
// its body part with the grid body's girth there plus a margin; points on
// the front and back of the torso and on the front of every limb.
// False, with the reason in error, when a joint is missing or a file
// cannot be written.
bool SaveMannequinBoards(MannequinAvatar& mannequin, const SizeGrid& grid, const QString& boardsPath,
                         const QString& pointsPath, std::string& error);

}  // namespace Tandrel::Mannequin
