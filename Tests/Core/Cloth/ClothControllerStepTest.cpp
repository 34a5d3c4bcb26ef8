/*
 * Drives a ClothController through small square garments and checks what building, stepping,
 * freezing, pinning and editing leave behind. Vertices are numbered row by row, so a 2 x 2 grid
 * has nine of them with 4 in the middle, and a VertexRef gives the piece first and the vertex
 * second. Pieces hold the 3D points that are drawn, while the solver keeps its own positions,
 * reached through GetSolverVertex; several tests plant a value on one side and look for it on the
 * other. Tests that tick a View3DBase or edit a line's elastic or a fabric first call Register,
 * which makes the garment's cloth the document's current one. The simulation settings are shared
 * by the whole process, so tests that change them hold a guard object.
 */
#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Model/Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <omp.h>
#include <optional>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::ClothSceneColumn;
using Tandrel::Test::ClothSceneGarment;

namespace {

// Keeps the scene's substep count, thread count and air damping of the
// document for the length of a test.
class ClothStepSceneSettings {
public:
    // The saved values are read in the initialiser list, before the body runs, so the thread count
    // kept is the one from before SetThreadCount(1). Declare the guard ahead of any change to the
    // scene's settings, or the changed values are what it puts back.
    ClothStepSceneSettings()
        : m_substeps(Scene().GetSubstepCount()), m_threads(Scene().GetThreadCount()),
          m_airDamping(Scene().GetProperties().m_AirDamping)
    {
        // One thread: on a busy machine the solver's parallel loops only
        // wait for each other.
        Scene().SetThreadCount(1);
    }
    ~ClothStepSceneSettings()
    {
        // The scene is the library's one shared instance, so a value left here would carry over
        // into whichever test runs next in the same process.
        Scene().SetSubstepCount(m_substeps);
        Scene().SetThreadCount(m_threads);
        Scene().GetProperties().m_AirDamping = m_airDamping;
    }
    // Hands out the library's own object by reference, not a copy: what a test sets through it is
    // what the view and the cloth then read.
    static SimulationProperties& Scene() { return Library::Instance().GetSimulationProperties(); }

private:
    uint32_t m_substeps;
    uint32_t m_threads;
    float m_airDamping;
};

}  // namespace

// Step's return value has three cases here: true with no cloth built, false when a built cloth is
// switched off, and true again once it has run. The middle case still takes over the time step and
// the properties, which is why both members are checked after a call that moved nothing.
TEST(ClothControllerStep, StepWithTheSimulationOffOnlyStoresItsInput)
{
    ClothStepSceneSettings settings;
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3(0, 100, 0));
    ClothController& cloth = garment.Cloth();
    EXPECT_TRUE(cloth.Step(0.02f, nullptr));  // nothing built: nothing to do
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    ASSERT_FALSE(cloth.IsActive());  // a new controller does not run
    const std::vector<vec3> before = p.GetPositions3D();
    DeforTandrelProperties properties;
    properties.m_AirDamping = 7.0f;
    // The damping of 7 comes from the properties passed in, so seeing it in m_AirDamping shows
    // that they were stored although the simulation is off. The piece must also stay undraped,
    // since being draped is what ends the need for a start-up.
    EXPECT_FALSE(cloth.Step(0.02f, &properties));
    EXPECT_FLOAT_EQ(cloth.m_TimeStep, 0.02f);
    EXPECT_FLOAT_EQ(cloth.m_AirDamping, 7.0f);
    EXPECT_EQ(p.GetPositions3D(), before);
    EXPECT_FALSE(p.IsDraped());

    cloth.SetActive(true);
    EXPECT_TRUE(cloth.Step(0.01f, nullptr));
    EXPECT_TRUE(p.IsDraped());
    EXPECT_LT(p.GetPositions3D()[4].y, before[4].y);  // it falls
    // The write-back copies the solver's points unchanged, so exact equality is right here and a
    // tolerance would hide a vertex mapped to the wrong solver index.
    for (uint32_t v = 0; v < 9; ++v)
        EXPECT_EQ(p.GetPositions3D()[v], cloth.GetPositions()[static_cast<size_t>(cloth.GetSolverVertex({0, int32_t(v)}))]);
}

// Piece A is active, B is neither active nor frozen, and C is frozen. The same point is planted in
// the solver for a vertex of all three, and the drawn positions then show which pieces RunSteps
// copies back.
TEST(ClothControllerStep, RunStepsWritesBackActiveAndFrozenPiecesOnly)
{
    ClothStepSceneSettings settings;
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
    Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0), false);
    Pattern& c = garment.AddGrid(2, 2, 10.0f, vec3(0, 40, 0));
    c.SetFrozen(true);
    garment.AddSeam(a, ClothSceneColumn(2, 2, 2), b, ClothSceneColumn(2, 2, 0), false);
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    const vec3 moved(1, 2, 3);
    // B's vertex 0 lies on its seam column. The seam is not sewn, so that vertex has a solver
    // point of its own and planting a value there does not disturb A.
    for (const ClothController::VertexRef& r : {ClothController::VertexRef{0, 4}, {1, 0}, {2, 4}})
        cloth.GetPositions()[static_cast<size_t>(cloth.GetSolverVertex(r))] = moved;
    const vec3 inactiveBefore = b.GetPositions3D()[0];
    // With 0 as the second argument the planted points come back exactly as they were set, so the
    // test sees the write-back alone and not a solver result. The time step is stored all the
    // same.
    cloth.RunSteps(2, 0, 0.01f, nullptr);
    EXPECT_TRUE(a.IsDraped());
    EXPECT_EQ(a.GetPositions3D()[4], moved);
    EXPECT_EQ(c.GetPositions3D()[4], moved);
    EXPECT_EQ(b.GetPositions3D()[0], inactiveBefore);
    EXPECT_FLOAT_EQ(cloth.m_TimeStep, 0.01f);
}

// Follows the start-up of a garment without folds tick by tick: 40 draping ticks with heavy air
// damping, a 41st that marks the seams sewn and drops the built cloth, and a 42nd that builds it
// again with the seam welded.
TEST(ClothControllerStep, StartUpWithoutFoldsTakesFortyDrapingTicks)
{
    ClothStepSceneSettings settings;
    // The time step of 0.005 expected in the loop belongs to this substep count, so the count is
    // set here and not taken from whatever the scene holds.
    ClothStepSceneSettings::Scene().SetSubstepCount(2);
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
    Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
    SeamLinePair& seam = garment.AddSeam(a, ClothSceneColumn(2, 2, 2), b, ClothSceneColumn(2, 2, 0), false);
    ClothController& cloth = garment.Register();
    ASSERT_TRUE(cloth.NeedsDrapingStartUp());
    const float sceneDamping = ClothStepSceneSettings::Scene().GetProperties().m_AirDamping;
    View3DBase view;
    std::vector<uint32_t> percents;
    for (int tick = 0; tick < 40; ++tick) {
        view.SimulationTick();
        ASSERT_TRUE(view.IsStartUpRunning()) << tick;
        // The percentage is read after the tick but counts the ticks before it: the first reading
        // is 0, the third is 2 * 100 / 40 = 5, and the last is 39 * 100 / 40 = 97 by whole-number
        // division. 100 is never shown while the start-up runs.
        percents.push_back(view.GetStartUpPercent());
        EXPECT_FLOAT_EQ(cloth.m_AirDamping, 10.0f);
        EXPECT_FLOAT_EQ(cloth.m_TimeStep, 0.005f);
    }
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(percents[i], i * 100 / 40);
    EXPECT_EQ(percents[2], 5u);
    EXPECT_EQ(percents[39], 97u);
    EXPECT_FALSE(seam.IsSewn());
    // The scene's own damping is left alone.
    EXPECT_FLOAT_EQ(ClothStepSceneSettings::Scene().GetProperties().m_AirDamping, sceneDamping);
    // Marking the seam sewn changes which vertices are one point, so the cloth built with the seam
    // open no longer fits and is thrown away in this same tick. The view reports the start-up as
    // over before a new cloth exists.
    view.SimulationTick();
    EXPECT_FALSE(view.IsStartUpRunning());
    EXPECT_TRUE(seam.IsSewn());
    EXPECT_FALSE(cloth.IsClothBuilt());
    EXPECT_FALSE(cloth.NeedsDrapingStartUp());
    view.SimulationTick();  // an ordinary tick welds the seam
    ASSERT_TRUE(cloth.IsClothBuilt());
    // Two pieces of nine vertices make 18, and the three pairs along the seam become one point
    // each: 18 - 3 = 15.
    EXPECT_EQ(cloth.GetMeshVertexCount(), 15u);
}

// With a fold on a piece not yet simulated, ten folding ticks come before the 40 draping ticks.
// While folding, the other piece is frozen and the seam is off; the state from before must return
// with the first draping tick, since draping needs both pieces and the seam.
TEST(ClothControllerStep, StartUpWithFoldsFoldsFirstAndRestoresTheActivation)
{
    ClothStepSceneSettings settings;
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
    Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
    // The fold line runs at x = 10 from y = 0 to y = 20, along the middle column of the grid, so
    // both halves of the piece can turn about it.
    Shape2D& fold = garment.AddInternal(a, {vec2(10, 0), vec2(10, 20)}, false, false);
    fold.SetFoldAngleValue(0.5f);
    SeamLinePair& seam = garment.AddSeam(a, ClothSceneColumn(2, 2, 2), b, ClothSceneColumn(2, 2, 0), false);
    ClothController& cloth = garment.Register();
    EXPECT_TRUE(cloth.PatternHasFold(0));
    EXPECT_FALSE(cloth.PatternHasFold(1));
    // There is no piece 7. An index past the list answers false, so callers may ask without
    // checking the range first.
    EXPECT_FALSE(cloth.PatternHasFold(7));
    ASSERT_TRUE(cloth.HasUnsimulatedFold());
    View3DBase view;
    uint32_t ticks = 0;
    view.SimulationTick();
    ++ticks;
    // Only the unsimulated piece with the fold moves; its seams are off.
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsFrozen());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(seam.IsActive());
    EXPECT_EQ(view.GetStartUpPercent(), 0u);
    // The bound of 10 ends this loop with the last folding tick; the tick after it is the first of
    // draping. The bound also stops the loop if the start-up should end early.
    while (view.IsStartUpRunning() && ticks < 10) {
        view.SimulationTick();
        ++ticks;
    }
    EXPECT_TRUE(b.IsFrozen());
    view.SimulationTick();  // the first draping tick
    ++ticks;
    EXPECT_FALSE(b.IsFrozen());
    EXPECT_TRUE(b.IsActive());
    EXPECT_TRUE(seam.IsActive());
    EXPECT_FALSE(cloth.HasSavedActivation());
    // Progress counts folding and draping together, 10 + 40 = 50 ticks. Ten lie behind the first
    // draping tick, which gives 10 * 100 / 50 = 20 percent.
    EXPECT_EQ(view.GetStartUpPercent(), 10u * 100u / 50u);
    while (view.IsStartUpRunning() && ticks < 100) {
        view.SimulationTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 51u);  // 50 start-up ticks and the one that ends it
    EXPECT_TRUE(seam.IsSewn());
}

// The user may stop the simulation while the folding stage has B frozen and the seam off. Those
// are borrowed states, so switching off has to give the saved activation back, and it marks the
// seam sewn as a start-up run to its end would.
TEST(ClothControllerStep, SwitchingOffDuringFoldingRestoresTheActivation)
{
    ClothStepSceneSettings settings;
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
    Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
    garment.AddInternal(a, {vec2(10, 0), vec2(10, 20)}, false, false).SetFoldAngleValue(0.5f);
    SeamLinePair& seam = garment.AddSeam(a, ClothSceneColumn(2, 2, 2), b, ClothSceneColumn(2, 2, 0), false);
    ClothController& cloth = garment.Register();
    View3DBase view;
    view.SetSimulationOn(true);
    ASSERT_TRUE(cloth.IsActive());
    view.SetSimulationOn(true);  // already on: nothing
    // Three ticks stay well inside the ten folding ticks, so the saved activation is still waiting
    // to be restored when the simulation is switched off.
    for (int i = 0; i < 3; ++i)
        view.SimulationTick();
    ASSERT_TRUE(b.IsFrozen());
    view.SetSimulationOn(false);
    EXPECT_FALSE(cloth.IsActive());
    EXPECT_FALSE(view.IsStartUpRunning());
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(b.IsFrozen());
    EXPECT_TRUE(seam.IsActive());
    EXPECT_TRUE(seam.IsSewn());
}

// Switching the simulation off finishes the step it stands in, which moves
// the cloth after the last frame was drawn: the window must draw it again.
TEST(ClothControllerStep, SwitchingOffHalfwayThroughAStepRedrawsTheCloth)
{
    // RequestRedraw is the one place overridden, so the counter sees the requests the view makes
    // for itself. The test compares counts before and after, because ordinary ticks may ask for
    // redraws as well.
    class RedrawCountingView : public View3DBase {
    public:
        void RequestRedraw() override { ++m_redraws; }
        int m_redraws = 0;
    };
    constexpr int kTickLimit = 200;
    ClothStepSceneSettings settings;
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3(0, 100, 0));
    ClothController& cloth = garment.Register();
    RedrawCountingView view;
    view.SetSimulationOn(true);
    ASSERT_TRUE(cloth.IsActive());
    // A start-up, if this garment has one, is run to its end first, so that the step caught below
    // is one of an ordinary tick. The tick limit turns a state that is never reached into a failed
    // assertion instead of an endless loop.
    for (int tick = 0; tick < kTickLimit && view.IsStartUpRunning(); ++tick)
        view.SimulationTick();
    view.SetStepCutting(true);
    // With step cutting on and no time to spend, a tick stops partway through a step and leaves
    // the rest for later ticks. That is how the loop below gets to a step that is underway.
    view.SetFrameBudget(0.0);
    for (int tick = 0; tick < kTickLimit && !cloth.IsClothStepUnderway(); ++tick)
        view.SimulationTick();
    ASSERT_TRUE(cloth.IsClothStepUnderway());
    // The drawn points and the redraw count are both taken while the step is still open, so a
    // change in either one comes from SetSimulationOn(false) finishing it.
    const std::vector<vec3> drawn = p.GetPositions3D();
    const int redraws = view.m_redraws;

    view.SetSimulationOn(false);
    EXPECT_FALSE(cloth.IsClothStepUnderway());
    EXPECT_NE(p.GetPositions3D(), drawn);  // the finished step moved the piece
    EXPECT_GT(view.m_redraws, redraws);
}

// Three pieces in a row share two seams: A to B, and B to C with its seam switched off. A starts
// active and the others do not. The freeze and activate calls report what they changed through
// lists the caller passes in, which hold the old state an undo needs.
TEST(ClothControllerStep, SewingActivationAndFreezing)
{
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(1, 1, 10.0f, vec3());
    Pattern& b = garment.AddGrid(1, 1, 10.0f, vec3(20, 0, 0), false);
    Pattern& c = garment.AddGrid(1, 1, 10.0f, vec3(40, 0, 0), false);
    // A 1 x 1 grid has vertices 0 and 1 below and 2 and 3 above, so {1, 3} is the right column of
    // one piece and {0, 2} the left column of the next.
    SeamLinePair& active = garment.AddSeam(a, {1, 3}, b, {0, 2});
    SeamLinePair& off = garment.AddSeam(b, {1, 3}, c, {0, 2});
    off.SetActive(false);
    ClothController& cloth = garment.Cloth();
    cloth.MarkActiveSeamsSewn();
    EXPECT_TRUE(active.IsSewn());
    EXPECT_FALSE(off.IsSewn());

    // Freezing A leaves a seam to an inactive piece inactive.
    a.Select();
    std::vector<Pattern*> changed;
    std::vector<bool> oldActive;
    std::vector<bool> oldFrozen;
    std::vector<SeamLinePair*> pairs;
    cloth.SetSelectedPatternsFrozen(changed, oldActive, oldFrozen, pairs, true);
    EXPECT_TRUE(a.IsFrozen());
    EXPECT_FALSE(a.IsActive());
    ASSERT_EQ(changed.size(), 1u);
    // The old flags run parallel to the changed pieces: entry 0 belongs to A, which was active and
    // not frozen. Freezing also takes the active flag away, so both old values are needed to go
    // back.
    EXPECT_EQ(oldActive, std::vector<bool>{true});
    EXPECT_EQ(oldFrozen, std::vector<bool>{false});
    EXPECT_TRUE(pairs.empty());
    a.Unselect();

    // Freezing B, whose inactive seam leads to frozen... C active: it turns on.
    c.SetActive(true);
    b.Select();
    // The caller empties the list of changed pieces between calls, so that what stands in it
    // afterwards comes from the latest call.
    changed.clear();
    cloth.SetSelectedPatternsFrozen(changed, oldActive, oldFrozen, pairs, true);
    // Freezing B switches on its seam to C, because C is active and the frozen B can now hold it.
    // The seam to A is not listed, since nothing changed for it.
    EXPECT_EQ(pairs, std::vector<SeamLinePair*>{&off});
    EXPECT_TRUE(off.IsActive());
    // Activating a selected frozen piece unfreezes it.
    changed.clear();
    cloth.SetSelectedPatternsActive(true, changed, oldActive, oldFrozen);
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(b.IsFrozen());
    changed.clear();
    // The same call again finds B active and not frozen, so it lists nothing. An unchanged piece
    // in the list would give an undo step that does nothing.
    cloth.SetSelectedPatternsActive(true, changed, oldActive, oldFrozen);
    EXPECT_TRUE(changed.empty());
    b.Unselect();

    // Unsewing with both sides selected changes nothing.
    active.SetSewn(true);
    a.Select();
    b.Select();
    cloth.UnsewSeamsWithOneSideSelected();
    EXPECT_TRUE(active.IsSewn());
    // Now A alone is selected, so the seam joins a selected piece to one that is not, and that is
    // the case in which it is unsewn.
    b.Unselect();
    cloth.UnsewSeamsWithOneSideSelected();
    EXPECT_FALSE(active.IsSewn());
    a.Unselect();
}

// A map mode shows values taken from the built cloth, so invalidating there builds a new one
// before returning. In the plain display the cloth stays unbuilt until something needs it.
TEST(ClothControllerStep, InvalidatingInAMapModeRebuildsAtOnce)
{
    ClothSceneGarment garment;
    garment.AddGrid(1, 1, 10.0f, vec3());
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    // The qualified name calls the display state's own setter without virtual dispatch, so the
    // mode is changed directly on that base part of the controller.
    cloth.ClothControllerDisplayState::SetDisplayMode(ClothControllerDisplayState::kModeStrainMap);
    cloth.InvalidateCloth();
    EXPECT_TRUE(cloth.IsClothBuilt());
    cloth.ClothControllerDisplayState::SetDisplayMode(ClothControllerDisplayState::kModeThick);
    cloth.InvalidateCloth();
    EXPECT_FALSE(cloth.IsClothBuilt());
}

// Covers what the controller does to pieces it is handed and to pieces it lets go: it sets their
// back pointer, adds one reference, settles contradictory flags, and undoes the pointer and the
// reference when it is destroyed.
TEST(ClothControllerStep, TakingOverPatternsCountsThemOnceAndFrozenWins)
{
    Tandrel::Test::AssertionRecorder recorder;
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(1, 1, 10.0f, vec3());
    Pattern& b = garment.AddGrid(1, 1, 10.0f, vec3(20, 0, 0));
    // As a damaged file may give it: both flags.
    b.SetFrozen(true);
    b.SetActive(true);
    ASSERT_TRUE(b.IsActive() && b.IsFrozen());
    PatternList list(false);
    list.push_back(&a);
    list.push_back(&b);
    SeamLinePairList pairs(false);
    ClothControllerDisplayState state;
    state.m_showPatternNames = true;
    state.SetDisplayMode(ClothControllerDisplayState::kModeWireframe);
    // The controller is held by a unique_ptr so that the test can destroy it while the garment's
    // pieces are still alive to be looked at.
    auto cloth = std::make_unique<ClothController>(list, pairs, std::vector<SubLayer>(), std::vector<Mesh*>(), state);
    EXPECT_EQ(cloth->GetDisplayMode(), ClothControllerDisplayState::kModeWireframe);
    EXPECT_TRUE(cloth->m_showPatternNames);
    EXPECT_FALSE(cloth->IsClothBuilt());
    EXPECT_FALSE(cloth->IsActive());
    // A piece marked both active and frozen comes out frozen and inactive, so later code can treat
    // the two states as exclusive.
    EXPECT_TRUE(b.IsFrozen());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(a.GetReferCount(), 1);
    EXPECT_EQ(b.GetReferCount(), 1);
    EXPECT_EQ(a.GetClothController(), cloth.get());
    cloth->BuildCloth();
    EXPECT_TRUE(cloth->IsClothBuilt());

    // Someone else let go of A already: the controller reports it.
    a.MinusRefer();
    // A's count was already brought down from 1 to 0, so the controller's own release takes it to
    // -1 and reports it, while B goes cleanly from 1 to 0. One report in all shows that B raised
    // none.
    cloth.reset();
    EXPECT_EQ(b.GetClothController(), nullptr);
    EXPECT_EQ(b.GetReferCount(), 0);
    EXPECT_EQ(a.GetReferCount(), -1);
    // Brings A back from -1 to 0, so that the garment is torn down with balanced counts.
    a.PlusRefer();
    const auto reports = std::count_if(recorder.Messages().begin(), recorder.Messages().end(), [](const auto& m) {
        return m.text.contains(QStringLiteral("MinusRefer() called."));
    });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

// Contact points are drawn from the built cloth, so copying a state that shows them builds the
// document's cloth as a side effect, even when the copy goes into an unrelated state object. Other
// flags are copied without building anything.
TEST(ClothControllerStep, CopyingTheDisplayStateBuildsTheCurrentClothForContactPoints)
{
    ClothSceneGarment garment;
    garment.AddGrid(1, 1, 10.0f, vec3());
    ClothController& cloth = garment.Register();
    ClothControllerDisplayState copy;
    ClothControllerDisplayState state;
    state.m_showPatternNames = true;
    state.m_showSeamLines = false;
    copy.CopyFrom(state);
    EXPECT_FALSE(copy.m_showSeamLines);
    EXPECT_FALSE(cloth.IsClothBuilt());
    state.m_showContactPoints = true;
    copy.CopyFrom(state);
    EXPECT_TRUE(cloth.IsClothBuilt());
}

TEST(ClothControllerStep, OnlyTheMapModesNameAMapKind)
{
    using State = ClothControllerDisplayState;
    // The kinds as the map settings number them: 0 stress, 1 strain, 2 fit.
    const struct {
        int32_t mode;
        std::optional<int32_t> kind;
    } cases[] = {
        {State::kModeStressMap, 0}, {State::kModeStrainMap, 1}, {State::kModeFitMap, 2},
        {State::kModeThick, std::nullopt}, {State::kModeTexture, std::nullopt}, {State::kModeWireframe, std::nullopt},
        {State::kModeSelection, std::nullopt}, {4, std::nullopt}, {8, std::nullopt}, {-1, std::nullopt},
    };
    // Modes other than the three maps, -1 included, give an empty optional, not a default kind.
    // Callers must check the result before they index anything with it.
    for (const auto& c : cases)
        EXPECT_EQ(State::MapKindOf(c.mode), c.kind) << "mode " << c.mode;
}

// Follows pins through three stages: marking pinned vertices before the cloth exists, renumbering
// when a collider leaves, and fixing the vertices in the built solver. Pins 0 to 2 are attached to
// the collider of the same number, and pin 3 is not attached.
TEST(ClothControllerStep, PinsOnRemovedCollidersAndDamagedPins)
{
    // The pins are owned here and declared ahead of the garment, so they outlive the piece, whose
    // list holds plain pointers to them.
    std::vector<std::unique_ptr<Pin>> pins;
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3());
    for (int32_t i = 0; i < 4; ++i) {
        pins.push_back(std::make_unique<Pin>(0.0f, i, 1, 0));
        pins.back()->m_Attached = i < 3;
        pins.back()->m_ColliderIndex = i;
        p.GetPins().push_back(pins.back().get());
    }
    pins[3]->m_VertexIndex = 99;  // past the mesh, as a damaged file may have it
    pins[1]->m_HasRecorded3DPoint = true;
    pins[1]->m_Recorded3DPoint = vec3(5, 6, 7);
    Mesh colliders[3];
    ClothController& cloth = garment.Cloth();
    cloth.GetColliders() = {&colliders[0], &colliders[1], &colliders[2]};
    // Marking the vertices also uses up a recorded point: vertex 1 moves to (5, 6, 7) and the
    // record's flag is cleared. Pin 3 names vertex 99 of a nine-vertex piece and is passed over,
    // so no flag is written past the end.
    cloth.UpdatePinnedVertexFlags();
    EXPECT_EQ(p.GetPinnedVertices(), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.GetPositions3D()[1], vec3(5, 6, 7));
    EXPECT_FALSE(pins[1]->m_HasRecorded3DPoint);
    p.GetPositions3D()[1] = vec3(10, 0, 0);
    // With the record used up, a second update leaves the vertex where the test put it. If the
    // flag stayed set, every update would pull the vertex back to the old point.
    cloth.UpdatePinnedVertexFlags();
    EXPECT_EQ(p.GetPositions3D()[1], vec3(10, 0, 0));
    // Before the cloth is built a pinned vertex is pinned but not held.
    EXPECT_TRUE(cloth.IsVertexPinned({0, 0}));
    EXPECT_FALSE(cloth.IsVertexHeld({0, 0}, true, true, true));

    // Taking out collider 1 moves collider 2 into its place, so pin 2 must follow from index 2 to
    // 1. Pin 1 loses its attachment but keeps its old number, which means m_ColliderIndex says
    // something only while m_Attached is set.
    cloth.RemoveCollider(&colliders[1]);
    EXPECT_TRUE(pins[0]->m_Attached);
    EXPECT_EQ(pins[0]->m_ColliderIndex, 0);
    EXPECT_FALSE(pins[1]->m_Attached);
    EXPECT_EQ(pins[1]->m_ColliderIndex, 1);
    EXPECT_TRUE(pins[2]->m_Attached);
    EXPECT_EQ(pins[2]->m_ColliderIndex, 1);
    EXPECT_EQ(cloth.GetColliders(), (std::vector<Mesh*>{&colliders[0], &colliders[2]}));
    Mesh stranger;
    // A mesh that is not among the colliders changes nothing, so the list keeps its two entries.
    cloth.RemoveCollider(&stranger);
    EXPECT_EQ(cloth.GetColliders().size(), 2u);

    // Built, the pinned vertices are fixed; the attachments no longer fit
    // the (empty) colliders, so those vertices are only fixed.
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    for (int32_t v = 0; v < 9; ++v)
        EXPECT_EQ(cloth.GetConstraintKinds()[static_cast<size_t>(cloth.GetSolverVertex({0, v}))],
                  v < 3 ? DeforTandrel::kFixed : DeforTandrel::kFree)
            << v;
    p.GetPins().clear();
}

// Sewing makes vertex 1 of piece A and vertex 0 of piece B one point. The pin sits on B, yet A's
// vertex has to behave as pinned too, because both share one solver vertex.
TEST(ClothControllerStep, VertexSewnToAPinnedOneIsPinnedThroughItsGroup)
{
    Pin pin(0.0f, 0, 1, 0);
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(1, 1, 10.0f, vec3());
    Pattern& b = garment.AddGrid(1, 1, 10.0f, vec3(20, 0, 0));
    b.GetPins().push_back(&pin);
    garment.AddSeam(a, {1, 3}, b, {0, 2}, true);
    ClothController& cloth = garment.Cloth();
    cloth.UpdatePinnedVertexFlags();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    EXPECT_TRUE(cloth.IsVertexPinned({0, 1}));
    // The second argument decides whether the search goes on through the sewn group: A's vertex
    // has no pin of its own, and the pin on B turns up only when the group is searched.
    EXPECT_EQ(cloth.FindPin({0, 1}, false), nullptr);
    EXPECT_EQ(cloth.FindPin({0, 1}, true), &pin);
    // Every member of the group reads as pinned; the walk starts at the
    // representative.
    ClothController::VertexRef member;
    EXPECT_TRUE(cloth.FindPinnedLinkedVertex({1, 0}, member));
    EXPECT_EQ(member, (ClothController::VertexRef{0, 1}));
    EXPECT_FALSE(cloth.FindPinnedLinkedVertex({0, 0}, member));
    EXPECT_EQ(cloth.GetConstraintKinds()[static_cast<size_t>(cloth.GetSolverVertex({0, 1}))], DeforTandrel::kFixed);
    // The group stands at the pinned member's point.
    EXPECT_EQ(cloth.GetPositions()[static_cast<size_t>(cloth.GetSolverVertex({0, 1}))], vec3(20, 0, 0));
    b.GetPins().clear();
}

// The frozen piece is first in the pattern list but its triangles come after the active piece's in
// the solver. The order of pieces and the order of solver triangles therefore differ, and code
// that counts through the pieces in list order would reach the wrong triangles.
TEST(ClothControllerStep, RestBendingReachesOnlyThePiecesOwnTriangles)
{
    ClothSceneGarment garment;
    Pattern& frozen = garment.AddGrid(2, 2, 10.0f, vec3(0, 50, 0));
    frozen.SetFrozen(true);
    Pattern& active = garment.AddGrid(2, 2, 10.0f, vec3());
    ClothController& cloth = garment.Register();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    // The active piece's triangles come first in the solver.
    EXPECT_EQ(cloth.GetPatterns().GetSolverTriangleIndex(PatternList::MakeSolverKey(0, 1)), 0);
    // Bend the active piece in the solver, then take its shape as rest.
    cloth.GetPositions()[static_cast<size_t>(cloth.GetSolverVertex({1, 4}))].z = 5.0f;
    active.ResetRestBending();
    bool folded = false;
    for (const BendingWing& wing : cloth.GetHinges())
        folded = folded || wing.m_FoldTarget != 0.0f;
    EXPECT_TRUE(folded);
}

// The scene's thread count has to win over the process-wide OpenMP count both when the cloth is
// prepared and when it runs, and creating another SimulationProperties object must not disturb
// either.
TEST(ClothControllerStep, TheClothRunsWithTheScenesThreadCount)
{
    ClothStepSceneSettings settings;
    ClothSceneGarment garment;
    garment.AddGrid(2, 2, 10.0f, vec3());
    ClothController& cloth = garment.Register();
    cloth.BuildCloth();
    // Two threads, or the one a process pinned to one core is given.
    const uint32_t threads = ClothStepSceneSettings::Scene().SetThreadCount(2);
    ASSERT_EQ(threads, std::min(2u, static_cast<uint32_t>(omp_get_num_procs())));
    ASSERT_EQ(ClothStepSceneSettings::Scene().GetThreadCount(), threads);
    // Building a preset leaves the running cloth and the process alone.
    SimulationProperties preset;
    EXPECT_EQ(ClothStepSceneSettings::Scene().GetThreadCount(), threads);
    cloth.PrepareSimulation(false);
    EXPECT_EQ(cloth.GetThreadSetCount(), static_cast<int>(threads));
    // Whatever set the process-wide count since, a run uses the scene's.
    omp_set_num_threads(static_cast<int>(threads) + 1);
    cloth.InvalidateCloth();
    cloth.BuildCloth();
    cloth.RunSteps(2, 1, 0.01f, nullptr);
    EXPECT_EQ(cloth.GetThreadSetCount(), static_cast<int>(threads));
}

// Each side of a seam gets its vertex list by joining the lists of its covered segments. If the
// sides do not match, or a vertex is outside the mesh, both lists stay empty, so no later step
// meets a half-filled pair.
TEST(ClothControllerStep, SeamListsComeFromTheCoveredSegmentsOrNotAtAll)
{
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
    Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
    // Two segments along A's right column sharing their joint, against two
    // of B's left column covered against the outline.
    std::vector<std::unique_ptr<Segment>> segments;
    // The segments are kept in the vector for the whole test, as the seam sides hold plain
    // pointers to them. Growing the vector moves the unique_ptrs but not the segments, so pointers
    // handed out earlier stay valid.
    const auto segment = [&segments](Pattern& p, std::vector<int32_t> indices) {
        segments.push_back(std::make_unique<Segment>(0.0f, 0.5f, nullptr, true, &p, &p));
        segments.back()->m_MeshIndices = std::move(indices);
        return segments.back().get();
    };
    SeamLinePair& good = garment.AddSeam(a, {}, b, {});
    good.m_SideA.m_Direction = true;
    good.m_SideA.m_CoveredSegments = {segment(a, {2, 5}), segment(a, {5, 8})};
    // Against the outline, each segment is read backwards: {3, 0} becomes {0, 3} and {6, 3}
    // becomes {3, 6}. With the shared joint written once, the side reads {0, 3, 6} and pairs row
    // by row with {2, 5, 8}.
    good.m_SideB.m_Direction = false;
    good.m_SideB.m_CoveredSegments = {segment(b, {3, 0}), segment(b, {6, 3})};
    // Three ways to be refused: three vertices against two, two segments against one, and a vertex
    // 70 in a piece that has nine.
    SeamLinePair& uneven = garment.AddSeam(a, {}, b, {});
    uneven.m_SideA.m_CoveredSegments = {segment(a, {0, 1, 2})};
    uneven.m_SideB.m_CoveredSegments = {segment(b, {6, 7})};
    SeamLinePair& fewer = garment.AddSeam(a, {}, b, {});
    fewer.m_SideA.m_CoveredSegments = {segment(a, {0, 1}), segment(a, {1, 2})};
    fewer.m_SideB.m_CoveredSegments = {segment(b, {6, 7})};
    SeamLinePair& outside = garment.AddSeam(a, {}, b, {});
    outside.m_SideA.m_CoveredSegments = {segment(a, {0, 1})};
    outside.m_SideB.m_CoveredSegments = {segment(b, {6, 70})};
    ClothController& cloth = garment.Cloth();
    cloth.RebuildSeamVertexLists();
    EXPECT_EQ(good.m_SideA.m_MeshPointIndices, (std::vector<int32_t>{2, 5, 8}));
    EXPECT_EQ(good.m_SideB.m_MeshPointIndices, (std::vector<int32_t>{0, 3, 6}));
    // One entry for each vertex on either side of the good seam, 3 + 3 = 6.
    EXPECT_EQ(good.m_WorkIndices.size(), 6u);
    for (const SeamLinePair* refused : {&uneven, &fewer, &outside}) {
        EXPECT_TRUE(refused->m_SideA.m_MeshPointIndices.empty());
        EXPECT_TRUE(refused->m_SideB.m_MeshPointIndices.empty());
    }
    // The refused seams make nothing; the good one is welded.
    good.SetSewn(true);
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    EXPECT_EQ(cloth.GetMeshVertexCount(), 15u);
    // Taking the mesh edge springs and the hinges from all springs leaves those made by seams. A
    // welded seam needs none, because its two sides are the same solver points, and the refused
    // seams must not add any.
    EXPECT_EQ(cloth.GetSprings().size() - cloth.GetMeshEdgeSpringCount() - cloth.GetHinges().size(), 0u);
}

// A line's elastic setting lives on the line and also in the springs of a built cloth. Edits reach
// the springs only in the document's current cloth; in another controller they stay on the line
// until it is built again.
TEST(ClothControllerStep, ElasticEditsReachTheCurrentCloth)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3());
    Line& bottom = *p.GetLines()[0];
    bottom.m_MeshVertexIndices = {0, 1, 2};
    bottom.m_MeshVertexFlags = {true, true, true};
    ClothController& built = garment.Cloth();
    built.BuildCloth();
    ASSERT_TRUE(built.IsClothBuilt());
    // Three vertices along the line give two springs, 0 to 1 and 1 to 2. The line keeps their
    // indices from the build, and edits find the springs through them.
    ASSERT_EQ(bottom.m_SpringIndices.size(), 2u);
    // A reference into the controller's spring list, good as long as the cloth is not rebuilt. It
    // lets the test see that edits change the existing springs in place.
    const DeforTandrelSpring& spring = built.GetSprings()[bottom.m_SpringIndices[0]];
    bottom.m_Selected = true;
    // Not the document's cloth: the line changes, the springs wait for the
    // next build.
    p.SetSelectedLinesElastic(true);
    EXPECT_TRUE(bottom.IsElastic());
    EXPECT_FALSE(spring.m_Elastic);
    ClothController& cloth = garment.Register();
    ASSERT_EQ(&cloth, &built);
    p.SetSelectedLinesElastic(true);
    p.SetSelectedLinesElasticRatio(60);
    EXPECT_TRUE(spring.m_Elastic);
    // The line takes its ratio in percent and the spring as a fraction, so 60 becomes 0.6.
    EXPECT_FLOAT_EQ(spring.m_ElasticRatio, 0.6f);
    bottom.m_Selected = false;
}

// Raises the ratio from 60 to 90 and then turns elastic off, both on a cloth that stays built. The
// springs must follow in either direction, not just when the line is made shorter.
TEST(ClothControllerStep, ALineMadeLessElasticLetsItsSpringsGoInTheCurrentCloth)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3());
    Line& bottom = *p.GetLines()[0];
    bottom.m_MeshVertexIndices = {0, 1, 2};
    bottom.m_MeshVertexFlags = {true, true, true};
    ClothController& cloth = garment.Register();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    ASSERT_EQ(bottom.m_SpringIndices.size(), 2u);
    const DeforTandrelSpring& spring = cloth.GetSprings()[bottom.m_SpringIndices[0]];
    bottom.m_Selected = true;
    p.SetSelectedLinesElastic(true);
    p.SetSelectedLinesElasticRatio(60);
    ASSERT_FLOAT_EQ(spring.m_ElasticRatio, 0.6f);
    // A longer target reaches the springs as a shorter one does.
    p.SetSelectedLinesElasticRatio(90);
    EXPECT_FLOAT_EQ(spring.m_ElasticRatio, 0.9f);
    // Unticked, the line's springs are plain springs again.
    p.SetSelectedLinesElastic(false);
    EXPECT_FALSE(spring.m_Elastic);
    bottom.m_Selected = false;
}

// Each solver triangle carries its own copy of the fabric's stretch value, so giving a piece
// another fabric has to rewrite those copies in the built cloth. Switching back to cotton shows
// that this is not a one-time step.
TEST(ClothControllerStep, AFabricGivenToAPieceReachesTheRunningClothAtOnce)
{
    // Declared before the garment: the pieces let go of them first.
    Fabric cotton(QStringLiteral("cotton"));
    Fabric denim(QStringLiteral("denim"));
    // A value far from what the other fabric has, so the two can be told apart; the ASSERT_NE
    // below makes sure of it.
    denim.m_StretchWeft = 123456.0f;
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3());
    p.SetFabric(&cotton);
    ClothController& cloth = garment.Register();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    ASSERT_FALSE(cloth.GetSolverTriangles().empty());
    ASSERT_NE(cloth.GetSolverTriangles()[0].m_StretchWeft, denim.m_StretchWeft);
    p.SetFabric(&denim);
    for (const DeforTandrelTriangle& triangle : cloth.GetSolverTriangles())
        EXPECT_FLOAT_EQ(triangle.m_StretchWeft, denim.m_StretchWeft);
    p.SetFabric(&cotton);
    EXPECT_FLOAT_EQ(cloth.GetSolverTriangles()[0].m_StretchWeft, cotton.m_StretchWeft);
}

// A piece counts as folded as soon as one internal shape has a fold angle other than zero. The
// flat shape is added first, so the search has to go on past it.
TEST(ClothControllerStep, AnyNonZeroFoldOfAnInternalShapeCounts)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3());
    Shape2D& flat = garment.AddInternal(p, {vec2(5, 0), vec2(5, 20)}, false, false);
    Shape2D& folded = garment.AddInternal(p, {vec2(15, 0), vec2(15, 20)}, false, false);
    ClothController& cloth = garment.Cloth();
    EXPECT_FALSE(cloth.PatternHasFold(0));
    EXPECT_FALSE(cloth.NeedsDrapingStartUp());
    // A NaN differs from zero but is neither above nor below it, so a test for greater or smaller
    // would miss it while a test for unequal finds it.
    for (const float value : {0.3f, std::numeric_limits<float>::quiet_NaN()}) {
        folded.SetFoldAngleValue(value);
        EXPECT_EQ(flat.GetFoldAngle(), 0.0f);
        EXPECT_TRUE(cloth.PatternHasFold(0)) << value;
        EXPECT_TRUE(cloth.NeedsDrapingStartUp());
    }
    // Once simulated, the fold no longer asks for a start-up.
    p.SetDraped(true);
    EXPECT_FALSE(cloth.HasUnsimulatedFold());
    // HasFold looks at the angles alone, whereas HasUnsimulatedFold also asks whether the piece is
    // draped. Draping the piece therefore changes the second answer and not the first.
    EXPECT_TRUE(cloth.HasFold());
    EXPECT_FALSE(cloth.NeedsDrapingStartUp());
}
