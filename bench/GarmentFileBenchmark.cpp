// Saving and loading garments of 10 and 50 pieces of about 2,000 particles
// each (20,000 and 100,000 particles): the garment stream alone and the
// container (header, thumbnail and zip of the stream). The target is under
// 0.5 s each way for 50 pieces. Run with QT_QPA_PLATFORM=offscreen.
#include "Common/FileHeader.h"
#include "Common/MessageSink.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ScopedPatternEditor.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternEditor.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Tandrel;

namespace {

// 44 x 44 cells: 2,025 particles a piece.
constexpr int kGarmentBenchCells = 44;

class GarmentBenchSink : public MessageSink {
public:
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

class GarmentBenchFrame : public MainFrameBase {
public:
    explicit GarmentBenchFrame(PatternEditor& editor) { m_view.m_Editor = &editor; }
    View3DBase* GetScene3D() override { return &m_scene; }
    View2DBase* GetView2D() override { return &m_view; }

private:
    View3DBase m_scene;
    View2DBase m_view;
};

// The thumbnail is a pixmap, which needs a GUI application (run with
// QT_QPA_PLATFORM=offscreen).
void EnsureGarmentBenchApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "GarmentFileBenchmark";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

// The document with one window over one editor holding the pieces.
class GarmentBenchDocument {
public:
    explicit GarmentBenchDocument(int pieces)
    {
        SetMessageSink(&m_sink);
        Library& library = Library::Instance();
        library.SetMainFrame(&m_frame);
        library.CreateDefaultFabric();
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::darkCyan);
            return picture;
        });
        PatternEditor& editor = m_editor.Get();
        const float side = 10.0f * kGarmentBenchCells;
        for (int i = 0; i < pieces; ++i) {
            const float x = static_cast<float>(i) * (side + 50.0f);
            auto* piece = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(side, 0), vec2(side, side), vec2(0, side)});
            Tandrel::Test::ClothSceneMakeGrid(*piece, kGarmentBenchCells, kGarmentBenchCells, 10.0f, vec3(x, 0, 0));
            piece->SetName(QStringLiteral("Piece %1").arg(i));
            piece->SetFabric(library.GetFabric(0));
            editor.GetPatterns().AddPattern(piece, &editor);
            editor.m_RetiredPatterns.push_back(piece);
        }
    }
    ~GarmentBenchDocument()
    {
        Library& library = Library::Instance();
        m_editor.Get().ClearAll();
        library.RemoveController(library.GetClothController());
        // The clearing's fresh default fabric goes with the document.
        library.ReleaseDefaultFabric();
        SetViewCaptureFunction(nullptr);
        library.SetMainFrame(nullptr);
        SetMessageSink(nullptr);
    }
    GarmentBenchDocument(const GarmentBenchDocument&) = delete;
    GarmentBenchDocument& operator=(const GarmentBenchDocument&) = delete;

    GarmentBenchFrame& Frame() { return m_frame; }
    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

private:
    // Before anything that may paint.
    bool m_application = (EnsureGarmentBenchApplication(), true);
    GarmentBenchSink m_sink;
    QTemporaryDir m_folder;
    Tandrel::Test::ScopedPatternEditor m_editor;
    GarmentBenchFrame m_frame{m_editor.Get()};
};

void BM_GarmentSaveStream(benchmark::State& state)
{
    GarmentBenchDocument document(static_cast<int>(state.range(0)));
    const QString path = document.Path("garment.pac");
    for (auto _ : state) {
        if (!document.Frame().WritePacFile(path))
            state.SkipWithError("the stream could not be written");
    }
}

void BM_GarmentSaveContainer(benchmark::State& state)
{
    GarmentBenchDocument document(static_cast<int>(state.range(0)));
    const QString path = document.Path("garment.zpac");
    for (auto _ : state) {
        if (!document.Frame().SaveZpac(path, QString()))
            state.SkipWithError("the container could not be written");
    }
}

// Loading replaces the garment with itself, as opening the file again does.
void GarmentBenchLoad(benchmark::State& state, bool container)
{
    GarmentBenchDocument document(static_cast<int>(state.range(0)));
    const QString path = document.Path(container ? "garment.zpac" : "garment.pac");
    const bool saved =
        container ? document.Frame().SaveZpac(path, QString()) : document.Frame().WritePacFile(path);
    if (!saved) {
        state.SkipWithError("the garment could not be written");
        return;
    }
    for (auto _ : state) {
        if (!document.Frame().LoadGarment(path, false, false, true, false))
            state.SkipWithError("the garment could not be read");
    }
}

void BM_GarmentLoadStream(benchmark::State& state) { GarmentBenchLoad(state, false); }
void BM_GarmentLoadContainer(benchmark::State& state) { GarmentBenchLoad(state, true); }

}  // namespace

BENCHMARK(BM_GarmentSaveStream)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarmentLoadStream)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarmentSaveContainer)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarmentLoadContainer)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
