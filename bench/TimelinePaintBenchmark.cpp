// One paint of the animation editor's track and layer cells with 100
// animations at the closest zoom (480 pixels a second), 1000 pixels wide.
// Target under 5 ms a paint. Run under an X server (xvfb-run) or
// QT_QPA_PLATFORM=offscreen.
#include "AnimationEditor.h"
#include "BenchWindowMain.h"
#include "HostPrompts.h"
#include "HostWindow.h"
#include "TimeLineCell.h"

#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"

#include <QImage>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A main window without actions, menus or views.
class BareWindow : public HostWindow {
public:
    // Code that the editor runs during this benchmark has to accept null from these getters.
    Tandrel::MainFrameBase* GetMainFrame() override { return nullptr; }
    QAction* FindAction(const QString&) const override { return nullptr; }
    QMenu* FindMenu(const QString&) const override { return nullptr; }
    QWidget* GetDialogParent() override { return nullptr; }
    QWidget* GetPatternDock() override { return nullptr; }
    View3DWidget* GetView3DWidget() override { return nullptr; }
    View2DWidget* GetView2DWidget() override { return nullptr; }
    bool GetGraphicOption(const QString&) const override { return false; }
    // Returns a reference, so unlike the pointer getters it needs a real object, which lives as
    // long as the window.
    HostPrompts& GetPrompts() override { return m_prompts; }
    void AddSketch() override {}
    void CompleteSketch() override {}

private:
    HostPrompts m_prompts;
};

void BM_TimelinePaint(benchmark::State& state)
{
    Tandrel::AnimationController& playback = Tandrel::Library::Instance().GetMotionController();
    // The controller belongs to the library singleton and outlives this function, which the
    // benchmark library may call several times while it settles the iteration count. Clearing
    // first keeps the total at 100.
    playback.Clear();
    for (int i = 0; i < 100; ++i) {
        auto animation = std::make_unique<Tandrel::Animation>();
        animation->SetName(QStringLiteral("animation %1").arg(i));
        animation->SetStartTime(0.0f);
        animation->SetEndTime(2.0f + 0.1f * float(i));
        // Mixes the states to be painted: multiples of 7 are disabled, multiples of 5 selected,
        // and 0, 35 and 70 are both.
        animation->SetEnabled(i % 7 != 0);
        if (i % 5 == 0)
            animation->Select();
        // Ownership moves to the controller here, so the animation has to be fully set up before
        // this call.
        playback.AddAnimationInstance(std::move(animation), 0.05f * float(i), true);
    }
    playback.SetFramesPerSecond(30);
    playback.SetCurrentTimeValue(1.0f);

    // Declared before the editor, which takes it by reference, so it is destroyed after the
    // editor.
    BareWindow window;
    AnimationEditor editor(window, nullptr);
    editor.resize(1195, 500);
    editor.GetZoomSlider()->setValue(1);
    TimeLineCell* track = editor.GetTrackCell();
    TimeLineCell* layer = editor.GetLayerCell();
    track->resize(1000, 400);
    layer->resize(195, 400);
    // Sized from the cells, so the images have to be created after the resize calls; they are
    // allocated once, outside the timing.
    QImage trackImage(track->size(), QImage::Format_ARGB32_Premultiplied);
    QImage layerImage(layer->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        track->render(&trackImage);
        layer->render(&layerImage);
    }
    state.counters["zoom_px_per_s"] = editor.GetZoom();
    state.counters["track_width"] = track->width();
    playback.Clear();
}
BENCHMARK(BM_TimelinePaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark keeps its window and editor as locals, so no cleanup callback is passed.
    return RunWindowBenchmarks(argc, argv, {});
}
