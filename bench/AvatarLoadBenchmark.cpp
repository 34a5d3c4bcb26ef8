// A catalogue avatar chosen in the avatar editor of the real main window,
// as the user chooses one: the press on its tile loads the style file with
// its body, size, pose, measures, arrangement boards and points; and the
// parts of that load apart, so that the time can be placed. Then the first
// frame of a fresh main window, which opens the start-up project with its
// default avatar. Target: a catalogue avatar in under 1 s on one core
// (taskset -c 2). Run under an X server (xvfb-run) after building the data
// tree.
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/StyleListWidget.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Tandrel::Library;

// The catalogue's avatar rows (the sixth is a prop).
constexpr int kAvatarRows = 5;

std::unique_ptr<BenchMainWindow> g_window;

// Each fresh window of the last benchmark stands for a start of the
// program: its first frame sets the scene up again.
struct FirstTick : Tandrel::View3DBase {
    using Tandrel::View3DBase::RearmFirstTick;
};

BenchMainWindow& Window()
{
    if (!g_window) {
        g_window = std::make_unique<BenchMainWindow>();
        g_window->window->GetView3DWidget()->GetScene()->OnTimerTick();
        QApplication::processEvents();
    }
    return *g_window;
}

// The press on an avatar tile: the whole load as the editor runs it, the
// object browser's rebuild and the frame after it included.
void BM_ChooseCatalogueAvatar(benchmark::State& state)
{
    Tandrel::DialogAvatarEditor* editor = Window().window->GetAvatarEditor();
    if (editor == nullptr) {
        state.SkipWithError("no avatar editor");
        return;
    }
    editor->show();
    const int row = static_cast<int>(state.range(0));
    QListWidgetItem* item = editor->GetAvatarList()->item(row);
    for (auto _ : state) {
        editor->OnSelectAvatar(item);
        QApplication::processEvents();
    }
    if (Library::Instance().GetAvatar().GetMainSkin() == nullptr)
        state.SkipWithError("the avatar did not load: build the data tree");
    state.counters["boards"] = static_cast<double>(Library::Instance().GetPans().size());
    state.counters["points"] = static_cast<double>(Library::Instance().GetArrangements().size());
}
BENCHMARK(BM_ChooseCatalogueAvatar)->DenseRange(0, kAvatarRows - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The style file's parts, unpacked once into a folder of the run's own.
struct UnpackedStyle {
    explicit UnpackedStyle(const QString& style)
    {
        QByteArray body;
        Tandrel::FileHeader header(style, Tandrel::kHeaderAccessQFile, Tandrel::kFileTypeAVT, QStringLiteral("r"));
        const QString archive = folder.filePath(QStringLiteral("body.zip"));
        QFile file(archive);
        if (!header.IsValid() || !header.ReadBody(body) || !file.open(QIODevice::WriteOnly) ||
            file.write(body) != body.size())
            return;
        file.close();
        QString into = folder.filePath(QStringLiteral("parts"));
        QDir().mkpath(into);
        unpacked = Tandrel::ExtractZipArchive(archive, files, into, false);
    }
    QString Part(const QString& extension) const
    {
        for (const QString& file : files) {
            if (file.endsWith(extension))
                return file;
        }
        return {};
    }
    QTemporaryDir folder;
    QStringList files;
    bool unpacked = false;
};

QString CatalogueStyle(int row)
{
    return Tandrel::GetApplicationDirPath() +
           QLatin1String(Tandrel::AvatarStyleCatalogue::Rows(Tandrel::AvatarStyleCatalogue::kAvatar)[row].file);
}

// Unpacking the style file: the header's body and the archive's parts.
void BM_StyleUnpack(benchmark::State& state)
{
    const QString style = CatalogueStyle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const UnpackedStyle unpacked(style);
        if (!unpacked.unpacked)
            state.SkipWithError("the style file does not unpack: build the data tree");
    }
}
BENCHMARK(BM_StyleUnpack)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the body model: the COLLADA document, its skeleton and skin.
void BM_StyleBodyModel(benchmark::State& state)
{
    Window();
    const UnpackedStyle unpacked(CatalogueStyle(static_cast<int>(state.range(0))));
    const QString model = unpacked.Part(QStringLiteral(".dae"));
    if (model.isEmpty()) {
        state.SkipWithError("no body model in the style file");
        return;
    }
    for (auto _ : state) {
        Tandrel::ColladaLoader loader;
        std::unique_ptr<Tandrel::Transformer3D> root(loader.Load(model, true, 1.0f, false));
        if (root == nullptr) {
            state.SkipWithError("the body model does not load");
            break;
        }
        root->DeleteAllChildren();
        root.reset();
        Library::Instance().DeleteUnreferencedElements();
    }
}
BENCHMARK(BM_StyleBodyModel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts read onto the loaded avatar: size with its resize, boards,
// points, measures fitted to the skin.
void BM_StyleAvatarParts(benchmark::State& state)
{
    BenchMainWindow& main = Window();
    const int row = static_cast<int>(state.range(0));
    const UnpackedStyle unpacked(CatalogueStyle(row));
    Tandrel::DialogAvatarEditor* editor = main.window->GetAvatarEditor();
    editor->OnSelectAvatar(editor->GetAvatarList()->item(row));
    Library& library = Library::Instance();
    Tandrel::Avatar& avatar = library.GetAvatar();
    const int part = static_cast<int>(state.range(1));
    static const char* const kExtensions[] = {".avs", ".pan", ".arr", ".mea"};
    const QString path = unpacked.Part(QLatin1String(kExtensions[part]));
    if (path.isEmpty()) {
        state.SkipWithError("the style file lacks the part");
        return;
    }
    for (auto _ : state) {
        const bool read = part == 0   ? avatar.LoadSizeFile(path, true)
                          : part == 1 ? library.LoadPanFile(path, false)
                          : part == 2 ? library.LoadArrangementFile(path, false)
                                      : avatar.LoadMeasuresFile(path, false);
        if (!read) {
            state.SkipWithError("the part does not load");
            break;
        }
    }
    static const char* const kParts[] = {"size", "boards", "points", "measures"};
    state.SetLabel(kParts[part]);
}
BENCHMARK(BM_StyleAvatarParts)
    ->ArgsProduct({{1, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first frame of a fresh main window: the start-up project with its
// default avatar, the object browser and the avatar editor over it.
void BM_FirstFrame(benchmark::State& state)
{
    g_window.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto main = std::make_unique<BenchMainWindow>();
        QtView3D* scene = main->window->GetView3DWidget()->GetScene();
        FirstTick::RearmFirstTick();
        state.ResumeTiming();
        scene->OnTimerTick();
        QApplication::processEvents();
        state.PauseTiming();
        state.counters["avatar"] = Library::Instance().GetAvatar().GetMainSkin() != nullptr ? 1.0 : 0.0;
        main.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
