/*
 * Feeds PacX XML to PacxDocument, from shared fixtures or from strings assembled here, and checks
 * the records it yields and the messages it shows. Fixtures are usually copied into a byte array
 * and altered by text replacement, so one file serves several cases. Tests that look at messages
 * create a RecordingMessageSink before the read; it is not passed to the document, so it has to
 * exist by the time a message is shown. Some tests go on to build or update a Pattern from the
 * records, and two call static PacxReader helpers on hand-made lines without any XML.
 */
#include "Common/PathUtility.h"
#include "Core/PacxFixtures.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Files/PacxReader.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace Tandrel;
using Tandrel::Test::RecordingMessageSink;

namespace {

// Copies the text by its explicit length. The copy is the caller's own, so tests can call
// replace() on it without changing the shared fixture.
QByteArray PacxBytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

std::vector<QString> PacxTexts(const RecordingMessageSink& sink)
{
    std::vector<QString> texts;
    for (const RecordingMessageSink::Message& message : sink.Messages())
        texts.push_back(message.text);
    return texts;
}

// True only for exactly one match, so it also catches repeated messages. A false result means that
// the text is absent or was shown more than once.
bool PacxShown(const RecordingMessageSink& sink, const QString& text)
{
    const std::vector<QString> texts = PacxTexts(sink);
    return std::count(texts.begin(), texts.end(), text) == 1;
}

// A version 1 file with one pattern whose outline is the given lines.
QByteArray PacxEmbedded(const QString& lines, const QString& instance = QStringLiteral(
                                                    "<Instance GID=\"5\" PatternName=\"P\" R0=\"1\" R1=\"0\" "
                                                    "R2=\"0\" R3=\"1\" X=\"0\" Y=\"0\"/>"))
{
    // The default instance supplies the GID 5 and the name P that expected messages quote, such as
    // "Pattern Name : P". Its R values 1, 0, 0, 1 are an identity rotation. Changing any of these
    // defaults changes the texts that several tests compare.
    return (QStringLiteral("<Pacx Version=\"1\"><Pattern>") + instance + QStringLiteral("<BoundaryShape>") + lines +
            QStringLiteral("</BoundaryShape></Pattern></Pacx>"))
        .toUtf8();
}

// Writes the points in order with both ends included, as the embedded layout wants, so
// neighbouring lines must repeat their joint: a line ending at (10, 0) is followed by one starting
// at (10, 0). Coordinates get the default precision of QString::arg, six significant digits, so
// 100/3 is written as 33.3333.
QString PacxLineXml(uint32_t gid, int type, const std::vector<vec2>& points)
{
    QString xml = QStringLiteral("<Line GID=\"%1\" Type=\"%2\">").arg(gid).arg(type);
    for (const vec2& p : points)
        xml += QStringLiteral("<Point X=\"%1\" Y=\"%2\"/>").arg(p.x).arg(p.y);
    return xml + QStringLiteral("</Line>");
}

// Sets only the curve type and the positions and leaves the other members at their defaults. That
// is enough for the PacxReader helpers that look at geometry alone.
PacxLineRecord PacxRecordThrough(int type, const std::vector<vec2>& points)
{
    PacxLineRecord line;
    line.m_CurveType = type;
    for (const vec2& p : points)
        line.m_Points.push_back({{}, p});
    return line;
}

}  // namespace

// Reads a file with the sizes S and M, whose current size is M, and checks nearly every field, so
// this is the place to see how the XML maps to the records.
TEST(PacxReader, GradedFileTakesItsCurrentSize)
{
    RecordingMessageSink sink;
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(PacxBytes(Tandrel::Test::kPacxGradedSizes)));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(sink.Messages().empty()) << PacxTexts(sink).front().toStdString();

    EXPECT_FLOAT_EQ(document.m_Version, 2.0f);
    EXPECT_EQ(document.m_SizeNames, (std::vector<QString>{QStringLiteral("S"), QStringLiteral("M")}));
    // The index counts into m_SizeNames, so 1 stands for M.
    EXPECT_EQ(document.m_CurrentSizeIndex, 1);
    EXPECT_EQ(document.m_MaxGID, 113u) << "the print texture's GID is not read";
    ASSERT_EQ(document.m_Pieces.size(), 1u);
    const PacxPattern& piece = document.m_Pieces.front();

    ASSERT_EQ(piece.m_Instances.size(), 1u);
    const PacxInstance& instance = piece.m_Instances.front();
    EXPECT_EQ(instance.m_GID, 100u);
    EXPECT_EQ(instance.m_PatternName, QStringLiteral("Front"));
    // The matrix is stored column by column, which puts the translation X and Y at elements 6 and
    // 7.
    EXPECT_FLOAT_EQ(instance.m_Transform[6], 500.0f);
    EXPECT_FLOAT_EQ(instance.m_Transform[7], -20.0f);
    EXPECT_FALSE(instance.m_Mirrored);
    const PacxArrangement& arrangement = instance.m_Arrangement;
    EXPECT_EQ(arrangement.m_Name, QStringLiteral("Chest"));
    EXPECT_EQ(arrangement.m_Type, 1);
    EXPECT_FALSE(arrangement.m_UpDownReverse);
    EXPECT_TRUE(arrangement.m_LeftRightReverse);
    EXPECT_FLOAT_EQ(arrangement.m_PositionX, 520.0f);
    EXPECT_FLOAT_EQ(arrangement.m_PositionY, 485.0f);
    EXPECT_FLOAT_EQ(arrangement.m_Orientation, 90.0f);
    EXPECT_FLOAT_EQ(arrangement.m_Offset, 20.0f);
    EXPECT_TRUE(arrangement.m_ForceUpdate);

    // New pieces: each line holds its start and control points, with the
    // coordinates of M and of both sizes.
    const std::vector<PacxLineRecord>& lines = piece.m_Boundary.m_Lines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(piece.m_Boundary.m_Closed);
    // The start and one control point. The line's end is not stored here: it is the first point of
    // the next line, (110, 0), checked below.
    ASSERT_EQ(lines[0].m_Points.size(), 2u);
    EXPECT_EQ(lines[0].m_CurveType, 1);
    EXPECT_EQ(lines[0].m_Points[1].m_Position, vec2(55, -12));
    // The entries follow the order of m_SizeNames: (50, -10) for S and (55, -12) for M. m_Position
    // repeats the entry of the current size.
    EXPECT_EQ(lines[0].m_Points[1].m_SizePositions, (std::vector<vec2>{vec2(50, -10), vec2(55, -12)}));
    ASSERT_EQ(lines[1].m_Points.size(), 1u);
    EXPECT_EQ(lines[1].m_Points[0].m_Position, vec2(110, 0));

    ASSERT_EQ(piece.m_InternalShapes.size(), 1u);
    const PacxShapeRecord& hole = piece.m_InternalShapes.front();
    EXPECT_EQ(hole.m_GID, 110u);
    EXPECT_TRUE(hole.m_Hole);
    EXPECT_TRUE(hole.m_Closed);
    EXPECT_EQ(hole.m_Lines.size(), 3u);
    // A notch takes two consecutive entries, its start and then its end, so the length of this
    // list is twice the number of notches.
    EXPECT_EQ(piece.m_NotchPoints, (std::vector<vec2>{vec2(10, 0), vec2(10, 5)}));

    // A custom avatar without a path names no avatar.
    EXPECT_TRUE(document.m_AvatarName.isEmpty());

    // Switching the size needs no second read: the positions come from the stored size lists, and
    // the start of the second line goes from (110, 0) to (100, 0).
    document.SelectSize(0);
    EXPECT_EQ(document.m_CurrentSizeIndex, 0);
    EXPECT_EQ(document.m_Pieces.front().m_Boundary.m_Lines[1].m_Points[0].m_Position, vec2(100, 0));
}

// The second constructor argument picks the mode: false gives records for building a new pattern,
// true gives records for updating an existing one. The modes differ in how many points a line
// holds, and each builder has to cope with the form it is given.
TEST(PacxReader, BuildersTakeTheOutputOfEitherMode)
{
    RecordingMessageSink sink;
    PacxDocument fresh(nullptr, false);
    ASSERT_TRUE(fresh.ReadData(PacxBytes(Tandrel::Test::kPacxGradedSizes)));
    const PacxPattern& entry = fresh.m_Pieces.front();
    Pattern pattern;
    ASSERT_TRUE(pattern.BuildFromPacx(entry, entry.m_Instances.front(), nullptr, fresh.m_Version));
    ASSERT_TRUE(pattern.Validate(false));
    ASSERT_EQ(pattern.GetLines().size(), 4u);
    EXPECT_EQ(pattern.GetLines()[0]->m_GID, 101u);
    EXPECT_EQ(pattern.GetLines()[0]->m_ControlPointList.size(), 1u);
    EXPECT_EQ(pattern.GetLines()[1]->m_pStartPoint->m_Position, vec2(110, 0));
    // Compares pointers, not positions: the last line of a closed outline must end in the very
    // point object the first line starts with, or moving one would tear the outline open.
    EXPECT_EQ(pattern.GetLines()[3]->m_pEndPoint, pattern.GetLines()[0]->m_pStartPoint);
    ASSERT_EQ(pattern.GetInternalShapes().size(), 1u);
    EXPECT_EQ(pattern.GetInternalShapes()[0]->GetLines().size(), 3u);

    // The update keeps each line's end point and takes size S.
    PacxDocument update(nullptr, true);
    ASSERT_TRUE(update.ReadData(PacxBytes(Tandrel::Test::kPacxGradedSizes)));
    const PacxPattern& changed = update.m_Pieces.front();
    // Start, control and end point, against two points in the other mode. The straight second line
    // likewise has two instead of one.
    EXPECT_EQ(changed.m_Boundary.m_Lines[0].m_Points.size(), 3u);
    EXPECT_EQ(changed.m_Boundary.m_Lines[1].m_Points.size(), 2u);
    // The size must be chosen before the update, which takes whatever positions the records hold
    // at that moment. With M still selected, the second line would stay at (110, 0).
    update.SelectSize(0);
    // Starts out false so that a true value afterwards can only come from the update.
    bool modified = false;
    pattern.UpdateFromPacx(changed, changed.m_Instances.front(), nullptr, modified, false);
    EXPECT_TRUE(modified);
    ASSERT_EQ(pattern.GetLines().size(), 4u);
    EXPECT_EQ(pattern.GetLines()[1]->m_pStartPoint->m_Position, vec2(100, 0));
    EXPECT_EQ(pattern.GetLines()[2]->m_pStartPoint->m_Position, vec2(100, 100));
    // Still one control point, although the record now holds three points: the end point must not
    // be taken for a control point.
    EXPECT_EQ(pattern.GetLines()[0]->m_ControlPointList.size(), 1u);
    EXPECT_EQ(pattern.GetLines()[0]->m_ControlPointList[0]->m_Position, vec2(50, -10));
    // The update must keep the shared point of the closed outline as well.
    EXPECT_EQ(pattern.GetLines()[3]->m_pEndPoint, pattern.GetLines()[0]->m_pStartPoint);
    EXPECT_EQ(pattern.GetInternalShapes().size(), 1u);
    EXPECT_TRUE(pattern.Validate(false));
    EXPECT_TRUE(sink.Messages().empty());
}

// A version below 2 and one that is not a number must lead to the same result, so both run through
// the same checks.
TEST(PacxReader, OldAndNonNumericVersionsReadTheEmbeddedLayout)
{
    for (const char* version : {"1.5", "not a number"}) {
        SCOPED_TRACE(version);
        RecordingMessageSink sink;
        QByteArray bytes = PacxBytes(Tandrel::Test::kPacxEmbeddedLayout);
        // Swaps only the version. For "1.5" the text stays as it was, and for the other value the
        // rest of the file is identical, so a difference in the result can only come from the
        // version.
        bytes.replace("Version=\"1.5\"", QByteArray("Version=\"") + version + "\"");
        PacxDocument document;
        ASSERT_TRUE(document.ReadData(bytes));
        EXPECT_TRUE(document.m_SizeNames.empty());
        ASSERT_EQ(document.m_Pieces.size(), 1u);
        const PacxPattern& piece = document.m_Pieces.front();
        const std::vector<PacxLineRecord>& lines = piece.m_Boundary.m_Lines;
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].m_CurveType, 2);
        EXPECT_EQ(lines[0].m_Points.size(), 2u) << "the repeated joint point is dropped";
        EXPECT_EQ(lines[3].m_CurveType, 0);
        // The messages are compared as whole strings, spacing included, so a change to the
        // reader's wording must be made here too.
        EXPECT_TRUE(PacxShown(sink, QStringLiteral("Point element data is not consistent with the type of Line - "
                                                   "GID = 201. Line type will be changed tocubic spline curve "
                                                   "Pattern Name : Sleeve")));
        EXPECT_TRUE(PacxShown(sink, QStringLiteral("Point element data is not consistent with the type of Line - "
                                                   "GID = 204. Line type will be changed toStraight Line "
                                                   "Pattern Name : Sleeve")));
        // The internal shape has no transform of its own.
        EXPECT_TRUE(PacxShown(sink, QStringLiteral("Invalid transformation matrix attributes - GID = 210. It will be "
                                                   "replaced with the default value. Pattern Name : Sleeve")));
        // The three texts above are therefore all that is shown, and each is shown once.
        EXPECT_EQ(sink.Messages().size(), 3u);
        // An open internal shape is kept as long as its lines connect.
        ASSERT_EQ(piece.m_InternalShapes.size(), 1u);
        EXPECT_FALSE(piece.m_InternalShapes.front().m_Closed);
        EXPECT_TRUE(piece.m_Instances.front().m_Mirrored);

        // The corrected lines must also be usable by the builder, not only look right as records.
        Pattern pattern;
        EXPECT_TRUE(pattern.BuildFromPacx(piece, piece.m_Instances.front(), nullptr, document.m_Version));
        EXPECT_EQ(pattern.GetLines().size(), 4u);
    }
}

// A refused pattern does not fail the read as long as another one remains. Only when none is left
// does ReadData return false.
TEST(PacxReader, OneBadPatternOfTwoIsDroppedWithOneNotice)
{
    RecordingMessageSink sink;
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(PacxBytes(Tandrel::Test::kPacxGoodAndBad)));
    ASSERT_EQ(document.m_Pieces.size(), 1u);
    EXPECT_EQ(document.m_Pieces.front().m_Instances.front().m_GID, 300u);
    // The whole list is compared, so order counts too. The count of two can be known only after
    // the second comment was met, so this text cannot be shown at the first one.
    EXPECT_EQ(PacxTexts(sink),
              (std::vector<QString>{QStringLiteral("Unknown Element - #comment\n(2 times in this file)"),
                                    QStringLiteral("PacX Spec Violation - Line GID : 312"),
                                    QStringLiteral("Some patterns are not properly loaded.")}));

    // All patterns bad: the read fails, without the notice.
    sink.Clear();
    QByteArray bad = PacxBytes(Tandrel::Test::kPacxGoodAndBad);
    // Takes a point out of the pattern that was good until now, so that it is refused as well. The
    // search text spans a line break and indentation and must match the fixture exactly; otherwise
    // nothing is replaced and the read succeeds.
    bad.replace("<Point X=\"80\" Y=\"60\"/>\n            </PointList>\n            <Line GID=\"301\"",
                "</PointList>\n            <Line GID=\"301\"");
    PacxDocument none;
    EXPECT_FALSE(none.ReadData(bad));
    EXPECT_TRUE(none.m_Pieces.empty());
    EXPECT_FALSE(PacxShown(sink, QStringLiteral("Some patterns are not properly loaded.")));
}

// A faulty notch, instance or link mark is skipped by itself, while the outline and the valid
// neighbours of the same kind are kept.
TEST(PacxReader, RefusedElementsLeaveTheRestOfTheirPattern)
{
    RecordingMessageSink sink;
    // Three lines that close a triangle through (0, 0), (10, 0) and (10, 10), with the GIDs 1 to 3
    // that the link marks refer to.
    const QString square = PacxLineXml(1, 0, {vec2(0, 0), vec2(10, 0)}) +
                           PacxLineXml(2, 0, {vec2(10, 0), vec2(10, 10)}) +
                           PacxLineXml(3, 0, {vec2(10, 10), vec2(0, 0)});
    QByteArray bytes = PacxEmbedded(square);
    bytes.replace("<Pattern>", "<Pattern><LinkMark LineGID=\"2\"/><Instance PatternName=\"NoGid\"/>");
    bytes.replace("</Pattern>", "<NotchPoint StartPointX=\"1\" StartPointY=\"2\" EndPointY=\"3\"/>"
                                "<NotchPoint StartPointX=\"1\" StartPointY=\"2\" EndPointX=\"4\" EndPointY=\"3\"/>"
                                "<LinkMark LineGID=\"3\"/><LinkMark LineGID=\"9\"/></Pattern>");
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(bytes));
    const PacxPattern& piece = document.m_Pieces.front();
    EXPECT_EQ(piece.m_Instances.size(), 1u);
    EXPECT_EQ(piece.m_NotchPoints, (std::vector<vec2>{vec2(1, 2), vec2(4, 3)}));
    ASSERT_EQ(piece.m_LinkMarks.size(), 1u) << "a mark before the outline, or of no line, finds nothing";
    EXPECT_EQ(piece.m_LinkMarks.front().m_LineGID, 3u);
    // The unmatched link marks are dropped without a message. The notch is reported with GID 5,
    // that of the pattern's instance, while the instance without a GID is reported with 0.
    EXPECT_EQ(PacxTexts(sink),
              (std::vector<QString>{QStringLiteral("Unknown Attribute - GID, GID = 0, Element = Instance"),
                                    QStringLiteral("Unknown Attribute - EndPointX, GID = 5, Element = NotchPoint")}));
}

// RotateInstances turns an instance by a quarter about its own position, clockwise for true and
// counter-clockwise for false, so the translation stays as it was.
TEST(PacxReader, MirroredInstanceIsUnmirroredBeforeItTurns)
{
    RecordingMessageSink sink;
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(PacxBytes(Tandrel::Test::kPacxEmbeddedLayout)));
    PacxInstance& instance = document.m_Pieces.front().m_Instances.front();
    ASSERT_TRUE(instance.m_Mirrored);
    EXPECT_FLOAT_EQ(instance.m_Transform[0], -1.0f);
    EXPECT_FLOAT_EQ(instance.m_Transform[4], 1.0f);

    document.RotateInstances(true);
    // R0 = 1, R3 = -1 first; then a clockwise quarter turn about (40, 10).
    const mat3& m = instance.m_Transform;
    // Listed column by column. After unmirroring, the columns are (1, 0) and (0, -1); a clockwise
    // turn takes (x, y) to (y, -x) and gives (0, -1) and (-1, 0). Turning the mirrored matrix
    // directly would give (0, 1) and (1, 0).
    const float expected[9] = {0, -1, 0, -1, 0, 0, 40, 10, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-5f) << i;

    PacxDocument plain;
    ASSERT_TRUE(plain.ReadData(PacxBytes(Tandrel::Test::kPacxGradedSizes)));
    plain.RotateInstances(false);
    const mat3& turned = plain.m_Pieces.front().m_Instances.front().m_Transform;
    // An unmirrored instance is only turned: (x, y) becomes (-y, x), so the identity columns
    // become (0, 1) and (-1, 0).
    const float counter[9] = {0, 1, 0, -1, 0, 0, 500, -20, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(turned[i], counter[i], 1e-4f) << i;
}

// Every row reads one line with GID 7 and the given type and point count, and states the type it
// ends up with and the one message expected, if any.
TEST(PacxReader, EmbeddedLinesAreCheckedAgainstTheirType)
{
    struct Case {
        int type;
        int points;
        int result;  // -1: the line refuses its pattern
        const char* message;
    };
    // The point count includes both ends. Two points make type 0 out of types 1 and 2, and surplus
    // points make type 2 out of types 0, 1 and 4 where the table has such a row. Type 3 needs
    // three points per segment plus one, so 4 and 7 pass and 5 is refused. Type 9 is kept as it
    // is, and a single point refuses the pattern.
    const Case cases[] = {
        {0, 2, 0, nullptr},
        {0, 3, 2, "Point element data is not consistent with the type of Line - GID = 7. Line type will be changed "
                  "tocubic spline curve Pattern Name : P"},
        {1, 3, 1, nullptr},
        {1, 2, 0, "Point element data is not consistent with the type of Line - GID = 7. Line type will be changed "
                  "toStraight Line Pattern Name : P"},
        {4, 5, 2, "Point element data is not consistent with the type of Line - GID = 7. Line type will be changed "
                  "tocubic spline curve Pattern Name : P"},
        {3, 4, 3, nullptr},
        {3, 7, 3, nullptr},
        {3, 5, -1, "Invalid Line Element Data - Line GID : 7. Pattern including the point will not be loaded. "
                   "Pattern Name : P"},
        {2, 2, 0, "Point element data is not consistent with the type of Line - GID = 7. Line type will be changed "
                  "toStraight Line Pattern Name : P"},
        {2, 3, 2, nullptr},
        {9, 3, 9, nullptr},
        {0, 1, -1, "Invalid Point element data - Line GID : 7. Pattern including the point will not be loaded. "
                   "Pattern Name : P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", points " << c.points);
        std::vector<vec2> points;
        for (int i = 0; i < c.points; ++i) {
            // Spreads the points from x = 0 to 100, with the ends on y = 0 and the others above
            // it, so no two coincide. Four points give about (0, 0), (33.3, 11), (66.7, 12) and
            // (100, 0). The test for one point avoids a division by zero.
            const float t = c.points > 1 ? 100.0f * float(i) / float(c.points - 1) : 0.0f;
            points.emplace_back(t, i == 0 || i + 1 == c.points ? 0.0f : 10.0f + float(i));
        }
        const vec2 end = points.back();
        RecordingMessageSink sink;
        PacxDocument document;
        // The second line runs from the end of the first back to the origin. This closes the
        // outline, so only the line under test can cause a refusal.
        const bool read = document.ReadData(
            PacxEmbedded(PacxLineXml(7, c.type, points) + PacxLineXml(8, 0, {end, vec2(0, 0)})));
        EXPECT_EQ(read, c.result >= 0);
        // A refused read leaves no piece, and front() must not be called on an empty list.
        if (read)
            EXPECT_EQ(document.m_Pieces.front().m_Boundary.m_Lines.front().m_CurveType, c.result);
        if (c.message != nullptr)
            EXPECT_EQ(PacxTexts(sink), std::vector<QString>{QString::fromUtf8(c.message)});
        else
            EXPECT_TRUE(sink.Messages().empty());
    }
}

// Checks the limit from both sides: a gap of 0.09 still counts as joined and 0.1 no longer does.
// The negative gap shows that the distance counts, not the signed difference.
TEST(PacxReader, JointsConnectOnlyCloserThanATenth)
{
    struct Case {
        float gap;
        bool connected;
    };
    for (const Case c : {Case{0.0f, true}, Case{0.09f, true}, Case{-0.09f, true}, Case{0.1f, false},
                         Case{0.25f, false}}) {
        SCOPED_TRACE(c.gap);
        // Only the joint between the first and second line is moved. The other two joints meet
        // exactly, so the result depends on the gap alone.
        std::vector<PacxLineRecord> lines = {PacxRecordThrough(0, {vec2(0, 0), vec2(10, 0)}),
                                             PacxRecordThrough(0, {vec2(10 + c.gap, 0), vec2(10, 10)}),
                                             PacxRecordThrough(0, {vec2(10, 10), vec2(0, 0)})};
        EXPECT_EQ(PacxReader::AreLinesConnected(lines, true), c.connected);
        // The closing joint of an open shape is not examined.
        lines.back().m_Points.back().m_Position = vec2(5, 5);
        EXPECT_EQ(PacxReader::AreLinesConnected(lines, false), c.connected);
    }
    // No lines count as connected, since there is no joint to fail. A line without points does
    // not, even in an open shape.
    EXPECT_TRUE(PacxReader::AreLinesConnected({}, true));
    EXPECT_FALSE(PacxReader::AreLinesConnected({PacxLineRecord()}, false));
}

// The two faults have different messages: an outline whose ends do not meet is reported as not
// closed, while a gap between neighbouring lines is a violation of the format.
TEST(PacxReader, OpenOrUnconnectedBoundaryDropsItsPattern)
{
    RecordingMessageSink sink;
    PacxDocument open;
    EXPECT_FALSE(open.ReadData(PacxEmbedded(PacxLineXml(1, 0, {vec2(0, 0), vec2(100, 0)}) +
                                            PacxLineXml(2, 0, {vec2(100, 0), vec2(100, 50)}))));
    EXPECT_EQ(PacxTexts(sink), std::vector<QString>{QStringLiteral(
                                   "BoundayShape is not closed - Pattern Name : P , Pattern's instance GID List : 5")});

    sink.Clear();
    PacxDocument apart;
    // The closing joint meets at (0, 0). Only the inner joint is apart, by 0.5, well over the
    // limit of a tenth.
    EXPECT_FALSE(apart.ReadData(PacxEmbedded(PacxLineXml(1, 0, {vec2(0, 0), vec2(100, 0)}) +
                                             PacxLineXml(2, 0, {vec2(100.5f, 0), vec2(0, 0)}))));
    EXPECT_EQ(PacxTexts(sink), std::vector<QString>{QStringLiteral("PacX Spec Violation - Pattern Name : P")});
}

TEST(PacxReader, DegenerateBezierSegmentsLoseThreePoints)
{
    // Two segments that share the point at index 3. The second has all four of its points at (50,
    // 0), so its three own points go and the shared one stays: 7 - 3 = 4.
    PacxLineRecord line = PacxRecordThrough(
        3, {vec2(0, 0), vec2(10, 10), vec2(40, 10), vec2(50, 0), vec2(50, 0), vec2(50, 0), vec2(50, 0)});
    PacxReader::RemoveDegenerateBezierSegments(line);
    ASSERT_EQ(line.m_Points.size(), 4u);
    EXPECT_EQ(line.m_Points.back().m_Position, vec2(50, 0));

    // When the only segment is degenerate, its start point remains, so the result has one point
    // and not zero.
    PacxLineRecord point = PacxRecordThrough(3, {vec2(1, 1), vec2(1, 1), vec2(1, 1), vec2(1, 1)});
    PacxReader::RemoveDegenerateBezierSegments(point);
    EXPECT_EQ(point.m_Points.size(), 1u);

    PacxLineRecord spline = PacxRecordThrough(2, {vec2(1, 1), vec2(1, 1), vec2(1, 1), vec2(1, 1)});
    PacxReader::RemoveDegenerateBezierSegments(spline);
    EXPECT_EQ(spline.m_Points.size(), 4u) << "only Bezier lines";
}

TEST(PacxReader, ReservedGidsAreRenumberedPastEveryGidInUse)
{
    RecordingMessageSink sink;
    const QString lines = PacxLineXml(1, 0, {vec2(0, 0), vec2(10, 0)}) + PacxLineXml(2, 0, {vec2(10, 0), vec2(10, 10)}) +
                          PacxLineXml(3, 0, {vec2(10, 10), vec2(0, 0)});
    PacxDocument document(nullptr, std::vector<uint32_t>{1, 5}, false);
    ASSERT_TRUE(document.ReadData(PacxEmbedded(lines)));
    const PacxPattern& piece = document.m_Pieces.front();
    // 1 is reserved, 2 and 3 are the file's own: the instance takes 4; the
    // line with GID 1 then skips the reserved 5.
    EXPECT_EQ(piece.m_Instances.front().m_GID, 4u);
    EXPECT_EQ(piece.m_Boundary.m_Lines[0].m_GID, 6u);
    EXPECT_EQ(piece.m_Boundary.m_Lines[1].m_GID, 2u);
    EXPECT_EQ(piece.m_Boundary.m_Lines[2].m_GID, 3u);
    // The highest GID takes in the newly given numbers, not just those found in the file.
    EXPECT_EQ(document.m_MaxGID, 6u);
}

// What is lost depends on the shape: a faulty internal shape is dropped alone, while a faulty
// outline takes its pattern with it, and here the read fails because the file has no other
// pattern.
TEST(PacxReader, PointListsOfUnequalLengthRefuseTheirShape)
{
    RecordingMessageSink sink;
    QByteArray shortHole = PacxBytes(Tandrel::Test::kPacxGradedSizes);
    shortHole.replace("<Point X=\"44\" Y=\"22\"/>", "");
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(shortHole));
    EXPECT_TRUE(document.m_Pieces.front().m_InternalShapes.empty()) << "the hole alone is dropped";
    EXPECT_EQ(PacxTexts(sink), std::vector<QString>{QStringLiteral(
                                   "The PointLists of a shape differ in length - Line GID : 111")});

    sink.Clear();
    QByteArray shortOutline = PacxBytes(Tandrel::Test::kPacxGradedSizes);
    shortOutline.replace("<Point X=\"55\" Y=\"-12\"/>", "");
    PacxDocument none;
    EXPECT_FALSE(none.ReadData(shortOutline));
    EXPECT_EQ(PacxTexts(sink), std::vector<QString>{QStringLiteral(
                                   "The PointLists of a shape differ in length - Line GID : 101")});
}

TEST(PacxReader, PatternShortOfTheFilesSizesIsRefused)
{
    RecordingMessageSink sink;
    // The second pattern of the file has one size where the first has two.
    QByteArray bytes = PacxBytes(Tandrel::Test::kPacxGradedSizes);
    QByteArray single = PacxBytes(Tandrel::Test::kPacxGoodAndBad);
    const qsizetype from = single.indexOf("<Pattern>");
    // indexOf gives the start of the closing tag, so its length is added to cut out the whole
    // element. sizeof also counts the terminating zero, hence the minus one.
    const qsizetype to = single.indexOf("</Pattern>") + qsizetype(sizeof("</Pattern>") - 1);
    // FabricList serves as the place to insert and is written back. The borrowed pattern thus
    // follows the graded one, which has already been read with two sizes.
    bytes.replace("<FabricList/>", single.mid(from, to - from) + "<FabricList/>");
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(bytes));
    ASSERT_EQ(document.m_Pieces.size(), 1u);
    EXPECT_EQ(document.m_Pieces.front().m_Instances.front().m_GID, 100u);
    EXPECT_TRUE(PacxShown(sink, QStringLiteral("The BoundaryShape lacks sizes of the file - Pattern Name : Back")));
    EXPECT_TRUE(PacxShown(sink, QStringLiteral("Some patterns are not properly loaded.")));
}

TEST(PacxReader, EachProblemIsShownOncePerFile)
{
    RecordingMessageSink sink;
    QByteArray comments;
    // The fixture holds two comments and only one is replaced, so 1000 + 1 = 1001 are counted in a
    // single message.
    for (int i = 0; i < 1000; ++i)
        comments += "<!-- note -->";
    QByteArray bytes = PacxBytes(Tandrel::Test::kPacxGoodAndBad);
    bytes.replace("<!-- a note an outside tool left -->", comments);
    PacxDocument document;
    ASSERT_TRUE(document.ReadData(bytes));
    EXPECT_TRUE(PacxShown(sink, QStringLiteral("Unknown Element - #comment\n(1001 times in this file)")));

    // Many different problems: a few boxes, then one that counts the rest.
    sink.Clear();
    QString patterns;
    // Each pattern has a line with one point and a GID of its own, so the 30 messages differ and
    // cannot be merged into a count. The number must stay above kMaxReportedProblems, or there is
    // no closing message to check.
    for (int i = 0; i < 30; ++i) {
        patterns += QStringLiteral("<Pattern><Instance GID=\"%1\" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" X=\"0\" "
                                   "Y=\"0\"/><BoundaryShape>")
                        .arg(1000 + i) +
                    PacxLineXml(uint32_t(i + 1), 0, {vec2(0, 0)}) + QStringLiteral("</BoundaryShape></Pattern>");
    }
    PacxDocument many;
    EXPECT_FALSE(many.ReadData((QStringLiteral("<Pacx Version=\"1\">") + patterns + QStringLiteral("</Pacx>")).toUtf8()));
    ASSERT_EQ(sink.Messages().size(), PacxReader::kMaxReportedProblems + 1);
    EXPECT_EQ(sink.Messages().back().text,
              QStringLiteral("%1 further problems of this file are not shown.")
                  .arg(30 - PacxReader::kMaxReportedProblems));
}

// Input that is malformed or oversized must end in one parse error, while a very large number of
// harmless comments must still be read and add up to one message.
TEST(PacxReader, HostileXmlIsRefusedWithOneMessage)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    QByteArray nested;
    for (int i = 0; i < 10000; ++i)
        nested += "<a>";
    QByteArray comments = PacxBytes(Tandrel::Test::kPacxGradedSizes);
    QByteArray million;
    // One comment takes seven bytes, so a million fit into the reserved space and the loop does
    // not have to grow the array.
    million.reserve(8'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        million += "<!---->";
    comments.replace("<Pattern>", "<Pattern>" + million);
    // The entities case would expand to only 6 x 6 x 10 = 360 letters, so it is refused without
    // being large. The nested elements are never closed, and the long attribute is 100 MiB.
    const Case cases[] = {
        {"entities",
         "<?xml version=\"1.0\"?><!DOCTYPE Pacx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><Pacx Version=\"&c;\"/>",
         false},
        {"undeclared entity", "<Pacx Version=\"&x;\"/>", false},
        {"deep nesting", "<Pacx Version=\"2\">" + nested, false},
        {"huge attribute", "<Pacx Version=\"2\" CurrentSize=\"" + QByteArray(100 * 1024 * 1024, 'M') + "\"/>", false},
        {"a million comments", comments, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessageSink sink;
        PacxDocument document;
        EXPECT_EQ(document.ReadData(c.bytes), c.read);
        ASSERT_EQ(sink.Messages().size(), 1u);
        if (c.read) {
            EXPECT_EQ(sink.Messages().front().text,
                      QStringLiteral("Unknown Element - #comment\n(1000000 times in this file)"));
        } else {
            // Only the start is compared, because the position and the reason differ from case to
            // case.
            EXPECT_TRUE(sink.Messages().front().text.startsWith(QStringLiteral("Parse error at line ")))
                << sink.Messages().front().text.toStdString();
        }
    }
}

// An empty path fails without a message, a missing file names its path, and XML faults carry the
// line and column.
TEST(PacxReader, FileProblemsAreReportedBeforeAnyParse)
{
    RecordingMessageSink sink;
    PacxDocument document;
    EXPECT_FALSE(document.Read(QString()));
    EXPECT_TRUE(sink.Messages().empty());

    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.pacx"));
    EXPECT_FALSE(document.Read(missing));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages().front().text.startsWith(QStringLiteral("Cannot read file ") + missing + ":\n"));

    sink.Clear();
    const QString broken = folder.filePath(QStringLiteral("broken.pacx"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Pacx Version=\"2\">\n<Pattern>\n</Pacx>\n");
    // Closing writes out the buffered bytes. Read opens the file by its path and could otherwise
    // find it empty.
    file.close();
    EXPECT_FALSE(document.Read(broken));
    ASSERT_EQ(sink.Messages().size(), 1u);
    // Pattern is still open when the closing tag of Pacx comes in the third line, which is where
    // the parser stops.
    EXPECT_TRUE(sink.Messages().front().text.startsWith(QStringLiteral("Parse error at line 3, column ")))
        << sink.Messages().front().text.toStdString();

    sink.Clear();
    PacxDocument noVersion;
    EXPECT_FALSE(noVersion.ReadData("<Pacx/>"));
    EXPECT_EQ(PacxTexts(sink),
              std::vector<QString>{QStringLiteral("Unknown Attribute - Version, GID = 0, Element = Pacx")});
}

// Read switches the motion off once it has a file to read and leaves it off on return, even if
// parsing then fails. With a missing file or an empty path, the motion goes on.
TEST(PacxReader, ReadingAFileHoldsThePlayingMotion)
{
    RecordingMessageSink sink;
    QTemporaryDir folder;
    // The QFile is destroyed on return, which closes it, so the bytes are on disk before the path
    // is used. ASSERT_TRUE cannot be used here, because it returns without a value and this lambda
    // returns a path.
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const struct {
        QString path;
        bool read;
        bool motionActive;
    } cases[] = {
        {write("graded.pacx", PacxBytes(Tandrel::Test::kPacxGradedSizes)), true, false},
        {write("broken.pacx", "<Pacx Version=\"2\">\n<Pattern>\n</Pacx>\n"), false, false},
        {folder.filePath(QStringLiteral("missing.pacx")), false, true},
        {QString(), false, true},
    };
    AnimationController& motion = Library::Instance().GetMotionController();
    // The controller is shared by the whole process, so its state is saved here and put back at
    // the end. The loop uses EXPECT checks, which do not leave the test before that happens.
    const bool wasActive = motion.IsActive();
    for (const auto& c : cases) {
        // Set again for every case, since an earlier read may have switched it off.
        motion.SetActive(true);
        PacxDocument document;
        EXPECT_EQ(document.Read(c.path), c.read) << c.path.toStdString();
        EXPECT_EQ(motion.IsActive(), c.motionActive) << c.path.toStdString();
    }
    motion.SetActive(wasActive);
}

// An avatar is taken if its name is known, or if it is custom and has a path. Without one of
// these, the name, the path and the measurements all stay empty, and the read still succeeds.
TEST(PacxReader, AvatarChoice)
{
    struct Case {
        QString attributes;
        QString name;
        QString path;
    };
    const Case cases[] = {
        {QStringLiteral("AvatarName=\"custom\" Path=\"\""), QString(), QString()},
        {QStringLiteral("AvatarName=\"custom\" Path=\"/avatars/mine.avt\""), QStringLiteral("custom"),
         QStringLiteral("/avatars/mine.avt")},
        {QStringLiteral("AvatarName=\"kid\""), QStringLiteral("kid"),
         GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/kid_V0_1_3.avt")},
        {QStringLiteral("AvatarName=\"giant\""), QString(), QString()},
        {QStringLiteral("Path=\"/avatars/mine.avt\""), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes.toStdString());
        RecordingMessageSink sink;
        QByteArray bytes = PacxBytes(Tandrel::Test::kPacxGradedSizes);
        // The search text must match the fixture's attributes exactly, or every case would run
        // with the fixture's own avatar.
        bytes.replace("AvatarName=\"custom\" Path=\"\"", c.attributes.toUtf8());
        PacxDocument document;
        ASSERT_TRUE(document.ReadData(bytes));
        EXPECT_EQ(document.m_AvatarName, c.name);
        EXPECT_EQ(document.m_AvatarPath, c.path);
        if (!c.name.isEmpty()) {
            EXPECT_EQ(document.m_AvatarMeasurements.size(), 25u);
            EXPECT_FLOAT_EQ(document.m_AvatarMeasurements.at(QStringLiteral("ChestWidth")), 92.0f);
            // at() needs the key to exist, so a measurement of zero has its own entry and counts
            // among the 25.
            EXPECT_FLOAT_EQ(document.m_AvatarMeasurements.at(QStringLiteral("HipWidth")), 0.0f);
        } else {
            EXPECT_TRUE(document.m_AvatarMeasurements.empty());
        }
    }
}
