#pragma once

#include "Ingredient/SceneObject.h"
#include "Ingredient/SuperVector.h"
#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Camera;
class Shape2D;

// A node of the scene tree: an ordered list of child nodes, plus the tree
// operations every node shares (search by id, recursive selection, 2D picking
// through the children, collection of the subtree, and the hooks through which
// the transform nodes keep their world matrices current).
//
// The child list never owns its nodes: removing a child or destroying the
// parent deletes nothing. Whoever deletes a node first deletes or detaches its
// children (DeleteAllChildren, DeleteChildrenOfType, DetachFromParent).
//
// To add a child the owner of the tree appends it to GetChildren(), sets the
// child's parent and owner links to the new parent, then runs the child's
// UpdateChildren and UpdateWorldMatrix (AddChild does exactly that).
class Transformer : public SceneObject {
public:
    using ChildList = SuperVector<Transformer*>;

    Transformer();
    ~Transformer() override;

    // Element type 3, an empty child list that does not own its nodes.
    void Initialize();

    ChildList& GetChildren() { return m_children; }
    const ChildList& GetChildren() const { return m_children; }
    Transformer* GetChild(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    size_t GetChildCount() const { return m_children.size(); }

    // Position in the parent's child list as of the parent's last ReindexChildren.
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    // For a node copied from another: that node's id; 0 otherwise.
    uint32_t GetSourceId() const { return m_sourceId; }
    void SetSourceId(uint32_t id) { m_sourceId = id; }

    // Appends the child and links it here as parent and owner, then lets it
    // refresh its children and world matrix. A null child is ignored.
    void AddChild(Transformer* child);
    // A null shape is ignored; otherwise as AddChild.
    void AddChildShape(Shape2D* shape);

    // Removes the first occurrence and clears that child's parent link;
    // nothing when absent.
    void RemoveChild(Transformer* child);
    // Deletes the whole subtree below this node.
    void DeleteAllChildren();
    // Deletes the children of that element type; the others keep their order.
    void DeleteChildrenOfType(int32_t type);
    // Position in the parent's child list, 0 without a parent. A node missing
    // from its parent's list fails the fatal assertion (and answers 0).
    uint32_t GetIndexInParent() const;
    // The element is this node or lies in its subtree.
    bool Contains(const Element* element) const;
    bool IsAnySelected() const;
    // The deepest selected node of the subtree (the earlier branch on ties), or null.
    Transformer* FindDeepestSelected();
    // This node, then the subtree of each child in order (pre-order).
    void CollectSubtree(std::vector<Transformer*>& out);
    // Unselects the whole document, then selects this node alone.
    void SelectExclusive();

    // The document-wide unselect that SelectExclusive starts with. The
    // document repository installs it; until then nothing is unselected.
    using UnselectAllFunction = void (*)();
    static void SetUnselectAllFunction(UnselectAllFunction function);

    Element* FindById(uint32_t id) override;
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;
    Pattern* GetPattern() override;
    void DetachFromParent() override;

    virtual void ReindexChildren();
    // Asks the children from the last to the first (topmost drawn first);
    // the first non-null answer wins. The node itself is not tested here.
    virtual Element* Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera);
    // The nearest answer among the children (the earlier on ties); distance
    // stays FLT_MAX when none answers.
    virtual Element* PickNearest(const vec2& point, float tolerance, float& distance, Camera* camera);
    virtual Element* PickNearestAlt(const vec2& point, float tolerance, float& distance, Camera* camera);
    // The transform-box handle under the cursor; 0 for none.
    virtual int32_t GetHoverHandlePosition();
    virtual void SelectNode(bool alsoParents, bool unselectSiblings, bool unselectSubtree);
    // Everything outside this node's subtree ends unselected.
    virtual void UnselectAllButThis();
    virtual void UnselectSubtree();
    virtual bool IsMatrixChanged() const;
    virtual void ResetMatrixChanged();
    virtual void UpdateWorldMatrix();
    virtual void UpdateChildren();
    // Two parallel pre-order lists: the nodes and whether each is selected.
    virtual void CollectSubtreeWithSelection(std::vector<Transformer*>& nodes, std::vector<bool>& selected);

private:
    Transformer* FindDeepestSelected(int depth, int& foundDepth);

    ChildList m_children;
    int32_t m_index = 0;
    uint32_t m_sourceId = 0;
};

// Walks up from the element (itself included), following the parent link or,
// where it is null, the owner link, to the first pattern; null at the top.
Pattern* FindOwningPattern(Element* element);

// Walking up the parent links from node (itself included): true when the
// ancestor is reached before the stop node is met; false when the stop node
// comes first or the top is passed.
bool ReachesAncestorBefore(const Transformer* node, const Transformer* ancestor, const Transformer* stop);

}  // namespace Tandrel
