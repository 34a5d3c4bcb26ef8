/*
 * Keeps a tree of nodes linked both ways: a parent lists its children, and a child holds parent
 * and owner links back. Searches, selection changes and picks run as recursive calls on the
 * children, skipping null entries, so a subclass override takes effect at its own level. Walks
 * towards the root follow the parent link, and the pattern lookup falls back on the owner link
 * where the parent is null. Several base versions only pass the call along or give a neutral
 * answer, leaving the real work to derived nodes.
 */
#include "Ingredient/Transformer.h"

#include "Common/TRAssert.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cfloat>

namespace Tandrel {
namespace {

Transformer::UnselectAllFunction g_unselectAll = nullptr;

constexpr const char* kTransformerSource = "Source/Ingredient/Transformer.cpp";

}  // namespace

Transformer::Transformer()
{
    Initialize();
}

Transformer::~Transformer() = default;

void Transformer::Initialize()
{
    SetType(kElementTypeTransformer);
    m_children.clear();
    m_children.SetOwnsElements(false);
}

void Transformer::AddChild(Transformer* child)
{
    if (child == nullptr)
        return;
    // List entry and both links are in place before the two updates run, so an override that looks
    // up its parent or pattern finds the new one. The child is not taken out of an earlier
    // parent's list here; detach it first.
    m_children.push_back(child);
    child->SetParent(this);
    child->SetOwner(this);
    child->UpdateChildren();
    child->UpdateWorldMatrix();
}

void Transformer::AddChildShape(Shape2D* shape)
{
    AddChild(shape);
}

void Transformer::RemoveChild(Transformer* child)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    // Only the parent link is cleared here. GetPattern falls back on the owner link once the
    // parent is null.
    child->SetParent(nullptr);
}

void Transformer::DeleteAllChildren()
{
    // Grandchildren go first: destroying a child deletes nothing below it, and its list, the way
    // to reach them, goes with it.
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->DeleteAllChildren();
    }
    m_children.Clear(true);
}

void Transformer::DeleteChildrenOfType(int32_t type)
{
    // Kept children, null entries included, move to the front in their old order. Deleting type X
    // from [A, X, null, X, B] gives [A, null, B] followed by the two X nodes.
    const auto firstDeleted = std::stable_partition(m_children.begin(), m_children.end(), [type](Transformer* child) {
        return child == nullptr || child->GetType() != type;
    });
    // The pointers are copied out because erase drops them from the list; by the time the
    // destructors run, the list no longer holds a doomed node.
    std::vector<Transformer*> doomed(firstDeleted, m_children.end());
    m_children.erase(firstDeleted, m_children.end());
    for (Transformer* child : doomed)
        delete child;
}

// Searches the live list, so the answer is right even when the index stored by ReindexChildren is
// out of date. A result of 0 means either the first child or no parent.
uint32_t Transformer::GetIndexInParent() const
{
    const Transformer* parent = GetParent();
    if (parent == nullptr)
        return 0;
    const ChildList& siblings = parent->m_children;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (!trAssert(it != siblings.end(), kTransformerSource, AssertionCode::TransformerNotAmongItsParentsChildren))
        return 0;
    return static_cast<uint32_t>(it - siblings.begin());
}

bool Transformer::Contains(const Element* element) const
{
    if (element == this)
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [element](const Transformer* child) { return child != nullptr && child->Contains(element); });
}

bool Transformer::IsAnySelected() const
{
    if (IsSelected())
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const Transformer* child) { return child != nullptr && child->IsAnySelected(); });
}

Transformer* Transformer::FindDeepestSelected()
{
    int foundDepth = -1;
    return FindDeepestSelected(0, foundDepth);
}

Transformer* Transformer::FindDeepestSelected(int depth, int& foundDepth)
{
    Transformer* best = nullptr;
    for (Transformer* child : m_children) {
        if (child == nullptr)
            continue;
        int childDepth = -1;
        Transformer* found = child->FindDeepestSelected(depth + 1, childDepth);
        // The strict comparison lets the earlier branch win a tie. With selected nodes at depths
        // 2, 2 and 3 in three branches, the first is taken, the second ignored and the third
        // replaces it.
        if (found != nullptr && (best == nullptr || childDepth > foundDepth)) {
            best = found;
            foundDepth = childDepth;
        }
    }
    if (best != nullptr)
        return best;
    // The node itself counts only when nothing below it is selected, since any selected descendant
    // is deeper.
    if (IsSelected()) {
        foundDepth = depth;
        return this;
    }
    return nullptr;
}

void Transformer::CollectSubtree(std::vector<Transformer*>& out)
{
    out.push_back(this);
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->CollectSubtree(out);
    }
}

void Transformer::SelectExclusive()
{
    if (g_unselectAll != nullptr)
        g_unselectAll();
    // Even with no unselect function installed, the siblings and the subtree are cleared by these
    // arguments; selected ancestors then stay selected.
    SelectNode(false, true, true);
}

void Transformer::SetUnselectAllFunction(UnselectAllFunction function)
{
    g_unselectAll = function;
}

Element* Transformer::FindById(uint32_t id)
{
    if (id == GetId())
        return this;
    for (Transformer* child : m_children) {
        if (child == nullptr)
            continue;
        if (Element* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

void Transformer::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected())
        out.push_back(this);
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->CollectSelected(out);
    }
}

void Transformer::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    if (IsSelected())
        out.emplace_back(this);
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->CollectSelectionStates(out);
    }
}

Pattern* Transformer::GetPattern()
{
    // A node of pattern type answers for itself and does not search further up, even if the cast
    // yields null.
    if (GetType() == kElementTypePattern)
        return dynamic_cast<Pattern*>(this);
    Transformer* start = GetParent() != nullptr ? GetParent() : GetOwner();
    return start != nullptr ? FindOwningPattern(start) : nullptr;
}

void Transformer::DetachFromParent()
{
    if (Transformer* parent = GetParent())
        parent->RemoveChild(this);
}

void Transformer::ReindexChildren()
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        Transformer* child = m_children[i];
        if (child == nullptr)
            continue;
        // Null entries still use up a position, so the stored index matches the place in the list.
        // Adding or removing a child does not refresh it.
        child->m_index = static_cast<int32_t>(i);
        child->ReindexChildren();
    }
}

Element* Transformer::Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (*it == nullptr)
            continue;
        if (Element* picked = (*it)->Pick(point, tolerance, wholeShape, pickFlags, camera))
            return picked;
    }
    return nullptr;
}

namespace {

using NearestPick = Element* (Transformer::*)(const vec2&, float, float&, Camera*);

// The child whose own nearest pick is closest; the first one wins a tie.
Element* PickNearestChild(const Transformer::ChildList& children, NearestPick pick, const vec2& point,
                          float tolerance, float& distance, Camera* camera)
{
    distance = FLT_MAX;
    Element* result = nullptr;
    for (Transformer* child : children) {
        if (child == nullptr)
            continue;
        float childDistance = FLT_MAX;
        // The call through the member pointer is still virtual, so a child's override runs.
        // Distances 5, 3, 3 give the second child.
        Element* picked = (child->*pick)(point, tolerance, childDistance, camera);
        if (picked != nullptr && childDistance < distance) {
            result = picked;
            distance = childDistance;
        }
    }
    return result;
}

}  // namespace

Element* Transformer::PickNearest(const vec2& point, float tolerance, float& distance, Camera* camera)
{
    return PickNearestChild(m_children, &Transformer::PickNearest, point, tolerance, distance, camera);
}

Element* Transformer::PickNearestAlt(const vec2& point, float tolerance, float& distance, Camera* camera)
{
    return PickNearestChild(m_children, &Transformer::PickNearestAlt, point, tolerance, distance, camera);
}

int32_t Transformer::GetHoverHandlePosition()
{
    return 0;
}

void Transformer::SelectNode(bool alsoParents, bool unselectSiblings, bool unselectSubtree)
{
    Transformer* parent = GetParent();
    if (unselectSiblings && parent != nullptr) {
        for (Transformer* sibling : parent->m_children) {
            if (sibling != nullptr && sibling != this)
                sibling->UnselectSubtree();
        }
    }
    // Must come before Select, because UnselectSubtree also unselects this node.
    if (unselectSubtree)
        UnselectSubtree();
    Select();
    if (alsoParents && parent != nullptr)
        parent->SelectNode(true, unselectSiblings, false);
}

void Transformer::UnselectAllButThis()
{
    Transformer* parent = GetParent();
    if (parent == nullptr)
        return;
    // The parent is unselected alone, not with its subtree, which contains the node to keep. The
    // climb then repeats this one level up until a node has no parent.
    parent->Unselect();
    for (Transformer* sibling : parent->m_children) {
        if (sibling != nullptr && sibling != this)
            sibling->UnselectSubtree();
    }
    parent->UnselectAllButThis();
}

void Transformer::UnselectSubtree()
{
    Unselect();
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->UnselectSubtree();
    }
}

bool Transformer::IsMatrixChanged() const
{
    return false;
}

// Passes the request up the parent links until an override handles it or the root is reached.
void Transformer::ResetMatrixChanged()
{
    if (Transformer* parent = GetParent())
        parent->ResetMatrixChanged();
}

void Transformer::UpdateWorldMatrix() {}

void Transformer::UpdateChildren()
{
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->UpdateChildren();
    }
}

void Transformer::CollectSubtreeWithSelection(std::vector<Transformer*>& nodes, std::vector<bool>& selected)
{
    nodes.push_back(this);
    selected.push_back(IsSelected());
    for (Transformer* child : m_children) {
        if (child != nullptr)
            child->CollectSubtreeWithSelection(nodes, selected);
    }
}

Pattern* FindOwningPattern(Element* element)
{
    while (element != nullptr) {
        // The cheap type test comes before the cast; if the cast fails, the climb simply goes on.
        if (element->GetType() == kElementTypePattern) {
            if (auto* pattern = dynamic_cast<Pattern*>(element))
                return pattern;
        }
        auto* object = dynamic_cast<SceneObject*>(element);
        if (object == nullptr)
            return nullptr;
        element = object->GetParent() != nullptr ? object->GetParent() : object->GetOwner();
    }
    return nullptr;
}

bool ReachesAncestorBefore(const Transformer* node, const Transformer* ancestor, const Transformer* stop)
{
    for (const Transformer* current = node; current != nullptr; current = current->GetParent()) {
        // The ancestor is tested first, so the answer is true when ancestor and stop are the same
        // node on the path. A null stop never matches, and the walk then runs to the root.
        if (current == ancestor)
            return true;
        if (current == stop)
            return false;
    }
    return false;
}

}  // namespace Tandrel
