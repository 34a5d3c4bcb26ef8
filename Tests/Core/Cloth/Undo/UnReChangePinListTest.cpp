/*
 * Checks that pinning and unpinning cloth vertices leaves an undo record that takes the very same
 * pin objects out and puts them back. The tests drive the ClothController through CreatePins and
 * RemovePins, then read places that must agree: the pin list of an outline line, the pattern's own
 * pin list and the pinned flag of each vertex. The records sit on the undo stack of a
 * PatternEditor that the fixture hangs under the library's scene root. The library is a shared
 * instance, so TearDown takes out what SetUp put in.
 */
#include "Cloth/Undo/UnReChangePinList.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A 30 mm square piece in the cloth with its four corners on the outline
// lines and one inner vertex (4), and a pattern editor to keep the records.
class UnReChangePinListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        m_cloth = new ClothController;
        library.AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_pattern.SetClothController(m_cloth);
        library.GetSceneRoot().AddChild(&m_editor);

        // The mesh is written by hand: vertices 0 to 3 are the corners in world coordinates and
        // vertex 4 is the centre. Both position arrays and m_VertexCount have to agree on five
        // vertices.
        mat3 world;
        m_pattern.GetWorldMatrix(world);
        m_pattern.m_Positions.clear();
        for (const Point* point : m_pattern.GetPoints())
            m_pattern.m_Positions.push_back(world.TransformPoint2D(point->m_Position));
        m_pattern.m_Positions.push_back(vec2(15, 15));
        m_pattern.m_VertexCount = 5;
        m_pattern.GetPositions3D().assign(5, vec3());
        LineList& lines = m_pattern.GetLines();
        for (uint32_t i = 0; i < 4; ++i)
            lines[i]->m_MeshVertexIndices = {i, (i + 1) % 4};
        m_pattern.UpdatePinnedVertices();
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        // The editor and the pattern are fixture members that die after TearDown, so the scene
        // root and the controller must let go of their addresses first.
        library.GetSceneRoot().RemoveChild(&m_editor);
        m_pattern.SetClothController(nullptr);
        m_cloth->GetPatterns().clear();
        library.RemoveController(m_cloth);
    }

    bool Pinned(uint32_t vertex) const { return m_pattern.GetPinnedVertices().at(vertex) != 0; }
    size_t Records() const { return m_editor.GetUndoStack().size(); }
    PinList& LinePins() { return m_pattern.GetLines()[0]->m_PinList; }

    Pattern m_pattern{std::vector<vec2>{vec2(0, 0), vec2(30, 0), vec2(30, 30), vec2(0, 30)}};
    PatternEditor m_editor;
    ClothController* m_cloth = nullptr;
};

}  // namespace

TEST_F(UnReChangePinListTest, UndoAndRedoMoveTheSamePinsOutAndBackIn)
{
    m_cloth->CreatePins({{0, 1}, {0, 4}}, true);
    ASSERT_EQ(Records(), 1u);
    auto* record = dynamic_cast<UnReChangePinList*>(m_editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetAddedPins().size(), 2u);
    // The raw pointers are kept so that the redo can be checked for identity: a redo that made new
    // pins would pass the size checks but fail these comparisons.
    Pin* onLine = LinePins().at(0);
    Pin* inner = m_pattern.GetPins().at(0);
    EXPECT_TRUE(Pinned(1) && Pinned(4));
    EXPECT_TRUE(onLine->IsSelected());

    m_editor.Undo();
    EXPECT_TRUE(LinePins().empty());
    EXPECT_TRUE(m_pattern.GetPins().empty());
    EXPECT_FALSE(Pinned(1) || Pinned(4));

    m_editor.Redo();
    ASSERT_EQ(LinePins().size(), 1u);
    ASSERT_EQ(m_pattern.GetPins().size(), 1u);
    EXPECT_EQ(LinePins()[0], onLine);
    EXPECT_EQ(m_pattern.GetPins()[0], inner);
    EXPECT_TRUE(Pinned(1) && Pinned(4));
    EXPECT_TRUE(onLine->IsSelected() && inner->IsSelected());
}

TEST_F(UnReChangePinListTest, PinningOnlyPinnedVerticesRecordsNothing)
{
    m_cloth->CreatePins({{0, 4}}, true);
    m_cloth->CreatePins({{0, 4}}, true);
    EXPECT_EQ(Records(), 1u);
    // Without an editor the pins still come, unrecorded.
    Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
    // Vertex 2 gets its pin while no editor hangs under the scene root. The editor is put back
    // afterwards because TearDown removes it again.
    m_cloth->CreatePins({{0, 2}}, true);
    Library::Instance().GetSceneRoot().AddChild(&m_editor);
    EXPECT_TRUE(Pinned(2));
    EXPECT_EQ(Records(), 1u);
}

TEST_F(UnReChangePinListTest, RemovalIsUndoneWithTheRemovedPin)
{
    m_cloth->CreatePins({{0, 1}, {0, 4}}, true);
    Pin* onLine = LinePins().at(0);
    Pin* inner = m_pattern.GetPins().at(0);
    m_cloth->RemovePins({{0, 1}, {0, 4}});
    ASSERT_EQ(Records(), 2u);
    EXPECT_TRUE(LinePins().empty());
    EXPECT_TRUE(m_pattern.GetPins().empty());
    EXPECT_FALSE(Pinned(1) || Pinned(4));

    m_editor.Undo();
    ASSERT_EQ(LinePins().size(), 1u);
    EXPECT_EQ(LinePins()[0], onLine);
    ASSERT_EQ(m_pattern.GetPins().size(), 1u);
    EXPECT_EQ(m_pattern.GetPins()[0], inner);
    EXPECT_TRUE(Pinned(1) && Pinned(4));

    // A removal where nothing is pinned is still recorded.
    m_cloth->RemovePins({{0, 3}});
    EXPECT_EQ(Records(), 2u);  // the redo side was dropped, the new record pushed
    EXPECT_TRUE(Pinned(1) && Pinned(4));
}

TEST_F(UnReChangePinListTest, PrintLineCountsItsContainers)
{
    m_cloth->CreatePins({{0, 1}, {0, 2}, {0, 4}}, true);
    ASSERT_EQ(Records(), 1u);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    m_editor.GetUndoStack().back()->Print(file);
    std::rewind(file);
    std::string text(512, '\0');
    // The buffer is cut to the number of bytes read, so no padding zeros remain in the text that
    // is searched.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    // The class line, then straight the detail line: the garment branch's
    // own line is not repeated for a record that has one of its own.
    // Vertices 1 and 2 lie on lines 0 and 1 (the first line holding them).
    EXPECT_EQ(text.rfind("X class Tandrel::UnReChangePinList\n"
                         "- patternList size : 1, lineList size : 2, prePatternPinList size : 1, "
                         "preLinePinList.size : 2, BeforeSelectedElement size : ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(", addedPinList size : 3 \n"), std::string::npos)
        << text;
}
