/*
 * Checks the undo records for cloth edits: moves, turns, hiding, strengthening, activation and
 * simulation runs. A shared garment registers three patterns with a cloth controller and prints
 * their state as text, and most tests compare the texts taken before the edit, after it, after
 * Undo and after Redo. Moves, turns and flag changes are made on the live cloth first and recorded
 * afterwards, while the record of a simulation run has to exist before the points move. A table of
 * cases first goes through the common record law check; the later tests cover single records,
 * including mismatched input and patterns re-meshed or removed after the record was made.
 */
#include "Cloth/ClothController.h"
#include "Cloth/Solver/Mesh.h"
#include "Core/ModelTestSupport.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReActivatePatternAndSeamLine.h"
#include "PatternEditor/UndoScene/UnReChangeClothShape.h"
#include "Cloth/Undo/UnReRotateCloth.h"
#include "PatternEditor/UndoScene/UnReShowHide3DPattern.h"
#include "PatternEditor/Undo/UnReStrengthenPattern.h"
#include "Cloth/Undo/UnReTranslateCloth.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// Three 10 mm squares in a cloth controller of the Library, each with a
// render shape and four 3D points, and one seam pair; patterns 0 and 1 are
// selected.
class ClothRecordsGarment {
public:
    ClothRecordsGarment()
    {
        // The Library is one instance for the whole process, so the controller registered here has
        // to be taken out again in the destructor, or it would still be there for the next test.
        Library::Instance().AddController(m_cloth);
        for (size_t i = 0; i < m_patterns.size(); ++i) {
            auto& pattern = m_patterns[i];
            pattern = std::make_unique<Pattern>(
                std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)});
            pattern->SetFabric(&m_fabric);
            // The count is set by hand and has to agree with the four points assigned below. The
            // re-mesh tests later change both together to 5.
            pattern->m_VertexCount = 4;
            // The squares stand 20 mm apart with a 10 mm gap: pattern 0 spans x 0 to 10, pattern 1
            // spans 20 to 30 and pattern 2 spans 40 to 50. The expected value (40, 0, 0) in later
            // tests is the first point of pattern 2.
            const float x = 20.0f * static_cast<float>(i);
            pattern->GetPositions3D() = {vec3(x, 0, 0), vec3(x + 10, 0, 0), vec3(x + 10, 10, 0), vec3(x, 10, 0)};
            pattern->SetMatShapeId(static_cast<int32_t>(m_shapes[i].GetId()));
            m_cloth->GetPatterns().push_back(pattern.get());
            pattern->SetClothController(m_cloth);
        }
        // The controller's Translate, Rotate and SetSelectedPatternsActive take no pattern list
        // and work on the selection, so pattern 2 stays unselected as the control that must not
        // change.
        m_patterns[0]->Select();
        m_patterns[1]->Select();
    }
    ~ClothRecordsGarment()
    {
        // The controller's list holds plain pointers to patterns owned by m_patterns. Both
        // directions of the link are cut here, because the patterns are destroyed only after this
        // body has run.
        for (auto& pattern : m_patterns)
            pattern->SetClothController(nullptr);
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }

    Pattern& At(size_t i) { return *m_patterns[i]; }
    std::vector<Pattern*> All() const
    {
        return {m_patterns[0].get(), m_patterns[1].get(), m_patterns[2].get()};
    }
    ClothController& Cloth() { return *m_cloth; }
    SeamLinePair& Seam() { return m_seam; }

    // Everything the cloth records touch, as text.
    std::string State() const
    {
        // The text leaves out the draped and sewn flags, so tests that care about them check them
        // separately. Coordinates stay below 1000 mm here, which keeps the micrometre numbers
        // within the stream's default six digits.
        std::ostringstream out;
        for (size_t i = 0; i < m_patterns.size(); ++i) {
            const Pattern& p = *m_patterns[i];
            out << "p" << i << " shown " << p.IsShownIn3D() << m_shapes[i].IsVisible() << " strong "
                << p.IsStrengthened() << " active " << p.IsActive() << " frozen " << p.IsFrozen() << " at";
            // Micrometres, with -0 read as 0.
            const auto um = [](float v) { return std::round(v * 1000.0) + 0.0; };
            // Rounding hides the float error of turning forth and back: 9.999999 mm prints as
            // 10000, just as 10 mm does. Points are printed in stored order, so a square turned
            // onto itself with its corners swapped still reads as changed.
            for (const vec3& q : p.GetPositions3D())
                out << ' ' << um(q.x) << ',' << um(q.y) << ',' << um(q.z);
            out << '\n';
        }
        out << "seam " << m_seam.IsActive() << '\n';
        return out.str();
    }

private:
    // Members are destroyed in reverse order, so the fabric and the shapes outlive the patterns
    // that refer to them.
    Fabric m_fabric{QStringLiteral("Cotton")};
    std::array<MatShape, 3> m_shapes;
    std::array<std::unique_ptr<Pattern>, 3> m_patterns;
    SeamLinePair m_seam;
    ClothController* m_cloth = new ClothController;
};

// A record law scene over the garment; the edit is given as a function.
class ClothRecordsLawScene : public Tandrel::Test::RecordLawScene {
public:
    using EditFunction = std::function<UnReFunction*(PatternEditor&, ClothRecordsGarment&)>;
    explicit ClothRecordsLawScene(EditFunction edit) : m_edit(std::move(edit)) {}
    std::string State() const override { return m_garment.State(); }
    UnReFunction* Edit(PatternEditor& editor) override { return m_edit(editor, m_garment); }

private:
    ClothRecordsGarment m_garment;
    EditFunction m_edit;
};

// Wraps an edit as a named case. The inner function builds a new scene, and with it a new garment,
// on each call, so no case sees the leftovers of another. It holds its own copy of the edit
// because it is called after this function has returned.
Tandrel::Test::RecordLawCase ClothRecordsLawCase(std::string name, ClothRecordsLawScene::EditFunction edit)
{
    return {std::move(name), [edit](PatternEditor&) { return std::make_unique<ClothRecordsLawScene>(edit); }};
}

TEST(ClothRecordsLaw, EveryRecordKeepsTheLaw)
{
    // In these cases the edit is carried out first and the returned record describes what was
    // done, with the old values passed in where the record needs them. The simulation run at the
    // end is the exception.
    const std::vector<Tandrel::Test::RecordLawCase> cases = {
        ClothRecordsLawCase("translate patterns",
                            [](PatternEditor& editor, ClothRecordsGarment& g) -> UnReFunction* {
                                g.Cloth().Translate(vec3(10, 0, -5), false);
                                return new UnReTranslateCloth(&editor, &g.At(0), {&g.At(0), &g.At(1)},
                                                              vec3(10, 0, -5), false);
                            }),
        ClothRecordsLawCase("turn patterns twice",
                            [](PatternEditor& editor, ClothRecordsGarment& g) -> UnReFunction* {
                                g.Cloth().Rotate(vec3(0, 1, 0), 0.5f, vec3(5, 5, 0), false);
                                g.Cloth().Rotate(vec3(1, 0, 0), 0.25f, vec3(5, 5, 0), false);
                                // The axes and angles are passed in the order the turns were made:
                                // 0.5 about y, then 0.25 about x. Only pattern 0 is listed
                                // although both selected patterns turned, and State covers all
                                // three, so undo has to bring pattern 1 back as well.
                                return new UnReRotateCloth(&editor, {&g.At(0)}, vec3(0, 1, 0), vec3(1, 0, 0), 0.5f,
                                                           0.25f, vec3(5, 5, 0), false);
                            }),
        ClothRecordsLawCase("hide patterns",
                            [](PatternEditor& editor, ClothRecordsGarment& g) -> UnReFunction* {
                                g.At(0).SetShownIn3D(false);
                                g.At(2).SetShownIn3D(false);
                                // The two bits are the visibility from before the edit, in the
                                // same order as the patterns.
                                return new UnReShowHide3DPattern(&editor, {&g.At(0), &g.At(2)}, {true, true});
                            }),
        ClothRecordsLawCase("strengthen patterns",
                            [](PatternEditor& editor, ClothRecordsGarment& g) -> UnReFunction* {
                                g.At(0).SetStrengthened(true);
                                g.At(1).SetStrengthened(true);
                                return new UnReStrengthenPattern(&editor, {&g.At(0), &g.At(1)}, false);
                            }),
        ClothRecordsLawCase("deactivate patterns with a seam",
                            [](PatternEditor& editor, ClothRecordsGarment& g) -> UnReFunction* {
                                std::vector<Pattern*> changed;
                                std::vector<bool> active;
                                std::vector<bool> frozen;
                                // Fills the three lists: the patterns whose flags changed, and one
                                // active and one frozen bit for each of them.
                                g.Cloth().SetSelectedPatternsActive(false, changed, active, frozen);
                                g.Seam().SetActive(!g.Seam().IsActive());
                                // The record takes all three patterns for their positions but only
                                // the changed ones for their flags. It is made before pattern 2 is
                                // moved below, so undo also has to put that point back.
                                auto* record = new UnReActivatePatternAndSeamLine(&editor, g.All(), changed,
                                                                                  {&g.Seam()}, active, frozen);
                                // The cloth moves on after the edit.
                                g.At(2).GetPositions3D()[0] = vec3(-1, -1, -1);
                                return record;
                            }),
        ClothRecordsLawCase("simulation run",
                            [](PatternEditor& editor, ClothRecordsGarment& g) -> UnReFunction* {
                                // This record is made before the points drop by 30 mm, because it
                                // has to hold the shape from before the run. Made after the loop,
                                // it would have only the dropped points to store.
                                auto* record = new UnReChangeClothShape(&editor, g.Cloth().GetPatterns(),
                                                                        g.Cloth().GetSeamLinePairs());
                                for (Pattern* pattern : g.All()) {
                                    for (vec3& q : pattern->GetPositions3D())
                                        q.y -= 30.0f;
                                }
                                return record;
                            }),
    };
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

// Translate and turn records replay on the live cloth.
class ClothRecordsMoveTest : public ::testing::Test {
protected:
    void SetUp() override { m_initial = m_garment.State(); }

    // The garment is declared before the editor, so the editor and the records it holds go first,
    // while the patterns they point to are still alive.
    ClothRecordsGarment m_garment;
    PatternEditor m_editor;
    std::string m_initial;
};

TEST_F(ClothRecordsMoveTest, TranslateMovesTheSelectedPatternsBackAndForth)
{
    m_garment.Cloth().Translate(vec3(10, 0, -5), false);
    const std::string moved = m_garment.State();
    EXPECT_EQ(m_garment.At(0).GetPositions3D()[0], vec3(10, 0, -5));
    EXPECT_EQ(m_garment.At(2).GetPositions3D()[0], vec3(40, 0, 0)) << "unselected patterns stay";
    // The move has already been made when the record is pushed, and pushing must not apply it
    // again. Otherwise one undo would leave the patterns 10 mm off in x and the comparison with
    // m_initial would fail.
    m_editor.PushUndo(new UnReTranslateCloth(&m_editor, &m_garment.At(0), {&m_garment.At(0), &m_garment.At(1)},
                                             vec3(10, 0, -5), false));
    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), m_initial);
    m_editor.Redo();
    EXPECT_EQ(m_garment.State(), moved);
}

TEST_F(ClothRecordsMoveTest, TranslateWithoutCollectedElementsDoesNothing)
{
    m_garment.Cloth().Translate(vec3(1, 2, 3), false);
    const std::string moved = m_garment.State();
    // The element list is empty, so undo has nothing to move, even though patterns 0 and 1 are
    // still selected: they stay displaced by (1, 2, 3).
    m_editor.PushUndo(new UnReTranslateCloth(&m_editor, &m_garment.At(0), {}, vec3(1, 2, 3), false));
    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), moved);
}

TEST_F(ClothRecordsMoveTest, TwoTurnsAreUndoneLastFirst)
{
    // Turns about crossing axes do not commute, so undoing in the wrong
    // order would not give the start back.
    const float a1 = std::numbers::pi_v<float> / 2;
    const float a2 = std::numbers::pi_v<float> / 3;
    m_garment.Cloth().Rotate(vec3(0, 1, 0), a1, vec3(0, 0, 0), false);
    m_garment.Cloth().Rotate(vec3(1, 0, 0), a2, vec3(0, 0, 0), false);
    const std::string turned = m_garment.State();
    // This form of the record carries two turns. Undo has to take back the 60 degrees about x
    // first and then the 90 degrees about y, while redo applies them in the original order.
    m_editor.PushUndo(new UnReRotateCloth(&m_editor, {&m_garment.At(0)}, vec3(0, 1, 0), vec3(1, 0, 0), a1, a2,
                                          vec3(0, 0, 0), false));
    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), m_initial);
    m_editor.Redo();
    EXPECT_EQ(m_garment.State(), turned);
}

TEST_F(ClothRecordsMoveTest, HalfTurnUndoneTwiceGivesTheSameCloth)
{
    const float pi = 3.1415927f;
    // A float cannot hold pi exactly, so the z of 0 may come back as a tiny negative number. State
    // rounds that to -0 and adds 0.0, which keeps it equal to the start.
    m_garment.Cloth().Rotate(vec3(0, 1, 0), pi, vec3(5, 5, 0), false);
    m_editor.PushUndo(new UnReRotateCloth(&m_editor, {&m_garment.At(0)}, vec3(0, 1, 0), pi, vec3(5, 5, 0), false));
    m_editor.Undo();
    const std::string firstUndo = m_garment.State();
    EXPECT_EQ(firstUndo, m_initial);
    // A second round trip shows that the rounding error of repeated half turns does not grow into
    // a visible change.
    m_editor.Redo();
    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), firstUndo);
}

TEST_F(ClothRecordsMoveTest, TurnOfAnElementThatIsNoClothFailsTheAssertion)
{
    // The recorder has to exist before the record is made. The count is read only after the undo,
    // so the test does not fix whether making the record or undoing it raises the assertion.
    Tandrel::Test::AssertionRecorder recorder;
    SeamLinePair notCloth;
    m_editor.PushUndo(new UnReRotateCloth(&m_editor, {&notCloth}, vec3(0, 1, 0), 1.0f, vec3(), false));
    m_editor.Undo();
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(m_garment.State(), m_initial);
}

TEST(ClothRecordsShowHide, PatternThatLeftTheClothKeepsItsBitAsFalse)
{
    ClothRecordsGarment garment;
    PatternEditor editor;
    for (Pattern* pattern : garment.All())
        pattern->SetShownIn3D(false);
    // The patterns are already hidden, and the bits say that all three were shown before. The
    // pointer is kept because the test reads the record's bits again after the undo.
    auto* record = new UnReShowHide3DPattern(&editor, garment.All(), {true, true, true});
    editor.PushUndo(record);
    // Pattern 2 was added last, so pop_back removes exactly that one. Its link back to the
    // controller is cut too, so that it has left the cloth from both sides.
    garment.Cloth().GetPatterns().pop_back();
    garment.At(2).SetClothController(nullptr);

    editor.Undo();
    EXPECT_TRUE(garment.At(0).IsShownIn3D() && garment.At(1).IsShownIn3D());
    EXPECT_FALSE(garment.At(2).IsShownIn3D()) << "a pattern out of the cloth is left alone";
    // Undo exchanges the bits: patterns 0 and 1 receive true and the record keeps their false for
    // redo. Pattern 2 receives nothing, and its stored true becomes false.
    EXPECT_EQ(record->GetShownBits(), (std::vector<bool>{false, false, false}));
    editor.Redo();
    EXPECT_FALSE(garment.At(0).IsShownIn3D() || garment.At(1).IsShownIn3D());
}

TEST(ClothRecordsShowHide, UnequalCountsFailTheAssertionAndChangeNothing)
{
    Tandrel::Test::AssertionRecorder recorder;
    ClothRecordsGarment garment;
    PatternEditor editor;
    garment.At(0).SetShownIn3D(false);
    const std::string state = garment.State();
    // Three patterns come with a single bit. Pattern 0 was hidden beforehand, so an undo that
    // applied this one bit would show up in State. The count is checked before the undo, which
    // means the mismatch is reported by the time the record has been pushed.
    editor.PushUndo(new UnReShowHide3DPattern(&editor, garment.All(), {true}));
    EXPECT_EQ(recorder.AssertionCount(), 1);
    editor.Undo();
    EXPECT_EQ(garment.State(), state);
}

// Activation records exchange flags and the cloth's positions.
class ClothRecordsActivationTest : public ::testing::Test {
protected:
    // Deactivates the selected patterns 0 and 1 and records it.
    UnReActivatePatternAndSeamLine* Deactivate()
    {
        std::vector<Pattern*> changed;
        std::vector<bool> active;
        std::vector<bool> frozen;
        m_garment.Cloth().SetSelectedPatternsActive(false, changed, active, frozen);
        // The record is made after the flags have changed but before any test moves the points, so
        // it holds the positions from the moment of deactivation. The seam list is empty here.
        auto* record = new UnReActivatePatternAndSeamLine(&m_editor, m_garment.All(), changed, {}, active, frozen);
        m_editor.PushUndo(record);
        return record;
    }
    // Changes the points directly and adds no step to the history, in the way a simulation would
    // move the cloth after the edit.
    void MoveEveryPattern(const vec3& offset)
    {
        for (Pattern* pattern : m_garment.All()) {
            for (vec3& q : pattern->GetPositions3D())
                q += offset;
        }
    }

    ClothRecordsGarment m_garment;
    PatternEditor m_editor;
};

TEST_F(ClothRecordsActivationTest, UndoReactivatesAndPutsThePositionsBack)
{
    const std::string before = m_garment.State();
    Deactivate();
    MoveEveryPattern(vec3(0, 0, 7));
    const std::string afterMove = m_garment.State();
    // The qualified call runs the base class version directly and passes by any override in
    // ClothController. Starting the cloth the usual way can push a record of the run, and the next
    // Undo would then take that one instead of the activation record.
    m_garment.Cloth().Controller::SetActive(true);

    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), before);
    EXPECT_TRUE(m_garment.At(0).IsActive() && m_garment.At(1).IsActive());
    EXPECT_FALSE(m_garment.Cloth().IsActive()) << "the simulation stops";
    EXPECT_FALSE(m_garment.Cloth().IsClothBuilt());

    m_editor.Redo();
    // Undo exchanged the positions instead of only writing them, so the record now holds the
    // points moved to z = 7 and redo brings those back together with the inactive flags.
    EXPECT_EQ(m_garment.State(), afterMove);
    EXPECT_FALSE(m_garment.At(0).IsActive() || m_garment.At(1).IsActive());
}

TEST_F(ClothRecordsActivationTest, WrongBitLengthsMakeARecordThatChangesNothing)
{
    std::vector<Pattern*> changed;
    std::vector<bool> active;
    std::vector<bool> frozen;
    m_garment.Cloth().SetSelectedPatternsActive(false, changed, active, frozen);
    // Patterns 0 and 1 changed, so there are two active bits but now three frozen ones. Such a
    // record has to leave flags, seam and points alone, yet its undo still stops the simulation.
    frozen.push_back(false);
    m_editor.PushUndo(
        new UnReActivatePatternAndSeamLine(&m_editor, m_garment.All(), changed, {&m_garment.Seam()}, active, frozen));
    MoveEveryPattern(vec3(1, 0, 0));
    const std::string state = m_garment.State();
    m_garment.Cloth().Controller::SetActive(true);
    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), state);
    EXPECT_FALSE(m_garment.Cloth().IsActive());
}

TEST_F(ClothRecordsActivationTest, ReMeshedPatternKeepsItsStoredPositionsForRedo)
{
    Deactivate();
    MoveEveryPattern(vec3(0, 0, 7));
    const std::vector<vec3> movedLast = m_garment.At(2).GetPositions3D();
    const std::vector<vec3> movedFirst = m_garment.At(0).GetPositions3D();
    // Pattern 1 is re-meshed with another vertex count: the write-back stops
    // there, so pattern 2 keeps its current points.
    Pattern& remeshed = m_garment.At(1);
    remeshed.m_VertexCount = 5;
    remeshed.GetPositions3D().push_back(vec3(3, 3, 3));
    const std::vector<vec3> remeshedPoints = remeshed.GetPositions3D();

    m_editor.Undo();
    EXPECT_EQ(m_garment.At(0).GetPositions3D()[0], vec3(0, 0, 0)) << "the patterns before it are restored";
    EXPECT_EQ(remeshed.GetPositions3D(), remeshedPoints);
    // Pattern 2 still lies at z = 7, since the write-back went through pattern 0 and ended at
    // pattern 1, where 5 points met 4 stored ones.
    EXPECT_EQ(m_garment.At(2).GetPositions3D(), movedLast);

    // Pattern 1 gets its old mesh back; redo must still know pattern 2's
    // points from when the record was made, and give pattern 0 its moved ones.
    remeshed.m_VertexCount = 4;
    remeshed.GetPositions3D().pop_back();
    // A marker that is neither the recorded point (40, 0, 0) nor the moved one (40, 0, 7), so the
    // check after redo proves that the recorded point was written.
    m_garment.At(2).GetPositions3D()[0] = vec3(99, 99, 99);
    m_editor.Redo();
    EXPECT_EQ(m_garment.At(0).GetPositions3D(), movedFirst);
    EXPECT_EQ(m_garment.At(2).GetPositions3D()[0], vec3(40, 0, 0));
}

TEST(ClothRecordsActivation, SeamOnlyRecordTogglesTheSeamsWithoutACloth)
{
    PatternEditor editor;
    std::array<SeamLinePair, 3> seams;
    for (SeamLinePair& seam : seams)
        seam.SetActive(false);
    // With no patterns there is no cloth controller to reach through them, so the record has to
    // work on its seams alone. They were set inactive beforehand because the record describes an
    // edit already made: undo turns them on and redo turns them off.
    editor.PushUndo(
        new UnReActivatePatternAndSeamLine(&editor, {}, {}, {&seams[0], &seams[1], &seams[2]}, {}, {}));
    editor.Undo();
    EXPECT_TRUE(seams[0].IsActive() && seams[1].IsActive() && seams[2].IsActive());
    editor.Redo();
    EXPECT_FALSE(seams[0].IsActive() || seams[1].IsActive() || seams[2].IsActive());
}

// Starting the simulation records the cloth's shape through the installed
// builder; undo gives back the cloth from before the run.
class ClothRecordsShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The builders have to be installed and the editor placed in the scene before the
        // simulation starts, so that the record of the run lands on this editor's stack, which Run
        // checks.
        InstallUndoRecordBuilders();
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
    }
    // The editor is a member of the fixture, so it has to leave the scene root before it is
    // destroyed.
    void TearDown() override { Library::Instance().GetSceneRoot().RemoveChild(&m_editor); }
    // Starts the simulation and lets it move and sew the cloth.
    void Run()
    {
        // The growth of the stack is compared, not its absolute size, because one test calls Run
        // several times on the same editor. A failed ASSERT in here ends only Run, not the test
        // that called it.
        const size_t records = m_editor.GetUndoStack().size();
        m_garment.Cloth().SetActive(true);
        ASSERT_EQ(m_editor.GetUndoStack().size(), records + 1);
        ASSERT_NE(dynamic_cast<UnReChangeClothShape*>(m_editor.GetUndoStack().back()), nullptr);
        // Stands in for the solver: the points move by 50 mm and the draped and sewn flags are set
        // by hand, after the record has taken the earlier shape.
        for (Pattern* pattern : m_garment.All()) {
            for (vec3& q : pattern->GetPositions3D())
                q.z -= 50.0f;
            pattern->SetDraped(true);
        }
        m_garment.Seam().SetSewn(true);
    }

    ClothRecordsGarment m_garment;
    PatternEditor m_editor;
};

TEST_F(ClothRecordsShapeTest, UndoGivesBackTheClothFromBeforeTheRun)
{
    // The record names the controller's pairs; the garment's seam is one.
    m_garment.Cloth().GetSeamLinePairs().push_back(&m_garment.Seam());
    const std::string before = m_garment.State();
    Run();
    const std::string simulated = m_garment.State();

    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), before);
    EXPECT_FALSE(m_garment.Cloth().IsActive());
    // The draped and sewn flags are not part of State, so they are checked one by one.
    EXPECT_FALSE(m_garment.At(0).IsDraped());
    EXPECT_FALSE(m_garment.Seam().IsSewn());
    m_editor.Redo();
    EXPECT_EQ(m_garment.State(), simulated);
    EXPECT_TRUE(m_garment.At(1).IsDraped());
    EXPECT_TRUE(m_garment.Seam().IsSewn());
    // The garment's destructor empties only the pattern list, so the pointer to its seam is taken
    // out of the controller here.
    m_garment.Cloth().GetSeamLinePairs().clear();
}

TEST_F(ClothRecordsShapeTest, ReMeshedPatternMakesTheUndoDoNothing)
{
    Run();
    Pattern& remeshed = m_garment.At(2);
    remeshed.m_VertexCount = 5;
    // Pattern 2 comes last, yet patterns 0 and 1 must stay as they are too. Unlike the activation
    // record, which restores the patterns before the mismatch, this one restores all or nothing.
    remeshed.GetPositions3D().push_back(vec3());
    const std::string state = m_garment.State();
    m_editor.Undo();
    EXPECT_EQ(m_garment.State(), state);
}

// The run's points belong to the body as it stood: a body moved since (by a
// pose or a motion, no step of the history) keeps the cloth as it lies on
// it, and the undo only ends the run; a body that stood still gives the
// cloth back.
TEST_F(ClothRecordsShapeTest, ABodyMovedSinceTheRunKeepsTheClothWhereItLies)
{
    // A shift of 0.1 mm still counts as standing still and 20 mm does not. The NaN case matters
    // because every ordered comparison with NaN is false, so a plain test for a shift above some
    // limit would take a broken body for one that never moved.
    const struct {
        const char* name;
        float shift;  // mm, of one body vertex after the run began
        bool givesBack;
    } cases[] = {
        {"still", 0.0f, true},
        {"moved by far less than the cloth's thickness", 0.1f, true},
        {"moved", 20.0f, false},
        {"broken", std::nanf(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier pass leaves the patterns draped. Without this reset the record would store
        // true, and the draped check after the undo would fail in a case that gives the cloth
        // back.
        for (Pattern* pattern : m_garment.All())
            pattern->SetDraped(false);
        const float corners[] = {0, 0, -5, 60, 0, -5, 0, 20, -5};
        const std::uint32_t triangle[] = {0, 1, 2};
        Mesh body;
        ASSERT_TRUE(body.Init(3, corners, 3, triangle));
        m_garment.Cloth().AddCollider(&body);
        // The positions are not reset between passes, so the start is read anew each time: the
        // first pass runs from z = 0 to -50, the second from -50 to -100.
        const std::string before = m_garment.State();
        Run();
        const std::string simulated = m_garment.State();
        // Moves the third corner, (0, 20, -5), once the run has been recorded: y becomes 20.1 in
        // the second case and 40 in the third.
        body.GetPositions()[2].y += c.shift;

        m_editor.Undo();
        EXPECT_FALSE(m_garment.Cloth().IsActive());
        EXPECT_EQ(m_garment.State(), c.givesBack ? before : simulated);
        EXPECT_EQ(m_garment.At(0).IsDraped(), !c.givesBack);
        // Redo has to end at the simulated shape in both outcomes: it writes the points back if
        // undo restored the cloth and changes nothing if undo kept it. It does not start the
        // simulation again.
        m_editor.Redo();
        EXPECT_EQ(m_garment.State(), simulated);
        EXPECT_FALSE(m_garment.Cloth().IsActive());

        // The body lives only for this pass of the loop, so the controller has to let go of it
        // before it is destroyed.
        m_garment.Cloth().RemoveCollider(&body);
    }
}

}  // namespace
