/*
 * Composes DXF text group by group, imports it from a temporary file and checks the pieces that
 * come out: their names, their lines sorted by layer, and their scaling. Import runs the full path
 * of Load followed by BuildPieces, so those tests see finished pieces. The later tests skip the
 * file and call the joining, curve marking, boundary choice and text decoding directly on
 * polylines and strings made by hand. DxfImporterOpen and DxfImporterRectangle supply the open and
 * closed polylines for them.
 */
#include "Common/Dxf/DxfImporter.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// DXF text for the importer's tests, one group per call.
class DxfImporterText {
public:
    // Returns the object itself so that groups can be chained in file order.
    DxfImporterText& Group(int code, const std::string& value)
    {
        m_text += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    // Bit 1 of flags closes the polyline. Group 250 is written just when value250 is not negative,
    // so the default of -1 leaves it out. Group 66 announces that vertices follow, and SEQEND ends
    // them.
    DxfImporterText& Polyline(const char* layer, const std::vector<std::pair<double, double>>& points, int flags = 0,
                              int value250 = -1)
    {
        Group(0, "POLYLINE").Group(8, layer).Group(66, "1").Group(70, std::to_string(flags));
        if (value250 >= 0)
            Group(250, std::to_string(value250));
        for (const auto& [x, y] : points)
            Group(0, "VERTEX").Group(8, layer).Group(10, std::to_string(x)).Group(20, std::to_string(y));
        return Group(0, "SEQEND");
    }
    // Texts go on layer "1" and carry no position, since the tests look at their wording.
    DxfImporterText& Text(const std::string& text) { return Group(0, "TEXT").Group(8, "1").Group(1, text); }
    const std::string& Get() const { return m_text; }

private:
    std::string m_text;
};

class DxfImporterTest : public ::testing::Test {
protected:
    std::unique_ptr<DxfImporter> Import(const std::string& text, float unitFactor = 1.0f, bool takeLonger = true)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(QStringLiteral("pieces%1.dxf").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
        // Closed by hand because Load opens the same path below, while file would otherwise stay
        // open, perhaps with unwritten data, until the function returns.
        file.close();
        auto importer = std::make_unique<DxfImporter>(unitFactor, takeLonger);
        EXPECT_TRUE(importer->Load(path.toLocal8Bit().constData()));
        // Pieces are built from the loaded drawing, so this must come after Load.
        importer->BuildPieces();
        return importer;
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_sink;
    int m_count = 0;
};

// The last corner does not repeat the first; the tests pass flag 1 where they want the outline
// closed.
const std::vector<std::pair<double, double>> kDxfImporterSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(DxfImporterTest, BlocksBecomePiecesAndInsertsAddNone)
{
    DxfImporterText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS");
    for (const char* name : {"FRONT", "BACK", "SLEEVE"}) {
        text.Group(0, "BLOCK").Group(2, name).Polyline("1", kDxfImporterSquare, 1).Text("Size: M");
        text.Group(0, "ENDBLK");
    }
    // A block without content gives no piece, while one holding just a name text does. With the
    // three outlined blocks that makes four pieces, and the three inserts add none.
    text.Group(0, "BLOCK").Group(2, "EMPTY").Group(0, "ENDBLK");
    text.Group(0, "BLOCK").Group(2, "LABEL").Text("PIECE NAME: COLLAR").Group(0, "ENDBLK");
    text.Group(0, "ENDSEC").Group(0, "SECTION").Group(2, "ENTITIES").Text("Author: someone").Text("Version: 2");
    for (const char* name : {"FRONT", "BACK", "SLEEVE"})
        text.Group(0, "INSERT").Group(8, "1").Group(2, name);
    text.Group(0, "ENDSEC").Group(0, "EOF");
    const auto importer = Import(text.Get());
    const auto& pieces = importer->GetPieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].name, "FRONT");
    EXPECT_EQ(pieces[1].name, "BACK");
    EXPECT_EQ(pieces[2].name, "SLEEVE");
    // The name text wins over the block's own name, LABEL.
    EXPECT_EQ(pieces[3].name, "COLLAR");
    EXPECT_TRUE(pieces[3].cutLines.empty());
    ASSERT_EQ(pieces[0].cutLines.size(), 1u);
    EXPECT_TRUE(pieces[0].cutLines[0].closed);
    // Version and author come from the texts outside the blocks, taken from behind the colon
    // without the blank.
    EXPECT_EQ(importer->GetVersion(), 2);
    EXPECT_EQ(importer->GetAuthorText(), "someone");
    EXPECT_FALSE(importer->IsWrittenByThisProgram());
    EXPECT_FALSE(importer->HasNoOutlineLayers());
}

TEST_F(DxfImporterTest, LoosePolylinesOnLayersWithoutRoleBecomeNumberedPieces)
{
    for (const char* firstLayer : {"0", "1"}) {
        SCOPED_TRACE(firstLayer);
        DxfImporterText text;
        text.Group(0, "SECTION").Group(2, "ENTITIES").Polyline(firstLayer, kDxfImporterSquare, 1);
        text.Text("PIECE NAME: lost").Polyline("0", kDxfImporterSquare, 1).Group(0, "ENDSEC");
        const auto importer = Import(text.Get());
        const auto& pieces = importer->GetPieces();
        // A loose polyline on layer 0 becomes a piece, one on layer 1 does not. The second
        // polyline is on layer 0 in both runs, so the result is two pieces or one, and numbering
        // starts at 0 either way.
        const std::size_t expected = firstLayer[0] == '0' ? 2u : 1u;
        ASSERT_EQ(pieces.size(), expected);
        // The name text outside a block has no effect: the piece keeps its number.
        EXPECT_EQ(pieces[0].name, "Pattern 0");
        if (expected == 2u)
            EXPECT_EQ(pieces[1].name, "Pattern 1");
        EXPECT_TRUE(importer->HasNoOutlineLayers());
    }
}

TEST_F(DxfImporterTest, TextAnnotations)
{
    struct Case {
        const char* pieceText;
        const char* name;
    };
    // The name is what follows the last colon, so "A:B" gives "B". With nothing behind the colon
    // the label itself becomes the name. Upper and lower case are treated alike, and a text with
    // another label leaves the block's name in place.
    for (const Case& c : {Case{"PIECE NAME: FRONT", "FRONT"}, Case{"PIECE NAME: A:B", "B"},
                          Case{"PIECE NAME:", "PIECE NAME"}, Case{"piece name: x", "x"}, Case{"Size: S", "BLK"}}) {
        SCOPED_TRACE(c.pieceText);
        DxfImporterText text;
        text.Group(0, "SECTION").Group(2, "BLOCKS").Group(0, "BLOCK").Group(2, "BLK").Text(c.pieceText);
        text.Group(0, "ENDBLK").Group(0, "ENDSEC");
        const auto importer = Import(text.Get());
        ASSERT_EQ(importer->GetPieces().size(), 1u);
        EXPECT_EQ(importer->GetPieces()[0].name, c.name);
    }

    struct AuthorCase {
        std::vector<std::string> texts;
        bool ours;
        int version;
    };
    // Both "Tandrel" and "tlm" count as this program, in any case. Of two author texts the later
    // one decides, so "Other" undoes "tandrel". A version that is not a number reads as 0, and
    // without an author text the file is not taken as ours.
    for (const AuthorCase& c :
         {AuthorCase{{"Author:Tandrel Loom 3 Pro", "Version:1"}, true, 1},
          AuthorCase{{"AUTHOR: tlm studio", "Version: two"}, true, 0},
          AuthorCase{{"Author: tandrel", "Author: Other"}, false, 0}, AuthorCase{{"Version: 2"}, false, 2}}) {
        DxfImporterText text;
        text.Group(0, "SECTION").Group(2, "ENTITIES");
        for (const std::string& line : c.texts)
            text.Text(line);
        text.Group(0, "ENDSEC");
        const auto importer = Import(text.Get());
        EXPECT_EQ(importer->IsWrittenByThisProgram(), c.ours) << c.texts[0];
        EXPECT_EQ(importer->GetVersion(), c.version) << c.texts[0];
        // Texts outside blocks describe the file and do not make pieces.
        EXPECT_TRUE(importer->GetPieces().empty());
    }
}

TEST_F(DxfImporterTest, EntitiesAreSortedByLayerAndScaled)
{
    DxfImporterText text;
    text.Group(0, "SECTION").Group(2, "BLOCKS").Group(0, "BLOCK").Group(2, "P");
    text.Group(0, "LINE").Group(8, "0").Group(10, "1").Group(20, "2").Group(11, "3").Group(21, "4");
    text.Group(0, "LINE").Group(8, "7").Group(10, "0").Group(20, "0").Group(11, "0").Group(21, "5");
    text.Group(0, "CIRCLE").Group(8, "13").Group(10, "1").Group(20, "2").Group(40, "3");
    text.Group(0, "POINT").Group(8, "4").Group(10, "1").Group(20, "0").Group(50, "270");
    text.Group(0, "POINT").Group(8, "3").Group(10, "10").Group(20, "10");
    text.Group(0, "POINT").Group(8, "2").Group(10, "9").Group(20, "9");
    text.Group(0, "ARC").Group(8, "1").Group(40, "3");
    // The same layer 7 that makes a LINE a grain line puts a polyline among the others.
    text.Polyline("7", {{0, 0}, {1, 1}}).Polyline("8", {{0, 0}, {1, 1}}, 128).Polyline("84", kDxfImporterSquare, 1);
    text.Group(0, "ENDBLK").Group(0, "ENDSEC");
    // The unit factor of 10 applies to coordinates and to the radius, but not to the notch angle:
    // 270 stays 270.
    const auto importer = Import(text.Get(), 10.0f);
    ASSERT_EQ(importer->GetPieces().size(), 1u);
    const DxfImportPiece& piece = importer->GetPieces()[0];
    ASSERT_EQ(piece.internalLines.size(), 2u);
    EXPECT_EQ(piece.internalLines[0].points, (std::vector<vec2>{{10, 20}, {30, 40}}));
    // The LINE was drawn on layer 0 but is filed under 8, the layer of internal lines.
    EXPECT_EQ(piece.internalLines[0].layer, 8);
    EXPECT_TRUE(piece.internalLines[1].closed);  // any bit of group 70
    ASSERT_EQ(piece.grainLines.size(), 1u);
    EXPECT_EQ(piece.grainLines[0].points[1], vec2(0, 50));
    ASSERT_EQ(piece.circles.size(), 1u);
    EXPECT_FLOAT_EQ(piece.circles[0].x, 10.0f);
    EXPECT_FLOAT_EQ(piece.circles[0].radius, 30.0f);
    ASSERT_EQ(piece.notches.size(), 1u);
    EXPECT_FLOAT_EQ(piece.notches[0].x, 10.0f);
    EXPECT_FLOAT_EQ(piece.notches[0].angle, 270.0f);
    EXPECT_EQ(piece.cutLineCurvePoints, (std::vector<vec2>{{100, 100}}));
    EXPECT_EQ(piece.sewCurvePoints.size(), 1u);
    ASSERT_EQ(piece.otherPolylines.size(), 1u);
    EXPECT_EQ(piece.otherPolylines[0].layer, 7);
    ASSERT_EQ(piece.sewLines.size(), 1u);
    EXPECT_EQ(piece.sewLines[0].layer, 84);
    // The mark comes from the layer 3 point at (10, 10) before scaling. The layer 2 point lands on
    // (90, 90), where this square has no vertex.
    EXPECT_EQ(piece.sewLines[0].vertexKinds, (std::vector<int32_t>{0, 0, 2, 0}));  // (100, 100) is a curve point
}

DxfPolyline DxfImporterOpen(std::vector<vec2> points, int32_t layer = 1)
{
    return DxfPolyline(std::move(points), false, layer, 2);
}

TEST(DxfImporterJoin, OpenPartsJoinIntoClosedOutlines)
{
    DxfImportPiece piece;
    std::vector<DxfPolyline> triangle = {DxfImporterOpen({{0, 0}, {10, 0}}), DxfImporterOpen({{10, 0}, {5, 8}}),
                                         DxfImporterOpen({{5, 8}, {0, 0}})};
    JoinOpenPolylines(piece, triangle);
    ASSERT_EQ(triangle.size(), 1u);
    EXPECT_TRUE(triangle[0].closed);
    // Three parts of two points each give six: a corner shared by two parts stays in the list
    // twice.
    EXPECT_EQ(triangle[0].points.size(), 6u);

    // The second part starts 0.05 from the end of the first, near enough to be joined. It is
    // appended as it stands, and the result keeps the first part's layer.
    std::vector<DxfPolyline> backAndForth = {DxfImporterOpen({{0, 0}, {10, 0}}, 14),
                                             DxfImporterOpen({{10, 0.05f}, {0, 0.05f}}, 84)};
    JoinOpenPolylines(piece, backAndForth);
    ASSERT_EQ(backAndForth.size(), 1u);
    EXPECT_EQ(backAndForth[0].points, (std::vector<vec2>{{0, 0}, {10, 0}, {10, 0.05f}, {0, 0.05f}}));
    EXPECT_EQ(backAndForth[0].layer, 14);

    // Here the far end of the second part is the near one, so it is turned round before being
    // appended. That makes (10, 0.05) the third point.
    std::vector<DxfPolyline> sameWay = {DxfImporterOpen({{0, 0}, {10, 0}}), DxfImporterOpen({{0, 0.05f}, {10, 0.05f}})};
    JoinOpenPolylines(piece, sameWay);
    ASSERT_EQ(sameWay.size(), 1u);
    EXPECT_EQ(sameWay[0].points[2], vec2(10, 0.05f));

    DxfPolyline square(std::vector<vec2>{{0, 0}, {10, 0}, {10, 10}}, true, 1, 2);
    // A closed outline takes no further parts, so both entries stay.
    std::vector<DxfPolyline> closedFirst = {square, DxfImporterOpen({{50, 50}, {60, 60}})};
    JoinOpenPolylines(piece, closedFirst);
    ASSERT_EQ(closedFirst.size(), 2u);
    EXPECT_TRUE(closedFirst[0].closed);

    std::vector<DxfPolyline> tooShort = {DxfImporterOpen({{0, 0}}),
                                         DxfImporterOpen({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})};
    // The piece is shared by all the calls above, so the count is compared with its value before
    // this one.
    const std::size_t before = piece.internalLines.size();
    JoinOpenPolylines(piece, tooShort);
    // Neither part ends up as an outline. Both are moved to the piece's internal lines and keep
    // their layer, so no geometry is dropped.
    EXPECT_TRUE(tooShort.empty());
    ASSERT_EQ(piece.internalLines.size(), before + 2);
    EXPECT_EQ(piece.internalLines.back().layer, 1);

    std::vector<DxfPolyline> single = {DxfImporterOpen({{0, 0}, {3, 3}})};
    JoinOpenPolylines(piece, single);
    EXPECT_EQ(single.size(), 1u);
    EXPECT_FALSE(single[0].closed);
}

TEST(DxfImporterJoin, CurveVerticesAreMarkedWithinTolerance)
{
    std::vector<DxfPolyline> group = {DxfImporterOpen({{0, 0}, {1, 0}})};
    // The first point is 0.00001 from its vertex and does not mark it; the second is about
    // 0.000009 away and does. The two values pin the tolerance from both sides.
    MarkCurveVertices(group, {{0.00001f, 0}, {1.000009f, 0}});
    EXPECT_EQ(group[0].vertexKinds, (std::vector<int32_t>{0, 2}));
}

DxfPolyline DxfImporterRectangle(float width, float height, int32_t layer)
{
    // Four corners are enough because the polyline is flagged closed; the perimeter is 2 * (width
    // + height).
    return DxfPolyline({{0, 0}, {width, 0}, {width, height}, {0, height}}, true, layer, 0);
}

TEST(DxfImporterBoundary, LongerOrShorterOutlineAndTies)
{
    struct Case {
        float cut;
        float sew;
        bool takeLonger;
        int32_t pickedLayer;
    };
    // A width of 25 gives a perimeter of 100, and 22.5 gives 2 * (22.5 + 25) = 95. Taking the
    // longer picks the cut line on layer 1, taking the shorter the sew line on 14. On a tie the
    // choice turns round: 14 when the longer is wanted, 1 otherwise.
    for (const Case& c : {Case{25, 22.5f, true, 1}, Case{25, 22.5f, false, 14}, Case{25, 25, true, 14},
                          Case{25, 25, false, 1}}) {
        DxfImportPiece piece;
        piece.cutLines.push_back(DxfImporterRectangle(c.cut, 25, 1));      // perimeter 100
        piece.sewLines.push_back(DxfImporterRectangle(c.sew, 25, 14));     // 90 or 100
        DxfPolyline out;
        ASSERT_TRUE(piece.ChooseBoundary(out, c.takeLonger));
        EXPECT_EQ(out.layer, c.pickedLayer) << c.sew << " " << c.takeLonger;
        EXPECT_EQ(piece.boundary.layer, c.pickedLayer);
        // The chosen outline is moved out of its list, not copied, so one polyline is left between
        // the two lists.
        EXPECT_EQ(piece.cutLines.size() + piece.sewLines.size(), 1u);
        // Has to follow ChooseBoundary, which removes the chosen outline; what is gathered here is
        // then the other one.
        piece.CollectRemainingPolylines();
        ASSERT_EQ(piece.remainingPolylines.size(), 1u);
        EXPECT_NE(piece.remainingPolylines[0].layer, c.pickedLayer);
    }

    DxfImportPiece openCut;
    openCut.cutLines.push_back(DxfImporterOpen({{0, 0}, {10, 0}, {10, 10}}));
    DxfPolyline out;
    // An open polyline cannot be the boundary, even with three points, and a failed choice leaves
    // it in its list.
    EXPECT_FALSE(openCut.ChooseBoundary(out, true));
    EXPECT_EQ(openCut.cutLines.size(), 1u);

    DxfImportPiece shortSew;
    shortSew.sewLines.push_back(DxfImporterOpen({{0, 0}}, 14));
    EXPECT_FALSE(shortSew.ChooseBoundary(out, true));
    EXPECT_FALSE(DxfImportPiece().ChooseBoundary(out, true));
}

TEST(DxfImporterText, Utf8OrLatin1)
{
    // The literal is split before "e" because a hexadecimal escape takes every hex digit that
    // follows, and e is one.
    EXPECT_EQ(DecodeDxfText("Gr\xc3\xb6\xc3\x9f" "e"), QString::fromUtf8("Größe"));
    // The byte 0xF6 followed by 0xDF is not valid UTF-8, so the text is read as Latin-1 and gives
    // the same word.
    EXPECT_EQ(DecodeDxfText("Gr\xf6\xdf" "e"), QString::fromUtf8("Größe"));
    EXPECT_EQ(DecodeDxfText(""), QString());
}

}  // namespace
}  // namespace Tandrel
