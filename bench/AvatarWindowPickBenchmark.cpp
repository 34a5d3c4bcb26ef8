// The 3D window's picks on a dense scene under GL: a press pick and a hover
// pick on a 50k-triangle garment in front of a 100k-triangle body, and the
// release of a 500-point lasso over a 100k-vertex garment (projection,
// region test, depth-buffer visibility filter and selection). Needs a
// display (run under xvfb-run) and QT_QPA_PLATFORM unset or xcb.
#include "BenchGLContext.h"

#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ScopedPatternEditor.h"
#include "WindowTools/AvatarWindowEditClothWindowAction.h"
#include "WindowTools/SelectingTool3D.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A garment of n x n cells in front of a body of m x m cells (both square
// grids centred on the view axis), registered with render shapes, seen from
// 1500 mm by the tool's camera in interaction mode `mode`.
class PickBenchScene {
public:
    PickBenchScene(int garmentCells, int bodyCells, int mode)
    {
        Library& library = Library::Instance();
        library.SetToolKind3D(mode);
        ViewControlSettings& s = *library.GetViewControlSettings();
        s.SetRotationKey1(0);
        s.SetRotationKey2(0);
        s.SetRotationMouse(1);
        s.SetZoomKey1(0);
        s.SetZoomKey2(0);
        s.SetZoomMouse(3);
        s.SetPanningKey1(2);
        s.SetPanningKey2(0);
        s.SetPanningMouse(2);
        s.SetPanningSubMouse(2);
        s.SetPopupMenuKey1(2);
        s.SetPopupMenuMouse(2);
        m_camera.SetViewportRect(0, 0, kWidth, kHeight);
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1500.0f));
        AddPanel(garmentCells, 600.0f, 50.0f);
        if (bodyCells > 0)
            AddPanel(bodyCells, 900.0f, -100.0f);
        m_cloth = &m_garment.Register();
        m_cloth->SetDisplayMode(ClothControllerDisplayState::kModeTexture);
        m_cloth->RebuildRenderTransformer(true);
        m_tool = std::make_unique<AvatarWindowEditClothWindowAction>(&m_camera, nullptr, 0, 0);
    }
    ~PickBenchScene()
    {
        m_tool.reset();
        Library::Instance().UnselectAll();
        for (const auto& pattern : m_garment.Patterns())
            m_editor.Get().RemoveChild(pattern.get());
        delete m_cloth->GetRenderTransformer();
        m_cloth->SetRenderTransformer(nullptr);
        int sync = -1;
        int saved = -1;
        m_editor.Get().RemoveNonAvatarRecords(sync, saved);
    }

    AvatarWindowEditClothWindowAction& Tool() { return *m_tool; }
    const Camera* GetCamera() const { return &m_camera; }
    size_t Triangles(size_t piece) { return m_garment.Patterns()[piece]->GetTriangleIndices().size() / 3; }
    size_t SelectedCount() { return m_garment.Patterns()[0]->GetSelected3DVertices().size(); }
    // A lasso over selected vertices would take them out again.
    void ClearVertexSelection() { m_cloth->ClearSelection(); }
    size_t Vertices(size_t piece) { return m_garment.Patterns()[piece]->GetPositions3D().size(); }

private:
    void AddPanel(int cells, float side, float z)
    {
        const float cell = side / static_cast<float>(cells);
        Pattern& pattern = m_garment.AddGrid(cells, cells, cell, vec3(-0.5f * side, -0.5f * side, z));
        pattern.SetFabric(&m_fabric);
        m_editor.Get().AddChild(&pattern);
    }

    Camera m_camera;
    Tandrel::Test::ScopedPatternEditor m_editor;
    Fabric m_fabric{QStringLiteral("Benchmark")};
    Tandrel::Test::ClothSceneGarment m_garment;
    ClothController* m_cloth = nullptr;
    std::unique_ptr<AvatarWindowEditClothWindowAction> m_tool;
};

// 158 x 158 cells: 49,928 triangles; 224 x 224: 100,352.
constexpr int kGarmentCells = 158;
constexpr int kBodyCells = 224;

void BM_PressPick(benchmark::State& state)
{
    if (!BenchGLContext::Ready(kWidth, kHeight)) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    PickBenchScene scene(kGarmentCells, kBodyCells, 0);
    for (auto _ : state) {
        Element* hit = scene.Tool().PickElement(vec2(530.0f, 380.0f), AvatarWindowPickingBase::kPickAll,
                                                scene.GetCamera());
        benchmark::DoNotOptimize(hit);
    }
    state.counters["garment_triangles"] = static_cast<double>(scene.Triangles(0));
    state.counters["body_triangles"] = static_cast<double>(scene.Triangles(1));
}
BENCHMARK(BM_PressPick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HoverPick(benchmark::State& state)
{
    if (!BenchGLContext::Ready(kWidth, kHeight)) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    PickBenchScene scene(kGarmentCells, kBodyCells, 13);
    Library::Instance().SetCurrentMouseButtons(0);
    int32_t cursor = 0;
    float x = 500.0f;
    for (auto _ : state) {
        // A new point each time, as the pointer moves.
        x = x > 560.0f ? 500.0f : x + 1.0f;
        AvatarWindowAction::DispatchMouseMove(scene.Tool(), vec2(x, 380.0f), false, false, cursor);
    }
    state.counters["garment_triangles"] = static_cast<double>(scene.Triangles(0));
    state.counters["body_triangles"] = static_cast<double>(scene.Triangles(1));
}
BENCHMARK(BM_HoverPick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LassoRelease(benchmark::State& state)
{
    if (!BenchGLContext::Ready(kWidth, kHeight)) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    // 315 x 315 cells: 100,489 vertices.
    PickBenchScene scene(315, 0, 14);
    // The view gives the tool of mode 14 its lasso; a tool made here starts
    // with a box, which a release at the press point leaves empty.
    scene.Tool().GetRegion().SetKind(SelectingTool3D::kLasso);
    Library::Instance().SetCurrentMouseButtons(1);
    // The lasso starts off the cloth (a press on it would pick instead) and
    // runs round the whole garment.
    constexpr int kLassoPoints = 500;
    size_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int32_t cursor = 0;
        const auto at = [](int k) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kLassoPoints;
            return vec2(512.0f + 500.0f * std::cos(a), 384.0f + 375.0f * std::sin(a));
        };
        AvatarWindowAction::DispatchMousePress(scene.Tool(), at(0), at(0), false, false, false, cursor);
        for (int k = 1; k < kLassoPoints; ++k)
            AvatarWindowAction::DispatchMouseMove(scene.Tool(), at(k), false, false, cursor);
        state.ResumeTiming();
        AvatarWindowAction::DispatchMouseRelease(scene.Tool(), at(0), at(0), cursor);
        state.PauseTiming();
        selected = scene.SelectedCount();
        scene.ClearVertexSelection();
        state.ResumeTiming();
    }
    if (selected == 0)
        state.SkipWithError("the lasso selected no vertex");
    state.counters["selected"] = static_cast<double>(selected);
    state.counters["vertices"] = static_cast<double>(scene.Vertices(0));
}
BENCHMARK(BM_LassoRelease)->Unit(benchmark::kMillisecond)->UseRealTime();

// The region test of that release alone, without GL: a 500-point lasso
// round 316 x 316 window points, every one of them inside.
void BM_LassoRegionTest(benchmark::State& state)
{
    constexpr int kLassoPoints = 500;
    constexpr int kSide = 316;
    SelectingTool3D lasso;
    lasso.SetKind(SelectingTool3D::kLasso);
    for (int k = 0; k < kLassoPoints; ++k) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kLassoPoints;
        lasso.AddPoint(vec2(512.0f + 500.0f * std::cos(a), 384.0f + 375.0f * std::sin(a)));
    }
    std::vector<std::vector<vec2>> positions(1);
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i)
            positions[0].push_back(vec2(354.0f + static_cast<float>(i), 226.0f + static_cast<float>(j)));
    }
    std::set<SelectingTool3D::VertexRef> inside;
    for (auto _ : state) {
        lasso.CollectInside(positions, inside);
        benchmark::DoNotOptimize(inside.size());
    }
    state.counters["inside"] = static_cast<double>(inside.size());
}
BENCHMARK(BM_LassoRegionTest)->Unit(benchmark::kMillisecond);

}  // namespace
