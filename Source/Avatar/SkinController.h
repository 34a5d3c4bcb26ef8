#pragma once

#include "Avatar/JointWeight.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Ingredient/Controller.h"
#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tandrel {

class MatShape;
class Shape;
class Transformer3D;

// Deforms one avatar mesh by linear blend skinning (element type 7): every
// vertex is the weighted sum of its rest position carried by its joints'
// world matrices. The result goes into the bound render shape and, through
// the SkinMesh base, forms the surface the cloth collides with.
//
// The controller refers to its joints, update roots, bound shape and the
// body skins of an accessory map; it owns none of them.
class SkinController : public Controller, public SkinMesh {
public:
    // Beyond this signed distance (mm) an accessory vertex no longer sticks
    // to the body surface and follows the accessory's joint instead.
    static constexpr float kAccessoryStickDistance = 10.0f;
    // The longest node name an accessory map record may carry.
    static constexpr std::size_t kMaxAccessoryNameBytes = 2047;

    SkinController();
    ~SkinController() override;

    // Skinning.
    // Recomputes the positions from the joints (or, for an accessory, from
    // the body surface); without force only when something moved.
    void UpdateSkin(bool force);
    void ForceUpdateSkin() { UpdateSkin(true); }
    // UpdateSkin(false) when active and bound; dt and the properties do not
    // enter the skinning.
    bool Step(float dt, DeforTandrelProperties* properties) override;
    // A joint (or the followed node) changed, or an update was requested.
    virtual bool NeedsUpdate() const;
    // Before a simulation step: when the skin is about to move, the
    // colliders' save of their previous state must take its surface.
    virtual void MarkIfJointsChanged();
    void SetPendingUpdate(bool pending) { m_pendingUpdate = pending; }
    void ClearPendingUpdate() { m_pendingUpdate = false; }
    // Clears the change marks of the update roots and the followed node,
    // each with its subtree.
    virtual void ResetJointChangeFlags();
    // Shows or hides the marker of every joint (the avatar's x-ray view).
    void SetJointMarkers(bool on);
    // The collision offset; the next idle update refreshes the surface.
    void SetSkinOffset(float offset) override;
    // Positions written from outside (a vertex animation): normals, render
    // shape and box follow.
    void EndSetVertices() override;

    // Bindings.
    // Takes the shape (already in world space) as the skin mesh; false, and
    // not bound, when the shape cannot be made of triangles.
    bool BindShape(Shape& shape);
    // Binds the render shape's Shape rigidly to the node that carries the
    // render shape: every vertex follows that node with weight 1.
    void BindRigidShape(MatShape& renderShape);
    // Reads the accessory map (.acc) beside the accessory's .dae and appends
    // its entries; false when the file cannot be used or nothing matched.
    bool LoadAccessoryMap(const QString& path);

    // Barycentric weights of b and c, and the signed distance along the
    // unit face normal, of a point against triangle t of the current
    // positions; the largest float (uv untouched) for a degenerate triangle.
    float ProjectOntoTriangle(std::uint32_t triangle, const vec3& point, float uv[2]) const;

    // Bounding box of the current positions (all 0 without vertices).
    void ComputeBoundingBox();
    const vec3& GetBoundingBoxMin() const { return m_boundingBoxMin; }
    const vec3& GetBoundingBoxMax() const { return m_boundingBoxMax; }
    void SetBoundingBox(const vec3& minimum, const vec3& maximum)
    {
        m_boundingBoxMin = minimum;
        m_boundingBoxMax = maximum;
    }

    // The outline of the skin: boundary and silhouette edges under the view.
    void DrawSimulation(int mode, const mat4& view, int flag) override;

    // The data that the importers fill in.
    Shape* GetBoundShape() const { return m_boundShape; }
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
    // no skeleton holds the joint), and the nodes brought up to date before
    // each skinning.
    std::vector<Transformer3D*>& GetJointSlots() { return m_jointSlots; }
    const std::vector<Transformer3D*>& GetJointSlots() const { return m_jointSlots; }
    std::vector<Transformer3D*>& GetSkeletonRoots() { return m_skeletonRoots; }
    const std::vector<Transformer3D*>& GetSkeletonRoots() const { return m_skeletonRoots; }
    std::vector<JointWeight>& GetJointWeights() { return m_jointWeights; }
    const std::vector<JointWeight>& GetJointWeights() const { return m_jointWeights; }
    // The bind-pose positions in world space, the input of skinning.
    std::vector<vec3>& GetRestPositions() { return m_restPositions; }
    const std::vector<vec3>& GetRestPositions() const { return m_restPositions; }
    // Number of joints that take part in skinning.
    std::size_t GetJointCount() const;

    // Accessories.
    bool IsAccessoryMode() const { return m_accessoryMode; }
    void SetAccessoryMode(bool on) { m_accessoryMode = on; }
    // Each vertex in the frame of the followed joint's bind pose.
    std::vector<vec3>& GetLocalPositions() { return m_localPositions; }
    const std::vector<vec3>& GetLocalPositions() const { return m_localPositions; }
    uint32_t GetFollowedNodeId() const { return m_followedNodeId; }
    void SetFollowedNodeId(uint32_t id) { m_followedNodeId = id; }
    // One entry per mapped vertex.
    struct AccessoryEntry {
        QString name;
        uint32_t triangle = 0;
        vec3 coordinates;  // (u, v, d)
        uint32_t skinId = 0;
    };
    const std::vector<AccessoryEntry>& GetAccessoryEntries() const { return m_accessoryEntries; }

private:
    void SkinByJoints();
    // False when a body skin of the map is gone: the update stops there.
    bool SkinByAccessoryMap();
    // Normals, render shape, box and the moved mark after new positions.
    void FinishUpdate();
    // The followed node among the avatar's nodes; null without one.
    Transformer3D* FindFollowedNode() const;
    // The shape's render vertices map one to one onto the skin's vertices.
    void TakeShapeVertexOrder(Shape& shape) const;

    bool m_valid = false;
    std::vector<Transformer3D*> m_skeletonRoots;
    std::vector<Transformer3D*> m_jointSlots;
    std::vector<QString> m_jointNames;
    int32_t m_jointsBySid = 1;
    std::vector<mat4> m_inverseBindMatrices;
    std::vector<mat4> m_jointMatrices;
    std::vector<JointWeight> m_jointWeights;
    std::vector<vec3> m_restPositions;
    std::vector<vec3> m_localPositions;
    Shape* m_boundShape = nullptr;
    bool m_pendingUpdate = true;
    bool m_accessoryMode = false;
    std::vector<AccessoryEntry> m_accessoryEntries;
    uint32_t m_followedNodeId = 0;
    vec3 m_boundingBoxMin;
    vec3 m_boundingBoxMax;
};

}  // namespace Tandrel
