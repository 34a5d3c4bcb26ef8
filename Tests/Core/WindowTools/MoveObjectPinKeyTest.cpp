// The Q key of the 3D window's default tool: pin or unpin the selected
// cloth vertices.
#include "Core/ClothControllerScenes.h"
#include "WindowTools/AvatarWindowMoveObjectAction.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pin.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace Tandrel {
namespace {

bool MoveObjectPinKeyPressQ(AvatarWindowMoveObjectAction& tool)
{
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    return tool.OnKeyPress(q);
}

// The pin ids on the listed vertices of the first pattern; 0 for a vertex
// without a pin.
std::vector<int32_t> MoveObjectPinKeyIds(const ClothController& cloth, const std::vector<int32_t>& vertices)
{
    std::vector<int32_t> ids;
    for (const int32_t v : vertices) {
        const Pin* pin = cloth.FindPin({0, v}, false);
        ids.push_back(pin != nullptr ? pin->m_PinId : 0);
    }
    return ids;
}

TEST(MoveObjectPinKey, QUnpinsAPinnedSelectionAndPinsItAgainAsOneGroup)
{
    Tandrel::Test::ClothSceneGarment garment;
    garment.AddGrid(2, 2, 1.0f, vec3());
    ClothController& cloth = garment.Register();
    const std::vector<int32_t> vertices = {0, 4, 8};
    ClothController::VertexRefSet selected;
    for (const int32_t v : vertices)
        selected.emplace(0, v);
    cloth.CreatePins(selected, false);
    cloth.SelectVertices(selected, true);
    ASSERT_TRUE(cloth.IsVertexPinned(cloth.GetPickedVertex()));

    AvatarWindowMoveObjectAction tool(nullptr, nullptr, 1);
    EXPECT_TRUE(MoveObjectPinKeyPressQ(tool));
    EXPECT_EQ(MoveObjectPinKeyIds(cloth, vertices), std::vector<int32_t>(3, 0));
    // A vertex outside the selection keeps its pin.
    cloth.CreatePins({{0, 2}}, false);
    const int32_t otherGroup = MoveObjectPinKeyIds(cloth, {2})[0];
    // Unpinning clears the cloth selection; the user selects them again.
    cloth.SelectVertices(selected, true);

    EXPECT_TRUE(MoveObjectPinKeyPressQ(tool));
    const std::vector<int32_t> ids = MoveObjectPinKeyIds(cloth, vertices);
    EXPECT_NE(ids[0], 0);
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), 1u);
    EXPECT_NE(ids[0], otherGroup);
    EXPECT_EQ(MoveObjectPinKeyIds(cloth, {2})[0], otherGroup);
}

TEST(MoveObjectPinKey, QWithoutAClothOrASelectionChangesNothing)
{
    AvatarWindowMoveObjectAction tool(nullptr, nullptr, 1);
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    const int32_t counter = Library::Instance().GetPinIdCounter();
    EXPECT_FALSE(MoveObjectPinKeyPressQ(tool));
    EXPECT_EQ(Library::Instance().GetPinIdCounter(), counter);

    Tandrel::Test::ClothSceneGarment garment;
    garment.AddGrid(2, 2, 1.0f, vec3());
    ClothController& cloth = garment.Register();
    EXPECT_FALSE(MoveObjectPinKeyPressQ(tool));
    EXPECT_EQ(MoveObjectPinKeyIds(cloth, {0, 1, 2, 3, 4}), std::vector<int32_t>(5, 0));
    EXPECT_EQ(Library::Instance().GetPinIdCounter(), counter);
}

}  // namespace
}  // namespace Tandrel
