#pragma once

#include <QString>
#include <string>

namespace Tandrel::Mannequin {

// Writes, with the program's pose and motion writers, the default avatar's
// bind pose (mannequin.pos), two poses under Pose/ and a procedural walk
// under Motion/ into the folder of the written mannequin. False, with the
// reason in error, when a file cannot be written.
bool SaveMannequinPosesAndWalk(const QString& daePath, const QString& folder, std::string& error);

}  // namespace Tandrel::Mannequin
