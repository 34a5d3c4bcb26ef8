/*
 * Writes and reads animated vertex positions as Maya caches (an XML description beside a binary
 * body), PointCache2 and MDD files. The writers pull frames from the job's source through
 * ForEachFrame, which maps them, and lay them out with StorePositions; the output counts only once
 * SaveFile commits. The readers take bytes through CacheInput, which checks counts against what is
 * left of the file, and hand frames to a sink that stops the reading by returning false. A file
 * that breaks off after a delivered frame still counts as read. The VertexCacheFrames overloads
 * run the same readers with a collecting sink.
 */
#include "Common/VertexCacheFile.h"

#include "Common/SaveFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace Tandrel {

namespace {

// Maya's time unit. At 30 frames a second a frame lasts 6000 / 30 = 200 ticks.
constexpr double kTicksPerSecond = 6000.0;
// A thirtieth of a second, used by ReadPointCache2 when the caller's frame rate is too small to
// divide by.
constexpr float kDefaultFrameDuration = 0.03333333f;
// The bytes of a Maya cache frame group besides its positions and name.
constexpr uint32_t kFrameGroupFixedBytes = 45;

void Report(const VertexCacheFile::Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// Spreads the frames over 20 to 100 percent. For first 10, last 14 and k 11 this is 80 * 1 / 4 +
// 20 = 40. A single frame would divide by zero, hence the early return.
int WritePercent(uint64_t k, uint64_t first, uint64_t last)
{
    if (first == last)
        return 20;
    return static_cast<int>(std::floor(80.0 * static_cast<double>(k - first) / static_cast<double>(last - first) + 20.0));
}

// Writes sizeof(T) bytes, so the type decides the field width in the file. Callers name int32_t
// where the argument alone could deduce another type.
template <typename T>
void AppendBig(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T>
void AppendLittle(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The float travels as its bit pattern. Passing it as an integer value would convert the number
// instead, and memcpy avoids an aliasing violation.
void AppendBigFloat(QByteArray& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendBig(out, bits);
}

void AppendLittleFloat(QByteArray& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendLittle(out, bits);
}

// The positions as three floats each, in the byte order asked, from to on:
// 12 bytes a position. MDD files store z negated.
void StorePositions(char* to, const std::vector<vec3>& positions, bool bigEndian, bool negateZ)
{
    // Little-endian floats on a little-endian machine are the positions'
    // own bytes.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && sizeof(vec3) == 12) {
        if (!bigEndian && !negateZ) {
            std::memcpy(to, positions.data(), positions.size() * sizeof(vec3));
            return;
        }
    }
    const auto store = [bigEndian](char* at, float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (bigEndian)
            qToBigEndian(bits, at);
        else
            qToLittleEndian(bits, at);
    };
    // The caller provides 12 bytes for each position. The writers size their buffers by
    // job.vertexCount, and ForEachFrame passes on only frames of that count, so the two agree.
    for (const vec3& p : positions) {
        store(to, p.x);
        store(to + 4, p.y);
        store(to + 8, negateZ ? -p.z : p.z);
        to += 12;
    }
}

bool WriteBytes(QIODevice& file, const char* bytes, std::size_t count)
{
    return file.write(bytes, static_cast<qint64>(count)) == static_cast<qint64>(count);
}

// The array reference accepts only literals of four characters plus the terminator, and the
// terminator is not written.
void AppendTag(QByteArray& out, const char (&tag)[5])
{
    out.append(tag, 4);
}

// Every frame of the job through one buffer, handed on mapped.
bool ForEachFrame(const VertexCacheFile::WriteJob& job, const std::function<bool(uint64_t, const std::vector<vec3>&)>& use)
{
    if (!job.source || job.first > job.last)
        return false;
    // Scale 1 and the axes as they are leave every value alone.
    const VertexCacheMapping& mapping = job.mapping;
    // The exact float comparison is meant: only a scale of precisely 1 may skip the mapping
    // without changing a value.
    const bool identity = mapping.scale == 1.0f && mapping.axes == std::array<int32_t, 3>{0, 1, 2} &&
                          !mapping.negate[0] && !mapping.negate[1] && !mapping.negate[2];
    std::vector<vec3> positions;
    for (uint64_t k = job.first;; ++k) {
        Report(job.progress, WritePercent(k, job.first, job.last));
        // The vector is emptied but reused for the next frame, so use must not keep a reference to
        // it after returning.
        positions.clear();
        // The file headers state vertexCount before the first frame is fetched, so a frame of
        // another size would put all later data out of place. It ends the job instead.
        if (!job.source(k, positions) || positions.size() != job.vertexCount)
            return false;
        if (!identity) {
            for (vec3& p : positions)
                p = mapping.Apply(p);
        }
        if (!use(k, positions))
            return false;
        if (k == job.last)
            return true;  // the last frame may be the largest index there is
    }
}

float FrameTime(const VertexCacheFile::WriteJob& job, uint64_t k)
{
    // Times are looked up by the absolute frame index, not relative to job.first. A frame beyond
    // the end of the list gets time 0.
    return k < job.frameTimes.size() ? job.frameTimes[k] : 0.0f;
}

QByteArray XmlEscaped(const QString& text)
{
    // The HTML escapes cover the ampersand, the angle brackets and the double quote, which is
    // enough for a value inside double quotes. UTF-8 is XML's default encoding, so the declaration
    // need not name one.
    return text.toHtmlEscaped().toUtf8();
}

// Reads the file's bytes in order, never past its end.
class CacheInput {
public:
    // The count of bytes left starts at the full size, so the file must be at its beginning when
    // handed over.
    explicit CacheInput(QFile& file) : m_file(file), m_left(file.size()) {}

    qint64 Left() const { return m_left; }
    bool Read(char* to, qint64 count)
    {
        // m_left shrinks only when the read succeeded in full. After a failure it may no longer
        // match the file position, so callers stop reading instead of trying again.
        if (count < 0 || count > m_left || m_file.read(to, count) != count)
            return false;
        m_left -= count;
        return true;
    }
    bool Skip(qint64 count)
    {
        if (count < 0 || count > m_left || !m_file.seek(m_file.pos() + count))
            return false;
        m_left -= count;
        return true;
    }
    template <typename T>
    bool Big(T& value)
    {
        char bytes[sizeof(T)];
        if (!Read(bytes, sizeof(T)))
            return false;
        value = qFromBigEndian<T>(bytes);
        return true;
    }
    template <typename T>
    bool Little(T& value)
    {
        char bytes[sizeof(T)];
        if (!Read(bytes, sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(bytes);
        return true;
    }
    bool Tag(const char (&tag)[5])
    {
        // A tag that does not match has still consumed its four bytes; there is no going back to
        // try another one.
        char bytes[4];
        return Read(bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
    }
    // n positions of three floats, big- or little-endian.
    bool Positions(uint32_t n, bool bigEndian, const VertexCacheMapping& mapping, bool negateZ, std::vector<vec3>& out)
    {
        // Widened before multiplying, since a 32-bit product would wrap for large counts.
        const qint64 bytes = static_cast<qint64>(n) * 12;
        // Checked before the buffers grow, so a huge count in a damaged file fails here rather
        // than in a large allocation.
        if (bytes > m_left)
            return false;
        m_buffer.resize(static_cast<std::size_t>(bytes));
        if (!Read(m_buffer.data(), bytes))
            return false;
        out.resize(n);
        const char* at = m_buffer.data();
        for (uint32_t i = 0; i < n; ++i) {
            float c[3];
            for (float& value : c) {
                const uint32_t bits = bigEndian ? qFromBigEndian<uint32_t>(at) : qFromLittleEndian<uint32_t>(at);
                std::memcpy(&value, &bits, sizeof value);
                at += 4;
            }
            // The mapping comes first, so the negation acts on the output z, whichever input axis
            // it came from. With the mapping at identity, a stored (1, 2, 3) becomes (1, 2, -3),
            // which undoes what StorePositions does for MDD files.
            vec3 p = mapping.Apply(vec3(c[0], c[1], c[2]));
            if (negateZ)
                p.z = -p.z;
            out[i] = p;
        }
        return true;
    }

private:
    QFile& m_file;
    qint64 m_left = 0;
    std::vector<char> m_buffer;
};

// The range is in ticks, not frames; dividing by ticksPerFrame gives frame numbers.
struct MayaDescription {
    int32_t firstTick = 0;
    int32_t lastTick = 0;
    int32_t ticksPerFrame = 0;
};

bool ReadDescription(QFile& file, MayaDescription& out, const VertexCacheFile::Progress& progress)
{
    // The whole description parses before its elements count: a file that
    // breaks off is no description at all.
    QXmlStreamReader xml(&file);
    // Steps into the root element, whose name is not checked.
    if (!xml.readNextStartElement())
        return false;
    std::vector<std::pair<QString, QXmlStreamAttributes>> children;
    while (xml.readNextStartElement()) {
        // The name is copied because the reader's view of it does not outlast the next read.
        // Skipping the rest of the element means that only direct children of the root are
        // collected.
        children.emplace_back(xml.name().toString(), xml.attributes());
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        return false;
    bool haveRange = false;
    bool haveRate = false;
    bool valid = true;
    for (size_t i = 0; i < children.size(); ++i) {
        const auto& [name, attributes] = children[i];
        if (name == QLatin1String("time")) {
            // "0-4800" gives the parts 0 and 4800. A missing Range attribute gives a single empty
            // part and makes the description invalid.
            const QStringList parts = attributes.value(QLatin1String("Range")).toString().split(QLatin1Char('-'));
            if (parts.size() != 2) {
                valid = false;
            } else {
                bool firstOk = false;
                bool lastOk = false;
                out.firstTick = parts[0].toInt(&firstOk);
                out.lastTick = parts[1].toInt(&lastOk);
                if (!firstOk && !lastOk)
                    valid = false;
                haveRange = true;
            }
        } else if (name == QLatin1String("cacheTimePerFrame")) {
            bool ok = false;
            out.ticksPerFrame = attributes.value(QLatin1String("TimePerFrame")).toString().toInt(&ok);
            valid = valid && ok;
            haveRate = true;
        }
        Report(progress, static_cast<int>(std::floor(10.0 * static_cast<double>(i) /
                                                         static_cast<double>(children.size()) +
                                                     5.0)));
    }
    // ReadMayaCache divides by ticksPerFrame, so zero must not get through.
    return valid && haveRange && haveRate && out.ticksPerFrame > 0;
}

}  // namespace

// axes[k] names the input component that output k takes, and an axis outside 0 to 2 leaves
// component k in place. negate goes by output component, and the scale comes last. With axes {0,
// 2, 1}, negate[2] set and scale 0.1, the input (10, 20, 30) becomes (1, 3, -2).
vec3 VertexCacheMapping::Apply(const vec3& v) const
{
    const float in[3] = {v.x, v.y, v.z};
    float out[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t axis = axes[static_cast<std::size_t>(k)];
        const float value = axis >= 0 && axis < 3 ? in[axis] : in[k];
        out[k] = (negate[static_cast<std::size_t>(k)] ? -value : value) * scale;
    }
    return vec3(out[0], out[1], out[2]);
}

// Rounded to the nearest whole tick: 24 frames a second give 250, and 7 give 857 from 857.14. A
// rate of 0 is treated as one frame a second.
int32_t VertexCacheFile::TicksPerFrame(uint32_t framesPerSecond)
{
    if (framesPerSecond == 0)
        return static_cast<int32_t>(kTicksPerSecond);
    return static_cast<int32_t>(std::floor(kTicksPerSecond / framesPerSecond + 0.5));
}

int32_t VertexCacheFile::FrameTick(float time, uint32_t framesPerSecond, float timeScale)
{
    // The time is rounded to a whole frame before it becomes ticks, so ticks are multiples of the
    // frame length. At 30 frames a second, time 0.51 is 15.3 frames, rounded to 15, which makes
    // 3000 ticks.
    const float frame = std::floor(static_cast<float>(framesPerSecond) * time * timeScale + 0.5f);
    const float tick = frame * static_cast<float>(TicksPerFrame(framesPerSecond));
    // Written as negated comparisons so that NaN also ends in 0. Casting a float outside the
    // int32_t range would be undefined, and the upper limit itself rounds to 2147483648 as a
    // float, so it is excluded.
    if (!(tick > static_cast<float>(std::numeric_limits<int32_t>::min())) ||
        !(tick < static_cast<float>(std::numeric_limits<int32_t>::max())))
        return 0;
    return static_cast<int32_t>(tick);
}

QString VertexCacheFile::DescriptionPath(const QString& cachePath)
{
    const qsizetype dot = cachePath.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = cachePath.lastIndexOf(QLatin1Char('/'));
    // Only a dot after the last slash starts an extension: "a/walk.mc" gives "a/walk.xml", while
    // "a.b/walk" gives "a.b/walk.xml".
    return (dot > slash ? cachePath.left(dot) : cachePath) + QStringLiteral(".xml");
}

bool VertexCacheFile::WriteMayaCache(const QString& path, const QStringList& channelNames, const WriteJob& job)
{
    if (channelNames.isEmpty() || job.first > job.last)
        return false;
    const int32_t tpf = TicksPerFrame(job.framesPerSecond);
    // Computed with the same function as the tick of each frame group below, so the description,
    // the header and the groups agree.
    const int32_t firstTick = FrameTick(FrameTime(job, job.first), job.framesPerSecond, job.timeScale);
    const int32_t lastTick = FrameTick(FrameTime(job, job.last), job.framesPerSecond, job.timeScale);
    const QByteArray first = QByteArray::number(firstTick);
    const QByteArray last = QByteArray::number(lastTick);
    const QByteArray rate = QByteArray::number(tpf);

    QByteArray xml = "<?xml version=\"1.0\"?>\n<Autodesk_Cache_File>\n"
                     "  <cacheType Type=\"OneFile\" Format=\"mcc\"/>\n"
                     "  <time Range=\"" + first + "-" + last + "\"/>\n"
                     "  <cacheTimePerFrame TimePerFrame=\"" + rate + "\"/>\n"
                     "  <cacheVersion Version=\"2.0\"/>\n"
                     "  <extra>Tandrel Loom</extra>\n"
                     "  <extra>Tandrel</extra>\n";
    for (qsizetype i = 0; i < channelNames.size(); ++i) {
        xml += "  <Channels>\n    <channel" + QByteArray::number(i) + " ChannelName=\"" +
               XmlEscaped(channelNames[i] + QStringLiteral("Shape")) +
               "\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"positions\" SamplingType=\"Regular\" "
               "SamplingRate=\"" + rate + "\" StartTime=\"" + first + "\" EndTime=\"" + last + "\"/>\n  </Channels>\n";
    }
    xml += "</Autodesk_Cache_File>\n";
    SaveFile description(DescriptionPath(path));
    // The description is finished first; if it cannot be written, the body is never opened.
    if (!description.open(QIODevice::WriteOnly) || description.write(xml) != xml.size() || !description.commit())
        return false;

    SaveFile body(path);
    if (!body.open(QIODevice::WriteOnly))
        return false;
    QByteArray header;
    AppendTag(header, "FOR4");
    // Bytes after this field: 4 for CACH and 12 each for VRSN, STIM and ETIM, which are a tag, a
    // length and a four-byte value.
    AppendBig<int32_t>(header, 40);
    for (const char* tag : {"CACH", "VRSN"})
        header.append(tag, 4);
    AppendBig<int32_t>(header, 4);
    // The length is given because the terminating zero belongs to the data.
    header.append("0.1\0", 4);
    AppendTag(header, "STIM");
    AppendBig<int32_t>(header, 4);
    AppendBig<int32_t>(header, firstTick);
    AppendTag(header, "ETIM");
    AppendBig<int32_t>(header, 4);
    AppendBig<int32_t>(header, lastTick);
    if (body.write(header) != header.size())
        return false;
    Report(job.progress, 10);

    const QByteArray channel = (channelNames.front() + QStringLiteral("Shape")).toLocal8Bit();
    const auto nameLength = static_cast<uint32_t>(channel.size());
    // The name and its terminating zero are filled up to a multiple of four. Nine characters make
    // 10 bytes and need 2 more; 11 make 12 and need none, which the outer remainder turns from 4
    // into 0.
    const uint32_t padding = (4 - (nameLength + 1) % 4) % 4;
    // The fixed bytes are eleven four-byte fields after the length field plus the zero that ends
    // the name. A nine-character name with 100 vertices gives 1200 + 9 + 2 + 45 = 1256.
    const uint64_t groupLength = 12ull * job.vertexCount + nameLength + padding + kFrameGroupFixedBytes;
    // The length is stored as a signed 32-bit number. The position length written further down is
    // smaller than the group's, so this test covers it as well.
    if (groupLength > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    // Every group has the same fixed part but for its tick; each frame's
    // group is laid out in one buffer and written at once.
    QByteArray fixed;
    AppendTag(fixed, "FOR4");
    AppendBig<int32_t>(fixed, static_cast<int32_t>(groupLength));
    AppendTag(fixed, "MYCH");
    AppendTag(fixed, "TIME");
    AppendBig<int32_t>(fixed, 4);
    // Remembers where the tick stands; the 0 written next is a placeholder that each frame
    // overwrites in group.
    const qsizetype tickOffset = fixed.size();
    AppendBig<int32_t>(fixed, 0);
    AppendTag(fixed, "CHNM");
    // The stored length includes the terminating zero but not the padding, which ReadMayaCache
    // works out again when it skips the name.
    AppendBig<int32_t>(fixed, static_cast<int32_t>(nameLength + 1));
    fixed.append(channel);
    fixed.append(QByteArray(static_cast<qsizetype>(1 + padding), '\0'));
    AppendTag(fixed, "SIZE");
    AppendBig<int32_t>(fixed, 4);
    AppendBig<int32_t>(fixed, static_cast<int32_t>(job.vertexCount));
    AppendTag(fixed, "FVCA");
    AppendBig<int32_t>(fixed, static_cast<int32_t>(12 * job.vertexCount));
    std::vector<char> group(static_cast<std::size_t>(fixed.size()) + 12ull * job.vertexCount);
    std::memcpy(group.data(), fixed.constData(), static_cast<std::size_t>(fixed.size()));
    const bool written = ForEachFrame(job, [&](uint64_t k, const std::vector<vec3>& positions) {
        qToBigEndian(FrameTick(FrameTime(job, k), job.framesPerSecond, job.timeScale), group.data() + tickOffset);
        StorePositions(group.data() + fixed.size(), positions, true, false);
        return WriteBytes(body, group.data(), group.size());
    });
    // Without the commit, a job that stopped midway does not become the finished file.
    return written && body.commit();
}

bool VertexCacheFile::WritePointCache2(const QString& path, const WriteJob& job)
{
    if (job.first > job.last)
        return false;
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Eleven letters and a zero; the explicit length keeps the zero in the header.
    QByteArray header("POINTCACHE2\0", 12);
    AppendLittle<int32_t>(header, 1);
    AppendLittle<int32_t>(header, static_cast<int32_t>(job.vertexCount));
    // The start is stored as a frame number, not as seconds: time 0.5 at 30 frames a second gives
    // 15.
    AppendLittleFloat(header,
                      std::floor(static_cast<float>(job.framesPerSecond) * FrameTime(job, job.first) + 0.5f));
    // One sample per frame, the factor by which ReadPointCache2 multiplies its frame step.
    AppendLittleFloat(header, 1.0f);
    AppendLittle<int32_t>(header, static_cast<int32_t>(job.last - job.first + 1));
    if (file.write(header) != header.size())
        return false;
    std::vector<char> frame(12ull * job.vertexCount);
    const bool written = ForEachFrame(job, [&](uint64_t, const std::vector<vec3>& positions) {
        StorePositions(frame.data(), positions, false, false);
        return WriteBytes(file, frame.data(), frame.size());
    });
    return written && file.commit();
}

bool VertexCacheFile::WriteMdd(const QString& path, const WriteJob& job, bool withRestFrame)
{
    if (job.first > job.last)
        return false;
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray header;
    // The count leaves out the extra rest frame, so a reader has to be told separately that there
    // is one.
    AppendBig<int32_t>(header, static_cast<int32_t>(job.last - job.first + 1));
    AppendBig<int32_t>(header, static_cast<int32_t>(job.vertexCount));
    // All times stand before the first positions, so they are taken from the job before any frame
    // is fetched.
    for (uint64_t k = job.first; k <= job.last; ++k)
        AppendBigFloat(header, FrameTime(job, k) * job.timeScale);
    if (file.write(header) != header.size())
        return false;
    std::vector<char> frame(12ull * job.vertexCount);
    const bool written = ForEachFrame(job, [&](uint64_t k, const std::vector<vec3>& positions) {
        StorePositions(frame.data(), positions, true, true);
        // The rest frame is the first frame's positions written once more, ahead of the regular
        // copy.
        if (k == job.first && withRestFrame && !WriteBytes(file, frame.data(), frame.size()))
            return false;
        return WriteBytes(file, frame.data(), frame.size());
    });
    return written && file.commit();
}

VertexCacheFile::ReadResult VertexCacheFile::ReadMayaCache(const QString& path, const VertexCacheMapping& mapping,
                                                           float timeScale, const FrameSink& sink,
                                                           const Progress& progress)
{
    Report(progress, 5);
    QFile description(DescriptionPath(path));
    if (!description.open(QIODevice::ReadOnly | QIODevice::Text))
        return ReadResult::kDescriptionMissing;
    MayaDescription range;
    if (!ReadDescription(description, range, progress))
        return ReadResult::kDescriptionInvalid;
    // Whole frames from ticks: 4800 / 200 is frame 24. The rate comes back the same way, 6000 /
    // 200 = 30 frames a second.
    const int32_t firstFrame = range.firstTick / range.ticksPerFrame;
    const int32_t lastFrame = range.lastTick / range.ticksPerFrame;
    const double fps = std::floor(kTicksPerSecond / range.ticksPerFrame + 0.5);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::kOpenFailed;
    CacheInput input(file);
    int32_t groupLength = 0;
    int32_t chunk = 0;
    int32_t tick = 0;
    // The chain stops at the first part that does not fit. The header's own start and end ticks
    // are only stepped over, as the range comes from the description.
    const bool header = input.Tag("FOR4") && input.Big(groupLength) && input.Tag("CACH") && input.Tag("VRSN") &&
                        input.Big(chunk) && chunk == 4 && input.Skip(4) && input.Tag("STIM") && input.Big(chunk) &&
                        chunk == 4 && input.Big(tick) && input.Tag("ETIM") && input.Big(chunk) && chunk == 4 &&
                        input.Big(tick);
    if (!header)
        return ReadResult::kDamaged;
    // Returned before any frame is read; it also keeps the progress formula below from dividing by
    // zero.
    if (firstFrame == lastFrame)
        return ReadResult::kSameStartEnd;

    std::vector<vec3> positions;
    bool any = false;
    uint32_t vertexCount = 0;
    // The counter limits the number of groups and drives the progress, while each time comes from
    // the group's own tick. Its 64 bits let it step past the largest int32_t frame.
    for (int64_t frame = firstFrame; frame <= lastFrame && input.Left() > 0; ++frame) {
        int32_t frameTick = 0;
        int32_t nameLength = 0;
        int32_t count = 0;
        int32_t dataLength = 0;
        const bool opened = input.Tag("FOR4") && input.Big(groupLength);
        // Where the group ends: a cache of several objects holds a channel
        // for each after the first one, which alone is read.
        const qint64 groupEnd = std::max<qint64>(input.Left() - std::max<qint64>(groupLength, 0), 0);
        const bool fixed = opened && input.Tag("MYCH") && input.Tag("TIME") &&
                           input.Big(chunk) && chunk == 4 && input.Big(frameTick) && input.Tag("CHNM") &&
                           input.Big(nameLength) && nameLength > 0 &&
                           input.Skip(static_cast<qint64>(nameLength) + (4 - nameLength % 4) % 4) && input.Tag("SIZE") &&
                           input.Big(chunk) && chunk == 4 && input.Big(count) && count > 0 && input.Tag("FVCA") &&
                           input.Big(dataLength) && static_cast<int64_t>(dataLength) == 12ll * count;
        // A group that does not parse, or whose vertex count differs from the earlier ones, ends
        // the reading; frames already delivered stay valid.
        if (!fixed || (any && static_cast<uint32_t>(count) != vertexCount) ||
            !input.Positions(static_cast<uint32_t>(count), true, mapping, false, positions))
            break;
        vertexCount = static_cast<uint32_t>(count);
        any = true;
        // Tick 3000 at 200 ticks a frame is frame 15, and at 30 frames a second that is 0.5
        // seconds before timeScale.
        const auto time =
            static_cast<float>(static_cast<double>(frameTick) / range.ticksPerFrame * (1.0 / fps) * timeScale);
        if (!sink(positions, time))
            break;
        Report(progress, static_cast<int>(std::floor(75.0 * static_cast<double>(frame - firstFrame) /
                                                         static_cast<double>(lastFrame - firstFrame) +
                                                     15.0)));
        // Steps over the remaining channels so that the next pass starts at a group's tag.
        if (input.Left() > groupEnd && !input.Skip(input.Left() - groupEnd))
            break;
    }
    return any ? ReadResult::kRead : ReadResult::kDamaged;
}

VertexCacheFile::ReadResult VertexCacheFile::ReadPointCache2(const QString& path, const VertexCacheMapping& mapping,
                                                             float framesPerSecond, const FrameSink& sink,
                                                             const Progress& progress)
{
    Report(progress, 5);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::kOpenFailed;
    CacheInput input(file);
    int32_t version = 0;
    int32_t count = 0;
    float start = 0.0f;
    float rate = 0.0f;
    int32_t samples = 0;
    // The 12 signature bytes are skipped without being compared, and the version is read only to
    // get past it.
    if (!input.Skip(12) || !input.Little(version) || !input.Little(count) || !input.Little(start) ||
        !input.Little(rate) || !input.Little(samples) || count <= 0 || samples <= 0)
        return ReadResult::kDamaged;
    // Also catches zero and negative rates. A rate of 25 gives 0.04 seconds a frame.
    const float duration = framesPerSecond < 1e-5f ? kDefaultFrameDuration : 1.0f / framesPerSecond;
    std::vector<vec3> positions;
    bool any = false;
    for (int32_t k = 0; k < samples; ++k) {
        if (!input.Positions(static_cast<uint32_t>(count), false, mapping, false, positions))
            break;
        any = true;
        // start and rate count in frames. With 0.04 seconds a frame, start 10 and rate 1, sample 5
        // falls at 0.4 + 0.2 = 0.6 seconds.
        if (!sink(positions, duration * start + static_cast<float>(k) * duration * rate))
            break;
        Report(progress, static_cast<int>(std::floor(85.0 * k / samples + 5.0)));
    }
    return any ? ReadResult::kRead : ReadResult::kDamaged;
}

VertexCacheFile::ReadResult VertexCacheFile::ReadMdd(const QString& path, const VertexCacheMapping& mapping,
                                                     float timeScale, bool withRestFrame, const FrameSink& sink,
                                                     const Progress& progress)
{
    Report(progress, 5);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::kOpenFailed;
    CacheInput input(file);
    int32_t frameCount = 0;
    int32_t count = 0;
    // The times need four bytes a frame, so a frame count the file cannot hold is refused before
    // the vector below is sized by it.
    if (!input.Big(frameCount) || !input.Big(count) || frameCount <= 0 || count <= 0 ||
        static_cast<int64_t>(frameCount) * 4 > input.Left())
        return ReadResult::kDamaged;
    std::vector<float> times(static_cast<std::size_t>(frameCount));
    for (int32_t i = 0; i < frameCount; ++i) {
        if (!input.Big(times[static_cast<std::size_t>(i)]))
            return ReadResult::kDamaged;
        times[static_cast<std::size_t>(i)] *= timeScale;
        Report(progress, static_cast<int>(std::floor(35.0 * i / frameCount + 5.0)));
    }
    std::vector<vec3> positions;
    // Indexes times apart from i, because the rest frame has no time of its own. With a rest frame
    // and three frames, i runs from 0 to 3 and the passes 1 to 3 take times 0 to 2.
    std::size_t delivered = 0;
    const int32_t positionFrames = frameCount + (withRestFrame ? 1 : 0);
    for (int32_t i = 0; i < positionFrames; ++i) {
        if (!input.Positions(static_cast<uint32_t>(count), true, mapping, true, positions))
            break;
        // The rest frame is read like every other, and its reading shows.
        const int percent = static_cast<int>(std::floor(50.0 * i / frameCount + 40.0));
        if (withRestFrame && i == 0) {
            Report(progress, percent);
            continue;
        }
        // The frame counts as delivered even when the sink answers false, so stopping at the first
        // one still returns kRead.
        if (!sink(positions, times[delivered++]))
            break;
        Report(progress, percent);
    }
    return delivered > 0 ? ReadResult::kRead : ReadResult::kDamaged;
}

namespace {

// Collects every frame the sink is told into out.
VertexCacheFile::FrameSink Collect(VertexCacheFrames& out)
{
    // Holds out by reference, so the sink must not outlive it. The positions are copied because
    // the readers reuse their vector for the next frame.
    return [&out](const std::vector<vec3>& positions, float time) {
        out.vertexCount = static_cast<uint32_t>(positions.size());
        out.frames.push_back(positions);
        out.times.push_back(time);
        return true;
    };
}

}  // namespace

VertexCacheFile::ReadResult VertexCacheFile::ReadMayaCache(const QString& path, const VertexCacheMapping& mapping,
                                                           float timeScale, VertexCacheFrames& out,
                                                           const Progress& progress)
{
    // Emptied first, so even a failed read leaves no frames from an earlier file.
    out = VertexCacheFrames();
    return ReadMayaCache(path, mapping, timeScale, Collect(out), progress);
}

VertexCacheFile::ReadResult VertexCacheFile::ReadPointCache2(const QString& path, const VertexCacheMapping& mapping,
                                                             float framesPerSecond, VertexCacheFrames& out,
                                                             const Progress& progress)
{
    // If the file breaks off, the frames collected so far stay in out and the result is kRead.
    out = VertexCacheFrames();
    return ReadPointCache2(path, mapping, framesPerSecond, Collect(out), progress);
}

VertexCacheFile::ReadResult VertexCacheFile::ReadMdd(const QString& path, const VertexCacheMapping& mapping,
                                                     float timeScale, bool withRestFrame, VertexCacheFrames& out,
                                                     const Progress& progress)
{
    // The rest frame never reaches the collecting sink, so frames and times stay the same length
    // and share their index.
    out = VertexCacheFrames();
    return ReadMdd(path, mapping, timeScale, withRestFrame, Collect(out), progress);
}

}  // namespace Tandrel
