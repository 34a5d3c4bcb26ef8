// One step of a size slider in the avatar editor on the shipped mannequin
// with hair and shoes: the whole step as the slider runs it (the avatar's
// resize and skinning, the accessories following, the 2D silhouette and the
// redraw request), and its parts apart. Target: under 33 ms a step. Run
// under an X server (xvfb-run) after building the data tree.
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/StyleListWidget.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QApplication>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Tandrel::Library;

// The product's avatar sizing.
constexpr int kSizingSwitch = 8;
// A hair and a pair of shoes of the western woman.
constexpr int kHairRow = 1;
constexpr int kShoesRow = 5;

struct SizedWindow {
    SizedWindow()
    {
        TandrelLoom::SwitchedOnForTests() = {kSizingSwitch};
        main = std::make_unique<BenchMainWindow>();
        TandrelLoom::SwitchedOnForTests().clear();
        QtView3D* scene = main->window->GetView3DWidget()->GetScene();
        scene->OnTimerTick();
        editor = main->window->GetAvatarEditor();
        loaded = scene->LoadAvatarStyle(
            Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true);
        if (!loaded || editor == nullptr)
            return;
        editor->OnSelectHair(editor->GetHairList()->item(kHairRow));
        editor->OnSelectShoes(editor->GetShoesList()->item(kShoesRow));
        editor->show();
        editor->avatarEditor->setCurrentIndex(1);
        waist = editor->FindSizeSlider(QStringLiteral("horizontalSliderWaist"));
        QApplication::processEvents();
    }
    std::unique_ptr<BenchMainWindow> main;
    Tandrel::DialogAvatarEditor* editor = nullptr;
    QSlider* waist = nullptr;
    bool loaded = false;
};
std::unique_ptr<SizedWindow> g_window;

SizedWindow* Window(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<SizedWindow>();
    if (!g_window->loaded || g_window->waist == nullptr) {
        state.SkipWithError("the mannequin's style file is missing: build the data tree");
        return nullptr;
    }
    return g_window.get();
}

// The pattern window's editor of the sized window; null (the run skipped)
// without it.
Tandrel::PatternEditor* PatternWindow(benchmark::State& state)
{
    if (Window(state) == nullptr)
        return nullptr;
    Tandrel::PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        state.SkipWithError("no pattern editor");
    return editor;
}

// The whole step: the slider moves one step, its box and the avatar follow.
void BM_SizeSliderStep(benchmark::State& state)
{
    SizedWindow* window = Window(state);
    if (window == nullptr)
        return;
    int step = 0;
    for (auto _ : state) {
        window->waist->setValue(40 + step++ % 2);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SizeSliderStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag that delivers several steps between two turns of the event loop:
// the steps set the box, the turn resizes and redraws once.
void BM_SizeSliderDragTurn(benchmark::State& state)
{
    SizedWindow* window = Window(state);
    if (window == nullptr)
        return;
    const int steps = static_cast<int>(state.range(0));
    int turn = 0;
    for (auto _ : state) {
        const int base = 30 + 20 * (turn++ % 2);
        for (int step = 0; step < steps; ++step)
            window->waist->setValue(base + step);
        QApplication::processEvents();
    }
    state.counters["steps/turn"] = steps;
}
BENCHMARK(BM_SizeSliderDragTurn)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The avatar alone: store the waist and resize skeleton and skin.
void BM_SizeStepResize(benchmark::State& state)
{
    if (Window(state) == nullptr)
        return;
    Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
    const float waist = avatar.GetBody().widths[5];
    constexpr std::size_t kWaistMeasurement = 13;
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(avatar.SetBodyMeasurement(kWaistMeasurement, waist + 10.0f * (step++ % 2)));
}
BENCHMARK(BM_SizeStepResize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The accessories following the body: every other skin of the avatar.
void BM_SizeStepAccessories(benchmark::State& state)
{
    if (Window(state) == nullptr)
        return;
    Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
    std::vector<Tandrel::SkinController*> skins;
    avatar.GetSkinControllers(skins);
    for (auto _ : state) {
        for (Tandrel::SkinController* skin : skins) {
            if (skin != avatar.GetMainSkin())
                skin->ForceUpdateSkin();
        }
    }
    state.counters["accessory skins"] = static_cast<double>(skins.size()) - 1.0;
}
BENCHMARK(BM_SizeStepAccessories)->Unit(benchmark::kMillisecond)->UseRealTime();

// The avatar's outline in the pattern window.
void BM_SizeStepSilhouette(benchmark::State& state)
{
    Tandrel::PatternEditor* editor = PatternWindow(state);
    if (editor == nullptr)
        return;
    for (auto _ : state) {
        editor->UpdateAvatarSilhouette();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SizeStepSilhouette)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pattern window's paints around one change: the paint that draws the
// changed avatar, then a paint without change, which compiles its outline
// list for the paints after it.
void BM_SizeStepSilhouetteSettling(benchmark::State& state)
{
    Tandrel::PatternEditor* editor = PatternWindow(state);
    if (editor == nullptr)
        return;
    for (auto _ : state) {
        editor->UpdateAvatarSilhouette();
        QApplication::processEvents();
        editor->RefreshView2D();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SizeStepSilhouetteSettling)->Unit(benchmark::kMillisecond)->UseRealTime();

// A paint of the pattern window without change: the outline from its list.
void BM_PatternWindowPaint(benchmark::State& state)
{
    Tandrel::PatternEditor* editor = PatternWindow(state);
    if (editor == nullptr)
        return;
    editor->UpdateAvatarSilhouette();
    QApplication::processEvents();
    for (auto _ : state) {
        editor->RefreshView2D();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PatternWindowPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
