/*
 * Checks 3D scene nodes: local and world matrices with their change marks, movement in world
 * space, arbitration between offered transforms, attached objects and controllers, and walks over
 * a tree. A local matrix set on a node does not reach the world matrices until an update call, so
 * many tests update explicitly before they look at positions. JointTree supplies one small
 * hierarchy with an accessory in it, which shows that some walks drop the accessory's whole branch
 * while others skip just the node. Trees made by CloneTree belong to the caller and are freed
 * here.
 */
#include "Avatar/SkinController.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer2D.h"
#include "Ingredient/Transformer3D.h"
#include "Core/ModelTestSupport.h"
#include "Ingredient/ElementSelectionState.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::AssertionRecorder;

namespace {

constexpr float kTransformPi = std::numbers::pi_v<float>;

// Takes the axis first, while SetRotation wants the angle first; the angle is in radians.
mat4 RotationAbout(const vec3& axis, float radians)
{
    mat4 m;
    m.SetRotation(radians, axis);
    return m;
}

// The default tolerance leaves room for rounding in the rotations, where the cosine of a quarter
// turn is tiny but not exactly zero.
void ExpectTransformNear(const vec3& actual, const vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Deletes a tree made by CloneTree (the caller owns the copy).
void DeleteTree(Transformer3D* root)
{
    // Accepts null, so it can be called even when cloning produced nothing.
    if (root == nullptr)
        return;
    root->DeleteAllChildren();
    delete root;
}

// root -> joint0 -> (joint1, accessory -> (prop)), joint2
struct JointTree {
    // The nodes are members and not heap objects, so DeleteTree must not be used on this tree.
    Transformer3D root{QStringLiteral("root")};
    Transformer3D joint0{QStringLiteral("joint0")};
    Transformer3D joint1{QStringLiteral("joint1")};
    Transformer3D accessory{QStringLiteral("hair")};
    Transformer3D prop{QStringLiteral("clip")};
    Transformer3D joint2{QStringLiteral("joint2")};
    JointTree()
    {
        for (Transformer3D* joint : {&joint0, &joint1, &joint2})
            joint->SetType(kElementTypeJoint);
        // Only the hair node is flagged. Its child clip is not, which lets the tests tell skipping
        // a node from skipping its branch.
        accessory.SetAccessory(true);
        // Placements are relative to the parent, so joint1 ends up at (10, 100, 0) in the world,
        // and clip, which has no placement of its own, at (0, 100, 0).
        joint0.SetLocalMatrix(mat4::Translation(vec3(0, 100, 0)));
        joint1.SetLocalMatrix(mat4::Translation(vec3(10, 0, 0)));
        root.AddChild(&joint0);
        joint0.AddChild(&joint1);
        joint0.AddChild(&accessory);
        accessory.AddChild(&prop);
        // Added last, so pre-order walks give root, joint0, joint1, hair, clip, joint2.
        root.AddChild(&joint2);
    }
};

}  // namespace

TEST(Transformer3D, NewNodeStartsWithIdentityAndAChangeMark)
{
    Transformer3D node(QStringLiteral("Camera"));
    EXPECT_EQ(node.GetName(), QStringLiteral("Camera"));
    EXPECT_EQ(node.GetType(), kElementTypeTransformer);
    EXPECT_EQ(node.GetLocalMatrix(), mat4::Identity());
    EXPECT_EQ(node.GetWorldMatrix(), mat4::Identity());
    // A new node counts as changed although its matrix is still the identity.
    EXPECT_TRUE(node.IsMatrixChanged());
    EXPECT_EQ(node.GetNormal(), vec3(0, 0, 1));
    EXPECT_EQ(node.GetBoundingRadius(), 500.0f);
    EXPECT_EQ(node.GetDisplayList(), 0u);
}

TEST(Transformer3D, InitializeSetsTypeNameAndMatrix)
{
    Transformer3D node;
    node.Initialize(kElementTypeCamera, QStringLiteral("Front"), mat4::Translation(vec3(1, 2, 3)));
    EXPECT_EQ(node.GetType(), kElementTypeCamera);
    EXPECT_EQ(node.GetName(), QStringLiteral("Front"));
    EXPECT_EQ(node.GetLocalMatrix(), mat4::Translation(vec3(1, 2, 3)));
}

TEST(Transformer3D, SetLocalMatrixMarksOnlyRealChanges)
{
    Transformer3D node;
    const mat4 moved = mat4::Translation(vec3(0, 5, 0));
    node.SetLocalMatrix(moved);
    EXPECT_TRUE(node.IsMatrixChanged());
    // Setting an equal matrix also takes the mark away: it tells whether the latest SetLocalMatrix
    // changed something, not whether any call since the last update did.
    node.SetLocalMatrix(moved);
    EXPECT_FALSE(node.IsMatrixChanged());

    // 0 and -0 are the same matrix.
    mat4 negativeZero = moved;
    negativeZero[1] = -0.0f;
    node.SetLocalMatrix(negativeZero);
    EXPECT_FALSE(node.IsMatrixChanged());
    // The equal matrix was not stored either: the sign bit of element 1 is still clear, so the -0
    // did not replace the 0.
    EXPECT_FALSE(std::signbit(node.GetLocalMatrix()[1]));

    // The world matrix waits for UpdateWorldMatrix.
    EXPECT_EQ(node.GetWorldMatrix(), mat4::Identity());
    node.UpdateWorldMatrix();
    EXPECT_EQ(node.GetPosition(), vec3(0, 5, 0));
}

TEST(Transformer3D, ChangeMarksTravelDownAndResetsTravelUp)
{
    Transformer3D grandParent;
    Transformer3D parent;
    Transformer3D child;
    grandParent.AddChild(&parent);
    parent.AddChild(&child);
    // New nodes start out marked, so all three are cleared before the marks of single changes can
    // be watched.
    child.ClearSubtreeMatrixChanged();
    parent.ClearSubtreeMatrixChanged();
    grandParent.ClearSubtreeMatrixChanged();
    EXPECT_FALSE(child.IsMatrixChanged());
    EXPECT_FALSE(grandParent.IsSubtreeMatrixChanged());

    grandParent.SetLocalMatrix(mat4::Translation(vec3(1, 0, 0)));
    // A change at the top moves everything below it, so the child is marked although its own local
    // matrix is untouched.
    EXPECT_TRUE(child.IsMatrixChanged());
    EXPECT_TRUE(parent.IsSubtreeMatrixChanged());

    child.SetLocalMatrix(mat4::Translation(vec3(0, 1, 0)));
    parent.SetLocalMatrix(mat4::Translation(vec3(0, 0, 1)));
    // Resetting the child clears its parent and grandparent as well, including the mark that the
    // parent got from its own new matrix.
    child.ResetMatrixChanged();
    EXPECT_FALSE(child.IsMatrixChanged());
    EXPECT_FALSE(parent.IsMatrixChanged());
    EXPECT_FALSE(grandParent.IsMatrixChanged());

    child.SetLocalMatrix(mat4::Translation(vec3(0, 2, 0)));
    // From above, a change in a child shows only through the subtree query; the grandparent's own
    // mark stays clear.
    EXPECT_TRUE(grandParent.IsSubtreeMatrixChanged());
    EXPECT_FALSE(grandParent.IsMatrixChanged());
    grandParent.ClearSubtreeMatrixChanged();
    EXPECT_FALSE(grandParent.IsSubtreeMatrixChanged());
}

TEST(Transformer3D, WorldMatricesAreAbsolute)
{
    JointTree t;
    t.root.SetLocalMatrix(mat4::Translation(vec3(0, 0, 5)));
    t.root.UpdateWorldMatrix();
    // The translations along the path add up: (0, 0, 5) of the root, (0, 100, 0) of joint0 and
    // (10, 0, 0) of joint1.
    ExpectTransformNear(t.joint1.GetPosition(), vec3(10, 100, 5));
    ExpectTransformNear(t.prop.GetPosition(), vec3(0, 100, 5));

    // The world matrices are rebuilt as if the root stood at the origin, so its 5 along z vanishes
    // from the children too, while its local matrix is left for later updates.
    t.root.ResetWorldMatrix();
    ExpectTransformNear(t.root.GetPosition(), vec3(0, 0, 0));
    ExpectTransformNear(t.joint1.GetPosition(), vec3(10, 100, 0));

    // Refreshing from the parents does not touch the children.
    t.root.SetLocalMatrix(mat4::Translation(vec3(0, 0, -5)));
    // The root's new -5 arrives although its own world matrix was not updated, so the parents'
    // local matrices are what counts here. joint1 keeps its old z of 0 until it is updated itself.
    t.joint0.UpdateWorldMatrixFromParents();
    ExpectTransformNear(t.joint0.GetPosition(), vec3(0, 100, -5));
    ExpectTransformNear(t.joint1.GetPosition(), vec3(10, 100, 0));
}

TEST(Transformer3D, AxesAndDirectionsAreNormalisedWorldColumns)
{
    Transformer3D node;
    mat4 m = RotationAbout(vec3(0, 0, 1), kTransformPi / 2);
    // Stretches the x column to length 3, so that the axis and direction checks see whether the
    // results are brought back to unit length.
    m[0] *= 3.0f;
    m[1] *= 3.0f;
    node.SetLocalMatrix(m);
    node.UpdateWorldMatrix();
    ExpectTransformNear(node.GetAxis(0), vec3(0, 1, 0));
    ExpectTransformNear(node.GetAxis(1), vec3(-1, 0, 0));
    ExpectTransformNear(node.GetAxis(2), vec3(0, 0, 1));
    // The input has length 2 and the node scales by 3 along x; the result still has length 1.
    ExpectTransformNear(node.TransformDirection(vec3(2, 0, 0)), vec3(0, 1, 0));
}

TEST(Transformer3D, TranslateUnderARotatedParentMovesByTheWorldDelta)
{
    Transformer3D parent;
    Transformer3D child;
    parent.SetLocalMatrix(RotationAbout(vec3(0, 0, 1), kTransformPi / 2));
    parent.AddChild(&child);
    // Setting the local matrix leaves the world matrix at its old value, so the parent is updated
    // before the child is moved beneath it.
    parent.UpdateWorldMatrix();

    child.Translate(vec3(10, 0, 0));
    // The child's world position is current right after Translate, with no update call in between.
    ExpectTransformNear(child.GetPosition(), vec3(10, 0, 0));
    // Along the parent's rotated axes the move is -10 in its local y.
    ExpectTransformNear(child.GetLocalMatrix().GetTranslation(), vec3(0, -10, 0));
    EXPECT_TRUE(child.IsMatrixChanged());
}

TEST(Transformer3D, RotateHalfATurnAboutAPivotMirrorsXAndZ)
{
    Transformer3D node;
    node.SetLocalMatrix(mat4::Translation(vec3(3, 4, 5)));
    node.UpdateWorldMatrix();
    const vec3 pivot(1, 0, -1);
    node.Rotate(vec3(0, 1, 0), kTransformPi, pivot);
    // A half turn about y mirrors x and z through the pivot and keeps y: 2 - 3 = -1 and -2 - 5 =
    // -7.
    ExpectTransformNear(node.GetPosition(), vec3(2 * 1 - 3, 4, 2 * -1 - 5));
    ExpectTransformNear(node.GetAxis(0), vec3(-1, 0, 0));
}

TEST(Transformer3D, ScaleAlongFrameAxes)
{
    struct Case {
        int axis;
        vec3 lengths;
    };
    // Axis values 0, 1 and 2 stretch a single frame axis. The value 3 stretches x and y together
    // and leaves z alone.
    for (const Case& c : {Case{0, vec3(2, 1, 1)}, Case{1, vec3(1, 2, 1)}, Case{2, vec3(1, 1, 2)}, Case{3, vec3(2, 2, 1)}}) {
        Transformer3D node;
        node.SetLocalMatrix(mat4::Translation(vec3(7, 8, 9)));
        node.UpdateWorldMatrix();
        node.Scale(2.0f, mat3::Identity(), c.axis);
        const mat4& w = node.GetWorldMatrix();
        EXPECT_NEAR(vec3(w[0], w[1], w[2]).Length(), c.lengths.x, 1e-4f) << c.axis;
        EXPECT_NEAR(vec3(w[4], w[5], w[6]).Length(), c.lengths.y, 1e-4f) << c.axis;
        EXPECT_NEAR(vec3(w[8], w[9], w[10]).Length(), c.lengths.z, 1e-4f) << c.axis;
        // Scaling acts about the node's own position, so the translation stays at (7, 8, 9).
        ExpectTransformNear(node.GetPosition(), vec3(7, 8, 9));
    }
}

TEST(Transformer3D, ScaleFollowsTheFrameNotTheNode)
{
    // A node turned a quarter about z, scaled along the world x axis: its
    // own y axis (which lies along world x) grows.
    Transformer3D node;
    node.SetLocalMatrix(RotationAbout(vec3(0, 0, 1), kTransformPi / 2));
    node.UpdateWorldMatrix();
    node.Scale(3.0f, mat3::Identity(), 0);
    const mat4& w = node.GetWorldMatrix();
    // The node's own x axis points along world y after the quarter turn, so stretching along world
    // x leaves its length at 1.
    EXPECT_NEAR(vec3(w[0], w[1], w[2]).Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(vec3(w[4], w[5], w[6]).Length(), 3.0f, 1e-4f);
}

TEST(Transformer3D, FreshNodeComputesItsLocalMatrix)
{
    Transformer3D node;
    node.SetLocalMatrix(mat4::Translation(vec3(1, 1, 1)));
    // Without any offered transform the computed matrix is simply the local one.
    EXPECT_EQ(node.ComputeLocalMatrix(), mat4::Translation(vec3(1, 1, 1)));
}

TEST(Transformer3D, HigherPriorityOffersWinWhateverTheOrder)
{
    const mat4 low = mat4::Translation(vec3(1, 0, 0));
    const mat4 high = mat4::Translation(vec3(3, 0, 0));
    for (bool highFirst : {false, true}) {
        Transformer3D node;
        if (highFirst) {
            // The stronger offer has the worst possible last argument and the weaker one the best,
            // so the result proves that priority is compared first.
            node.SetTransformElement(0, high, true, 3, FLT_MAX);
            node.SetTransformElement(0, low, true, 1, 0.0f);
        } else {
            node.SetTransformElement(0, low, true, 1, 0.0f);
            node.SetTransformElement(0, high, true, 3, FLT_MAX);
        }
        // Offers only wait on the node; the local matrix changes when they are applied.
        node.ApplyPendingTransform();
        EXPECT_EQ(node.GetLocalMatrix(), high) << highFirst;
    }
}

TEST(Transformer3D, AtEqualPriorityTheCloserOrLaterOfferWins)
{
    const mat4 far = mat4::Translation(vec3(5, 0, 0));
    const mat4 nearer = mat4::Translation(vec3(2, 0, 0));
    const mat4 later = mat4::Translation(vec3(9, 0, 0));
    Transformer3D node;
    node.SetTransformElement(0, far, true, 2, 0.5f);
    node.SetTransformElement(0, nearer, true, 2, 0.2f);
    // At equal priority the smaller last argument wins: 0.2 has replaced the first 0.5, and this
    // second 0.5 is turned away.
    node.SetTransformElement(0, far, true, 2, 0.5f);
    node.ApplyPendingTransform();
    EXPECT_EQ(node.GetLocalMatrix(), nearer);

    node.SetTransformElement(0, nearer, true, 2, 0.2f);
    // On an exact tie, 0.2 against 0.2, the offer made last replaces the earlier one.
    node.SetTransformElement(0, later, true, 2, 0.2f);
    node.ApplyPendingTransform();
    EXPECT_EQ(node.GetLocalMatrix(), later);

    // Consuming the frame starts a new arbitration.
    node.SetTransformElement(0, far, true, 0, 100.0f);
    node.ApplyPendingTransform();
    EXPECT_EQ(node.GetLocalMatrix(), far);
}

TEST(Transformer3D, PartialOffersFillTheElementListWithIdentities)
{
    Transformer3D node;
    const mat4 m = mat4::Translation(vec3(0, 0, 4));
    // Index 2 in an empty list makes it three long, and the two places before it are filled with
    // identities. They do not alter the product, so the result is m alone.
    node.SetTransformElement(2, m, false, 1, 0.0f);
    ASSERT_EQ(node.GetTransformElements().size(), 3u);
    EXPECT_EQ(node.GetTransformElements()[0], mat4::Identity());
    EXPECT_EQ(node.GetTransformElements()[1], mat4::Identity());
    EXPECT_EQ(node.GetTransformElements()[2], m);
    EXPECT_EQ(node.ComputeLocalMatrix(), m);

    // The product is taken in list order.
    const mat4 turn = RotationAbout(vec3(0, 1, 0), kTransformPi / 2);
    node.SetTransformElement(0, turn, false, 1, 0.0f);
    // The new element 0 joins element 2 rather than replacing it. Rotation and translation do not
    // commute, so a product taken in reverse order would be a different matrix.
    EXPECT_EQ(node.ComputeLocalMatrix(), turn * mat4::Identity() * m);
}

TEST(Transformer3D, ApplyWithoutAnOfferChangesNothing)
{
    Transformer3D node;
    node.SetLocalMatrix(mat4::Translation(vec3(1, 2, 3)));
    // Clears the mark a new node carries, so that one set by the empty apply would be seen.
    node.ClearSubtreeMatrixChanged();
    node.ApplyPendingTransform();
    EXPECT_EQ(node.GetLocalMatrix(), mat4::Translation(vec3(1, 2, 3)));
    EXPECT_FALSE(node.IsMatrixChanged());
    // An override accepted earlier but already consumed falls back to the local matrix.
    node.SetTransformElement(0, mat4::Translation(vec3(8, 8, 8)), true, 1, 0.0f);
    node.ApplyPendingTransform();
    EXPECT_EQ(node.ComputeLocalMatrix(), node.GetLocalMatrix());
}

TEST(Transformer3D, AttachingCountsAndDestructionReleases)
{
    AssertionRecorder recorder;
    SceneObject object;
    Controller controller;
    {
        Transformer3D node;
        node.AttachObject(&object);
        node.AttachController(&controller);
        // Attaching null is ignored, which the list size of 1 below confirms.
        node.AttachObject(nullptr);
        EXPECT_EQ(object.GetReferCount(), 1);
        EXPECT_EQ(controller.GetReferCount(), 1);
        EXPECT_EQ(node.GetAttachedObjects().size(), 1u);

        SceneObject stranger;
        // An object that was never attached can be detached without effect on the list.
        node.DetachObject(&stranger);
        EXPECT_EQ(node.GetAttachedObjects().size(), 1u);
    }
    // The inner block ended the node before the object and the controller, so its destructor had
    // to release both counts and clear their parent links.
    EXPECT_EQ(object.GetReferCount(), 0);
    EXPECT_EQ(controller.GetReferCount(), 0);
    // No link to the dead node is left behind.
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_EQ(controller.GetParent(), nullptr);
    // With the parent link already cleared this must do nothing; a stale link would lead to the
    // dead node.
    object.DetachFromParent();
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(Transformer3D, SelectionReachesAttachedObjectsControllersAndChildren)
{
    Transformer3D root;
    Transformer3D child;
    SceneObject object;
    Controller controller;
    root.AddChild(&child);
    root.AttachObject(&object);
    root.AttachController(&controller);
    root.Select();
    object.Select();
    controller.Select();
    child.Select();

    std::vector<Element*> selected;
    root.CollectSelected(selected);
    // The order is fixed: the node itself, its objects, its controllers and then its children. The
    // selection states below follow the same order.
    EXPECT_EQ(selected, (std::vector<Element*>{&root, &object, &controller, &child}));

    std::vector<ElementSelectionState> states;
    root.CollectSelectionStates(states);
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[1].handle.Get(), &object);
    EXPECT_EQ(states[2].handle.Get(), &controller);

    root.UnselectSubtree();
    for (Element* e : selected)
        EXPECT_FALSE(e->IsSelected());
    // The object and controller are declared after the root and so die before it; they are
    // detached while they still exist.
    root.DetachObject(&object);
    root.DetachController(&controller);
}

TEST(Transformer3D, CollectionsOverTheSubtree)
{
    JointTree t;
    MatShape shape;
    SceneObject plain;
    SkinController skin;
    Controller other;
    t.joint1.AttachObject(&shape);
    t.joint1.AttachObject(&plain);
    t.joint1.AttachController(&skin);
    t.joint2.AttachController(&other);

    std::map<uint32_t, MatShape*> shapes;
    t.root.CollectMatShapes(shapes);
    // The plain scene object on the same joint is passed over, and the shape is filed under its
    // id.
    EXPECT_EQ(shapes, (std::map<uint32_t, MatShape*>{{shape.GetId(), &shape}}));

    // The list already holds the skin, so the single entry afterwards shows that no duplicate is
    // added. The ordinary controller on joint2 is left out.
    std::vector<SkinController*> skins{&skin};
    t.root.CollectSkinControllers(skins);
    EXPECT_EQ(skins, std::vector<SkinController*>{&skin});

    std::vector<Transformer3D*> active;
    t.root.CollectActiveNodes(active);
    // The accessory node itself is missing, but its child clip is still listed: the walk goes on
    // below it.
    EXPECT_EQ(active, (std::vector<Transformer3D*>{&t.root, &t.joint0, &t.joint1, &t.prop, &t.joint2}));

    t.joint2.SetName(QStringLiteral("joint1"));
    std::map<std::string, Transformer*> byName;
    t.root.CollectByName(byName);
    // Six nodes give five names, because joint2 now shares the name joint1.
    EXPECT_EQ(byName.size(), 5u);
    EXPECT_EQ(byName["joint1"], &t.joint2);  // the last in pre-order wins
    EXPECT_EQ(byName["hair"], &t.accessory);

    t.joint1.DetachObject(&shape);
    t.joint1.DetachObject(&plain);
    t.joint1.DetachController(&skin);
    t.joint2.DetachController(&other);
}

TEST(Transformer3D, CloneTreeLeavesAccessoriesOut)
{
    JointTree t;
    Transformer3D* copy = nullptr;
    t.root.CloneTree(copy);
    ASSERT_NE(copy, nullptr);

    std::vector<Transformer*> nodes;
    copy->CollectSubtree(nodes);
    // Six nodes less the accessory and its child. Unlike the active-node walk above, cloning drops
    // the whole branch.
    ASSERT_EQ(nodes.size(), 4u);
    const std::vector<const Transformer3D*> sources{&t.root, &t.joint0, &t.joint1, &t.joint2};
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto* node = dynamic_cast<Transformer3D*>(nodes[i]);
        ASSERT_NE(node, nullptr);
        // The copy has its own identity and remembers the id of the node it was made from.
        EXPECT_EQ(node->GetSourceId(), sources[i]->GetId());
        EXPECT_EQ(node->GetName(), sources[i]->GetName());
        EXPECT_EQ(node->GetLocalMatrix(), sources[i]->GetLocalMatrix());
        EXPECT_EQ(node->GetType(), kElementTypeTransformer);  // types are not copied
    }
    auto* copiedJoint1 = dynamic_cast<Transformer3D*>(nodes[2]);
    // The copy's world matrices are filled in by cloning; no update call is made here.
    ExpectTransformNear(copiedJoint1->GetPosition(), vec3(10, 100, 0));

    bool ok = true;
    // The original still has its accessory and the copy does not, yet they match, so accessories
    // in the first tree are not counted.
    MatchTreeStructure(&t.root, copy, ok);
    EXPECT_TRUE(ok);

    // A non-null target is left alone.
    Transformer3D* existing = copy;
    t.root.CloneTree(existing);
    EXPECT_EQ(existing, copy);
    DeleteTree(copy);
}

TEST(Transformer3D, MatchTreeStructureFindsDifferentShapes)
{
    JointTree a;
    JointTree b;
    bool ok = true;
    MatchTreeStructure(&a.root, &b.root, ok);
    // b keeps its accessory, so joint0 has two children there against one.
    EXPECT_FALSE(ok);

    // The flag carries the previous result, so it is set back to true before a fresh comparison.
    ok = true;
    // Two joints without children match, although their names and placements differ.
    MatchTreeStructure(&a.joint1, &b.joint2, ok);
    EXPECT_TRUE(ok);
    // A missing second tree leaves the flag as it was.
    MatchTreeStructure(&a.root, nullptr, ok);
    EXPECT_TRUE(ok);

    ok = true;
    Transformer3D extra;
    b.joint2.AddChild(&extra);
    // No children on one side against one on the other is enough for a mismatch.
    MatchTreeStructure(&a.joint2, &b.joint2, ok);
    EXPECT_FALSE(ok);
    b.joint2.RemoveChild(&extra);
}

TEST(Transformer3D, MarkSubtreeByIdsMarksBelowAMatch)
{
    JointTree t;
    std::vector<bool> marks;
    // The matching node itself is not marked, only what lies beneath it: joint1 and clip. joint2
    // stands beside joint0 and stays unmarked.
    t.root.MarkSubtreeByIds(marks, {t.joint0.GetId()}, false, true);
    // Pre-order of the non-accessory nodes: root, joint0, joint1, prop, joint2.
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, true, false}));

    Transformer3D* copy = nullptr;
    t.root.CloneTree(copy);
    // The walk appends one entry per node, so marks from an earlier run would shift the positions.
    marks.clear();
    // Here the original's id is found through the source id of the copied root, so the three nodes
    // below it are marked.
    copy->MarkSubtreeById(marks, t.root.GetId(), false, false);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, true, true}));

    marks.clear();
    // With the third argument true the marks start out set, so the copied root is marked as well.
    copy->MarkSubtreeById(marks, 0xFFFFFFFFu, true, true);
    EXPECT_EQ(marks, (std::vector<bool>{true, true, true, true}));
    DeleteTree(copy);
}

TEST(Transformer3D, CopyMatricesFromCopiesDownTheTree)
{
    JointTree source;
    Transformer3D* copy = nullptr;
    source.root.CloneTree(copy);
    // Changed after the cloning, so the copy still holds the old matrix while the source has the
    // new one.
    source.joint1.SetLocalMatrix(mat4::Translation(vec3(0, 0, 42)));
    source.accessory.SetLocalMatrix(mat4::Translation(vec3(0, 1, 1)));

    JointTree target;
    // The target root now has one child against two in the source, which makes the copying report
    // failure.
    target.root.RemoveChild(&target.joint2);
    AssertionRecorder recorder;
    // The target has fewer children than the source at its root.
    EXPECT_FALSE(target.root.CopyMatricesFrom(source.root));
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/Ingredient/Transformer3D.cpp")});
    // The place of the assertion is pinned, so moving it within that source file means adapting
    // this check.
    EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{594});

    // Copying a tree onto itself is accepted.
    EXPECT_TRUE(copy->CopyMatricesFrom(*copy));
    JointTree full;
    EXPECT_TRUE(full.root.CopyMatricesFrom(source.root));
    EXPECT_EQ(full.joint1.GetLocalMatrix(), mat4::Translation(vec3(0, 0, 42)));
    // Accessories are included when matrices are copied, although cloning leaves them out.
    EXPECT_EQ(full.accessory.GetLocalMatrix(), mat4::Translation(vec3(0, 1, 1)));
    // Still the single assertion from the mismatched tree; the copies between equal trees added
    // none.
    EXPECT_EQ(recorder.AssertionCount(), 1);
    DeleteTree(copy);
}

TEST(Transformer3D, SelectionPassesThroughToTwoDimensionalChildren)
{
    // The hidden sketch root is a 3D node whose children are 2D editors.
    Transformer3D sketchRoot;
    Transformer2D sketchA;
    Transformer2D sketchB;
    Transformer2D shape;
    sketchRoot.AddChild(&sketchA);
    sketchRoot.AddChild(&sketchB);
    sketchB.AddChild(&shape);
    sketchB.Select();
    shape.Select();

    std::vector<ElementSelectionState> states;
    sketchRoot.CollectSelectionStates(states);
    // sketchA was never selected and gives no entry. The walk crosses from the 3D root into the 2D
    // nodes and on to their children.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].handle.Get(), &sketchB);
    EXPECT_EQ(states[1].handle.Get(), &shape);

    EXPECT_EQ(sketchRoot.FindById(shape.GetId()), &shape);
    sketchRoot.UnselectSubtree();
    EXPECT_FALSE(sketchB.IsSelected());
    EXPECT_FALSE(shape.IsSelected());

    // The 3D-only walks skip them.
    std::vector<Transformer3D*> active;
    sketchRoot.CollectActiveNodes(active);
    EXPECT_EQ(active, std::vector<Transformer3D*>{&sketchRoot});
    // The root has only 2D children here, so the update has to pass over them instead of treating
    // them as 3D nodes.
    sketchRoot.UpdateWorldMatrix();
    sketchB.RemoveChild(&shape);
    sketchRoot.RemoveChild(&sketchA);
    sketchRoot.RemoveChild(&sketchB);
}
