/*
 * Checks how scene objects and controllers attach to a node and let go of it. Attaching to a 3D
 * node sets the parent and adds one to the reference count; detaching takes the object off its
 * list on the node and undoes both. With a plain node or no parent, detaching changes nothing.
 * Other tests fix the starting state of a controller and the bounds of object lookup.
 */
#include "Ingredient/Controller.h"
#include "Ingredient/SceneObject.h"
#include "Ingredient/Transformer.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

using namespace Tandrel;

TEST(Controller, NewControllerIsVisibleActiveUnlinkedAndUncounted)
{
    Controller controller;
    EXPECT_TRUE(controller.IsVisible());
    EXPECT_TRUE(controller.IsActive());
    EXPECT_EQ(controller.GetParent(), nullptr);
    EXPECT_EQ(controller.GetOwner(), nullptr);
    EXPECT_EQ(controller.GetReferCount(), 0);
}

TEST(Controller, BaseStepDoesNothingAndSetActiveOnlyStores)
{
    Controller controller;
    EXPECT_FALSE(controller.Step(1.0f / 30.0f, nullptr));
    controller.SetActive(false);
    EXPECT_FALSE(controller.IsActive());
    EXPECT_FALSE(controller.Step(1.0f / 30.0f, nullptr));
    controller.SetActive(true);
    EXPECT_TRUE(controller.IsActive());
}

TEST(Controller, DetachingLeavesTheControllerListOnly)
{
    Controller controller;
    SceneObject object;
    Transformer3D node;
    node.AttachObject(&object);
    node.AttachController(&controller);
    EXPECT_EQ(controller.GetParent(), &node);
    EXPECT_EQ(controller.GetReferCount(), 1);

    // Controllers and objects are kept in separate lists, so this must leave the attached object
    // alone.
    controller.DetachFromParent();
    EXPECT_TRUE(node.GetControllers().empty());
    EXPECT_EQ(node.GetAttachedObjects().size(), 1u);
    EXPECT_EQ(controller.GetParent(), nullptr);
    EXPECT_EQ(controller.GetReferCount(), 0);

    object.DetachFromParent();
    EXPECT_TRUE(node.GetAttachedObjects().empty());
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_EQ(object.GetReferCount(), 0);
}

TEST(SceneObject, DetachWithoutA3DParentDoesNothing)
{
    SceneObject orphan;
    orphan.DetachFromParent();
    EXPECT_EQ(orphan.GetReferCount(), 0);

    // A plain node is not a holder of attached objects.
    Transformer plain;
    SceneObject object;
    object.SetParent(&plain);
    // The reference is added by hand to match the parent set above, so a detach that wrongly
    // dropped it would bring the count to 0.
    object.PlusRefer();
    object.DetachFromParent();
    EXPECT_EQ(object.GetParent(), &plain);
    EXPECT_EQ(object.GetReferCount(), 1);
    object.MinusRefer();

    Controller controller;
    controller.SetParent(&plain);
    controller.DetachFromParent();
    EXPECT_EQ(controller.GetParent(), &plain);
}

TEST(SceneObject, InitLinksResetsTheLinks)
{
    Transformer node;
    SceneObject object;
    object.SetParent(&node);
    object.SetOwner(&node);
    object.SetVisible(false);
    object.InitLinks();
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_EQ(object.GetOwner(), nullptr);
    EXPECT_TRUE(object.IsVisible());
}

TEST(Transformer3D, GetAttachedObjectIsNullFromTheCountOn)
{
    Transformer3D node;
    SceneObject a;
    SceneObject b;
    node.AttachObject(&a);
    node.AttachObject(&b);
    EXPECT_EQ(node.GetAttachedObject(0), &a);
    EXPECT_EQ(node.GetAttachedObject(1), &b);
    EXPECT_EQ(node.GetAttachedObject(2), nullptr);
    // The largest index guards against a bound check such as index + 1 <= count, which would wrap
    // to 0 and pass.
    EXPECT_EQ(node.GetAttachedObject(UINT32_MAX), nullptr);
    // Both objects are destroyed before the node, so they are detached first and the node is not
    // left pointing at them.
    node.DetachObject(&a);
    node.DetachObject(&b);
}
