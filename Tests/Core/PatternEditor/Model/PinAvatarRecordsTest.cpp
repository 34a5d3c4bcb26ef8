#include "Cloth/ClothController.h"
#include "Cloth/Solver/Mesh.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "Cloth/Undo/UnReAttachPins.h"
#include "Cloth/Undo/UnReDetachPins.h"
#include "Cloth/Undo/UnReReleaseAllPins.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

void ExpectPinAvatarPointNear(const vec3& actual, const vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A 10 mm square piece floating 10 mm above a large collider triangle in
// the plane z = 0, with four pins on its corners.
class PinAvatarRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<float> corners = {-100, -100, 0, 100, -100, 0, 0, 100, 0};
        const std::vector<uint32_t> triangle = {0, 1, 2};
        ASSERT_TRUE(m_collider.Init(3, corners, 3, triangle));
        Library::Instance().AddController(m_cloth);
        m_cloth->GetColliders().push_back(&m_collider);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_pattern.SetClothController(m_cloth);
        m_pattern.m_VertexCount = 4;
        m_pattern.GetPositions3D() = {vec3(0, 0, 10), vec3(10, 0, 10), vec3(10, 10, 10), vec3(0, 10, 10)};
        for (int32_t v = 0; v < 4; ++v) {
            m_pins.push_back(std::make_unique<Pin>(vec2(), v, v + 1, static_cast<int32_t>(m_pattern.GetId())));
            m_pinPointers.push_back(m_pins.back().get());
        }
    }
    void TearDown() override
    {
        m_pattern.SetClothController(nullptr);
        m_cloth->GetPatterns().clear();
        m_cloth->GetColliders().clear();
        Library::Instance().RemoveController(m_cloth);
    }
    std::vector<Pattern*> FourTimes() { return {&m_pattern, &m_pattern, &m_pattern, &m_pattern}; }
    // Attaches every pin the way the cloth's attach command does.
    std::vector<vec3> AttachAll()
    {
        const std::vector<vec3> before = m_pattern.GetPositions3D();
        for (Pin* pin : m_pinPointers)
            UnReAttachPins::ReattachPin(&m_pattern, pin);
        return before;
    }

    Mesh m_collider;
    Pattern m_pattern{std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}};
    std::vector<std::unique_ptr<Pin>> m_pins;
    std::vector<Pin*> m_pinPointers;
    PatternEditor m_editor;
    ClothController* m_cloth = new ClothController;
};

TEST_F(PinAvatarRecordsTest, AttachUndoPutsTheVerticesBackAndRedoAttachesAgain)
{
    const std::vector<vec3> before = AttachAll();
    // Lifted by half the default thickness of 3 mm.
    ExpectPinAvatarPointNear(m_pattern.GetPositions3D()[2], vec3(10, 10, 1.5f));
    EXPECT_TRUE(m_pins[2]->m_Attached);
    EXPECT_EQ(m_pins[2]->m_ColliderTriangleCount, 1);
    m_editor.PushUndo(new UnReAttachPins(&m_editor, FourTimes(), m_pinPointers, before));

    m_editor.Undo();
    EXPECT_EQ(m_pattern.GetPositions3D(), before);
    for (const auto& pin : m_pins)
        EXPECT_FALSE(pin->m_Attached);
    m_editor.Redo();
    ExpectPinAvatarPointNear(m_pattern.GetPositions3D()[0], vec3(0, 0, 1.5f));
    EXPECT_TRUE(m_pins[0]->m_Attached && m_pins[3]->m_Attached);
}

TEST_F(PinAvatarRecordsTest, AttachRecordPrintsItsCounts)
{
    UnReAttachPins record(&m_editor, FourTimes(), m_pinPointers, AttachAll());
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    record.Print(file);
    std::rewind(file);
    std::string text(512, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    const std::string detail =
        "- patternList size : 4, pinList size : 4, positionList size : 4, preLinePinList.size : 0 \n";
    ASSERT_GE(text.size(), detail.size());
    EXPECT_EQ(text.substr(text.size() - detail.size()), detail);
    EXPECT_EQ(text.find("- Cloth"), std::string::npos);
}

TEST_F(PinAvatarRecordsTest, DetachSkipsPinsWhosePatternLeftTheCloth)
{
    AttachAll();
    for (Pin* pin : m_pinPointers)
        pin->DetachFromAvatar();
    m_editor.PushUndo(new UnReDetachPins(&m_editor, FourTimes(), m_pinPointers));
    m_editor.Undo();
    EXPECT_TRUE(m_pins[1]->m_Attached);

    // Out of the cloth the pattern has index -1: redo releases the pins and
    // leaves the solver alone, undo finds nothing to attach to.
    m_cloth->GetPatterns().clear();
    m_editor.Redo();
    EXPECT_FALSE(m_pins[1]->m_Attached);
    m_pattern.GetPositions3D()[1] = vec3(10, 0, 10);
    m_editor.Undo();
    EXPECT_EQ(m_pattern.GetPositions3D()[1], vec3(10, 0, 10));
}

TEST_F(PinAvatarRecordsTest, ReleaseAllGivesBackPatternAndLinePins)
{
    PinList& patternPins = m_pattern.GetPins();
    PinList& linePins = m_pattern.GetLines()[0]->m_PinList;
    patternPins.push_back(m_pinPointers[0]);
    linePins.push_back(m_pinPointers[1]);
    std::vector<PinList> patternBefore(1);
    std::vector<PinList> lineBefore(1);
    patternBefore[0].assign(patternPins.begin(), patternPins.end());
    lineBefore[0].assign(linePins.begin(), linePins.end());
    patternPins.clear();
    linePins.clear();
    m_editor.PushUndo(new UnReReleaseAllPins(&m_editor, {&m_pattern}, {m_pattern.GetLines()[0]},
                                             std::move(patternBefore), std::move(lineBefore)));

    m_editor.Undo();
    ASSERT_EQ(patternPins.size(), 1u);
    EXPECT_EQ(patternPins[0], m_pinPointers[0]);
    ASSERT_EQ(linePins.size(), 1u);
    EXPECT_EQ(linePins[0], m_pinPointers[1]);
    m_editor.Redo();
    EXPECT_TRUE(patternPins.empty() && linePins.empty());
    m_editor.Undo();
    EXPECT_EQ(patternPins.size(), 1u);
    patternPins.clear();
    linePins.clear();
}

}  // namespace
