#pragma once

#include "Math/vec3.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Tandrel {

// Which input component becomes x, y and z (0 x, 1 y, 2 z), which of them
// are negated afterwards, and the factor every component is multiplied by.
struct VertexCacheMapping {
    float scale = 1.0f;
    std::array<int32_t, 3> axes = {0, 1, 2};
    std::array<bool, 3> negate = {false, false, false};

    vec3 Apply(const vec3& v) const;
};

// The frames a cache reader found: every frame holds vertexCount positions.
struct VertexCacheFrames {
    std::vector<std::vector<vec3>> frames;
    std::vector<float> times;
    uint32_t vertexCount = 0;
};

// The three vertex-cache files other 3D packages exchange animated meshes
// through: the Maya cache (an XML description and an IFF body of big-endian
// frame groups), PC2 (little-endian) and MDD (big-endian, z negated).
//
// Writers take the frames one at a time from a source and write each
// frame's bytes at once, so memory does not grow with the frame count;
// readers bound every count by the bytes left and hand the frames on one by
// one to the end of the data.
class VertexCacheFile {
public:
    // Fills positions with the frame's n positions, not yet mapped; false
    // ends the write.
    using FrameSource = std::function<bool(uint64_t frame, std::vector<vec3>& positions)>;
    // Told the percent of the work done, 0 to 100.
    using Progress = std::function<void(int percent)>;
    // Told every complete frame a reader finds, its positions mapped, with
    // its time in seconds; false stops the read. The positions are reused
    // for the next frame.
    using FrameSink = std::function<bool(const std::vector<vec3>& positions, float time)>;

    struct WriteJob {
        uint64_t first = 0;
        uint64_t last = 0;
        uint32_t vertexCount = 0;
        // The time in seconds of every frame of the animation (indexed by
        // frame, so at least last + 1 entries).
        std::vector<float> frameTimes;
        FrameSource source;
        VertexCacheMapping mapping;
        uint32_t framesPerSecond = 30;
        float timeScale = 1.0f;
        Progress progress;
    };

    enum class ReadResult {
        kRead,
        kOpenFailed,          // the body (or PC2/MDD file) cannot be opened
        kDescriptionMissing,  // the Maya cache's XML file cannot be opened
        kDescriptionInvalid,  // it does not parse or lacks its range or rate
        kSameStartEnd,        // a Maya cache whose first and last frame agree
        kDamaged,             // no complete frame, or counts the bytes cannot hold
    };

    // 6000 ticks a second: floor(6000 / fps + 0.5).
    static int32_t TicksPerFrame(uint32_t framesPerSecond);
    static int32_t FrameTick(float time, uint32_t framesPerSecond, float timeScale);
    // The description path of a Maya cache body.
    static QString DescriptionPath(const QString& cachePath);

    // The description and the body; every entry of channelNames gets a
    // channel in the description, the body carries the first one. False
    // when a file could not be written completely (the body then stays as
    // it was).
    static bool WriteMayaCache(const QString& path, const QStringList& channelNames, const WriteJob& job);
    static bool WritePointCache2(const QString& path, const WriteJob& job);
    // withRestFrame writes the first frame twice (the Maya/3ds Max kind).
    static bool WriteMdd(const QString& path, const WriteJob& job, bool withRestFrame);

    // Each gives kRead once the sink was told a frame, also when the sink
    // stopped the read.
    static ReadResult ReadMayaCache(const QString& path, const VertexCacheMapping& mapping, float timeScale,
                                    const FrameSink& sink, const Progress& progress = {});
    // framesPerSecond below 1e-5 counts as 30.
    static ReadResult ReadPointCache2(const QString& path, const VertexCacheMapping& mapping, float framesPerSecond,
                                      const FrameSink& sink, const Progress& progress = {});
    static ReadResult ReadMdd(const QString& path, const VertexCacheMapping& mapping, float timeScale,
                              bool withRestFrame, const FrameSink& sink, const Progress& progress = {});
    // The same, every frame collected in out.
    static ReadResult ReadMayaCache(const QString& path, const VertexCacheMapping& mapping, float timeScale,
                                    VertexCacheFrames& out, const Progress& progress = {});
    static ReadResult ReadPointCache2(const QString& path, const VertexCacheMapping& mapping, float framesPerSecond,
                                      VertexCacheFrames& out, const Progress& progress = {});
    static ReadResult ReadMdd(const QString& path, const VertexCacheMapping& mapping, float timeScale,
                              bool withRestFrame, VertexCacheFrames& out, const Progress& progress = {});
};

}  // namespace Tandrel
