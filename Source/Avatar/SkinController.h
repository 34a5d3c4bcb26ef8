#pragma once

#include "Ingredient/Controller.h"

namespace Tandrel {

// Deforms a skin mesh by its joints (element type 7).
class SkinController : public Controller {
public:
    SkinController() { SetType(kElementTypeSkinController); }

    // A joint (or the bound node) changed, or an update is pending.
    virtual bool NeedsUpdate() const { return m_pendingUpdate; }
    // Marks the skin mesh modified when an update is needed.
    virtual void MarkIfJointsChanged() {}
    void SetPendingUpdate(bool pending) { m_pendingUpdate = pending; }
    void ClearPendingUpdate() { m_pendingUpdate = false; }
    // Resets the change flags of every joint.
    virtual void ResetJointChangeFlags() {}

private:
    bool m_pendingUpdate = false;
};

}  // namespace Tandrel
