/*
 * Checks how a piece already in an editor takes over an outside edit of its PACX file: new
 * outline, placement, notches and arrangement, with its seams carried across. A test builds the
 * garment fixture, parses the XML text into a PacxDocument and hands the first piece and its first
 * instance to UpdateFromPacx, which reports through a flag whether it changed anything. Lines are
 * matched by GID and the piece by the instance's GID, so the numbers set in the fixture have to
 * agree with those in the XML. The arrangement test also puts a named point into the shared
 * Library and has to take it out again.
 */
#include "Avatar/Arrangement.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Tandrel;

namespace {

// Two pieces in an editor: a square (GID 7, lines 11 to 14) and a
// triangle, sewn square line 12 to triangle line 0 and square line 14 to
// triangle line 1.
class PacxUpdateGarment {
public:
    PacxUpdateGarment()
    {
        square = std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
        square->SetGID(7);
        for (size_t i = 0; i < square->GetLines().size(); ++i) {
            square->GetLines()[i]->m_GID = uint32_t(11 + i);
            square->GetLines()[i]->m_OwnerId = 7;
        }
        triangle = std::make_unique<Pattern>(std::vector<vec2>{vec2(300, 0), vec2(400, 0), vec2(350, 90)});
        for (Pattern* pattern : {square.get(), triangle.get()}) {
            editor.AddChild(pattern);
            editor.GetPatterns().push_back(pattern);
        }
        kept = Sew(square->GetLines()[1], triangle->GetLines()[0]);
        lost = Sew(square->GetLines()[3], triangle->GetLines()[1]);
    }
    // The unique_ptr members own the pieces and seams, while the editor's lists hold plain
    // pointers to them. The lists are emptied here, before the members go.
    ~PacxUpdateGarment()
    {
        editor.GetSeamLinePairs().clear();
        editor.GetPatterns().clear();
        editor.GetChildren().clear();
    }

    SeamLinePair* Sew(Line* a, Line* b)
    {
        seams.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair* seam = seams.back().get();
        // Passing the same line as start and end with the range 0 to 1 makes the side cover
        // exactly one whole line. The two sides get opposite directions.
        seam->m_SideA.ParametricLine::Set(square.get(), a, a, 0.0f, 1.0f, true);
        seam->m_SideB.ParametricLine::Set(triangle.get(), b, b, 0.0f, 1.0f, false);
        editor.GetSeamLinePairs().push_back(seam);
        return seam;
    }

    std::unique_ptr<Pattern> square;
    std::unique_ptr<Pattern> triangle;
    std::vector<std::unique_ptr<SeamLinePair>> seams;
    SeamLinePair* kept = nullptr;
    SeamLinePair* lost = nullptr;
    // Declared last, so it is destroyed first, while the pieces and seams are still alive.
    PatternEditor editor;
};

// The square's file after an outside edit: line 12 leans out, line 14 is
// gone and 13 closes the outline.
QByteArray PacxUpdatedSquare(const char* forceUpdate)
{
    return QByteArray("<Pacx Version=\"1\"><Pattern>"
                      "<Instance GID=\"7\" PatternName=\"Square\" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" X=\"5\" Y=\"0\">"
                      "<Arrangement Name=\"PacxUpdatePoint\" Type=\"3\" UpDownReverse=\"true\" "
                      "LeftRightReverse=\"false\" Orientation=\"200\" Offset=\"70\" ForceToUpdate=\"") +
           forceUpdate +
           "\"/></Instance><BoundaryShape>"
           "<Line GID=\"11\" Type=\"0\"><Point X=\"0\" Y=\"0\"/><Point X=\"100\" Y=\"0\"/></Line>"
           "<Line GID=\"12\" Type=\"0\"><Point X=\"100\" Y=\"0\"/><Point X=\"120\" Y=\"100\"/></Line>"
           "<Line GID=\"13\" Type=\"0\"><Point X=\"120\" Y=\"100\"/><Point X=\"0\" Y=\"0\"/></Line>"
           "</BoundaryShape><NotchPoint StartPointX=\"1\" StartPointY=\"0\" EndPointX=\"1\" EndPointY=\"4\"/>"
           "</Pattern></Pacx>";
}

}  // namespace

TEST(PacxUpdate, SeamsFollowTheLinesOfTheSameIdentity)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxUpdateGarment garment;
    PacxDocument document(nullptr, true);
    ASSERT_TRUE(document.ReadData(PacxUpdatedSquare("false")));
    const PacxPattern& entry = document.m_Pieces.front();

    // Taken before the update, so that the triangle's side can be compared with what it was.
    const Line* otherSide = garment.kept->m_SideB.m_pStartLine;
    bool modified = false;
    garment.square->UpdateFromPacx(entry, entry.m_Instances.front(), &garment.editor, modified, true);
    EXPECT_TRUE(modified);
    const LineList& lines = garment.square->GetLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]->m_GID, 12u);
    EXPECT_EQ(lines[1]->m_pEndPoint->m_Position, vec2(120, 100));
    // Compares the point objects and not their positions: the closing line has to share its end
    // point with the start of the first line.
    EXPECT_EQ(lines[2]->m_pEndPoint, lines[0]->m_pStartPoint);
    // Element 6 of the matrix is the X translation, here the instance's X="5".
    EXPECT_FLOAT_EQ(garment.square->GetLocalMatrix()[6], 5.0f);
    // One NotchPoint element becomes two neighbouring entries, its start and then its end.
    EXPECT_EQ(garment.square->GetNotchPoints(), (std::vector<vec2>{vec2(1, 0), vec2(1, 4)}));

    // The seam on line 12 now ends on the new line 12; the one on line 14 is gone.
    const SeamLinePairList& seams = garment.editor.GetSeamLinePairs();
    ASSERT_EQ(seams.size(), 1u);
    // The same seam object survives; its square side is pointed at the new line instead of a new
    // seam being made.
    EXPECT_EQ(seams[0], garment.kept);
    EXPECT_EQ(garment.kept->m_SideA.m_pStartLine, lines[1]);
    EXPECT_EQ(garment.kept->m_SideA.m_pEndLine, lines[1]);
    EXPECT_EQ(garment.kept->m_SideB.m_pStartLine, otherSide) << "the other piece's side is left alone";
    EXPECT_TRUE(garment.square->Validate(false));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(PacxUpdate, ArrangementFollowsTheNamedPointOnlyWhenForced)
{
    Tandrel::Test::RecordingMessageSink sink;
    auto* point = new Arrangement();
    point->SetName(QStringLiteral("PacxUpdatePoint"));
    point->SetPositionX(0.3f);
    point->SetPositionY(0.6f);
    ElementVector<Arrangement*>& points = Library::Instance().GetArrangements();
    // The library is shared by the whole process and the point is the test's own, so it is taken
    // out of the list before it is deleted at the end.
    points.push_back(point);

    for (const char* force : {"false", "true"}) {
        SCOPED_TRACE(force);
        // A new garment for each pass, so the forced pass can't inherit an arrangement from the
        // unforced one.
        PacxUpdateGarment garment;
        PacxDocument document(nullptr, true);
        ASSERT_TRUE(document.ReadData(PacxUpdatedSquare(force)));
        const PacxPattern& entry = document.m_Pieces.front();
        bool modified = false;
        garment.square->UpdateFromPacx(entry, entry.m_Instances.front(), nullptr, modified, false);
        const Arrangement& arrangement = garment.square->GetArrangement();
        if (force[0] == 'f') {
            EXPECT_NE(arrangement.GetName(), QStringLiteral("PacxUpdatePoint"));
            continue;
        }
        EXPECT_EQ(arrangement.GetName(), QStringLiteral("PacxUpdatePoint"));
        // The position comes from the library's point, as the file holds only its name. Type,
        // reversal, orientation and offset come from the file.
        EXPECT_FLOAT_EQ(arrangement.GetPositionX(), 0.3f);
        EXPECT_FLOAT_EQ(arrangement.GetPositionY(), 0.6f);
        EXPECT_EQ(arrangement.GetArrangementType(), 3);
        EXPECT_TRUE(arrangement.IsUpDownReversed());
        // The file says 200 and the piece ends at 20, half a turn away, with UpDownReverse set.
        EXPECT_FLOAT_EQ(arrangement.GetOrientation(), 20.0f);
        // The file's 70 is measured from a middle of 50 and doubled: (70 - 50) x 2 = 40.
        EXPECT_FLOAT_EQ(arrangement.GetOffset(), 40.0f);
    }
    points.erase(std::find(points.begin(), points.end(), point));
    delete point;
}

TEST(PacxUpdate, AnotherPiecesInstanceChangesNothing)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxUpdateGarment garment;
    PacxDocument document(nullptr, true);
    QByteArray bytes = PacxUpdatedSquare("true");
    // Only the instance carries GID="7", so the line GIDs stay valid and the piece's identity is
    // the one thing that no longer matches.
    bytes.replace("GID=\"7\"", "GID=\"8\"");
    ASSERT_TRUE(document.ReadData(bytes));
    bool modified = false;
    const PacxPattern& entry = document.m_Pieces.front();
    garment.square->UpdateFromPacx(entry, entry.m_Instances.front(), &garment.editor, modified, true);
    // Neither the forced arrangement nor the matching line GIDs count once the instance names
    // piece 8: the square keeps its four lines and both seams.
    EXPECT_FALSE(modified);
    EXPECT_EQ(garment.square->GetLines().size(), 4u);
    EXPECT_EQ(garment.editor.GetSeamLinePairs().size(), 2u);
}
