// Exporting a draped garment of 20,000 particles (10 pieces of 2,025): an
// OBJ sequence (lines per second; target at least 2 million on one core)
// and the PC2 and MDD caches of the same frames (bytes per second, to be
// within 2x of writing the same bytes once per frame).
#include "Common/MessageSink.h"
#include "Common/VertexCacheFile.h"
#include "Core/ClothControllerScenes.h"
#include "Core/PieceRenderShape.h"
#include "GuiBase/ObjExporter.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kSceneBenchPieces = 10;
// 44 cells a side make 45 x 45 = 2,025 particles a piece, 20,250 for the ten pieces.
constexpr int kSceneBenchCells = 44;
constexpr int kSceneBenchFrames = 30;

// Answers a message box at once with the close code of its kind, so that an unattended run doesn't
// wait for a click.
class SceneBenchSink : public MessageSink {
public:
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

// The garment as the document's cloth, its render shapes and a recorded
// animation whose frames lift it by one unit each.
class SceneBenchGarment {
public:
    SceneBenchGarment()
    {
        // The sink goes in before the garment is built, so messages raised during the set-up reach
        // it too. It is registered by address and has to be taken out before this object dies.
        SetMessageSink(&m_sink);
        for (int i = 0; i < kSceneBenchPieces; ++i)
            m_garment.AddGrid(kSceneBenchCells, kSceneBenchCells, 10.0f, vec3(500.0f * static_cast<float>(i), 0, 0));
        ClothController& cloth = m_garment.Register();
        for (auto& pattern : m_garment.Patterns()) {
            // The helper hands over two owning pointers; both are moved into members, since the
            // shapes have to outlive this loop.
            Test::PieceRenderShape piece = Test::MakePieceRenderShape(*pattern, cloth);
            m_renderShapes.push_back(std::move(piece.render));
            m_shapes.push_back(std::move(piece.shape));
        }
        std::vector<std::vector<vec3>> frames;
        std::vector<float> times;
        // A frame is one flat array with the pieces one after another, in the order of Patterns().
        // Frame 0 is the garment as built; frame 29 lies 29 units higher in z and is stamped 29/30
        // s, about 0.967.
        for (int k = 0; k < kSceneBenchFrames; ++k) {
            std::vector<vec3> frame;
            for (auto& pattern : m_garment.Patterns()) {
                for (const vec3& p : pattern->GetPositions3D())
                    frame.push_back(p + vec3(0, 0, static_cast<float>(k)));
            }
            frames.push_back(std::move(frame));
            times.push_back(static_cast<float>(k) / 30.0f);
        }
        // The vertex count comes from the cloth while the frames were gathered from the patterns,
        // so a piece missing from either side would make the two disagree.
        m_animation = std::make_unique<DeformableBodyAnimation>(
            QStringLiteral("tmpAni"), &cloth, frames, times, static_cast<int32_t>(cloth.CountPatternVertices()));
    }
    // Takes things down in the reverse order of their making. The animation, which was given the
    // cloth's address, goes first. The patterns then drop their shape ids before the shapes are
    // freed, so that none is left naming a freed shape. The sink is withdrawn while m_sink still
    // exists, as members are destroyed only after this body.
    ~SceneBenchGarment()
    {
        m_animation.reset();
        for (auto& pattern : m_garment.Patterns())
            pattern->SetMatShapeId(-1);
        m_renderShapes.clear();
        m_shapes.clear();
        SetMessageSink(nullptr);
    }
    // A copy would share the one registered sink, and its destructor would withdraw the sink while
    // the first garment still needs it.
    SceneBenchGarment(const SceneBenchGarment&) = delete;
    SceneBenchGarment& operator=(const SceneBenchGarment&) = delete;

    ClothController& Cloth() { return m_garment.Cloth(); }
    const DeformableBodyAnimation& Animation() const { return *m_animation; }
    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

private:
    SceneBenchSink m_sink;
    // The folder and the files in it are deleted with the garment, so file sizes and line counts
    // must be read before the garment leaves scope.
    QTemporaryDir m_folder;
    // Declared ahead of the shapes and the animation, so that it is destroyed after them.
    Tandrel::Test::ClothSceneGarment m_garment;
    std::vector<std::unique_ptr<ClothShape>> m_shapes;
    std::vector<std::unique_ptr<MatShape>> m_renderShapes;
    std::unique_ptr<DeformableBodyAnimation> m_animation;
};

// Reads the whole file into memory and counts the newlines; a file that can't be opened counts as
// 0 lines.
int64_t SceneBenchLineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

void BM_ObjSequence(benchmark::State& state)
{
    SceneBenchGarment garment;
    ObjExportOptions options;
    options.weld = state.range(0) != 0;
    const QString path = garment.Path("coat.obj");
    for (auto _ : state) {
        ObjExporter exporter(&garment.Cloth(), options);
        // Both frame numbers are inclusive: 0 to 29 writes the 30 frames.
        if (!exporter.Export(path, {}, &garment.Animation(), 0, kSceneBenchFrames - 1))
            state.SkipWithError("the sequence could not be written");
    }
    // Only the first frame's file is counted and multiplied by 30. That holds because the frames
    // differ in vertex positions alone, not in vertices or faces.
    const int64_t lines = SceneBenchLineCount(ObjExporter::SequenceFileName(path, 0)) * kSceneBenchFrames;
    // The count is for one iteration; this counter kind multiplies it by the iterations and
    // divides by the time. Without UseRealTime that is processor time, so waiting for the disk
    // doesn't lower the rate.
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// Each cache against the same bytes written once per frame with fwrite.
void SceneBenchCache(benchmark::State& state, bool mdd)
{
    SceneBenchGarment garment;
    const DeformableBodyAnimation& animation = garment.Animation();
    VertexCacheFile::WriteJob job;
    job.first = 0;
    job.last = kSceneBenchFrames - 1;
    job.vertexCount = animation.GetVertexCount();
    job.frameTimes = animation.GetFrameTimes();
    // Sized in advance because ReadFrame gets only a bare pointer to fill. The lambda below holds
    // this buffer by reference, so the job must not be used after this function returns.
    std::vector<vec3> frame(job.vertexCount);
    job.source = [&animation, &frame](uint64_t k, std::vector<vec3>& positions) {
        // An unreadable frame is reported to the writer as false, and positions is left untouched.
        if (!animation.ReadFrame(k, frame.data()))
            return false;
        positions = frame;
        return true;
    };
    const QString path = garment.Path(mdd ? "coat.mdd" : "coat.pc2");
    for (auto _ : state) {
        const bool ok = mdd ? VertexCacheFile::WriteMdd(path, job, true) : VertexCacheFile::WritePointCache2(path, job);
        if (!ok)
            state.SkipWithError("the cache could not be written");
    }
    // The size is that of one finished file, headers included. At 12 bytes a position, the vertex
    // data alone is 30 x 20,250 x 12 = 7,290,000 bytes.
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(QFile(path).size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PointCache2Export(benchmark::State& state) { SceneBenchCache(state, false); }
void BM_MddExport(benchmark::State& state) { SceneBenchCache(state, true); }

// The yardstick for the two caches: it reads the frames from the same kind of animation and also
// opens and closes its file in each iteration, so the difference left is the cost of the format.
void BM_PlainFrameWrites(benchmark::State& state)
{
    SceneBenchGarment garment;
    const DeformableBodyAnimation& animation = garment.Animation();
    std::vector<vec3> frame(animation.GetVertexCount());
    const QString path = garment.Path("plain.bin");
    for (auto _ : state) {
        // Mode "wb" empties the file each time, so its size after the loop is that of a single
        // iteration.
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
        for (int k = 0; k < kSceneBenchFrames && file != nullptr; ++k) {
            animation.ReadFrame(static_cast<uint64_t>(k), frame.data());
            std::fwrite(frame.data(), sizeof(vec3), frame.size(), file);
        }
        if (file != nullptr)
            std::fclose(file);
    }
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(QFile(path).size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// The argument is the weld option: 0 exports without welding, 1 with it.
BENCHMARK(BM_ObjSequence)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointCache2Export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MddExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFrameWrites)->Unit(benchmark::kMillisecond);
