#pragma once

#include "Ingredient/ControllerLibrary.h"
#include "Ingredient/SceneObjectVector.h"
#include "Ingredient/Transformer.h"
#include "Math/mat4.h"

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tandrel {

class MatShape;
class SkinController;

// A node of the 3D scene: a Transformer with a local and a world matrix, the
// scene objects and controllers attached to it, and the drawing of its
// subtree. World matrices are absolute: each node stores parent world times
// local and is drawn under its own world matrix, not nested in its parent's.
// Cameras, lights, joints and arrangement boards derive from it.
//
// Attached objects and controllers are not owned; the node holds one count on
// each (given up when they are detached or the node is destroyed).
//
// The subtree walks that are not virtual (world-matrix updates, copies,
// masks, collections) visit only Transformer3D children; a 2D child (the
// sketch editors under the hidden sketch root) is skipped by them.
//
// The node also arbitrates the transforms that several animation tracks
// offer in one frame: a higher priority wins, and at equal priority the
// smaller or equal time distance.
class Transformer3D : public Transformer {
public:
    Transformer3D();
    explicit Transformer3D(const QString& name);
    Transformer3D(const Transformer3D&) = delete;
    Transformer3D& operator=(const Transformer3D&) = delete;
    ~Transformer3D() override;

    using Transformer::Initialize;
    void SetTypeAndName(int32_t type, const QString& name);
    // SetTypeAndName, then SetLocalMatrix.
    void Initialize(int32_t type, const QString& name, const mat4& local);

    // Matrices.
    const mat4& GetLocalMatrix() const { return m_local; }
    // Stores m when it differs element by element (exact comparison, so 0 and
    // -0 are equal) and marks the change; the same matrix clears the mark.
    // The world matrix is not updated here.
    virtual void SetLocalMatrix(const mat4& m);
    static bool IsEqualMatrix(const mat4& a, const mat4& b);
    mat4 GetParentWorldMatrix() const;
    void UpdateWorldMatrix() override;
    // world = parentWorld * local, then the same down the 3D subtree.
    void UpdateWorldFrom(const mat4& parentWorld);
    // Brings the 3D ancestors up to date first (root first), then this node;
    // the children are not touched.
    void UpdateWorldMatrixFromParents();
    // World = identity whatever the local matrix; the subtree follows.
    void ResetWorldMatrix();
    mat4 GetWorldMatrix() const override { return m_world; }
    vec3 GetPosition() const override;
    vec3 GetAxis(int index) const override;
    vec3 TransformDirection(const vec3& direction) const override;

    // This node's change mark, or any ancestor's.
    bool IsMatrixChanged() const override;
    // Clears the marks of this node and of every ancestor.
    void ResetMatrixChanged() override;
    bool IsSubtreeMatrixChanged() const;
    // Clears the marks of this node and its descendants (ancestors untouched).
    void ClearSubtreeMatrixChanged();

    // Moving the node in world space; the local matrix is derived from the
    // new world matrix and the subtree is refreshed.
    void Translate(const vec3& delta) override;
    // Angle in radians about the unit axis through the world pivot.
    void Rotate(const vec3& axis, float angle, const vec3& pivot) override;
    // Scales along axis 0, 1 or 2 of the frame; any other axis scales the
    // first two and leaves the third.
    void Scale(float factor, const mat3& frame, int axis) override;

    // Animated transforms of the current frame.
    void SetTransformElement(uint32_t index, const mat4& m, bool isFullTransform, uint32_t priority, float distance);
    // Consumes the offers of the frame and gives the local matrix to apply.
    mat4 ComputeLocalMatrix();
    // SetLocalMatrix(ComputeLocalMatrix()) when an offer was accepted since
    // the last consumption; nothing otherwise.
    void ApplyPendingTransform();
    const std::vector<mat4>& GetTransformElements() const { return m_transformElements; }
    // A loader's transform element, after those already there.
    void AppendTransformElement(const mat4& m) { m_transformElements.push_back(m); }

    // Attached objects and controllers. Null is ignored.
    void AttachObject(SceneObject* object);
    void AttachController(Controller* controller);
    // Clears the parent link, removes it and gives up the count; nothing
    // when it is not attached here.
    void DetachObject(SceneObject* object);
    void DetachController(Controller* controller);
    // Null when the index is not below the count.
    SceneObject* GetAttachedObject(uint32_t index) const;
    const SceneObjectVector<SceneObject*>& GetAttachedObjects() const { return m_attachedObjects; }
    const ControllerLibrary& GetControllers() const { return m_controllers; }

    // Selection.
    Element* FindById(uint32_t id) override;
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;
    void UnselectSubtree() override;

    // Subtree queries and copies.
    void CollectMatShapes(std::map<uint32_t, MatShape*>& out);
    // Name (in the local 8-bit encoding) to node, over the whole subtree in
    // pre-order; with duplicate names the last node wins.
    void CollectByName(std::map<std::string, Transformer*>& out);
    void CollectSkinControllers(std::vector<SkinController*>& out);
    // Pre-order list of the non-accessory nodes (an accessory's children are
    // still visited).
    void CollectActiveNodes(std::vector<Transformer3D*>& out);
    // When out is null: a new copy of this node and its non-accessory
    // subtree holding only names, local matrices, source ids and the shape of
    // the tree. The caller owns the copy. A non-null out is left alone.
    void CloneTree(Transformer3D*& out) const;
    static void CloneSubtree(const Transformer3D* node, Transformer3D* parent);
    // Copies the local matrices of the source tree onto this one, child by
    // child. This node must have at least as many children as the source
    // (fatal assertion; false then).
    bool CopyMatricesFrom(const Transformer3D& source);
    // One bool per non-accessory node in pre-order: whether an ancestor's (or
    // the starting value's) own id or source id is among ids.
    void MarkSubtreeByIds(std::vector<bool>& out, const std::vector<uint32_t>& ids, bool inherited, bool byOwnId) const;
    void MarkSubtreeById(std::vector<bool>& out, uint32_t id, bool inherited, bool byOwnId) const;

    bool IsAccessory() const { return m_isAccessory; }
    void SetAccessory(bool accessory) { m_isAccessory = accessory; }
    bool GetShowMarker() const { return m_showMarker; }
    void SetShowMarker(bool show) { m_showMarker = show; }

    // Drawing (GUI thread, GL context current). An invisible node draws
    // nothing of its subtree in any pass.
    void Draw(uint32_t pass, glShader* shader) override;
    void DrawSimulation(int mode, const mat4& matrix, int flag) override;
    void DrawGeometry(uint32_t mode) override;
    // The node's marker and its attached objects, under the current matrix.
    virtual void DrawContents(uint32_t pass, glShader* shader, bool geometryOnly);
    // Records what Draw(0, no shader) draws without a list into a new display
    // list that replaces the old one. False (and a fatal assertion) when GL
    // has no free list.
    bool CompileDisplayList();
    uint32_t GetDisplayList() const { return m_displayList; }

    // The element ids of the avatars' root joints, whose markers are drawn
    // larger. The document repository points this at its avatar's list; until
    // then no node is a root joint.
    static void SetRootJointIds(const std::vector<uint32_t>* ids);

private:
    void ApplyWorldMatrix(const mat4& world);
    void DrawMarker(glShader* shader);

    bool m_matrixChanged = true;
    mat4 m_world;
    std::vector<mat4> m_transformElements;
    mat4 m_overrideMatrix;
    bool m_useOverride = true;
    bool m_pendingTransform = false;
    uint32_t m_transformPriority = 0;
    float m_transformDistance;
    uint32_t m_displayList = 0;
    bool m_showMarker = false;
    bool m_isAccessory = false;
    SceneObjectVector<SceneObject*> m_attachedObjects;
    ControllerLibrary m_controllers;
    mat4 m_local;
};

// Clears ok when the trees differ in shape: a's non-accessory children must
// match b's children in number, recursively. Never sets ok to true.
void MatchTreeStructure(const Transformer3D* a, const Transformer3D* b, bool& ok);

}  // namespace Tandrel
