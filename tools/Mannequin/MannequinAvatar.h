#pragma once

#include "Avatar/Avatar.h"
#include "Mannequin/MannequinSizeGrid.h"
#include "Mannequin/MannequinSkeleton.h"

#include <QString>
#include <string>

namespace Tandrel {
class SkinController;
class Transformer3D;
}  // namespace Tandrel

namespace Tandrel::Mannequin {

// The mannequin's COLLADA file loaded as the avatar, the way the program
// takes an avatar: the skin under "bodyShape_skin" is the main skin, the
// skeleton under the pelvis is the avatar's, and the loaded pose is the
// bind pose. The loaded tree is deleted with this object.
class MannequinAvatar {
public:
    explicit MannequinAvatar(const QString& colladaPath);
    ~MannequinAvatar();
    MannequinAvatar(const MannequinAvatar&) = delete;
    MannequinAvatar& operator=(const MannequinAvatar&) = delete;

    bool IsLoaded() const { return m_skin != nullptr; }
    Avatar& GetAvatar() { return m_avatar; }
    SkinController* GetSkin() const { return m_skin; }
    // The loaded model, below the avatar's root "Avatar".
    Transformer3D* GetRoot() const { return m_root; }

    // Gives the avatar the grid's ranges, sample bodies, body and segments;
    // the grid's joint indices (into joints) are matched to the loaded
    // skin's by name. False, with the reason in error, when the grid does
    // not fit the loaded skin.
    bool TakeSizeGrid(const std::vector<SkeletonJoint>& joints, const SizeGrid& grid, std::string& error);

private:
    Avatar m_avatar;
    Transformer3D* m_avatarRoot = nullptr;
    Transformer3D* m_root = nullptr;
    SkinController* m_skin = nullptr;
};

}  // namespace Tandrel::Mannequin
