// Reading a large AMX file: 200 parts in each of 20 sizes (only the current
// size's 200 are kept), 1,000 arrangement records and 2,000 seams. Target:
// the whole read well under a second; the pieces built from the kept parts
// are measured apart.
#include "Common/AmxLoader.h"
#include "Common/AmxMessageTally.h"
#include "Common/MessageSink.h"
#include "PatternEditor/Files/AmxPieceBuilder.h"
#include "PatternEditor/Model/Pattern.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace Tandrel {
namespace {

constexpr int kSizes = 20;
// Parts per size, so the file holds 20 * 200 = 4,000 parts.
constexpr int kParts = 200;
constexpr int kArrangements = 1000;
constexpr int kSeams = 2000;

// Six significant digits: 50 / 3 + 2 is written as 18.6667.
QByteArray Number(double value) { return QByteArray::number(value, 'g', 6); }

// One sew line from (x0, y0) to (x1, y1) with a cubic curve on the way.
QByteArray SewLine(int gid, double x0, double y0, double x1, double y1)
{
    // The mirror id lies 50,000 above the line's own. One size's parts span only 20,000 ids, so
    // the two ranges do not meet within a size.
    QByteArray line = "<group gid=\"" + QByteArray::number(gid) + "\" mirGid=\"" + QByteArray::number(gid + 50000) +
                      "\"><line><startpt x=\"" + Number(x0) + "\" y=\"" + Number(y0) + "\" type=\"1\"/>";
    // The two inner points sit at one and two thirds of the way, each pushed by 2 in x and y so
    // that the line really bends.
    line += "<pt x=\"" + Number(x0 + (x1 - x0) / 3 + 2) + "\" y=\"" + Number(y0 + (y1 - y0) / 3 + 2) +
            "\" type=\"5\"/>";
    line += "<pt x=\"" + Number(x0 + 2 * (x1 - x0) / 3 + 2) + "\" y=\"" + Number(y0 + 2 * (y1 - y0) / 3 + 2) +
            "\" type=\"6\"/>";
    line += "<pt x=\"" + Number(x1) + "\" y=\"" + Number(y1) + "\" type=\"0\"/></line></group>\n";
    return line;
}

// Builds the whole file in memory from loop counters alone, so repeated runs read the same bytes.
// Parts, seams and arrangement records refer to each other by computed ids, so a change to the id
// scheme has to be made in all of these loops.
QByteArray LargeAmx()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amx gid=\"900000\">\n<size><indexes>\n";
    for (int size = 0; size < kSizes; ++size) {
        text += "<index row=\"" + QByteArray::number(size / 5) + "\" col=\"" + QByteArray::number(size % 5) +
                "\" value=\"" + QByteArray::number(size) + "\"/>\n";
    }
    // Row 1, column 2 is size 1 * 5 + 2 = 7 in the grid above. The seams and arrangement records
    // name parts of size 7, so their factor 7 must change together with this.
    text += "</indexes></size>\n<views><view curSizeRowIdx=\"1\" curSizeColIdx=\"2\"/></views>\n";
    for (int size = 0; size < kSizes; ++size) {
        for (int part = 0; part < kParts; ++part) {
            // Ids are 100 apart, which leaves room for the offsets used below, up to 31. Part 3 of
            // size 7 gets (1400 + 3) * 100 + 1 = 140301.
            const int gid = (size * kParts + part) * 100 + 1;
            const double w = 100 + part % 17 + size;
            const double h = 150 + part % 13 + size;
            text += "<parts size=\"" + QByteArray::number(size) + "\" layer=\"0\" loopStat=\"1\" name=\"Part " +
                    QByteArray::number(part) + "\" gid=\"" + QByteArray::number(gid) + "\">\n";
            text += "<pos gid=\"" + QByteArray::number(gid + 1) + "\" mirrorGid=\"" + QByteArray::number(gid + 2) +
                    "\" arrange=\"normal\" x0=\"0\" y0=\"0\" x1=\"0\" y1=\"1\"/>\n<sewlines>\n";
            // Four corners and four edge midpoints pushed 5 outwards, in order around the part.
            const double corners[][2] = {{0, 0}, {w / 2, -5}, {w, 0}, {w + 5, h / 2}, {w, h}, {w / 2, h + 5},
                                         {0, h}, {-5, h / 2}};
            for (int side = 0; side < 8; ++side) {
                const auto& from = corners[side];
                // The modulo closes the outline: side 7 runs from the last point back to the
                // first.
                const auto& to = corners[(side + 1) % 8];
                text += SewLine(gid + 10 + side, from[0], from[1], to[0], to[1]);
            }
            text += "</sewlines>\n<internallines gid=\"" + QByteArray::number(gid + 30) +
                    "\" foldAngle=\"180\"><internalline gid=\"" + QByteArray::number(gid + 31) +
                    "\"><line><startpt x=\"20\" y=\"20\" type=\"1\"/><pt x=\"40\" y=\"40\" type=\"1\"/></line>"
                    "</internalline></internallines>\n<notch><line><startpt x=\"10\" y=\"0\" type=\"1\"/>"
                    "<pt x=\"10\" y=\"4\" type=\"1\"/></line></notch>\n</parts>\n";
        }
    }
    text += "<sewing>\n";
    for (int seam = 0; seam < kSeams; ++seam) {
        // 2,000 seams over 200 parts give ten seams to a part.
        const int part = seam % kParts;
        const int gid = ((7 * kParts) + part) * 100 + 1;
        text += "<seam gid=\"" + QByteArray::number(800000 + seam) + "\" foldAngle=\"180\">";
        for (int side = 0; side < 2; ++side) {
            text += "<side partsId=\"" + QByteArray::number(gid) + "\" posId=\"" + QByteArray::number(gid + 1) +
                    "\" gid=\"" + QByteArray::number(gid + 10 + (seam + side) % 8) + "\" isReverse=\"false\">" +
                    "<ratio ratio=\"0\" gid=\"1\"/><ratio ratio=\"1\" gid=\"2\"/></side>";
        }
        text += "</seam>\n";
    }
    text += "</sewing>\n<arrangement>\n";
    // A group holds a normal and a mirrored record, so half the count is enough. The 500 groups go
    // round the 200 parts more than once, so position ids repeat.
    for (int record = 0; record < kArrangements / 2; ++record) {
        const int gid = ((7 * kParts) + record % kParts) * 100 + 1;
        text += "<group><normalPos gid=\"" + QByteArray::number(gid + 1) +
                "\" placement=\"Front\" orientation=\"0\" offset=\"50\" visible=\"true\"/><mirrorPos gid=\"" +
                QByteArray::number(gid + 2) +
                "\" placement=\"Back\" orientation=\"180\" offset=\"50\" visible=\"true\"/></group>\n";
    }
    text += "</arrangement>\n</amx>\n";
    return text;
}

// Messages of a benchmark are nobody's business.
class SilentSink : public MessageSink {
public:
    // Answers at once with the close code for that kind of box, so a message cannot halt the run.
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

// Writes the file into a temporary folder that is removed with this object, so it must outlive
// every load from its path.
class AmxFile {
public:
    AmxFile()
    {
        m_path = m_folder.filePath(QStringLiteral("large.amx"));
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(LargeAmx());
    }
    const QString& Path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

void BM_AmxRead(benchmark::State& state)
{
    SilentSink sink;
    // The sink is a local object, so it is unregistered at the end, before it goes out of scope.
    SetMessageSink(&sink);
    const AmxFile file;
    size_t parts = 0;
    for (auto _ : state) {
        // A new loader per pass keeps earlier results out of the measurement; its construction and
        // destruction are part of the time.
        AmxLoader loader;
        if (!loader.Load(file.Path()))
            state.SkipWithError("the file did not read");
        parts = loader.Parts().size();
        benchmark::DoNotOptimize(parts);
    }
    // Shows how many parts were kept, which makes a read that dropped or kept too much visible
    // beside the time.
    state.counters["parts"] = static_cast<double>(parts);
    SetMessageSink(nullptr);
}
BENCHMARK(BM_AmxRead)->Unit(benchmark::kMillisecond);

void BM_AmxBuildPieces(benchmark::State& state)
{
    SilentSink sink;
    SetMessageSink(&sink);
    const AmxFile file;
    // Loaded once before the loop, so only the building of pieces is timed. After a failed load,
    // the error mark keeps the loop from running.
    AmxLoader loader;
    if (!loader.Load(file.Path()))
        state.SkipWithError("the file did not read");
    size_t pieces = 0;
    for (auto _ : state) {
        // Fresh in each pass, so messages do not pile up over the iterations.
        AmxMessageTally messages;
        pieces = AmxPieceBuilder::BuildPieces(loader.Parts(), messages).size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    SetMessageSink(nullptr);
}
BENCHMARK(BM_AmxBuildPieces)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Tandrel
