#include "PatternEditor/Model/Pattern.h"

#include "Cloth/ClothController.h"
#include "Common/KeyStateTable.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace Tandrel;

namespace {

using PatternPinsKeys = ClothController::VertexRefSet;

// Records what the picks ask of the cloth and then does it.
class PatternPinsCloth : public ClothController {
public:
    void CreatePins(const PatternPinsKeys& vertices, bool recordUndo) override
    {
        created.push_back(vertices);
        ClothController::CreatePins(vertices, recordUndo);
    }
    void RemovePins(const PatternPinsKeys& vertices) override
    {
        removed.push_back(vertices);
        ClothController::RemovePins(vertices);
    }
    void TranslateVertices(const vec3& offset, const PatternPinsKeys& vertices) override
    {
        translated.push_back(vertices);
        ClothController::TranslateVertices(offset, vertices);
    }

    std::vector<PatternPinsKeys> created;
    std::vector<PatternPinsKeys> removed;
    std::vector<PatternPinsKeys> translated;
};

// A 30 mm square piece in the current cloth with five mesh vertices: the
// four corners on the outline lines and one inner vertex (4) at the centre.
class PatternPins : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Cloth = new PatternPinsCloth;
        Library& library = Library::Instance();
        library.AddController(m_Cloth);
        m_Cloth->GetPatterns().push_back(&m_Pattern);
        m_Pattern.SetClothController(m_Cloth);

        mat3 world;
        m_Pattern.GetWorldMatrix(world);
        m_Pattern.m_Positions.clear();
        for (const Point* point : m_Pattern.GetPoints())
            m_Pattern.m_Positions.push_back(world.TransformPoint2D(point->m_Position));
        m_Pattern.m_Positions.push_back(vec2(15, 15));
        m_Pattern.m_VertexCount = 5;
        m_Pattern.GetPositions3D().assign(5, vec3());
        LineList& lines = m_Pattern.GetLines();
        for (uint32_t i = 0; i < 4; ++i)
            lines[i]->m_MeshVertexIndices = {i, (i + 1) % 4};
        m_Pattern.UpdatePinnedVertices();
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        library.SetToolKind3D(0);
        library.SetCurrentModifierKeys(0);
        KeyStateTable::ReleaseAll();
        m_Pattern.SetClothController(nullptr);
        m_Cloth->GetPatterns().clear();
        library.RemoveController(m_Cloth);
    }

    Pin* PinAt(uint32_t vertex)
    {
        Line* line = nullptr;
        PinList patternBefore;
        PinList lineBefore;
        return m_Pattern.CreatePinAtVertex(vertex, line, patternBefore, lineBefore, 7);
    }

    void Click(int32_t vertex, int32_t keys)
    {
        Library::Instance().SetCurrentModifierKeys(keys);
        m_Pattern.SetPicked3DVertex(vertex);
        m_Pattern.Pick3D(vec3(), vec3(0, 0, -1), true);
    }

    static constexpr int32_t kCtrl = ViewControlSettings::kCtrlMask;
    static constexpr int32_t kShift = ViewControlSettings::kShiftMask;

    PatternPinsCloth* m_Cloth = nullptr;
    Pattern m_Pattern{std::vector<vec2>{vec2(0, 0), vec2(30, 0), vec2(30, 30), vec2(0, 30)}};
};

}  // namespace

TEST_F(PatternPins, LineVertexGetsALinePinAndAnInnerVertexAPatternPin)
{
    Line* line = nullptr;
    PinList patternBefore;
    PinList lineBefore;
    Pin* onLine = m_Pattern.CreatePinAtVertex(1, line, patternBefore, lineBefore, 7);
    ASSERT_NE(onLine, nullptr);
    EXPECT_EQ(line, m_Pattern.GetLines()[0]);
    EXPECT_NEAR(onLine->m_LineParameter, 1.0f, 1e-5f);
    EXPECT_EQ(line->m_PinList.back(), onLine);
    EXPECT_TRUE(onLine->IsSelected());
    EXPECT_EQ(onLine->m_PinId, 7);
    EXPECT_EQ(onLine->m_OwnerPatternId, static_cast<int32_t>(m_Pattern.GetId()));

    Pin* inner = m_Pattern.CreatePinAtVertex(4, line, patternBefore, lineBefore, 8);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(line, nullptr);
    ASSERT_EQ(m_Pattern.GetPins().size(), 1u);
    mat3 world;
    m_Pattern.GetWorldMatrix(world);
    const vec2 back = world.TransformPoint2D(inner->m_Position);
    EXPECT_NEAR(back.x, 15.0f, 1e-4f);
    EXPECT_NEAR(back.y, 15.0f, 1e-4f);
    EXPECT_EQ(m_Pattern.GetPinnedVertices()[1], 1);
    EXPECT_EQ(m_Pattern.GetPinnedVertices()[4], 1);
    EXPECT_EQ(m_Pattern.CreatePinAtVertex(5, line, patternBefore, lineBefore, 9), nullptr);
}

TEST_F(PatternPins, RemovingAtAVertexWithBothKindsRemovesTheLinePinOnly)
{
    Pin* onLine = PinAt(2);
    auto* patternPin = new Pin(vec2(), 2, 7, static_cast<int32_t>(m_Pattern.GetId()));
    m_Pattern.GetAllPins().push_back(patternPin);
    m_Pattern.GetPins().push_back(patternPin);

    Line* line = nullptr;
    PinList patternBefore;
    PinList lineBefore;
    m_Pattern.RemovePinsAtVertex(2, line, patternBefore, lineBefore);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(lineBefore.size(), 1u);
    EXPECT_EQ(lineBefore[0], onLine);
    EXPECT_TRUE(line->m_PinList.empty());
    ASSERT_EQ(m_Pattern.GetPins().size(), 1u);
    EXPECT_EQ(m_Pattern.GetPins()[0], patternPin);
    // The removed pin stays alive for undo.
    EXPECT_EQ(onLine->m_VertexIndex, 2);
}

TEST_F(PatternPins, SelectModesAddOrToggleThePickedVertex)
{
    Library::Instance().SetToolKind3D(13);
    m_Pattern.SetVertexPickingOn(true);
    Click(1, 0);
    Click(3, 0);
    EXPECT_EQ(m_Pattern.GetSelected3DVertices(), (std::set<uint32_t>{1, 3}));
    Click(3, kCtrl);
    Click(4, kShift);
    EXPECT_EQ(m_Pattern.GetSelected3DVertices(), (std::set<uint32_t>{1, 4}));
    Click(7, 0);  // beyond the mesh
    EXPECT_EQ(m_Pattern.GetSelected3DVertices(), (std::set<uint32_t>{1, 4}));
}

TEST_F(PatternPins, PinModesPinUnlessControlIsHeldAlone)
{
    Library::Instance().SetToolKind3D(15);
    m_Pattern.SetVertexPickingOn(true);
    const struct {
        int32_t vertex;
        int32_t keys;
        bool pins;
    } cases[] = {{0, kCtrl, false}, {0, kShift, true}, {4, kCtrl | kShift, true}, {2, 0, true}};
    for (const auto& c : cases) {
        const size_t before = m_Cloth->created.size();
        Click(c.vertex, c.keys);
        ASSERT_EQ(m_Cloth->created.size(), before + (c.pins ? 1 : 0)) << c.keys;
        if (c.pins)
            EXPECT_EQ(m_Cloth->created.back(), (PatternPinsKeys{{0, c.vertex}}));
    }
    EXPECT_EQ(m_Pattern.GetPinnedVertices()[4], 1);
}

TEST_F(PatternPins, WClickPinsTheHoveredVertexAndLeavesOnlyPinsSelected)
{
    KeyStateTable::SetDown(KeyStateTable::kKeyW, true);
    m_Cloth->Select();
    m_Cloth->SetHoveredVertex({0, 4});
    Click(-1, 0);
    ASSERT_EQ(m_Cloth->created.size(), 1u);
    EXPECT_EQ(m_Cloth->created[0], (PatternPinsKeys{{0, 4}}));
    EXPECT_FALSE(m_Cloth->IsSelected());
    EXPECT_FALSE(m_Pattern.Shape2D::IsSelected());
    ASSERT_EQ(m_Pattern.GetPins().size(), 1u);
    EXPECT_TRUE(m_Pattern.GetPins()[0]->IsSelected());
}

TEST_F(PatternPins, WClickWithoutAHoveredVertexPinsNothing)
{
    KeyStateTable::SetDown(KeyStateTable::kKeyW, true);
    for (const ClothController::VertexRef& hovered : {ClothController::VertexRef{-1, -1}, {0, -1}, {-1, 2}}) {
        m_Cloth->SetHoveredVertex(hovered);
        Click(-1, 0);
    }
    EXPECT_TRUE(m_Cloth->created.empty());
    EXPECT_TRUE(m_Pattern.GetPins().empty());
}

TEST_F(PatternPins, PickingAPinnedVertexActsOnItsWholeGroup)
{
    // One group of five: every vertex of the piece, four on lines.
    Library::Instance().SetPinIdCounter(40);
    m_Cloth->CreatePins({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, true);
    EXPECT_EQ(Library::Instance().GetPinIdCounter(), 41);
    std::vector<Pin*> group;
    m_Cloth->FindPinsById(40, group);
    ASSERT_EQ(group.size(), 5u);
    for (Pin* pin : group)
        pin->Unselect();
    const auto selectedCount = [&] {
        return std::count_if(group.begin(), group.end(), [](const Pin* pin) { return pin->IsSelected(); });
    };

    Click(2, kCtrl);  // Control on an unselected pin selects nothing
    EXPECT_EQ(selectedCount(), 0);
    Click(2, 0);
    EXPECT_EQ(selectedCount(), 5);
    EXPECT_EQ(m_Cloth->GetPickedVertex(), (ClothController::VertexRef{0, 2}));
    Click(4, kCtrl);
    EXPECT_EQ(selectedCount(), 0);
    Click(4, kShift);
    EXPECT_EQ(selectedCount(), 5);

    KeyStateTable::SetDown(KeyStateTable::kKeyW, true);
    Click(1, 0);
    ASSERT_EQ(m_Cloth->removed.size(), 1u);
    EXPECT_EQ(m_Cloth->removed[0].size(), 5u);
    std::vector<Element*> left;
    m_Cloth->GetSelectedPins(left);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(std::count(m_Pattern.GetPinnedVertices().begin(), m_Pattern.GetPinnedVertices().end(), 1), 0);
}

TEST_F(PatternPins, SelectedPinsMoveTheirVerticesUnlessAttached)
{
    Pin* a = PinAt(1);
    Pin* b = PinAt(4);
    a->Translate(vec3(1, 2, 3));
    ASSERT_EQ(m_Cloth->translated.size(), 1u);
    EXPECT_EQ(m_Cloth->translated[0], (PatternPinsKeys{{0, 1}, {0, 4}}));
    EXPECT_EQ(b->GetPosition(), vec3(1, 2, 3));

    a->AttachToAvatar(2, 17, vec3(0.2f, 0.3f, 0.5f), 100, 60);
    a->Translate(vec3(1, 0, 0));
    EXPECT_EQ(m_Cloth->translated.size(), 1u);
    a->DetachFromAvatar();
    EXPECT_FALSE(a->m_Attached);
    a->SetAttached();
    EXPECT_TRUE(a->m_Attached);
    EXPECT_EQ(a->m_TriangleIndex, 17);
    EXPECT_EQ(a->m_ColliderVertexCount, 60);
}

TEST_F(PatternPins, RollingUpMirrorsThroughThePlaneAtThePivot)
{
    const vec3 pivot(1, 2, 3);
    const vec3 normal(0, 0, 2);
    m_Pattern.GetPositions3D()[3] = pivot + normal;
    m_Pattern.SelectVertex(3);
    m_Pattern.RollUpSelectedVertices(mat4(), normal, pivot);
    const vec3 p = m_Pattern.GetPositions3D()[3];
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
}
