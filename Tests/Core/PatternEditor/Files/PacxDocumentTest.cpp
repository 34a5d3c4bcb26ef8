/*
 * Writes garments to PACX files in temporary folders, inspects the XML and reads it back into
 * patterns, and checks when the avatar a document names is loaded. PacxWriteGarment supplies an
 * editor with two pieces, and PacxElements and PacxAttribute pick values out of the written XML.
 * Two pieces of state are shared by the whole program: the GID counter, which a test has to set
 * before it can expect exact numbers, and the Library, which the avatar test has to restore at its
 * end.
 */
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "Avatar/Avatar.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Tandrel;
using Tandrel::Test::RecordingMessageSink;

namespace {

// An editor holding pieces for a write; the pieces outlive it.
class PacxWriteGarment {
public:
    // The second of the front's five points has type 1 and is a control point, so the outline has
    // four corners and four lines, the first of them curved. The second piece is a plain triangle
    // far from the origin.
    PacxWriteGarment()
    {
        // A quadratic first side, a hole and two notches.
        auto front = std::make_unique<Pattern>(
            std::vector<vec2>{vec2(0, 0), vec2(50, -10), vec2(100, 0), vec2(100, 100), vec2(0, 100)},
            std::vector<int32_t>{0, 1, 0, 0, 0});
        front->SetName(QStringLiteral("Front"));
        // The hole is entered in three places: as a child, as an internal shape and in the list of
        // all internal shapes. That last list is set to own it.
        auto* hole = new Shape2D({vec2(20, 20), vec2(40, 20), vec2(40, 40)}, front.get(), true, true);
        front->AddChild(hole);
        front->GetInternalShapes().push_back(hole);
        front->GetAllInternalShapes().SetOwnsElements(true);
        front->GetAllInternalShapes().push_back(hole);
        // Each notch is a pair of points, start then end: (0, 0) to (5, 0) and (10, 0) to (10, 5).
        front->GetNotchPoints() = {vec2(0, 0), vec2(5, 0), vec2(10, 0), vec2(10, 5)};
        Arrangement& arrangement = front->GetArrangement();
        arrangement.SetName(QStringLiteral("Chest"));
        arrangement.SetArrangementType(2);
        arrangement.SetPositionX(0.25f);
        arrangement.SetPositionY(-0.125f);
        arrangement.SetOrientation(90.0f);
        arrangement.SetOffset(20.0f);
        arrangement.SetLeftRightReversed(true);
        m_Patterns.push_back(std::move(front));
        // Coordinates above a million, and one with seven significant digits, put the number
        // format to the test.
        m_Patterns.push_back(std::make_unique<Pattern>(
            std::vector<vec2>{vec2(1234567, 0), vec2(1234667, 0), vec2(1234667, 0.1234567f)}));
        for (const auto& pattern : m_Patterns)
            m_Editor.GetPatterns().push_back(pattern.get());
    }
    // The editor holds plain pointers to pieces that belong to m_Patterns, so its list is emptied
    // before any member is destroyed.
    ~PacxWriteGarment() { m_Editor.GetPatterns().clear(); }

    PatternEditor& Editor() { return m_Editor; }
    Pattern& At(size_t i) { return *m_Patterns[i]; }

private:
    // Declared before the editor and therefore destroyed after it, as members go in reverse order.
    std::vector<std::unique_ptr<Pattern>> m_Patterns;
    PatternEditor m_Editor;
};

// Returns an empty array when the file cannot be opened, so a missing file fails a comparison of
// contents rather than stopping the test.
QByteArray PacxFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The attributes of every element of that name, in file order.
std::vector<QXmlStreamAttributes> PacxElements(const QByteArray& xml, const QString& name)
{
    // XML that is not well formed fails the test at the end of this function, but the elements
    // found up to the error are still returned.
    std::vector<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            found.push_back(reader.attributes());
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

QString PacxAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    // A missing attribute gives an empty string, the same as one that is present but empty.
    return attributes.value(QLatin1String(name)).toString();
}

}  // namespace

TEST(PacxDocument, WritesTheRootAndGivesEachGidOnce)
{
    PacxWriteGarment garment;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("garment.pacx"));
    // With the counter at 40 the first new GID is 41, whatever ran before in the same process.
    SetLastPacxGid(40);
    std::vector<uint32_t> gids;
    PacxDocument document(&garment.Editor());
    ASSERT_TRUE(document.Write(path, gids, false));
    const QByteArray xml = PacxFileBytes(path);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pacx"));

    const std::vector<QXmlStreamAttributes> root = PacxElements(xml, QStringLiteral("Pacx"));
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(PacxAttribute(root[0], "Version"), QStringLiteral("2"));
    EXPECT_EQ(PacxAttribute(root[0], "CurrentSize"), QStringLiteral("M"));
    EXPECT_EQ(PacxElements(xml, QStringLiteral("FabricList")).size(), 1u);
    EXPECT_TRUE(PacxElements(xml, QStringLiteral("Avatar")).empty());
    for (const QXmlStreamAttributes& list : PacxElements(xml, QStringLiteral("PointList")))
        EXPECT_EQ(PacxAttribute(list, "Size"), QStringLiteral("M"));

    // Two pieces, one hole, 4 + 3 + 3 lines: every GID new from 41 on.
    ASSERT_EQ(gids.size(), 13u);
    // The 2 + 1 + 10 = 13 GIDs must run from 41 to 53 in the order they were given, with no gap.
    for (size_t i = 0; i < gids.size(); ++i)
        EXPECT_EQ(gids[i], 41u + i);
    const std::vector<QXmlStreamAttributes> info = PacxElements(xml, QStringLiteral("FileInfo"));
    ASSERT_EQ(info.size(), 1u);
    // MaxGID has to be the counter's value after the last GID was given out, so that it covers
    // every GID in the file.
    EXPECT_EQ(PacxAttribute(info[0], "MaxGID"), QString::number(GetLastPacxGid()));
    EXPECT_EQ(GetLastPacxGid(), 53u);

    // A second write reuses every GID and appends them again.
    ASSERT_TRUE(document.Write(path, gids, false));
    ASSERT_EQ(gids.size(), 26u);
    EXPECT_TRUE(std::equal(gids.begin(), gids.begin() + 13, gids.begin() + 13));
    EXPECT_EQ(GetLastPacxGid(), 53u);
    EXPECT_EQ(PacxFileBytes(path), xml);

    // An extra check by an outside parser. It runs only where xmllint is installed and is skipped
    // silently elsewhere.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        QProcess check;
        check.start(xmllint, {QStringLiteral("--noout"), path});
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
}

TEST(PacxDocument, WritesNumbersArrangementAndNotches)
{
    PacxWriteGarment garment;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("numbers.pacx"));
    std::vector<uint32_t> gids;
    ASSERT_TRUE(PacxDocument(&garment.Editor()).Write(path, gids, false));
    const QByteArray xml = PacxFileBytes(path);

    // Every point in its shape's own frame, six significant digits: the
    // corners, then the control points.
    std::vector<vec2> expected;
    // Gathers the corners of a shape first and then the control points line by line, which is the
    // order the file uses. The calls below follow the file too: front, its hole, second piece.
    const auto collect = [&expected](const Shape2D& shape) {
        for (const Point* point : shape.GetPoints())
            expected.push_back(point->m_Position);
        for (const Line* line : shape.GetLines()) {
            for (const Point* control : line->m_ControlPointList)
                expected.push_back(control->m_Position);
        }
    };
    collect(garment.At(0));
    collect(*garment.At(0).GetInternalShapes()[0]);
    collect(garment.At(1));
    const std::vector<QXmlStreamAttributes> points = PacxElements(xml, QStringLiteral("Point"));
    ASSERT_EQ(points.size(), expected.size());
    // Four corners and one control point of the front, three corners of the hole and three of the
    // second piece. The fixed number would catch points missing from both lists.
    ASSERT_EQ(points.size(), 11u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(PacxAttribute(points[i], "X"), QString::number(expected[i].x, 'g', 6)) << i;
        EXPECT_EQ(PacxAttribute(points[i], "Y"), QString::number(expected[i].y, 'g', 6)) << i;
    }
    // A million millimetres and more take the exponent form.
    const std::vector<QXmlStreamAttributes> instances = PacxElements(xml, QStringLiteral("Instance"));
    ASSERT_EQ(instances.size(), 2u);
    // The second piece reaches from x 1234567 to 1234667. Its middle, 1234617, becomes 1.23462e+06
    // at six digits.
    EXPECT_EQ(PacxAttribute(instances[1], "X"), QStringLiteral("1.23462e+06"));

    // The quadratic side names the control point after the corners.
    const std::vector<QXmlStreamAttributes> indices = PacxElements(xml, QStringLiteral("PointIndex"));
    ASSERT_GE(indices.size(), 3u);
    EXPECT_EQ(PacxAttribute(indices[0], "Index"), QStringLiteral("0"));
    // The front's corners take the indices 0 to 3, so its control point is 4 and stands between
    // the line's ends, 0 and 1.
    EXPECT_EQ(PacxAttribute(indices[1], "Index"), QStringLiteral("4"));
    EXPECT_EQ(PacxAttribute(indices[2], "Index"), QStringLiteral("1"));

    const std::vector<QXmlStreamAttributes> arrangements = PacxElements(xml, QStringLiteral("Arrangement"));
    // The second piece has an element as well, although the garment never sets its arrangement.
    ASSERT_EQ(arrangements.size(), 2u);
    // The file does not hold the editor's numbers as they are. The positions 0.25 and -0.125 come
    // out as (0.25 + 0.5) * 100 = 75 and (-0.125 + 0.5) * 100 = 37.5, the orientation 90 as 270
    // and the offset 20 as 60.
    const QXmlStreamAttributes& chest = arrangements[0];
    EXPECT_EQ(PacxAttribute(chest, "Name"), QStringLiteral("Chest"));
    EXPECT_EQ(PacxAttribute(chest, "Type"), QStringLiteral("2"));
    EXPECT_EQ(PacxAttribute(chest, "UpDownReverse"), QStringLiteral("false"));
    EXPECT_EQ(PacxAttribute(chest, "LeftRightReverse"), QStringLiteral("true"));
    EXPECT_EQ(PacxAttribute(chest, "PositionX"), QStringLiteral("75"));
    EXPECT_EQ(PacxAttribute(chest, "PositionY"), QStringLiteral("37.5"));
    EXPECT_EQ(PacxAttribute(chest, "Orientation"), QStringLiteral("270"));
    EXPECT_EQ(PacxAttribute(chest, "Offset"), QStringLiteral("60"));
    EXPECT_EQ(PacxAttribute(chest, "ForceToUpdate"), QStringLiteral("true"));

    const std::vector<QXmlStreamAttributes> notches = PacxElements(xml, QStringLiteral("NotchPoint"));
    ASSERT_EQ(notches.size(), 2u);
    EXPECT_EQ(PacxAttribute(notches[1], "StartPointX"), QStringLiteral("10"));
    EXPECT_EQ(PacxAttribute(notches[1], "EndPointY"), QStringLiteral("5"));
    const std::vector<QXmlStreamAttributes> holes = PacxElements(xml, QStringLiteral("InternalShape"));
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(PacxAttribute(holes[0], "Hole"), QStringLiteral("true"));
}

TEST(PacxDocument, FailedWriteLeavesFileAndGidsAlone)
{
    PacxWriteGarment garment;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.pacx"));
    {
        // The inner scope closes the file, so its content is on disk before the writes are tried.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // One GID is already in the list, so the test can tell a list left alone from one that was
    // cleared or added to.
    std::vector<uint32_t> gids = {9};
    PacxDocument document(&garment.Editor());
    // A folder that does not exist, and a folder where the file should be.
    EXPECT_FALSE(document.Write(folder.filePath(QStringLiteral("missing/garment.pacx")), gids, false));
    // Here the parent folder exists and the target itself is in the way, so the write gets further
    // than in the first case before it fails.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.pacx")));
    EXPECT_FALSE(document.Write(folder.filePath(QStringLiteral("taken.pacx")), gids, false));
    EXPECT_EQ(gids, std::vector<uint32_t>{9});
    EXPECT_EQ(PacxFileBytes(path), QByteArray("old content"));
    // Only files are listed, so the folder made above does not count; a temporary file left by a
    // failed write would.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.pacx")})
        << "no file is left aside";
}

TEST(PacxDocument, WrittenPiecesReadBackAsTheyWere)
{
    PacxWriteGarment garment;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("round.pacx"));
    // A quarter turn with an offset. The entries 1 and -1 differ in sign, so a matrix written or
    // read transposed would not match.
    mat3 turn = mat3::Translation2D(12.5f, -3.0f);
    turn[0] = 0.0f;
    turn[1] = 1.0f;
    turn[3] = -1.0f;
    turn[4] = 0.0f;
    garment.At(0).SetLocalMatrix(turn);
    std::vector<uint32_t> gids;
    ASSERT_TRUE(PacxDocument(&garment.Editor()).Write(path, gids, false));

    RecordingMessageSink sink;
    // Reading needs no editor, unlike writing; the pieces end up in the document itself.
    PacxDocument document;
    ASSERT_TRUE(document.Read(path));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(document.m_SizeNames, std::vector<QString>{QStringLiteral("M")});
    ASSERT_EQ(document.m_Pieces.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const Pattern& original = garment.At(p);
        const PacxPattern& entry = document.m_Pieces[p];
        Pattern pattern;
        // Each piece was written with one instance, and the pattern is built from the piece's
        // outline and that instance's placement.
        ASSERT_TRUE(pattern.BuildFromPacx(entry, entry.m_Instances.front(), nullptr, document.m_Version));
        EXPECT_EQ(pattern.GetGID(), original.GetGID());
        EXPECT_EQ(pattern.GetName(), original.GetName());
        for (int i = 0; i < 9; ++i) {
            const float written = original.GetLocalMatrix()[i];
            // The tolerance is relative because the file keeps six significant digits: at 1234617
            // it allows about 12, and the written 1.23462e+06 is off by 3. The small constant
            // covers entries that are zero.
            EXPECT_NEAR(pattern.GetLocalMatrix()[i], written, std::fabs(written) * 1e-5f + 1e-6f) << i;
        }
        ASSERT_EQ(pattern.GetLines().size(), original.GetLines().size());
        for (size_t l = 0; l < pattern.GetLines().size(); ++l) {
            const Line& read = *pattern.GetLines()[l];
            const Line& written = *original.GetLines()[l];
            EXPECT_EQ(read.m_GID, written.m_GID);
            EXPECT_EQ(read.m_CurveType, written.m_CurveType);
            const vec2 a = read.m_pStartPoint->m_Position;
            const vec2 b = written.m_pStartPoint->m_Position;
            // Six significant digits.
            EXPECT_NEAR(a.x, b.x, std::fabs(b.x) * 1e-5f + 1e-6f);
            EXPECT_NEAR(a.y, b.y, std::fabs(b.y) * 1e-5f + 1e-6f);
            // Only the number of control points is compared here, not where they lie.
            ASSERT_EQ(read.m_ControlPointList.size(), written.m_ControlPointList.size());
        }
        // An exact comparison works for the notches, as their small whole numbers lose nothing at
        // six digits.
        EXPECT_EQ(pattern.GetNotchPoints(), original.GetNotchPoints());
        ASSERT_EQ(pattern.GetInternalShapes().size(), original.GetInternalShapes().size());
        for (size_t s = 0; s < pattern.GetInternalShapes().size(); ++s) {
            EXPECT_EQ(pattern.GetInternalShapes()[s]->GetGID(), original.GetInternalShapes()[s]->GetGID());
            EXPECT_EQ(pattern.GetInternalShapes()[s]->IsHole(), original.GetInternalShapes()[s]->IsHole());
            EXPECT_EQ(pattern.GetInternalShapes()[s]->GetLines().size(),
                      original.GetInternalShapes()[s]->GetLines().size());
        }
        // The read values are compared with the editor's, so reading has to undo the conversion
        // made when writing: for the front, 270 and 60 in the file must become 90 and 20 again.
        const PacxArrangement& arrangement = entry.m_Instances.front().m_Arrangement;
        const Arrangement& source = original.GetArrangement();
        EXPECT_EQ(arrangement.m_Name, source.GetName());
        EXPECT_EQ(arrangement.m_Type, source.GetArrangementType());
        EXPECT_EQ(arrangement.m_LeftRightReverse, source.IsLeftRightReversed());
        EXPECT_FLOAT_EQ(arrangement.m_Orientation, source.GetOrientation());
        EXPECT_FLOAT_EQ(arrangement.m_Offset, source.GetOffset());
    }
}

namespace {

// A main frame whose 3D view loads the avatars of the document.
class PacxAvatarFrame : public MainFrameBase {
public:
    // Hands out the frame's own view, which the test also uses directly to load the first avatar.
    View3DBase* GetScene3D() override { return &view; }
    View3DBase view;
};

}  // namespace

// The avatar a PACX file names is loaded, unless it is the current one: the
// style file the current avatar came from, not the model file inside it.
TEST(PacxDocument, TheNamedAvatarIsLoadedUnlessItIsTheCurrentOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString model = folder.filePath(QStringLiteral("body.obj"));
    QFile file(model);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\nf 1 2 3\nf 1 3 4\n");
    // Closed before the load, so that the four vertices and two triangles are on disk when the
    // model is read.
    file.close();
    Library& library = Library::Instance();
    PacxAvatarFrame frame;
    // The library is one shared object, while the frame lives on this test's stack, so the pointer
    // has to be taken back before the test ends.
    library.SetMainFrame(&frame);
    RecordingMessageSink sink;
    ASSERT_TRUE(frame.view.LoadAvatar(model, 1.0f, false, 0, 1, 2, false, false, false, false));
    // What a style's load leaves: the style file, and its model file inside.
    const QString style = folder.filePath(QStringLiteral("body.avt"));
    // The style file is only named here and never created. Trying to load it would leave a
    // message, so the empty sink after ApplyAvatar shows that the load was skipped.
    library.GetRecentFileInfo(Library::kRecentAvatarStyle).SetFile(style);
    ASSERT_EQ(library.GetRecentFileInfo(Library::kRecentAvatar).GetFilePath(), model);
    // With both paths recorded, the style file counts as the current avatar, and that is the path
    // ApplyAvatar has to compare with.
    EXPECT_EQ(library.GetCurrentAvatarFilePath(), style);

    PacxDocument document;
    document.m_AvatarName = QStringLiteral("custom");
    document.m_AvatarPath = style;
    EXPECT_TRUE(document.ApplyAvatar(false));
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front().text.toStdString();
    EXPECT_TRUE(library.GetAvatar().IsLoaded());
    EXPECT_EQ(library.GetCurrentAvatarFilePath(), style);

    // Another file is loaded; this one is not there, and the load says so.
    document.m_AvatarPath = folder.filePath(QStringLiteral("other.avt"));
    // The returned value is not looked at; what counts is that a message shows the load was tried.
    document.ApplyAvatar(false);
    EXPECT_FALSE(sink.Messages().empty());

    // The avatar and the loaded entries go while the frame is still set. The frame is detached
    // after that, and elements nothing refers to are deleted last.
    library.ClearAvatar();
    library.DeleteLoadedEntries();
    library.SetMainFrame(nullptr);
    library.DeleteUnreferencedElements();
}
