// A two-panel garment through the cloth controller. Sewn and settled on the
// default avatar: the cloth build, the draping start-up, the rebuild with
// the seams welded and the steps of 1/30 s until it is at rest, each
// reported as a counter (ms), with the cloth-cloth intersections and the
// cloth vertices inside the avatar at rest. Side by side over a sphere: the
// controller's own share of a step next to the solver step.
#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "DrapeChecks.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Model/UBPList.h"
#include "Support/ClothScenes.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tandrel;

namespace {

constexpr float kPanel = 530.0f;
constexpr float kGap = 20.0f;
constexpr float kSphereRadius = 100.0f;

class Stopwatch {
public:
    double Lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_Last).count();
        m_Last = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point m_Last = std::chrono::steady_clock::now();
};

// Where the garment's two panels go.
enum class Layout {
    // Two square panels side by side, sewn along their facing edges, flat
    // 150 mm above a sphere.
    kOverSphere,
    // The solver benchmark's garment: two panels front and back around the
    // default avatar's torso, facing away from it, sewn at both sides.
    kAroundAvatar,
};

// Two panels meshed at the particle distance and sewn.
class Garment {
public:
    explicit Garment(float distance, Layout layout = Layout::kOverSphere)
    {
        m_Root.SetType(kElementTypePatternEditor);
        const bool avatar = layout == Layout::kAroundAvatar;
        const float width = avatar ? DrapeChecks::kPanelWidth : kPanel;
        const float height = avatar ? DrapeChecks::kPanelHeight : kPanel;
        DrapeChecks::PanelPlanes planes;
        if (avatar) {
            const DrapeChecks::DefaultAvatarBody body = DrapeChecks::MakeDefaultAvatarBody();
            planes = DrapeChecks::FindPanelPlanes(body);
            m_Ok = m_Collider.Init(body.m_Positions, body.m_Triangles);
        } else {
            const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), kSphereRadius, 48, 24);
            m_Ok = m_Collider.Init(sphere.m_Positions, sphere.m_Triangles);
        }
        // The panel's 3D place of a point (u, v) of its rectangle; the
        // front faces +z, the back -z.
        const auto place = [&](int panel, float u, float v) {
            if (!avatar)
                return vec3(u + static_cast<float>(panel) * (kPanel + kGap) - kPanel - 0.5f * kGap,
                            kSphereRadius + 150.0f, v - 0.5f * kPanel);
            const float y = DrapeChecks::kPanelBottom + v;
            return panel == 0 ? vec3(u - 0.5f * width, y, planes.m_Front)
                              : vec3(0.5f * width - u, y, planes.m_Back);
        };
        for (int i = 0; i < 2 && m_Ok; ++i) {
            const float x = static_cast<float>(i) * (width + kGap);
            auto pattern = std::make_unique<Pattern>();
            pattern->InitFromPositions({vec2(x, 0), vec2(x + width, 0), vec2(x + width, height), vec2(x, height)},
                                       nullptr, true, false);
            pattern->SetType(kElementTypePattern);
            m_Root.AddChild(pattern.get());
            m_Ok = pattern->SetMeshResolution(distance) && Prepare(*pattern);
            for (uint32_t v = 0; v < pattern->GetMeshVertexCount() && m_Ok; ++v) {
                const vec2& p = pattern->GetMeshPositions()[v];
                pattern->GetPositions3D()[v] = place(i, p.x - x, p.y);
            }
            m_Patterns.push_back(std::move(pattern));
        }
        if (!m_Ok)
            return;
        // Lines of a rectangle: 0 bottom, 1 right (up), 2 top, 3 left
        // (down). Each pair runs both sides the same way.
        Pattern& first = *m_Patterns[0];
        Pattern& second = *m_Patterns[1];
        Sew(first, 1, second, 3);
        if (avatar)
            Sew(first, 3, second, 1);
    }
    ~Garment()
    {
        for (auto& pattern : m_Patterns)
            m_Root.RemoveChild(pattern.get());
    }

    bool IsValid() const { return m_Ok; }

    // A new controller, the document's current one.
    ClothController* CreateCloth()
    {
        PatternList patterns(false);
        for (auto& pattern : m_Patterns)
            patterns.push_back(pattern.get());
        SeamLinePairList pairs(false);
        for (auto& pair : m_Pairs)
            pairs.push_back(pair.get());
        auto* cloth = new ClothController(patterns, pairs, {}, {&m_Collider}, ClothControllerDisplayState());
        Library::Instance().AddController(cloth);
        return cloth;
    }

    // Render shapes need a fabric on every piece.
    void SetFabric(Fabric* fabric)
    {
        for (auto& pattern : m_Patterns)
            pattern->SetFabric(fabric);
    }

    uint32_t ParticleCount() const
    {
        return m_Patterns[0]->GetMeshVertexCount() + m_Patterns[1]->GetMeshVertexCount();
    }

    const SkinMesh& GetCollider() const { return m_Collider; }

private:
    void Sew(Pattern& a, int lineA, Pattern& b, int lineB)
    {
        auto pair = std::make_unique<SeamLinePair>();
        pair->m_SideA.Set(&a, 1, 0, 0, a.GetLines()[lineA], a.GetLines()[lineA], 0.0f, 1.0f, true);
        pair->m_SideB.Set(&b, 1, 0, 0, b.GetLines()[lineB], b.GetLines()[lineB], 1.0f, 0.0f, false);
        m_Ok = m_Ok && pair->m_SideA.UpdateSegments(false) && pair->m_SideB.UpdateSegments(false);
        m_Pairs.push_back(std::move(pair));
    }

    bool Prepare(Pattern& pattern)
    {
        pattern.UpdateGeometry(false);
        pattern.CollectSegmentBreakParameters();
        pattern.RebuildSegments(m_Sets);
        if (!pattern.BindSegmentsToLines())
            return false;
        pattern.UpdateSegmentPointCounts();
        if (!pattern.BuildBoundaryPoints())
            return false;
        pattern.RebuildLineSegmentLists();
        if (!pattern.NormalizeSegments())
            return false;
        pattern.ComputeSegmentLength();
        if (!pattern.ComputeBoundaryPointParameters())
            return false;
        pattern.MarkExcludedInternalSegments();
        return pattern.GenerateMesh(false, true);
    }

    Transformer m_Root;
    SegmentSetList m_Sets;
    std::vector<std::unique_ptr<Pattern>> m_Patterns;
    std::vector<std::unique_ptr<SeamLinePair>> m_Pairs;
    SkinMesh m_Collider;
    bool m_Ok = true;
};

// Build, start-up (the draping ticks), the rebuild with the seams welded
// and the steps of 1/30 s at the default settings until no vertex moves
// faster than DrapeChecks::kRestSpeed (at most 15 s of simulated time), on
// the default avatar. Arguments: particle distance (tenths of a mm) and
// thread count.
void BM_GarmentSewAndSettle(benchmark::State& state)
{
    constexpr int kMostSettlingSteps = 450;
    SimulationProperties& scene = Library::Instance().GetSimulationProperties();
    scene.SetThreadCount(static_cast<uint32_t>(state.range(1)));
    Garment garment(static_cast<float>(state.range(0)) / 10.0f, Layout::kAroundAvatar);
    if (!garment.IsValid()) {
        state.SkipWithError("the garment could not be meshed");
        return;
    }
    double build = 0.0, startUp = 0.0, rebuild = 0.0, settle = 0.0, total = 0.0;
    uint32_t particles = 0;
    int settlingSteps = 0;
    bool atRest = false;
    std::size_t intersections = 0;
    DrapeChecks::Clearance clearance;
    // The solver's phases over all ticks: proximity, forces, integration,
    // colliders, self-collision (s).
    std::array<double, 5> phases = {};
    for (auto _ : state) {
        phases = {};
        Stopwatch watch;
        ClothController* cloth = garment.CreateCloth();
        cloth->SetActive(true);
        cloth->BuildCloth();
        build = watch.Lap();
        View3DBase view;
        // The start-up's ticks end by marking the seams sewn; the tick
        // after rebuilds the cloth with them welded.
        int ticks = 0;
        const auto tick = [&] {
            view.SimulationTick();
            for (size_t k = 0; k < phases.size(); ++k)
                phases[k] += cloth->GetPhaseTimes()[k];
        };
        while (!std::all_of(cloth->GetSeamLinePairs().begin(), cloth->GetSeamLinePairs().end(),
                            [](const SeamLinePair* pair) { return pair->IsSewn(); })
               && ticks++ < 100)
            tick();
        startUp = watch.Lap();
        cloth->EnsureClothBuilt();
        particles = cloth->GetMeshVertexCount();
        rebuild = watch.Lap();
        const auto fastest = [cloth] {
            float speed = 0.0f;
            for (const vec3& v : std::as_const(*cloth).GetVelocities())
                speed = std::max(speed, v.Length());
            return speed;
        };
        atRest = false;
        for (settlingSteps = 0; settlingSteps < kMostSettlingSteps && !atRest; ++settlingSteps) {
            tick();
            atRest = fastest() < DrapeChecks::kRestSpeed;
        }
        settle = watch.Lap();
        total = build + startUp + rebuild + settle;
        state.PauseTiming();
        intersections = DrapeChecks::CountTriangleIntersections(*cloth);
        clearance = DrapeChecks::MeasureClearance(*cloth, garment.GetCollider());
        Library::Instance().RemoveController(cloth);
        state.ResumeTiming();
    }
    if (!atRest)
        state.SkipWithError("the garment did not come to rest");
    state.counters["particles"] = particles;
    state.counters["build_ms"] = build;
    state.counters["startup_ms"] = startUp;
    state.counters["rebuild_ms"] = rebuild;
    state.counters["settle_ms"] = settle;
    state.counters["settle_steps"] = settlingSteps;
    state.counters["total_ms"] = total;
    state.counters["intersections"] = static_cast<double>(intersections);
    state.counters["vertices_inside"] = static_cast<double>(clearance.m_Inside);
    state.counters["min_clearance_mm"] = clearance.m_Minimum;
    const char* names[5] = {"P_ms", "F_ms", "I_ms", "O_ms", "S_ms"};
    for (size_t k = 0; k < phases.size(); ++k)
        state.counters[names[k]] = 1000.0 * phases[k];
}
// 6.6 mm gives about 10,000 particles.
BENCHMARK(BM_GarmentSewAndSettle)
    ->Args({66, 4})
    ->Args({66, 2})
    ->Args({66, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The controller's own work per step (properties, write-back, marks, map
// refresh: everything of ClothController::Step but the solver step) next
// to the solver step itself, on a built and welded garment, on four threads.
void BM_ControllerShareOfAStep(benchmark::State& state)
{
    SimulationProperties& scene = Library::Instance().GetSimulationProperties();
    scene.SetThreadCount(4);
    Garment garment(static_cast<float>(state.range(0)) / 10.0f);
    if (!garment.IsValid()) {
        state.SkipWithError("the garment could not be meshed");
        return;
    }
    ClothController* cloth = garment.CreateCloth();
    cloth->GetSeamLinePairs()[0]->SetSewn(true);
    cloth->BuildCloth();
    cloth->SetActive(true);
    cloth->PrepareSimulation(false);
    DeforTandrelProperties properties = scene.GetProperties();
    const float dt = scene.GetTimeStep();
    double solver = 0.0, own = 0.0, whole = 0.0;
    std::array<double, 5> phases = {};
    int steps = 0;
    for (auto _ : state) {
        Stopwatch watch;
        cloth->DeforTandrel::Step(2);
        solver += watch.Lap();
        for (size_t k = 0; k < phases.size(); ++k)
            phases[k] += cloth->GetPhaseTimes()[k];
        // What ClothController::Step does besides the solver step.
        cloth->SetProperties(properties);
        cloth->m_TimeStep = dt;
        for (Pattern* pattern : cloth->GetPatterns())
            pattern->SetDraped(true);
        cloth->WriteBackPositions(cloth->GetPatterns());
        cloth->UpdateRenderShapesIfShown();
        cloth->UpdateMapDisplay();
        own += watch.Lap();
        cloth->Step(dt, &properties);
        whole += watch.Lap();
        ++steps;
    }
    state.counters["particles"] = cloth->GetMeshVertexCount();
    state.counters["solver_step_ms"] = solver / steps;
    state.counters["controller_own_ms"] = own / steps;
    state.counters["controller_share_pct"] = 100.0 * own / solver;
    state.counters["whole_step_ms"] = whole / steps;
    // The solver's phases: proximity, forces, integration, colliders, self-collision.
    const char* names[5] = {"P_ms", "F_ms", "I_ms", "O_ms", "S_ms"};
    for (size_t k = 0; k < phases.size(); ++k)
        state.counters[names[k]] = 1000.0 * phases[k] / steps;
    Library::Instance().RemoveController(cloth);
}
// 7.9 mm gives about 16,000 particles.
BENCHMARK(BM_ControllerShareOfAStep)->Arg(79)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A fabric's thumbnail is drawn with Qt's painter, which needs a GUI
// application (run with QT_QPA_PLATFORM=offscreen).
void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "ClothControllerBenchmark";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

// The render shapes kept in step with the cloth (thin: one layer; thick: two
// layers, side strips and offsets) and the stress-map update, per step on a
// built and welded garment, next to the solver step. Argument: the display
// mode (1 texture, 0 thick, 5 stress map).
void BM_RenderUpdateShareOfAStep(benchmark::State& state)
{
    EnsureGuiApplication();
    SimulationProperties& scene = Library::Instance().GetSimulationProperties();
    scene.SetThreadCount(4);
    // The pieces hold references to the fabric: it must outlive them.
    Fabric fabric(QStringLiteral("Benchmark"));
    Garment garment(7.9f);
    if (!garment.IsValid()) {
        state.SkipWithError("the garment could not be meshed");
        return;
    }
    garment.SetFabric(&fabric);
    ClothController* cloth = garment.CreateCloth();
    cloth->GetSeamLinePairs()[0]->SetSewn(true);
    cloth->BuildCloth();
    cloth->SetActive(true);
    cloth->PrepareSimulation(false);
    const auto mode = static_cast<int32_t>(state.range(0));
    cloth->SetDisplayMode(mode);
    cloth->RebuildRenderTransformer(true);
    double solver = 0.0, render = 0.0, maps = 0.0;
    int steps = 0;
    for (auto _ : state) {
        Stopwatch watch;
        cloth->DeforTandrel::Step(2);
        solver += watch.Lap();
        cloth->WriteBackPositions(cloth->GetPatterns());
        watch.Lap();
        cloth->UpdateRenderShapes();
        render += watch.Lap();
        cloth->UpdateMapDisplay();
        maps += watch.Lap();
        ++steps;
    }
    state.counters["particles"] = cloth->GetMeshVertexCount();
    state.counters["solver_step_ms"] = solver / steps;
    state.counters["render_update_ms"] = render / steps;
    state.counters["map_update_ms"] = maps / steps;
    state.counters["share_pct"] = 100.0 * (render + maps) / solver;
    delete cloth->GetRenderTransformer();
    cloth->SetRenderTransformer(nullptr);
    Library::Instance().RemoveController(cloth);
    Library::Instance().GetRenderShapes().DeleteUnreferenced();
    Library::Instance().GetShapes().DeleteUnreferenced();
}
BENCHMARK(BM_RenderUpdateShareOfAStep)
    ->Arg(ClothControllerDisplayState::kModeTexture)
    ->Arg(ClothControllerDisplayState::kModeThick)
    ->Arg(ClothControllerDisplayState::kModeStressMap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace

namespace {

// One played frame of a recorded cloth animation: the patterns take the
// blend of two frames in the welded numbering (built once, on the first
// frame), the solver follows and forgets its motion. 4 threads.
void BM_ApplyAnimationFrame(benchmark::State& state)
{
    SimulationProperties& scene = Library::Instance().GetSimulationProperties();
    scene.SetThreadCount(4);
    Garment garment(static_cast<float>(state.range(0)) / 10.0f);
    if (!garment.IsValid()) {
        state.SkipWithError("the garment could not be meshed");
        return;
    }
    ClothController* cloth = garment.CreateCloth();
    cloth->GetSeamLinePairs()[0]->SetSewn(true);
    cloth->BuildCloth();
    const uint32_t count = cloth->GetRepresentativeVertexCount();
    std::vector<vec3> a(count);
    std::vector<vec3> b(count);
    for (uint32_t j = 0; j < count; ++j) {
        a[j] = vec3(static_cast<float>(j % 97), 200.0f, static_cast<float>(j / 97));
        b[j] = a[j] + vec3(0.0f, 5.0f, 0.0f);
    }
    // The first frame builds the numbering the others reuse.
    cloth->ApplyAnimationFrame(false, count, a.data(), b.data(), 0.0f);
    float t = 0.0f;
    for (auto _ : state) {
        t = t >= 1.0f ? 0.0f : t + 0.1f;
        benchmark::DoNotOptimize(cloth->ApplyAnimationFrame(false, count, a.data(), b.data(), t));
    }
    state.counters["particles"] = cloth->GetMeshVertexCount();
    state.counters["pattern_vertices"] = cloth->CountPatternVertices();
    Library::Instance().RemoveController(cloth);
}
// 7.9 mm gives about 16,000 particles.
BENCHMARK(BM_ApplyAnimationFrame)->Arg(79)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

}  // namespace
