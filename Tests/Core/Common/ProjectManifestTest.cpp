/*
 * Pins down the text format of project manifests from both sides: what WriteProjectRecords puts on
 * disk and what ReadProjectManifest makes of text in every form from version 0 to 6 plus an older
 * headerless one. The helpers turn bytes into an open stream, hand it to the reader and flatten
 * the shown messages into one string, so a case compares parsed fields or the exact message. A
 * RecordingMessageSink is passed to no call; it collects what is shown while it lives, so it has
 * to exist before the read or write under test. Files live in a temporary folder of each test,
 * while the Library singleton and the C locale are shared by the process and are put back before a
 * failing assertion can leave the test.
 */
#include "Common/ProjectManifest.h"

#include "Ingredient/Library/Library.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <random>
#include <string>

using namespace Tandrel;

namespace {

// The exact bytes of a version 6 manifest with nothing in the scene and default settings. Records
// are "key: value", each closed by "|^^|", the last one too. The scene-prop numbers are scale,
// auto-unit flag, three axes and three flips; the animation numbers are scale, three axes, three
// flips, motion flag, frames per second and time scale. Several tests make their broken or variant
// input by replacing pieces of this text, and a replacement whose search text is gone changes
// nothing, so edit the two together.
const char* const kManifestEmptyScene =
    "PWF File Version: 6|^^|Avatar link: 1|^^|AvatarModel: NULL|^^|Cloth link: 1|^^|ClothModel: NULL|^^|"
    "SceneProp link: 1|^^|ScenePropModel: NULL|^^|ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0|^^|"
    "Animation link: 1|^^|Animation: NULL|^^|"
    "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 1.000000|^^|PointCacheShapeName: NULL|^^|";

// Gives an empty array both for an empty file and for one that cannot be opened, so compare the
// result with non-empty text to prove that the file is there.
QByteArray ManifestReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure
// therefore ends only this helper, and the calling test goes on.
void ManifestWriteBytes(const QString& path, const QByteArray& bytes)
{
    // The destructor closes the file and flushes it, so the bytes are on disk when the caller
    // opens the same path through stdio.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reads the bytes as a manifest file at path; the messages shown go to sink.
bool ManifestParse(const QString& path, const QByteArray& bytes, ProjectManifest& manifest)
{
    ManifestWriteBytes(path, bytes);
    // ReadProjectManifest takes a stdio stream, hence fopen and not QFile. The stream is handed
    // over and not closed here.
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "r");
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a bool.
    EXPECT_NE(file, nullptr);
    return ReadProjectManifest(file, path, manifest);
}

// Reads the bytes as a manifest without a file.
bool ManifestParseInMemory(QByteArray bytes, ProjectManifest& manifest)
{
    // The array is taken by value, so this extra byte stays out of the caller's data and the
    // buffer outlives the whole read.
    bytes.append('\0');  // fmemopen wants a buffer even for no bytes
    // The length leaves out the appended NUL. The reader meets end of file right after the last
    // real byte, which is what makes a truncated input behave like a truncated file.
    FILE* file = ::fmemopen(bytes.data(), static_cast<size_t>(bytes.size() - 1), "r");
    EXPECT_NE(file, nullptr);
    return ReadProjectManifest(file, QStringLiteral("memory.pwf"), manifest);
}

// Joins the texts in the order shown, one per line. With no message the result is empty, so
// comparing it with a single expected text also proves that nothing else was shown.
QString ManifestMessages(const Tandrel::Test::RecordingMessageSink& sink)
{
    QStringList texts;
    for (const auto& message : sink.Messages())
        texts << message.text;
    return texts.join(QLatin1Char('\n'));
}

// Settings in which neighbouring values differ, so that a mixed-up index shows in the result. Slot
// 1 of each array comes back as the scene-prop parameters and slot 2 as the animation parameters.
// Slot 0 is a decoy for version 6, which has no avatar parameter record: a scale of 4.0 in the
// output would mean the wrong slot was written.
ImportSettings ManifestChangedSettings()
{
    ImportSettings settings;
    settings.m_scale = {4.0f, 2.5f, 0.1f};
    settings.m_flags = {false, true};
    // The last two orders are not their own inverse, so writing source and target axes the wrong
    // way round would be noticed: 2 0 1 would turn into 1 2 0.
    settings.m_axes = {{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}};
    settings.m_axisFlips = {{{false, false, false}, {true, false, true}, {false, true, false}}};
    settings.m_motion = true;
    settings.m_frameRate = 25.0f;
    settings.m_timeScale = 2.0f;
    settings.m_pointCacheShapeName = QStringLiteral("PLZ");
    return settings;
}

}  // namespace

TEST(ProjectManifest, EmptySceneIsWrittenExactlyAlsoUnderACommaLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("scene.pwf"));
    // Copied into a string because the pointer from setlocale may be overwritten by the next call
    // to it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and leaves the locale as it was when de_DE is not installed. The test
    // then still checks the text, just without the comma.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The result is kept and asserted only after the locale is restored. An ASSERT placed here
    // would leave the test with a comma locale set for the tests that follow.
    const bool written = WriteProjectRecords(path, QStringLiteral("NULL"), QStringLiteral("NULL"),
                                             QStringLiteral("NULL"), QStringLiteral("NULL"), ImportSettings());
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma)
        std::fprintf(stderr, "no comma locale installed; written in the C locale only\n");
    ASSERT_TRUE(written);
    // Under the German locale a printf-style "%f" gives "1,000000"; the comparison holds only if
    // the writer keeps the point.
    EXPECT_EQ(ManifestReadBytes(path).toStdString(), kManifestEmptyScene);
}

TEST(ProjectManifest, PartsAreNamedAfterTheProjectAndReadBackWithTheParameters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the last suffix is replaced, so "a.b.RAze" gives "a.b.pwf" and not "a.pwf". The folder
    // has to be dropped as well, because QTemporaryDir::filePath accepts relative names only. The
    // project path itself need not exist.
    const QString project = QStringLiteral("/projects/a.b.RAze");
    const auto part = [&](const char* extension) {
        return dir.filePath(ProjectPartFileName(project, QLatin1String(extension)));
    };
    EXPECT_EQ(QFileInfo(part("pwf")).fileName(), QStringLiteral("a.b.pwf"));
    const QString path = part("pwf");
    const ImportSettings settings = ManifestChangedSettings();
    // The three parts go in as full paths in the temporary folder and come back below as bare
    // names such as "a.b.avt". The scene props are a single value holding a comma-separated list,
    // and its comma and blanks must survive.
    ASSERT_TRUE(WriteProjectRecords(path, part("avt"), part("zpac"), part("anm"),
                                    QStringLiteral("chair.obj, table top.dae"), settings));

    Tandrel::Test::RecordingMessageSink sink;
    ProjectManifest manifest;
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "r");
    ASSERT_TRUE(ReadProjectManifest(file, path, manifest));
    EXPECT_TRUE(sink.Messages().empty()) << ManifestMessages(sink).toStdString();
    EXPECT_EQ(manifest.m_version, 6);
    EXPECT_EQ(manifest.m_avatar, QStringLiteral("a.b.avt"));
    EXPECT_EQ(manifest.m_garment, QStringLiteral("a.b.zpac"));
    EXPECT_EQ(manifest.m_animation, QStringLiteral("a.b.anm"));
    EXPECT_EQ(manifest.m_sceneProps, QStringLiteral("chair.obj, table top.dae"));
    EXPECT_EQ(manifest.m_pointCacheShapeName, QStringLiteral("PLZ"));
    // Version 6 has no records for these four, so the fields keep the "NULL" of a fresh manifest.
    for (const QString* absent : {&manifest.m_avatarSize, &manifest.m_pose, &manifest.m_pans, &manifest.m_arrangements})
        EXPECT_EQ(*absent, QStringLiteral("NULL"));
    EXPECT_TRUE(manifest.m_links[ProjectManifest::kLinkAvatar]);
    EXPECT_TRUE(manifest.m_links[ProjectManifest::kLinkGarment]);
    EXPECT_TRUE(manifest.m_links[ProjectManifest::kLinkSceneProps]);
    EXPECT_TRUE(manifest.m_links[ProjectManifest::kLinkAnimation]);
    // No "Pan link" record exists in version 6 either, so this flag stays at its initial false
    // while the four links that are written read as true.
    EXPECT_FALSE(manifest.m_links[ProjectManifest::kLinkPans]);

    const ModelImportParameters& props = manifest.m_scenePropParameters;
    EXPECT_FLOAT_EQ(props.m_scale, 2.5f);
    EXPECT_TRUE(props.m_autoUnit);
    EXPECT_EQ(props.m_axes, (std::array<int32_t, 3>{2, 0, 1}));
    EXPECT_EQ(props.m_negate, (std::array<bool, 3>{true, false, true}));
    const AnimationImportParameters& animation = manifest.m_animationParameters;
    EXPECT_FLOAT_EQ(animation.m_scale, 0.1f);
    EXPECT_EQ(animation.m_axes, (std::array<int32_t, 3>{1, 2, 0}));
    EXPECT_EQ(animation.m_negate, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(animation.m_motion);
    EXPECT_FLOAT_EQ(animation.m_framesPerSecond, 25.0f);
    EXPECT_FLOAT_EQ(animation.m_timeScale, 2.0f);
}

TEST(ProjectManifest, TheLibrarysParametersAreWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Library& library = Library::Instance();
    // This has to be a copy: GetImportSettings returns a reference to the live settings, which the
    // next line overwrites.
    const ImportSettings kept = library.GetImportSettings();
    library.GetImportSettings() = ManifestChangedSettings();
    const QString path = dir.filePath(QStringLiteral("library.pwf"));
    // The overload without settings takes them from the Library. As with the locale, the result is
    // checked only after the shared state is restored.
    const bool written = WriteProjectRecords(path, QStringLiteral("NULL"), QStringLiteral("NULL"),
                                             QStringLiteral("NULL"), QStringLiteral("NULL"));
    library.GetImportSettings() = kept;
    ASSERT_TRUE(written);
    const QByteArray text = ManifestReadBytes(path);
    // Slot 1 in record order: scale 2.5, auto-unit 1, axes 2 0 1, flips 1 0 1. The separators on
    // both sides make sure that no number is missing or added at either end.
    EXPECT_TRUE(text.contains("|^^|ScenePropModelParameter: 2.500000 1 2 0 1 1 0 1|^^|")) << text.toStdString();
    // Slot 2: scale 0.1, axes 1 2 0, flips 0 1 0, motion 1, then 25 frames per second and time
    // scale 2. Unlike the scene-prop record it has no auto-unit flag after the scale.
    EXPECT_TRUE(text.contains("|^^|AnimationParameter: 0.100000 1 2 0 0 1 0 1 25.000000 2.000000|^^|"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("|^^|PointCacheShapeName: PLZ|^^|")) << text.toStdString();
}

TEST(ProjectManifest, AValueThatWouldNotReadBackFailsTheSaveAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.pwf"));
    // Old content gives the failed saves something to destroy. Checking it after each attempt
    // shows that a refused value does not leave a truncated or half-written manifest.
    ManifestWriteBytes(path, "old manifest");
    // One byte over the limit, as 'n' takes a single byte in the encoded value. The longest value
    // that must still be read is covered by the full-length test further down.
    const QString tooLong(ProjectManifest::kMaxValueBytes + 1, QLatin1Char('n'));
    // Each value would be lost or changed on the way back: '|' and '^' end a value in the token
    // form, an empty value is refused by the reader, and so is one above the limit. The last has a
    // leading blank.
    for (const QString& names : {QStringLiteral("a|b.obj"), QStringLiteral("a^b.obj"), QString(), tooLong,
                                 QStringLiteral(" lead.obj")}) {
        Tandrel::Test::RecordingMessageSink sink;
        EXPECT_FALSE(WriteProjectRecords(path, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                         names, ImportSettings()))
            << names.left(20).toStdString();
        EXPECT_EQ(ManifestMessages(sink), QStringLiteral("Failed to save RAze file - ") + path);
        EXPECT_EQ(ManifestReadBytes(path), QByteArray("old manifest"));
    }

    Tandrel::Test::RecordingMessageSink sink;
    // The folder "missing" is never created, so here the values are fine and opening the file is
    // what fails. The message is the same as for a bad value.
    const QString unwritable = dir.filePath(QStringLiteral("missing/folder.pwf"));
    EXPECT_FALSE(WriteProjectRecords(unwritable, QStringLiteral("NULL"), QStringLiteral("NULL"),
                                     QStringLiteral("NULL"), QStringLiteral("NULL"), ImportSettings()));
    EXPECT_EQ(ManifestMessages(sink), QStringLiteral("Failed to save RAze file - ") + unwritable);
}

TEST(ProjectManifest, EveryVersionAndFormReads)
{
    // One input text with the fields expected from it. A record absent from a version is expected
    // at its default: "NULL" for names, false for the link, 1.0 for the scales.
    struct Case {
        const char* name;
        QByteArray text;
        // The headerless form has no version number to read and is expected to report 1.
        int version;
        const char* avatar;
        const char* pose;
        const char* garment;
        const char* pans;
        // True only from version 4 on, where link records appear. The version 5 case writes the
        // link as 7, so a nonzero number other than 1 counts as set too.
        bool avatarLink;
        float avatarScale;
        // Animation records with nine values end at the frames per second, and the time scale then
        // stays 1.0.
        float timeScale;
    };
    // Versions 0 to 3 use lines and carry AvatarPose; version 4 adds links, Pan and Arrangement
    // point and drops the pose; version 5 has the same records split by "|^^|"; version 6 leaves
    // out the avatar parameters, the avatar size and the boards. The "ending early" case cuts the
    // animation record to seven numbers, which shows that motion flag, frames per second and time
    // scale may all be missing.
    const Case cases[] = {
        {"version 1, line form, nine animation values",
         "PWF File Version: 1\nAvatarModel: C:/My Avatars/body one.obj\n"
         "AvatarModelParameter: 10.000000 1 2 0 1 1 0 0\nAvatarSize: NULL\nAvatarPose: /poses/a.pos\n"
         "ClothModel: /cloth/shirt.zpac\nScenePropModel: NULL\nScenePropModelParameter: 1.000000 0 0 1 2 0 0 0\n"
         "Animation: NULL\nAnimationParameter: 1.000000 0 1 2 0 0 0 1 24.000000\nPointCacheShapeName: NULL\n",
         1, "C:/My Avatars/body one.obj", "/poses/a.pos", "/cloth/shirt.zpac", "NULL", false, 10.0f, 1.0f},
        {"version 0 reads like version 1",
         "PWF File Version: 0\nAvatarModel: body.dae\nAvatarModelParameter: 2.0 0 0 1 2 0 0 0\n"
         "AvatarSize: NULL\nAvatarPose: NULL\nClothModel: NULL\nScenePropModel: NULL\n"
         "ScenePropModelParameter: 1.0 0 0 1 2 0 0 0\nAnimation: NULL\n"
         "AnimationParameter: 1.0 0 1 2 0 0 0 0 30.0\nPointCacheShapeName: NULL\n",
         0, "body.dae", "NULL", "NULL", "NULL", false, 2.0f, 1.0f},
        {"version 3, line form, ten animation values",
         "PWF File Version: 3\nAvatarModel: body.obj\nAvatarModelParameter: 1.000000 0 0 1 2 0 0 0\n"
         "AvatarSize: size.avs\nAvatarPose: stand.pos\nClothModel: dress.zpac\nScenePropModel: NULL\n"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0\nAnimation: walk.anm\n"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 0.500000\nPointCacheShapeName: NULL\n",
         3, "body.obj", "stand.pos", "dress.zpac", "NULL", false, 1.0f, 0.5f},
        {"version 4, line form with links and boards, CR LF",
         "PWF File Version: 4\r\nAvatar link: 1\r\nAvatarModel: body.obj\r\n"
         "AvatarModelParameter: 1.000000 0 0 1 2 0 0 0\r\nAvatarSize link: 0\r\nAvatarSize: NULL\r\n"
         "Cloth link: 1\r\nClothModel: dress.zpac\r\nSceneProp link: 1\r\nScenePropModel: NULL\r\n"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0\r\nAnimation link: 1\r\nAnimation: NULL\r\n"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 1.000000\r\nPointCacheShapeName: NULL\r\n"
         "Pan link: 1\r\nPan: NULL\r\nArrangement point link: 1\r\nArrangement point: points.arr\r\n",
         4, "body.obj", "NULL", "dress.zpac", "NULL", true, 1.0f, 1.0f},
        {"version 5, token form",
         "PWF File Version: 5|^^|Avatar link: 7|^^|AvatarModel: body.obj|^^|"
         "AvatarModelParameter: 0.5 0 0 1 2 0 0 0|^^|AvatarSize link: 1|^^|AvatarSize: size.avs|^^|"
         "Cloth link: 1|^^|ClothModel: dress.zpac|^^|SceneProp link: 1|^^|ScenePropModel: NULL|^^|"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0|^^|Animation link: 1|^^|Animation: NULL|^^|"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 3.000000|^^|PointCacheShapeName: NULL|^^|"
         "Pan link: 1|^^|Pan: boards.pan|^^|Arrangement point link: 1|^^|Arrangement point: NULL|^^|",
         5, "body.obj", "NULL", "dress.zpac", "boards.pan", true, 0.5f, 3.0f},
        {"version 6, parameters ending early", QByteArray(kManifestEmptyScene).replace("0 30.000000 1.000000", ""), 6,
         "NULL", "NULL", "NULL", "NULL", true, 1.0f, 1.0f},
        {"old form, avatar only", "body: /models/body.obj\n", 1, "/models/body.obj", "NULL", "NULL", "NULL", false,
         1.0f, 1.0f},
        {"old form, every record, CR LF",
         "body: /m/body.obj\r\nmotion: /m/walk.bvh\r\npose: /m/a.pos\r\nskn: /m/x.skn\r\ncloth: /m/shirt.pac\r\n", 1,
         "/m/body.obj", "/m/a.pos", "/m/shirt.pac", "NULL", false, 1.0f, 1.0f},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tandrel::Test::RecordingMessageSink sink;
        // A fresh manifest per case, because the reader leaves fields without a record as they
        // were. A shared one would carry values from one case into the next.
        ProjectManifest manifest;
        ASSERT_TRUE(ManifestParse(dir.filePath(QStringLiteral("forms.pwf")), c.text, manifest))
            << ManifestMessages(sink).toStdString();
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_EQ(manifest.m_version, c.version);
        EXPECT_EQ(manifest.m_avatar, QLatin1String(c.avatar));
        EXPECT_EQ(manifest.m_pose, QLatin1String(c.pose));
        EXPECT_EQ(manifest.m_garment, QLatin1String(c.garment));
        EXPECT_EQ(manifest.m_pans, QLatin1String(c.pans));
        EXPECT_EQ(manifest.m_links[ProjectManifest::kLinkAvatar], c.avatarLink);
        EXPECT_FLOAT_EQ(manifest.m_avatarParameters.m_scale, c.avatarScale);
        EXPECT_FLOAT_EQ(manifest.m_animationParameters.m_timeScale, c.timeScale);
    }
}

TEST(ProjectManifest, OlderFormsCarryTheirOwnRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Tandrel::Test::RecordingMessageSink sink;
    ProjectManifest manifest;
    manifest.m_links[ProjectManifest::kLinkPans] = true;  // as a previous project load left it
    ASSERT_TRUE(ManifestParse(dir.filePath(QStringLiteral("old.pwf")),
                              "PWF File Version: 2\nAvatarModel: a.obj\nAvatarModelParameter: 3 1 2 1 0 0 1 0\n"
                              "AvatarSize: s.avs\nAvatarPose: p.pos\nClothModel: c.zpac\nScenePropModel: p.obj\n"
                              "ScenePropModelParameter: 1 0 0 1 2 0 0 0\nAnimation: m.mtn\n"
                              "AnimationParameter: 1.5 0 1 2 1 0 0 1 60\nPointCacheShapeName: PLZ\n",
                              manifest));
    EXPECT_EQ(manifest.m_avatarSize, QStringLiteral("s.avs"));
    EXPECT_EQ(manifest.m_sceneProps, QStringLiteral("p.obj"));
    EXPECT_EQ(manifest.m_animation, QStringLiteral("m.mtn"));
    EXPECT_EQ(manifest.m_pointCacheShapeName, QStringLiteral("PLZ"));
    // Version 2 has no link records, so reading it touches neither flag: the one set beforehand
    // stays true and the avatar link stays false. Code that reuses a manifest must not count on
    // the reader to reset it.
    EXPECT_TRUE(manifest.m_links[ProjectManifest::kLinkPans]);
    EXPECT_FALSE(manifest.m_links[ProjectManifest::kLinkAvatar]);
    // "3 1 2 1 0 0 1 0" splits into scale 3, auto-unit 1, axes 2 1 0 and flips 0 1 0.
    const ModelImportParameters& avatar = manifest.m_avatarParameters;
    EXPECT_FLOAT_EQ(avatar.m_scale, 3.0f);
    EXPECT_TRUE(avatar.m_autoUnit);
    EXPECT_EQ(avatar.m_axes, (std::array<int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(avatar.m_negate, (std::array<bool, 3>{false, true, false}));
    // "1.5 0 1 2 1 0 0 1 60" splits into scale 1.5, axes 0 1 2, flips 1 0 0, motion 1 and 60
    // frames per second, with no time scale.
    const AnimationImportParameters& animation = manifest.m_animationParameters;
    EXPECT_FLOAT_EQ(animation.m_scale, 1.5f);
    EXPECT_EQ(animation.m_negate, (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(animation.m_motion);
    EXPECT_FLOAT_EQ(animation.m_framesPerSecond, 60.0f);
    EXPECT_FLOAT_EQ(animation.m_timeScale, 1.0f);
}

TEST(ProjectManifest, RefusedManifestsShowTheMessageOfTheRecordThatFailed)
{
    const QByteArray current(kManifestEmptyScene);
    // Needed beside the version 6 text because the avatar parameter, avatar size, board and
    // arrangement point records, each with a message of its own, do not occur there.
    const QByteArray version4 =
        "PWF File Version: 4\nAvatar link: 1\nAvatarModel: body.obj\nAvatarModelParameter: 1 0 0 1 2 0 0 0\n"
        "AvatarSize link: 1\nAvatarSize: NULL\nCloth link: 1\nClothModel: NULL\nSceneProp link: 1\n"
        "ScenePropModel: NULL\nScenePropModelParameter: 1 0 0 1 2 0 0 0\nAnimation link: 1\nAnimation: NULL\n"
        "AnimationParameter: 1 0 1 2 0 0 0 0 30 1\nPointCacheShapeName: NULL\nPan link: 1\nPan: NULL\n"
        "Arrangement point link: 1\nArrangement point: NULL\n";
    // A bare name that differs from the path opened below, so the version message can only have
    // taken it from the argument.
    const QString path = QStringLiteral("refused.pwf");
    const QByteArray longValue(ProjectManifest::kMaxValueBytes + 1, 'v');
    struct Case {
        const char* name;
        QByteArray text;
        // An empty message marks the one case that is expected to read successfully.
        QString message;
    };
    // The message names the record where reading stops, which can be the one after the damage:
    // "a|b.obj" is read as "a", and the leftover text then fails as ScenePropModelParameter. An
    // axis of 3 is refused because only 0 to 2 exist. A version too big for an int still counts as
    // a higher version, not as unreadable. The NUL case gives its length of 17 explicitly, as the
    // array would otherwise end at the NUL. Avatar failures read differently in version 4 and
    // version 6.
    const Case cases[] = {
        {"empty file", "", QStringLiteral("Failed to read RAze File Version - ") + path},
        {"no version number", "PWF File Version: six|^^|", QStringLiteral("Failed to read RAze File Version - ") + path},
        {"leading blank", " " + current, QStringLiteral("Failed to read RAze File Version - ") + path},
        {"version 7", QByteArray(current).replace("Version: 6", "Version: 7"),
         QStringLiteral("Failed to load the Project file because this file was created by higher version.")},
        {"huge version", QByteArray(current).replace("Version: 6", "Version: 99999999999999999999"),
         QStringLiteral("Failed to load the Project file because this file was created by higher version.")},
        {"link missing", QByteArray(current).replace("Cloth link: 1|^^|", ""),
         QStringLiteral("Failed to load the Project(.RAze) file because Invalid format File")},
        {"empty avatar", QByteArray(current).replace("AvatarModel: NULL", "AvatarModel: "),
         QStringLiteral("Failed to read AVT File")},
        {"avatar value too long", QByteArray(current).replace("AvatarModel: NULL", "AvatarModel: " + longValue),
         QStringLiteral("Failed to read AVT File")},
        {"NUL in a value", QByteArray(current).replace("ClothModel: NULL", QByteArray("ClothModel: NU\0LL", 17)),
         QStringLiteral("Failed to read ClothModel path")},
        {"scene props cut at |", QByteArray(current).replace("ScenePropModel: NULL", "ScenePropModel: a|b.obj"),
         QStringLiteral("Failed to read ScenePropModelParameter")},
        {"animation cut at ^", QByteArray(current).replace("Animation: NULL", "Animation: walk^2.anm"),
         QStringLiteral("Failed to read AnimationParameter")},
        {"scene-prop axis out of range", QByteArray(current).replace("1.000000 0 0 1 2 0 0 0", "1.000000 0 0 1 3 0 0 0"),
         QStringLiteral("Failed to read ScenePropModelParameter")},
        {"animation scale missing", QByteArray(current).replace("AnimationParameter: 1.000000", "AnimationParameter: x"),
         QStringLiteral("Failed to read AnimationParameter")},
        {"shape name missing", QByteArray(current).replace("PointCacheShapeName: NULL|^^|", ""),
         QStringLiteral("Failed to read PointCacheShapeName")},
        {"version 4 avatar value too long",
         QByteArray(version4).replace("AvatarModel: body.obj", "AvatarModel: " + longValue),
         QStringLiteral("Failed to read AvatarModel path")},
        {"version 4 avatar parameters", QByteArray(version4).replace("AvatarModelParameter: 1", "AvatarModelParameter: x"),
         QStringLiteral("Failed to read ModelParameter")},
        {"version 4 avatar size", QByteArray(version4).replace("AvatarSize: NULL\n", ""),
         QStringLiteral("Failed to read AvatarSize path")},
        {"version 3 without its pose",
         QByteArray(version4)
             .replace("Version: 4", "Version: 3")
             .replace("Avatar link: 1\n", "")
             .replace("AvatarSize link: 1\n", ""),
         QStringLiteral("Failed to read AvatarPose path")},
        {"version 4 boards", QByteArray(version4).replace("Pan: NULL", "Pen: NULL"), QStringLiteral("Failed to read Pan")},
        {"version 4 points cut", version4.left(version4.size() - 4), QString()},
        {"version 4 points missing", QByteArray(version4).replace("Arrangement point: NULL\n", ""),
         QStringLiteral("Failed to read Arrangement point")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tandrel::Test::RecordingMessageSink sink;
        ProjectManifest manifest;
        ManifestWriteBytes(file, c.text);
        // The path in the messages is the one the caller names.
        const bool read = ReadProjectManifest(std::fopen(QFile::encodeName(file).constData(), "r"), path, manifest);
        // Dropping the last four bytes, "ULL" and the line end, leaves "Arrangement point: N". End
        // of file closes a value just as a separator does.
        if (c.message.isEmpty()) {
            // A value cut short is still a value.
            EXPECT_TRUE(read);
            EXPECT_EQ(manifest.m_arrangements, QStringLiteral("N"));
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(ManifestMessages(sink), c.message);
    }
}

TEST(ProjectManifest, ValuesOfFullLengthReadAndDamagedManifestsEndInAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("damaged.pwf"));
    // Exactly at the limit, the counterpart of the values one byte longer that are refused above.
    // Together they fix the boundary on both sides.
    const QByteArray fullLength(ProjectManifest::kMaxValueBytes, 'f');
    const QByteArray written =
        QByteArray(kManifestEmptyScene).replace("ClothModel: NULL", "ClothModel: " + fullLength);
    {
        Tandrel::Test::RecordingMessageSink sink;
        ProjectManifest manifest;
        ASSERT_TRUE(ManifestParse(path, written, manifest));
        EXPECT_EQ(manifest.m_garment.toLatin1(), fullLength);
        // A line-form value of full length keeps it after its CR is dropped.
        ASSERT_TRUE(ManifestParse(path,
                                  "PWF File Version: 1\r\nAvatarModel: " + fullLength +
                                      "\r\nAvatarModelParameter: 1 0 0 1 2 0 0 0\r\nAvatarSize: NULL\r\n"
                                      "AvatarPose: NULL\r\nClothModel: NULL\r\nScenePropModel: NULL\r\n"
                                      "ScenePropModelParameter: 1 0 0 1 2 0 0 0\r\nAnimation: NULL\r\n"
                                      "AnimationParameter: 1 0 1 2 0 0 0 0 30\r\nPointCacheShapeName: NULL\r\n",
                                  manifest));
        EXPECT_EQ(manifest.m_avatar.toLatin1(), fullLength);
        EXPECT_TRUE(sink.Messages().empty()) << ManifestMessages(sink).toStdString();
    }

    // Every truncation and random bit flips: a result and at most one
    // message, never more than a value's worth of text in a field.
    std::mt19937 random(39);
    // The order of filling matters: the truncations of the version 6 text come first, one per
    // length from 0, so for them the index equals the number of bytes kept. The generator has a
    // fixed seed, which makes a failing input come back on the next run.
    std::vector<QByteArray> damaged;
    const QByteArray version4 =
        "PWF File Version: 4\r\nAvatar link: 1\r\nAvatarModel: body.obj\r\nAvatarModelParameter: 1 0 0 1 2 0 0 0\r\n"
        "AvatarSize link: 1\r\nAvatarSize: NULL\r\nCloth link: 1\r\nClothModel: NULL\r\nSceneProp link: 1\r\n"
        "ScenePropModel: NULL\r\nScenePropModelParameter: 1 0 0 1 2 0 0 0\r\nAnimation link: 1\r\nAnimation: NULL\r\n"
        "AnimationParameter: 1 0 1 2 0 0 0 0 30 1\r\nPointCacheShapeName: NULL\r\nPan link: 1\r\nPan: NULL\r\n"
        "Arrangement point link: 1\r\nArrangement point: NULL\r\n";
    for (const QByteArray& source : {QByteArray(kManifestEmptyScene), version4}) {
        // Stops one short of the full size, since the undamaged text is no damaged case.
        for (qsizetype size = 0; size < source.size(); ++size)
            damaged.push_back(source.left(size));
        for (int run = 0; run < 200; ++run)
            damaged.push_back(Tandrel::Test::FlipRandomBits(source, 1 + run % 4, random));
    }
    // Offset of the PointCacheShapeName value, the last one in the text. Inputs with a smaller
    // index end before its first byte and must be refused; one that keeps just the "N" may be
    // read, as a shortened value is still a value.
    const qsizetype lastValue = QByteArray(kManifestEmptyScene).lastIndexOf("NULL");
    for (std::size_t index = 0; index < damaged.size(); ++index) {
        Tandrel::Test::RecordingMessageSink sink;
        ProjectManifest manifest;
        // Read from memory, which spares writing and opening a file for each of the many inputs.
        const bool read = ManifestParseInMemory(damaged[index], manifest);
        // Ties result and messages together in both directions: a refusal shows exactly one
        // message, and a success shows none.
        EXPECT_EQ(sink.Messages().size(), read ? 0u : 1u) << damaged[index].toStdString();
        // Flipped bits can destroy a separator and let a value run on into the following records,
        // so the limit is checked whether or not the read succeeded. It counts bytes, hence the
        // conversion before taking the size.
        for (const QString* field : {&manifest.m_avatar, &manifest.m_garment, &manifest.m_sceneProps,
                                     &manifest.m_animation, &manifest.m_pointCacheShapeName})
            EXPECT_LE(field->toLocal8Bit().size(), ProjectManifest::kMaxValueBytes);
        // A version 6 manifest cut before its last value is refused.
        if (index < static_cast<std::size_t>(lastValue))
            EXPECT_FALSE(read) << damaged[index].toStdString();
    }
}
