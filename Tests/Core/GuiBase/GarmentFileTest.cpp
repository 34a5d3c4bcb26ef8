/*
 * Tests saving and opening garment streams, zipped containers and projects by writing real files
 * into a temporary folder and comparing what comes back. Nearly all tests run on a fixture that
 * puts its own frame, editor, message sink and thumbnail source in place of the program's, and
 * undoes this afterwards because the library is shared by the whole process. The usual path is to
 * add pieces, write them through the frame, empty the editor, load the file and compare pieces,
 * history, name and messages. Damaged and refused input takes the same path, but there the open
 * garment must survive untouched. Some streams are put together byte by byte, since older layouts
 * and broken headers cannot be had from the current writer.
 */
#include "Cloth/ClothController.h"
#include "Common/ClothFileInfo.h"
#include "Common/FileHeader.h"
#include "Common/ProjectManifest.h"
#include "Common/ZipUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/GarmentStreamHeader.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/ProjectFileWriter.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Avatar/Avatar.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Material2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Ingredient/Material.h"
#include "Core/RecordBytes.h"
#include "Core/AvatarTestScene.h"
#include "Core/ScopedPatternEditor.h"
#include "Support/BitFlips.h"
#include "Support/OldPatternRecordWriter.h"
#include "Support/OldSolverBlockWriter.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A window with both views over the test's pattern editor, drawing a plain
// picture for every capture of the 3D view.
class GarmentFileFrame : public MainFrameBase {
public:
    // The view gets only a pointer to the editor, so the editor has to be built before the frame
    // and outlive it.
    explicit GarmentFileFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }

    View3DBase* GetScene3D() override { return &m_scene; }
    View2DBase* GetView2D() override { return &m_view; }
    // Names pile up in call order, so a test can tell both that a load renamed the window and that
    // a second load did not.
    void SetCurrentFileName(const QString& name) override { m_fileNames.push_back(name); }
    // Each call allocates a new pixmap and the frame keeps no pointer to it, so releasing it falls
    // to the caller.
    QPixmap* CaptureThumbnail(const QSize& size, int, int, bool, bool, bool, bool) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(Qt::darkCyan);
        return picture;
    }

    std::vector<QString> m_fileNames;

private:
    View3DBase m_scene;
    View2DBase m_view;
};

// A file that cannot be opened gives the same empty array as an empty file, so an empty result
// alone does not tell the two apart.
QByteArray GarmentFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or cuts an existing one to nothing first. The result is true only when the
// whole array was taken, and a missing folder gives false because QFile does not create folders.
bool GarmentFileWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The entry names of the zip body of a header file, in archive order; with
// a member name, that member's bytes go to content.
QStringList GarmentFileBodyEntries(const QString& path, const QString& scratch, const QString& member = {},
                                   QByteArray* content = nullptr)
{
    // The extractor wants a path, not bytes, so the body behind the header is first copied to the
    // scratch file. That file is left in place, and tests that list the folder have to count it.
    FileHeader header(path, kHeaderAccessQFile);
    QByteArray body;
    // Any failure returns an empty list, which shows up in the callers as a mismatch with the
    // names they expect.
    if (!header.IsValid() || !header.ReadBody(body) || !GarmentFileWrite(scratch, body))
        return {};
    QStringList files;
    QString folder;
    if (!ExtractZipArchive(scratch, files, folder, true))
        return {};
    QStringList names;
    for (const QString& file : files) {
        // Only the last part of the path is kept, so the names compare equal wherever the archive
        // was unpacked.
        names.append(QFileInfo(file).fileName());
        if (content != nullptr && names.back() == member)
            *content = GarmentFileBytes(file);
    }
    // The member's bytes must have been read by now, because this removes the unpacked files.
    QDir(folder).removeRecursively();
    return names;
}

// Produces the raw bytes of one history record by letting the real writer fill a temporary file
// and reading that back, so hand-made streams can carry a valid record. No id is set here, yet
// such a record reads back with the id "test", which the header test relies on.
std::string GarmentFileHistoryRecord(const QString& version)
{
    ClothFileInfo record;
    record.SetModifCount(5);
    record.SetFileVersion(223);
    record.SetClientVersion(version);
    Tandrel::Test::RecordFile file(std::tmpfile());
    record.Write(file.get());
    return Tandrel::Test::ReadAll(file.get());
}

// Gives each test an empty editor and a temporary folder, and lends its frame to the shared
// library for the length of the test. What a test leaves in the library would reach the tests
// after it, so TearDown empties it by hand.
class GarmentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Library& library = Library::Instance();
        m_previousFrame = library.GetMainFrame();
        // This has to be asked before the editor is cleared: clearing makes a default fabric, and
        // the answer would then be true in every case.
        m_hadFabrics = library.GetFabricCount() > 0;
        library.SetMainFrame(&m_frame);
        m_editor.Get().ClearAll();
        // Thumbnails are drawn here without a real 3D view. The picture has exactly the size asked
        // for, so tests that check 300 by 400 are checking what the save requested.
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::darkCyan);
            return picture;
        });
    }

    void TearDown() override
    {
        // The capture function is global, so it is taken back before anything else is undone.
        SetViewCaptureFunction(nullptr);
        m_editor.Get().ClearAll();
        Library& library = Library::Instance();
        library.DeleteLoadedEntries();
        library.ClearAvatar();
        library.GetMotionController().Clear();
        library.DeleteAllSketchEditors();
        library.SetGarmentName(QStringLiteral("Default"));
        // Clearing made a default fabric: new pieces elsewhere would take it.
        if (!m_hadFabrics)
            library.ReleaseDefaultFabric();
        // The frame is a member of the fixture and dies soon after this, so the library must stop
        // pointing to it.
        library.SetMainFrame(m_previousFrame);
    }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    PatternEditor& Editor() { return m_editor.Get(); }

    // Adds a rectangle 100 wide and 80 high whose left edge lies at x. Pieces at 0 and 200 span 0
    // to 100 and 200 to 300, so they stay clear of each other.
    void AddPiece(const QString& name, float x)
    {
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        piece->SetName(name);
        // Relies on the library having a fabric at index 0, which clearing the editor in SetUp
        // provides.
        piece->SetFabric(Library::Instance().GetFabric(0));
        Editor().GetPatterns().AddPattern(piece, &Editor());
        // The editor lets it go when it is cleared.
        Editor().RetainUntilCleared({piece}, {}, {});
    }

    // The names come in the order of the editor's list, so comparing them checks the order of the
    // pieces as well as their number.
    std::vector<QString> PieceNames()
    {
        std::vector<QString> names;
        for (const Pattern* piece : Editor().GetPatterns())
            names.push_back(piece->GetName());
        return names;
    }

    // A garment of two pieces written as a plain stream.
    QString WriteTwoPieceStream(const QString& name)
    {
        AddPiece(QStringLiteral("Front"), 0);
        AddPiece(QStringLiteral("Back"), 200);
        const QString path = Path(name);
        // A fatal ASSERT needs a function returning void, so a failed write is only noted here.
        // The pieces and the new history record stay in the editor and frame, which is why callers
        // empty them before loading.
        EXPECT_TRUE(m_frame.WritePacFile(path));
        return path;
    }

    // Drops the pieces, the history and the garment name, so that what a load brings back can only
    // come from the file. The recorded file names and messages are not reset here; tests that look
    // at them afterwards clear them on their own.
    void StartEmpty()
    {
        Editor().ClearAll();
        m_frame.GetSaveHistory().clear();
        Library::Instance().SetGarmentName(QStringLiteral("Default"));
    }

    QTemporaryDir m_dir;
    // Must stay above the frame: members are built in this order and the frame's initialiser
    // already asks for the editor. On destruction the frame goes first, for the same reason.
    Tandrel::Test::ScopedPatternEditor m_editor;
    GarmentFileFrame m_frame{m_editor.Get()};
    // Collects the messages raised during a test, so that the tests can check their text and
    // number.
    Tandrel::Test::RecordingMessageSink m_sink;
    MainFrameBase* m_previousFrame = nullptr;
    bool m_hadFabrics = false;
};

}  // namespace

TEST_F(GarmentFileTest, StreamReadsBackWithoutNewHistory)
{
    Library& library = Library::Instance();
    library.SetGarmentName(QStringLiteral("Blue coat, lined"));
    Editor().SetGarmentState(3);
    // Records are written under the id "test", so saving as somebody else shows below that the id
    // read back is the record's and not the user's.
    m_frame.SetUserIdentity(QStringLiteral("anna"));
    const QString path = WriteTwoPieceStream(QStringLiteral("coat.pac"));
    ASSERT_EQ(m_frame.GetSaveHistory().size(), 1u);
    // A first save gives a fresh record the count 2, and a further save that raises the same
    // record makes it 4.
    EXPECT_EQ(m_frame.GetSaveHistory()[0].GetModifCount(), 2);
    EXPECT_EQ(m_frame.GetSaveHistory()[0].GetFileVersion(), 223);

    StartEmpty();
    ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
    EXPECT_EQ(PieceNames(), (std::vector<QString>{QStringLiteral("Front"), QStringLiteral("Back")}));
    EXPECT_EQ(library.GetGarmentName(), QStringLiteral("Blue coat, lined"));
    EXPECT_EQ(Editor().GetGarmentState(), 3);
    ASSERT_EQ(m_frame.GetSaveHistory().size(), 1u);
    // Still 2: opening a garment is not a change and must not raise the count the file carried.
    EXPECT_EQ(m_frame.GetSaveHistory()[0].GetModifCount(), 2);
    EXPECT_EQ(m_frame.GetSaveHistory()[0].GetClothId(), QStringLiteral("test"));
    ASSERT_NE(library.GetClothController(), nullptr);
    EXPECT_EQ(library.GetClothController()->GetPatterns().size(), 2u);
    // The window gets the bare file name, without the folder.
    EXPECT_EQ(m_frame.m_fileNames, std::vector<QString>{QStringLiteral("coat.pac")});
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_TRUE(m_sink.Messages().empty());

    // Written again, the stream is the same but for the history it carries.
    const QString again = Path(QStringLiteral("again.pac"));
    // The history is emptied before each of the two saves so that both files carry one fresh
    // record. Without this the second save would append another record under "anna", and the bytes
    // would differ.
    m_frame.GetSaveHistory() = {};
    ASSERT_TRUE(m_frame.WritePacFile(again));
    m_frame.GetSaveHistory() = {};
    ASSERT_TRUE(m_frame.WritePacFile(path));
    EXPECT_EQ(GarmentFileBytes(again), GarmentFileBytes(path));
}

TEST_F(GarmentFileTest, APieceFabricKeepsItsColourThroughLoadsAndSaves)
{
    // The pieces' fabric is the document's first, recoloured; a new
    // document makes a default fabric of its own beside the one read.
    Fabric* fabric = Library::Instance().GetFabric(0);
    ASSERT_NE(fabric, nullptr);
    ASSERT_NE(fabric->GetMaterial(0), nullptr);
    // Blue is set to 220, a value the check after each load looks for. A load that gave the pieces
    // the new document's default fabric would lose it.
    fabric->GetMaterial(0)->SetColorFromQColor(QColor(40, 80, 220));
    std::vector<Pattern*> pieces;
    for (const float x : {0.0f, 200.0f}) {
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        piece->SetFabric(fabric);
        pieces.push_back(piece);
    }
    auto* seam = new SeamLinePair();
    seam->m_SideA.ParametricLine::Set(pieces[0], pieces[0]->GetLines()[1], pieces[0]->GetLines()[1], 0.0f, 1.0f, true);
    seam->m_SideB.ParametricLine::Set(pieces[1], pieces[1]->GetLines()[3], pieces[1]->GetLines()[3], 0.0f, 1.0f, false);
    Editor().AddPatternsAndSeams(pieces, {seam}, {}, {});
    Library::Instance().Synchronize(true, false);
    QString path = Path(QStringLiteral("sewn0.pac"));
    ASSERT_TRUE(m_frame.WritePacFile(path));

    // Round 1 reads sewn0 and writes sewn1, round 2 reads sewn1 and writes sewn2. The second round
    // catches a file that loads correctly but is saved again with the wrong fabric.
    for (int round = 1; round <= 2; ++round) {
        StartEmpty();
        ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false)) << "round " << round;
        ASSERT_EQ(Editor().GetPatterns().size(), 2u);
        ASSERT_EQ(Editor().GetSeamLinePairs().size(), 1u);
        // The fabric is looked up again through the piece, because the pointer from before the
        // clearing says nothing about what was loaded.
        Fabric* loaded = Editor().GetPatterns()[0]->GetFabric();
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetMaterial(0), nullptr);
        // 220 / 255 is about 0.863. One colour step is about 0.0039, so a tolerance of 0.001
        // already rejects 219 and 221.
        EXPECT_NEAR(loaded->GetMaterial(0)->GetColor().z, 220.0f / 255.0f, 1e-3f) << "round " << round;
        path = Path(QStringLiteral("sewn%1.pac").arg(round));
        ASSERT_TRUE(m_frame.WritePacFile(path));
    }
}

TEST_F(GarmentFileTest, ALoadedSeamFindsTheMeshVerticesItSews)
{
    // The file keeps the pieces' meshes but not the outline segments a seam
    // reaches them through: the cloth of an opened garment must still know
    // which vertices each seam pulls together.
    std::vector<Pattern*> pieces;
    for (const float x : {0.0f, 200.0f}) {
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        piece->SetFabric(Library::Instance().GetFabric(0));
        pieces.push_back(piece);
    }
    // The first piece's right side upwards against the second's left side,
    // which runs down its outline and so is walked from its end.
    auto* seam = new SeamLinePair();
    seam->m_SideA.ParametricLine::Set(pieces[0], pieces[0]->GetLines()[1], pieces[0]->GetLines()[1], 0.0f, 1.0f, true);
    seam->m_SideB.ParametricLine::Set(pieces[1], pieces[1]->GetLines()[3], pieces[1]->GetLines()[3], 1.0f, 0.0f, false);
    Editor().AddPatternsAndSeams(pieces, {seam}, {}, {});
    // The seam sides' vertex indices are read right after this, so the pieces must have their
    // meshes by the time it returns.
    ASSERT_TRUE(Library::Instance().Synchronize(true, false));
    // These are copies, since clearing the editor below lets go of the seam and the pieces they
    // come from.
    const std::vector<int32_t> sideA = seam->m_SideA.m_MeshPointIndices;
    const std::vector<int32_t> sideB = seam->m_SideB.m_MeshPointIndices;
    // More than two vertices means that the side has some between its corners. With the corners
    // alone, the comparison after loading would prove little.
    ASSERT_GT(sideA.size(), 2u);
    const std::vector<uint32_t> vertexCounts{pieces[0]->GetMeshVertexCount(), pieces[1]->GetMeshVertexCount()};
    const QString path = Path(QStringLiteral("seam.pac"));
    ASSERT_TRUE(m_frame.WritePacFile(path));

    StartEmpty();
    ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
    ASSERT_EQ(Editor().GetSeamLinePairs().size(), 1u);
    const SeamLinePair& loaded = *Editor().GetSeamLinePairs().front();
    // The indices are compared one for one, which holds only if the loaded mesh numbers its
    // vertices as the saved one did. The vertex counts checked below support that.
    EXPECT_EQ(loaded.m_SideA.m_MeshPointIndices, sideA);
    EXPECT_EQ(loaded.m_SideB.m_MeshPointIndices, sideB);
    ASSERT_EQ(Editor().GetPatterns().size(), 2u);
    EXPECT_EQ(Editor().GetPatterns()[0]->GetMeshVertexCount(), vertexCounts[0]);
    EXPECT_EQ(Editor().GetPatterns()[1]->GetMeshVertexCount(), vertexCounts[1]);
    // The garment opens as saved: nothing to save, nothing to undo.
    EXPECT_FALSE(Editor().IsModified());
}

TEST_F(GarmentFileTest, SavesByTheSameIdentityRaiseTheLastRecord)
{
    AddPiece(QStringLiteral("Front"), 0);
    AddPiece(QStringLiteral("Back"), 200);
    const QString path = Path(QStringLiteral("coat.pac"));
    m_frame.SetUserIdentity(QStringLiteral("test"));
    ASSERT_TRUE(m_frame.WritePacFile(path));
    ASSERT_TRUE(m_frame.WritePacFile(path));
    ASSERT_EQ(m_frame.GetSaveHistory().size(), 1u);
    // The first save made the record with count 2 and the second raised it to 4, so two saves
    // leave one record.
    EXPECT_EQ(m_frame.GetSaveHistory()[0].GetModifCount(), 4);

    // Records are written with the id "test": any other identity appends.
    m_frame.SetUserIdentity(QStringLiteral("anna"));
    ASSERT_TRUE(m_frame.WritePacFile(path));
    ASSERT_TRUE(m_frame.WritePacFile(path));
    // Both later saves append. The record written by the third save again carries "test", so it
    // does not match "anna" at the fourth save either, and 1 + 2 records remain.
    EXPECT_EQ(m_frame.GetSaveHistory().size(), 3u);
}

TEST_F(GarmentFileTest, EveryContainerFormLoads)
{
    // Every save then raises the one record.
    m_frame.SetUserIdentity(QStringLiteral("test"));
    const QString plain = WriteTwoPieceStream(QStringLiteral("coat.pac"));
    const QByteArray stream = GarmentFileBytes(plain);
    ASSERT_GT(stream.size(), 4);

    // gzip: a text line gives the version, the rest of the stream follows.
    const QString gzipped = Path(QStringLiteral("coat-gzip.pac"));
    {
        // The binary stream opens with a four-byte version. Those bytes are cut off because the
        // text line already says 223, and leaving them in would shift everything after them.
        const QByteArray text = QByteArray("Tandrel Pattern and Cloth File Format 223\n") + stream.mid(4);
        gzFile out = gzopen(gzipped.toLocal8Bit().constData(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(gzwrite(out, text.constData(), static_cast<unsigned>(text.size())), text.size());
        ASSERT_EQ(gzclose(out), Z_OK);
    }
    // A plain zip with the stream as its only entry and no file header in front, unlike the
    // container that SaveZpac writes next.
    const QString bareZip = Path(QStringLiteral("coat-bare.zpac"));
    ASSERT_TRUE(CreateZipArchive(bareZip, {plain}));
    const QString container = Path(QStringLiteral("coat.zpac"));
    ASSERT_TRUE(m_frame.SaveZpac(container, QString()));

    for (const QString& path : {plain, gzipped, bareZip, container}) {
        SCOPED_TRACE(path.toStdString());
        // Each form must load into an empty editor, or the pieces of the form before could pass
        // for its own.
        StartEmpty();
        ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
        EXPECT_EQ(PieceNames(), (std::vector<QString>{QStringLiteral("Front"), QStringLiteral("Back")}));
        // One record in every form, the container included: its save raised the existing record.
        // Under another identity it would have appended a second one.
        EXPECT_EQ(m_frame.GetSaveHistory().size(), 1u);
    }
    EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(GarmentFileTest, ContainerHoldsTheStreamWithAPictureBeside)
{
    AddPiece(QStringLiteral("Front"), 0);
    const QString container = Path(QStringLiteral("coat.zpac"));
    // The second argument has no say in the picture's name: "ignored.png" is passed, yet the
    // picture is found as coat.png, after the container.
    ASSERT_TRUE(m_frame.SaveZpac(container, QStringLiteral("ignored.png")));
    EXPECT_FALSE(Editor().IsModified());
    // The stream inside is named after the container, with its own extension. Reading the body
    // leaves body.zip behind, which is why the folder listing that follows has three names.
    EXPECT_EQ(GarmentFileBodyEntries(container, Path(QStringLiteral("body.zip"))),
              QStringList{QStringLiteral("coat.pac")});
    EXPECT_EQ(QImage(Path(QStringLiteral("coat.png"))).size(), QSize(300, 400));
    // Nothing else is left beside the container.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("body.zip"), QStringLiteral("coat.png"), QStringLiteral("coat.zpac")}));

    // A name without an extension still gives the stream one.
    const QString bare = Path(QStringLiteral("vest"));
    // With nothing to replace, the extensions are added: "vest" holds vest.pac and has vest.png
    // beside it.
    ASSERT_TRUE(m_frame.SaveZpac(bare, QString()));
    EXPECT_EQ(GarmentFileBodyEntries(bare, Path(QStringLiteral("body2.zip"))),
              QStringList{QStringLiteral("vest.pac")});
    EXPECT_EQ(QImage(Path(QStringLiteral("vest.png"))).size(), QSize(300, 400));
}

TEST_F(GarmentFileTest, FailedSavesKeepTheOldFile)
{
    AddPiece(QStringLiteral("Front"), 0);
    const QString container = Path(QStringLiteral("coat.zpac"));
    const QByteArray old("the garment saved yesterday");
    // The old content need not be a garment; any known bytes show whether the failed save touched
    // the file.
    ASSERT_TRUE(GarmentFileWrite(container, old));
    // Without a view to take the thumbnail from, the header cannot be made.
    SetViewCaptureFunction(nullptr);
    EXPECT_FALSE(m_frame.SaveZpac(container, QString()));
    EXPECT_EQ(GarmentFileBytes(container), old);
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(m_sink.Messages().empty());
    EXPECT_EQ(m_sink.Messages().back().text,
              QStringLiteral("Failed to save ZPac file\n") + QDir::toNativeSeparators(container));

    // A stream that cannot be opened is no success, and the history stays.
    EXPECT_FALSE(m_frame.WritePacFile(Path(QStringLiteral("missing/coat.pac"))));
    // This covers both failures above: neither the refused container nor the stream that could not
    // be opened may leave a record of a save that did not happen.
    EXPECT_TRUE(m_frame.GetSaveHistory().empty());
}

// A named pipe nobody reads or a link to a device under the garment's name
// is no file to save into: the save says what it is and opens nothing (an
// opening of the pipe would block the save for ever).
TEST_F(GarmentFileTest, ASaveOntoWhatIsNoFileIsRefusedNamingIt)
{
    AddPiece(QStringLiteral("Front"), 0);
    const QString pipe = Path(QStringLiteral("pipe.zpac"));
    // A pipe without a reader blocks whoever opens it for writing, so if the check came too late
    // this test would hang, not fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = Path(QStringLiteral("zero.zpac"));
    // Writing to this device succeeds and discards the bytes, so without a check the save would
    // report success and keep nothing.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct {
        QString path;
        const char* kind;
    } cases[] = {{pipe, "a named pipe"}, {device, "a device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_sink.Clear();
        EXPECT_FALSE(m_frame.SaveZpac(c.path, QString()));
        // Exactly one message: the reason is part of the failure text and does not come as a
        // second report.
        ASSERT_EQ(m_sink.Messages().size(), 1u);
        EXPECT_EQ(m_sink.Messages().front().text,
                  QStringLiteral("Failed to save ZPac file\n%1 is %2, not a garment file.")
                      .arg(QDir::toNativeSeparators(c.path), QLatin1String(c.kind)));
    }
    // Both names must still be what they were. A save that wrote a new file and moved it over the
    // name would have replaced the pipe or the link.
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(device).isSymLink());
    // No picture either, so the refusal has to come before the thumbnail is written.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("pipe.png"))));
}

TEST_F(GarmentFileTest, RefusedFilesLeaveTheGarmentAsItWas)
{
    const QString good = WriteTwoPieceStream(QStringLiteral("coat.pac"));
    const QByteArray stream = GarmentFileBytes(good);
    const std::string record = GarmentFileHistoryRecord(QStringLiteral("1.2.3.4"));
    std::string damagedRecord = record;
    // Flips a single bit in the last byte but one. The record keeps its length, so the damage has
    // to be noticed from its content.
    damagedRecord[damagedRecord.size() - 2] ^= 0x10;
    const QString bareZip = Path(QStringLiteral("nostream.zip"));
    const QString note = Path(QStringLiteral("note.txt"));
    ASSERT_TRUE(GarmentFileWrite(note, "not a garment"));
    ASSERT_TRUE(CreateZipArchive(bareZip, {note}));

    // A case gives either the bytes of a file to write or the path of one that exists. The message
    // is kept without the file name, which the loop adds.
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: use path
        QString path;
        QString message;
    };
    // The version 224 is just one above the 223 that is written. The cut stream lacks only its
    // last two bytes, so it fails after the pieces were read, and the load must not have replaced
    // anything by then. The picture's bytes need their length of 16 spelled out, because the
    // literal contains zeros.
    const Case cases[] = {
        {"newer version", QByteArray::fromStdString(Tandrel::Test::Bytes().I32(224).Str()), {},
         QStringLiteral("Failed to load because this file was created by higher version.")},
        {"damaged history record",
         QByteArray::fromStdString(Tandrel::Test::Bytes().I32(223).I32(0).I32(0).I32(1).Raw(damagedRecord).Str()),
         {},
         QStringLiteral("Corrupted File.")},
        {"cut in the sketch section", stream.left(stream.size() - 2), {},
         QStringLiteral("Failed to load - Corrupted File.")},
        {"no stream in the zip", {}, bareZip, QStringLiteral("Failed to load ZPac file")},
        {"a picture's bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {},
         QStringLiteral("Failed to load - Corrupted File.")},
    };

    // The open garment: one piece, its own history and text.
    StartEmpty();
    AddPiece(QStringLiteral("Keep"), 0);
    Library& library = Library::Instance();
    library.SetGarmentName(QStringLiteral("Mine"));
    // One blank record marked "mine" is enough to tell the open garment's history from one read
    // out of a refused file.
    m_frame.GetSaveHistory().resize(1);
    m_frame.GetSaveHistory()[0].SetClothId(QStringLiteral("mine"));
    // The address is kept, not just the name: the piece afterwards must be the same object and not
    // a copy put back.
    const Pattern* kept = Editor().GetPatterns().front();
    // Fabrics live in the library and not in the editor, so their number shows whether a refused
    // file left any behind.
    const int fabrics = library.GetFabricCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, otherwise the message of the case before could satisfy the check.
        m_sink.Clear();
        QString path = c.path;
        if (path.isEmpty()) {
            path = Path(QStringLiteral("case.pac"));
            ASSERT_TRUE(GarmentFileWrite(path, c.bytes));
        }
        EXPECT_FALSE(m_frame.LoadGarment(path, false, false, false, false));
        ASSERT_FALSE(m_sink.Messages().empty());
        // The message names the file it is about.
        EXPECT_EQ(m_sink.Messages().back().text, c.message + QLatin1Char('\n') + QDir::toNativeSeparators(path));
        ASSERT_EQ(Editor().GetPatterns().size(), 1u);
        EXPECT_EQ(Editor().GetPatterns().front(), kept);
        EXPECT_EQ(library.GetFabricCount(), fabrics);
        EXPECT_EQ(library.GetGarmentName(), QStringLiteral("Mine"));
        ASSERT_EQ(m_frame.GetSaveHistory().size(), 1u);
        EXPECT_EQ(m_frame.GetSaveHistory()[0].GetClothId(), QStringLiteral("mine"));
        EXPECT_TRUE(m_frame.m_fileNames.empty());
    }
}

TEST_F(GarmentFileTest, DamagedStreamsEndInAMessageOrALoad)
{
    AddPiece(QStringLiteral("Front"), 0);
    const QString good = Path(QStringLiteral("coat.pac"));
    ASSERT_TRUE(m_frame.WritePacFile(good));
    const QByteArray stream = GarmentFileBytes(good);
    StartEmpty();
    AddPiece(QStringLiteral("Keep"), 0);
    const Pattern* kept = Editor().GetPatterns().front();

    const QString path = Path(QStringLiteral("damaged.pac"));
    // Takes either outcome, but a refusal must give a message and leave the open piece in place.
    // The piece's pointer is captured by reference because a load that succeeds replaces the
    // garment and a new piece has to be remembered. A fatal assertion in here ends only this call,
    // not the loop around it.
    const auto tryLoad = [&](const QByteArray& bytes) {
        ASSERT_TRUE(GarmentFileWrite(path, bytes));
        m_sink.Clear();
        if (m_frame.LoadGarment(path, false, false, false, false)) {
            // A damage that still reads: start over from the open garment.
            StartEmpty();
            AddPiece(QStringLiteral("Keep"), 0);
            kept = Editor().GetPatterns().front();
            return;
        }
        EXPECT_FALSE(m_sink.Messages().empty());
        ASSERT_EQ(Editor().GetPatterns().size(), 1u);
        EXPECT_EQ(Editor().GetPatterns().front(), kept);
    };
    // Tries every shorter length, from the empty file to one byte short, so the stream is cut once
    // at each position.
    for (qsizetype length = 0; length < stream.size(); ++length)
        tryLoad(stream.left(length));
    // The seed is fixed, so a failing round fails again with the same damage on the next run.
    std::mt19937 random(39);
    // The number of flips asked for goes 1, 2, 3, 4 and round again, which makes 75 streams of
    // each.
    for (int i = 0; i < 300; ++i)
        tryLoad(Tandrel::Test::FlipRandomBits(stream, 1 + i % 4, random));
}

TEST_F(GarmentFileTest, MergingLoadAddsPiecesAndKeepsTheFileName)
{
    const QString path = WriteTwoPieceStream(QStringLiteral("coat.pac"));
    StartEmpty();
    ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
    // The second argument asks for adding to the open garment. The same file is read twice, so two
    // pieces become four.
    ASSERT_TRUE(m_frame.LoadGarment(path, true, false, false, false));
    EXPECT_EQ(Editor().GetPatterns().size(), 4u);
    ASSERT_NE(Library::Instance().GetClothController(), nullptr);
    // The cloth has to follow the editor: with only the new pieces it would have 2 here.
    EXPECT_EQ(Library::Instance().GetClothController()->GetPatterns().size(), 4u);
    // One name after two loads: only the first, which replaced the garment, named the window.
    EXPECT_EQ(m_frame.m_fileNames, std::vector<QString>{QStringLiteral("coat.pac")});
}

TEST_F(GarmentFileTest, ALoadLeavesNoRecordedClothAnimationBehind)
{
    // A recording of the old cloth does not fit the cloth a load makes,
    // whether the load replaces the garment or adds to it.
    class ClothAnimation : public Animation {
    public:
        // The plain animation is turned into a cloth recording by this answer alone.
        bool DrivesCloth() const override { return true; }
    };
    const QString path = WriteTwoPieceStream(QStringLiteral("coat.pac"));
    StartEmpty();
    ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
    Library& library = Library::Instance();
    // The first pass replaces the garment and the second adds to it. Both controllers get a new
    // animation each time, since the load before has emptied them.
    for (const bool merge : {false, true}) {
        library.GetRecordingController().AddAnimation(std::make_unique<ClothAnimation>(), false);
        library.GetMotionController().AddAnimation(std::make_unique<ClothAnimation>(), false);
        ASSERT_TRUE(m_frame.LoadGarment(path, merge, false, false, false));
        EXPECT_EQ(library.GetRecordingController().GetAnimationCount(), 0u) << "merge " << merge;
        EXPECT_EQ(library.GetMotionController().GetAnimationCount(), 0u) << "merge " << merge;
    }
    // TearDown clears the motion controller but not this one, so the test empties it itself in
    // case a load above left something in it.
    library.GetRecordingController().RemoveClothAnimations();
}

// Reads headers straight from bytes, with no editor, frame or library set up, so a failure here
// points at the header reader and not at the loading around it.
TEST(GarmentStreamHeader, ReadsEveryHistoryLayout)
{
    const std::string record = GarmentFileHistoryRecord(QStringLiteral("1.2.3.4"));
    // The text flag tells the reader that the version comes as a line of text, as in the gzip
    // form, and the read flag is the result expected. The other values are compared only when the
    // read succeeds, apart from the message, which is for refusals.
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
        bool read;
        int32_t version;
        int32_t state;
        QString info;
        std::vector<QString> ids;
        QString message;
    };
    using Tandrel::Test::Bytes;
    // A current header is version, state, text, record count and records. Version 60 has just the
    // count after the version, 45 has a text line instead, and 40 has nothing and gets a single
    // "TLM" entry. Versions 224 and 999 are reported as newer, while zero and an absurdly large
    // number count as corrupted. A count of 100000 with one record behind it, or 400 digits
    // without a line end, must be refused as well.
    const Case cases[] = {
        {"current", Bytes().I32(223).I32(3).I32(4).Text("note").I32(1).Raw(record).Str(), false, true, 223, 3,
         QStringLiteral("note"), {QStringLiteral("test")}, {}},
        {"no state, no text", Bytes().I32(60).I32(0).Str(), false, true, 60, 0, {}, {}, {}},
        {"history line", Bytes().I32(45).Text("History 0\n").Str(), false, true, 45, 0, {}, {}, {}},
        {"no history", Bytes().I32(40).Str(), false, true, 40, 0, {}, {QStringLiteral("TLM")}, {}},
        {"gzip line", Bytes().Text("Tandrel Pattern and Cloth File Format 60\r\n").I32(0).Str(), true, true, 60, 0,
         {}, {}, {}},
        {"newer", Bytes().I32(224).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load because this file was created by higher version.")},
        {"no version", Bytes().Text("ab").Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load - Corrupted File.")},
        {"version zero", Bytes().I32(0).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load - Corrupted File.")},
        {"far newer", Bytes().I32(999).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load because this file was created by higher version.")},
        {"a version far beyond any", Bytes().I32(0x474E5089).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load - Corrupted File.")},
        {"count beyond the file", Bytes().I32(100).I32(0).I32(0).I32(100000).Raw(record).Str(), false, false, 0, 0, {},
         {}, QStringLiteral("Failed to load - Corrupted File.")},
        {"negative count", Bytes().I32(100).I32(0).I32(0).I32(-1).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load - Corrupted File.")},
        {"endless history line", Bytes().I32(45).Text(std::string(400, '7')).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load - Corrupted File.")},
        {"text string past the end", Bytes().I32(61).I32(1000).Str(), false, false, 0, 0, {}, {},
         QStringLiteral("Failed to load - Corrupted File.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink for each case, so the number of messages checked below belongs to that case
        // alone.
        Tandrel::Test::RecordingMessageSink sink;
        Tandrel::Test::RecordFile file = Tandrel::Test::OpenBytes(c.bytes);
        GarmentStreamHeader header;
        ASSERT_EQ(header.Read(file.get(), c.text), c.read);
        if (!c.read) {
            // Exactly one message for each refusal. It comes without a file name, since the reader
            // is given only an open file; the path seen in the loading tests is added further out.
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_EQ(sink.Messages()[0].text, c.message);
            // After a refusal the header's fields are not looked at, so nothing here promises what
            // they hold.
            continue;
        }
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_EQ(header.m_version, c.version);
        EXPECT_EQ(header.m_state, c.state);
        EXPECT_EQ(header.m_infoText, c.info);
        std::vector<QString> ids;
        for (const ClothFileInfo& entry : header.m_history)
            ids.push_back(entry.GetClothId());
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(GarmentFileTest, ProjectOfAnEmptySceneHoldsOnlyItsManifest)
{
    // Only the last extension is replaced: "a.b.RAze" leads to a.b.pwf inside and a.b.png beside
    // it, with the first dot kept.
    const QString path = Path(QStringLiteral("a.b.RAze"));
    ASSERT_TRUE(SaveProject(path, m_dir.path() + QLatin1Char('/'), nullptr));
    QByteArray manifest;
    EXPECT_EQ(GarmentFileBodyEntries(path, Path(QStringLiteral("body.zip")), QStringLiteral("a.b.pwf"), &manifest),
              QStringList{QStringLiteral("a.b.pwf")});
    // Compared byte for byte, so the separators, the order of the entries and the number of
    // decimals are all fixed by this. Parts the scene does not have are still listed, as NULL.
    EXPECT_EQ(manifest, QByteArray("PWF File Version: 6|^^|Avatar link: 1|^^|AvatarModel: NULL|^^|Cloth link: 1|^^|"
                                   "ClothModel: NULL|^^|SceneProp link: 1|^^|ScenePropModel: NULL|^^|"
                                   "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0|^^|Animation link: 1|^^|"
                                   "Animation: NULL|^^|AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 "
                                   "1.000000|^^|PointCacheShapeName: NULL|^^|"));
    EXPECT_EQ(QImage(Path(QStringLiteral("a.b.png"))).size(), QSize(300, 400));
    // The folder is dropped and the part's extension is added, also where the project's name has
    // none.
    EXPECT_EQ(ProjectPartFileName(QStringLiteral("/x/scene"), QStringLiteral("pwf")), QStringLiteral("scene.pwf"));
}

TEST_F(GarmentFileTest, ProjectCarriesTheGarment)
{
    AddPiece(QStringLiteral("Front"), 0);
    const QString path = Path(QStringLiteral("look"));
    ASSERT_TRUE(SaveProject(path, m_dir.path() + QLatin1Char('/'), nullptr));
    EXPECT_EQ(GarmentFileBodyEntries(path, Path(QStringLiteral("body.zip"))),
              (QStringList{QStringLiteral("look.pwf"), QStringLiteral("look.zpac")}));
    // Saving a project hands the name of its inner garment file to the frame, so a test that looks
    // at the names later has to clear them first.
    EXPECT_EQ(m_frame.m_fileNames, std::vector<QString>{QStringLiteral("look.zpac")});

    // A failed save leaves the project as it was.
    const QByteArray old = GarmentFileBytes(path);
    // The same project is saved again, now without a source for the thumbnail, so this save has to
    // fail with the good file already in place.
    SetViewCaptureFunction(nullptr);
    EXPECT_FALSE(SaveProject(path, m_dir.path() + QLatin1Char('/'), nullptr));
    EXPECT_EQ(GarmentFileBytes(path), old);
}

TEST_F(GarmentFileTest, OldStreamsLoadWholeWithTheirOwnHeaders)
{
    using Tandrel::Test::Bytes;
    // Old bodies of a garment without pieces: the piece and seam counts,
    // the line before the solver block up to version 49, then the solver
    // block every file before version 200 carried (text before 50).
    const auto solver = [](uint32_t version) {
        const std::vector<uint8_t> block =
            Tandrel::Test::OldSolverBlockWriter(version).Write(Tandrel::Test::MakeOldSolverSquare());
        return std::string(block.begin(), block.end());
    };
    // Used for versions 40 and 45, which hold their counts as text lines. Version 60 stores the
    // same two zero counts as integers.
    const std::string textBody = "PatternCount: 0\nSeamLinePairCount 0\nDeforTandrel\n";
    // Compared letter for letter with the message shown, so any change to the program's text has
    // to be made here too.
    const QString notice = QStringLiteral(
        "This file was created in very initial version. For safety drape again patterns using \"Initilalize "
        "Pattern Arrangement\" function if they include inner shapes like pockets or buttons.");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<QString> ids;
        bool notice;
    };
    const Case cases[] = {
        {"version 60: no state, no text", Bytes().I32(60).I32(0).I32(0).I32(0).Raw(solver(60)).Str(), {}, false},
        {"version 45: the history line", Bytes().I32(45).Text("History 0\n").Text(textBody).Raw(solver(45)).Str(), {},
         false},
        {"version 40: no history", Bytes().I32(40).Text(textBody).Raw(solver(40)).Str(), {QStringLiteral("TLM")},
         true},
    };
    Library& library = Library::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The open garment: a piece, a state, a text and a history of its own.
        StartEmpty();
        AddPiece(QStringLiteral("Keep"), 0);
        Editor().SetGarmentState(3);
        library.SetGarmentName(QStringLiteral("Mine"));
        // Two blank records, more than any case expects, so a history that was kept or added to
        // cannot pass for one that was replaced.
        m_frame.GetSaveHistory().resize(2);
        // Every case loads from the same name, old.pac, so a name left from the round before would
        // look like this round's.
        m_frame.m_fileNames.clear();
        const QString path = Path(QStringLiteral("old.pac"));
        ASSERT_TRUE(GarmentFileWrite(path, QByteArray::fromStdString(c.bytes)));
        m_sink.Clear();
        ASSERT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
        EXPECT_TRUE(Editor().GetPatterns().empty());
        // The state was set to 3 above and none of these streams has one, so a load must put it
        // back to 0 and not leave the old garment's.
        EXPECT_EQ(Editor().GetGarmentState(), 0);
        // Likewise the name: a stream without a text empties it, and "Mine" must not stay.
        EXPECT_EQ(library.GetGarmentName(), QString());
        std::vector<QString> ids;
        for (const ClothFileInfo& record : m_frame.GetSaveHistory())
            ids.push_back(record.GetClothId());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(m_frame.m_fileNames, std::vector<QString>{QStringLiteral("old.pac")});
        bool noticed = false;
        int asked = 0;
        for (const auto& message : m_sink.Messages()) {
            // The notice is expected for version 40 only. It is looked for among all the messages,
            // because the question about fabrics comes up as well.
            noticed = noticed || message.text == notice + QLatin1Char('\n') + QDir::toNativeSeparators(path);
            asked += message.text == QLatin1String("Do you want to remove redundant Fabrics?") ? 1 : 0;
            EXPECT_FALSE(message.text.contains(QLatin1String("Failed")) ||
                         message.text.contains(QLatin1String("Corrupted")))
                << message.text.toStdString();
        }
        EXPECT_EQ(noticed, c.notice);
        // Streams before shared fabrics ask once, not again for the trial read.
        EXPECT_EQ(asked, 1);
    }
}

TEST_F(GarmentFileTest, PicturesTravelInsideTheContainerByteForByte)
{
    // A real picture, made here, on the front of the pieces' fabric.
    QImage weave(16, 8, QImage::Format_RGB32);
    // Every pixel differs from its neighbours, and the channels stay in range: red goes up to 15 *
    // 16 = 240 and green up to 7 * 32 = 224, while blue alternates between 0 and 255. The pixel at
    // (1, 0) is (16, 0, 255).
    for (int y = 0; y < weave.height(); ++y) {
        for (int x = 0; x < weave.width(); ++x)
            weave.setPixel(x, y, qRgb(x * 16, y * 32, (x + y) % 2 != 0 ? 255 : 0));
    }
    // The picture lies in a folder of its own, so finding it in the container as plain weave.png
    // shows that the folder is not carried along.
    QDir(m_dir.path()).mkpath(QStringLiteral("pictures"));
    const QString picture = Path(QStringLiteral("pictures/weave.png"));
    ASSERT_TRUE(weave.save(picture, "PNG"));
    const QByteArray pictureBytes = GarmentFileBytes(picture);
    Fabric* fabric = Library::Instance().GetFabric(0);
    ASSERT_NE(fabric, nullptr);
    FaceMaterial* front = fabric->GetFaceMaterial(Material2D::kFront);
    ASSERT_NE(front, nullptr);
    // Pixels need a GL context; the container needs only the picture's file.
    Library& library = Library::Instance();
    auto* image = new Image();
    // The path must be absolute and still lead to the file at the time of saving, because the
    // bytes for the container are taken from there.
    image->SetFile(QFileInfo(picture).absoluteFilePath(), QFileInfo(picture).lastModified());
    library.GetImages().push_back(image);
    auto* texture = new Texture();
    texture->SetImage(image);
    library.GetTextures().push_back(texture);
    front->SetTexture(texture);
    AddPiece(QStringLiteral("Front"), 0);
    AddPiece(QStringLiteral("Back"), 200);

    const QString container = Path(QStringLiteral("coat.zpac"));
    ASSERT_TRUE(m_frame.SaveZpac(container, QString()));
    // The picture sits once in the body, whole, and stays where it was.
    QByteArray packed;
    // Both pieces use the fabric, yet the picture is expected once, beside the stream.
    EXPECT_EQ(GarmentFileBodyEntries(container, Path(QStringLiteral("body.zip")), QStringLiteral("weave.png"), &packed),
              (QStringList{QStringLiteral("coat.pac"), QStringLiteral("weave.png")}));
    EXPECT_EQ(packed, pictureBytes);
    EXPECT_EQ(GarmentFileBytes(picture), pictureBytes);
    // A picture gone from the disk is left out of the next container.
    const QString moved = Path(QStringLiteral("weave-moved.png"));
    // The image in the library still has the old path, which now leads nowhere; the save must
    // succeed all the same.
    ASSERT_TRUE(QFile::rename(picture, moved));
    const QString without = Path(QStringLiteral("bare.zpac"));
    ASSERT_TRUE(m_frame.SaveZpac(without, QString()));
    EXPECT_EQ(GarmentFileBodyEntries(without, Path(QStringLiteral("body2.zip"))),
              QStringList{QStringLiteral("bare.pac")});
    front->RemoveAllTextures();

    // The container reads back whole, its picture beside the pieces.
    StartEmpty();
    // The original path is still empty at this point, so the load has to manage with what the
    // container holds.
    ASSERT_TRUE(m_frame.LoadGarment(container, false, false, false, false));
    EXPECT_EQ(PieceNames(), (std::vector<QString>{QStringLiteral("Front"), QStringLiteral("Back")}));
}

TEST_F(GarmentFileTest, ProjectOfOursOpensWhole)
{
    // Four points and two triangles are enough for a model that loads. The numbers in the face
    // lines count from 1.
    const QByteArray mesh = "v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\nf 1 2 3\nf 1 3 4\n";
    const QString body = Path(QStringLiteral("woman.obj"));
    const QString chair = Path(QStringLiteral("chair.obj"));
    ASSERT_TRUE(GarmentFileWrite(body, mesh));
    ASSERT_TRUE(GarmentFileWrite(chair, mesh));
    View3DBase& scene = *m_frame.GetScene3D();
    ASSERT_TRUE(scene.LoadAvatar(body, 1.0f, false, 0, 1, 2, false, false, false, false));
    ASSERT_NE(scene.LoadSceneProp(chair, 1.0f, false, 0, 1, 2, false, false, false), nullptr);
    AddPiece(QStringLiteral("Front"), 0);
    AddPiece(QStringLiteral("Back"), 200);
    Library& library = Library::Instance();
    library.SetGarmentName(QStringLiteral("Summer look"));
    const QString project = Path(QStringLiteral("look.RAze"));
    // The last argument is the function that writes the avatar's part. The tests without an avatar
    // pass null there.
    ASSERT_TRUE(SaveProject(project, m_dir.path() + QLatin1Char('/'), SaveAvatarStyleFile));
    const QStringList members = GarmentFileBodyEntries(project, Path(QStringLiteral("body.zip")));
    // The manifest, avatar and garment take the project's name, while the prop keeps its own. Only
    // the presence of these four is required, so further members would not fail the test.
    for (const char* member : {"look.pwf", "look.avt", "look.zpac", "chair.obj"})
        EXPECT_TRUE(members.contains(QLatin1String(member))) << member;

    // Everything goes, and the sources beside the project too.
    StartEmpty();
    library.DeleteLoadedEntries();
    library.ClearAvatar();
    // With the source files gone and the library emptied, the avatar and the chair can only come
    // out of the project.
    QFile::remove(body);
    QFile::remove(chair);
    // Saving the project recorded a name. It is dropped here so that the check after opening sees
    // only what opening adds.
    m_frame.m_fileNames.clear();
    m_sink.Clear();

    ASSERT_TRUE(scene.OpenProject(project));
    EXPECT_TRUE(m_sink.Messages().empty());
    EXPECT_TRUE(library.GetAvatar().IsLoaded());
    EXPECT_NE(library.GetLoadedEntryId(0), 0);
    EXPECT_EQ(PieceNames(), (std::vector<QString>{QStringLiteral("Front"), QStringLiteral("Back")}));
    ASSERT_NE(library.GetClothController(), nullptr);
    EXPECT_EQ(library.GetClothController()->GetPatterns().size(), 2u);
    EXPECT_EQ(library.GetGarmentName(), QStringLiteral("Summer look"));
    // The project's garment does not become the window's garment file.
    EXPECT_TRUE(m_frame.m_fileNames.empty());
    // The text "NULL" stands for no recent garment, so opening a project must not enter its inner
    // file in that list.
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentGarment).GetFilePath(), QStringLiteral("NULL"));
}

TEST_F(GarmentFileTest, ZipEntriesOutsideTheirFolderAreRefused)
{
    // The content is a valid garment, so the refusals below can only be due to the entry's name.
    const QByteArray stream = GarmentFileBytes(WriteTwoPieceStream(QStringLiteral("coat.pac")));
    // The folder has to exist, both to hold the archive and for the path through "inner/.." to
    // lead anywhere.
    QDir(m_dir.path()).mkpath(QStringLiteral("inner"));
    StartEmpty();
    AddPiece(QStringLiteral("Keep"), 0);
    const QString outside = m_dir.path() + QStringLiteral("/inner/../escaped.pac");
    // The first name climbs out of its folder, the second is an absolute path and the third goes
    // down into a folder. The last would not leave the place of unpacking but is refused too: an
    // entry must be a bare file name.
    for (const QByteArray& name : {QByteArray("../escaped.pac"), QFile::encodeName(outside), QByteArray("a/b.pac")}) {
        SCOPED_TRACE(name.toStdString());
        const QString archive = Path(QStringLiteral("inner/hostile.zpac"));
        // The zip library is called directly because CreateZipArchive takes files from the disk
        // and gives no say over the entry's name. Create mode starts the archive afresh in each
        // round.
        zipFile zip = zipOpen(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, stream.constData(), static_cast<unsigned>(stream.size())), ZIP_OK);
        zipCloseFileInZip(zip);
        // A zip's directory is written on closing, so the archive is not complete before this.
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

        m_sink.Clear();
        EXPECT_FALSE(m_frame.LoadGarment(archive, false, false, false, false));
        ASSERT_FALSE(m_sink.Messages().empty());
        EXPECT_EQ(m_sink.Messages().back().text,
                  QStringLiteral("Failed to load ZPac file\n") + QDir::toNativeSeparators(archive));
        // Both escaping names would end up here if they were unpacked relative to the inner folder
        // or taken as they stand.
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("escaped.pac"))));
        EXPECT_EQ(PieceNames(), std::vector<QString>{QStringLiteral("Keep")});
    }
}

// Garment files of versions 65 to 92 stored the avatar's sizes in
// centimetres: a whole file of such a version, with a piece the old solver
// places, gives the sized avatar ten times the stored values; from 93 on
// they are taken as they are.
TEST_F(GarmentFileTest, OldBodySizesComeInCentimetresUpToVersion92)
{
    using Tandrel::Test::Bytes;
    // Builds a whole file in the order the loader reads it: version, state, text, history count,
    // pieces, solver block, body sizes and, from version 77 on, the sketch section. The same sizes
    // go in for every version, so any difference in the result comes from the version alone.
    const auto stream = [](uint32_t version, const std::vector<float>& sizes) {
        const auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
        Bytes bytes;
        bytes.I32(static_cast<int32_t>(version)).I32(0).I32(0).I32(0);  // state, empty text, no history
        bytes.Raw(text(Tandrel::Test::OldPatternRecordWriter(version).WriteSection(
            {Tandrel::Test::MakeOldPatternSquare("Front")})));
        bytes.Raw(text(Tandrel::Test::OldSolverBlockWriter(version).Write(Tandrel::Test::MakeOldSolverSquare())));
        bytes.Raw(text(Tandrel::Test::WriteBodySizeBlock(sizes)));
        if (version >= 77)
            bytes.I32(0).I32(-1);  // no sketches, none active
        return QByteArray::fromStdString(bytes.Str());
    };
    std::vector<float> stored;
    // Gives 26 values, 40 to 65, all different, so two measurements that changed places would be
    // noticed.
    for (int i = 0; i < 26; ++i)
        stored.push_back(40.0f + static_cast<float>(i));
    struct Case {
        uint32_t version;
        float factor;
    };
    // 92 and 93 stand on either side of the change, 65 is the oldest version with centimetres, and
    // 77 is the first to carry the sketch numbers. A stored 40 must give 400 up to 92 and 40 from
    // 93.
    const Case cases[] = {{65, 10.0f}, {77, 10.0f}, {92, 10.0f}, {93, 1.0f}, {150, 1.0f}};
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The scene lives for one round only, while the avatar belongs to the library and goes on
        // to the next.
        Tandrel::Test::AvatarTestScene scene;
        scene.Load(avatar, 2, 2);
        // The sizes are meant for an avatar with valid body data, so the test stops here if the
        // scene did not provide it.
        ASSERT_TRUE(avatar.IsBodySpaceDataValid(avatar.GetBodySpace()));
        StartEmpty();
        const QString path = Path(QStringLiteral("sized-%1.pac").arg(c.version));
        ASSERT_TRUE(GarmentFileWrite(path, stream(c.version, stored)));
        m_sink.Clear();
        EXPECT_TRUE(m_frame.LoadGarment(path, false, false, false, false));
        EXPECT_EQ(PieceNames(), std::vector<QString>{QStringLiteral("Front")});
        for (const auto& message : m_sink.Messages())
            EXPECT_FALSE(message.text.contains(QLatin1String("Failed")) || message.text.contains(QLatin1String("Size")))
                << message.text.toStdString();
        std::vector<float> measured;
        avatar.GetBodyMeasurements(&avatar.GetBody(), measured);
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(measured.size(), stored.size());
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_FLOAT_EQ(measured[i], stored[i] * c.factor) << "measurement " << i;

        // The cloth lets go of the scene's skin before the scene goes.
        Editor().ClearAll();
        library.RemoveController(library.GetClothController());
        // The avatar outlives the scene, so its root, bind skeleton, joint ids and body data from
        // this round are dropped here. Otherwise the next round would start with references to a
        // scene that is gone.
        avatar.SetRoot(nullptr);
        avatar.UpdateBindSkeleton(nullptr, false);
        avatar.GetRootJointIds().clear();
        avatar.GetBodySpace().clear();
        avatar.GetBodySegments().clear();
    }
}
