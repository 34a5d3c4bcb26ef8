#pragma once

#include "Avatar/JointWeight.h"
#include "Ingredient/Controller.h"
#include "Ingredient/mat4.h"
#include "Ingredient/vec3.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace Tandrel {

class Shape;
class Transformer3D;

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

    // --- skin binding ---
public:
    Shape* GetBoundShape() const { return m_boundShape; }
    // Takes the shape as the skin mesh, one vertex per position; false (and
    // invalid) when the shape holds lines, which no skin can deform.
    bool BindShape(Shape& shape);
    std::size_t GetVertexCount() const { return m_vertexCount; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    // Joints named by SID (1) or by id (0).
    int32_t GetJointsBySid() const { return m_jointsBySid; }
    void SetJointsBySid(int32_t bySid) { m_jointsBySid = bySid; }
    std::vector<QString>& GetJointNames() { return m_jointNames; }
    const std::vector<QString>& GetJointNames() const { return m_jointNames; }
    std::vector<mat4>& GetInverseBindMatrices() { return m_inverseBindMatrices; }
    const std::vector<mat4>& GetInverseBindMatrices() const { return m_inverseBindMatrices; }
    // One node per joint once an instance has bound the skin (null where
    // no skeleton holds the joint), and the skeleton roots it searched.
    std::vector<Transformer3D*>& GetJointSlots() { return m_jointSlots; }
    const std::vector<Transformer3D*>& GetJointSlots() const { return m_jointSlots; }
    std::vector<Transformer3D*>& GetSkeletonRoots() { return m_skeletonRoots; }
    const std::vector<Transformer3D*>& GetSkeletonRoots() const { return m_skeletonRoots; }
    std::vector<JointWeight>& GetJointWeights() { return m_jointWeights; }
    const std::vector<JointWeight>& GetJointWeights() const { return m_jointWeights; }

private:
    Shape* m_boundShape = nullptr;
    std::size_t m_vertexCount = 0;
    bool m_valid = false;
    int32_t m_jointsBySid = 0;
    std::vector<QString> m_jointNames;
    std::vector<mat4> m_inverseBindMatrices;
    std::vector<JointWeight> m_jointWeights;
    std::vector<Transformer3D*> m_jointSlots;
    std::vector<Transformer3D*> m_skeletonRoots;
    // --- end skin binding ---
};

}  // namespace Tandrel
