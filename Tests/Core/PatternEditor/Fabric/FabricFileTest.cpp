// Fabric files: .fab with and without the common header, and .zfab.
#include "Common/FileHeader.h"
#include "Common/RecordIO.h"
#include "Common/ZipUtility.h"
#include "Core/ModelTestSupport.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "Core/RecordBytes.h"
#include "Support/ScopedTempRoot.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

namespace Tandrel {
namespace {

using Test::Bytes;
using Test::ReadAll;
using Test::RecordFile;

// Saves and loads fabric files in a temporary folder, with a main frame installed in the Library
// that counts pauses and resumes. The fixture installs that frame before each test and removes it
// afterwards, checking that the two counts agree even where a load was refused. A .fab is a
// version number followed by the fabric body, optionally behind the common header; a .zfab is a
// zip holding such a .fab, also with or without that header. Loads are judged by IsEqual against
// the stored fabric, refusals by comparison with an unchanged one.
class CountingFrame : public MainFrameBase {
public:
    void PauseInteraction() override { ++m_pauses; }
    void ResumeInteraction() override { ++m_resumes; }
    int m_pauses = 0;
    int m_resumes = 0;
};

class FabricFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The Library is handed a pointer to a member of the fixture, so TearDown has to take it
        // out again before the fixture is destroyed.
        Library::Instance().SetMainFrame(&m_frame);
    }
    void TearDown() override
    {
        // Every pause needs its resume, also on paths that return early; otherwise the main window
        // would stay paused after a failed load.
        EXPECT_EQ(m_frame.m_pauses, m_frame.m_resumes);
        Library::Instance().SetMainFrame(nullptr);
        Library::Instance().DeleteUnreferencedMaterials();
    }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    static void Customise(Fabric& fabric)
    {
        // Changes flags, placement, colour and physical values, so a file whose body was not
        // applied cannot compare equal to the stored fabric.
        fabric.SetFaceUsed(true, Material2D::kBack);
        fabric.GetFaceMaterial(Material2D::kFront)->SetColor(vec3(0.2f, 0.4f, 0.6f));
        fabric.GetFaceMaterial(Material2D::kBack)->SetTextureSize(vec2(50.0f, 25.0f));
        fabric.SetShear(4321.0f);
        fabric.SetFriction(0.3f);
        // Equality leaves the preset name out, so the round trip checks it separately.
        fabric.m_PresetName = QStringLiteral("Wool");
    }

    // Makes the content of a plain .fab. WriteBody does not receive the version, so the number
    // changes just the first four bytes and not the layout behind them.
    static std::string FabBytes(const Fabric& fabric, int32_t version)
    {
        RecordFile file(std::tmpfile());
        WriteI32(file.get(), version);
        fabric.WriteBody(file.get());
        return ReadAll(file.get());
    }

    // Replaces a file that already exists. The size is passed explicitly because the content is
    // binary and may contain zero bytes.
    static void WriteFile(const QString& path, const std::string& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QTemporaryDir m_dir;
    CountingFrame m_frame;
};

TEST_F(FabricFileTest, NothingIsSavedOrLoadedWithoutAMainWindow)
{
    Library::Instance().SetMainFrame(nullptr);
    Fabric fabric(QStringLiteral("F"));
    EXPECT_FALSE(fabric.SaveZFab(PathOf(QStringLiteral("F.zfab"))));
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("F.zfab"))));
    // The file itself is a good version 4 one, so the missing main window is what makes the load
    // fail.
    WriteFile(PathOf(QStringLiteral("F.fab")), FabBytes(fabric, 4));
    EXPECT_FALSE(fabric.Load(PathOf(QStringLiteral("F.fab"))));
}

TEST_F(FabricFileTest, ZFabRoundTripsWithHeaderSwatchAndFabricEntryFirst)
{
    Fabric source(QStringLiteral("Source"));
    Customise(source);
    const QString path = PathOf(QStringLiteral("Coat.zfab"));
    ASSERT_TRUE(source.SaveZFab(path));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentFabric).GetFilePath(), path);

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The start of the file is read without FileHeader, so a mistake that its writing and reading
    // had in common would still show.
    EXPECT_EQ(raw.read(16), QByteArray(" FAB        TLM "));
    raw.close();

    FileHeader header(path, kHeaderAccessQFile);
    ASSERT_TRUE(header.IsValid());
    EXPECT_EQ(header.GetType(), kFileTypeFAB);
    QPixmap thumbnail;
    EXPECT_TRUE(header.GetThumbnail(thumbnail));
    EXPECT_FALSE(thumbnail.isNull());
    QByteArray body;
    ASSERT_TRUE(header.ReadBody(body));
    const QString zipPath = PathOf(QStringLiteral("body.zip"));
    // ExtractZipArchive works on a path, so the bytes behind the header are first written to a
    // file of their own.
    WriteFile(zipPath, body.toStdString());
    QStringList files;
    QString folder;
    ASSERT_TRUE(ExtractZipArchive(zipPath, files, folder, true));
    ASSERT_EQ(files.size(), 1);
    // The entry is named after the target file, "Coat", and not after the fabric, which is called
    // "Source".
    EXPECT_EQ(QFileInfo(files.front()).fileName(), QStringLiteral("Coat.fab"));

    Fabric target(QStringLiteral("Target"));
    ASSERT_TRUE(target.Load(path));
    EXPECT_EQ(target.GetName(), QStringLiteral("Target"));
    EXPECT_EQ(target.GetFilePath(), path);
    EXPECT_TRUE(target.IsFaceUsed(Material2D::kBack));
    EXPECT_EQ(target.GetPhysicalPresetName(), QStringLiteral("Wool"));
    // Load stored the path in the target, and equality compares paths, so the source is given the
    // same one.
    source.SetFilePath(path);
    EXPECT_TRUE(target.IsEqual(&source));
    // The save and the load together pause the main window once.
    EXPECT_EQ(m_frame.m_pauses, 1);
}

// The fabric file inside the archive is written in a private folder: a user's
// file of that name beside the target is neither overwritten nor deleted.
TEST_F(FabricFileTest, SavingLeavesAFabFileBesideTheTargetAlone)
{
    const QString neighbour = PathOf(QStringLiteral("Coat.fab"));
    WriteFile(neighbour, "the user's own file");
    Fabric fabric(QStringLiteral("F"));
    ASSERT_TRUE(fabric.SaveZFab(PathOf(QStringLiteral("Coat.zfab"))));
    QFile file(neighbour);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's own file"));

    // This time there is no neighbour beforehand, so a .fab found afterwards could only be a
    // leftover of the save.
    ASSERT_TRUE(fabric.SaveZFab(PathOf(QStringLiteral("Other.zfab"))));
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("Other.fab"))));
}

TEST_F(FabricFileTest, NewerVersionIsRefusedWithTheMessageAndChangesNothing)
{
    Tandrel::Test::RecordingMessageSink messages;
    Fabric stored(QStringLiteral("S"));
    Customise(stored);
    const QString path = PathOf(QStringLiteral("new.fab"));
    // The body is complete and readable. The number 5 in front of it is the one reason to refuse
    // the file.
    WriteFile(path, FabBytes(stored, 5));

    Fabric fabric(QStringLiteral("F"));
    EXPECT_FALSE(fabric.Load(path));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("Failed to load because this file was created by higher version."));
    // The stored fabric uses its back face, so a body applied despite the refusal would show here.
    EXPECT_FALSE(fabric.IsFaceUsed(Material2D::kBack));
    EXPECT_TRUE(fabric.GetFilePath().isEmpty());
    const Fabric fresh(QStringLiteral("G"));
    EXPECT_TRUE(fabric.IsEqual(&fresh));
}

TEST_F(FabricFileTest, PlainFabLoadsWithAndWithoutTheCommonHeader)
{
    Fabric stored(QStringLiteral("S"));
    Customise(stored);
    // The upper-case ending also checks that the file type is recognised regardless of case.
    const QString bare = PathOf(QStringLiteral("bare.FAB"));
    WriteFile(bare, FabBytes(stored, 4));

    const QString headed = PathOf(QStringLiteral("headed.fab"));
    {
        // The inner scope ends the header object's life before the file is opened again for
        // loading.
        FileHeader header(headed, kHeaderAccessStdio, kFileTypeFAB, QStringLiteral("w"));
        QPixmap swatch(8, 8);
        swatch.fill(Qt::gray);
        header.SetThumbnail(swatch);  // the type carries one
        FILE* file = nullptr;
        // The header hands out the stream for the body. Version and body are written to it just as
        // in a bare .fab, and FinishBodyFile follows after the last write.
        ASSERT_TRUE(header.GetBodyFile(&file));
        WriteI32(file, 4);
        stored.WriteBody(file);
        ASSERT_TRUE(header.FinishBodyFile(file));
    }
    for (const QString& path : {bare, headed}) {
        Fabric fabric(QStringLiteral("F"));
        ASSERT_TRUE(fabric.Load(path)) << path.toStdString();
        // The expected path changes with each file, because Load records where the fabric came
        // from.
        stored.SetFilePath(path);
        EXPECT_TRUE(fabric.IsEqual(&stored)) << path.toStdString();
    }
}

// A bare zip without the header is still a .zfab; it is read in text mode.
TEST_F(FabricFileTest, BareZipLoadsAsZFab)
{
    Fabric stored(QStringLiteral("S"));
    Customise(stored);
    // The entry is called "inner" and the archive "bare", so loading may not depend on the two
    // names matching.
    const QString fabPath = PathOf(QStringLiteral("inner.fab"));
    WriteFile(fabPath, FabBytes(stored, 4));
    const QString path = PathOf(QStringLiteral("bare.zfab"));
    ASSERT_TRUE(CreateZipArchive(path, {fabPath}));

    Fabric fabric(QStringLiteral("F"));
    ASSERT_TRUE(fabric.Load(path));
    stored.SetFilePath(path);
    EXPECT_TRUE(fabric.IsEqual(&stored));
}

TEST_F(FabricFileTest, Version3FlagByteLoadsThreeFaces)
{
    Material material;
    RecordFile record(std::tmpfile());
    material.Write(record.get());
    Bytes bytes;
    // The first number is the file version, which FabricBodyTest passes as an argument instead.
    // The name "x" and the single flag for back and side follow.
    bytes.I32(3).I32(1).Text("x").U8(1);
    // The angles are 0, 5 and 10, so the side, as the third block, must end with 10.
    for (int face = 0; face < 3; ++face)
        bytes.F32(5.0f * face).F32(10.0f).F32(20.0f).U8(0).Raw(ReadAll(record.get()));
    // A length of 0 is an empty preset name, with no text bytes behind it.
    bytes.I32(0);
    // Eleven four-byte values follow. The first is stored as an integer; 0.0f has the same four
    // zero bytes as the integer 0, so it can be written as a float here.
    for (int value = 0; value < 11; ++value)
        bytes.F32(value == 0 ? 0.0f : 1.0f);
    const QString path = PathOf(QStringLiteral("three.fab"));
    WriteFile(path, bytes.Str());

    Fabric fabric(QStringLiteral("F"));
    ASSERT_TRUE(fabric.Load(path));
    EXPECT_TRUE(fabric.IsFaceUsed(Material2D::kBack));
    EXPECT_TRUE(fabric.IsFaceUsed(Material2D::kSide));
    EXPECT_FLOAT_EQ(fabric.GetSideTextureAngle(), 10.0f);
    // One flag switches both faces on, but each must still have a material object of its own.
    EXPECT_NE(fabric.GetFaceMaterialOrNull(Material2D::kSide), fabric.GetFaceMaterialOrNull(Material2D::kBack));
}

TEST_F(FabricFileTest, DamagedMissingAndForeignFilesChangeNothing)
{
    Fabric stored(QStringLiteral("S"));
    Customise(stored);
    const std::string bytes = FabBytes(stored, 4);
    const QString cut = PathOf(QStringLiteral("cut.fab"));
    // Three bytes less leaves the last four-byte value incomplete, while everything before it can
    // still be read.
    WriteFile(cut, bytes.substr(0, bytes.size() - 3));
    const QString empty = PathOf(QStringLiteral("empty.zfab"));
    WriteFile(empty, "");
    const QString foreign = PathOf(QStringLiteral("fabric.txt"));
    // These bytes would load from a .fab, so this file is refused because of its ending.
    WriteFile(foreign, bytes);

    // A cut archive is damaged, not a file of a higher version.
    const QString fabPath = PathOf(QStringLiteral("inner.fab"));
    WriteFile(fabPath, bytes);
    const QString zipPath = PathOf(QStringLiteral("whole.zip"));
    ASSERT_TRUE(CreateZipArchive(zipPath, {fabPath}));
    QFile zip(zipPath);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QString cutArchive = PathOf(QStringLiteral("cut.zfab"));
    // A zip keeps its directory at the end, so the first 40 bytes contain the start of an entry
    // but no directory.
    WriteFile(cutArchive, zip.readAll().left(40).toStdString());

    Tandrel::Test::RecordingMessageSink messages;
    for (const QString& path : {cut, empty, foreign, cutArchive, PathOf(QStringLiteral("missing.fab")),
                                PathOf(QStringLiteral("missing.zfab"))}) {
        Fabric fabric(QStringLiteral("F"));
        // A deep copy taken before the load serves as the reference. Both have an empty path, so a
        // path set by a failed load would be noticed too.
        const Fabric before(fabric, true);
        EXPECT_FALSE(fabric.Load(path)) << path.toStdString();
        EXPECT_TRUE(fabric.IsEqual(&before)) << path.toStdString();
        EXPECT_FALSE(fabric.IsFaceUsed(Material2D::kBack)) << path.toStdString();
        EXPECT_EQ(fabric.GetName(), QStringLiteral("F"));
    }
    // None of these failures may raise the higher-version message, nor any other; Load reports
    // them by its return value alone.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FabricFileTest, ZFabLoadsLeaveNoTemporaryFolders)
{
    const Tandrel::Test::ScopedTempRoot temp;
    ASSERT_TRUE(temp.IsValid());
    Fabric stored(QStringLiteral("S"));
    Customise(stored);
    const QString saved = PathOf(QStringLiteral("Saved.zfab"));
    ASSERT_TRUE(stored.SaveZFab(saved));
    const QString fabPath = PathOf(QStringLiteral("inner.fab"));
    WriteFile(fabPath, FabBytes(stored, 4));
    const QString bare = PathOf(QStringLiteral("bare.zfab"));
    ASSERT_TRUE(CreateZipArchive(bare, {fabPath}));
    // Writing the same file again does not affect bare.zfab, which already holds its own version 4
    // copy.
    WriteFile(fabPath, FabBytes(stored, 5));
    const QString newer = PathOf(QStringLiteral("newer.zfab"));
    ASSERT_TRUE(CreateZipArchive(newer, {fabPath}));
    QFile whole(bare);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = PathOf(QStringLiteral("cut.zfab"));
    WriteFile(cut, whole.readAll().left(60).toStdString());
    // Saving and building the archives must have left nothing behind, so that any entry found in
    // the loop comes from Load.
    ASSERT_TRUE(Tandrel::Test::ScopedTempRoot::Entries().isEmpty());

    struct Case {
        QString path;
        bool loads;
    };
    // The four files leave Load at different points: success with and without the header, refusal
    // of the version after unpacking, and an archive that cannot be unpacked. Each must clean up
    // after itself.
    const Case cases[] = {{saved, true}, {bare, true}, {newer, false}, {cut, false}};
    // Receives the message that the newer file causes.
    Tandrel::Test::RecordingMessageSink messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Fabric fabric(QStringLiteral("F"));
        EXPECT_EQ(fabric.Load(c.path), c.loads);
        EXPECT_EQ(Tandrel::Test::ScopedTempRoot::Entries(), QStringList());
    }
}

}  // namespace
}  // namespace Tandrel
