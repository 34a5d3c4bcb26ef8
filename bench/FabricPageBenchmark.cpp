// The fabric page in the shown main window, one slider step at a time
// (target under 33 ms a step at 2048 x 2048 and 10,000 particles):
// - the bump "Intensity" of a front texture of 512, 2048 and 4096 pixels a
//   side, each step a new normal map generated from the picture;
// - the "Shadow Intensity" of the same desaturated texture, each step a new
//   desaturated picture;
// - "Stretch-Weft" over a built cloth of about 1,000, 10,000 and 50,000
//   particles, each step written into the solver cloth.
// Every step goes to a value whose picture was not made yet: the pictures
// the previous steps left unused are purged outside the timing, as the
// document's purge would. Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "PropertyPage/FabricPropertyWidget.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PagePhysical.h"
#include "TRWidget/TRDoubleSpinSlider.h"
#include "TRWidget/TRSpinSlider.h"

#include "Cloth/ClothController.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/FabricTestScope.h"

#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QStackedLayout>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// The particles per square millimetre of a piece meshed at one particle
// distance, about 2 / (sqrt(3) d^2) for its equilateral triangles.
float PieceSideFor(int particles, float distance)
{
    return distance * std::sqrt(float(particles) * std::sqrt(3.0f) / 2.0f);
}

// One shown main window with a listed fabric on page 3; made on the first
// run and kept.
struct FabricPageWindow : BenchMainWindow {
    FabricPageWindow()
    {
        // As the program's start-up: the document's default fabric leads the
        // fabric library, and fabric changes are recorded through these.
        Library::Instance().InitializeGraphics();
        InstallUndoRecordBuilders();
        fabrics = std::make_unique<Test::FabricTestScope>();
        fabric = fabrics->Make("Bench");
        window->RebuildFabricList();
    }
    ~FabricPageWindow()
    {
        window->ChangePropertyWidget({}, false);
        if (PatternEditor* editor = Editor()) {
            editor->SetSyncOn(false);
            editor->ClearAll();
        }
        fabrics.reset();
    }

    PatternEditor* Editor() const
    {
        View2DBase* view = window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }

    FabricPropertyWidget* Show()
    {
        Library::Instance().UnselectAll();
        fabric->Select();
        window->ChangePropertyWidget({fabric}, false);
        QApplication::processEvents();
        return qobject_cast<FabricPropertyWidget*>(window->GetPropertyStack()->currentWidget());
    }

    // A woven-looking picture of side x side pixels, written once per side.
    QString Picture(int side)
    {
        auto& path = pictures[side];
        if (path.isEmpty()) {
            QImage image(side, side, QImage::Format_RGB32);
            for (int y = 0; y < side; ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < side; ++x) {
                    const int thread = ((x / 6) + (y / 6)) % 2 == 0 ? 60 : 0;
                    const int grain = (x * 7 + y * 13) % 23;
                    row[x] = qRgb(120 + thread + grain, 80 + thread / 2 + grain, 60 + grain);
                }
            }
            path = folder.filePath(QStringLiteral("weave%1.jpg").arg(side));
            image.save(path, "JPG", 90);
        }
        return path;
    }

    // The front shows the picture of that side, and nothing derived from it.
    bool ShowPicture(int side)
    {
        Material* front = fabric->GetMaterial(Fabric::kFront);
        front->SetBumpEffect(false);
        front->SetDesaturation(false);
        if (!Library::Instance().SetFabricsTexture(Picture(side), {fabric}, Texture::kBaseColor, Fabric::kFront))
            return false;
        Library::Instance().GetImages().DeleteUnreferenced();
        return front->GetTexture(Texture::kBaseColor) != nullptr;
    }

    // One square piece of about that many particles, built into the cloth.
    size_t Cloth(int particles)
    {
        PatternEditor* editor = Editor();
        if (editor == nullptr)
            return 0;
        if (!editor->GetPatterns().empty()) {
            editor->SetSyncOn(false);
            // A new garment starts a new fabric list: the page's fabric is
            // made again for it.
            editor->ClearAll();
            fabric = fabrics->Make("Bench");
            window->RebuildFabricList();
        }
        const float distance = Pattern::GetDefaultMeshResolution();
        const float side = PieceSideFor(particles, distance);
        editor->CreateDrawnPattern({{0, 0}, {side, 0}, {side, side}, {0, side}}, {0, 0, 0, 0});
        for (Pattern* pattern : editor->GetPatterns())
            pattern->SetFabric(fabric);
        Library& library = Library::Instance();
        if (!library.Synchronize(true, false))
            return 0;
        editor->SetSyncOn(true);
        ClothController* cloth = library.GetClothController();
        if (cloth == nullptr)
            return 0;
        cloth->BuildCloth();
        return cloth->IsClothBuilt() ? cloth->GetMasses().size() : 0;
    }

    QTemporaryDir folder;
    std::map<int, QString> pictures;
    std::unique_ptr<Test::FabricTestScope> fabrics;
    Fabric* fabric = nullptr;
};
std::unique_ptr<FabricPageWindow> g_window;

FabricPageWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<FabricPageWindow>();
    return *g_window;
}

// Drags the slider between two positions, a step an iteration; between
// steps the pictures nobody shows any more are purged.
void DragSteps(benchmark::State& state, QSlider* slider, int from, int to, bool purgePictures)
{
    slider->setSliderDown(true);
    // Every step moves the handle, also in a repetition that starts where
    // the last one ended.
    int position = slider->value() == from ? from : to;
    for (auto _ : state) {
        position = position == from ? to : from;
        slider->setValue(position);
        if (purgePictures) {
            state.PauseTiming();
            Library::Instance().GetImages().DeleteUnreferenced();
            state.ResumeTiming();
        }
    }
    slider->setSliderDown(false);
    QApplication::processEvents();
}

void BM_BumpIntensityStep(benchmark::State& state)
{
    FabricPageWindow& window = Window();
    if (!window.ShowPicture(int(state.range(0)))) {
        state.SkipWithError("the picture did not load (no GL context?)");
        return;
    }
    Material* front = window.fabric->GetMaterial(Fabric::kFront);
    front->SetBumpAutoGenerated(true);
    FabricPropertyWidget* page = window.Show();
    auto* intensity = page != nullptr
                          ? page->GetMaterialPage(Fabric::kFront)->findChild<TRSpinSlider*>(QStringLiteral("Bump Intensity"))
                          : nullptr;
    if (intensity == nullptr || front->GetTexture(Texture::kNormalMap) == nullptr) {
        state.SkipWithError("no generated normal map on the fabric page");
        return;
    }
    DragSteps(state, intensity->hSlider, 3, 4, true);
    if (front->GetBumpIntensity() != 3 && front->GetBumpIntensity() != 4)
        state.SkipWithError("the steps did not reach the material");
}
BENCHMARK(BM_BumpIntensityStep)->ArgName("side")->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_DesaturateStep(benchmark::State& state)
{
    FabricPageWindow& window = Window();
    if (!window.ShowPicture(int(state.range(0)))) {
        state.SkipWithError("the picture did not load (no GL context?)");
        return;
    }
    Material* front = window.fabric->GetMaterial(Fabric::kFront);
    front->SetDesaturation(true);
    FabricPropertyWidget* page = window.Show();
    TRSpinSlider* shadow = nullptr;
    if (page != nullptr) {
        for (auto* row : page->GetMaterialPage(Fabric::kFront)->findChildren<TRSpinSlider*>()) {
            if (row->label->text() == QStringLiteral("Shadow Intensity"))
                shadow = row;
        }
    }
    if (shadow == nullptr) {
        state.SkipWithError("no Shadow Intensity row on the fabric page");
        return;
    }
    DragSteps(state, shadow->hSlider, 10, 11, true);
    if (front->GetShadowIntensity() != 10 && front->GetShadowIntensity() != 11)
        state.SkipWithError("the steps did not reach the material");
}
BENCHMARK(BM_DesaturateStep)->ArgName("side")->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_PhysicalSliderStep(benchmark::State& state)
{
    FabricPageWindow& window = Window();
    const size_t particles = window.Cloth(int(state.range(0)));
    if (particles == 0) {
        state.SkipWithError("no cloth was built");
        return;
    }
    state.counters["particles"] = double(particles);
    FabricPropertyWidget* page = window.Show();
    auto* stretch = page != nullptr
                        ? page->GetPhysicalPage()->findChild<TRDoubleSpinSlider*>(QStringLiteral("Stretch-Weft"))
                        : nullptr;
    if (stretch == nullptr) {
        state.SkipWithError("no Stretch-Weft row on the fabric page");
        return;
    }
    DragSteps(state, stretch->hSlider, 40, 41, false);
}
BENCHMARK(BM_PhysicalSliderStep)
    ->ArgName("particles")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
