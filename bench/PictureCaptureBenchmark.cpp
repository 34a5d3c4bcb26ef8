// Seconds per picture of a command-line image request: the 3D scene
// rendered into a framebuffer of the asked size and written as PNG, at
// 320x240, 1024x768 and 1920x1080, for an empty scene, a garment, and the
// garment on the default avatar. Run under an X server (xvfb-run) from the
// build's bin folder, where the data tree lies.
#include <GL/glew.h>

#include "BenchWindowMain.h"
#include "App/HostTestWindow.h"
#include "CaptureThumbnail.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Tandrel;

namespace {

enum Scene { kEmpty, kGarment, kGarmentOnAvatar };

// One shown window; the scene only grows (empty, then the garment, then the
// avatar under it), so the benchmarks run in that order.
class PictureWindow {
public:
    PictureWindow() : m_window(std::make_unique<Test::HostTestWindow>()) { m_ready = m_window->ShowAndWait(); }

    bool Reach(Scene scene)
    {
        if (!m_ready)
            return false;
        if (scene >= kGarment && !m_hasGarment) {
            PatternEditor* editor = m_window->Scene2D()->GetEditor();
            editor->CreateDrawnPattern({vec2(-220, 0), vec2(-20, 0), vec2(-20, 500), vec2(-220, 500)}, {0, 0, 0, 0});
            editor->CreateDrawnPattern({vec2(20, 0), vec2(220, 0), vec2(220, 500), vec2(20, 500)}, {0, 0, 0, 0});
            Library::Instance().Synchronize(true, false);
            m_hasGarment = Library::Instance().GetClothController() != nullptr;
        }
        if (scene >= kGarmentOnAvatar && !m_hasAvatar) {
            const QString avatar =
                QCoreApplication::applicationDirPath() + QStringLiteral("/Model/Avatar/AVT/woman_west_V0_2_7.avt");
            m_hasAvatar = m_window->Scene3D()->LoadAvatarStyle(avatar, false, true);
        }
        return (scene < kGarment || m_hasGarment) && (scene < kGarmentOnAvatar || m_hasAvatar);
    }
    View3DWidget* Widget() { return m_window->Widget3D(); }

private:
    std::unique_ptr<Test::HostTestWindow> m_window;
    bool m_ready = false;
    bool m_hasGarment = false;
    bool m_hasAvatar = false;
};

std::unique_ptr<PictureWindow> g_window;

void BM_SecondsPerPicture(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<PictureWindow>();
    const auto scene = static_cast<Scene>(state.range(0));
    const QSize size(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    QTemporaryDir folder;
    if (!folder.isValid() || !g_window->Reach(scene)) {
        state.SkipWithError("no window, garment or avatar");
        return;
    }
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    for (auto _ : state) {
        if (!CaptureThumbnail::SavePictures(g_window->Widget(), path, size, 0.0f, false, QString(), 0, 0)) {
            state.SkipWithError("the picture was not written");
            return;
        }
    }
    state.counters["pixels"] = static_cast<double>(size.width()) * size.height();
}

void PictureArguments(benchmark::internal::Benchmark* benchmark)
{
    for (const int scene : {kEmpty, kGarment, kGarmentOnAvatar}) {
        for (const auto& [width, height] : {std::pair(320, 240), std::pair(1024, 768), std::pair(1920, 1080)})
            benchmark->Args({scene, width, height});
    }
}
BENCHMARK(BM_SecondsPerPicture)
    ->Apply(PictureArguments)
    ->ArgNames({"scene", "width", "height"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
