#pragma once

#include "Mannequin/MannequinAvatar.h"
#include "Mannequin/MannequinBodyLines.h"

#include <QString>
#include <string>

namespace Tandrel::Mannequin {

// The measures a catalogue body ships with, bound to its skin and written
// by the program's own measures writer: the girths at its chest, waist and
// hip lines and round its left upper arm and thigh, its height and its
// inside leg.
// False, with the reason in error, when a measure finds no skin or the
// file cannot be written.
bool SaveMannequinMeasures(MannequinAvatar& mannequin, const BodyLines& lines, const QString& path,
                           std::string& error);

}  // namespace Tandrel::Mannequin
