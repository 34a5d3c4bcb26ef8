/*
 * Feeds AMX text through the loader and checks the pieces the builder makes of the parts. Most
 * tests call BuildPieces, which returns owned pieces and collects failures in a tally; the last
 * group calls CreatePatterns, which puts the pieces into an editor as an undo step and sends
 * failures to the message sink. Pieces are mostly looked up by GID, because one part can give a
 * normal and a mirrored piece of the same name. Expected sizes and positions follow from the
 * coordinates in the text.
 */
#include "PatternEditor/Files/AmxPieceBuilder.h"

#include "Common/AmxLoader.h"
#include "Common/AmxMessageTally.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/AmxFixtures.h"
#include "Support/RecordingMessageSink.h"

#include <QBuffer>
#include <QByteArray>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

std::vector<AmxPart> AmxPiecesParts(std::string_view text)
{
    // The buffer reads from this copy, so it must outlive the parsing. The checks are EXPECT and
    // not ASSERT because ASSERT can only be used in a function returning void; after a failed
    // parse the caller still gets whatever parts there are.
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    AmxLoader loader;
    EXPECT_TRUE(loader.Parse(buffer));
    return loader.Parts();
}

// Gives a plain pointer into the list, valid only as long as the list keeps the piece, or null
// when no piece has the GID. Callers assert on null before they use it.
Pattern* AmxPieceByGid(const std::vector<std::unique_ptr<Pattern>>& pieces, uint32_t gid)
{
    for (const std::unique_ptr<Pattern>& piece : pieces) {
        if (piece->GetGID() == gid)
            return piece.get();
    }
    return nullptr;
}

// Builds the shared sample afresh for each test. The fixture owns the pieces, so a test may hold
// plain pointers to them until it ends, and the tally keeps what the build reported for the test
// on failures.
class AmxPieceBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parts = AmxPiecesParts(::Tandrel::Test::kAmxPieces);
        m_pieces = AmxPieceBuilder::BuildPieces(m_parts, m_messages);
    }

    ::Tandrel::Test::RecordingMessageSink m_sink;
    std::vector<AmxPart> m_parts;
    AmxMessageTally m_messages;
    std::vector<std::unique_ptr<Pattern>> m_pieces;
};

TEST_F(AmxPieceBuilderTest, BothVisibilityFlagsGiveANormalAndAMirroredPiece)
{
    ASSERT_EQ(m_parts.size(), 4u);
    Pattern* normal = AmxPieceByGid(m_pieces, 11);
    Pattern* mirrored = AmxPieceByGid(m_pieces, 12);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(normal->GetName(), QStringLiteral("Square"));
    EXPECT_EQ(mirrored->GetName(), QStringLiteral("Square"));
    EXPECT_TRUE(normal->Validate(false));
    EXPECT_TRUE(mirrored->Validate(false));
    // The outline's lines carry the sew lines' GIDs.
    EXPECT_NE(normal->FindLineByGid(101), nullptr);
    EXPECT_NE(normal->FindLineByGid(104), nullptr);

    // The internal line group hangs on both pieces with its GID and the
    // fold value of 180 degrees.
    for (Pattern* piece : {normal, mirrored}) {
        // Asserted first, since the next checks read element 0.
        ASSERT_EQ(piece->GetInternalShapes().size(), 1u);
        EXPECT_EQ(piece->GetInternalShapes()[0]->GetGID(), 150u);
        EXPECT_FLOAT_EQ(piece->GetInternalShapes()[0]->GetFoldAngle(), 0.0f);
        EXPECT_TRUE(piece->GetAllInternalShapes().OwnsElements());
    }
}

TEST_F(AmxPieceBuilderTest, ATwoPointOutlineBecomesARectangleCarryingIt)
{
    // Searched by name, unlike the other pieces. The loop does not stop at a hit, so with several
    // pieces of this name the last would be taken.
    const Pattern* stripe = nullptr;
    for (const std::unique_ptr<Pattern>& piece : m_pieces) {
        if (piece->GetName() == QStringLiteral("Stripe"))
            stripe = piece.get();
    }
    ASSERT_NE(stripe, nullptr);
    ASSERT_EQ(stripe->GetPoints().size(), 4u);
    // In x the box runs from 10 - 15 = -5 to 70 + 15 = 85, which is 90 wide; in y from 5 to 75,
    // which is 70 high.
    const BoundingRectangle& box = stripe->GetBoundingRectangle();
    // The outline runs from (10, 20) to (70, 60): 15 more on every side.
    EXPECT_NEAR(box.m_OwnMax.x - box.m_OwnMin.x, 60.0f + 30.0f, 1e-3f);
    EXPECT_NEAR(box.m_OwnMax.y - box.m_OwnMin.y, 40.0f + 30.0f, 1e-3f);
    // The two-point line itself is not lost: it stays on the rectangle as its one dummy shape,
    // still with two points.
    ASSERT_EQ(stripe->GetDummyShapes().size(), 1u);
    const DummyShape2D* line = stripe->GetDummyShapes()[0];
    EXPECT_EQ(line->GetDummyType(), DummyShape2D::kImportedOutline);
    EXPECT_EQ(line->GetPoints().size(), 2u);
}

TEST_F(AmxPieceBuilderTest, AMirroredPlacementReflectsTheOutline)
{
    const Pattern* turned = AmxPieceByGid(m_pieces, 31);
    ASSERT_NE(turned, nullptr);
    // (210..260, 0..40) reflected across x = 200 lies at 140..190.
    const BoundingRectangle& box = turned->GetBoundingRectangle();
    // A reflection across x = 200 takes x to 400 - x, so 210 becomes 190 and 260 becomes 140: the
    // old right edge is the new left one. The y values do not change.
    EXPECT_NEAR(box.m_OwnMin.x, 140.0f, 1e-3f);
    EXPECT_NEAR(box.m_OwnMax.x, 190.0f, 1e-3f);
    EXPECT_NEAR(box.m_OwnMax.y, 40.0f, 1e-3f);
}

TEST_F(AmxPieceBuilderTest, ASelfCrossingOutlineIsReportedAndLeftOut)
{
    EXPECT_EQ(AmxPieceByGid(m_pieces, 41), nullptr);
    // Comparing the whole list also proves that the other three parts reported nothing.
    EXPECT_EQ(m_messages.Texts(), QStringList{QStringLiteral("Invalid Pattern.41")});
    // Square (normal, mirrored), Stripe, Turned.
    EXPECT_EQ(m_pieces.size(), 4u);
}

TEST(AmxPieceBuilderUnfoldTest, ASymmetricPartUnfoldsItsNormalPieceOnTheMirrorAxis)
{
    // The right half of a 100 x 100 square; the axis runs along x = 0.
    const std::string_view text =
        "<amx><size><indexes><index row=\"0\" col=\"0\" value=\"1\"/></indexes></size>"
        "<views><view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/></views>"
        "<parts size=\"1\" layer=\"0\" loopStat=\"1\" name=\"Half\" isSetMirror=\"true\" "
        "mirrorX1=\"0\" mirrorY1=\"0\" mirrorX2=\"0\" mirrorY2=\"100\">"
        "<pos gid=\"5\" mirrorGid=\"6\"/><sewlines>"
        "<g gid=\"71\"><l><startpt x=\"0\" y=\"100\" type=\"1\"/><pt x=\"0\" y=\"0\" type=\"0\"/></l></g>"
        "<g gid=\"72\"><l><startpt x=\"0\" y=\"0\" type=\"1\"/><pt x=\"50\" y=\"0\" type=\"0\"/></l></g>"
        "<g gid=\"73\"><l><startpt x=\"50\" y=\"0\" type=\"1\"/><pt x=\"50\" y=\"100\" type=\"0\"/></l></g>"
        "<g gid=\"74\"><l><startpt x=\"50\" y=\"100\" type=\"1\"/><pt x=\"0\" y=\"100\" type=\"0\"/></l></g>"
        "</sewlines></parts><arrangement><g><normalPos gid=\"5\" visible=\"true\"/>"
        "<mirrorPos gid=\"6\" visible=\"true\"/></g></arrangement></amx>";
    const std::vector<AmxPart> parts = AmxPiecesParts(text);
    ASSERT_EQ(parts.size(), 1u);
    // The first sew line runs from (0, 100) to (0, 0) and so lies on the part's mirror axis. The
    // unfolding below rests on this mark, so the test stops here if the loader did not set it.
    ASSERT_TRUE(parts[0].m_SewLines[0].m_MirrorAxis);
    AmxMessageTally messages;
    std::vector<std::unique_ptr<Pattern>> pieces = AmxPieceBuilder::BuildPieces(parts, messages);
    EXPECT_TRUE(messages.IsEmpty());
    Pattern* normal = AmxPieceByGid(pieces, 5);
    Pattern* mirrored = AmxPieceByGid(pieces, 6);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(mirrored, nullptr);
    const auto width = [](const Pattern* piece) {
        return piece->GetBoundingRectangle().m_OwnMax.x - piece->GetBoundingRectangle().m_OwnMin.x;
    };
    // The half covers x = 0 to 50; with its reflection across x = 0 it reaches from -50 to 50,
    // which is 100 wide.
    EXPECT_NEAR(width(normal), 100.0f, 1e-3f);
    // Only the normal piece unfolds.
    EXPECT_NEAR(width(mirrored), 50.0f, 1e-3f);
}

// A triangle part with one placement of the given axis, its normal piece
// GID 5 and its mirrored piece GID 6.
std::vector<std::unique_ptr<Pattern>> AmxTrianglePlacedOn(const std::string& axis)
{
    // Has to be a std::string: the axis is joined in at run time, and a string_view would point
    // into a temporary that is gone after this statement. The axis goes unchanged into the
    // attributes of the pos element, so it must be well-formed attribute text.
    const std::string text =
        "<amx><size><indexes><index row=\"0\" col=\"0\" value=\"1\"/></indexes></size>"
        "<views><view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/></views>"
        "<parts size=\"1\" layer=\"0\" loopStat=\"1\" name=\"Panel\"><pos gid=\"5\" mirrorGid=\"6\" " +
        axis +
        "/><sewlines>"
        "<g gid=\"71\"><l><startpt x=\"0\" y=\"0\" type=\"1\"/><pt x=\"100\" y=\"0\" type=\"0\"/></l></g>"
        "<g gid=\"72\"><l><startpt x=\"100\" y=\"0\" type=\"1\"/><pt x=\"100\" y=\"50\" type=\"0\"/></l></g>"
        "<g gid=\"73\"><l><startpt x=\"100\" y=\"50\" type=\"1\"/><pt x=\"0\" y=\"0\" type=\"0\"/></l></g>"
        "</sewlines></parts><arrangement><g><normalPos gid=\"5\" visible=\"true\"/>"
        "<mirrorPos gid=\"6\" visible=\"true\"/></g></arrangement></amx>";
    const std::vector<AmxPart> parts = AmxPiecesParts(text);
    EXPECT_EQ(parts.size(), 1u);
    AmxMessageTally messages;
    std::vector<std::unique_ptr<Pattern>> pieces = AmxPieceBuilder::BuildPieces(parts, messages);
    EXPECT_TRUE(messages.IsEmpty());
    return pieces;
}

// The axis of the part's placement turns its pieces about their origins:
// the normal piece by the axis's angle, the mirrored one the other way.
TEST(AmxPieceBuilderTurnTest, ThePlacementsAxisTurnsTheNormalAndTheMirroredPiece)
{
    // This axis points along +x, an angle of 0, so these pieces serve as the unturned reference
    // for both cases.
    const std::vector<std::unique_ptr<Pattern>> level = AmxTrianglePlacedOn("x0=\"0\" y0=\"0\" x1=\"10\" y1=\"0\"");
    // The angle is that of the direction from the first point to the second. From (5, 5) to (5,
    // 20) it is (0, 15), hence 90 degrees; from (0, 0) to (-10, -10) it is -135 degrees. The first
    // case starts away from the origin to show that the axis's place has no effect.
    const struct {
        const char* axis;
        float degrees;
    } cases[] = {
        {"x0=\"5\" y0=\"5\" x1=\"5\" y1=\"20\"", 90.0f},
        {"x0=\"0\" y0=\"0\" x1=\"-10\" y1=\"-10\"", -135.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        const std::vector<std::unique_ptr<Pattern>> turned = AmxTrianglePlacedOn(c.axis);
        const float radians = c.degrees * std::numbers::pi_v<float> / 180.0f;
        // Each case checks both pieces, the mirrored one with the opposite sign because a
        // reflection reverses the sense of a turn.
        for (const auto& [gid, turn] : {std::pair{5u, radians}, std::pair{6u, -radians}}) {
            SCOPED_TRACE(gid);
            Pattern* before = AmxPieceByGid(level, gid);
            Pattern* after = AmxPieceByGid(turned, gid);
            ASSERT_NE(before, nullptr);
            ASSERT_NE(after, nullptr);
            mat3 b;
            mat3 w;
            before->GetWorldMatrix(b);
            after->GetWorldMatrix(w);
            const float cosine = std::cos(turn);
            const float sine = std::sin(turn);
            // Elements 0 and 1 hold the x and y of the first axis, 3 and 4 those of the second,
            // and 6 and 7 the position. Each axis must be the reference axis rotated by the turn:
            // at 90 degrees w[0] is -b[1] and w[1] is b[0].
            EXPECT_NEAR(w[0], cosine * b[0] - sine * b[1], 1e-5f);
            EXPECT_NEAR(w[1], sine * b[0] + cosine * b[1], 1e-5f);
            EXPECT_NEAR(w[3], cosine * b[3] - sine * b[4], 1e-5f);
            EXPECT_NEAR(w[4], sine * b[3] + cosine * b[4], 1e-5f);
            // About its own origin: the origin stays.
            EXPECT_NEAR(w[6], b[6], 1e-3f);
            EXPECT_NEAR(w[7], b[7], 1e-3f);
        }
    }
}

TEST(AmxPieceBuilderMessagesTest, PartsWithoutLineGidsAreReportedOnceWithACount)
{
    // Made by hand instead of parsed, so that the sew lines carry no GIDs. Each part still has an
    // outline of three points and a visible normal placement, which leaves the GIDs as the reason
    // for the report.
    std::vector<AmxPart> parts(3);
    for (AmxPart& part : parts) {
        AmxLine line;
        line.m_Kind = kAmxSewLine;
        line.m_Points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
        part.m_SewLines.push_back(line);
        part.m_Positions.resize(1);
        part.m_Positions[0].m_NormalVisible = true;
    }
    // A part without outline points is skipped without a word.
    parts.emplace_back();
    AmxMessageTally messages;
    EXPECT_TRUE(AmxPieceBuilder::BuildPieces(parts, messages).empty());
    // The three equal texts fold into one entry with a count. Had the empty fourth part been
    // reported the same way, the count would be 4.
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Invalid file format. (3 times)")});
}

// Through the document: the pieces are added to the editor's list in one
// undo step and the parts are used up. The step and the editor own the
// pieces: the fixture frees nothing itself, and the leak check finds
// nothing left.
class AmxCreatePatternsTest : public ::testing::Test {
protected:
    // The editor is a member and dies after the destructor's body has run. It must be taken out of
    // the shared scene root there, or the root would keep a pointer to a dead editor for the next
    // test.
    AmxCreatePatternsTest() { Library::Instance().GetSceneRoot().AddChild(&m_editor); }
    ~AmxCreatePatternsTest() override { Library::Instance().GetSceneRoot().RemoveChild(&m_editor); }

    ::Tandrel::Test::RecordingMessageSink m_sink;
    PatternEditor m_editor;
};

TEST_F(AmxCreatePatternsTest, AddsThePiecesInOneStepAndShowsEachFailureOnce)
{
    std::vector<AmxPart> parts = AmxPiecesParts(::Tandrel::Test::kAmxPieces);
    AmxPieceBuilder::CreatePatterns(m_editor, parts);
    // CreatePatterns empties the caller's vector, so the parts cannot be used for a second call.
    EXPECT_TRUE(parts.empty());
    EXPECT_EQ(m_editor.GetPatterns().size(), 4u);
    EXPECT_NE(m_editor.GetPatterns().FindByGid(12), nullptr);
    // BuildPieces alone only fills the tally; here the same failure has reached the sink, as a
    // single message.
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].text, QStringLiteral("Invalid Pattern.41"));

    // One step for all four pieces: a single undo empties the list and a single redo fills it
    // again.
    ASSERT_EQ(m_editor.GetUndoStack().size(), 1u);
    m_editor.Undo();
    EXPECT_TRUE(m_editor.GetPatterns().empty());
    m_editor.Redo();
    EXPECT_EQ(m_editor.GetPatterns().size(), 4u);
}

// Ends while the step is undone, when the editor's list no longer holds the pieces and the step
// alone has to free them.
TEST_F(AmxCreatePatternsTest, PiecesTakenBackGoWithTheirStep)
{
    std::vector<AmxPart> parts = AmxPiecesParts(::Tandrel::Test::kAmxPieces);
    AmxPieceBuilder::CreatePatterns(m_editor, parts);
    m_editor.Undo();
    EXPECT_TRUE(m_editor.GetPatterns().empty());
}

TEST_F(AmxCreatePatternsTest, NoPieceRecordsNothing)
{
    std::vector<AmxPart> parts;
    AmxPieceBuilder::CreatePatterns(m_editor, parts);
    EXPECT_TRUE(m_editor.GetPatterns().empty());
    // An empty input must not leave a step behind, or the user would have an undo that changes
    // nothing.
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
}

}  // namespace
}  // namespace Tandrel
