#pragma once

#include <QString>
#include <functional>

namespace Tandrel {

// Writes the avatar style file of the loaded avatar at the path; false when
// it was not written. The window supplies it.
using AvatarStyleWriter = std::function<bool(const QString& path)>;

// Writes the project file at path: the common header of type RAZE with the
// thumbnail of the 3D view, then a zip of the manifest, the avatar style
// file (when an avatar is loaded), the garment container (when the pattern
// editor holds patterns), the motion's animation (when it has one) and the
// loaded scene props' model files, and a picture of the view beside it.
// Every part is built in a private folder that is removed afterwards; the
// file at path is replaced only when every part due was written, the
// archive made and the header written. folder is remembered as the
// project folder.
bool SaveProject(const QString& path, const QString& folder, const AvatarStyleWriter& writeAvatarStyle);

}  // namespace Tandrel
