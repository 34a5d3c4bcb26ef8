// Avatar size files (.avs) read against a small loaded avatar, and
// accessory maps (.acc) read for a shoe on it.
#include "FuzzAvatarScene.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Library/Library.h"

#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const bool sizeFile = (input.TakeByte() & 1) == 0;
    Fuzz::FuzzAvatarScene scene;
    if (sizeFile) {
        const QString path = environment.WriteInput(QStringLiteral("input.avs"), input.RestData(), input.RestSize());
        Avatar avatar;
        scene.Load(avatar);
        const Avatar::BodySpace before = avatar.GetBodySpace();
        const std::vector<BodySegment> segments = avatar.GetBodySegments();
        if (!avatar.LoadSizeFile(path, true)) {
            if (avatar.GetBodySpace() != before || avatar.GetBodySegments() != segments)
                std::abort();  // a refused file changed the avatar
        } else if (!avatar.IsBodySpaceDataValid(avatar.GetBodySpace()) || !avatar.ApplySize()) {
            std::abort();  // an accepted file the avatar cannot use
        }
        return 0;
    }
    const QString path = environment.WriteInput(QStringLiteral("input.acc"), input.RestData(), input.RestSize());
    Avatar& avatar = Library::Instance().GetAvatar();
    avatar.SetRoot(&scene.root);
    if (scene.shoe.LoadAccessoryMap(path))
        scene.shoe.ForceUpdateSkin();
    avatar.SetRoot(nullptr);
    return 0;
}
