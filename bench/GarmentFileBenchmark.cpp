// Saving and loading garments of 10 and 50 pieces of about 2,000 particles
// each (20,000 and 100,000 particles): the garment stream alone and the
// container (header, thumbnail and zip of the stream), without and with
// 20 MB of pictures on the fabric. The target is under 0.5 s each way for
// 50 pieces without pictures; with pictures the container save is set
// against "zip -6" of the same files (time and size ratios, when zip is
// installed). Run with QT_QPA_PLATFORM=offscreen.
#include "Common/FileHeader.h"
#include "Common/MessageSink.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/Material2D.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ScopedPatternEditor.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

using namespace Tandrel;

namespace {

// 44 x 44 cells: 2,025 particles a piece.
constexpr int kGarmentBenchCells = 44;
// Two noise pictures of about 10 MB each: 1,600 x 1,600 pixels of four
// random bytes, which no compressor can shrink.
constexpr int kGarmentBenchPictureSide = 1600;

class GarmentBenchSink : public MessageSink {
public:
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

class GarmentBenchFrame : public MainFrameBase {
public:
    explicit GarmentBenchFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }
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
            editor.RetainUntilCleared({piece}, {}, {});
        }
    }
    ~GarmentBenchDocument()
    {
        Library& library = Library::Instance();
        // The pictures go before the fabrics that show them.
        Fabric* fabric = m_pictures.isEmpty() ? nullptr : library.GetFabric(0);
        if (FaceMaterial* front = fabric != nullptr ? fabric->GetFaceMaterial(Material2D::kFront) : nullptr)
            front->RemoveAllTextures();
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
    const QStringList& Pictures() const { return m_pictures; }

    // Noise pictures made here, as the base colour and the normal map of
    // the pieces' fabric.
    bool AddPictures()
    {
        Library& library = Library::Instance();
        FaceMaterial* front = library.GetFabric(0)->GetFaceMaterial(Material2D::kFront);
        std::mt19937 random(39);
        for (const int kind : {Texture::kBaseColor, Texture::kNormalMap}) {
            QImage noise(kGarmentBenchPictureSide, kGarmentBenchPictureSide, QImage::Format_ARGB32);
            for (int y = 0; y < noise.height(); ++y) {
                auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
                for (int x = 0; x < noise.width(); ++x)
                    row[x] = static_cast<quint32>(random());
            }
            const QString path = Path(kind == Texture::kBaseColor ? "weave.png" : "relief.png");
            if (!noise.save(path, "PNG"))
                return false;
            auto* image = new Image();
            image->SetFile(QFileInfo(path).absoluteFilePath(), QFileInfo(path).lastModified());
            library.GetImages().push_back(image);
            auto* texture = new Texture();
            texture->SetKind(kind);
            texture->SetImage(image);
            library.GetTextures().push_back(texture);
            front->SetTexture(texture);
            m_pictures.append(path);
        }
        return true;
    }

private:
    // Before anything that may paint.
    bool m_application = (EnsureGarmentBenchApplication(), true);
    GarmentBenchSink m_sink;
    QTemporaryDir m_folder;
    Tandrel::Test::ScopedPatternEditor m_editor;
    GarmentBenchFrame m_frame{m_editor.Get()};
    QStringList m_pictures;
};

// The seconds "zip -6" takes to pack the files into a new archive, and the
// archive's size; false without a zip program.
bool GarmentBenchZip6(const QString& archive, const QStringList& files, double& seconds, qint64& bytes)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty())
        return false;
    QFile::remove(archive);
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(zip, QStringList{QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), archive} + files);
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    bytes = QFileInfo(archive).size();
    return ok;
}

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
    const bool pictures = state.range(1) != 0;
    if (pictures && !document.AddPictures()) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    const QString path = document.Path("garment.zpac");
    QElapsedTimer timer;
    int64_t nanoseconds = 0;
    for (auto _ : state) {
        timer.start();
        if (!document.Frame().SaveZpac(path, QString()))
            state.SkipWithError("the container could not be written");
        nanoseconds += timer.nsecsElapsed();
    }
    if (!pictures || state.iterations() == 0)
        return;
    // zip -6 on the same files: the stream and the pictures.
    const QString stream = document.Path("garment.pac");
    double zipSeconds = 0.0;
    qint64 zipBytes = 0;
    if (!document.Frame().WritePacFile(stream) ||
        !GarmentBenchZip6(document.Path("garment.zip"), QStringList{stream} + document.Pictures(), zipSeconds,
                          zipBytes) ||
        zipBytes <= 0)
        return;
    const double ours = static_cast<double>(nanoseconds) / 1e9 / static_cast<double>(state.iterations());
    state.counters["zip -6 ms"] = zipSeconds * 1e3;
    state.counters["time ratio"] = ours / zipSeconds;
    state.counters["size ratio"] = static_cast<double>(QFileInfo(path).size()) / static_cast<double>(zipBytes);
    state.counters["pictures MB"] =
        static_cast<double>(QFileInfo(document.Pictures()[0]).size() + QFileInfo(document.Pictures()[1]).size()) /
        1e6;
}

// Loading replaces the garment with itself, as opening the file again does.
void GarmentBenchLoad(benchmark::State& state, bool container)
{
    GarmentBenchDocument document(static_cast<int>(state.range(0)));
    if (container && state.range(1) != 0 && !document.AddPictures()) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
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
// Pieces, pictures (0 none, 1 the two noise pictures).
BENCHMARK(BM_GarmentSaveContainer)
    ->ArgsProduct({{10, 50}, {0, 1}})
    ->ArgNames({"pieces", "pictures"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarmentLoadContainer)
    ->ArgsProduct({{10, 50}, {0, 1}})
    ->ArgNames({"pieces", "pictures"})
    ->Unit(benchmark::kMillisecond);
