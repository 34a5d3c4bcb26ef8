#pragma once

#include <QString>

namespace Tandrel {

// Writes the current avatar as an avatar style container: a header of type
// AVT around a zip of the record file and the avatar's parts. A path ending
// in "raze" gets its container beside it with the extension "avt". The
// parts written only for the container are made in a private temporary
// folder and the target is replaced only when the whole container was
// written. False without an avatar, for another extension, or (after a
// message) when the container could not be written.
bool SaveAvatarStyleFile(const QString& path);

}  // namespace Tandrel
