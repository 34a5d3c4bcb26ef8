#pragma once

#include "Ingredient/Controller.h"
#include "Ingredient/vec3.h"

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

    // --- skin bounding box ---
public:
    // The box of the skin's current positions (all 0 until computed).
    const vec3& GetBoundingBoxMin() const { return m_boundingBoxMin; }
    const vec3& GetBoundingBoxMax() const { return m_boundingBoxMax; }
    void SetBoundingBox(const vec3& minimum, const vec3& maximum)
    {
        m_boundingBoxMin = minimum;
        m_boundingBoxMax = maximum;
    }

private:
    vec3 m_boundingBoxMin;
    vec3 m_boundingBoxMax;
    // --- end skin bounding box ---
};

}  // namespace Tandrel
