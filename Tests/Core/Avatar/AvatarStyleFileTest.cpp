#include "Common/AvatarStyleRecords.h"

#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace Tandrel {
namespace {

const QByteArray kAvatarStyleBareRecords =
    "Version: 2|^^|Model: woman.obj|^^|ModelParameter: 1.000000 0 0 1 2 0 0 0|^^|"
    "Property: 1.500000 0.250000 0.125000|^^|Size: NULL|^^|Pose: look.pos|^^|ArrangementBV: NULL|^^|"
    "ArrangementPoint: NULL|^^|Accessory: 0 NULL|^^|Accessory: 1 NULL|^^|Accessory: 2 NULL|^^|Measure: NULL|^^|";

TEST(AvatarStyleRecordsTest, WritesTheRecordLineOfABareAvatar)
{
    AvatarStyleRecords records;
    records.m_model = "woman.obj";
    records.m_pose = "look.pos";
    records.m_properties = {1.5f, 0.25f, 0.125f};
    QByteArray text;
    ASSERT_TRUE(records.Write(text));
    EXPECT_EQ(text, kAvatarStyleBareRecords);

    AvatarStyleRecords read;
    ASSERT_EQ(read.Read(text), AvatarStyleRecords::ReadResult::kRead);
    EXPECT_EQ(read.m_version, 2);
    EXPECT_EQ(read.m_model, QByteArray("woman.obj"));
    EXPECT_EQ(read.m_pose, QByteArray("look.pos"));
    EXPECT_EQ(read.m_size, QByteArray("NULL"));
    EXPECT_EQ(read.m_properties, records.m_properties);
    EXPECT_EQ(read.m_modelParameters.m_axes, (std::array<int32_t, 3>{0, 1, 2}));
}

TEST(AvatarStyleRecordsTest, RefusesNamesThatWouldNotReadBack)
{
    for (const QByteArray& name : {QByteArray(), QByteArray("a|b"), QByteArray("a^b"), QByteArray(2048, 'n')}) {
        AvatarStyleRecords records;
        records.m_model = name;
        QByteArray text = "kept";
        EXPECT_FALSE(records.Write(text));
        EXPECT_EQ(text, QByteArray("kept"));
    }
}

TEST(AvatarStyleRecordsTest, ReadRefusals)
{
    QByteArray longName = kAvatarStyleBareRecords;
    longName.replace("woman.obj", QByteArray(2048, 'w'));
    QByteArray version1 = kAvatarStyleBareRecords;
    version1.replace("Version: 2", "Version: 1");
    const struct {
        const char* label;
        QByteArray text;
        AvatarStyleRecords::ReadResult result;
        const char* message;
    } cases[] = {
        {"newer", QByteArray(kAvatarStyleBareRecords).replace("Version: 2", "Version: 3"),
         AvatarStyleRecords::ReadResult::kNewerVersion,
         "Failed to load because this file was created by higher version."},
        {"no parameters", QByteArray(kAvatarStyleBareRecords).replace("ModelParameter", "ModelParam"),
         AvatarStyleRecords::ReadResult::kNoModelParameter, "Failed to read ModelParameter"},
        {"short parameters", QByteArray("Version: 2|^^|Model: a|^^|ModelParameter: 1.0 0 0 1|^^|"),
         AvatarStyleRecords::ReadResult::kNoModelParameter, "Failed to read ModelParameter"},
        {"long name", longName, AvatarStyleRecords::ReadResult::kValueTooLong, nullptr},
        {"empty", QByteArray(), AvatarStyleRecords::ReadResult::kNoModelParameter, "Failed to read ModelParameter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AvatarStyleRecords records;
        const AvatarStyleRecords::ReadResult result = records.Read(c.text);
        EXPECT_EQ(result, c.result);
        if (c.message != nullptr)
            EXPECT_EQ(AvatarStyleRecords::MessageFor(result), QString::fromLatin1(c.message));
        else
            EXPECT_FALSE(AvatarStyleRecords::MessageFor(result).isEmpty());
    }

    AvatarStyleRecords old;
    version1.replace("Measure: NULL", "Measure: m.mea");
    ASSERT_EQ(old.Read(version1), AvatarStyleRecords::ReadResult::kRead);
    EXPECT_EQ(old.m_measures, QByteArray("NULL"));
}

TEST(AvatarStyleRecordsTest, DamagedRecordsNeverCrash)
{
    const auto check = [](const QByteArray& damaged) {
        AvatarStyleRecords records;
        if (records.Read(damaged) == AvatarStyleRecords::ReadResult::kRead) {
            for (const QByteArray* name : {&records.m_model, &records.m_pose, &records.m_size}) {
                EXPECT_FALSE(name->isEmpty());
                EXPECT_FALSE(name->contains('|'));
            }
        }
    };
    for (qsizetype length = 0; length < kAvatarStyleBareRecords.size(); ++length)
        check(kAvatarStyleBareRecords.left(length));
    std::mt19937 random(41);
    for (int round = 0; round < 2000; ++round)
        check(::Tandrel::Test::FlipRandomBits(kAvatarStyleBareRecords, 1 + round % 4, random));
}

// A four-vertex OBJ avatar in a scene of its own; its style file written
// and read back.
class AvatarStyleFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::gray);
            return picture;
        });
        m_scene = std::make_unique<SceneGraph>();
    }
    void TearDown() override
    {
        Library::Instance().ClearAvatar();
        m_scene.reset();
        Library::Instance().DeleteUnreferencedElements();
        SetViewCaptureFunction(nullptr);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString LoadObjAvatar()
    {
        const QString path = Write(QStringLiteral("woman.obj"), "v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\n"
                                                                 "f 1 2 3\nf 1 3 4\n");
        EXPECT_TRUE(m_scene->LoadAvatar(path, 1.0f, false, 0, 1, 2, false, false, false, false));
        return path;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SceneGraph> m_scene;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

TEST_F(AvatarStyleFileTest, WrittenStyleHoldsRecordsModelAndPoseAndReadsBack)
{
    // The records of parts this avatar does not have name no file, whatever
    // ran before.
    Library& library = Library::Instance();
    library.ResetPanFileInfo();
    library.ResetArrangementFileInfo();
    for (const Library::RecentFile record : {Library::kRecentAvatarSize, Library::kRecentMeasures,
                                             Library::kRecentHair, Library::kRecentShoe1, Library::kRecentShoe2})
        library.GetRecentFileInfo(record).SetFile(QStringLiteral("NULL"));
    LoadObjAvatar();
    ASSERT_TRUE(library.GetPans().empty());
    ASSERT_TRUE(library.GetArrangements().empty());
    // A user's file of a part's name beside the target stays as it was.
    const QString userPose = Write(QStringLiteral("look.pos"), "mine");
    const QString style = m_folder.filePath(QStringLiteral("look.avt"));
    ASSERT_TRUE(SaveAvatarStyleFile(style));
    QFile kept(userPose);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("look.acs"))));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatarStyle).GetFilePath(), style);

    FileHeader header(style, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("r"));
    ASSERT_TRUE(header.IsValid());
    QByteArray body;
    ASSERT_TRUE(header.ReadBody(body));
    const QString zip = Write(QStringLiteral("body.zip"), body);
    QStringList files;
    QString folder;
    ASSERT_TRUE(ExtractZipArchive(zip, files, folder, true));
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("/look.acs")));
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("/woman.obj")));
    EXPECT_TRUE(files[2].endsWith(QStringLiteral("/look.pos")));
    QFile records(files[0]);
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    const QByteArray text = records.readAll();
    EXPECT_TRUE(text.startsWith("Version: 2|^^|Model: woman.obj|^^|ModelParameter: 1.000000 0 0 1 2 0 0 0|^^|"
                                "Property: "));
    EXPECT_TRUE(text.endsWith("|^^|Size: NULL|^^|Pose: look.pos|^^|ArrangementBV: NULL|^^|ArrangementPoint: NULL|^^|"
                              "Accessory: 0 NULL|^^|Accessory: 1 NULL|^^|Accessory: 2 NULL|^^|Measure: NULL|^^|"));
    RemoveFolderTree(folder);

    // Read back into an empty scene: the model comes from the container.
    Library::Instance().ClearAvatar();
    ASSERT_TRUE(m_scene->LoadAvatarStyle(style, false, true));
    ASSERT_TRUE(Library::Instance().GetAvatar().IsLoaded());
    const QString model = Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
    EXPECT_TRUE(model.endsWith(QStringLiteral("/woman.obj")));
    EXPECT_NE(model, m_folder.filePath(QStringLiteral("woman.obj")));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatarStyle).GetFilePath(), style);
    RemoveFolderTree(model);
}

TEST_F(AvatarStyleFileTest, RefusedStyles)
{
    EXPECT_FALSE(SaveAvatarStyleFile(m_folder.filePath(QStringLiteral("none.avt"))));
    const QString model = LoadObjAvatar();
    EXPECT_FALSE(SaveAvatarStyleFile(m_folder.filePath(QStringLiteral("look.txt"))));
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("look.txt"))));

    QByteArray bare = kAvatarStyleBareRecords;
    const struct {
        const char* name;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"newer.avt", QByteArray(bare).replace("Version: 2", "Version: 3"),
         "Failed to load because this file was created by higher version."},
        {"noparam.avt", QByteArray(bare).replace("ModelParameter:", "Model:"), "Failed to read ModelParameter"},
        // A plain record file naming the model already loaded.
        {"same.avt", QByteArray(bare).replace("Model: woman.obj", "Model: " + model.toLocal8Bit()), "No Avatar!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        EXPECT_FALSE(m_scene->LoadAvatarStyle(Write(QString::fromLatin1(c.name), c.text), false, true));
        ASSERT_FALSE(m_messages.Messages().empty());
        EXPECT_EQ(m_messages.Messages().back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath(), model);
    }
}

TEST_F(AvatarStyleFileTest, ShippedDefaultStyleLoadsTheMannequinWithItsParts)
{
    const QString style = GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt");
    ASSERT_TRUE(QFile::exists(style));
    ASSERT_TRUE(m_scene->LoadAvatarStyle(style, false, true));
    Library& library = Library::Instance();
    EXPECT_TRUE(library.GetAvatar().IsLoaded());
    EXPECT_NE(library.GetAvatar().GetMainSkin(), nullptr);
    EXPECT_FALSE(library.GetPans().empty());
    EXPECT_FALSE(library.GetArrangements().empty());
    const QString model = library.GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
    // The western woman's own body, under the name its catalogue row knows.
    EXPECT_TRUE(model.endsWith(QStringLiteral("/woman_west_body_V0_2_7.dae")));
    EXPECT_TRUE(library.GetRecentFileInfo(Library::kRecentAvatarSize).GetFilePath().endsWith(QStringLiteral(".avs")));
    EXPECT_TRUE(m_messages.Messages().empty());
    Library::Instance().ClearAvatar();
    RemoveFolderTree(model);
}

}  // namespace
}  // namespace Tandrel
