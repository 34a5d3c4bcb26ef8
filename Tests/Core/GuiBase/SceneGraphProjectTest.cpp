/*
 * Opens project files from start to end: the tests write the parts into a temporary folder, zip
 * them, put the zip behind a file header and hand the result to a SceneGraph. Results are read
 * from the scene's root, from the shared Library and from the recorded messages. Failed opens must
 * give one message and change nothing, while a good project must fill the Library from the
 * archive. Since the Library outlives each scene, teardown unloads it and separates its objects
 * from the scene before the scene is destroyed.
 */
#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/ProjectManifest.h"
#include "Common/ZipUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "Support/RecordingMessageSink.h"
#include "Support/ScopedTempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// Four points and two triangles that share the edge from 1 to 3; OBJ counts its vertices from 1.
// It is small but loads both as a prop and as an avatar.
const QByteArray kProjectTestObj = "v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\nf 1 2 3\nf 1 3 4\n";

class SceneGraphProjectTest : public ::testing::Test {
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
        Library& library = Library::Instance();
        library.DeleteLoadedEntries();
        library.ClearAvatar();
        library.GetMotionController().Clear();
        // Null unless a test caused a wind controller to be made. It is detached before the
        // Library removes it, so the root does not keep a controller that the Library has given
        // up.
        if (WindController* wind = library.GetWindController()) {
            m_scene->GetRoot()->DetachController(wind);
            library.RemoveController(wind);
        }
        // The simulation properties belong to the Library, so they must be off the root before the
        // next line destroys the scene.
        m_scene->GetRoot()->DetachObject(&library.GetSimulationProperties());
        m_scene.reset();
        library.GetStitchPresets().clear();
        // Flags run from 0 up to, but not including, kProjectFlagCount; all are cleared so that
        // none carries over into the next test.
        for (int flag = 0; flag < Library::kProjectFlagCount; ++flag)
            library.SetProjectFlag(static_cast<Library::ProjectFlag>(flag), false);
        SetViewCaptureFunction(nullptr);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        // An ASSERT can only stand in a function returning void, so a failed open is noted here
        // and the test runs on. The file is closed when the QFile goes out of scope, so callers
        // can read it at once.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::size_t LightCount()
    {
        std::size_t count = 0;
        // Looks at the root's direct children only; a light further down the tree would not be
        // counted.
        for (Transformer* child : m_scene->GetRoot()->GetChildren())
            count += dynamic_cast<Light*>(child) != nullptr ? 1 : 0;
        return count;
    }

    QTemporaryDir m_folder;
    // Held by pointer so that TearDown can destroy the scene at a chosen moment, after the
    // Library's objects have been detached.
    std::unique_ptr<SceneGraph> m_scene;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

// A zip archive of the named members.
QByteArray ProjectTestZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    // Member names are passed on as given, which is how a test gets an archive with a name like
    // "../escaped.txt" in it.
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return {};
    for (const auto& [name, bytes] : members) {
        zipOpenNewFileInZip(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    // The zip's directory of members is written on closing, so the bytes can only be read back
    // after this.
    zipClose(zip, nullptr);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Projects that cannot be read (missing, members that would land outside
// their folder, garbage with or without our header) are told with a message
// naming the file, and the scene stays as it was: its props are still
// there, and nothing of the project is left in the temporary folder.
TEST_F(SceneGraphProjectTest, UnreadableProjectsAreToldAndLeaveTheSceneAsItWas)
{
    const Tandrel::Test::ScopedTempRoot temp;
    ASSERT_TRUE(temp.IsValid());
    const QString prop = Write(QStringLiteral("chair.obj"), kProjectTestObj);
    ASSERT_NE(m_scene->LoadSceneProp(prop, 1.0f, false, 0, 1, 2, false, false, false), nullptr);
    // Ids are compared with zero for an empty slot. Finding this same id after each failed open
    // shows that the prop was neither unloaded nor loaded anew.
    const int propId = Library::Instance().GetLoadedEntryId(0);
    ASSERT_NE(propId, 0);

    // A proper manifest that names no parts. Packed into the archives below, it leaves the stray
    // member as the only thing wrong with them.
    const QString manifestPath = m_folder.filePath(QStringLiteral("scene.pwf"));
    ASSERT_TRUE(WriteProjectRecords(manifestPath, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                    QStringLiteral("NULL"), ImportSettings()));
    QFile manifestFile(manifestPath);
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QByteArray manifest = manifestFile.readAll();
    // Lies in the test's own folder, so the absolute member has a path that could really be
    // written and that the loop can look for.
    const QString outside = m_folder.filePath(QStringLiteral("escaped.txt"));
    const QByteArray upward = ProjectTestZip(m_folder.filePath(QStringLiteral("up.zip")),
                                             {{"scene.pwf", manifest}, {"../escaped.txt", "x"}});
    const QByteArray absolute = ProjectTestZip(m_folder.filePath(QStringLiteral("abs.zip")),
                                               {{"scene.pwf", manifest}, {QFile::encodeName(outside), "x"}});
    const QByteArray garbage("garbage, not a project of ours at all");
    // The header takes its body from a file, so the body is first written beside the project under
    // the extra ending ".body".
    const auto withHeader = [&](const QString& name, const QByteArray& body) {
        const QString path = m_folder.filePath(name);
        const QString bodyPath = Write(name + QStringLiteral(".body"), body);
        FileHeader header(path, kHeaderAccessQFile, kFileTypeRAZE, QStringLiteral("w"));
        EXPECT_TRUE(header.SetBodyFromFile(bodyPath));
        EXPECT_TRUE(header.Write());
        return path;
    };
    const QString openFailure = QStringLiteral("Failed to open RAze file - ");
    const QString versionFailure = QStringLiteral("Failed to read RAze File Version - ");
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // The expected text shows how far each open gets: a missing file or a stray member is a
    // failure to open, while content that is no archive fails at the version. The bare zip gets
    // the same message as the one with a header.
    const Case cases[] = {
        {"missing", m_folder.filePath(QStringLiteral("gone.RAze")), openFailure},
        {"member above its folder", withHeader(QStringLiteral("up.RAze"), upward), openFailure},
        {"member at an absolute path", withHeader(QStringLiteral("abs.RAze"), absolute), openFailure},
        {"bare zip with a member above its folder", Write(QStringLiteral("bare.RAze"), upward), openFailure},
        {"garbage", Write(QStringLiteral("garbage.RAze"), garbage), versionFailure},
        {"garbage behind our header", withHeader(QStringLiteral("body.RAze"), garbage), versionFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        EXPECT_FALSE(m_scene->OpenProject(c.path));
        // An ASSERT, because front() on the next line must not be called on an empty list.
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages().front().text, c.message + c.path);
        EXPECT_EQ(Library::Instance().GetLoadedEntryId(0), propId);
        EXPECT_EQ(temp.Entries(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(outside));
    }
}

TEST_F(SceneGraphProjectTest, StartupWithoutAProjectStillBuildsTheScene)
{
    m_scene->LoadStartupScene(QString());
    // The project that could not be opened is reported once, and the lights, wind and simulation
    // properties below must be there all the same.
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages().front().text, QStringLiteral("Failed to open RAze file - "));
    EXPECT_EQ(LightCount(), 2u);
    Library& library = Library::Instance();
    ASSERT_NE(library.GetWindController(), nullptr);
    EXPECT_EQ(library.GetWindController()->GetParent(), m_scene->GetRoot());
    EXPECT_EQ(library.GetSimulationProperties().GetParent(), m_scene->GetRoot());
    // The presets come from a folder under the application's directory, so they are only expected
    // where that folder exists.
    if (QDir(GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset")).exists())
        EXPECT_FALSE(library.GetStitchPresets().empty());
}

TEST_F(SceneGraphProjectTest, VersionSixProjectOpensWhole)
{
    // The parts a project of ours holds: an avatar style, a prop and an
    // animation that is a point cache (not reloaded).
    ASSERT_TRUE(m_scene->LoadAvatar(Write(QStringLiteral("woman.obj"), kProjectTestObj), 1.0f, false, 0, 1, 2, false,
                                    false, false, false));
    // The call takes nothing but a path, so the style is written from the avatar now in the
    // Library. That is why the avatar is loaded first and cleared only afterwards.
    const QString style = m_folder.filePath(QStringLiteral("scene.avt"));
    ASSERT_TRUE(SaveAvatarStyleFile(style));
    // Cleared so that IsLoaded() at the end can only be true because of the project.
    Library::Instance().ClearAvatar();
    const QString prop = Write(QStringLiteral("chair.obj"), kProjectTestObj);
    const QString cache = Write(QStringLiteral("take.mdd"), QByteArray(40, '\0'));
    const QString manifest = m_folder.filePath(QStringLiteral("scene.pwf"));
    ASSERT_TRUE(WriteProjectRecords(manifest, style, QStringLiteral("NULL"), cache, QStringLiteral("chair.obj"),
                                    ImportSettings()));
    const QString archive = m_folder.filePath(QStringLiteral("scene.zip"));
    ASSERT_TRUE(CreateZipArchive(archive, {manifest, style, prop, cache}));
    const QString project = m_folder.filePath(QStringLiteral("scene.RAze"));
    {
        // The inner block ends the header's life, and with it any hold on the file, before the
        // project is opened.
        FileHeader header(project, kHeaderAccessQFile, kFileTypeRAZE, QStringLiteral("w"));
        ASSERT_TRUE(header.SetBodyFromFile(archive));
        ASSERT_TRUE(header.Write());
    }
    // With the loose parts deleted, the style and the prop can only come out of the archive. The
    // file woman.obj was not packed and stays where it is.
    for (const QString& part : {manifest, style, prop, cache})
        QFile::remove(part);

    ASSERT_TRUE(m_scene->OpenProject(project));
    EXPECT_TRUE(m_messages.Messages().empty());
    Library& library = Library::Instance();
    EXPECT_TRUE(library.GetAvatar().IsLoaded());
    // Only the end of the path is compared, because the folder the project is unpacked into is not
    // known here.
    EXPECT_TRUE(library.GetRecentFileInfo(Library::kRecentAvatarStyle).GetFilePath().endsWith(
        QStringLiteral("/scene.avt")));
    // The chair was not loaded earlier in this test, so a taken first slot and an empty second one
    // mean that the project brought in exactly one prop.
    EXPECT_NE(library.GetLoadedEntryId(0), 0);
    EXPECT_EQ(library.GetLoadedEntryId(1), 0);
    EXPECT_EQ(library.GetMotionController().GetAnimationCount(), 0u);
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentGarment).GetFilePath(), QStringLiteral("NULL"));
}

}  // namespace
}  // namespace Tandrel
