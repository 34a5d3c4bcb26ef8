// Rolling up part of the cloth, putting a vertex selection back, and the
// roll-up's undo record.
#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Cloth/Undo/UnReRollUpPartialCloth.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using RollUpVertices = ClothController::VertexRefSet;

// Pi to float precision: the turn is not quite exact, so the tests compare rolled points within
// 1e-4 or through the rounded State().
constexpr float kRollUpHalfTurn = 3.1415927f;
const vec3 kRollUpAxis(0, 1, 0);
const vec3 kRollUpNormal(0, 0, 1);

// Two 2 x 2 grids of 10 mm cells (nine vertices each) in the document's
// cloth controller, the second 30 mm to the right.
class RollUpGarment {
public:
    RollUpGarment()
    {
        // The braced list is evaluated left to right, so the grid at x = 0 is added first and
        // answers to pattern index 0 in the {pattern, vertex} pairs, the one at x = 30 to index 1.
        // Both are added before Register.
        m_patterns = {&m_garment.AddGrid(2, 2, 10.0f, vec3(0, 0, 0)), &m_garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0))};
        m_cloth = &m_garment.Register();
    }

    ClothController& Cloth() { return *m_cloth; }
    Pattern& At(size_t i) { return *m_patterns[i]; }

    // Points (micrometres, -0 read as 0), vertex selection and pick.
    std::string State() const
    {
        std::ostringstream out;
        // Rounding to whole micrometres absorbs the float error of a roll-up, and adding 0.0 turns
        // -0 into +0: -0.0000004 mm becomes -0.0004, rounds to -0 and prints as 0. The stream
        // prints six significant digits, which is exact for coordinates below 1000 mm.
        const auto um = [](float v) { return std::round(v * 1000.0) + 0.0; };
        for (Pattern* pattern : m_patterns) {
            for (const vec3& p : pattern->GetPositions3D())
                out << um(p.x) << ',' << um(p.y) << ',' << um(p.z) << ' ';
            out << "| selected";
            for (uint32_t v : pattern->GetSelected3DVertices())
                out << ' ' << v;
            out << '\n';
        }
        out << "picked " << m_cloth->GetPickedVertex().first << ',' << m_cloth->GetPickedVertex().second << '\n';
        return out.str();
    }

    // The left column of the first grid selected, its vertex 4 picked.
    void SelectLeftColumn()
    {
        // Vertices run row by row, three to a row, so 0, 3 and 6 form column 0. SelectVertices
        // also moves the pick, here to {0, 6}, so the pick is set after it.
        m_cloth->SelectVertices({{0, 0}, {0, 3}, {0, 6}}, true);
        m_cloth->SetPickedVertex({0, 4});
    }
    // Rolls up the selection about x = 10 as the 3D window's command does;
    // the record comes back unpushed.
    UnReRollUpPartialCloth* RollUpSelection(PatternEditor& editor)
    {
        // The record needs the vertices themselves, since a later undo must not depend on what is
        // selected by then.
        RollUpVertices selected;
        m_cloth->CollectSelectedVertices(selected, false);
        // A half turn about the y axis through x = 10 takes x to 20 - x and z to -z, and the
        // mirror along z brings z back. The column at x = 0 lands at x = 20.
        const vec3 pivot(10, 10, 0);
        m_cloth->RollUpPartialCloth(kRollUpAxis, kRollUpHalfTurn, kRollUpNormal, pivot);
        // The caller takes over the record: it is either pushed on the editor or returned from
        // Edit.
        return new UnReRollUpPartialCloth(&editor, selected, m_cloth->GetPickedVertex(), kRollUpAxis,
                                          kRollUpHalfTurn, kRollUpNormal, pivot);
    }

private:
    // Owns what the two pointer members below refer to, so they are valid as long as this object
    // lives.
    Tandrel::Test::ClothSceneGarment m_garment;
    std::vector<Pattern*> m_patterns;
    ClothController* m_cloth = nullptr;
};

TEST(ClothRollUp, HalfTurnAndMirrorFlipTheSelectionAndASecondRollUpRestoresIt)
{
    RollUpGarment garment;
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    // Taken before anything is selected, so the final comparison also requires ClearSelection to
    // put the pick back.
    const std::string start = garment.State();
    cloth.SelectVertices({{0, 0}, {1, 8}}, true);

    // With the pivot at x = 25 a vertex goes from x to 50 - x: vertex 0 of the first grid from 0
    // to 50, and vertex 8 of the second, at 30 + 20 = 50, to 0.
    cloth.RollUpPartialCloth(kRollUpAxis, kRollUpHalfTurn, kRollUpNormal, vec3(25, 0, 0));
    const vec3 flipped = garment.At(0).GetPositions3D()[0];
    EXPECT_NEAR(flipped.x, 50.0f, 1e-4f);
    EXPECT_NEAR(flipped.y, 0.0f, 1e-4f);
    EXPECT_NEAR(flipped.z, 0.0f, 1e-4f);
    EXPECT_NEAR(garment.At(1).GetPositions3D()[8].x, 0.0f, 1e-4f);
    EXPECT_EQ(garment.At(0).GetPositions3D()[1], vec3(10, 0, 0)) << "unselected vertices stay";
    // A negative index means the vertex has no place in the solver, so it is checked before the
    // cast.
    const int32_t solver = cloth.GetSolverVertex({0, 0});
    ASSERT_GE(solver, 0);
    EXPECT_EQ(cloth.GetPositions()[static_cast<size_t>(solver)], flipped) << "the solver takes the new point";

    cloth.RollUpPartialCloth(kRollUpAxis, kRollUpHalfTurn, kRollUpNormal, vec3(25, 0, 0));
    cloth.ClearSelection();
    EXPECT_EQ(garment.State(), start);
}

TEST(ClothRollUp, SelectVerticesSkipsPairsNamingNoVertexAndPicksTheLast)
{
    RollUpGarment garment;
    ClothController& cloth = garment.Cloth();
    cloth.SelectVertices({{1, 2}}, false);
    // Patterns -1 and 2 and vertices 9 and -1 do not exist, which leaves {0, 4} and {0, 1}. The
    // pick is {0, 4} although {0, 1} is written later: the last pair counts in the set's order,
    // not the list's.
    cloth.SelectVertices({{-1, 0}, {0, 4}, {0, 9}, {0, 1}, {2, 0}, {1, -1}}, false);
    EXPECT_EQ(garment.At(0).GetSelected3DVertices(), (std::set<uint32_t>{1, 4}));
    EXPECT_EQ(garment.At(1).GetSelected3DVertices(), (std::set<uint32_t>{2})) << "kept without clearFirst";
    EXPECT_EQ(cloth.GetPickedVertex(), (ClothController::VertexRef{0, 4}));

    cloth.SelectVertices({{0, 7}}, true);
    EXPECT_EQ(garment.At(0).GetSelected3DVertices(), (std::set<uint32_t>{7}));
    EXPECT_TRUE(garment.At(1).GetSelected3DVertices().empty());
}

class RollUpLawScene : public Tandrel::Test::RecordLawScene {
public:
    // Selecting here makes the selection and the pick part of the state before Edit.
    RollUpLawScene() { m_garment.SelectLeftColumn(); }
    std::string State() const override { return m_garment.State(); }
    UnReFunction* Edit(PatternEditor& editor) override { return m_garment.RollUpSelection(editor); }

private:
    RollUpGarment m_garment;
};

TEST(ClothRollUp, RecordKeepsTheLaw)
{
    Tandrel::Test::CheckRecordLaw({"roll up", [](PatternEditor&) { return std::make_unique<RollUpLawScene>(); }});
}

TEST(ClothRollUp, UndoRollsTheRecordedVerticesWhateverIsSelectedNow)
{
    RollUpGarment garment;
    PatternEditor editor;
    garment.SelectLeftColumn();
    const std::string before = garment.State();
    editor.PushUndo(garment.RollUpSelection(editor));
    // A selection change the stack does not know about.
    garment.Cloth().SelectVertices({{1, 4}}, true);
    const std::string reselected = garment.State();

    // Turns back vertices 0, 3 and 6 of the first grid, not the now selected vertex 4 of the
    // second, and restores the recorded selection and pick.
    editor.Undo();
    EXPECT_EQ(garment.State(), before);
    editor.Redo();
    EXPECT_EQ(garment.State(), reselected) << "the same vertices roll again; the newer selection comes back";
    editor.Undo();
    EXPECT_EQ(garment.State(), before);
    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
}

TEST(ClothRollUp, RecordWithoutVerticesOrWithoutClothChangesNothing)
{
    Tandrel::Test::AssertionRecorder recorder;
    PatternEditor editor;
    // This document has no cloth controller either, so the count of 0 shows that an empty vertex
    // set ends the undo before a missing controller is asserted.
    editor.PushUndo(new UnReRollUpPartialCloth(&editor, {}, {-1, -1}, kRollUpAxis, kRollUpHalfTurn, kRollUpNormal,
                                               vec3()));
    editor.Undo();
    EXPECT_EQ(recorder.AssertionCount(), 0);
    // No cloth controller in the document.
    editor.PushUndo(new UnReRollUpPartialCloth(&editor, {{0, 0}}, {-1, -1}, kRollUpAxis, kRollUpHalfTurn,
                                               kRollUpNormal, vec3()));
    editor.Undo();
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

}  // namespace
}  // namespace Tandrel
