/*
 * Tests avatar style files at two levels: the text records alone, and the whole container that
 * carries the records, the model, the pose and further parts behind a file header. The record
 * tests write and read byte arrays without a scene. The fixture tests save or load through a
 * SceneGraph and look at the result in the Library singleton, whose avatar, boards, points and
 * recent file records outlive a single test. For that reason the fixture clears the library after
 * each test, and several tests also remove the folder a style was unpacked to.
 */
#include "Common/AvatarStyleRecords.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace Tandrel {
namespace {

// Each record is a key, a colon and a value closed by the |^^| separator. NULL marks a part the
// avatar does not have, and the three accessory records carry their index before the value. The
// other record tests derive their input from this text by replacing pieces of it, so a change in
// the spelling here can turn such a replacement into one that does nothing.
const QByteArray kAvatarStyleBareRecords =
    "Version: 2|^^|Model: woman.obj|^^|ModelParameter: 1.000000 0 0 1 2 0 0 0|^^|"
    "Property: 1.500000 0.250000 0.125000|^^|Size: NULL|^^|Pose: look.pos|^^|ArrangementBV: NULL|^^|"
    "ArrangementPoint: NULL|^^|Accessory: 0 NULL|^^|Accessory: 1 NULL|^^|Accessory: 2 NULL|^^|Measure: NULL|^^|";

TEST(AvatarStyleRecordsTest, WritesTheRecordLineOfABareAvatar)
{
    AvatarStyleRecords records;
    records.m_model = "woman.obj";
    records.m_pose = "look.pos";
    // All three values are exact in binary and in six decimals, so the comparison after reading
    // back can demand equality.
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
    // The axes are the third to fifth values of ModelParameter, the 0 1 2 in 1.000000 0 0 1 2 0 0
    // 0.
    EXPECT_EQ(read.m_modelParameters.m_axes, (std::array<int32_t, 3>{0, 1, 2}));
}

TEST(AvatarStyleRecordsTest, RefusesNamesThatWouldNotReadBack)
{
    // An empty name, a name with a character of the separator and a name of 2048 bytes would each
    // be lost or cut on reading, so Write refuses them up front.
    for (const QByteArray& name : {QByteArray(), QByteArray("a|b"), QByteArray("a^b"), QByteArray(2048, 'n')}) {
        AvatarStyleRecords records;
        records.m_model = name;
        // The output starts with known text to show that a refused Write leaves the caller's bytes
        // as they were.
        QByteArray text = "kept";
        EXPECT_FALSE(records.Write(text));
        EXPECT_EQ(text, QByteArray("kept"));
    }
}

TEST(AvatarStyleRecordsTest, ReadRefusals)
{
    QByteArray longName = kAvatarStyleBareRecords;
    // 2048 bytes is the same length that Write refuses, so both directions are held to the same
    // limit here.
    longName.replace("woman.obj", QByteArray(2048, 'w'));
    QByteArray version1 = kAvatarStyleBareRecords;
    version1.replace("Version: 2", "Version: 1");
    const struct {
        const char* label;
        QByteArray text;
        AvatarStyleRecords::ReadResult result;
        // A null message means that the wording is left open and just has to be there.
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
    // The version 1 text does carry a Measure record, m.mea, yet the field keeps NULL: measures
    // are not taken from files of that version.
    version1.replace("Measure: NULL", "Measure: m.mea");
    ASSERT_EQ(old.Read(version1), AvatarStyleRecords::ReadResult::kRead);
    EXPECT_EQ(old.m_measures, QByteArray("NULL"));
}

TEST(AvatarStyleRecordsTest, DamagedRecordsNeverCrash)
{
    // Damaged text may be refused or accepted, as a flipped bit in a number can still leave a
    // readable record. What must hold after an accepted read is that the names are not empty and
    // contain no separator bar.
    const auto check = [](const QByteArray& damaged) {
        AvatarStyleRecords records;
        if (records.Read(damaged) == AvatarStyleRecords::ReadResult::kRead) {
            for (const QByteArray* name : {&records.m_model, &records.m_pose, &records.m_size}) {
                EXPECT_FALSE(name->isEmpty());
                EXPECT_FALSE(name->contains('|'));
            }
        }
    };
    // Cuts the text at every length from 0 to one byte short of the whole, so a cut falls inside
    // each key, value and separator.
    for (qsizetype length = 0; length < kAvatarStyleBareRecords.size(); ++length)
        check(kAvatarStyleBareRecords.left(length));
    // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    std::mt19937 random(41);
    // 1 + round % 4 cycles through one to four flips, which gives each amount 500 rounds.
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
        // Pictures for a style come from this function as plain grey of the requested size, so the
        // tests need no rendered view.
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::gray);
            return picture;
        });
        m_scene = std::make_unique<SceneGraph>();
    }
    void TearDown() override
    {
        // The library is a singleton and would hand this test's avatar to the next one. The avatar
        // is cleared first, then the scene goes, and the library drops what nothing refers to any
        // more at the end.
        Library::Instance().ClearAvatar();
        m_scene.reset();
        Library::Instance().DeleteUnreferencedElements();
        // The capture function is global as well, so it is taken back here.
        SetViewCaptureFunction(nullptr);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        // EXPECT is used because the fatal ASSERT macros return without a value and do not compile
        // in a function that returns one. The file closes when the QFile leaves scope, so the
        // bytes are on disk before the caller opens the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString LoadObjAvatar()
    {
        // Two triangles share the edge from vertex 1 to vertex 3, which uses all four vertices.
        // The scale of 1.0 and the axes 0, 1, 2 come back in the ModelParameter record that the
        // first fixture test compares.
        const QString path = Write(QStringLiteral("woman.obj"), "v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\n"
                                                                 "f 1 2 3\nf 1 3 4\n");
        EXPECT_TRUE(m_scene->LoadAvatar(path, 1.0f, false, 0, 1, 2, false, false, false, false));
        return path;
    }

    // The directory and what the tests put in it are deleted with this member. It is declared
    // before the scene, so it is destroyed after it.
    QTemporaryDir m_folder;
    std::unique_ptr<SceneGraph> m_scene;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

TEST_F(AvatarStyleFileTest, WrittenStyleHoldsRecordsModelAndPoseAndReadsBack)
{
    // The records of parts this avatar does not have name no file, whatever
    // ran before.
    Library& library = Library::Instance();
    // These records live in the library singleton and would otherwise carry file names from
    // earlier tests into the saved style.
    library.ResetPanFileInfo();
    library.ResetArrangementFileInfo();
    for (const Library::RecentFile record : {Library::kRecentAvatarSize, Library::kRecentMeasures,
                                             Library::kRecentHair, Library::kRecentShoe1, Library::kRecentShoe2})
        library.GetRecentFileInfo(record).SetFile(QStringLiteral("NULL"));
    LoadObjAvatar();
    // Both lists must be empty, since the record text below expects NULL for boards and points.
    ASSERT_TRUE(library.GetPans().empty());
    ASSERT_TRUE(library.GetArrangements().empty());
    // A user's file of a part's name beside the target stays as it was.
    const QString userPose = Write(QStringLiteral("look.pos"), "mine");
    const QString style = m_folder.filePath(QStringLiteral("look.avt"));
    ASSERT_TRUE(SaveAvatarStyleFile(style));
    QFile kept(userPose);
    // Saving creates a pose part named after the style, look.pos for look.avt. The same name
    // already exists beside the target, so unchanged contents show that the part was not built in
    // the target folder over the user's file.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
    // The record file belongs inside the container and must not be left beside it.
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("look.acs"))));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatarStyle).GetFilePath(), style);

    FileHeader header(style, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("r"));
    ASSERT_TRUE(header.IsValid());
    QByteArray body;
    ASSERT_TRUE(header.ReadBody(body));
    // The body behind the header is a plain zip archive, so writing it to a file of its own lets
    // the zip functions open it.
    const QString zip = Write(QStringLiteral("body.zip"), body);
    QStringList files;
    QString folder;
    ASSERT_TRUE(ExtractZipArchive(zip, files, folder, true));
    // The order is part of the check: records first, then the model, then the pose, which the
    // following lines index as 0, 1 and 2.
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("/look.acs")));
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("/woman.obj")));
    EXPECT_TRUE(files[2].endsWith(QStringLiteral("/look.pos")));
    QFile records(files[0]);
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    const QByteArray text = records.readAll();
    // The two comparisons meet around the values of Property, which are the one stretch of the
    // text not compared.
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
    // The file name is the same but the path differs, which proves that the model was loaded from
    // the unpacked copy and not from the file this test wrote first.
    EXPECT_NE(model, m_folder.filePath(QStringLiteral("woman.obj")));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatarStyle).GetFilePath(), style);
    RemoveFolderTree(model);
}

TEST_F(AvatarStyleFileTest, RefusedStyles)
{
    // No avatar is loaded yet, so there is nothing to save even though the name is a valid one.
    EXPECT_FALSE(SaveAvatarStyleFile(m_folder.filePath(QStringLiteral("none.avt"))));
    const QString model = LoadObjAvatar();
    // With an avatar loaded the ending decides: a name that does not end in .avt is refused before
    // a file appears.
    EXPECT_FALSE(SaveAvatarStyleFile(m_folder.filePath(QStringLiteral("look.txt"))));
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("look.txt"))));

    // The cases are bare record text without header or archive. They still get as far as the
    // record checks, so the loader accepts this plain form too.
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
        // Compares just the last message, so other messages may come before it.
        EXPECT_EQ(m_messages.Messages().back().text, QString::fromLatin1(c.message));
        // A refused style must leave the current avatar's record in place.
        EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath(), model);
    }
}

// A style cut short in its body or a broken archive says so, as every other
// refused style does, and keeps the avatar.
TEST_F(AvatarStyleFileTest, DamagedContainersAreRefusedWithAMessage)
{
    const QString model = LoadObjAvatar();
    const QString style = m_folder.filePath(QStringLiteral("whole.avt"));
    ASSERT_TRUE(SaveAvatarStyleFile(style));
    QFile whole(style);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Makes sure the saved file is big enough for the cuts below to remove real content; the half
    // then still has at least 100 bytes.
    ASSERT_GT(bytes.size(), 200);
    const struct {
        const char* name;
        // The three cases are half of the file, the file without its last byte, and a zip
        // signature followed by text. The second is the strictest, as a reader that ignores a
        // missing byte would let it pass.
        QByteArray bytes;
    } cases[] = {
        {"body-cut-in-half.avt", bytes.left(bytes.size() / 2)},
        {"body-without-its-last-byte.avt", bytes.left(bytes.size() - 1)},
        {"archive-signature-only.avt", QByteArray("PK\x03\x04 not an archive")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        EXPECT_FALSE(m_scene->LoadAvatarStyle(Write(QString::fromLatin1(c.name), c.bytes), false, true));
        // Here exactly one message is demanded, so a loader that reports the same failure at two
        // levels fails the test.
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages().front().text, QStringLiteral("Failed to read the avatar style file."));
        // Both the record and the loaded state are checked, because a load that clears the avatar
        // before it finds the damage would still leave the path in place.
        EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath(), model);
        EXPECT_TRUE(Library::Instance().GetAvatar().IsLoaded());
    }
}

TEST_F(AvatarStyleFileTest, ShippedDefaultStyleLoadsTheMannequinWithItsParts)
{
    // The application path already ends in a separator, so the relative part is appended without
    // one.
    const QString style = GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt");
    ASSERT_TRUE(QFile::exists(style));
    ASSERT_TRUE(m_scene->LoadAvatarStyle(style, false, true));
    Library& library = Library::Instance();
    EXPECT_TRUE(library.GetAvatar().IsLoaded());
    EXPECT_NE(library.GetAvatar().GetMainSkin(), nullptr);
    EXPECT_FALSE(library.GetPans().empty());
    EXPECT_FALSE(library.GetArrangements().empty());
    // The path is read while the avatar is loaded, because it is needed after ClearAvatar to
    // remove the unpacked files.
    const QString model = library.GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
    // The western woman's own body, under the name its catalogue row knows.
    EXPECT_TRUE(model.endsWith(QStringLiteral("/woman_west_body_V0_2_7.dae")));
    EXPECT_TRUE(library.GetRecentFileInfo(Library::kRecentAvatarSize).GetFilePath().endsWith(QStringLiteral(".avs")));
    // A complete style loads without telling the user anything.
    EXPECT_TRUE(m_messages.Messages().empty());
    Library::Instance().ClearAvatar();
    RemoveFolderTree(model);
}

// The avatar editor's catalogue avatars as the build ships them: each style
// file brings its own body, sized as its name says, with its size data,
// boards, points and measures.
// What the tests read of one loaded catalogue avatar.
struct ShippedBody {
    // Path of the unpacked body, kept so that the files can be compared and then removed after the
    // avatar is gone.
    QString model;
    // Number of rest positions in the main skin.
    std::size_t vertices = 0;
    float height = 0.0f;    // the "Height" measure
    float shoulders = 0.0f;  // between the shoulder joints
    float headShare = 0.0f;  // of the height, from the chin to the crown
    // Surface length of each measure by its name, so Height is in here too, beside the girths.
    std::map<QString, float> girths;
};

QString ShippedStyle(int row)
{
    // The row is used as an index without a check, so the caller has to pass an existing one.
    return GetApplicationDirPath() +
           QLatin1String(AvatarStyleCatalogue::Rows(AvatarStyleCatalogue::kAvatar)[static_cast<std::size_t>(row)].file);
}

TEST_F(AvatarStyleFileTest, EachCatalogueStyleBringsItsOwnBodyWithSizeBoardsPointsAndMeasures)
{
    // Names are gathered into sets and compared whole: a missing or additional name fails, the
    // order in the list does not matter.
    const std::set<QString> boards = {"Torso",           "Left Upper Arm",  "Right Upper Arm", "Left Lower Arm",
                                      "Right Lower Arm", "Left Upper Leg",  "Right Upper Leg", "Left Lower Leg",
                                      "Right Lower Leg"};
    const std::set<QString> points = {"Chest Front",    "Chest Back",      "Waist Front",    "Waist Back",
                                      "Hip Front",      "Hip Back",        "Left Arm Front", "Left Arm Back",
                                      "Right Arm Front", "Right Arm Back", "Left Leg Front", "Left Leg Back",
                                      "Right Leg Front", "Right Leg Back"};
    const std::set<QString> measures = {"Chest", "Waist", "Hip", "Upper Arm", "Thigh", "Height", "Inside Leg"};
    // Standing heights (mm) the rows' names promise.
    const struct {
        // Rows 0 to 4 are the named bodies; the last row, of group etc, is not among them. The
        // ranges of the two women meet at 1650, so the comparisons after the loop are needed to
        // tell the bodies apart.
        int row;
        float lowest;
        float highest;
    } rows[] = {{0, 1550, 1650}, {1, 1650, 1750}, {2, 1680, 1760}, {3, 1760, 1850}, {4, 1180, 1320}};

    Library& library = Library::Instance();
    // Collects plain values per row, because the skin, measures and nodes they come from are gone
    // once ClearAvatar has run at the end of each round.
    std::map<int, ShippedBody> bodies;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        m_messages.Clear();
        ASSERT_TRUE(m_scene->LoadAvatarStyle(ShippedStyle(row.row), false, true));
        EXPECT_TRUE(m_messages.Messages().empty());
        Avatar& avatar = library.GetAvatar();
        ASSERT_NE(avatar.GetMainSkin(), nullptr);
        ShippedBody& body = bodies[row.row];
        body.model = library.GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
        // The editor knows the row by the body's file name.
        EXPECT_EQ(AvatarStyleCatalogue::AvatarRowOfModel(body.model), row.row);
        body.vertices = avatar.GetMainSkin()->GetRestPositions().size();
        EXPECT_TRUE(avatar.IsBodySpaceDataValid(avatar.GetBodySpace()));

        std::set<QString> boardNames;
        for (const Pan* pan : library.GetPans())
            boardNames.insert(pan->GetName());
        EXPECT_EQ(boardNames, boards);
        std::set<QString> pointNames;
        for (const Arrangement* point : library.GetArrangements()) {
            pointNames.insert(point->GetName());
            // A point refers to its board by name, so a board of that name has to be in the same
            // style.
            EXPECT_NE(library.FindPanByName(point->GetPanName()), nullptr) << point->GetName().toStdString();
        }
        EXPECT_EQ(pointNames, points);
        std::set<QString> measureNames;
        for (const Measure* measure : avatar.GetMeasures()) {
            measureNames.insert(measure->GetName());
            // A length near zero would mean a measure that exists but does not run round or along
            // the body.
            EXPECT_GT(measure->GetLength(Measure::kModeSurface), 100.0f) << measure->GetName().toStdString();
            body.girths[measure->GetName()] = measure->GetLength(Measure::kModeSurface);
        }
        EXPECT_EQ(measureNames, measures);
        // A missing Height would be inserted here as 0 and fail the range check below.
        body.height = body.girths["Height"];
        EXPECT_GE(body.height, row.lowest);
        EXPECT_LE(body.height, row.highest);

        std::map<std::string, Transformer*> nodes;
        avatar.CollectNodesByName(nodes);
        const auto at = [&nodes](const char* name) {
            // at throws for a joint name that is not in the skeleton, which ends the test as a
            // failure instead of using a null node. The cast is unchecked and relies on the named
            // joints being 3D transformers.
            return static_cast<Transformer3D*>(nodes.at(name))->GetWorldMatrix().GetTranslation();
        };
        body.shoulders = Distance(at("j_l_uparm"), at("j_r_uparm"));
        // The neck joint's height above the ground marks the chin. With a height of 1700 and the
        // joint at 1445, the share is 255 / 1700 = 0.15.
        body.headShare = (body.height - at("j_c_neckB").y) / body.height;
        // Empties the library for the next row. The unpacked files stay until the end, since their
        // bytes are still to be compared.
        library.ClearAvatar();
    }

    // Five bodies in five files; an eastern body shares its western kind's
    // vertices (its accessories fit both), the child has a mesh of its own.
    std::set<QByteArray> models;
    // The set keeps equal contents once, so five entries mean that no two body files are byte for
    // byte the same.
    for (const auto& [row, body] : bodies) {
        QFile file(body.model);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        models.insert(file.readAll());
    }
    EXPECT_EQ(models.size(), 5u);
    EXPECT_EQ(bodies[0].vertices, bodies[1].vertices);
    EXPECT_EQ(bodies[2].vertices, bodies[3].vertices);
    EXPECT_NE(bodies[4].vertices, bodies[1].vertices);
    EXPECT_NE(bodies[4].vertices, bodies[3].vertices);
    // Eastern bodies are shorter than western ones, men taller and broader in
    // the shoulders than women, with narrower hips against their chests.
    EXPECT_LT(bodies[0].height, bodies[1].height - 50.0f);
    // The margin of 50 mm keeps a merely rounded difference from passing.
    EXPECT_LT(bodies[2].height, bodies[3].height - 50.0f);
    EXPECT_GT(bodies[3].height, bodies[1].height + 50.0f);
    EXPECT_GT(bodies[3].shoulders, bodies[1].shoulders * 1.05f);
    EXPECT_GT(bodies[2].shoulders, bodies[0].shoulders * 1.05f);
    // Pairs the western man with the western woman, rows 3 and 1, and the eastern ones, rows 2 and
    // 0, so that sex is compared within one kind.
    for (const auto& [man, woman] : {std::pair{3, 1}, std::pair{2, 0}}) {
        // Ratios take body size out of the comparison. A man with hip 950 and chest 1000 has 0.95,
        // so the woman's ratio must be above 1.00.
        EXPECT_LT(bodies[man].girths["Hip"] / bodies[man].girths["Chest"],
                  bodies[woman].girths["Hip"] / bodies[woman].girths["Chest"] - 0.05f);
        // A woman's waist is narrower against her hips.
        EXPECT_LT(bodies[woman].girths["Waist"] / bodies[woman].girths["Hip"],
                  bodies[man].girths["Waist"] / bodies[man].girths["Hip"] - 0.05f);
    }
    // A child: a larger head against a shorter body, narrower shoulders.
    for (const int grownUp : {0, 1, 2, 3})
        EXPECT_GT(bodies[4].headShare, bodies[grownUp].headShare * 1.1f) << grownUp;
    // Measured against the eastern woman, row 0: shoulders of 300 there would require less than
    // 255 for the child.
    EXPECT_LT(bodies[4].shoulders, bodies[0].shoulders * 0.85f);
    for (const auto& [row, body] : bodies)
        RemoveFolderTree(body.model);
}

// The shipped western woman's style file with its parts changed: the
// record file's text and the parts' bytes pass through change, a part
// whose bytes come back empty is left out.
QString AvatarStyleFileRepacked(const QString& folder, const QString& name,
                                const std::function<void(QByteArray& records)>& changeRecords,
                                const std::function<void(const QString& part, QByteArray& bytes)>& changePart)
{
    // The work goes from the shipped file to an archive, to loose parts, through the two change
    // functions, and back into a container. An empty string is returned as soon as a step fails,
    // which callers have to check.
    const QString shipped = GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt");
    FileHeader reader(shipped, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("r"));
    QByteArray body;
    if (!reader.IsValid() || !reader.ReadBody(body))
        return {};
    const QString zip = QDir(folder).filePath(name + QStringLiteral(".zip"));
    QFile zipFile(zip);
    if (!zipFile.open(QIODevice::WriteOnly) || zipFile.write(body) != body.size())
        return {};
    // Closing writes out what is still buffered; the archive is opened by its path right after and
    // would otherwise be incomplete.
    zipFile.close();
    QStringList files;
    QString unpacked = QDir(folder).filePath(name);
    // The folder is created first and passed in with the last argument false, so the parts land
    // below the caller's folder and go away with it.
    QDir().mkpath(unpacked);
    if (!ExtractZipArchive(zip, files, unpacked, false))
        return {};
    QStringList kept;
    for (const QString& file : files) {
        QFile part(file);
        if (!part.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = part.readAll();
        part.close();
        // The record file goes to changeRecords alone; any other part goes to changePart with its
        // suffix without the dot, such as pan or arr.
        if (file.endsWith(QStringLiteral(".acs")))
            changeRecords(bytes);
        else
            changePart(QFileInfo(file).suffix(), bytes);
        // The unpacked file stays in the folder but is not put on the kept list, and so does not
        // enter the new archive.
        if (bytes.isEmpty())
            continue;
        // The part is opened a second time for writing, and Truncate removes the old tail when the
        // changed bytes are shorter.
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) || part.write(bytes) != bytes.size())
            return {};
        kept.append(file);
    }
    // The new archive is created under the final style name first. It is then read in as the body
    // and written back to the same path behind a header, so SetBodyFromFile has to come before
    // Write replaces the file.
    const QString style = QDir(folder).filePath(name + QStringLiteral(".avt"));
    if (!CreateZipArchive(style, kept))
        return {};
    FileHeader writer(style, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("w"));
    if (!writer.SetBodyFromFile(style) || !writer.Write())
        return {};
    return style;
}

// A style without boards and points, or with a damaged board or point
// file, still brings its avatar: the missing parts leave the lists empty,
// a damaged one is told and loads nothing.
TEST_F(AvatarStyleFileTest, StylesWithoutOrWithDamagedBoardsAndPointsBringTheAvatar)
{
    // Builds a function that sets the two records, where nullptr leaves a record as it is. The
    // pointers are captured by value and outlive the call because they point to string literals.
    const auto records = [](const char* boards, const char* points) {
        return [boards, points](QByteArray& text) {
            // The pattern takes the value and the first bar of the separator, and the replacement
            // puts that bar back: ArrangementBV: x.pan|^^| becomes ArrangementBV: NULL|^^|.
            const QRegularExpression board(QStringLiteral("ArrangementBV: [^|]*\\|"));
            const QRegularExpression point(QStringLiteral("ArrangementPoint: [^|]*\\|"));
            QString line = QString::fromLatin1(text);
            if (boards != nullptr)
                line.replace(board, QStringLiteral("ArrangementBV: ") + QLatin1String(boards) + QLatin1Char('|'));
            if (points != nullptr)
                line.replace(point, QStringLiteral("ArrangementPoint: ") + QLatin1String(points) + QLatin1Char('|'));
            text = line.toLatin1();
        };
    };
    const auto keep = [](const QString&, QByteArray&) {};
    const auto drop = [](const QString& part, QByteArray& bytes) {
        // Clearing the bytes is the sign for the repacking function to leave the part out.
        if (part == QLatin1String("pan") || part == QLatin1String("arr"))
            bytes.clear();
    };
    // Each damage keeps the file's header and count and cuts its records.
    const auto cut = [](const char* extension) {
        return [extension](const QString& part, QByteArray& bytes) {
            if (part == QLatin1String(extension))
                bytes.truncate(bytes.size() / 2);
        };
    };
    // The full numbers, 9 boards and 14 points, are those of the name lists in the catalogue test
    // above. In the no points case the point file stays in the archive and just its record says
    // NULL, so the record decides what is loaded. In the damaged cases the intact list must still
    // arrive in full, even points whose boards are missing.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> records;
        std::function<void(const QString&, QByteArray&)> parts;
        std::size_t boards;
        std::size_t points;
        const char* message;
    } cases[] = {
        {"none", records("NULL", "NULL"), drop, 0, 0, nullptr},
        {"no points", records(nullptr, "NULL"), keep, 9, 0, nullptr},
        {"damaged boards", records(nullptr, nullptr), cut("pan"), 0, 14, "Failed to load - Corrupted File."},
        {"damaged points", records(nullptr, nullptr), cut("arr"), 9, 0, "Failed to load - Corrupted File."},
    };
    Library& library = Library::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name also names the files, so each case unpacks and packs in a place of its
        // own.
        const QString style = AvatarStyleFileRepacked(m_folder.path(), QString::fromLatin1(c.name), c.records, c.parts);
        ASSERT_FALSE(style.isEmpty());
        m_messages.Clear();
        // Loading counts as successful even with a damaged part; the damage shows in the empty
        // list and the message.
        ASSERT_TRUE(m_scene->LoadAvatarStyle(style, false, true));
        EXPECT_TRUE(library.GetAvatar().IsLoaded());
        EXPECT_NE(library.GetAvatar().GetMainSkin(), nullptr);
        EXPECT_EQ(library.GetPans().size(), c.boards);
        EXPECT_EQ(library.GetArrangements().size(), c.points);
        if (c.message == nullptr) {
            EXPECT_TRUE(m_messages.Messages().empty());
        } else {
            // One damaged part gives one message, and the other parts add none.
            ASSERT_EQ(m_messages.Messages().size(), 1u);
            EXPECT_EQ(m_messages.Messages().front().text, QString::fromLatin1(c.message));
        }
        const QString model = library.GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
        library.ClearAvatar();
        RemoveFolderTree(model);
    }
}

}  // namespace
}  // namespace Tandrel
