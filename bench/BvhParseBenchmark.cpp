// Parsing a 3 MB BVH motion capture: a 60-joint chain skeleton with six
// root channels and three rotations per joint, about 1,600 frames. Bytes
// per second are reported.
#include "Ingredient/Animation/BvhMotion.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

using namespace Tandrel;

namespace {

// These two set the size of the file: a frame has 60 * 3 + 3 = 183 values, so 1,600 frames hold
// 292,800 numbers.
constexpr int kBvhJoints = 60;
constexpr int kBvhFrames = 1600;

QTemporaryDir& BvhBenchFolder()
{
    // Static, so the folder and the capture in it last until the program exits, when the
    // destructor removes them.
    static QTemporaryDir folder;
    return folder;
}

const QString& BvhBenchPath()
{
    // The capture is written once, on the first call; later calls only return its path.
    static const QString path = [] {
        const QString file = BvhBenchFolder().filePath("capture.bvh");
        QByteArray text = "HIERARCHY\n";
        for (int j = 0; j < kBvhJoints; ++j) {
            // One tab more per joint: each joint opens inside the one before it, so the braces can
            // only close after the last joint, deepest first.
            const QByteArray indent(j, '\t');
            text += indent + (j == 0 ? "ROOT" : "JOINT") + " joint" + QByteArray::number(j) + "\n" + indent + "{\n";
            text += indent + "\tOFFSET 0.000000 " + QByteArray::number(j == 0 ? 1000 : 25) + ".000000 0.000000\n";
            text += indent + (j == 0 ? "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                     : "\tCHANNELS 3 Zrotation Xrotation Yrotation\n");
        }
        for (int j = kBvhJoints - 1; j >= 0; --j)
            text += QByteArray(j, '\t') + "}\n";
        text += "MOTION\nFrames: " + QByteArray::number(kBvhFrames) + "\nFrame Time: 0.033333\n";
        char value[32];
        for (int f = 0; f < kBvhFrames; ++f) {
            // The root's 6 channels and 3 for each of the other 59 joints: 6 + 177 = 183, which
            // must match the CHANNELS lines above.
            for (int c = 0; c < kBvhJoints * 3 + 3; ++c) {
                std::snprintf(value, sizeof value, "%.6f ", 40.0 * std::sin(0.01 * f + 0.3 * c));
                text += value;
            }
            text += "\n";
        }
        QFile out(file);
        // A failed open still returns the path; it shows up as a load failure in the benchmark.
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return file;
    }();
    return path;
}

void BM_BvhParse(benchmark::State& state)
{
    // Held in a variable because constData() points into it throughout the loop. This call also
    // writes the file, before the timing starts.
    const QByteArray path = BvhBenchPath().toLocal8Bit();
    const auto bytes = static_cast<int64_t>(QFile(BvhBenchPath()).size());
    for (auto _ : state) {
        const BvhMotion motion(path.constData());
        if (!motion.IsLoaded())
            state.SkipWithError("the capture did not load");
        benchmark::DoNotOptimize(motion.GetFrameCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BvhParse)->Unit(benchmark::kMillisecond);

}  // namespace
