// Project manifests (.pwf): every version, token and line forms, the early
// "body:" form.
#include "Common/ProjectManifest.h"
#include "FuzzEnvironment.h"

#include <cstdlib>

using namespace Tandrel;

namespace {

bool FuzzManifestAxesValid(const std::array<int32_t, 3>& axes)
{
    for (const int32_t axis : axes) {
        if (axis < 0 || axis > 2)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    ProjectManifest manifest;
    // The reader closes the stream whatever happens.
    const bool read = ReadProjectManifest(Fuzz::FuzzEnvironment::OpenMemoryStream(data, size).release(),
                                          QStringLiteral("input.pwf"), manifest);
    if (!read)
        return 0;
    if (manifest.m_version > ProjectManifest::kVersion)
        std::abort();  // a newer manifest was taken
    for (const QString* field :
         {&manifest.m_avatar, &manifest.m_avatarSize, &manifest.m_pose, &manifest.m_garment, &manifest.m_sceneProps,
          &manifest.m_animation, &manifest.m_pans, &manifest.m_arrangements, &manifest.m_pointCacheShapeName}) {
        if (field->isEmpty() || field->contains(QChar(0)) ||
            field->toLocal8Bit().size() > ProjectManifest::kMaxValueBytes)
            std::abort();  // a value the loader cannot use as a name
    }
    if (!FuzzManifestAxesValid(manifest.m_avatarParameters.m_axes) ||
        !FuzzManifestAxesValid(manifest.m_scenePropParameters.m_axes) ||
        !FuzzManifestAxesValid(manifest.m_animationParameters.m_axes))
        std::abort();  // an axis choice that indexes past a vector
    return 0;
}
