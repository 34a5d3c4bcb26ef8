// Importing a PC2 cache of 1,000 frames of 100,000 vertices onto a mesh of
// the scene: the time, the bytes read per second and the peak memory the
// import takes (heap bytes counted by this program's allocator, and the
// growth of the resident set's high-water mark). The frames belong in the
// animation's frame file on disk, so the peak should stay near a few frames,
// far below the cache's 1.2 GB.
#include "Cloth/Solver/InteractiveMesh.h"
#include "Common/MessageSink.h"
#include "Common/VertexCacheFile.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <vector>

namespace {

// Live and peak bytes of operator new while counting is on.
std::atomic<bool> g_counting{false};
// Signed, since a block taken before counting began may be freed while it is on, which subtracts
// bytes that were never added.
std::atomic<int64_t> g_liveBytes{0};
std::atomic<int64_t> g_peakBytes{0};

void* CountedAllocate(std::size_t size)
{
    // malloc(0) may return null, which the check below would take for exhausted memory; operator
    // new must give a real block even for size zero.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed)) {
        // fetch_add returns the value before the addition, so the size is added once more: with
        // 4096 bytes live, a block of 64 usable bytes gives 4160.
        const int64_t live =
            g_liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block))) +
            static_cast<int64_t>(malloc_usable_size(block));
        int64_t peak = g_peakBytes.load();
        // A failed exchange reloads peak with the current value, so the loop ends once this thread
        // has stored its figure or another has stored one at least as high.
        while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return block;
}

void CountedFree(void* block)
{
    if (block == nullptr)
        return;
    // The usable size is read from the block itself, before it is freed, so the plain and the
    // sized delete subtract just what the allocation added.
    if (g_counting.load(std::memory_order_relaxed))
        g_liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)));
    std::free(block);
}

}  // namespace

// Replacing the global operators counts what the whole program takes through plain new, on any
// thread. Memory taken directly from malloc shows only in the resident figure.
void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { CountedFree(block); }

using namespace Tandrel;

namespace {

constexpr uint32_t kCacheBenchVertices = 100000;
constexpr uint64_t kCacheBenchFrames = 1000;

class CacheBenchSink : public MessageSink {
public:
    // Returns at once, so that no box waits for a click during the timed import.
    int ShowMessageBox(const QString&, int kind, const QString&) override { return MessageBoxCloseCode(kind); }
    void ShowFatalErrorAndQuit(const QString&) override {}
};

// The high-water mark never falls: a later pass shows growth only where it exceeds the earlier
// ones, hence the maximum over the passes below.
int64_t MaxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_PointCache2Import(benchmark::State& state)
{
    CacheBenchSink sink;
    SetMessageSink(&sink);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("take.pc2"));
    VertexCacheFile::WriteJob job;
    job.first = 0;
    // Inclusive: frames 0 to 999.
    job.last = kCacheBenchFrames - 1;
    job.vertexCount = kCacheBenchVertices;
    job.frameTimes.assign(kCacheBenchFrames, 0.0f);
    job.source = [](uint64_t k, std::vector<vec3>& positions) {
        positions.resize(kCacheBenchVertices);
        // Rows of 1000 vertices, moved along z by the frame number: vertex 12345 of frame 7 lies
        // at (345, 12, 7).
        for (uint32_t i = 0; i < kCacheBenchVertices; ++i)
            positions[i] = vec3(static_cast<float>(i % 1000), static_cast<float>(i / 1000), static_cast<float>(k));
        return true;
    };
    if (!VertexCacheFile::WritePointCache2(path, job)) {
        state.SkipWithError("the cache could not be written");
        // The sink lives on this function's stack, so each way out after it is installed must take
        // it down.
        SetMessageSink(nullptr);
        return;
    }
    std::vector<float> values;
    values.reserve(3 * kCacheBenchVertices);
    // The same grid as the cache's frame 0, as x, y, z triples.
    for (uint32_t i = 0; i < kCacheBenchVertices; ++i)
        values.insert(values.end(), {static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0.0f});
    InteractiveMesh target;
    const std::vector<uint32_t> corners = {0, 1, 2};
    if (!target.Init(kCacheBenchVertices, values, 3, corners)) {
        state.SkipWithError("the target mesh could not be made");
        SetMessageSink(nullptr);
        return;
    }
    // Swapping with an empty vector gives the storage back, which clear() would not do.
    std::vector<float>().swap(values);
    auto scene = std::make_unique<SceneGraph>();
    AnimationController& motion = Library::Instance().GetMotionController();

    int64_t peakHeap = 0;
    int64_t residentGrowth = 0;
    for (auto _ : state) {
        const int64_t residentBefore = MaxResidentKilobytes();
        // Zeroed while counting is off, so each pass has a peak of its own and the setup above
        // stays out of it.
        g_liveBytes = 0;
        g_peakBytes = 0;
        g_counting = true;
        scene->ImportPointCache2(path, &target, 1.0f, 0, 1, 2, false, false, false, 30.0f);
        g_counting = false;
        peakHeap = std::max<int64_t>(peakHeap, g_peakBytes.load());
        residentGrowth = std::max<int64_t>(residentGrowth, MaxResidentKilobytes() - residentBefore);
        if (motion.GetAnimationCount() != 1)
            state.SkipWithError("the cache did not become an animation");
        // Emptied outside the timing; the next pass again expects exactly one animation.
        state.PauseTiming();
        motion.Clear();
        motion.Reset();
        state.ResumeTiming();
    }
    // The invariant rate multiplies one file's size by the number of passes before dividing by the
    // time.
    state.counters["bytes/s"] =
        benchmark::Counter(static_cast<double>(QFile(path).size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak heap MB"] = static_cast<double>(peakHeap) / 1e6;
    state.counters["maxrss growth MB"] = static_cast<double>(residentGrowth) / 1e3;
    state.counters["cache MB"] = static_cast<double>(QFile(path).size()) / 1e6;
    scene.reset();
    SetMessageSink(nullptr);
}

}  // namespace

BENCHMARK(BM_PointCache2Import)->Iterations(2)->Unit(benchmark::kMillisecond);
