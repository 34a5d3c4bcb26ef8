/*
 * Builds small DXF texts, imports them into an editor, exports the result and compares both the
 * written text and the patterns read back. A test composes its text with DxfBuildText, the fixture
 * writes it to a temporary folder and loads it through the importer, and the patterns land in the
 * fixture's editor. Messages shown on the way are recorded, so tests can also require silence. The
 * last test skips files altogether and looks at the points the exporter takes from a single line.
 */
#include "PatternEditor/Files/DxfAamaExporter.h"
#include "Common/Dxf/DxfImporter.h"
#include "Ingredient/Library/Library.h"
#include "Core/LineTestSupport.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// Compared in full with the recorded message, so a change of the importer's wording has to be made
// here too.
const char kDxfBuildNotAamaMessage[] =
    "This software fully supports for DXF-AAMA format only, however, the loaded file is not formatted in DXF-AAMA. "
    "Therefore, all lines will be loaded as base lines.";

// DXF text of pieces, one group per call.
class DxfBuildText {
public:
    // A DXF group is a code on one line and its value on the next: Group(8, "1") appends "8", a
    // line break, "1" and a line break. Returning the object lets calls be chained in file order.
    DxfBuildText& Group(int code, const std::string& value)
    {
        m_text += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    // Flag 1 marks the polyline as closed and 0 as open, so a closed outline lists its first
    // corner only once. Codes 10 and 20 carry x and y, and SEQEND ends the run of vertices.
    DxfBuildText& Polyline(const char* layer, const std::vector<vec2>& points, int flags)
    {
        Group(0, "POLYLINE").Group(8, layer).Group(70, std::to_string(flags));
        for (const vec2& p : points)
            Group(0, "VERTEX").Group(8, layer).Group(10, std::to_string(p.x)).Group(20, std::to_string(p.y));
        return Group(0, "SEQEND");
    }
    // Writes only the opening of the block. The caller adds the contents, calls EndBlock, and puts
    // the blocks inside a section of its own making.
    DxfBuildText& Block(const std::string& name) { return Group(0, "BLOCK").Group(2, name); }
    DxfBuildText& EndBlock() { return Group(0, "ENDBLK"); }
    const std::string& Get() const { return m_text; }

private:
    std::string m_text;
};

std::vector<vec2> DxfBuildSquare(float x, float y, float side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// An editor under the document's root whose imported patterns leave the
// document again at the end.
class DxfPatternBuildTest : public ::testing::Test {
protected:
    DxfPatternBuildTest() { Library::Instance().GetSceneRoot().AddChild(&m_editor); }
    // The patterns are in the library's list as well as the editor's, so each must leave both
    // before it is deleted. Otherwise later tests would find dead pointers in the shared library.
    ~DxfPatternBuildTest() override
    {
        Library& library = Library::Instance();
        library.GetSceneRoot().RemoveChild(&m_editor);
        for (Pattern* pattern : m_editor.GetPatterns()) {
            // Drops the references still counted, so that the pattern is at zero when it is
            // deleted.
            while (pattern->GetReferCount() > 0)
                pattern->MinusRefer();
            m_editor.RemoveChild(pattern);
            std::erase(library.GetPatterns(), pattern);
            delete pattern;
        }
        // The list still holds the deleted pointers, so it is emptied before the editor itself is
        // destroyed.
        m_editor.GetPatterns().clear();
    }

    // The running number gives each text its own file: build0.dxf, build1.dxf and so on. The QFile
    // closes when the function returns, so the text is on disk before anyone opens the path.
    QString Write(const std::string& text)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(QStringLiteral("build%1.dxf").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
        return path;
    }

    // Loads the file into the editor as its pattern loading does.
    bool ImportFile(const QString& path, bool* ours = nullptr, int* version = nullptr)
    {
        // The order matters: the file is loaded, its pieces are built, and only then are patterns
        // made from them. On a failed load the editor and both output values stay untouched.
        DxfImporter importer(1.0f, true);
        if (!importer.Load(path.toLocal8Bit().constData()))
            return false;
        importer.BuildPieces();
        // The last argument is the number of patterns already there: 0 for a first import, 3 when
        // the export test loads its file back.
        m_editor.GetPatterns().CreateFromDxf(&m_editor, importer, m_editor.GetPatterns().size());
        if (ours != nullptr)
            *ours = importer.IsWrittenByThisProgram();
        if (version != nullptr)
            *version = importer.GetVersion();
        return true;
    }

    bool Import(const std::string& text) { return ImportFile(Write(text)); }

    std::string ReadBack(const QString& path)
    {
        // Opened without the text flag, so line ends arrive exactly as written; the check for "\r"
        // in the export test depends on it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_sink;
    PatternEditor m_editor;
    int m_count = 0;
};

// Layer 0 is not an outline layer, so even the closed square becomes no pattern. Square and open
// line give one base line each, and the user is told once.
TEST_F(DxfPatternBuildTest, FileWithoutOutlineLayersGivesBaseLinesOnly)
{
    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "ENTITIES").Polyline("0", DxfBuildSquare(0, 0, 50), 1);
    text.Polyline("0", {{0, 0}, {30, 30}}, 0).Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    EXPECT_TRUE(m_editor.GetPatterns().empty());
    EXPECT_EQ(m_editor.GetBaseLines().size(), 2u);
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].text, kDxfBuildNotAamaMessage);
}

// Two points on layer 14 enclose nothing, so the block gives an open base line instead of a
// pattern. The line on layer 8 adds no second base line, and unlike the case above no message
// appears.
TEST_F(DxfPatternBuildTest, TwoPointBoundaryIsAnOpenBaseLine)
{
    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS").Block("P").Polyline("14", {{0, 0}, {40, 0}}, 0);
    text.Polyline("8", {{5, 5}, {9, 9}}, 0).EndBlock().Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    EXPECT_TRUE(m_editor.GetPatterns().empty());
    ASSERT_EQ(m_editor.GetBaseLines().size(), 1u);
    EXPECT_FALSE(m_editor.GetBaseLines()[0]->GetLines().IsClosed());
    EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(DxfPatternBuildTest, ForeignPiecesWithNotchesGrainAndInternalLinesLieFivePerRow)
{
    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS");
    for (int i = 0; i < 6; ++i) {
        text.Block("B" + std::to_string(i)).Polyline("1", DxfBuildSquare(0, 0, 100), 1);
        text.Group(0, "TEXT").Group(8, "1").Group(1, "PIECE NAME: Piece " + std::to_string(i));
        // (50, 0) is the middle of the square's bottom side, so the notch falls on exactly one of
        // the four lines.
        text.Group(0, "POINT").Group(8, "4").Group(10, "50").Group(20, "0").Group(50, "270");
        // Layer 7 carries the grain line, here upright from (50, 20) to (50, 80).
        text.Group(0, "LINE").Group(8, "7").Group(10, "50").Group(20, "20").Group(11, "50").Group(21, "80");
        text.Polyline("8", {{20, 20}, {40, 40}}, 0);
        text.Group(0, "CIRCLE").Group(8, "13").Group(10, "70").Group(20, "70").Group(40, "5");
        text.EndBlock();
    }
    // Only B0 is inserted, yet six patterns are expected: the pieces come from the blocks, whether
    // or not an INSERT names them.
    text.Group(0, "ENDSEC").Group(0, "SECTION").Group(2, "ENTITIES").Group(0, "INSERT").Group(2, "B0");
    text.Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    const PatternList& patterns = m_editor.GetPatterns();
    ASSERT_EQ(patterns.size(), 6u);
    EXPECT_TRUE(m_sink.Messages().empty());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const Pattern* pattern = patterns[i];
        EXPECT_EQ(pattern->GetName(), QStringLiteral("Piece %1").arg(i));
        EXPECT_EQ(pattern->GetLines().size(), 4u);
        std::size_t notches = 0;
        // Notches belong to the line they lie on, so they are summed over the whole outline.
        for (const Line* line : pattern->GetLines())
            notches += line->m_NotchPoints.size();
        EXPECT_EQ(notches, 1u);
        int grain = 0, boundaryCopies = 0, internalLines = 0;
        for (const DummyShape2D* dummy : pattern->GetDummyShapes()) {
            // Each comparison adds 0 or 1. The grain line is kept out of the internal lines by its
            // layer, because the dummy type alone might not tell them apart.
            grain += dummy->GetSourceLayer() == DummyShape2D::kGrainLineLayer;
            boundaryCopies += dummy->GetDummyType() == DummyShape2D::kBoundaryCopy;
            internalLines += dummy->GetDummyType() == DummyShape2D::kImportedOutline &&
                             dummy->GetSourceLayer() != DummyShape2D::kGrainLineLayer;
        }
        EXPECT_EQ(grain, 1);
        EXPECT_EQ(boundaryCopies, 1);
        EXPECT_EQ(internalLines, 2);  // the layer-8 line and the drill circle
        EXPECT_TRUE(pattern->GetInternalShapes().empty());
        EXPECT_TRUE(const_cast<Pattern*>(pattern)->GetAllDummyShapes().OwnsElements());
    }
    // Five on the first row, the sixth below them.
    const auto centre = [&](std::size_t i) { return const_cast<Pattern*>(patterns[i])->GetBoundingBoxCenter(); };
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_NEAR(centre(i).y, centre(0).y, 1e-3f);
        EXPECT_GT(centre(i).x, centre(i - 1).x);
    }
    // The absolute value leaves open on which side of the first row the second one lies. More than
    // 50 is clearly another row for squares of side 100.
    EXPECT_GT(std::fabs(centre(5).y - centre(0).y), 50.0f);
}

TEST_F(DxfPatternBuildTest, ExportWritesTheLayoutAndReimportsAsOurOwn)
{
    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS");
    // The first and third names are the same default name in different case. On export each is
    // replaced by "Pattern_" and its place in the list, giving Pattern_0 and Pattern_2, while
    // FRONT at place 1 keeps its name.
    for (const char* name : {"Pattern2D", "FRONT", "pattern2d"}) {
        text.Block(name).Polyline("1", DxfBuildSquare(0, 0, 100), 1);
        text.Group(0, "POINT").Group(8, "4").Group(10, "100").Group(20, "50");
        text.Group(0, "LINE").Group(8, "7").Group(10, "50").Group(20, "20").Group(11, "50").Group(21, "80");
        text.Polyline("14", DxfBuildSquare(20, 20, 30), 1);
        text.EndBlock();
    }
    text.Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    ASSERT_EQ(m_editor.GetPatterns().size(), 3u);
    // The square on layer 14 lies inside the outline on layer 1, but must not turn into an
    // internal shape.
    ASSERT_EQ(m_editor.GetPatterns()[0]->GetInternalShapes().size(), 0u);

    const QString path = m_folder.filePath(QStringLiteral("export.dxf"));
    ASSERT_TRUE(m_editor.ExportDXF(path, false, false));
    const std::string written = ReadBack(path);
    EXPECT_EQ(written.find("\r"), std::string::npos);
    // With a start position of 0, rfind can only match at the very beginning, so this checks that
    // the file starts with the header.
    EXPECT_EQ(written.rfind("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1006\n", 0), 0u);
    EXPECT_NE(written.find("  9\n$EXTMAX\n  10\n1000.000000\n  20\n1000.000000\n"), std::string::npos);
    EXPECT_NE(written.find("  2\nPattern_0\n"), std::string::npos);
    EXPECT_NE(written.find("  2\nPattern_2\n"), std::string::npos);
    EXPECT_NE(written.find("  0\nBLOCK\n  8\n0\n  2\nFRONT\n  70\n64\n  10\n0\n  20\n0\n  0\nPOLYLINE\n  8\n1\n  66\n1\n"
                           "  70\n1\n  250\n2\n"),
              std::string::npos);
    EXPECT_NE(written.find("  0\nLINE\n  8\n7\n"), std::string::npos);
    EXPECT_NE(written.find("  0\nTEXT\n  8\n1\n  10\n0.000000\n  20\n0.000000\n  40\n0.250000\n  50\n0.000000\n"
                           "  1\nAuthor:"),
              std::string::npos);
    EXPECT_NE(written.find("  1\nVersion:1\n  7\nSTANDARD\n"), std::string::npos);
    EXPECT_NE(written.find("  0\nINSERT\n  8\n1\n  2\nFRONT\n  10\n0.000000\n  20\n0.000000\n"), std::string::npos);

    // Back in: the same pieces, as our own file of version 1.
    std::vector<std::size_t> outlineCounts;
    // Taken before the second import, which appends to the same list. Afterwards places 0 to 2
    // hold the old patterns and 3 to 5 their copies, so pattern i is compared with place before +
    // i.
    for (const Pattern* pattern : m_editor.GetPatterns())
        outlineCounts.push_back(pattern->GetLines().size());
    const std::size_t before = m_editor.GetPatterns().size();
    bool ours = false;
    int version = -1;
    ASSERT_TRUE(ImportFile(path, &ours, &version));
    EXPECT_TRUE(ours);
    EXPECT_EQ(version, 1);
    ASSERT_EQ(m_editor.GetPatterns().size(), 2 * before);
    const QStringList names = {"Pattern_0", "FRONT", "Pattern_2"};
    for (std::size_t i = 0; i < before; ++i) {
        const Pattern* back = m_editor.GetPatterns()[before + i];
        EXPECT_EQ(back->GetName(), names[static_cast<int>(i)]);
        EXPECT_EQ(back->GetLines().size(), outlineCounts[i]);
        std::size_t notches = 0;
        for (const Line* line : back->GetLines())
            notches += line->m_NotchPoints.size();
        EXPECT_EQ(notches, 1u);
        int grain = 0;
        for (const DummyShape2D* dummy : back->GetDummyShapes())
            grain += dummy->GetSourceLayer() == DummyShape2D::kGrainLineLayer;
        EXPECT_EQ(grain, 1);
    }
}

TEST_F(DxfPatternBuildTest, RectangleOutlineAndSewLayer)
{
    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS").Block("R").Polyline("1", DxfBuildSquare(0, 0, 80), 1).EndBlock();
    text.Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    ASSERT_EQ(m_editor.GetPatterns().size(), 1u);
    // The same rectangle is exported twice; the second argument of ExportDXF moves its outline
    // from layer 1 to layer 14.
    for (const bool sewLayer : {false, true}) {
        const QString path = m_folder.filePath(QStringLiteral("rectangle%1.dxf").arg(sewLayer));
        ASSERT_TRUE(m_editor.ExportDXF(path, sewLayer, false));
        const std::string written = ReadBack(path);
        const std::string layer = sewLayer ? "14" : "1";
        // The search goes on one character after each hit, so overlapping matches would count too.
        const auto count = [&](const std::string& what) {
            std::size_t n = 0;
            for (auto at = written.find(what); at != std::string::npos; at = written.find(what, at + 1))
                ++n;
            return n;
        };
        // The first corner closes the outline again, as in every closed polyline.
        EXPECT_EQ(count("  0\nVERTEX\n  8\n" + layer + "\n"), 5u);
        // One point on layer 2 for each of the four corners, whichever layer the outline is on;
        // the repeated closing corner gets none.
        EXPECT_EQ(count("  0\nPOINT\n  8\n2\n"), 4u);
        EXPECT_EQ(count("  0\nPOLYLINE\n  8\n" + layer + "\n  66\n1\n  70\n1\n  250\n2\n"), 1u);
    }
}

// With no patterns the export fails before it touches the disk: an old file keeps its content and
// a new one is not created. Once there is a pattern, a missing folder still makes it fail, while
// an existing file is replaced.
TEST_F(DxfPatternBuildTest, ExportRefusesWithoutPatternsAndKeepsTheTarget)
{
    const QString existing = m_folder.filePath(QStringLiteral("kept.dxf"));
    {
        // The inner block closes the file, so "old" is written out before the export and the first
        // reading.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    EXPECT_FALSE(m_editor.ExportDXF(existing, false, false));
    EXPECT_EQ(ReadBack(existing), "old");
    const QString fresh = m_folder.filePath(QStringLiteral("fresh.dxf"));
    EXPECT_FALSE(m_editor.ExportDXF(fresh, false, false));
    EXPECT_FALSE(QFile::exists(fresh));

    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS").Block("R").Polyline("1", DxfBuildSquare(0, 0, 80), 1).EndBlock();
    text.Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    EXPECT_FALSE(m_editor.ExportDXF(m_folder.filePath(QStringLiteral("missing/folder/x.dxf")), false, false));
    ASSERT_TRUE(m_editor.ExportDXF(existing, false, false));
    EXPECT_NE(ReadBack(existing), "old");
}

// Laid out beside a piece a thousand kilometres wide, a small piece's corners
// would round onto one another: it stays where the file put it, and valid.
TEST_F(DxfPatternBuildTest, SmallPieceBehindAHugeOneStaysWhereItWasRead)
{
    DxfBuildText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS");
    // Near 1e9 neighbouring floats are 64 apart and near 5e8 they are 32 apart, so corners 10
    // apart could not be told from one another there.
    text.Block("HUGE").Polyline("1", {{0, 0}, {1e9f, 0}, {5e8f, 1e9f}}, 1).EndBlock();
    text.Block("SMALL").Polyline("1", {{0, 0}, {10, 0}, {5, 8}}, 1).EndBlock();
    text.Group(0, "ENDSEC");
    ASSERT_TRUE(Import(text.Get()));
    const PatternList& patterns = m_editor.GetPatterns();
    ASSERT_EQ(patterns.size(), 2u);
    for (const Pattern* pattern : patterns)
        EXPECT_TRUE(pattern->Validate(false));
    // As written in the file, the centre of this piece would be near (5e8, 5e8); finding it at the
    // origin shows that the layout did move it.
    const vec2 huge = patterns[0]->GetBoundingBoxCenter();
    EXPECT_NEAR(huge.x, 0.0f, 1.0f);  // laid out as ever
    EXPECT_NEAR(huge.y, 0.0f, 1.0f);
    const vec2 small = patterns[1]->GetBoundingBoxCenter();
    // The small piece spans 0 to 10 and 0 to 8 in the file, so an unmoved centre is (5, 4).
    EXPECT_NEAR(small.x, 5.0f, 1e-3f);
    EXPECT_NEAR(small.y, 4.0f, 1e-3f);
}

// The inner points of a straight line are corners: only the control points of
// a spline are written as curve points, which our import reads back as curve.
TEST(DxfAamaLinePoints, OnlySplineControlPointsAreCurvePoints)
{
    struct Case {
        int32_t curveType;
        std::vector<vec2> inner;
        std::size_t vertices;
        std::size_t curvePoints;
    };
    // The vertices are the start corner plus the inner points, so three inner points give 4 in
    // both kinds of line. Only the spline marks those three as curve points.
    const Case cases[] = {
        {kCurveStraight, {}, 1, 0},
        {kCurveStraight, {{10, 5}}, 2, 0},
        {kCurveStraight, {{10, 5}, {20, 5}, {30, 0}}, 4, 0},
        {kCurveSpline, {{10, 5}, {20, 5}, {30, 0}}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "curve " << c.curveType << ", " << c.inner.size() << " inner points");
        Tandrel::Test::Corners corners({{0, 0}, {40, 0}});
        const Line line(corners[0], corners[1], c.inner, c.curveType, false, 0, 0, 0);
        // No editor is needed, since the line and the matrix are handed over directly.
        const DxfAamaExporter exporter(nullptr);
        DxfExportPolyline polyline;
        // The identity matrix leaves the coordinates as they are, so the points can be compared
        // exactly and without a tolerance.
        exporter.AppendLinePoints(polyline, &line, mat3::Identity());
        ASSERT_EQ(polyline.points.size(), c.vertices);
        EXPECT_EQ(polyline.points.front(), vec2(0, 0));
        for (std::size_t i = 1; i < c.vertices; ++i)
            EXPECT_EQ(polyline.points[i], c.inner[i - 1]);
        EXPECT_EQ(polyline.curvePoints.size(), c.curvePoints);
        // The end corner (40, 0) is not among the polyline's points but is still recorded as the
        // one turn point.
        ASSERT_EQ(polyline.turnPoints.size(), 1u);
        EXPECT_EQ(polyline.turnPoints.front(), vec2(40, 0));
    }
}

}  // namespace
}  // namespace Tandrel
