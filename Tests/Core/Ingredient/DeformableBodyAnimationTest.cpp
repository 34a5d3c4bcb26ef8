/*
 * Exercises recording, playback, saving and loading of per-vertex frame animations. The fixture
 * registers a cloth of two patterns with the Library, poses it, records the poses to a frame file
 * and then overwrites them, so a pose seen later must come from playback. Apply puts a claim on
 * the target mesh and ResetTarget withdraws it, so tests that apply again to the same cloth reset
 * in between. Records of older versions are built byte by byte, and the tests that need no cloth
 * use a plain InteractiveMesh or no target at all.
 */
#include "Cloth/ClothController.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/RecordingMessageSink.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <sys/stat.h>

using namespace Tandrel;

namespace {

// The sizes differ, so the second pattern's block starts at vertex 100 and not in the middle of
// the frame.
constexpr std::array<uint32_t, 2> kDeformablePatternSizes = {100, 50};
// This has to stay the sum of the pattern sizes above.
constexpr uint32_t kDeformableVertexCount = 150;
// A vertex is three 4-byte floats, so a frame takes 150 x 12 = 1800 bytes.
constexpr uint64_t kDeformableFrameBytes = kDeformableVertexCount * 12;

// A cloth whose welded vertex order the test chooses.
class DeformableScriptedCloth : public ClothController {
public:
    // Returning a plain member lets a test choose the count an older record is compared with,
    // without building seams.
    uint32_t GetWeldedVertexCount() override { return m_welded; }
    uint32_t m_welded = 0;
};

// Little-endian record bytes, built field by field.
class DeformableRecordBytes {
public:
    // The value's own memory is copied, so the bytes are little-endian only on a little-endian
    // host.
    DeformableRecordBytes& I32(int32_t value) { return Raw(&value, 4); }
    DeformableRecordBytes& F32(float value) { return Raw(&value, 4); }
    DeformableRecordBytes& U8(uint8_t value) { return Raw(&value, 1); }
    // A string is its length as a 32-bit integer, then its characters without a terminating zero:
    // "Morph" takes 4 + 5 = 9 bytes.
    DeformableRecordBytes& String(const char* text)
    {
        I32(static_cast<int32_t>(std::strlen(text)));
        return Raw(text, std::strlen(text));
    }
    // count vertices at (value, 10 value, index).
    DeformableRecordBytes& Frame(uint32_t count, float value)
    {
        for (uint32_t v = 0; v < count; ++v)
            F32(value).F32(10.0f * value).F32(static_cast<float>(v));
        return *this;
    }
    // The other writers all end here, and returning the object lets a record be written as one
    // chain in file order.
    DeformableRecordBytes& Raw(const void* data, size_t size)
    {
        m_bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        return *this;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The patterns are members of the fixture and the cloth holds only pointers to them. The loading
// tests name no mesh of their own, yet expect the registered cloth as the target.
class DeformableClothTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_cloth = new DeformableScriptedCloth;
        for (size_t p = 0; p < m_patterns.size(); ++p) {
            m_patterns[p].m_VertexCount = kDeformablePatternSizes[p];
            // The position array must match the vertex count, since Pose fills as many points as
            // the array holds.
            m_patterns[p].GetPositions3D().assign(kDeformablePatternSizes[p], vec3());
            m_cloth->GetPatterns().push_back(&m_patterns[p]);
        }
        Library::Instance().AddController(m_cloth);
    }

    void TearDown() override
    {
        // The patterns belong to the fixture, so the cloth gives up its pointers before it is
        // handed to RemoveController.
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }

    // Vertex v of pattern p at (value, 10 value, 1000 p + v).
    void Pose(float value)
    {
        // x and y carry the pose value while z names the vertex and stays the same in every pose.
        // Vertex 20 of the second pattern has z 1000 + 20 = 1020, so a frame shows both when it
        // was posed and how its vertices are ordered.
        for (size_t p = 0; p < m_patterns.size(); ++p) {
            std::vector<vec3>& points = m_patterns[p].GetPositions3D();
            for (size_t v = 0; v < points.size(); ++v)
                points[v] = vec3(value, 10.0f * value, static_cast<float>(1000 * p + v));
        }
    }

    // The offset separates the pose from the time: times 0 and 0.5 with offset 100 store the poses
    // 100 and 100.5. The times must rise, because Record ignores one that is not later than the
    // last.
    std::unique_ptr<DeformableBodyAnimation> Record(std::initializer_list<float> values, float offset = 0.0f)
    {
        auto animation = std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), m_cloth);
        for (const float time : values) {
            Pose(time + offset);
            animation->Record(time);
        }
        // No test records the pose -1, so finding it later means playback wrote nothing.
        Pose(-1.0f);
        return animation;
    }

    // Every pattern vertex shows the pose of value.
    void ExpectPose(float value)
    {
        for (size_t p = 0; p < m_patterns.size(); ++p) {
            const std::vector<vec3>& points = m_patterns[p].GetPositions3D();
            // The first and last vertices cover both ends of each pattern's block.
            for (const size_t v : {size_t(0), points.size() - 1}) {
                EXPECT_NEAR(points[v].x, value, 1e-4f) << "pattern " << p << " vertex " << v;
                // y is ten times the pose value, so its tolerance is ten times as wide.
                EXPECT_NEAR(points[v].y, 10.0f * value, 1e-3f) << "pattern " << p << " vertex " << v;
            }
        }
    }

    // A scratch file holding bytes, opened for reading.
    FILE* OpenBytes(const QByteArray& bytes)
    {
        // The counter gives each call a new name, so a file from an earlier case is not
        // overwritten.
        const QString path = m_folder.filePath(QStringLiteral("record%1.bin").arg(m_fileCount++));
        QFile out(path);
        // A short write counts as a failure too, and the callers assert on the null result. On
        // success the caller must close the returned file.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return nullptr;
        // Closing writes out what Qt still buffers before the file is opened again through stdio.
        out.close();
        return std::fopen(QFile::encodeName(path).constData(), "rb");
    }

    QTemporaryDir m_folder;
    int m_fileCount = 0;
    std::array<Pattern, 2> m_patterns;
    DeformableScriptedCloth* m_cloth = nullptr;
};

TEST_F(DeformableClothTest, RecordingAppendsEveryPatternsVerticesAtLaterTimesOnly)
{
    auto animation = Record({0.0f});
    EXPECT_EQ(animation->GetVertexCount(), kDeformableVertexCount);
    EXPECT_EQ(animation->GetStartTime(), 0.0f);
    EXPECT_EQ(animation->GetEndTime(), 0.0f);
    // The pose changes before the refused times are tried, so a frame wrongly replaced at time 0
    // would show 5 in place of 0.
    Pose(5.0f);
    animation->Record(0.0f);
    animation->Record(-1.0f);
    animation->Record(1.0f);
    ASSERT_EQ(animation->GetFrameTimes(), (std::vector<float>{0.0f, 1.0f}));
    // The frame file is a buffered stdio stream, and its size on disk is complete only after a
    // flush.
    std::fflush(animation->GetFrameFile());
    // Exactly 3600 bytes means that the two refused calls left nothing behind and that the file
    // has no header.
    EXPECT_EQ(QFileInfo(animation->GetFrameFilePath()).size(), static_cast<qint64>(2 * kDeformableFrameBytes));

    std::vector<vec3> frame(kDeformableVertexCount);
    ASSERT_TRUE(animation->ReadFrame(0, frame.data()));
    // Pattern one's vertices first, then pattern two's.
    EXPECT_EQ(frame[0].z, 0.0f);
    EXPECT_EQ(frame[99].z, 99.0f);
    EXPECT_EQ(frame[100].z, 1000.0f);
    EXPECT_EQ(frame[149].x, 0.0f);
    ASSERT_TRUE(animation->ReadFrame(1, frame.data()));
    // The frame at time 1 holds 5 because the pose is stored as it stood when Record was called,
    // whatever the time.
    EXPECT_EQ(frame[149].x, 5.0f);
    EXPECT_TRUE(animation->DrivesCloth());
    EXPECT_FALSE(animation->DrivesAvatar());
}

TEST_F(DeformableClothTest, PlaybackBlendsTheFramesAroundTheTimeAndReadsOnlyNewSegments)
{
    // Each frame's pose equals its time, so inside the range the blended pose must equal the time
    // asked for: 1.5 is half of frame 1 and half of frame 2.
    auto animation = Record({0.0f, 1.0f, 2.0f});
    bool applied = false;
    animation->Apply(1.5f, 0.0f, applied);
    EXPECT_TRUE(applied);
    ExpectPose(1.5f);
    EXPECT_EQ(m_cloth->GetClaimClass(), InteractiveMesh::kClaimInside);
    // The claim stays on the cloth until it is withdrawn here; left in place, it would compete
    // with the next Apply.
    animation->ResetTarget();
    EXPECT_EQ(m_cloth->GetClaimClass(), InteractiveMesh::kClaimNone);

    // Past the end: the last frame exactly, claimed as after the frames.
    animation->Apply(2.5f, 0.0f, applied);
    ExpectPose(2.0f);
    EXPECT_EQ(m_cloth->GetClaimClass(), InteractiveMesh::kClaimAfter);
    // The distance is measured from the last frame: 2.5 - 2 = 0.5.
    EXPECT_FLOAT_EQ(m_cloth->GetClaimDistance(), 0.5f);
    animation->ResetTarget();

    // Damage frames 1 and 2 in the file: a time inside the loaded pair
    // plays from the buffers, a jump back reads frames 0 and 1 again.
    const std::vector<char> damage(2 * kDeformableFrameBytes, '\xff');
    FILE* frames = animation->GetFrameFile();
    // Skipping one frame leaves frame 0 intact and puts the damage on frames 1 and 2.
    ASSERT_EQ(fseeko(frames, static_cast<off_t>(kDeformableFrameBytes), SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(damage.data(), 1, damage.size(), frames), damage.size());
    std::fflush(frames);
    // Times 1.5 and 1.6 share the pair of frames 1 and 2, so a correct pose here proves that the
    // file was not read again.
    animation->Apply(1.6f, 0.0f, applied);
    ExpectPose(1.6f);
    animation->ResetTarget();
    animation->Apply(0.5f, 0.0f, applied);
    // The time 0.5 needs frame 1 as well, and its NaN survives the blend, which shows that the
    // pair came from the file.
    EXPECT_TRUE(std::isnan(m_patterns[0].GetPositions3D()[0].x));
    animation->ResetTarget();
}

TEST_F(DeformableClothTest, AClipContainingTheTimeBeatsAnEndedOneAndTheNearerEndedOneBeatsTheFarther)
{
    // The flag says whether the short clip is applied first. Running each time in both orders
    // shows that the result depends on the claims and not on which call comes last.
    struct Case {
        float time;
        bool endedFirst;
        float expected;
    };
    // The long clip runs 0..2 with poses 0..2, the short one 0..0.5 with
    // poses 100..100.5.
    const Case cases[] = {{1.5f, true, 1.5f}, {1.5f, false, 1.5f}, {3.0f, true, 2.0f}, {3.0f, false, 2.0f}};
    // At 1.5 the long clip contains the time and the short one has ended. At 3 both have ended,
    // the long one 1 ago and the short one 2.5 ago, so the long clip's last pose, 2, wins.
    auto longClip = Record({0.0f, 1.0f, 2.0f});
    auto shortClip = Record({0.0f, 0.5f}, 100.0f);
    for (const Case& c : cases) {
        DeformableBodyAnimation* order[2] = {longClip.get(), shortClip.get()};
        if (c.endedFirst)
            std::swap(order[0], order[1]);
        bool applied = false;
        for (DeformableBodyAnimation* animation : order)
            animation->Apply(c.time, 0.0f, applied);
        EXPECT_TRUE(applied);
        ExpectPose(c.expected);
        // Both claims are withdrawn, or the winner of this case would still hold the cloth in the
        // next.
        for (DeformableBodyAnimation* animation : order)
            animation->ResetTarget();
    }
}

TEST_F(DeformableClothTest, PlaybackLeavesARunningSimulationAlone)
{
    auto animation = Record({0.0f, 1.0f});
    m_cloth->SetActive(true);
    bool applied = false;
    animation->Apply(0.5f, 0.0f, applied);
    EXPECT_FALSE(applied);
    ExpectPose(-1.0f);
    // The simulation is stopped before the animation is disabled, so the second refusal can come
    // only from SetEnabled.
    m_cloth->SetActive(false);
    animation->SetEnabled(false);
    animation->Apply(0.5f, 0.0f, applied);
    EXPECT_FALSE(applied);
    animation->SetEnabled(true);
    animation->Apply(0.5f, 0.0f, applied);
    EXPECT_TRUE(applied);
    ExpectPose(0.5f);
    animation->ResetTarget();
}

TEST_F(DeformableClothTest, SavingARangeBlendsFramesAtItsBoundsAndReadsBack)
{
    struct Case {
        float from;
        float to;
        std::vector<float> times;
    };
    // A bound between two frames adds a blended frame, a bound on a frame adds none, and a bound
    // outside the recording is cut to it. The last case lies between two neighbouring frames and
    // is saved as two blended ones.
    const Case cases[] = {{0.5f, 1.5f, {0.5f, 1.0f, 1.5f}},
                          {1.0f, 2.0f, {1.0f, 2.0f}},
                          {-1.0f, 3.0f, {0.0f, 1.0f, 2.0f}},
                          {0.2f, 0.4f, {0.2f, 0.4f}}};
    auto animation = Record({0.0f, 1.0f, 2.0f});
    for (const Case& c : cases) {
        // The count is asked for before saving and must agree with the number of frames that Save
        // then writes.
        EXPECT_EQ(animation->CountSavedFrames(c.from, c.to), c.times.size());
        const QString path = m_folder.filePath(QStringLiteral("saved.bin"));
        FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(animation->Save(out, c.from, c.to));
        std::fclose(out);

        FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
        ASSERT_NE(in, nullptr);
        // The object starts without a name, so the name checked below must have come from the
        // file.
        DeformableBodyAnimation loaded{QString()};
        EXPECT_TRUE(loaded.Load(in, 11, {}));
        std::fclose(in);
        EXPECT_EQ(loaded.GetName(), QStringLiteral("Cloth"));
        EXPECT_EQ(loaded.GetFrameTimes(), c.times);
        EXPECT_EQ(loaded.GetTarget(), static_cast<InteractiveMesh*>(m_cloth));
        EXPECT_TRUE(loaded.HasPerPatternLayout());
        std::vector<vec3> frame(kDeformableVertexCount);
        ASSERT_TRUE(loaded.ReadFrame(0, frame.data()));
        // The maximum covers the range from -1, whose first saved frame is the one at time 0.
        EXPECT_NEAR(frame[120].x, std::max(c.times.front(), 0.0f), 1e-5f);
        // Index 120 is vertex 20 of the second pattern. Its z is the same in every frame, so
        // blending at a bound must leave it at 1020.
        EXPECT_EQ(frame[120].z, 1020.0f);
    }
}

TEST_F(DeformableClothTest, OlderRecordsReadAsTheirVersionsWrote)
{
    struct Case {
        const char* what;
        uint32_t version;
        DeformableRecordBytes bytes;
        bool morph;
        bool perPattern;
    };
    const uint32_t n = kDeformableVertexCount;
    std::vector<Case> cases;
    // The record opens with the frame count, and each frame brings its own time and vertex count.
    // It has neither a name nor a target.
    cases.push_back({"version 1: bare interleaved frames", 1,
                     DeformableRecordBytes().I32(2).F32(0).I32(n).Frame(n, 0).F32(1).I32(n).Frame(n, 1), false,
                     false});
    // An integer and the target's name now come before the frames, which are still interleaved
    // with their times and counts.
    cases.push_back({"version 4: kind and target name", 4,
                     DeformableRecordBytes()
                         .I32(1)
                         .String("Render Transformer")
                         .I32(2)
                         .F32(0)
                         .I32(n)
                         .Frame(n, 0)
                         .F32(1)
                         .I32(n)
                         .Frame(n, 1),
                     false, false});
    // The animation's name comes first, all times stand together, and one vertex count serves
    // every frame. At this version the name alone makes it a morph.
    cases.push_back({"version 8 named Morph", 8,
                     DeformableRecordBytes()
                         .String("Morph")
                         .I32(1)
                         .String("Render Transformer")
                         .I32(2)
                         .F32(0)
                         .F32(1)
                         .I32(n)
                         .Frame(n, 0)
                         .Frame(n, 1),
                     true, false});
    // The byte after the frames is 1 and marks the vertices as stored pattern by pattern.
    cases.push_back({"version 10 per-pattern layout", 10,
                     DeformableRecordBytes()
                         .String("Cloth")
                         .I32(1)
                         .String("Render Transformer")
                         .I32(2)
                         .F32(0)
                         .F32(1)
                         .I32(n)
                         .Frame(n, 0)
                         .Frame(n, 1)
                         .U8(1),
                     false, true});
    // Here a byte after the name decides whether it is a morph, so the name Morph no longer has
    // that effect.
    cases.push_back({"version 11 named Morph without the morph byte", 11,
                     DeformableRecordBytes()
                         .String("Morph")
                         .U8(0)
                         .I32(1)
                         .String("Render Transformer")
                         .I32(2)
                         .F32(0)
                         .F32(1)
                         .I32(n)
                         .Frame(n, 0)
                         .Frame(n, 1)
                         .U8(0),
                     false, false});
    // Records without the per-pattern layout are checked against the welded count, so it must be
    // 150 before they are loaded.
    m_cloth->m_welded = n;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* file = OpenBytes(c.bytes.Bytes());
        ASSERT_NE(file, nullptr);
        DeformableBodyAnimation animation{QString()};
        EXPECT_TRUE(animation.Load(file, c.version, {}));
        // Reaching the end of the file proves that Load consumed the whole record, so anything
        // stored after it would be read from the right place.
        EXPECT_EQ(std::fgetc(file), EOF);
        std::fclose(file);
        EXPECT_EQ(animation.IsMorph(), c.morph);
        EXPECT_EQ(animation.HasPerPatternLayout(), c.perPattern);
        EXPECT_EQ(animation.GetFrameTimes(), (std::vector<float>{0.0f, 1.0f}));
        ASSERT_EQ(animation.GetTarget(), static_cast<InteractiveMesh*>(m_cloth));
        bool applied = false;
        // A quarter of the way between poses 0 and 1 must give 0.25 in every version, which a
        // misread time or vertex would upset.
        animation.Apply(0.25f, 0.0f, applied);
        EXPECT_TRUE(applied);
        animation.ResetTarget();
        // Older records list the welded vertices; without seams that is
        // every vertex in turn, whether or not a solver cloth exists yet.
        ExpectPose(0.25f);
    }
}

// Without seams every pattern vertex is a welded vertex of its own, solver
// cloth or not: an older record of this garment has 150 of them.
TEST_F(DeformableClothTest, TheWeldedCountIsTheCountOlderFramesArePlayedBy)
{
    // The qualified call bypasses the override, which would return 0 here, and reaches the real
    // count of 100 + 50.
    EXPECT_EQ(m_cloth->ClothController::GetWeldedVertexCount(), kDeformableVertexCount);
}

TEST_F(DeformableClothTest, RecordsThatCannotPlayOnThisGarmentAreRefusedWithTheirMessage)
{
    const uint32_t n = kDeformableVertexCount;
    // The stored count always matches the vertices that follow, so these records are well formed
    // and can be refused only for not fitting the garment.
    const auto version9 = [](uint32_t count) {
        return DeformableRecordBytes()
            .String("Cloth")
            .I32(1)
            .String("Render Transformer")
            .I32(1)
            .F32(0)
            .I32(static_cast<int32_t>(count))
            .Frame(count, 0);
    };
    struct Case {
        const char* what;
        uint32_t version;
        QByteArray bytes;
        bool damaged;
    };
    // Two frames of 2 and 3 vertices cannot share one layout, and a million frame times would need
    // 4,000,000 bytes where only 4 remain. Such counts must be caught as damage, without a
    // message.
    const Case cases[] = {
        // Version 9 compares against the welded order (7 here), not the 150 pattern vertices.
        {"version 9 against the welded count", 9, version9(n).Bytes(), false},
        {"interleaved frames of two sizes", 4,
         DeformableRecordBytes().I32(1).String("").I32(2).F32(0).I32(2).Frame(2, 0).F32(1).I32(3).Frame(3, 1).Bytes(),
         true},
        {"a frame count beyond the file", 9,
         DeformableRecordBytes().String("C").I32(1).String("").I32(1000000).F32(0).Bytes(), true},
        {"a negative vertex count", 4, DeformableRecordBytes().I32(1).String("").I32(1).F32(0).I32(-1).Bytes(),
         true},
    };
    m_cloth->m_welded = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink for each case, created before Load, makes the message count start at zero.
        Tandrel::Test::RecordingMessageSink messages;
        FILE* file = OpenBytes(c.bytes);
        ASSERT_NE(file, nullptr);
        DeformableBodyAnimation animation{QString()};
        EXPECT_FALSE(animation.Load(file, c.version, {}));
        std::fclose(file);
        // A damaged record is the reader's to report; another garment's
        // recording reports itself.
        EXPECT_EQ(animation.HasReadError(), c.damaged);
        ASSERT_EQ(messages.Messages().size(), c.damaged ? 0u : 1u);
        if (!c.damaged) {
            EXPECT_EQ(messages.Messages()[0].text,
                      QStringLiteral("Failed to load an animation file due to the different number of vertices "
                                     "count in the garment."));
        }
    }

    // Every cut of a sound record is damaged.
    const QByteArray whole = version9(7).Bytes();
    // The cuts run from an empty file to one byte short of the whole 131, so they fall inside
    // every field as well as between fields.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        FILE* file = OpenBytes(whole.left(size));
        ASSERT_NE(file, nullptr);
        DeformableBodyAnimation animation{QString()};
        EXPECT_FALSE(animation.Load(file, 9, {})) << size;
        EXPECT_TRUE(animation.HasReadError()) << size;
        std::fclose(file);
    }
}

TEST(DeformableBodyAnimationTest, FrameRateIsTheMostCommonSpacingWithTiesToTheLowerRate)
{
    struct Case {
        std::vector<float> times;
        int32_t rate;
    };
    // The first spacings are 0.04, 0.04 and 0.02, so 25 wins by number. The second are 0.1 and
    // 0.05, one each, and the tie goes to 10 over 20. Without any spacing the rate is 30.
    const Case cases[] = {{{0.0f, 0.04f, 0.08f, 0.1f}, 25}, {{0.0f, 0.1f, 0.15f}, 10}, {{0.0f}, 30}, {{}, 30}};
    InteractiveMesh skin;
    for (const Case& c : cases) {
        // The frames hold no vertices because only the times matter here, but there must be one
        // frame for each time.
        const DeformableBodyAnimation animation(QStringLiteral("Cache"), &skin,
                                                std::vector<std::vector<vec3>>(c.times.size()), c.times, 0);
        EXPECT_EQ(animation.GetFrameTimes(), c.times);
        EXPECT_EQ(animation.EstimateFrameRate(), c.rate);
    }
    const DeformableBodyAnimation regular(QStringLiteral("Cache"), &skin, std::vector<std::vector<vec3>>(5), 0.0f, 0,
                                          0.04f);
    EXPECT_EQ(regular.EstimateFrameRate(), 25);
    // Five frames have four gaps between them, so the last lies at 4 x 0.04 = 0.16.
    EXPECT_NEAR(regular.GetEndTime(), 0.16f, 1e-6f);
    const DeformableBodyAnimation morph(QStringLiteral("Morph"), &skin, {}, 0.1f, true);
    EXPECT_EQ(morph.EstimateFrameRate(), 30);
}

TEST(DeformableBodyAnimationTest, AMorphBlendsASkinBetweenItsPresentShapeAndTheTarget)
{
    InteractiveMesh skin;
    const std::vector<float> positions = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    const std::vector<uint32_t> corners = {0, 1, 2};
    ASSERT_TRUE(skin.Setup(3, positions, 3, corners));
    // Only z differs from the skin's present shape, so a blend must leave x and y as they are.
    const std::vector<vec3> shape = {vec3(0, 0, 20), vec3(10, 0, 20), vec3(0, 10, 20)};
    DeformableBodyAnimation morph(QStringLiteral("Morph"), &skin, shape, 2.0f, true);
    EXPECT_EQ(skin.GetAnimationMark(), 1);
    EXPECT_TRUE(morph.DrivesAvatar());
    EXPECT_EQ(morph.GetStartTime(), 0.0f);
    EXPECT_EQ(morph.GetEndTime(), 2.0f);
    bool applied = false;
    morph.Apply(0.5f, 0.0f, applied);
    EXPECT_TRUE(applied);
    EXPECT_FLOAT_EQ(skin.GetPositions()[1].x, 10.0f);
    // Time 0.5 is a quarter of the 2.0 the morph lasts, so z reaches 20 x 0.25 = 5.
    EXPECT_FLOAT_EQ(skin.GetPositions()[1].z, 5.0f);
    float next = 0.0f;
    EXPECT_TRUE(morph.FindNextFrameTime(0.0f, next));
    EXPECT_EQ(next, 2.0f);
    // This time is only 0.000005 short of the end, which counts as having reached it, so no later
    // frame is found.
    EXPECT_FALSE(morph.FindNextFrameTime(1.999995f, next));
}

TEST(DeformableBodyAnimationTest, WithoutTargetItDrivesTheAvatarAndShiftingOneFrameKeepsItsRange)
{
    InteractiveMesh skin;
    DeformableBodyAnimation animation(QStringLiteral("Cache"), &skin, std::vector<std::vector<vec3>>(1),
                                      std::vector<float>{3.0f}, 0);
    // A positive shift moves frames earlier, from 3 to 2, but with a single frame the start and
    // end stay at 3.
    animation.ShiftTime(1.0f);
    EXPECT_EQ(animation.GetFrameTimes(), (std::vector<float>{2.0f}));
    EXPECT_EQ(animation.GetStartTime(), 3.0f);
    EXPECT_EQ(animation.GetEndTime(), 3.0f);
    EXPECT_FALSE(animation.HasData(0.0f));
    const DeformableBodyAnimation bare{QString()};
    EXPECT_TRUE(bare.DrivesAvatar());
    EXPECT_FALSE(bare.DrivesCloth());
    EXPECT_FALSE(bare.HasData(0.0f));
}

TEST(DeformableBodyAnimationTest, FramesLiveInAPrivateFolderOfTheirOwnThatGoesWithTheAnimation)
{
    // Declared outside the block so that the path is still known once the animation is destroyed.
    QString folder;
    {
        // Constructing the animation already opens a frame file, so its path can be read without
        // recording anything.
        DeformableBodyAnimation animation{QString()};
        const QString first = animation.GetFrameFilePath();
        ASSERT_FALSE(first.isEmpty());
        folder = QFileInfo(first).absolutePath();
        EXPECT_TRUE(first.startsWith(GetTempFolderPath()));
        EXPECT_NE(folder + QLatin1Char('/'), GetTempFolderPath());
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type bits and leaves the permissions, which must give access to
        // the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // Reopening under another number lets the previous file go.
        ASSERT_TRUE(animation.OpenFrameFile(77));
        // The number passed to OpenFrameFile becomes part of the file's name.
        EXPECT_TRUE(animation.GetFrameFilePath().endsWith(QStringLiteral("/tmp_77.anm")));
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo::exists(animation.GetFrameFilePath()));
    }
    // The destructor must remove the folder as well as the frame file in it.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

}  // namespace
