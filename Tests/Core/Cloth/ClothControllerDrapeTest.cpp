// Two panels made with the pattern operations, sewn by a seam line pair
// and draped on a sphere through the 3D view's simulation ticks.
#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Core/ClothPreparationFixture.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/ScopedPatternEditor.h"
#include "Support/ClothScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <thread>
#include <type_traits>
#include <vector>

using namespace Tandrel;

namespace {

constexpr float kDrapeSphereRadius = 100.0f;
constexpr float kDrapeParticleDistance = 30.0f;

// The preparation a piece goes through before it is meshed.
bool DrapePreparePiece(Tandrel::Test::PreparationScene& scene, Pattern& pattern)
{
    pattern.UpdateGeometry(false);
    pattern.CollectSegmentBreakParameters();
    pattern.RebuildSegments(scene.m_Sets);
    if (!pattern.BindSegmentsToLines())
        return false;
    pattern.UpdateSegmentPointCounts();
    if (!pattern.BuildBoundaryPoints())
        return false;
    pattern.RebuildLineSegmentLists();
    if (!scene.Normalize(pattern))
        return false;
    pattern.MarkExcludedInternalSegments();
    return pattern.GenerateMesh(false, true);
}

// Two 300 x 300 mm panels 20 mm apart in the pattern plane, meshed, every
// vertex placed in 3D by place (left panel or not, 2D mesh point), and the
// seam of left's right edge upwards against right's left edge, which runs
// down along its outline.
template <class Place>
bool DrapeMakeTwoPanels(Tandrel::Test::PreparationScene& scene, SeamLinePair& pair, Pattern*& left, Pattern*& right,
                        Place&& place)
{
    left = &scene.AddPattern({vec2(0, 0), vec2(300, 0), vec2(300, 300), vec2(0, 300)});
    right = &scene.AddPattern({vec2(320, 0), vec2(620, 0), vec2(620, 300), vec2(320, 300)});
    for (Pattern* piece : {left, right}) {
        if (!piece->SetMeshResolution(kDrapeParticleDistance) || !DrapePreparePiece(scene, *piece))
            return false;
        for (uint32_t v = 0; v < piece->GetMeshVertexCount(); ++v)
            piece->GetPositions3D()[v] = place(piece == left, piece->GetMeshPositions()[v]);
    }
    pair.m_SideA.Set(left, 1, 0, 0, left->GetLines()[1], left->GetLines()[1], 0.0f, 1.0f, true);
    pair.m_SideB.Set(right, 1, 0, 0, right->GetLines()[3], right->GetLines()[3], 1.0f, 0.0f, false);
    return pair.m_SideA.UpdateSegments(false) && pair.m_SideB.UpdateSegments(false);
}

class DrapeCountingRecord : public UnReFunction {
public:
    explicit DrapeCountingRecord(Editor2D* editor) : UnReFunction(editor) {}
};

// Installs the cloth-shape record builder for the test and takes it out again.
class DrapeRecordBuilderScope {
public:
    DrapeRecordBuilderScope()
    {
        ClothController::SetClothShapeRecordBuilder([this](PatternEditor* editor, PatternList&, SeamLinePairList&) {
            ++m_built;
            return new DrapeCountingRecord(editor);
        });
    }
    ~DrapeRecordBuilderScope() { ClothController::SetClothShapeRecordBuilder(nullptr); }
    int Built() const { return m_built; }

private:
    int m_built = 0;
};

// Keeps the scene's simulation settings. The test runs on one thread: on a
// busy machine the solver's parallel loops only wait for each other.
class DrapeSceneSettings {
public:
    DrapeSceneSettings() : m_saved(Library::Instance().GetSimulationProperties())
    {
        Library::Instance().GetSimulationProperties().SetThreadCount(1);
    }
    ~DrapeSceneSettings()
    {
        Library::Instance().GetSimulationProperties() = m_saved;
        Library::Instance().GetSimulationProperties().SetThreadCount(m_saved.GetThreadCount());
    }

private:
    SimulationProperties m_saved;
};

// The document's current cloth controller for the length of a test.
class DrapeRegisteredCloth {
public:
    explicit DrapeRegisteredCloth(ClothController* cloth) : m_cloth(cloth) { Library::Instance().AddController(cloth); }
    ~DrapeRegisteredCloth() { Remove(); }
    // The document deletes the controller.
    void Remove()
    {
        if (m_cloth != nullptr)
            Library::Instance().RemoveController(m_cloth);
        m_cloth = nullptr;
    }
    DrapeRegisteredCloth(const DrapeRegisteredCloth&) = delete;
    DrapeRegisteredCloth& operator=(const DrapeRegisteredCloth&) = delete;

private:
    ClothController* m_cloth;
};

// Segment p0-p1 against triangle (a, b, c), ends excluded by a small margin.
bool DrapeSegmentHitsTriangle(const vec3& p0, const vec3& p1, const vec3& a, const vec3& b, const vec3& c)
{
    constexpr float kMargin = 1e-4f;
    const vec3 n = Cross(b - a, c - a);
    const float d0 = Dot(p0 - a, n);
    const float d1 = Dot(p1 - a, n);
    if ((d0 > 0.0f && d1 > 0.0f) || (d0 < 0.0f && d1 < 0.0f) || d0 == d1)
        return false;
    const float t = d0 / (d0 - d1);
    if (t <= kMargin || t >= 1.0f - kMargin)
        return false;
    const vec3 x = p0 + t * (p1 - p0);
    const float area = n.Length();
    const float u = Dot(Cross(c - b, x - b), n) / (area * area);
    const float v = Dot(Cross(a - c, x - c), n) / (area * area);
    const float w = 1.0f - u - v;
    return u > kMargin && v > kMargin && w > kMargin;
}

// Pairs of solver triangles that share no vertex and cross each other.
int DrapeCountIntersections(const ClothController& cloth)
{
    const auto positions = cloth.GetPositions();
    const uint32_t count = cloth.GetTriangleCount();
    std::vector<std::array<vec3, 2>> boxes(count);
    for (uint32_t t = 0; t < count; ++t) {
        vec3 lo = positions[cloth.GetCorner(t, 0)];
        vec3 hi = lo;
        for (int k = 1; k < 3; ++k) {
            const vec3& p = positions[cloth.GetCorner(t, k)];
            lo = vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        boxes[t] = {lo, hi};
    }
    int crossings = 0;
    for (uint32_t s = 0; s < count; ++s) {
        for (uint32_t t = s + 1; t < count; ++t) {
            const auto& [lo1, hi1] = boxes[s];
            const auto& [lo2, hi2] = boxes[t];
            if (lo1.x > hi2.x || lo2.x > hi1.x || lo1.y > hi2.y || lo2.y > hi1.y || lo1.z > hi2.z || lo2.z > hi1.z)
                continue;
            bool shared = false;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    shared = shared || cloth.GetCorner(s, i) == cloth.GetCorner(t, j);
            if (shared)
                continue;
            const auto crosses = [&](uint32_t e, uint32_t f) {
                for (int k = 0; k < 3; ++k) {
                    if (DrapeSegmentHitsTriangle(positions[cloth.GetCorner(e, k)], positions[cloth.GetCorner(e, (k + 1) % 3)],
                                                 positions[cloth.GetCorner(f, 0)], positions[cloth.GetCorner(f, 1)],
                                                 positions[cloth.GetCorner(f, 2)]))
                        return true;
                }
                return false;
            };
            if (crosses(s, t) || crosses(t, s))
                ++crossings;
        }
    }
    return crossings;
}

}  // namespace

TEST(ClothControllerDrape, TwoPanelsAreSewnAndDrapedOnASphere)
{
    DrapeSceneSettings settings;
    DrapeRecordBuilderScope records;
    Tandrel::Test::ScopedPatternEditor editor;
    Tandrel::Test::PreparationScene scene;

    // Two 300 x 300 mm panels 20 mm apart, flat, 150 mm above the top of
    // the sphere.
    SeamLinePair pair;
    Pattern* leftPiece = nullptr;
    Pattern* rightPiece = nullptr;
    ASSERT_TRUE(DrapeMakeTwoPanels(scene, pair, leftPiece, rightPiece, [](bool, const vec2& p) {
        return vec3(p.x - 310.0f, kDrapeSphereRadius + 150.0f, p.y - 150.0f);
    }));
    Pattern& left = *leftPiece;
    Pattern& right = *rightPiece;
    ASSERT_EQ(pair.m_SideA.m_CoveredSegments.size(), 1u);
    ASSERT_EQ(pair.m_SideB.m_CoveredSegments.size(), 1u);

    SkinMesh sphere;
    const ClothScenes::SphereMesh sphereMesh = ClothScenes::MakeSphere(vec3(), kDrapeSphereRadius, 48, 24);
    ASSERT_TRUE(sphere.Init(sphereMesh.m_Positions, sphereMesh.m_Triangles));
    PatternList patterns(false);
    patterns.push_back(&left);
    patterns.push_back(&right);
    SeamLinePairList pairs(false);
    pairs.push_back(&pair);
    auto* cloth = new ClothController(patterns, pairs, {}, {&sphere}, Library::Instance().GetKeptClothDisplayState());
    DrapeRegisteredCloth registered(cloth);

    // The paired lists run bottom to top on both sides.
    const std::vector<int32_t>& one = pair.m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& two = pair.m_SideB.m_MeshPointIndices;
    // Ten division points inside the 300 mm edge, and its two ends.
    ASSERT_EQ(one.size(), 12u);
    ASSERT_EQ(two.size(), one.size());
    for (size_t k = 0; k < one.size(); ++k)
        EXPECT_NEAR(left.GetMeshPositions()[static_cast<size_t>(one[k])].y,
                    right.GetMeshPositions()[static_cast<size_t>(two[k])].y, 1e-3f);

    const size_t recordsBefore = editor.Get().GetUndoStack().size();
    cloth->SetActive(true);
    EXPECT_EQ(records.Built(), 1);
    EXPECT_EQ(editor.Get().GetUndoStack().size(), recordsBefore + 1);

    View3DBase view;
    for (int tick = 0; tick < 40; ++tick) {
        view.SimulationTick();
        ASSERT_TRUE(view.IsStartUpRunning());
        ASSERT_TRUE(cloth->IsClothBuilt());
        EXPECT_FLOAT_EQ(cloth->m_TimeStep, 0.01f / static_cast<float>(Library::Instance().GetSimulationProperties().GetSubstepCount()));
        EXPECT_FLOAT_EQ(cloth->m_AirDamping, 10.0f);
    }
    // The seam was a set of zero-length pulls, and they closed it.
    ASSERT_EQ(pair.m_SpringIndices.size(), one.size());
    for (const uint32_t s : pair.m_SpringIndices) {
        EXPECT_EQ(cloth->GetSprings()[s].m_Type, DeforTandrelSpring::kSeamFirst);
        EXPECT_EQ(cloth->GetSprings()[s].m_RestLength, 0.0f);
    }
    for (size_t k = 0; k < one.size(); ++k) {
        const float gap = Distance(left.GetPositions3D()[static_cast<size_t>(one[k])],
                                   right.GetPositions3D()[static_cast<size_t>(two[k])]);
        EXPECT_LT(gap, 5.0f) << k;
    }

    view.SimulationTick();
    EXPECT_FALSE(view.IsStartUpRunning());
    EXPECT_TRUE(pair.IsSewn());
    // The next tick builds the cloth with the seam welded.
    for (int step = 0; step < 60; ++step)
        view.SimulationTick();
    ASSERT_TRUE(cloth->IsClothBuilt());
    EXPECT_EQ(cloth->GetMeshVertexCount(), left.GetMeshVertexCount() + right.GetMeshVertexCount() - one.size());
    EXPECT_EQ(pair.m_HingeCount, static_cast<int32_t>(one.size() - 1));
    EXPECT_TRUE(pair.m_SpringIndices.empty());

    const float offsetRadius = kDrapeSphereRadius + sphere.GetSkinOffset();
    // The flat facets of the sphere lie up to 0.22 mm inside it.
    const float sag = kDrapeSphereRadius * (1.0f - std::cos(std::numbers::pi_v<float> / 48.0f));
    for (Pattern* piece : {&left, &right}) {
        const int32_t index = cloth->FindPatternIndex(piece);
        for (uint32_t v = 0; v < piece->GetMeshVertexCount(); ++v) {
            const vec3& p = piece->GetPositions3D()[v];
            EXPECT_GT(p.Length(), offsetRadius - sag - 0.05f) << index << " " << v;
            const int32_t s = cloth->GetSolverVertex({index, static_cast<int32_t>(v)});
            ASSERT_GE(s, 0);
            EXPECT_EQ(p, cloth->GetPositions()[static_cast<size_t>(s)]);
        }
    }
    for (size_t k = 0; k < one.size(); ++k)
        EXPECT_EQ(left.GetPositions3D()[static_cast<size_t>(one[k])], right.GetPositions3D()[static_cast<size_t>(two[k])]);
    // It came down onto the sphere rather than staying where it was.
    EXPECT_LT(left.GetPositions3D()[static_cast<size_t>(one[5])].y, kDrapeSphereRadius + 20.0f);
    EXPECT_EQ(DrapeCountIntersections(*cloth), 0);

    registered.Remove();
    for (Pattern* piece : {&left, &right})
        EXPECT_EQ(piece->GetReferCount(), 0);
}

namespace {

// The longest mesh-edge spring of the cloth over its rest length.
float DrapeLargestStretch(const ClothController& cloth)
{
    float largest = 0.0f;
    const auto positions = cloth.GetPositions();
    for (const DeforTandrelSpring& spring : cloth.GetSprings()) {
        if (spring.m_Type != DeforTandrelSpring::kMeshEdge || spring.m_RestLength <= 0.0f)
            continue;
        const float length = Distance(positions[spring.m_VertexA], positions[spring.m_VertexB]);
        largest = std::max(largest, length / spring.m_RestLength);
    }
    return largest;
}

}  // namespace

// Panels drawn far apart are still far apart when the start-up marks their
// seam sewn: welding the pairs then would put each at the middle of its gap
// and tear the triangles along both edges to many times their length, from
// which the cloth never recovers. The seam keeps pulling instead and is
// welded once its sides have met.
TEST(ClothControllerDrape, ASeamWhoseSidesHaveNotMetIsWeldedOnlyOnceTheyMeet)
{
    DrapeSceneSettings settings;
    DrapeRecordBuilderScope records;
    Tandrel::Test::ScopedPatternEditor editor;
    Tandrel::Test::PreparationScene scene;

    // Side by side in one plane, the seam edges 1.5 m apart: far more than
    // the start-up's pulls close.
    SeamLinePair pair;
    Pattern* leftPiece = nullptr;
    Pattern* rightPiece = nullptr;
    ASSERT_TRUE(DrapeMakeTwoPanels(scene, pair, leftPiece, rightPiece, [](bool isLeft, const vec2& p) {
        return vec3(p.x + (isLeft ? -1500.0f : 0.0f), p.y + 1000.0f, 0.0f);
    }));
    Pattern& left = *leftPiece;
    Pattern& right = *rightPiece;
    PatternList patterns(false);
    patterns.push_back(&left);
    patterns.push_back(&right);
    SeamLinePairList pairs(false);
    pairs.push_back(&pair);
    auto* cloth = new ClothController(patterns, pairs, {}, {}, Library::Instance().GetKeptClothDisplayState());
    DrapeRegisteredCloth registered(cloth);
    const std::vector<int32_t>& one = pair.m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& two = pair.m_SideB.m_MeshPointIndices;
    ASSERT_FALSE(one.empty());
    const auto largestGap = [&] {
        float gap = 0.0f;
        for (size_t k = 0; k < one.size(); ++k)
            gap = std::max(gap, Distance(left.GetPositions3D()[static_cast<size_t>(one[k])],
                                         right.GetPositions3D()[static_cast<size_t>(two[k])]));
        return gap;
    };
    const uint32_t separate = left.GetMeshVertexCount() + right.GetMeshVertexCount();

    cloth->SetActive(true);
    View3DBase view;
    // The start-up and its closing tick, which marks the seam sewn.
    for (int tick = 0; tick < 41; ++tick)
        view.SimulationTick();
    ASSERT_FALSE(view.IsStartUpRunning());
    ASSERT_TRUE(pair.IsSewn());
    ASSERT_GT(largestGap(), 10.0f * kDrapeParticleDistance);

    for (int tick = 0; tick < 3; ++tick) {
        view.SimulationTick();
        ASSERT_TRUE(cloth->IsClothBuilt());
        EXPECT_LT(DrapeLargestStretch(*cloth), 1.5f) << tick;
    }
    // Still two pieces held by the seam's pulls.
    EXPECT_EQ(cloth->GetMeshVertexCount(), separate);
    EXPECT_EQ(pair.m_SpringIndices.size(), one.size());
    EXPECT_EQ(pair.m_HingeCount, 0);

    // The pulls close it within a few seconds.
    constexpr float kClosed = 5.0f;
    for (int tick = 0; tick < 200 && largestGap() > kClosed; ++tick)
        view.SimulationTick();
    ASSERT_LE(largestGap(), kClosed);
    for (const vec3& p : cloth->GetPositions())
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The next build welds the met seam.
    cloth->InvalidateCloth();
    view.SimulationTick();
    ASSERT_TRUE(cloth->IsClothBuilt());
    EXPECT_EQ(cloth->GetMeshVertexCount(), separate - one.size());
    EXPECT_TRUE(pair.m_SpringIndices.empty());
    EXPECT_EQ(pair.m_HingeCount, static_cast<int32_t>(one.size() - 1));
    EXPECT_LT(DrapeLargestStretch(*cloth), 1.5f);
}

// A 300 x 300 mm piece above a sphere, draped in frames of four steps.
class DrapeFrameSplit : public ::testing::Test {
protected:
    static constexpr uint32_t kSteps = 4;

    void SetUp() override
    {
        Library::Instance().GetSimulationProperties().SetSubstepCount(kSteps);
        ASSERT_TRUE(m_piece.SetMeshResolution(kDrapeParticleDistance));
        ASSERT_TRUE(DrapePreparePiece(m_scene, m_piece));
        const ClothScenes::SphereMesh sphereMesh = ClothScenes::MakeSphere(vec3(), kDrapeSphereRadius, 48, 24);
        ASSERT_TRUE(m_sphere.Init(sphereMesh.m_Positions, sphereMesh.m_Triangles));
    }

    // The piece flat above the sphere on a new simulating cloth, and a view
    // with the frame budget whose ticks may cut steps or not; run(view,
    // cloth) ticks it.
    template <class Run>
    void Drape(double budget, bool cutSteps, Run&& run)
    {
        for (uint32_t v = 0; v < m_piece.GetMeshVertexCount(); ++v) {
            const vec2& p = m_piece.GetMeshPositions()[v];
            m_piece.GetPositions3D()[v] = vec3(p.x - 150.0f, kDrapeSphereRadius + 50.0f, p.y - 150.0f);
        }
        PatternList patterns(false);
        patterns.push_back(&m_piece);
        SeamLinePairList seams(false);
        auto* cloth = new ClothController(patterns, seams, {}, {&m_sphere},
                                          Library::Instance().GetKeptClothDisplayState());
        DrapeRegisteredCloth registered(cloth);
        cloth->SetActive(true);
        View3DBase view;
        view.SetFrameBudget(budget);
        view.SetStepCutting(cutSteps);
        if constexpr (std::is_invocable_v<Run, View3DBase&, ClothController&, DrapeRegisteredCloth&>)
            run(view, *cloth, registered);
        else
            run(view, *cloth);
    }

    DrapeSceneSettings m_settings;
    DrapeRecordBuilderScope m_records;
    Tandrel::Test::ScopedPatternEditor m_editor;
    Tandrel::Test::PreparationScene m_scene;
    Pattern& m_piece = m_scene.AddPattern({vec2(0, 0), vec2(300, 0), vec2(300, 300), vec2(0, 300)});
    SkinMesh m_sphere;
};

// A frame of several solver steps whose steps do not all fit in the frame's
// time runs over several ticks, one step at least each, and comes out as
// the whole frame would.
TEST_F(DrapeFrameSplit, AFrameWhoseStepsDoNotFitItsTimeRunsOverSeveralTicks)
{
    // The piece simulated for the ticks with the budget; the positions after
    // each tick, and the steps left of the frame.
    struct Tick {
        std::vector<vec3> positions;
        uint32_t stepsLeft;
    };
    const auto drape = [&](double budget, int ticks) {
        std::vector<Tick> seen;
        Drape(budget, false, [&](View3DBase& view, ClothController& cloth) {
            for (int tick = 0; tick < ticks; ++tick) {
                view.SimulationTick();
                EXPECT_FALSE(view.IsStartUpRunning());
                const auto positions = cloth.GetPositions();
                seen.push_back({std::vector<vec3>(positions.begin(), positions.end()), view.GetFrameStepsLeft()});
            }
        });
        return seen;
    };
    // No time to spare: one step a tick.
    const std::vector<Tick> split = drape(0.0, kSteps);
    // Time enough: the frame in one tick.
    const std::vector<Tick> whole = drape(3600.0, 1);
    for (uint32_t tick = 0; tick < kSteps; ++tick)
        EXPECT_EQ(split[tick].stepsLeft, kSteps - 1 - tick);
    EXPECT_EQ(whole[0].stepsLeft, 0u);
    EXPECT_NE(split[0].positions, whole[0].positions);
    EXPECT_EQ(split[kSteps - 1].positions, whole[0].positions);
}

// A step handed to the worker beside the paint ends before whatever needs
// the cloth whole goes on: finishing the step and the next tick end it as
// the step alone ends, emptying the cloth drops it as it drops a step cut
// short, and the cloth may go while it runs.
TEST_F(DrapeFrameSplit, WhatNeedsTheClothWholeWaitsForTheStepBesideThePaint)
{
    // The patterns flat, and after the frame's first step run alone.
    std::vector<vec3> flat;
    std::vector<vec3> oneStep;
    Drape(0.0, false, [&](View3DBase& view, ClothController&) {
        flat = m_piece.GetPositions3D();
        view.SimulationTick();
        oneStep = m_piece.GetPositions3D();
    });
    ASSERT_NE(oneStep, flat);

    enum class After { kOneStep, kFlat, kNothing };
    struct Case {
        const char* name;
        std::function<void(View3DBase&, ClothController&, DrapeRegisteredCloth&)> edit;
        After after;
    };
    const Case cases[] = {
        {"finishing the step", [](View3DBase&, ClothController& cloth, DrapeRegisteredCloth&) { cloth.FinishClothStep(); },
         After::kOneStep},
        {"the next tick", [](View3DBase& view, ClothController&, DrapeRegisteredCloth&) { view.SimulationTick(); },
         After::kOneStep},
        {"emptying the cloth", [](View3DBase&, ClothController& cloth, DrapeRegisteredCloth&) { cloth.InvalidateCloth(); },
         After::kFlat},
        // As a closing window does: the body it resets is the step's collider.
        {"resetting the animation", [](View3DBase&, ClothController&, DrapeRegisteredCloth&) {
             Library::Instance().ResetAnimationState();
         },
         After::kOneStep},
        {"removing the cloth", [](View3DBase&, ClothController&, DrapeRegisteredCloth& registered) { registered.Remove(); },
         After::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drape(0.0, false, [&](View3DBase& view, ClothController& cloth, DrapeRegisteredCloth& registered) {
            ASSERT_TRUE(view.OnTimerTickBeside());
            ASSERT_TRUE(cloth.IsStepBeside());
            EXPECT_EQ(view.GetFrameStepsLeft(), kSteps);
            c.edit(view, cloth, registered);
            if (c.after == After::kNothing)
                return;
            EXPECT_FALSE(cloth.IsStepBeside());
            EXPECT_FALSE(cloth.IsClothStepUnderway());
            if (c.after == After::kOneStep) {
                EXPECT_EQ(view.GetFrameStepsLeft(), kSteps - 1);
                EXPECT_EQ(m_piece.GetPositions3D(), oneStep);
            } else {
                EXPECT_FALSE(cloth.IsClothBuilt());
                EXPECT_EQ(m_piece.GetPositions3D(), flat);
            }
        });
    }
}

// The paint's end takes the step beside back wherever the worker has got
// to in it, and the event loop is not held for the rest: the next ticks go
// on with it on this thread, and the step ends as the step alone does.
TEST_F(DrapeFrameSplit, ThePaintsEndTakesTheStepBesideBackWhereverItStands)
{
    std::vector<vec3> oneStep;
    Drape(0.0, false, [&](View3DBase& view, ClothController&) {
        view.SimulationTick();
        oneStep = m_piece.GetPositions3D();
    });
    // Taken back at once, where the worker has hardly begun, and after the
    // worker had time enough to end the step itself.
    for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(500)}) {
        SCOPED_TRACE(testing::Message() << "taken back after " << wait.count() << " ms");
        Drape(0.0, false, [&](View3DBase& view, ClothController& cloth) {
            ASSERT_TRUE(view.OnTimerTickBeside());
            std::this_thread::sleep_for(wait);
            view.StopSolverStepBeside();
            EXPECT_FALSE(cloth.IsStepBeside());
            int ticks = 0;
            constexpr int kTicksAtMost = 100000;
            while (cloth.IsClothStepUnderway() && ticks++ < kTicksAtMost)
                view.SimulationTick();
            EXPECT_FALSE(cloth.IsClothStepUnderway());
            EXPECT_EQ(view.GetFrameStepsLeft(), kSteps - 1);
            EXPECT_EQ(m_piece.GetPositions3D(), oneStep);
        });
    }
}

// Where ticks may cut steps, a frame whose steps do not fit its time runs
// over several ticks that cut its steps, and comes out as the whole frame
// would. With no time to spare a tick runs one phase of a step, or one
// iteration of its solve; the patterns show only whole steps.
TEST_F(DrapeFrameSplit, TicksThatCutStepsEndTheFrameAsAWholeTickDoes)
{
    // The patterns' positions and the steps left of the frame before the
    // first tick and after each, until the frame ended.
    struct Tick {
        std::vector<vec3> positions;
        uint32_t stepsLeft;
    };
    const auto drape = [&](double budget) {
        std::vector<Tick> seen{{m_piece.GetPositions3D(), kSteps}};
        Drape(budget, true, [&](View3DBase& view, ClothController& cloth) {
            seen.front().positions = m_piece.GetPositions3D();
            constexpr size_t kTickLimit = 100000;
            do {
                view.SimulationTick();
                EXPECT_FALSE(view.IsStartUpRunning());
                seen.push_back({m_piece.GetPositions3D(), view.GetFrameStepsLeft()});
            } while ((view.GetFrameStepsLeft() > 0 || cloth.IsClothStepUnderway()) && seen.size() < kTickLimit);
        });
        return seen;
    };
    const std::vector<Tick> split = drape(0.0);
    // Time enough: the frame in one tick.
    const std::vector<Tick> whole = drape(3600.0);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[1].stepsLeft, 0u);
    // Six phases a step, and the solve's iterations one by one.
    EXPECT_GT(split.size(), kSteps * 6);
    ASSERT_EQ(split.back().stepsLeft, 0u);
    for (size_t tick = 1; tick < split.size(); ++tick) {
        SCOPED_TRACE(tick);
        const uint32_t before = split[tick - 1].stepsLeft;
        ASSERT_TRUE(split[tick].stepsLeft == before || split[tick].stepsLeft + 1 == before);
        // A tick that ended no step left the patterns as they were.
        if (split[tick].stepsLeft == before)
            ASSERT_EQ(split[tick].positions, split[tick - 1].positions);
    }
    EXPECT_EQ(split.back().positions, whole.back().positions);
}

// The frame timer's slices run the drape's ticks back to back and paint only
// between slices: the sewing start-up, the rebuild with the seam welded and
// the frames after it come out bit for bit as the same frames run one by one
// in whole ticks, whatever the slice's length, and whatever the frame's
// budget cuts of their steps, the start-up's included: after every phase and
// solve iteration, or where a tenth of a millisecond ends.
TEST(ClothControllerDrape, SlicesOfTheFrameTimerDrapeBitForBitAsTicksOneByOne)
{
    DrapeSceneSettings settings;
    DrapeRecordBuilderScope records;
    Tandrel::Test::ScopedPatternEditor editor;
    Tandrel::Test::PreparationScene scene;
    // Frames of two steps, never split over ticks by their time: the split
    // has a check of its own.
    Library::Instance().GetSimulationProperties().SetSubstepCount(2);
    SeamLinePair pair;
    Pattern* left = nullptr;
    Pattern* right = nullptr;
    const auto place = [](bool, const vec2& p) { return vec3(p.x - 310.0f, kDrapeSphereRadius + 60.0f, p.y - 150.0f); };
    ASSERT_TRUE(DrapeMakeTwoPanels(scene, pair, left, right, place));
    SkinMesh sphere;
    const ClothScenes::SphereMesh sphereMesh = ClothScenes::MakeSphere(vec3(), kDrapeSphereRadius, 48, 24);
    ASSERT_TRUE(sphere.Init(sphereMesh.m_Positions, sphereMesh.m_Triangles));

    struct Drape {
        std::vector<vec3> positions;
        uint64_t frames = 0;
        bool sewn = false;
        // Whether the seam was welded: the cloth rebuilt without its pulls.
        bool welded = false;
        // Whether a slice of the start-up ended inside a step.
        bool startUpCut = false;
    };
    // The panels flat above the sphere and unsewn, draped by run on a new
    // cloth with the frame budget.
    const auto drape = [&](double budget, const std::function<void(View3DBase&, ClothController&)>& run) {
        for (Pattern* piece : {left, right}) {
            piece->SetDraped(false);
            for (uint32_t v = 0; v < piece->GetMeshVertexCount(); ++v)
                piece->GetPositions3D()[v] = place(piece == left, piece->GetMeshPositions()[v]);
        }
        pair.SetSewn(false);
        PatternList patterns(false);
        patterns.push_back(left);
        patterns.push_back(right);
        SeamLinePairList pairs(false);
        pairs.push_back(&pair);
        auto* cloth = new ClothController(patterns, pairs, {}, {&sphere}, Library::Instance().GetKeptClothDisplayState());
        DrapeRegisteredCloth registered(cloth);
        cloth->SetActive(true);
        View3DBase view;
        view.SetFrameBudget(budget);
        run(view, *cloth);
    };
    // The cloth's positions and frames as they stand.
    const auto seen = [&](const View3DBase& view, const ClothController& cloth) {
        const auto positions = cloth.GetPositions();
        return Drape{{positions.begin(), positions.end()}, view.GetSimulationFramesRun(), pair.IsSewn(),
                     pair.m_SpringIndices.empty() && pair.m_HingeCount > 0, false};
    };

    // The start-up's 40 ticks, the one that marks the seam sewn, the rebuild
    // with the seam welded on the next, and frames on the welded cloth, where
    // the slicings that cut by time land at other places each frame.
    constexpr uint64_t kAtLeastFrames = 70;
    // Where the window paints, a tick after each slice hands the step it
    // begins or goes on with to the worker, beside the paint, and the
    // step ends when the paint has.
    struct Slicing {
        double slice;
        double budget;
        bool besidePaints;
    };
    const Slicing slicings[] = {{0.0, 3600.0, false}, {0.05, 3600.0, false}, {0.0, 0.0, false},
                                {0.01, 0.0001, false}, {0.0, 3600.0, true},  {0.01, 0.0001, true}};
    std::vector<Drape> sliced;
    for (const Slicing slicing : slicings) {
        SCOPED_TRACE(testing::Message() << "slice " << slicing.slice << " s, frame budget " << slicing.budget
                                        << " s, steps beside paints " << slicing.besidePaints);
        // Ends where a frame ended.
        drape(slicing.budget, [&](View3DBase& view, ClothController& cloth) {
            bool startUpCut = false;
            uint32_t stepsBeside = 0;
            uint32_t startUpStepsBeside = 0;
            // The tick beside a paint begins a frame the next slice goes on
            // with, so the drape ends in plain slices.
            const auto ended = [&] {
                return view.GetSimulationFramesRun() >= kAtLeastFrames && view.GetFrameStepsLeft() == 0 &&
                       !cloth.IsClothStepUnderway();
            };
            while (!ended()) {
                view.OnTimerSlice(slicing.slice);
                startUpCut = startUpCut || (view.IsStartUpRunning() && cloth.IsClothStepUnderway());
                if (!slicing.besidePaints || view.GetSimulationFramesRun() >= kAtLeastFrames)
                    continue;
                const bool inStartUp = view.IsStartUpRunning();
                if (!view.OnTimerTickBeside())
                    continue;
                ++stepsBeside;
                startUpStepsBeside += inStartUp ? 1 : 0;
                // What a paint reads meanwhile: the patterns, as the last
                // step's end left them.
                const std::vector<vec3> shown = left->GetPositions3D();
                EXPECT_TRUE(cloth.IsClothStepUnderway());
                EXPECT_EQ(left->GetPositions3D(), shown);
                view.StopSolverStepBeside();
                EXPECT_FALSE(cloth.IsStepBeside());
            }
            EXPECT_FALSE(cloth.IsClothStepUnderway());
            if (slicing.besidePaints) {
                EXPECT_GT(startUpStepsBeside, 0u);
                EXPECT_GT(stepsBeside, startUpStepsBeside) << "no step of the welded cloth ran beside a paint";
            }
            sliced.push_back(seen(view, cloth));
            sliced.back().startUpCut = startUpCut;
        });
        ASSERT_TRUE(sliced.back().sewn);
        EXPECT_TRUE(sliced.back().welded);
        // A frame budget of no time cuts every step; one of an hour none.
        if (slicing.budget == 0.0)
            EXPECT_TRUE(sliced.back().startUpCut);
        else if (slicing.budget > 1.0)
            EXPECT_FALSE(sliced.back().startUpCut);
    }
    // The same frames one by one in whole ticks on a cloth of their own, as
    // many as the longest slicing ran; each slicing is held to the positions
    // after as many frames as it ran. The frames a tick runs do not depend on
    // those after it, so one drape stands for a drape of each length.
    std::map<uint64_t, Drape> alones;
    for (const Drape& one : sliced)
        alones.emplace(one.frames, Drape{});
    drape(3600.0, [&](View3DBase& view, ClothController& cloth) {
        while (view.GetSimulationFramesRun() < alones.rbegin()->first) {
            view.SimulationTick();
            EXPECT_FALSE(cloth.IsClothStepUnderway());
            if (const auto at = alones.find(view.GetSimulationFramesRun()); at != alones.end())
                at->second = seen(view, cloth);
        }
    });
    for (size_t k = 0; k < sliced.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "slice " << slicings[k].slice << " s, frame budget " << slicings[k].budget
                                        << " s, steps beside paints " << slicings[k].besidePaints);
        const Drape& alone = alones.at(sliced[k].frames);
        EXPECT_EQ(alone.frames, sliced[k].frames);
        EXPECT_TRUE(alone.welded);
        ASSERT_EQ(alone.positions.size(), sliced[k].positions.size());
        EXPECT_TRUE(alone.positions == sliced[k].positions);
    }
}
