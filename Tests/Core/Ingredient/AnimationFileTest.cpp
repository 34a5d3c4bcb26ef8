/*
 * Writes cloth recordings to animation files in a temporary folder, reads them back into other
 * controllers and checks what survives, what is refused and what is left untouched after a
 * failure. The fixture registers a cloth with two small patterns in the Library; a loading
 * controller is handed no cloth, yet the recordings it reads drive this one. Record builds
 * recordings from known positions and FillSaved puts two of them in m_saved, the usual source of a
 * save. Messages to the user are caught by a sink declared just before the call under test.
 * Besides complete files, some tests assemble bodies byte by byte or damage a good one.
 */
#include "Cloth/ClothController.h"
#include "Common/FileHeader.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"
#include "Support/ScopedTempRoot.h"

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

using namespace Tandrel;

namespace {

// Compared as a whole with the message shown, so it has to match the loader's text letter for
// letter.
const char* const kAnimationFileMismatch =
    "Failed to load an animation file due to the different number of vertices count in the garment.";

// Five pattern vertices, welded into five solver vertices.
class AnimationFileCloth : public ClothController {
public:
    // A fixed answer: it stays 5 even in the test that gives a pattern one more vertex.
    uint32_t GetWeldedVertexCount() override { return 5; }
};

class AnimationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(m_folder.isValid());
        // Saving puts a thumbnail in the file header and fails without a view to capture. A plain
        // gray picture of the requested size is enough for that.
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::gray);
            return picture;
        });
        m_cloth = new AnimationFileCloth;
        for (size_t p = 0; p < m_patterns.size(); ++p) {
            // The first pattern gets 3 vertices and the second 2, together the 5 the cloth
            // reports. The position array must have the same length as the count.
            m_patterns[p].m_VertexCount = static_cast<uint32_t>(3 - p);
            m_patterns[p].GetPositions3D().assign(3 - p, vec3());
            m_cloth->GetPatterns().push_back(&m_patterns[p]);
        }
        Library::Instance().AddController(m_cloth);
    }

    void TearDown() override
    {
        // The recordings have the cloth as their target, so they go before it is removed.
        m_saved.Clear();
        // The patterns are members of the fixture and not the cloth's to keep, so its pointers to
        // them are dropped before the removal.
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
        // The capture function is set globally and would otherwise stay in place for later tests.
        SetViewCaptureFunction(nullptr);
    }

    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // A cloth recording of every pattern vertex at (time, 0, 0), one frame
    // per time.
    std::unique_ptr<DeformableBodyAnimation> Record(std::initializer_list<float> times)
    {
        auto animation = std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), m_cloth);
        for (const float time : times) {
            // Record takes the positions the patterns have at that moment, so they are set first.
            // Afterwards the patterns keep the positions of the last time in the list.
            for (Pattern& pattern : m_patterns)
                pattern.GetPositions3D().assign(pattern.m_VertexCount, vec3(time, 0.0f, 0.0f));
            animation->Record(time);
        }
        return animation;
    }

    // m_saved: range [0.5, 2], time 1.25, 25 frames a second, repeating, a
    // recording 0..2 at 0 and one 0..1 at 1.
    void FillSaved()
    {
        m_saved.AddAnimationInstance(Record({0.0f, 1.0f, 2.0f}), 0.0f, false);
        m_saved.AddAnimationInstance(Record({0.0f, 1.0f}), 1.0f, false);
        // The recordings cover 0 to 2, but the range starts at 0.5 and the time is 1.25. A loader
        // that worked these out from the instances instead of reading them would give other
        // values.
        m_saved.SetStartTime(0.5f);
        m_saved.SetEndTime(2.0f);
        m_saved.SetCurrentTimeValue(1.25f);
        m_saved.SetFramesPerSecond(25);
        m_saved.SetRepeat(true);
    }

    static DeformableBodyAnimation* Deformable(const AnimationController& controller, size_t index)
    {
        // Null if the animation is of another kind.
        return dynamic_cast<DeformableBodyAnimation*>(controller.GetAnimation(index));
    }

    static bool WriteFileBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A short write counts as a failure. Opening for writing empties an existing file, so
        // loops can reuse one path.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray ReadFileBytes(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty array as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    std::array<Pattern, 2> m_patterns;
    ClothController* m_cloth = nullptr;
    AnimationController m_saved;
};

TEST_F(AnimationFileTest, AFileRoundTripsRangeTimeRateAndInstancesButNotRepeat)
{
    FillSaved();
    const QString path = Path("round.anm");
    // True saves the whole recordings; false, used in the range test, saves only what falls in the
    // controller's range.
    ASSERT_TRUE(m_saved.SaveAnimationFile(path, true));
    EXPECT_TRUE(ReadFileBytes(path).startsWith(" ANM        TLM "));

    AnimationController loaded;
    ASSERT_TRUE(loaded.LoadAnimationFile(path, {}));
    EXPECT_EQ(loaded.GetStartTime(), 0.5f);
    EXPECT_EQ(loaded.GetEndTime(), 2.0f);
    EXPECT_EQ(loaded.GetCurrentTime(), 1.25f);
    EXPECT_EQ(loaded.GetFramesPerSecond(), 25);
    // Repeat was on in the saved controller, so the file's value is not taken over.
    EXPECT_FALSE(loaded.IsRepeat());
    ASSERT_EQ(loaded.GetAnimationCount(), 2u);
    EXPECT_EQ(loaded.GetInstance(0)->GetStartTime(), 0.0f);
    EXPECT_EQ(loaded.GetInstance(1)->GetStartTime(), 1.0f);
    ASSERT_NE(Deformable(loaded, 1), nullptr);
    EXPECT_EQ(Deformable(loaded, 0)->GetFrameTimes(), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(Deformable(loaded, 1)->GetFrameTimes(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(loaded.GetAnimation(1)->DrivesCloth());

    // The patterns still stand at x = 1 from the last recording. Time 0.5 lies halfway between the
    // loaded frames at x = 0 and x = 1, so 0.5 can only come from the file. ResetTarget follows
    // Apply, as in a pass of the controller.
    bool applied = false;
    loaded.GetAnimation(1)->Apply(0.5f, 0.0f, applied);
    loaded.GetAnimation(1)->ResetTarget();
    EXPECT_TRUE(applied);
    EXPECT_FLOAT_EQ(m_patterns[1].GetPositions3D()[1].x, 0.5f);
}

TEST_F(AnimationFileTest, ARangeSaveWritesTheOverlappingInstancesTrimmedToTheRange)
{
    // Range [3, 5]: the instance at 2 plays [1, 3] of its own time line; the
    // one ending at 1 lies before the range and is left out.
    m_saved.AddAnimationInstance(Record({0.0f, 1.0f}), 0.0f, false);
    m_saved.AddAnimationInstance(Record({0.0f, 1.0f, 2.0f, 3.0f, 4.0f}), 2.0f, false);
    m_saved.SetStartTime(3.0f);
    m_saved.SetEndTime(5.0f);
    const QString path = Path("range.anm");
    ASSERT_TRUE(m_saved.SaveAnimationFile(path, false));

    AnimationController loaded;
    ASSERT_TRUE(loaded.LoadAnimationFile(path, {}));
    ASSERT_EQ(loaded.GetAnimationCount(), 1u);
    // The instance start and the frame times both keep their values: the first kept frame, 1,
    // still plays at 2 + 1 = 3, the start of the range.
    EXPECT_EQ(loaded.GetInstance(0)->GetStartTime(), 2.0f);
    EXPECT_EQ(Deformable(loaded, 0)->GetFrameTimes(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(AnimationFileTest, RefusedFilesShowTheirMessageAndLeaveTheControllerAlone)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    // Appends the four bytes in the machine's own order, the way the version and the counts stand
    // in the file.
    const auto i32 = [](int32_t value) { return QByteArray(reinterpret_cast<const char*>(&value), 4); };
    // Version 12 is refused as too new, while 11 is read on as far as its instance count. That
    // last case claims 100000 instances with nothing behind the count, so it has to be refused on
    // the size of the file.
    const Case cases[] = {
        {"a higher version", i32(12) + QByteArray(64, '\0'),
         QStringLiteral("Failed to load because this file was created by higher version.")},
        {"an empty file", QByteArray(), QStringLiteral("Failed to load - Corrupted File.")},
        {"version 0", i32(0) + QByteArray(64, '\0'), QStringLiteral("Failed to load - Corrupted File.")},
        {"an instance count beyond the file", i32(11) + QByteArray(17, '\0') + i32(100000),
         QStringLiteral("Failed to load - Corrupted File.")},
    };
    FillSaved();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path("refused.anm");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        // Declared inside the loop so that each case starts with no messages and exactly one can
        // be expected.
        Tandrel::Test::RecordingMessageSink messages;
        // The load goes into a filled controller: the checks below would fail if it cleared or
        // changed anything before finding the fault in the file.
        EXPECT_FALSE(m_saved.LoadAnimationFile(path, {}));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, c.message);
        EXPECT_EQ(m_saved.GetAnimationCount(), 2u);
        EXPECT_EQ(m_saved.GetStartTime(), 0.5f);
        EXPECT_EQ(m_saved.GetCurrentTime(), 1.25f);
    }
    Tandrel::Test::RecordingMessageSink messages;
    const QString missing = Path("missing.anm");
    EXPECT_FALSE(m_saved.LoadAnimationFile(missing, {}));
    ASSERT_EQ(messages.Messages().size(), 1u);
    // For a file that cannot be opened the message is just its path.
    EXPECT_EQ(messages.Messages()[0].text, missing);
}

TEST_F(AnimationFileTest, ARecordingOfAnotherGarmentBringsNoneOfTheFilesInstances)
{
    FillSaved();
    const QString path = Path("other.anm");
    ASSERT_TRUE(m_saved.SaveAnimationFile(path, true));
    // The garment gains a vertex.
    m_patterns[1].m_VertexCount = 3;
    // Count and positions grow together; the garment now has 6 vertices against the 5 in the file.
    m_patterns[1].GetPositions3D().resize(3);

    AnimationController target;
    // This recording is made after the change, so it fits the garment and must survive the refused
    // load.
    target.AddAnimationInstance(Record({0.0f, 1.0f}), 0.0f, false);
    target.SetStartTime(0.0f);
    target.SetEndTime(1.0f);
    Tandrel::Test::RecordingMessageSink messages;
    EXPECT_FALSE(target.LoadAnimationFile(path, {}));
    // Both recordings in the file fail to match, yet the user sees a single message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QString::fromLatin1(kAnimationFileMismatch));
    EXPECT_EQ(target.GetAnimationCount(), 1u);
    EXPECT_EQ(target.GetEndTime(), 1.0f);
}

TEST_F(AnimationFileTest, AGzipBareBodyLoadsAndLeavesNoTemporaryFile)
{
    Tandrel::Test::ScopedTempRoot root;
    ASSERT_TRUE(root.IsValid());
    // Recordings keep their frames in folders under the temporary root, so the entries are listed
    // before the first one is made.
    const QStringList before = Tandrel::Test::ScopedTempRoot::Entries();
    {
        // The inner block ends the life of both controllers, and so of their frame folders, before
        // the last comparison.
        AnimationController saved;
        saved.AddAnimationInstance(Record({0.0f, 1.0f}), 0.0f, false);
        const QString plain = Path("body.bin");
        FILE* out = std::fopen(QFile::encodeName(plain).constData(), "wb");
        ASSERT_NE(out, nullptr);
        // WriteBody leaves out the file header, so the packed file holds nothing but the
        // compressed body.
        EXPECT_TRUE(saved.WriteBody(out, true));
        // The stream is buffered, so it is closed before the file is read back.
        std::fclose(out);
        const QByteArray body = ReadFileBytes(plain);
        const QString packed = Path("old.anm");
        gzFile gz = gzopen(QFile::encodeName(packed).constData(), "wb");
        ASSERT_NE(gz, nullptr);
        EXPECT_EQ(gzwrite(gz, body.constData(), static_cast<unsigned>(body.size())), body.size());
        // Closing writes the rest of the compressed data and its trailer; before that the file is
        // incomplete.
        gzclose(gz);

        AnimationController loaded;
        ASSERT_TRUE(loaded.LoadAnimationFile(packed, {}));
        ASSERT_EQ(loaded.GetAnimationCount(), 1u);
        EXPECT_EQ(Deformable(loaded, 0)->GetFrameTimes(), (std::vector<float>{0.0f, 1.0f}));
        // Only the frame folders of the two recordings, the saved and the
        // loaded one: the inflated body has gone with its folder.
        EXPECT_EQ(Tandrel::Test::ScopedTempRoot::Entries().size(), before.size() + 2);
    }
    // The frame folders went with their animations.
    EXPECT_EQ(Tandrel::Test::ScopedTempRoot::Entries(), before);
}

TEST_F(AnimationFileTest, AVersionOneBodyWidensTheRangeAsItsInstancesComeIn)
{
    QByteArray body;
    // Appends a value's raw bytes, so the argument's type sets the width in the file: the casts
    // below matter, as uint8_t gives one byte and int32_t four.
    const auto add = [&body](const auto value) { body.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
    // Version, repeat, one instance at 2 of kind 1, then the bare record:
    // two interleaved frames of the 5 cloth vertices.
    add(int32_t(1));
    add(uint8_t(0));
    add(int32_t(1));
    add(2.0f);
    add(int32_t(1));
    add(int32_t(2));
    for (const float time : {0.0f, 1.0f}) {
        add(time);
        // Each frame is its time, the vertex count and 5 * 12 bytes of positions, three floats per
        // vertex: 4 + 4 + 60 = 68 bytes.
        add(int32_t(5));
        body.append(QByteArray(5 * 12, '\0'));
    }
    const QString path = Path("v1.anm");
    ASSERT_TRUE(WriteFileBytes(path, body));
    AnimationController loaded;
    // The range starts out unset, so the 2 to 3 checked below comes from the instance alone: it
    // begins at 2 and its frames run from 0 to 1.
    loaded.SetStartTime(-1.0f);
    loaded.SetEndTime(-1.0f);
    ASSERT_TRUE(loaded.LoadAnimationFile(path, {}));
    ASSERT_EQ(loaded.GetAnimationCount(), 1u);
    // The frames hold the cloth's vertices in one run, not split by pattern.
    EXPECT_FALSE(Deformable(loaded, 0)->HasPerPatternLayout());
    EXPECT_EQ(loaded.GetStartTime(), 2.0f);
    EXPECT_EQ(loaded.GetEndTime(), 3.0f);
}

TEST_F(AnimationFileTest, DamagedFilesAreRefusedOrReadWholeAndNeverHalfApplied)
{
    FillSaved();
    const QString path = Path("whole.anm");
    ASSERT_TRUE(m_saved.SaveAnimationFile(path, true));
    const QByteArray whole = ReadFileBytes(path);
    // Opened only to learn where the body begins. The damage starts there, so the header stays
    // valid and the body reader is what gets tested.
    FileHeader header(path, kHeaderAccessStdio, kFileTypeANM, QStringLiteral("r"));
    ASSERT_TRUE(header.IsValid());
    const auto bodyOffset = static_cast<qsizetype>(header.GetBodyOffset());

    std::vector<QByteArray> damaged;
    // One file for each possible cut, from no body at all up to one byte short of the whole.
    for (qsizetype size = bodyOffset; size < whole.size(); ++size)
        damaged.push_back(whole.left(size));
    // A fixed seed gives the same damage in every run, so a failure can be repeated.
    std::mt19937 random(28);
    for (int k = 0; k < 200; ++k) {
        QByteArray copy = whole;
        // 1 + k % 3 runs through 1, 2 and 3. Only the body is passed on and replaced; the header
        // bytes are copied as they are.
        copy.replace(bodyOffset, copy.size() - bodyOffset,
                     Tandrel::Test::FlipRandomBits(whole.mid(bodyOffset), 1 + k % 3, random));
        damaged.push_back(copy);
    }
    const QString damagedPath = Path("damaged.anm");
    for (const QByteArray& bytes : damaged) {
        ASSERT_TRUE(WriteFileBytes(damagedPath, bytes));
        Tandrel::Test::RecordingMessageSink messages;
        AnimationController loaded;
        // A mark that differs from the 0.5 in the file: if it is still 7 after a refusal, the
        // range was not touched.
        loaded.SetStartTime(7.0f);
        // A flipped bit may hit a coordinate and leave a readable file, so success is allowed, but
        // with no more than the two instances saved. A refusal must show a message and change
        // nothing.
        if (loaded.LoadAnimationFile(damagedPath, {})) {
            EXPECT_LE(loaded.GetAnimationCount(), 2u);
        } else {
            EXPECT_FALSE(messages.Messages().empty());
            EXPECT_EQ(loaded.GetAnimationCount(), 0u);
            EXPECT_EQ(loaded.GetStartTime(), 7.0f);
        }
    }
}

TEST_F(AnimationFileTest, AFailedSaveKeepsTheFileThatWasThere)
{
    FillSaved();
    const QString path = Path("kept.anm");
    ASSERT_TRUE(WriteFileBytes(path, "earlier"));
    // Without a view there is no thumbnail, so the header cannot be written.
    SetViewCaptureFunction(nullptr);
    Tandrel::Test::RecordingMessageSink messages;
    EXPECT_FALSE(m_saved.SaveAnimationFile(path, true));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Failed to save the animation file."));
    // The earlier content is still there, so a save may not empty the existing file before the new
    // one has been written successfully.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("earlier"));
}

}  // namespace
