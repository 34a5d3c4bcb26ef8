// The 3D window's picks on a dense scene under GL: a press pick and a hover
// pick on a 50k-triangle garment in front of a 100k-triangle body, and the
// release of a 500-point lasso over a 100k-vertex garment (projection,
// region test, depth-buffer visibility filter and selection). Needs a
// display (run under xvfb-run) and QT_QPA_PLATFORM unset or xcb.
#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ScopedPatternEditor.h"
#include "Ingredient/Action/AvatarWindowEditClothWindowAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Fabric.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Tandrel;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// One compatibility context with a single-sample colour and depth target of
// the view's size, made on first use.
class PickBenchContext {
public:
    static bool Ready()
    {
        static PickBenchContext context;
        return context.m_ready;
    }

private:
    PickBenchContext()
    {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "AvatarWindowPickBenchmark";
            static char* argv[] = {name, nullptr};
            m_application = std::make_unique<QGuiApplication>(argc, argv);
        }
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        // Both need the application made above.
        m_surface = std::make_unique<QOffscreenSurface>();
        m_surface->setFormat(format);
        m_surface->create();
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(format);
        if (!m_context->create() || !m_context->makeCurrent(m_surface.get()))
            return;
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK)
            return;
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        glViewport(0, 0, kWidth, kHeight);
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    std::unique_ptr<QGuiApplication> m_application;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {0, 0};
    bool m_ready = false;
};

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
    if (!PickBenchContext::Ready()) {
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
    if (!PickBenchContext::Ready()) {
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
    if (!PickBenchContext::Ready()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    // 315 x 315 cells: 100,489 vertices.
    PickBenchScene scene(315, 0, 14);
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
        state.ResumeTiming();
    }
    state.counters["selected"] = static_cast<double>(selected);
    state.counters["vertices"] = static_cast<double>(scene.Vertices(0));
}
BENCHMARK(BM_LassoRelease)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
