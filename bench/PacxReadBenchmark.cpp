// Reading a generated PACX file of 200 patterns of 50 lines each (two graded
// sizes, a quadratic line in every pattern) while 10,000 GIDs are reserved,
// which is the renumbering of a file merged into a large garment: every GID
// of the file is among the reserved ones. The target is under a second per
// read. A second case also builds the 200 pieces from the records.
#include "Common/MessageSink.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Model/Pattern.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace Tandrel;

namespace {

// Builds one PACX document in memory and times PacxDocument reading it, alone or followed by
// building a Pattern from each record. The bytes are generated once and shared by both cases, so
// neither disk access nor generation is timed. Each pass uses a new document with the same
// reserved GIDs, so no pass sees the numbering left by the one before. Both cases install a
// message sink for their duration and count the pieces, so that an incomplete result is reported
// as an error instead of as a fast time.
constexpr int kPacxBenchPatterns = 200;
constexpr int kPacxBenchLines = 50;
constexpr uint32_t kPacxBenchReserved = 10'000;

// Answers message boxes at once, so that no dialog can hold up a timed pass; the text goes to
// stderr, apart from the results on stdout.
class PacxBenchSink : public MessageSink {
public:
    int ShowMessageBox(const QString& text, int kind, const QString&) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return MessageBoxCloseCode(kind);
    }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

const QByteArray& PacxBenchFile()
{
    static const QByteArray bytes = [] {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pacx Version=\"2\" CurrentSize=\"M\">\n";
        uint32_t gid = 0;
        for (int p = 0; p < kPacxBenchPatterns; ++p) {
            // GIDs are raised before use, so they start at 1, and each pattern takes 51: one for
            // its instance and 50 for its lines. X steps by 400, more than the widest outline,
            // which stays within 168 of its centre.
            xml += "  <Pattern>\n    <Instance GID=\"" + QByteArray::number(++gid) + "\" PatternName=\"Piece " +
                   QByteArray::number(p) + "\" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" X=\"" +
                   QByteArray::number(p * 400) + "\" Y=\"0\">\n" +
                   "      <Arrangement Name=\"Chest\" Type=\"0\" UpDownReverse=\"false\" "
                   "LeftRightReverse=\"false\" PositionX=\"50\" PositionY=\"50\" Orientation=\"180\" "
                   "Offset=\"50\" ForceToUpdate=\"true\"/>\n    </Instance>\n    <BoundaryShape>\n";
            // A polygon of 50 corners; the first line is quadratic with its
            // control point after the corners.
            for (const char* size : {"S", "M"}) {
                const float radius = size[0] == 'S' ? 150.0f : 160.0f;
                xml += "      <PointList Size=\"" + QByteArray(size) + "\">\n";
                for (int i = 0; i <= kPacxBenchLines; ++i) {
                    // Point 50 is the control point: its angle uses 0.5 in place of the index,
                    // which puts it at 3.6 degrees, midway between corners 0 and 1. In size M it
                    // lies at 160 * 1.05 = 168 from the centre, so the first line bulges outward.
                    // Both sizes list their points in the same order because the lines refer to
                    // them by index.
                    const float angle = 2.0f * std::numbers::pi_v<float> * (i == kPacxBenchLines ? 0.5f : float(i)) /
                                        float(kPacxBenchLines);
                    const float r = i == kPacxBenchLines ? radius * 1.05f : radius;
                    xml += "        <Point X=\"" + QByteArray::number(r * std::cos(angle), 'g', 6) + "\" Y=\"" +
                           QByteArray::number(r * std::sin(angle), 'g', 6) + "\"/>\n";
                }
                xml += "      </PointList>\n";
            }
            for (int i = 0; i < kPacxBenchLines; ++i) {
                xml += "      <Line GID=\"" + QByteArray::number(++gid) + "\" Type=\"" + (i == 0 ? "1" : "0") +
                       "\">\n        <PointIndex Index=\"" + QByteArray::number(i) + "\"/>\n";
                if (i == 0)
                    xml += "        <PointIndex Index=\"" + QByteArray::number(kPacxBenchLines) + "\"/>\n";
                xml += "        <PointIndex Index=\"" + QByteArray::number((i + 1) % kPacxBenchLines) + "\"/>\n" +
                       "      </Line>\n";
            }
            xml += "    </BoundaryShape>\n  </Pattern>\n";
        }
        // The highest GID is known only after the patterns are written; here it is 200 * 51 =
        // 10,200.
        xml += "  <FabricList/>\n  <FileInfo MaxGID=\"" + QByteArray::number(gid) + "\"/>\n</Pacx>\n";
        return xml;
    }();
    return bytes;
}

// Holds 1 to 10,000, which covers the file's GIDs except its last 200.
std::vector<uint32_t> PacxBenchReserved()
{
    std::vector<uint32_t> reserved;
    for (uint32_t gid = 1; gid <= kPacxBenchReserved; ++gid)
        reserved.push_back(gid);
    return reserved;
}

void BM_PacxRead(benchmark::State& state)
{
    PacxBenchSink sink;
    SetMessageSink(&sink);
    const QByteArray& bytes = PacxBenchFile();
    const std::vector<uint32_t> reserved = PacxBenchReserved();
    for (auto _ : state) {
        PacxDocument document(nullptr, reserved, false);
        if (!document.ReadData(bytes) || document.m_Pieces.size() != size_t(kPacxBenchPatterns))
            state.SkipWithError("the generated file did not read whole");
        benchmark::DoNotOptimize(document.m_MaxGID);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    // The sink is a local object, so it must be unregistered before the function returns.
    SetMessageSink(nullptr);
}
BENCHMARK(BM_PacxRead)->Unit(benchmark::kMillisecond);

void BM_PacxReadAndBuild(benchmark::State& state)
{
    PacxBenchSink sink;
    SetMessageSink(&sink);
    const QByteArray& bytes = PacxBenchFile();
    const std::vector<uint32_t> reserved = PacxBenchReserved();
    for (auto _ : state) {
        PacxDocument document(nullptr, reserved, false);
        // The result is not tested here, since a failed or short read leaves too few pieces and
        // shows up in the count of built ones below.
        document.ReadData(bytes);
        size_t built = 0;
        for (const PacxPattern& piece : document.m_Pieces) {
            Pattern pattern;
            // Taking the first instance needs a non-empty list, which holds because the generator
            // writes one Instance into each pattern.
            built += pattern.BuildFromPacx(piece, piece.m_Instances.front(), nullptr, document.m_Version) ? 1 : 0;
        }
        if (built != size_t(kPacxBenchPatterns))
            state.SkipWithError("a generated piece did not build");
    }
    SetMessageSink(nullptr);
}
BENCHMARK(BM_PacxReadAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace
