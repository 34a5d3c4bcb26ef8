// Reading generated DXF-AAMA files of about 1, 10 and 100 MB into piece
// records: many blocks of polylines, points and texts, and an ENTITIES
// section of many texts. Bytes per second and the peak resident size are
// reported; time per megabyte should stay level across the sizes. Also the
// duplicate removal on a 10,000-point outline, and the entity store on its
// own: appending and walking 10 thousand to 1 million records should cost
// the same per record.
#include "Common/Dxf/DxfEntityStore.h"
#include "Common/Dxf/DxfImporter.h"
#include "Common/MessageSink.h"
#include "PatternEditor/Files/ImportedRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/resource.h>

using namespace Tandrel;

namespace {

QTemporaryDir& DxfBenchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Quiet message boxes (the block limit warns once per file).
class DxfBenchSink : public MessageSink {
public:
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

const QString& DxfBenchFile(int megabytes)
{
    static std::map<int, QString> paths;
    QString& path = paths[megabytes];
    if (!path.isEmpty())
        return path;
    path = DxfBenchFolder().filePath(QStringLiteral("pieces%1.dxf").arg(megabytes));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const qint64 target = qint64{megabytes} << 20;
    QByteArray text = "  0\nSECTION\n  2\nBLOCKS\n";
    char line[200];
    int block = 0;
    // Blocks take 60 % of the file, texts the rest.
    while (file.size() + text.size() < target * 6 / 10) {
        std::snprintf(line, sizeof line, "  0\nBLOCK\n  2\nP%d\n", block++);
        text += line;
        text += "  0\nPOLYLINE\n  8\n1\n 70\n1\n";
        for (int i = 0; i < 200; ++i) {
            const double a = i * 0.0314159;
            std::snprintf(line, sizeof line, "  0\nVERTEX\n  8\n1\n 10\n%.4f\n 20\n%.4f\n", 100 * std::cos(a),
                          150 * std::sin(a));
            text += line;
        }
        text += "  0\nSEQEND\n";
        for (int i = 0; i < 10; ++i) {
            std::snprintf(line, sizeof line, "  0\nPOINT\n  8\n4\n 10\n%d\n 20\n0\n 50\n90\n", i);
            text += line;
        }
        text += "  0\nTEXT\n  8\n1\n  1\nPIECE NAME: Piece\n  0\nENDBLK\n";
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    text += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    int note = 0;
    while (file.size() + text.size() < target) {
        std::snprintf(line, sizeof line, "  0\nTEXT\n  8\n1\n 10\n%d\n 20\n0\n  1\nNote %d of the marker plan\n", note,
                      note);
        ++note;
        text += line;
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    text += "  0\nENDSEC\n  0\nEOF\n";
    file.write(text);
    return path;
}

double PeakResidentMegabytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DxfImport(benchmark::State& state)
{
    DxfBenchSink sink;
    SetMessageSink(&sink);
    const QString& path = DxfBenchFile(static_cast<int>(state.range(0)));
    const qint64 bytes = QFile(path).size();
    std::size_t pieces = 0;
    for (auto _ : state) {
        DxfImporter importer(1.0f, true);
        if (!importer.Load(path.toLocal8Bit().constData()))
            state.SkipWithError("load failed");
        importer.BuildPieces();
        pieces = importer.GetPieces().size();
        benchmark::DoNotOptimize(pieces);
    }
    SetMessageSink(nullptr);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["peakMB"] = PeakResidentMegabytes();
    state.counters["msPerMB"] = benchmark::Counter(static_cast<double>(bytes) / (1 << 20),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_DxfImport)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Texts of a marker plan's length and lines, as an ENTITIES section holds
// them; the records fill the chunks unevenly and cross their borders.
void BM_DxfEntityStore(benchmark::State& state)
{
    using namespace DxfFile;
    const auto records = static_cast<int>(state.range(0));
    DxfStoredData text;
    std::memset(&text, 0, sizeof text);
    CopyFixedText(text.text.text, "Note 12345 of the marker plan");
    DxfStoredData line;
    std::memset(&line, 0, sizeof line);
    line.line.x2 = 1.0;
    uint32_t used = 0;
    for (auto _ : state) {
        DxfEntityStore store(65536);
        DxfStoredHeader header = {};
        for (int i = 0; i < records; ++i) {
            header.kind = i % 4 == 0 ? kEntityLine : kEntityText;
            header.id = i;
            if (!store.Append(header, header.kind == kEntityLine ? line : text)) {
                state.SkipWithError("store refused a record");
                break;
            }
        }
        DxfStoredData out;
        int64_t sum = 0;
        for (uint32_t offset = 0; offset < store.GetUsed();) {
            offset = store.ReadAt(offset, header, out);
            if (offset == 0)
                break;
            sum += header.id;
        }
        benchmark::DoNotOptimize(sum);
        used = store.GetUsed();
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["storeMB"] = static_cast<double>(used) / (1 << 20);
}
BENCHMARK(BM_DxfEntityStore)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DxfRemoveDuplicatePoints(benchmark::State& state)
{
    std::vector<vec2> outline;
    std::vector<int32_t> types;
    for (int i = 0; i < 10000; ++i) {
        const double a = 2 * 3.14159265358979 * i / 10000;
        // Every tenth point doubled nearby, as exported outlines often are.
        outline.emplace_back(static_cast<float>(800 * std::cos(a)), static_cast<float>(800 * std::sin(a)));
        types.push_back(i % 7 == 0 ? 2 : 0);
        if (i % 10 == 0) {
            outline.push_back(outline.back() + vec2(0.01f, 0.0f));
            types.push_back(0);
        }
    }
    for (auto _ : state) {
        std::vector<vec2> points = outline;
        std::vector<int32_t> kinds = types;
        ImportedRun::RemoveDuplicatePoints(points, kinds);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_DxfRemoveDuplicatePoints)->Unit(benchmark::kMillisecond);

}  // namespace
