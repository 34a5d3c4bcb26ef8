/*
 * Checks that avatar sizes survive being saved to a file and loaded again, and that they are
 * written correctly as XML attributes. The fixture loads a small test skin into an avatar and
 * saves it to a temporary folder; tests then change the bytes and load them, often into a second
 * avatar. A refused load must leave the avatar as it was, and a refused save must leave the file
 * as it was. A recording sink collects the messages, so their text and number can be checked too.
 */
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"
#include "Common/FileHeader.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

using Test::AvatarTestScene;

const char kSizeFileInvalid[] = "Invalid Avatar Size Data.";

// Gives an empty array both for an empty file and for one that cannot be opened, so the callers
// compare against contents that are not empty.
QByteArray SizeFileRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. It is closed on return, so the bytes are on disk before a following
// load opens the path.
void SizeFileWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A loaded test avatar with a 2 x 2 body space and a folder of its own.
class AvatarSizeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_scene.Load(m_avatar, 2, 2);
        m_path = m_folder.filePath(QStringLiteral("body.avs"));
    }

    // The body bytes of a saved file (after its header).
    QByteArray SavedBody()
    {
        EXPECT_TRUE(m_avatar.SaveSizeFile(m_path));
        // The offset is taken from the header itself, so the tests do not depend on its length.
        // Failures here are EXPECT checks because ASSERT cannot be used in a function that returns
        // a value.
        FileHeader header(m_path, kHeaderAccessStdio, kFileTypeAVS, QStringLiteral("r"));
        EXPECT_TRUE(header.IsValid());
        return SizeFileRead(m_path).mid(header.GetBodyOffset());
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    AvatarTestScene m_scene;
    // Declared after the scene and so destroyed before it, while the skin and joints it was loaded
    // with still exist.
    Avatar m_avatar;
    QString m_path;
};

TEST_F(AvatarSizeFileTest, SavedFileRoundTrips)
{
    // Unsorted indices and a set flag make sure that order and flag are really carried by the
    // file.
    m_avatar.GetLengthRanges()[0].jointIndices = {2, 0};
    m_avatar.GetLengthRanges()[0].pivotRelative = true;
    const QByteArray body = SavedBody();
    ASSERT_GE(body.size(), 4);
    // The body starts with the number 1 in four bytes, lowest byte first. The next test raises it
    // to 2 to imitate a file from a higher version.
    EXPECT_EQ(body.left(4), QByteArray("\x01\x00\x00\x00", 4));

    const Body savedBody = m_avatar.GetBody();
    const auto lengthRanges = m_avatar.GetLengthRanges();
    const auto widthRanges = m_avatar.GetWidthRanges();
    const Avatar::BodySpace space = m_avatar.GetBodySpace();
    const auto segments = m_avatar.GetBodySegments();

    Avatar other;
    m_scene.Load(other, 1, 1);
    // The receiving avatar starts with one frame each way and another body, so the matches below
    // can only come from the file.
    other.GetBody() = AvatarTestScene::Sample(1, 1);
    ASSERT_TRUE(other.LoadSizeFile(m_path, false));
    EXPECT_EQ(other.GetBody(), savedBody);
    EXPECT_EQ(other.GetLengthRanges(), lengthRanges);
    EXPECT_EQ(other.GetWidthRanges(), widthRanges);
    EXPECT_EQ(other.GetBodySpace(), space);
    EXPECT_EQ(other.GetBodySegments(), segments);

    // A bare body without the header reads the same.
    const QString bare = m_folder.filePath(QStringLiteral("bare.avs"));
    SizeFileWrite(bare, body);
    Avatar third;
    m_scene.Load(third, 1, 1);
    ASSERT_TRUE(third.LoadSizeFile(bare, false));
    EXPECT_EQ(third.GetBodySpace(), space);
    // The neck segment, measured by the neck height, is announced on each read.
    for (const auto& message : m_messages.Messages())
        EXPECT_EQ(message.text, QStringLiteral("Joint Index 1 is less than zero."));
}

TEST_F(AvatarSizeFileTest, RefusedFilesLeaveTheAvatarAlone)
{
    const QByteArray body = SavedBody();
    const Body before = m_avatar.GetBody();
    // Changed after the save, so the file does not contain 1234. A load that failed halfway and
    // still wrote the body would show up as a difference from changed.
    m_avatar.GetBody().lengths[2] = 1234.0f;
    const Body changed = m_avatar.GetBody();

    QByteArray newer = body;
    newer[0] = 2;
    SizeFileWrite(m_path, newer);
    EXPECT_FALSE(m_avatar.LoadSizeFile(m_path, true));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text,
              QStringLiteral("Failed to load the Avatar Size file because this file was created by higher version."));
    EXPECT_EQ(m_avatar.GetBody(), changed);

    m_messages.Clear();
    EXPECT_FALSE(m_avatar.LoadSizeFile(m_folder.filePath(QStringLiteral("none.avs")), true));
    EXPECT_EQ(m_messages.Messages().at(0).text, QStringLiteral("Failed to load the Avatar Size file. Invalid file path."));

    // An empty file fails without a word.
    m_messages.Clear();
    SizeFileWrite(m_path, QByteArray());
    EXPECT_FALSE(m_avatar.LoadSizeFile(m_path, true));
    EXPECT_TRUE(m_messages.Messages().empty());

    // Without a main skin nothing can be checked: refused.
    Avatar bare;
    SizeFileWrite(m_path, body);
    EXPECT_FALSE(bare.LoadSizeFile(m_path, false));
    EXPECT_EQ(m_messages.Messages().back().text, QString::fromLatin1(kSizeFileInvalid));
    // Confirms that the edit really altered the body; otherwise the comparison with changed would
    // prove nothing.
    EXPECT_NE(before, changed);
}

TEST_F(AvatarSizeFileTest, JointIndicesBeyondTheSkinAreDropped)
{
    // The skin has three joints: 70 goes, the indices around it stay.
    m_avatar.GetLengthRanges()[0].jointIndices = {2, 70, 1};
    ASSERT_TRUE(m_avatar.SaveSizeFile(m_path));
    Avatar other;
    m_scene.Load(other, 1, 1);
    ASSERT_TRUE(other.LoadSizeFile(m_path, false));
    // Valid indices are 0 to 2, so {2, 70, 1} comes back as {2, 1}, with the remaining order kept.
    EXPECT_EQ(other.GetLengthRanges()[0].jointIndices, (std::vector<uint32_t>{2, 1}));
}

TEST_F(AvatarSizeFileTest, SavesThatCannotBeMadeKeepTheOldFile)
{
    const QByteArray old("an older file");
    SizeFileWrite(m_path, old);
    // Without body space data the save must give up before it opens the target, which is why the
    // old bytes are still there.
    m_avatar.GetBodySpace().clear();
    EXPECT_FALSE(m_avatar.SaveSizeFile(m_path));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, QStringLiteral("Failed to save the Avatar Size file. No Body Space Data."));
    EXPECT_EQ(SizeFileRead(m_path), old);

    Avatar noSkin;
    // One sample is enough to pass the body space check, so the save fails on the missing skin
    // instead.
    noSkin.GetBodySpace() = {{AvatarTestScene::Sample(0, 0)}};
    EXPECT_FALSE(noSkin.SaveSizeFile(m_path));
    EXPECT_EQ(m_messages.Messages().back().text,
              QStringLiteral("Failed to save the Avatar Size file. Main Skin Controller are not specified."));
    EXPECT_EQ(SizeFileRead(m_path), old);

    // A folder in the way: the write fails, with a message.
    const QString blocked = m_folder.filePath(QStringLiteral("blocked.avs"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    // Brings back the body space cleared above, leaving the folder as the one reason to fail.
    // Messages are not cleared in this test, so three refused saves add up to three.
    m_scene.Load(m_avatar, 2, 2);
    EXPECT_FALSE(m_avatar.SaveSizeFile(blocked));
    EXPECT_EQ(m_messages.Messages().size(), 3u);
}

TEST_F(AvatarSizeFileTest, DamagedFilesAreRefusedOrReadConsistently)
{
    const QByteArray body = SavedBody();
    const QString damagedPath = m_folder.filePath(QStringLiteral("damaged.avs"));
    // Accepts either outcome for damaged bytes, but nothing in between: a load that succeeds must
    // leave a valid body space, and one that fails must leave the old one.
    const auto check = [&](const QByteArray& bytes) {
        SizeFileWrite(damagedPath, bytes);
        Avatar other;
        m_scene.Load(other, 2, 2);
        const Avatar::BodySpace before = other.GetBodySpace();
        m_messages.Clear();
        if (other.LoadSizeFile(damagedPath, true)) {
            // What was taken fits the skin: it resizes without harm.
            EXPECT_TRUE(other.IsBodySpaceDataValid(other.GetBodySpace()));
        } else {
            EXPECT_EQ(other.GetBodySpace(), before);
            // One failure message besides the segment notes.
            int failures = 0;
            // Notes about joint indices can appear on any read, so they count as 0 and every other
            // message as 1.
            for (const auto& message : m_messages.Messages())
                failures += message.text.startsWith(QStringLiteral("Joint Index")) ? 0 : 1;
            EXPECT_LE(failures, 1);
        }
    };
    // Begins with an empty file and stops before the full one. As 7 shares no factor with 4, the
    // cuts also fall inside four-byte values.
    for (qsizetype cut = 0; cut < body.size(); cut += 7)
        check(body.left(cut));
    // The fixed seed gives the same damage on every run, so a failing round can be repeated. The
    // rounds flip 1, 2 and 3 bits in turn.
    std::mt19937 random(2718);
    for (int round = 0; round < 300; ++round)
        check(::Tandrel::Test::FlipRandomBits(body, 1 + round % 3, random));
}

TEST(AvatarSizeXml, CentimetreAttributesInOrder)
{
    Avatar avatar;
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    avatar.WriteSizeXml(writer, QStringLiteral("custom"));
    // An avatar whose body has not been set writes nothing at all, not even an empty element.
    EXPECT_TRUE(text.isEmpty());

    avatar.GetBody() = AvatarTestScene::Sample(0, 0);
    // The body is in millimetres and the attributes in centimetres: 1400 becomes 140 and 873.25
    // becomes 87.325, with the fraction kept.
    avatar.GetBody().lengths[2] = 1400.0f;
    avatar.GetBody().widths[4] = 873.25f;
    avatar.WriteSizeXml(writer, QStringLiteral("custom"));
    buffer.close();
    EXPECT_TRUE(text.startsWith("<Avatar AvatarName=\"custom\" Path=\"\" HeightToNeck=\"140\" HeightToWaist=\"110\""))
        << text.constData();
    EXPECT_TRUE(text.contains(" ChestWidth=\"87.325\"")) << text.constData();
    EXPECT_TRUE(text.contains(" FootWidth=\"50\"/>")) << text.constData();
}

}  // namespace
}  // namespace Tandrel
