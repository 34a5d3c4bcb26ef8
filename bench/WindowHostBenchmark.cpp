// The 3D window host in a real window at 1000 x 700: a frame tick without a
// paint, one whole paint of the window (the GL scene as the graphics
// scene's background, then the items) over a garment of about 50k
// triangles, and ticks while the cloth simulates. Run under an X server
// (xvfb-run).
#include <GL/glew.h>

#include "BenchWindowMain.h"
#include "App/HostTestWindow.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Tandrel;

namespace {

// The garment's mesh spacing: two 500 mm squares give about 50k triangles.
constexpr float kParticleDistance = 6.0f;

// One shown window with the garment synchronised into a cloth.
class GarmentWindow {
public:
    GarmentWindow()
    {
        m_window = std::make_unique<Test::HostTestWindow>();
        m_ready = m_window->ShowAndWait();
        Library& library = Library::Instance();
        library.SetParticleDistance(kParticleDistance);
        PatternEditor* editor = m_window->Scene2D()->GetEditor();
        editor->CreateDrawnPattern({vec2(-520, 0), vec2(-20, 0), vec2(-20, 500), vec2(-520, 500)}, {0, 0, 0, 0});
        editor->CreateDrawnPattern({vec2(20, 0), vec2(520, 0), vec2(520, 500), vec2(20, 500)}, {0, 0, 0, 0});
        library.Synchronize(true, false);
        ClothController* cloth = library.GetClothController();
        m_ready = m_ready && cloth != nullptr;
        if (cloth != nullptr)
            cloth->EnsureClothBuilt();
        if (m_ready)
            m_window->Scene3D()->OnPatternFit3DScreen();
    }
    bool IsReady() const { return m_ready; }
    Test::HostTestWindow& Window() { return *m_window; }
    int64_t Triangles() const
    {
        const ClothController* cloth = Library::Instance().GetClothController();
        return cloth != nullptr ? static_cast<int64_t>(cloth->GetTriangleCount()) : 0;
    }

private:
    std::unique_ptr<Test::HostTestWindow> m_window;
    bool m_ready = false;
};

// Made by the first benchmark; gone before the application, whose end
// releases the document's GL objects.
std::unique_ptr<GarmentWindow> g_garment;

GarmentWindow& Garment()
{
    if (!g_garment)
        g_garment = std::make_unique<GarmentWindow>();
    return *g_garment;
}

void BM_TickWithoutPaint(benchmark::State& state)
{
    GarmentWindow& garment = Garment();
    if (!garment.IsReady()) {
        state.SkipWithError("no window or no cloth");
        return;
    }
    QtView3D* scene = garment.Window().Scene3D();
    scene->SetSimulationOn(false, false);
    for (auto _ : state)
        scene->OnTimerTick();
}
BENCHMARK(BM_TickWithoutPaint)->Unit(benchmark::kMicrosecond);

void BM_PaintGarment1000x700(benchmark::State& state)
{
    GarmentWindow& garment = Garment();
    if (!garment.IsReady()) {
        state.SkipWithError("no window or no cloth");
        return;
    }
    // A grab paints the scene into the widget's framebuffer there and then;
    // a repaint of the viewport may be folded into the next frame and time
    // nothing. The paint count shows every iteration drew.
    View3DWidget* widget = garment.Window().Widget3D();
    const int paintsBefore = garment.Window().Scene3D()->GetPaintCount();
    for (auto _ : state) {
        const QImage frame = widget->grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
    }
    const int paints = garment.Window().Scene3D()->GetPaintCount() - paintsBefore;
    state.counters["paints_per_iteration"] =
        state.iterations() > 0 ? static_cast<double>(paints) / static_cast<double>(state.iterations()) : 0.0;
    state.counters["width"] = widget->width();
    state.counters["height"] = widget->height();
    state.counters["triangles"] = static_cast<double>(garment.Triangles());
}
BENCHMARK(BM_PaintGarment1000x700)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TicksWhileSimulating(benchmark::State& state)
{
    GarmentWindow& garment = Garment();
    if (!garment.IsReady()) {
        state.SkipWithError("no window or no cloth");
        return;
    }
    QtView3D* scene = garment.Window().Scene3D();
    Library::Instance().SetApplicationMode(1);
    scene->SetSimulationOn(true, false);
    for (auto _ : state)
        scene->OnTimerTick();
    scene->SetSimulationOn(false, false);
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicksWhileSimulating)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_garment.reset(); });
}
