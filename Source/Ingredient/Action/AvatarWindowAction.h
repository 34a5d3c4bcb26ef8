#pragma once

namespace Tandrel {

// A mouse tool of the 3D window.
class AvatarWindowAction {
public:
    AvatarWindowAction() = default;
    AvatarWindowAction(const AvatarWindowAction&) = delete;
    AvatarWindowAction& operator=(const AvatarWindowAction&) = delete;
    virtual ~AvatarWindowAction() = default;

    // Forgets what the tool has picked.
    virtual void ResetPick() {}

    // Shows or hides the tool's manipulator again after a 2D selection.
    virtual void ShowHandle(bool /*show*/) {}
};

}  // namespace Tandrel
