/*
 * Tests the writing and reading of vertex caches in three formats: Maya's .mc body with its XML
 * description, PointCache2 and MDD. One formula, VertexCachePosition, feeds the write jobs and
 * also predicts what must be read back. Written files are compared with bytes assembled here by
 * small endian helpers, so an error shared by writer and reader cannot cancel out. Damaged files
 * are then fed to the readers. The second half runs the same files through the scene's imports and
 * checks the animations, messages and progress that result; these go through the Library
 * singleton, which the fixture resets after each test.
 */
#include "Common/VertexCacheFile.h"

#include "Cloth/Solver/InteractiveMesh.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"
#include "Common/TRProgressManager.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace Tandrel {
namespace {

// Frame k of the test animation: vertex i at (k + i, 2k - i, 10 + k).
vec3 VertexCachePosition(uint64_t k, uint32_t i)
{
    // For example, frame 10 and vertex 1 give (11, 19, 20). Frame and vertex enter each axis
    // differently, so swapped axes or a frame off by one change the result. The values are small
    // whole numbers that a float holds exactly, which is why some tests can compare with
    // EXPECT_EQ.
    const auto f = static_cast<float>(k);
    const auto v = static_cast<float>(i);
    return vec3(f + v, 2.0f * f - v, 10.0f + f);
}

// Frames 0..19 at 30 fps, two vertices each.
VertexCacheFile::WriteJob VertexCacheJob(uint64_t first, uint64_t last, uint32_t vertexCount = 2)
{
    // Both first and last are included: 10 and 12 make three frames. The time table always has 20
    // entries and is indexed by the absolute frame number, so last must stay below 20.
    VertexCacheFile::WriteJob job;
    job.first = first;
    job.last = last;
    job.vertexCount = vertexCount;
    for (int k = 0; k < 20; ++k)
        job.frameTimes.push_back(static_cast<float>(k) / 30.0f);
    // The count is captured by value because the job outlives this function's parameters. The
    // source appends and does not clear, so a frame has the right length only when out arrives
    // empty.
    job.source = [vertexCount](uint64_t k, std::vector<vec3>& out) {
        for (uint32_t i = 0; i < vertexCount; ++i)
            out.push_back(VertexCachePosition(k, i));
        return true;
    };
    return job;
}

QByteArray VertexCacheRead(const QString& path)
{
    // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value. If
    // the file does not open, the failure is recorded and the result is empty.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void VertexCacheWriteBytes(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates an existing file, so writing a shorter body over a cache leaves none of
    // its old bytes behind. The tests that cut or replace a file in place depend on this.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The highest byte comes first: 40 becomes 00 00 00 28 in hex. The explicit length of 4 keeps zero
// bytes, at which a plain C string would end.
QByteArray VertexCacheBig(int32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray VertexCacheBigFloat(float value)
{
    // The float's bits are copied unchanged into an integer, which then goes through the same byte
    // order step: 1.0 becomes 3F 80 00 00. A cast would convert the number instead of keeping its
    // bits.
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return VertexCacheBig(bits);
}

// The counterpart for PointCache2, lowest byte first: 1 becomes 01 00 00 00.
QByteArray VertexCacheLittle(int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray VertexCacheLittleFloat(float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return VertexCacheLittle(bits);
}

// Frame f of the result is compared with frame first + f of the job. The number of frames is not
// checked here, and an empty result with the right vertex count would pass, so callers assert
// frames.size() beforehand.
void ExpectFramesOfJob(const VertexCacheFrames& read, uint64_t first, uint32_t vertexCount)
{
    ASSERT_EQ(read.vertexCount, vertexCount);
    for (std::size_t f = 0; f < read.frames.size(); ++f) {
        ASSERT_EQ(read.frames[f].size(), vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            const vec3 expected = VertexCachePosition(first + f, i);
            EXPECT_FLOAT_EQ(read.frames[f][i].x, expected.x);
            EXPECT_FLOAT_EQ(read.frames[f][i].y, expected.y);
            EXPECT_FLOAT_EQ(read.frames[f][i].z, expected.z);
        }
    }
}

TEST(VertexCacheFileTest, MayaTicks)
{
    // Maya counts 6000 ticks to the second: 6000 / 30 is 200 and 6000 / 24 is 250. FrameTick turns
    // a time into ticks, so half a second is 15 frames of 200, or 3000. Its last argument scales
    // the result, as the doubled 12000 shows.
    EXPECT_EQ(VertexCacheFile::TicksPerFrame(30), 200);
    EXPECT_EQ(VertexCacheFile::TicksPerFrame(24), 250);
    EXPECT_EQ(VertexCacheFile::FrameTick(0.5f, 30, 1.0f), 3000);
    EXPECT_EQ(VertexCacheFile::FrameTick(1.0f, 30, 1.0f), 6000);
    EXPECT_EQ(VertexCacheFile::FrameTick(1.0f, 30, 2.0f), 12000);
}

TEST(VertexCacheFileTest, MayaCacheBodyMatchesItsLayout)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coat.mc"));
    // "abcde" + "Shape": a channel name of ten bytes.
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(path, {QStringLiteral("abcde"), QStringLiteral("back")},
                                                VertexCacheJob(10, 12)));
    // The file header is 48 bytes. The size of 40 leaves out the FOR4 tag and the size itself: 4
    // for CACH and 12 each for VRSN, STIM and ETIM. Start and end are ticks, 10 * 200 and 12 *
    // 200.
    QByteArray expected = "FOR4" + VertexCacheBig(40) + "CACH" + "VRSN" + VertexCacheBig(4) + QByteArray("0.1\0", 4) +
                          "STIM" + VertexCacheBig(4) + VertexCacheBig(2000) + "ETIM" + VertexCacheBig(4) +
                          VertexCacheBig(2400);
    for (int k = 10; k <= 12; ++k) {
        // The group size is 80: 24 for two positions, 10 for the name, 1 of padding, and 45 for
        // the tags, sizes, fixed fields and the name's zero byte. CHNM states 11, the name with
        // its zero byte but without the padding that fills it up to 12. Only the first object's
        // channel is in the body.
        expected += "FOR4" + VertexCacheBig(12 * 2 + 10 + 1 + 45) + "MYCH" + "TIME" + VertexCacheBig(4) +
                    VertexCacheBig(200 * k) + "CHNM" + VertexCacheBig(11) + QByteArray("abcdeShape\0\0", 12) + "SIZE" +
                    VertexCacheBig(4) + VertexCacheBig(2) + "FVCA" + VertexCacheBig(24);
        for (uint32_t i = 0; i < 2; ++i) {
            const vec3 p = VertexCachePosition(static_cast<uint64_t>(k), i);
            expected += VertexCacheBigFloat(p.x) + VertexCacheBigFloat(p.y) + VertexCacheBigFloat(p.z);
        }
    }
    EXPECT_EQ(VertexCacheRead(path), expected);

    const QByteArray xml = VertexCacheRead(folder.filePath(QStringLiteral("coat.xml")));
    // Both names do appear in the description, each in a Channels element of its own, although the
    // body carries one channel. The range is in ticks, like STIM and ETIM.
    EXPECT_TRUE(xml.contains("  <time Range=\"2000-2400\"/>\n"));
    EXPECT_TRUE(xml.contains("  <cacheTimePerFrame TimePerFrame=\"200\"/>\n"));
    EXPECT_TRUE(xml.contains("    <channel0 ChannelName=\"abcdeShape\""));
    EXPECT_TRUE(xml.contains("    <channel1 ChannelName=\"backShape\""));
    EXPECT_EQ(xml.count("<Channels>"), 2);

    VertexCacheFrames read;
    // The reader is given only the .mc path and finds coat.xml beside it. Times come back in
    // seconds: 2000 ticks at 6000 to the second are 10 / 30.
    ASSERT_EQ(VertexCacheFile::ReadMayaCache(path, {}, 1.0f, read), VertexCacheFile::ReadResult::kRead);
    ASSERT_EQ(read.frames.size(), 3u);
    ExpectFramesOfJob(read, 10, 2);
    EXPECT_FLOAT_EQ(read.times[0], 10.0f / 30.0f);
    EXPECT_FLOAT_EQ(read.times[2], 12.0f / 30.0f);
}

// A cache of two objects, as another package writes it: each frame group
// holds a channel per object. The first object's channel is the one read,
// frame after frame.
TEST(VertexCacheFileTest, AMayaCacheOfSeveralObjectsReadsTheFirstChannelOfEveryFrame)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pair.mc"));
    // This call is made for its description file, pair.xml. The body it writes is replaced below
    // by one built by hand with two channels in each group.
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(path, {QStringLiteral("a"), QStringLiteral("b")},
                                                VertexCacheJob(10, 12, 3)));
    // Builds one channel block. The name must have exactly six characters, since six are copied
    // and two zero bytes added to reach 8. A block takes 36 bytes plus 12 per vertex.
    const auto channel = [](const char* name, uint64_t k, uint32_t count) {
        // "aShape" and a zero byte: seven bytes and one of padding.
        QByteArray bytes = "CHNM" + VertexCacheBig(7) + QByteArray(name, 6) + QByteArray(2, '\0') + "SIZE" +
                           VertexCacheBig(4) + VertexCacheBig(static_cast<int32_t>(count)) + "FVCA" +
                           VertexCacheBig(static_cast<int32_t>(12 * count));
        for (uint32_t i = 0; i < count; ++i) {
            // The second object lies elsewhere.
            const vec3 p = VertexCachePosition(k, i) + (name[0] == 'b' ? vec3(500, 500, 500) : vec3(0, 0, 0));
            bytes += VertexCacheBigFloat(p.x) + VertexCacheBigFloat(p.y) + VertexCacheBigFloat(p.z);
        }
        return bytes;
    };
    QByteArray body = "FOR4" + VertexCacheBig(40) + "CACH" + "VRSN" + VertexCacheBig(4) + QByteArray("0.1\0", 4) +
                      "STIM" + VertexCacheBig(4) + VertexCacheBig(2000) + "ETIM" + VertexCacheBig(4) +
                      VertexCacheBig(2400);
    for (uint64_t k = 10; k <= 12; ++k) {
        // The first channel has three vertices and the second two, 500 away on each axis, so a
        // reader that took the wrong channel or joined them would fail on both count and position.
        // The group size covers everything after the size field: 4 + 12 + 72 + 60 = 148.
        const QByteArray group = "MYCH" + ("TIME" + VertexCacheBig(4) + VertexCacheBig(static_cast<int32_t>(200 * k))) +
                                 channel("aShape", k, 3) + channel("bShape", k, 2);
        body += "FOR4" + VertexCacheBig(static_cast<int32_t>(group.size())) + group;
    }
    VertexCacheWriteBytes(path, body);

    VertexCacheFrames read;
    ASSERT_EQ(VertexCacheFile::ReadMayaCache(path, {}, 1.0f, read), VertexCacheFile::ReadResult::kRead);
    ASSERT_EQ(read.frames.size(), 3u);
    ExpectFramesOfJob(read, 10, 3);
    ASSERT_EQ(read.times.size(), 3u);
    EXPECT_FLOAT_EQ(read.times[2], 12.0f / 30.0f);
}

TEST(VertexCacheFileTest, ElevenByteChannelNameHasNoPadding)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coat.mc"));
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(path, {QStringLiteral("abcdef")}, VertexCacheJob(0, 1)));
    const QByteArray body = VertexCacheRead(path);
    // Offsets start after the 48 byte header. In a frame group the size is at 4, the CHNM length
    // at 28 and the name at 32. Eleven characters and the zero byte fill 12 exactly, so SIZE
    // follows at 44 with no padding between; the ten letter name of the layout test needed one
    // more byte.
    EXPECT_EQ(body.mid(48 + 4, 4), VertexCacheBig(12 * 2 + 11 + 45));
    EXPECT_EQ(body.mid(48 + 28, 4), VertexCacheBig(12));
    EXPECT_EQ(body.mid(48 + 32, 12), QByteArray("abcdefShape\0", 12));
    EXPECT_EQ(body.mid(48 + 44, 4), QByteArray("SIZE"));
}

TEST(VertexCacheFileTest, PointCache2HeaderAndRoundTrip)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coat.pc2"));
    ASSERT_TRUE(VertexCacheFile::WritePointCache2(path, VertexCacheJob(10, 12)));
    const QByteArray bytes = VertexCacheRead(path);
    // The header is 32 bytes: 12 of signature, then version, point count, start frame, sampling
    // step and sample count at 4 each. Every sample adds 2 * 12 bytes, so three samples make 104.
    ASSERT_EQ(bytes.size(), 32 + 3 * 24);
    EXPECT_EQ(bytes.left(12), QByteArray("POINTCACHE2\0", 12));
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 12), 1);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 16), 2);
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 20), 10.0f);
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 24), 1.0f);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 28), 3);

    VertexCacheFrames read;
    // PointCache2 stores a start frame and no times, so the reader needs the frame rate to work
    // them out: sample 1 is frame 11, at 11 / 30 seconds.
    ASSERT_EQ(VertexCacheFile::ReadPointCache2(path, {}, 30.0f, read), VertexCacheFile::ReadResult::kRead);
    ASSERT_EQ(read.frames.size(), 3u);
    ExpectFramesOfJob(read, 10, 2);
    EXPECT_FLOAT_EQ(read.times[1], 11.0f / 30.0f);

    // More samples announced than held: only the complete ones; fps 0 is 30.
    VertexCacheWriteBytes(path, bytes.left(bytes.size() - 5));
    // Of the 99 bytes left, 67 follow the header, which is two frames of 24 and a remainder that
    // is dropped. The same result object is used again, so a count of 2 also shows that the
    // earlier three frames were replaced and not added to.
    ASSERT_EQ(VertexCacheFile::ReadPointCache2(path, {}, 0.0f, read), VertexCacheFile::ReadResult::kRead);
    EXPECT_EQ(read.frames.size(), 2u);
    EXPECT_NEAR(read.times[0], 10.0f * 0.03333333f, 1e-5f);
}

TEST(VertexCacheFileTest, MddWithRestFrameRoundTrips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool rest : {true, false}) {
        SCOPED_TRACE(rest);
        const QString path = folder.filePath(rest ? QStringLiteral("max.mdd") : QStringLiteral("lw.mdd"));
        ASSERT_TRUE(VertexCacheFile::WriteMdd(path, VertexCacheJob(0, 2), rest));
        const QByteArray bytes = VertexCacheRead(path);
        // Eight bytes of counts, three times, then the position frames: 116 bytes with the rest
        // frame and 92 without.
        EXPECT_EQ(bytes.size(), 8 + 3 * 4 + (rest ? 4 : 3) * 24);
        // The header says 3 in both kinds, so the file does not announce its rest frame. The
        // reader has to be told by the rest argument, and a wrong one would shift the frames by
        // one.
        EXPECT_EQ(bytes.left(8), VertexCacheBig(3) + VertexCacheBig(2));
        // The times follow the two counts, so this is the second one. Positions begin at byte 20.
        EXPECT_EQ(bytes.mid(8 + 4, 4), VertexCacheBigFloat(1.0f / 30.0f));
        // z is stored negated.
        EXPECT_EQ(bytes.mid(20 + 8, 4), VertexCacheBigFloat(-10.0f));

        VertexCacheFrames read;
        ASSERT_EQ(VertexCacheFile::ReadMdd(path, {}, 1.0f, rest, read), VertexCacheFile::ReadResult::kRead);
        ASSERT_EQ(read.frames.size(), 3u);
        // The reader has to turn z back and leave the rest frame out, otherwise the positions
        // would not match the job again.
        ExpectFramesOfJob(read, 0, 2);
        EXPECT_FLOAT_EQ(read.times[2], 2.0f / 30.0f);
    }
}

// Three frames: the opening 5, one report per time, then one per position
// frame read, the rest frame of the Maya/3ds Max kind among them.
TEST(VertexCacheFileTest, MddReportsEveryPositionFrameItReads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The times run from 5 in steps of 35 / 3 and the positions from 40 in steps of 50 / 3, each
    // cut to a whole number: 5, 16, 28, then 40, 56, 73. A rest frame adds a fourth position
    // report while the step stays the same, which gives 90.
    const struct {
        bool rest;
        std::vector<int> percents;
    } cases[] = {
        {false, {5, 5, 16, 28, 40, 56, 73}},
        {true, {5, 5, 16, 28, 40, 56, 73, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        const QString path = folder.filePath(c.rest ? QStringLiteral("max.mdd") : QStringLiteral("lw.mdd"));
        ASSERT_TRUE(VertexCacheFile::WriteMdd(path, VertexCacheJob(0, 2), c.rest));
        std::vector<int> shown;
        VertexCacheFrames read;
        const auto note = [&shown](int percent) { shown.push_back(percent); };
        ASSERT_EQ(VertexCacheFile::ReadMdd(path, {}, 1.0f, c.rest, read, note), VertexCacheFile::ReadResult::kRead);
        EXPECT_EQ(read.frames.size(), 3u);
        EXPECT_EQ(shown, c.percents);
    }
}

// Every byte of the PC2 and both MDD kinds, with a mapping that picks,
// negates and scales: the frames are built in one buffer each now, and
// must come out as the formats lay them down.
TEST(VertexCacheFileTest, PointCacheAndMddBodiesByteForByte)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    VertexCacheFile::WriteJob job = VertexCacheJob(10, 12);
    // Doubles everything, swaps y with z and negates the new y. Frame 10, vertex 1 goes from (11,
    // 19, 20) to (22, -40, 38).
    job.mapping = VertexCacheMapping{2.0f, {0, 2, 1}, {false, true, false}};
    const auto mapped = [&job](uint64_t k, uint32_t i) { return job.mapping.Apply(VertexCachePosition(k, i)); };

    QByteArray pc2 = QByteArray("POINTCACHE2\0", 12) + VertexCacheLittle(1) + VertexCacheLittle(2) +
                     VertexCacheLittleFloat(10.0f) + VertexCacheLittleFloat(1.0f) + VertexCacheLittle(3);
    QByteArray mddFrames;
    // Both bodies are built from the same mapped positions. MDD negates z on top of the mapping,
    // so the 38 of the example is stored as -38 there and as 38 in PointCache2.
    for (uint64_t k = 10; k <= 12; ++k) {
        for (uint32_t i = 0; i < 2; ++i) {
            const vec3 p = mapped(k, i);
            pc2 += VertexCacheLittleFloat(p.x) + VertexCacheLittleFloat(p.y) + VertexCacheLittleFloat(p.z);
            mddFrames += VertexCacheBigFloat(p.x) + VertexCacheBigFloat(p.y) + VertexCacheBigFloat(-p.z);
        }
    }
    QByteArray mddHead = VertexCacheBig(3) + VertexCacheBig(2);
    for (int k = 10; k <= 12; ++k)
        mddHead += VertexCacheBigFloat(static_cast<float>(k) / 30.0f);
    // The rest frame repeats the first frame written, here frame 10, whose two positions take 24
    // bytes. It gets no entry among the times.
    const QByteArray restFrame = mddFrames.left(24);

    const QString pc2Path = folder.filePath(QStringLiteral("coat.pc2"));
    const QString maxPath = folder.filePath(QStringLiteral("max.mdd"));
    const QString standardPath = folder.filePath(QStringLiteral("standard.mdd"));
    ASSERT_TRUE(VertexCacheFile::WritePointCache2(pc2Path, job));
    ASSERT_TRUE(VertexCacheFile::WriteMdd(maxPath, job, true));
    ASSERT_TRUE(VertexCacheFile::WriteMdd(standardPath, job, false));
    EXPECT_EQ(VertexCacheRead(pc2Path), pc2);
    EXPECT_EQ(VertexCacheRead(maxPath), mddHead + restFrame + mddFrames);
    EXPECT_EQ(VertexCacheRead(standardPath), mddHead + mddFrames);
}

// The readers hand frames on one at a time; a sink that has enough stops
// the read, which still counts as read.
TEST(VertexCacheFileTest, SinkTakesFramesOneByOneAndMayStop)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coat.pc2"));
    ASSERT_TRUE(VertexCacheFile::WritePointCache2(path, VertexCacheJob(0, 4, 3)));
    std::vector<float> times;
    // This call passes a function in place of a VertexCacheFrames. Returning false ends the read:
    // the first frame leaves one time and returns true, the second leaves two and returns false,
    // so the other three of the five frames never arrive.
    const auto result = VertexCacheFile::ReadPointCache2(path, {}, 30.0f,
                                                         [&times](const std::vector<vec3>& positions, float time) {
                                                             EXPECT_EQ(positions.size(), 3u);
                                                             times.push_back(time);
                                                             return times.size() < 2;
                                                         });
    EXPECT_EQ(result, VertexCacheFile::ReadResult::kRead);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_FLOAT_EQ(times[1], 1.0f / 30.0f);
}

TEST(VertexCacheFileTest, MappingChoosesNegatesAndScales)
{
    // The fields are the scale, the source axis for each target axis, and whether that target is
    // negated. For (1, 2, 3): x is 2 * 1, y takes the old z and becomes -2 * 3, z takes the old y
    // and becomes 2 * 2. The sign belongs to the target axis; tied to the source axis it would
    // have made z negative.
    const VertexCacheMapping mapping{2.0f, {0, 2, 1}, {false, true, false}};
    const vec3 mapped = mapping.Apply(vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(mapped.x, 2.0f);
    EXPECT_FLOAT_EQ(mapped.y, -6.0f);
    EXPECT_FLOAT_EQ(mapped.z, 4.0f);
}

TEST(VertexCacheFileTest, MayaDescriptionRefusals)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coat.mc"));
    VertexCacheFrames read;
    // Neither file exists yet, and the missing description is what gets reported.
    EXPECT_EQ(VertexCacheFile::ReadMayaCache(path, {}, 1.0f, read), VertexCacheFile::ReadResult::kDescriptionMissing);
    // A job of one frame writes the same tick as start and end. The writer accepts that and the
    // reader refuses it, with a result of its own.
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(path, {QStringLiteral("a")}, VertexCacheJob(4, 4)));
    EXPECT_EQ(VertexCacheFile::ReadMayaCache(path, {}, 1.0f, read), VertexCacheFile::ReadResult::kSameStartEnd);

    const QString xmlPath = folder.filePath(QStringLiteral("coat.xml"));
    const char* descriptions[] = {
        "<Autodesk_Cache_File><time Range=\"0-400\"/></Autodesk_Cache_File>",
        "<Autodesk_Cache_File><time Range=\"0-2-4\"/><cacheTimePerFrame TimePerFrame=\"200\"/></Autodesk_Cache_File>",
        "<Autodesk_Cache_File><time Range=\"0-400\"/><cacheTimePerFrame TimePerFrame=\"0\"/></Autodesk_Cache_File>",
        "<Autodesk_Cache_File><time Range=\"x-y\"/><cacheTimePerFrame TimePerFrame=\"200\"/></Autodesk_Cache_File>",
        "<Autodesk_Cache_File><time",
    };
    // Only the description changes from round to round; the body stays as written above. The cases
    // are a missing time per frame, a range of three parts, a time per frame of zero, a range
    // without numbers, and XML that breaks off.
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        VertexCacheWriteBytes(xmlPath, description);
        EXPECT_EQ(VertexCacheFile::ReadMayaCache(path, {}, 1.0f, read),
                  VertexCacheFile::ReadResult::kDescriptionInvalid);
    }
}

// Every truncation and many bit flips of each cache: a refusal or frames
// that all hold the announced number of positions, and never more data
// than the file could carry.
TEST(VertexCacheFileTest, DamagedCachesAreRefusedOrReadWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString mc = folder.filePath(QStringLiteral("c.mc"));
    const QString pc2 = folder.filePath(QStringLiteral("c.pc2"));
    const QString mdd = folder.filePath(QStringLiteral("c.mdd"));
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(mc, {QStringLiteral("cloth")}, VertexCacheJob(0, 3, 3)));
    ASSERT_TRUE(VertexCacheFile::WritePointCache2(pc2, VertexCacheJob(0, 3, 3)));
    ASSERT_TRUE(VertexCacheFile::WriteMdd(mdd, VertexCacheJob(0, 3, 3), true));
    const QString damaged = folder.filePath(QStringLiteral("d.mc"));
    // The Maya reader looks for the description under the body's name, so d.mc needs an intact
    // d.xml. The damage then lies in the body alone.
    QFile::copy(folder.filePath(QStringLiteral("c.xml")), folder.filePath(QStringLiteral("d.xml")));

    // Writes the bytes over d.mc and calls the reader that belongs to kind. The PointCache2 and
    // MDD readers are given the same .mc name.
    const auto check = [&damaged](int kind, const QByteArray& bytes) {
        VertexCacheWriteBytes(damaged, bytes);
        VertexCacheFrames read;
        VertexCacheFile::ReadResult result = VertexCacheFile::ReadResult::kRead;
        if (kind == 0)
            result = VertexCacheFile::ReadMayaCache(damaged, {}, 1.0f, read);
        else if (kind == 1)
            result = VertexCacheFile::ReadPointCache2(damaged, {}, 30.0f, read);
        else
            result = VertexCacheFile::ReadMdd(damaged, {}, 1.0f, true, read);
        if (result != VertexCacheFile::ReadResult::kRead) {
            // Only a refused Maya cache must leave the frames empty. For the other two kinds this
            // check passes whatever the result holds.
            EXPECT_TRUE(read.frames.empty() || kind != 0);
            return;
        }
        ASSERT_FALSE(read.frames.empty());
        EXPECT_EQ(read.frames.size(), read.times.size());
        // Each position takes 12 bytes in the file. A flipped bit in a count may announce millions
        // of vertices, but the frames handed back must still fit in the bytes that were there:
        // four frames of three vertices need 144.
        EXPECT_LE(static_cast<qsizetype>(read.frames.size()) * read.vertexCount * 12, bytes.size());
        for (const std::vector<vec3>& frame : read.frames)
            EXPECT_EQ(frame.size(), read.vertexCount);
    };
    // The fixed seed makes the flips the same in every run, so a failure can be repeated.
    std::mt19937 random(1141);
    int kind = 0;
    // The order of this list has to match the numbers in check, since kind simply counts along.
    for (const QString& source : {mc, pc2, mdd}) {
        const QByteArray bytes = VertexCacheRead(source);
        // Goes from the empty file to one byte short of the whole. The flip rounds after it change
        // 1, 2 or 3 bits in turn.
        for (qsizetype length = 0; length < bytes.size(); ++length)
            check(kind, bytes.left(length));
        for (int round = 0; round < 300; ++round)
            check(kind, ::Tandrel::Test::FlipRandomBits(bytes, 1 + round % 3, random));
        ++kind;
    }
}

// The imports onto a mesh of the scene.
class VertexCacheImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_scene = std::make_unique<SceneGraph>();
    }
    void TearDown() override
    {
        // The motion controller and the import settings belong to the Library singleton and
        // outlive the test. Left as they are, a later test would find the old animations when it
        // counts, or the settings of an earlier import.
        AnimationController& motion = Library::Instance().GetMotionController();
        motion.Clear();
        motion.Reset();
        motion.SetFramesPerSecond(30);
        Library::Instance().GetImportSettings() = ImportSettings();
    }
    // A mesh of count vertices in a row, one triangle per three.
    void MakeTarget(InteractiveMesh& mesh, uint32_t count)
    {
        // The y values alternate between 0 and 1, so vertices 0 to 2 form a triangle with an area
        // and not a line.
        std::vector<float> values;
        for (uint32_t i = 0; i < count; ++i)
            values.insert(values.end(), {static_cast<float>(i), static_cast<float>(i % 2), 0.0f});
        // The triangle refers to vertices 0 to 2, so count has to be at least 3.
        const std::vector<uint32_t> corners = {0, 1, 2};
        ASSERT_TRUE(mesh.Init(count, values, 3, corners));
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SceneGraph> m_scene;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

TEST_F(VertexCacheImportTest, PointCacheBecomesAnAnimationOfTheTarget)
{
    const QString path = m_folder.filePath(QStringLiteral("take.pc2"));
    ASSERT_TRUE(VertexCacheFile::WritePointCache2(path, VertexCacheJob(0, 4, 3)));
    InteractiveMesh target;
    MakeTarget(target, 3);
    // Scale 1, axes in the order 0, 1, 2 and no negation leave the positions unchanged. The last
    // argument is the frame rate that turns the file's start frame into times.
    m_scene->ImportPointCache2(path, &target, 1.0f, 0, 1, 2, false, false, false, 30.0f);
    EXPECT_TRUE(m_messages.Messages().empty());
    AnimationController& motion = Library::Instance().GetMotionController();
    // Asserted and not just expected, because the next line asks for animation 0. The cast then
    // gives null for an animation of another kind.
    ASSERT_EQ(motion.GetAnimationCount(), 1u);
    auto* animation = dynamic_cast<DeformableBodyAnimation*>(motion.GetAnimation(0));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetName(), QStringLiteral("take.pc2"));
    EXPECT_EQ(animation->GetFrameTimes().size(), 5u);
    EXPECT_EQ(motion.GetFramesPerSecond(), 30);
    EXPECT_EQ(Library::Instance().GetImportSettings().m_pointCacheShapeName, QStringLiteral("PLZ"));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentMotion).GetFilePath(), path);
}

// Imported frames land in the animation's frame file as they are read: a
// cache cut inside its last frame gives every complete frame, in order,
// with its time, and an MDD's rest frame is left out.
TEST_F(VertexCacheImportTest, EveryCompleteFrameReachesTheAnimation)
{
    const QString pc2 = m_folder.filePath(QStringLiteral("cut.pc2"));
    ASSERT_TRUE(VertexCacheFile::WritePointCache2(pc2, VertexCacheJob(2, 6, 3)));
    const QByteArray whole = VertexCacheRead(pc2);
    // Five frames of 36 bytes after a 32 byte header make 212. Without the last 7 bytes, 173
    // remain after the header: four whole frames and a part that must not reach the animation.
    VertexCacheWriteBytes(pc2, whole.left(whole.size() - 7));
    const QString mdd = m_folder.filePath(QStringLiteral("rest.mdd"));
    ASSERT_TRUE(VertexCacheFile::WriteMdd(mdd, VertexCacheJob(2, 6, 3), true));
    InteractiveMesh target;
    MakeTarget(target, 3);
    struct Case {
        const char* name;
        std::function<void()> run;
        uint64_t frames;
        float firstTime;
    };
    const Case cases[] = {
        {"pc2 cut in its last frame",
         [&] { m_scene->ImportPointCache2(pc2, &target, 1.0f, 0, 1, 2, false, false, false, 30.0f); }, 4,
         2.0f / 30.0f},
        {"mdd with its rest frame",
         [&] { m_scene->ImportMdd(mdd, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f, true); }, 5,
         2.0f / 30.0f},
    };
    AnimationController& motion = Library::Instance().GetMotionController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start with no animation and no message, since the checks below expect
        // exactly one animation and read it at index 0.
        motion.Clear();
        m_messages.Clear();
        c.run();
        EXPECT_TRUE(m_messages.Messages().empty());
        ASSERT_EQ(motion.GetAnimationCount(), 1u);
        auto* animation = dynamic_cast<DeformableBodyAnimation*>(motion.GetAnimation(0));
        ASSERT_NE(animation, nullptr);
        // The job runs from frame 2 to 6, so the MDD gives five frames. A rest frame let through
        // would make it six.
        ASSERT_EQ(animation->GetFrameTimes().size(), c.frames);
        EXPECT_FLOAT_EQ(animation->GetFrameTimes().front(), c.firstTime);
        EXPECT_FLOAT_EQ(animation->GetStartTime(), c.firstTime);
        EXPECT_FLOAT_EQ(animation->GetEndTime(), animation->GetFrameTimes().back());
        // ReadFrame fills memory that the caller provides, so the buffer must have room for all
        // three vertices before the call.
        std::vector<vec3> frame(3);
        // Frame 0 of the animation is frame 2 of the job, hence 2 + k. The comparison is exact:
        // the positions are small whole numbers, and undoing the MDD sign loses nothing.
        for (uint64_t k = 0; k < c.frames; ++k) {
            ASSERT_TRUE(animation->ReadFrame(k, frame.data()));
            for (uint32_t i = 0; i < 3; ++i)
                EXPECT_EQ(frame[i], VertexCachePosition(2 + k, i)) << "frame " << k << " vertex " << i;
        }
    }
}

// The progress of an import as the window shows it: the Maya cache's
// description walked element by element, and a refused file ending as a
// finished import does.
TEST_F(VertexCacheImportTest, ImportsShowTheirProgressToTheEnd)
{
    const QString good = m_folder.filePath(QStringLiteral("walk.mc"));
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(good, {QStringLiteral("a")}, VertexCacheJob(0, 2, 3)));
    const QString still = m_folder.filePath(QStringLiteral("still.mc"));
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(still, {QStringLiteral("a")}, VertexCacheJob(3, 3, 3)));
    const QString bodyless = m_folder.filePath(QStringLiteral("bodyless.mc"));
    // Copies only the description to the new name and writes no .mc beside it. The import gets
    // past the XML and fails on the body.
    ASSERT_TRUE(QFile::copy(VertexCacheFile::DescriptionPath(good), VertexCacheFile::DescriptionPath(bodyless)));
    InteractiveMesh target;
    MakeTarget(target, 3);
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    // The Library is one object for the whole program, so an earlier test may already have made
    // the manager.
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    // The percentages listed for the Maya cache follow 5 + 10 * n / 7, cut to whole numbers, for n
    // from 0 to 7: n = 3 gives 9.28 and shows as 9. This is why 5 appears twice, once as the
    // opening report and once for n = 0. An empty start list means that only the last report is
    // compared.
    const struct {
        const char* name;
        std::function<void()> run;
        QStringList start;
        const char* last;
    } cases[] = {
        // The opening 5, then one report after each of the seven elements
        // under the root: cacheType, time, cacheTimePerFrame, cacheVersion,
        // two extra and one Channels.
        {"maya cache", [&] { m_scene->ImportMayaCache(good, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f); },
         {"progress Import Maya Cache 5", "progress Import Maya Cache 5", "progress Import Maya Cache 6",
          "progress Import Maya Cache 7",
          "progress Import Maya Cache 9", "progress Import Maya Cache 10", "progress Import Maya Cache 12",
          "progress Import Maya Cache 13", "progress Import Maya Cache 15"},
         "progress Complete 100"},
        {"same start and end", [&] { m_scene->ImportMayaCache(still, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f); },
         {}, "progress Complete 100"},
        {"no body", [&] { m_scene->ImportMayaCache(bodyless, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f); },
         {}, "progress Complete 100"},
        {"no description",
         [&] {
             m_scene->ImportMayaCache(m_folder.filePath(QStringLiteral("none.mc")), &target, 1.0f, 0, 1, 2, false,
                                      false, false, 1.0f);
         },
         {}, "progress Complete 100"},
        {"no point cache",
         [&] {
             m_scene->ImportPointCache2(m_folder.filePath(QStringLiteral("none.pc2")), &target, 1.0f, 0, 1, 2, false,
                                        false, false, 30.0f);
         },
         {}, "progress Complete 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before Begin, so that the log holds the reports of this run and nothing from the
        // case before it.
        displays.ClearLog();
        library.GetProgressManager()->Begin(false);
        c.run();
        library.GetProgressManager()->End();
        const QStringList shown = displays.Log().filter(QStringLiteral("progress "));
        // Has to stop the test here, because back() below must not be called on an empty list.
        ASSERT_FALSE(shown.isEmpty());
        // Joined into one string so that a mismatch prints as readable text. If fewer reports were
        // shown than expected, mid() returns a shorter list and the comparison fails in the
        // ordinary way.
        EXPECT_EQ(shown.mid(0, c.start.size()).join(QLatin1Char('|')).toStdString(),
                  c.start.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(shown.back().toStdString(), c.last) << shown.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(VertexCacheImportTest, RefusedImportsCreateNothing)
{
    const QString mdd = m_folder.filePath(QStringLiteral("take.mdd"));
    // Four vertices in each frame against the three of the target. The file itself is well formed,
    // so only the comparison with the mesh can refuse it.
    ASSERT_TRUE(VertexCacheFile::WriteMdd(mdd, VertexCacheJob(0, 2, 4), false));
    const QString mc = m_folder.filePath(QStringLiteral("still.mc"));
    ASSERT_TRUE(VertexCacheFile::WriteMayaCache(mc, {QStringLiteral("a")}, VertexCacheJob(3, 3, 3)));
    const QString broken = m_folder.filePath(QStringLiteral("broken.pc2"));
    // The signature is right and the header complete at 32 bytes, but both counts read as
    // 2139062143 with no data behind them. The import must refuse this with a message.
    VertexCacheWriteBytes(broken, QByteArray("POINTCACHE2\0", 12) + QByteArray(20, '\x7f'));
    InteractiveMesh target;
    MakeTarget(target, 3);
    const struct {
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {[&] { m_scene->ImportMdd(mdd, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f, false); },
         "Failed to load - different vertex count. Please check if the vertex counts of Object and Vertex Cache are "
         "same."},
        {[&] { m_scene->ImportMayaCache(mc, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f); },
         "Failed to load cache data because it has the same start and end frame."},
        {[&] { m_scene->ImportPointCache2(broken, &target, 1.0f, 0, 1, 2, false, false, false, 30.0f); },
         "Failed to load file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        m_messages.Clear();
        c.run();
        // Exactly one message per refusal, so the user is not told twice, and no animation may be
        // left behind.
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages().front().text, QString::fromLatin1(c.message));
        EXPECT_EQ(Library::Instance().GetMotionController().GetAnimationCount(), 0u);
    }
    // The count mismatch still records the file.
    m_messages.Clear();
    // Run again because the loop ended with other files; this makes the MDD the latest import
    // before the recent file is looked up.
    m_scene->ImportMdd(mdd, &target, 1.0f, 0, 1, 2, false, false, false, 1.0f, false);
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentMotion).GetFilePath(), mdd);
    // An import without a target mesh stays silent: the count is still 1, from the mismatch of the
    // call before.
    m_scene->ImportMdd(mdd, nullptr, 1.0f, 0, 1, 2, false, false, false, 1.0f, false);
    EXPECT_EQ(m_messages.Messages().size(), 1u);
}

}  // namespace
}  // namespace Tandrel
