/*
 * Exercises a tree of Transformer nodes: linking, picking, selection, ordered collection, lookup
 * and deletion. Most tests build a few nodes on the stack, change their links or selection, then
 * compare the answers with the addresses of those nodes. Tree supplies a fixed seven-node shape
 * whose listing order doubles as the expected order of the collecting calls. Nodes made with new
 * are left to the deleting calls under test, while several tests unhook their stack nodes by hand
 * before the scope ends.
 */
#include "Ingredient/Controller.h"
#include "Ingredient/Transformer.h"
#include "Ingredient/Transformer3D.h"
#include "Core/ModelTestSupport.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <set>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::AssertionRecorder;

namespace {

// A node that answers picks with itself at a fixed distance.
class PickTarget : public Transformer {
public:
    PickTarget(bool hit, float distance) : m_hit(hit), m_distance(distance) {}

    Element* Pick(const vec2&, float, bool, int32_t, Camera*) override { return m_hit ? this : nullptr; }
    Element* PickNearest(const vec2&, float, float& distance, Camera*) override
    {
        // A miss reports FLT_MAX, as a childless node does, and ignores m_distance. Otherwise
        // PickTarget(false, 0.0f) would look nearer than a hit at 1.0.
        distance = m_hit ? m_distance : FLT_MAX;
        return m_hit ? this : nullptr;
    }
    Element* PickNearestAlt(const vec2& p, float t, float& distance, Camera* c) override
    {
        return PickNearest(p, t, distance, c);
    }

private:
    bool m_hit;
    float m_distance;
};

// root -> (a -> (a1, a2), b -> (b1 -> (b11)))
struct Tree {
    // Parents are declared before their children, so destruction in reverse order starts with b11
    // and ends with root.
    Transformer root, a, a1, a2, b, b1, b11;
    Tree()
    {
        root.AddChild(&a);
        a.AddChild(&a1);
        a.AddChild(&a2);
        root.AddChild(&b);
        b.AddChild(&b1);
        b1.AddChild(&b11);
    }
    // Pre-order: a parent comes before its children, and a's branch before b's. The collection
    // test compares whole lists with this one, so the order matters.
    std::vector<Transformer*> All() { return {&root, &a, &a1, &a2, &b, &b1, &b11}; }
    // Gives a set, so the selection tests name the nodes they expect without regard to order.
    std::set<Transformer*> Selected()
    {
        std::set<Transformer*> out;
        for (Transformer* t : All())
            if (t->IsSelected())
                out.insert(t);
        return out;
    }
};

// Kept at namespace scope so that a lambda without captures can count in it. It outlives the test,
// which therefore zeroes it first.
int g_unselectAllCalls = 0;

}  // namespace

TEST(Transformer, NewNodeHasTypeThreeAndNoChildren)
{
    Transformer node;
    EXPECT_EQ(node.GetType(), kElementTypeTransformer);
    EXPECT_TRUE(node.GetChildren().empty());
    EXPECT_FALSE(node.GetChildren().OwnsElements());
    EXPECT_EQ(node.GetHoverHandlePosition(), 0);
    EXPECT_FALSE(node.IsMatrixChanged());
}

TEST(Transformer, AddChildLinksParentAndOwner)
{
    Transformer parent;
    Transformer child;
    parent.AddChild(&child);
    EXPECT_EQ(parent.GetChildren(), (std::vector<Transformer*>{&child}));
    EXPECT_EQ(child.GetParent(), &parent);
    // Parent and owner are separate links and AddChild sets both. The FindOwningPattern test sets
    // the owner alone.
    EXPECT_EQ(child.GetOwner(), &parent);
}

TEST(Transformer, AddChildShapeIgnoresNull)
{
    Transformer parent;
    // Null must add no entry at all, rather than a null child that later walks would meet.
    parent.AddChildShape(nullptr);
    EXPECT_TRUE(parent.GetChildren().empty());

    Shape2D shape;
    parent.AddChildShape(&shape);
    EXPECT_EQ(parent.GetChild(0), &shape);
    EXPECT_EQ(shape.GetParent(), &parent);
    EXPECT_EQ(shape.GetOwner(), &parent);
}

TEST(Transformer, PickWithoutChildrenFindsNothing)
{
    Transformer node;
    // Starts at 0 so that the FLT_MAX check below proves the call wrote the distance.
    float distance = 0.0f;
    EXPECT_EQ(node.Pick(vec2(0, 0), 1.0f, false, 0, nullptr), nullptr);
    EXPECT_EQ(node.PickNearest(vec2(0, 0), 1.0f, distance, nullptr), nullptr);
    EXPECT_EQ(distance, FLT_MAX);
    // The call before left FLT_MAX here; without the reset the next check would pass even if
    // nothing were written.
    distance = 0.0f;
    EXPECT_EQ(node.PickNearestAlt(vec2(0, 0), 1.0f, distance, nullptr), nullptr);
    EXPECT_EQ(distance, FLT_MAX);
}

TEST(Transformer, PickPrefersTheTopmostChildAndPickNearestTheClosest)
{
    Transformer parent;
    PickTarget first(true, 2.0f);
    PickTarget miss(false, 0.0f);
    PickTarget second(true, 1.0f);
    PickTarget tie(true, 1.0f);
    parent.AddChild(&first);
    parent.AddChild(&miss);
    parent.AddChild(&second);
    parent.AddChild(&tie);

    // Three children hit; tie was added last, so it counts as topmost, whatever the distances.
    EXPECT_EQ(parent.Pick(vec2(0, 0), 1.0f, false, 0, nullptr), &tie);
    float distance = 0.0f;
    // The distances are 2, none, 1 and 1. second and tie are equally near and the earlier one is
    // kept, so a later child has to be strictly nearer to replace it.
    EXPECT_EQ(parent.PickNearest(vec2(0, 0), 1.0f, distance, nullptr), &second);
    EXPECT_EQ(distance, 1.0f);
    // distance still holds 1.0 from the call above, and second, at 1.0, must be found all the
    // same: the incoming value is no limit on the search.
    EXPECT_EQ(parent.PickNearestAlt(vec2(0, 0), 1.0f, distance, nullptr), &second);

    // Answers travel up through plain nodes.
    Transformer grandParent;
    grandParent.AddChild(&parent);
    EXPECT_EQ(grandParent.Pick(vec2(0, 0), 1.0f, false, 0, nullptr), &tie);
}

TEST(Transformer, SelectNodeWithParentsUnselectsSiblingsAtEachLevel)
{
    Tree t;
    // With everything selected at the start, each node absent from the result was cleared by the
    // call.
    for (Transformer* n : t.All())
        n->Select();
    t.b11.SelectNode(true, true, false);
    // a and its subtree are siblings of b; b1 has no siblings.
    EXPECT_EQ(t.Selected(), (std::set<Transformer*>{&t.root, &t.b, &t.b1, &t.b11}));

    t.a2.Select();
    // The opposite flags: a1 becomes selected, its sibling a2 keeps its selection, and the parent
    // a, cleared by the earlier call, is not selected again.
    t.a1.SelectNode(false, false, true);
    EXPECT_TRUE(t.a1.IsSelected());
    EXPECT_TRUE(t.a2.IsSelected());
    EXPECT_FALSE(t.a.IsSelected());
}

TEST(Transformer, UnselectAllButThisKeepsOnlyTheSubtree)
{
    Tree t;
    for (Transformer* n : t.All())
        n->Select();
    // Ancestors are cleared as well as the other branch, so root is missing from the result.
    t.b.UnselectAllButThis();
    EXPECT_EQ(t.Selected(), (std::set<Transformer*>{&t.b, &t.b1, &t.b11}));
}

TEST(Transformer, UnselectSubtreeClearsTheWholeBranch)
{
    Tree t;
    for (Transformer* n : t.All())
        n->Select();
    t.b.UnselectSubtree();
    EXPECT_EQ(t.Selected(), (std::set<Transformer*>{&t.root, &t.a, &t.a1, &t.a2}));
}

TEST(Transformer, FindDeepestSelected)
{
    Tree t;
    EXPECT_EQ(t.root.FindDeepestSelected(), nullptr);

    t.root.Select();
    EXPECT_EQ(t.root.FindDeepestSelected(), &t.root);
    t.a1.Select();
    // The selected root is at depth 0 and a1 at depth 2, so the answer moves down.
    EXPECT_EQ(t.root.FindDeepestSelected(), &t.a1);

    // Same depth in two branches: the earlier branch wins.
    t.a1.Unselect();
    t.a2.Select();
    t.b1.Select();
    EXPECT_EQ(t.root.FindDeepestSelected(), &t.a2);

    t.b11.Select();
    // Depth counts before branch order: b11 at depth 3 beats a2 at depth 2, though a's branch
    // comes first.
    EXPECT_EQ(t.root.FindDeepestSelected(), &t.b11);
}

TEST(Transformer, CollectionsArePreOrder)
{
    Tree t;
    std::vector<Transformer*> nodes;
    t.root.CollectSubtree(nodes);
    EXPECT_EQ(nodes, t.All());

    t.a2.Select();
    t.b11.Select();
    std::vector<Transformer*> withSelection;
    std::vector<bool> flags;
    t.root.CollectSubtreeWithSelection(withSelection, flags);
    EXPECT_EQ(withSelection, t.All());
    // One flag per node, in step with the node list: a2 is at index 3 and b11 at index 6.
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, false, false, true}));

    std::vector<Element*> selected;
    t.root.CollectSelected(selected);
    EXPECT_EQ(selected, (std::vector<Element*>{&t.a2, &t.b11}));

    std::vector<ElementSelectionState> states;
    t.root.CollectSelectionStates(states);
    // An ASSERT, since the lines below index the vector and must not run if it is shorter.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].handle.Get(), &t.a2);
    EXPECT_EQ(states[1].handle.Get(), &t.b11);
}

TEST(Transformer, ContainsAndIsAnySelected)
{
    Tree t;
    // A node counts as part of its own subtree.
    EXPECT_TRUE(t.root.Contains(&t.root));
    EXPECT_TRUE(t.root.Contains(&t.b11));
    EXPECT_FALSE(t.a.Contains(&t.b11));
    EXPECT_FALSE(t.a.Contains(nullptr));

    EXPECT_FALSE(t.root.IsAnySelected());
    t.b11.Select();
    EXPECT_TRUE(t.root.IsAnySelected());
    EXPECT_FALSE(t.a.IsAnySelected());
}

TEST(Transformer, ReindexChildrenNumbersTheWholeSubtree)
{
    Tree t;
    t.root.ReindexChildren();
    EXPECT_EQ(t.a.GetIndex(), 0);
    EXPECT_EQ(t.b.GetIndex(), 1);
    EXPECT_EQ(t.a1.GetIndex(), 0);
    // a2 is a grandchild of root: numbering goes below the direct children and starts again from 0
    // in each child list.
    EXPECT_EQ(t.a2.GetIndex(), 1);
    EXPECT_EQ(t.b11.GetIndex(), 0);
    EXPECT_EQ(t.a2.GetIndexInParent(), 1u);
    EXPECT_EQ(t.root.GetIndexInParent(), 0u);
}

TEST(Transformer, IndexInParentOfAStrayNodeFailsTheAssertion)
{
    AssertionRecorder recorder;
    Transformer parent;
    Transformer stray;
    // Sets the upward link alone. The parent's list does not hold stray, so looking up its
    // position there has to fail.
    stray.SetParent(&parent);
    EXPECT_EQ(stray.GetIndexInParent(), 0u);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(recorder.FatalCount(), 1);
    // Bug reports name the same place whatever folder the program was built in.
    EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/Ingredient/Transformer.cpp")});
    // This is the line of the assertion in the source file named above. Adding or removing lines
    // before it there means changing this number too.
    EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{79});
}

TEST(Transformer, RemoveAndDetach)
{
    Transformer parent;
    Transformer a;
    Transformer b;
    parent.AddChild(&a);
    parent.AddChild(&b);
    parent.AddChild(&a);  // a node is in one list once, but removal takes the first only

    parent.RemoveChild(&a);
    // The list was a, b, a. Taking out the first a leaves b, a, and a's parent link is cleared
    // although one entry remains.
    EXPECT_EQ(parent.GetChildren(), (std::vector<Transformer*>{&b, &a}));
    EXPECT_EQ(a.GetParent(), nullptr);

    b.DetachFromParent();
    EXPECT_EQ(parent.GetChildren(), (std::vector<Transformer*>{&a}));
    EXPECT_EQ(b.GetParent(), nullptr);
    b.DetachFromParent();  // no parent: nothing

    Transformer absent;
    parent.RemoveChild(&absent);
    EXPECT_EQ(parent.GetChildCount(), 1u);
    // Takes off the remaining entry for a, so the list is empty when the locals are destroyed.
    parent.RemoveChild(&a);
}

TEST(Transformer, DeleteAllChildrenDeletesTheWholeSubtree)
{
    // The sanitizer build reports a leak if any node below survives.
    Transformer root;
    auto* child = new Transformer;
    // A derived node held in a list of Transformer pointers, so its deletion goes through the base
    // type.
    auto* grandChild = new Transformer3D;
    root.AddChild(child);
    child->AddChild(grandChild);
    child->AddChild(new Transformer);
    root.DeleteAllChildren();
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(Transformer, DeleteChildrenOfTypeKeepsTheOthersInOrder)
{
    Transformer root;
    Transformer keepA;
    Transformer keepB;
    root.AddChild(new Pattern);
    root.AddChild(&keepA);
    root.AddChild(new Pattern);
    root.AddChild(&keepB);
    // Patterns stand at positions 0 and 2, between the nodes to keep, so the call must delete from
    // the middle without skipping or reordering. The kept nodes are on the stack and must not be
    // deleted.
    root.DeleteChildrenOfType(kElementTypePattern);
    EXPECT_EQ(root.GetChildren(), (std::vector<Transformer*>{&keepA, &keepB}));
    root.RemoveChild(&keepA);
    root.RemoveChild(&keepB);
}

TEST(Transformer, FindByIdSearchesTheSubtreeAndControllers)
{
    Transformer root;
    Transformer3D body;
    Transformer3D arm;
    Transformer3D hand;
    SceneObject object;
    Controller controller;
    root.AddChild(&body);
    body.AddChild(&arm);
    arm.AddChild(&hand);
    // The object and the controller are attached to hand, not added as children, so FindById must
    // look beyond the child lists.
    hand.AttachObject(&object);
    hand.AttachController(&controller);

    EXPECT_EQ(root.FindById(root.GetId()), &root);
    EXPECT_EQ(root.FindById(hand.GetId()), &hand);
    EXPECT_EQ(root.FindById(controller.GetId()), &controller);
    EXPECT_EQ(root.FindById(object.GetId()), &object);
    // The search only goes down: body is arm's parent and is not found from arm.
    EXPECT_EQ(arm.FindById(body.GetId()), nullptr);
    EXPECT_EQ(root.FindById(Element::TakeNextId()), nullptr);

    // object and controller are declared after hand and so destroyed before it; detaching them
    // first leaves hand no links to them.
    hand.DetachObject(&object);
    hand.DetachController(&controller);
}

TEST(Transformer, FindOwningPatternFollowsParentThenOwner)
{
    Pattern pattern;
    Shape2D shape;
    shape.SetOwner(&pattern);  // linked only by its owner
    EXPECT_EQ(FindOwningPattern(&shape), &pattern);
    EXPECT_EQ(shape.GetPattern(), &pattern);
    EXPECT_EQ(pattern.GetPattern(), &pattern);

    Shape2D inner;
    pattern.AddChild(&shape);
    shape.AddChild(&inner);
    EXPECT_EQ(FindOwningPattern(&inner), &pattern);
    EXPECT_EQ(inner.GetPattern(), &pattern);

    Tree t;
    EXPECT_EQ(FindOwningPattern(&t.b11), nullptr);
    EXPECT_EQ(t.b11.GetPattern(), nullptr);
    EXPECT_EQ(FindOwningPattern(nullptr), nullptr);

    Element loose;
    EXPECT_EQ(FindOwningPattern(&loose), nullptr);
    shape.RemoveChild(&inner);
    pattern.RemoveChild(&shape);
}

// Climbs from the first node and asks whether the second is met before the third. From b11 the
// path is b11, b1, b, root: b comes before root, but root comes after b1, and a is not on the
// path.
TEST(Transformer, ReachesAncestorBefore)
{
    Tree t;
    EXPECT_TRUE(ReachesAncestorBefore(&t.b11, &t.root, nullptr));
    EXPECT_TRUE(ReachesAncestorBefore(&t.b11, &t.b, &t.root));
    EXPECT_FALSE(ReachesAncestorBefore(&t.b11, &t.root, &t.b1));
    EXPECT_FALSE(ReachesAncestorBefore(&t.b11, &t.a, nullptr));
    // The start node counts as met, and when target and stop are the same node the target wins.
    EXPECT_TRUE(ReachesAncestorBefore(&t.b1, &t.b1, &t.b1));
    EXPECT_FALSE(ReachesAncestorBefore(&t.b1, &t.root, &t.b1));
}

TEST(Transformer, SelectExclusiveUnselectsTheDocumentFirst)
{
    Tree t;
    g_unselectAllCalls = 0;
    Transformer::SetUnselectAllFunction([] { ++g_unselectAllCalls; });
    t.a1.Select();
    t.b11.Select();
    t.b.SelectExclusive();
    // The function is shared by all Transformers; left in place it would go on counting in later
    // tests.
    Transformer::SetUnselectAllFunction(nullptr);

    EXPECT_EQ(g_unselectAllCalls, 1);
    // Its siblings' subtrees and its own subtree are cleared; it alone is selected there.
    EXPECT_EQ(t.Selected(), (std::set<Transformer*>{&t.b}));
}

TEST(Transformer, UpdateChildrenReachesTheWholeSubtree)
{
    struct Counting : Transformer {
        int updates = 0;
        void UpdateChildren() override
        {
            ++updates;
            Transformer::UpdateChildren();
        }
    };
    Transformer root;
    Transformer middle;
    Counting leaf;
    middle.AddChild(&leaf);
    EXPECT_EQ(leaf.updates, 1);  // adding a child refreshes it
    root.AddChild(&middle);
    // Adding middle refreshes it, and the refresh passes down to leaf, taking the count from 1 to
    // 2.
    EXPECT_EQ(leaf.updates, 2);
    root.UpdateChildren();
    EXPECT_EQ(leaf.updates, 3);
}
