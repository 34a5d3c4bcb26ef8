#include "Avatar/Avatar.h"
#include "Core/ClothControllerScenes.h"
#include "WindowTools/AvatarWindowPickingBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Tandrel {
namespace {

constexpr uint32_t kPickTestHandle = 300000006u;
constexpr uint32_t kPickTestFar = 0xffffffffu;

struct PickTestHit {
    uint32_t minDepth;
    uint32_t name;
};

// One-name hit records as GL selection writes them.
std::vector<uint32_t> PickTestBuffer(std::initializer_list<PickTestHit> hits)
{
    std::vector<uint32_t> buffer;
    for (const PickTestHit& hit : hits)
        buffer.insert(buffer.end(), {1u, hit.minDepth, hit.minDepth, hit.name});
    return buffer;
}

TEST(AvatarWindowPickingBase, ChooseHitTakesTheNearestRecord)
{
    struct Case {
        const char* what;
        int32_t count;
        std::vector<uint32_t> buffer;
        int64_t expected;
    };
    const Case cases[] = {
        {"overflow", -1, PickTestBuffer({{5, 10}}), -1},
        {"no hit", 0, {}, -1},
        {"nearest", 3, PickTestBuffer({{50, 10}, {20, 11}, {30, 12}}), 11},
        {"tie keeps the earlier", 2, PickTestBuffer({{20, 10}, {20, 11}}), 10},
        {"every depth at the far end", 2, PickTestBuffer({{kPickTestFar, 10}, {kPickTestFar, 11}}), 10},
        // A count larger than the records written stops at the buffer's end.
        {"count past the buffer", 5, PickTestBuffer({{9, 10}}), 10},
        // A name count that runs past the buffer is no record.
        {"cut-off record", 2, {1u, 4u, 4u, 10u, 7u, 1u, 1u}, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvatarWindowPickingBase::ChooseHit(c.count, c.buffer), c.expected) << c.what;
}

TEST(AvatarWindowPickingBase, XRayPrefersAJointMarkerUnlessAHandleComesFirst)
{
    // The avatar shows its joint markers (x-ray) through its root's marker.
    Avatar& avatar = Library::Instance().GetAvatar();
    Transformer3D* oldRoot = avatar.GetRoot();
    Transformer3D avatarRoot;
    avatarRoot.SetShowMarker(true);
    avatar.SetRoot(&avatarRoot);
    Transformer3D joint;
    joint.SetShowMarker(true);
    Transformer3D hidden;
    const uint32_t cloth = 999999u;
    // The marker lies behind the cloth and still wins; a marker without its
    // show flag does not count.
    EXPECT_EQ(AvatarWindowPickingBase::ChooseHit(
                  3, PickTestBuffer({{10, cloth}, {40, joint.GetId()}, {5, hidden.GetId()}})),
              joint.GetId());
    // A gizmo handle met before the marker makes the nearest of any kind win.
    EXPECT_EQ(AvatarWindowPickingBase::ChooseHit(
                  3, PickTestBuffer({{30, kPickTestHandle}, {40, joint.GetId()}, {10, cloth}})),
              cloth);
    avatarRoot.SetShowMarker(false);
    EXPECT_EQ(AvatarWindowPickingBase::ChooseHit(2, PickTestBuffer({{10, cloth}, {40, joint.GetId()}})), cloth);
    avatar.SetRoot(oldRoot);
}

// The point under the cursor counts for the piece it lies on only: a piece
// picked otherwise (from the 2D window, or the next selected piece after a
// click that unselected the one hit) takes the middle of its own cloth.
TEST(AvatarWindowPickingBase, APieceTakesTheHitPointOnlyWhenTheHitLiesOnIt)
{
    ::Tandrel::Test::ClothSceneGarment garment;
    Pattern& front = garment.AddGrid(2, 2, 100.0f, vec3(0, 1000, 100));
    Pattern& back = garment.AddGrid(2, 2, 100.0f, vec3(0, 1000, -100));
    ClothController& cloth = garment.Register();
    back.Select();
    AvatarWindowPickingBase tool(nullptr);

    cloth.SetPickedTriangle(0, 0, 0.25f, 0.25f);
    tool.UpdatePickedPoint(&back);
    EXPECT_FLOAT_EQ(tool.GetPickedPoint().z, back.GetPosition().z);
    EXPECT_FLOAT_EQ(tool.GetPickedPoint().x, back.GetPosition().x);

    cloth.SetPickedTriangle(1, 0, 0.25f, 0.25f);
    vec3 hit;
    ASSERT_TRUE(cloth.GetHitPoint(hit));
    tool.UpdatePickedPoint(&back);
    EXPECT_FLOAT_EQ(tool.GetPickedPoint().x, hit.x);
    EXPECT_FLOAT_EQ(tool.GetPickedPoint().y, hit.y);
    EXPECT_FLOAT_EQ(tool.GetPickedPoint().z, -100.0f);
    (void)front;
    back.Unselect();
}

}  // namespace
}  // namespace Tandrel
