/*
 * Checks that Line and LineList write and read their records correctly as binary, as old text and
 * as XML. FillPoints makes the points that records name by index, StraightLine builds the bytes a
 * given version holds, and ReadLine parses such bytes into a new line. A line that was read points
 * into the given PointList, so that list has to outlive it. The tests go from the round trip of
 * the newest layout through the version steps to input that must be refused.
 */
#include "Common/RecordIO.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "Common/PacxGid.h"
#include "Core/RecordBytes.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// The list owns the points and frees them. Point i lies at (i, 2i), so each position is distinct.
// Renumbering comes last so that it covers every point added.
void FillPoints(PointList& points, int count)
{
    points.SetOwnsElements(true);
    for (int i = 0; i < count; ++i)
        points.push_back(new Point(vec2(float(i), float(i * 2)), false));
    points.RenumberPoints();
}

// Appends one pin to b and returns the same b for chaining. A pin takes 45 bytes, and four more
// for its id from version 209 on.
Bytes& PinBytes(Bytes& b, uint32_t version, uint32_t pinId)
{
    b.F32(0.5f).F32(1.0f).F32(2.0f).I32(9).U8(1).I32(2).I32(3).F32(0.2f).F32(0.3f).F32(0.5f).I32(100).I32(60);
    if (version >= 209)
        b.U32(pinId);
    return b;
}

// A straight line from point 1 to point 2 as a file of that version stores it.
std::string StraightLine(uint32_t version, float strength)
{
    Bytes b;
    b.I32(0);
    // The GID is stored from version 64 on; older records go straight from the type to the point
    // indices.
    if (version >= 64)
        b.U32(7);
    // Start and end index, then a count of two mesh vertices, 10 and 11. From version 72 on each
    // vertex is followed by its flag byte, here 1 for the first and 0 for the second.
    b.I32(1).I32(2).U32(2).U32(10);
    if (version >= 72)
        b.U8(1);
    b.U32(11);
    if (version >= 72)
        b.U8(0);
    // One spring index, 5, then the elastic flag, the strength and the ratio.
    b.U32(1).U32(5).U8(1).F32(strength).F32(0.5f);
    if (version >= 70) {
        b.U32(1);
        PinBytes(b, version, 40);
    }
    // From version 85 on a link flag and two ids follow, and from 214 on a notch count with one
    // position for each notch.
    if (version >= 85)
        b.U8(1).U32(3).U32(4);
    if (version >= 214)
        b.U32(1).F32(0.25f);
    return b.Str();
}

// Holds what Read returned, with the line set even when reading failed. The line lives on the
// heap, so its address, which its notches keep, does not change when the result is returned.
struct ReadResult {
    bool ok = false;
    std::unique_ptr<Line> line;
};

// Pins read here get 77 as their owner pattern. The counter is passed by reference because Read
// raises it past the pin ids it meets.
ReadResult ReadLine(const std::string& bytes, uint32_t version, const PointList& points, uint32_t& counter)
{
    RecordFile file = OpenBytes(bytes);
    ReadResult result;
    result.line = std::make_unique<Line>();
    result.ok = result.line->Read(file.get(), version, points, 77, counter);
    return result;
}

}  // namespace

TEST(LineRecords, NewestStraightLineRoundTrips)
{
    PointList points;
    FillPoints(points, 3);
    // The line runs from the higher index to the lower, so swapped ends would show.
    Line line(points[2], points[0], false, 12, 0);
    line.m_MeshVertexIndices = {4, 5, 6};
    line.m_MeshVertexFlags = {true, false, true};
    line.m_SpringIndices = {8, 9};
    line.m_Elastic = true;
    line.m_ElasticStrength = 2.0e6f;
    line.m_ElasticRatio = 0.6f;
    line.m_HasLinkId = true;
    line.m_LinkId = 21;
    line.m_OwnerId = 22;
    line.m_NotchPoints.emplace_back(&line, 0.4f);
    // The pin carries vertex 17, id 5 and owner 1. The owner does not survive the round trip: the
    // reader's pattern, 77, replaces it.
    auto* pin = new Pin(0.3f, 17, 5, 1);
    line.m_PinList.push_back(pin);
    line.m_OwnedPinList.push_back(pin);

    RecordFile file(std::tmpfile());
    ASSERT_TRUE(line.Write(file.get()));
    uint32_t counter = 1;
    // Write takes no version, so what it stores is read here as version 223.
    ReadResult read = ReadLine(ReadAll(file.get()), 223, points, counter);
    ASSERT_TRUE(read.ok);
    const Line& r = *read.line;
    EXPECT_EQ(r.m_pStartPoint, points[2]);
    EXPECT_EQ(r.m_pEndPoint, points[0]);
    EXPECT_EQ(r.m_GID, 12u);
    EXPECT_EQ(r.m_MeshVertexIndices, (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(r.m_MeshVertexFlags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(r.m_SpringIndices, (std::vector<uint32_t>{8, 9}));
    EXPECT_TRUE(r.m_Elastic);
    EXPECT_FLOAT_EQ(r.m_ElasticStrength, 2.0e6f);
    EXPECT_FLOAT_EQ(r.m_ElasticRatio, 0.6f);
    EXPECT_TRUE(r.m_HasLinkId);
    EXPECT_EQ(r.m_LinkId, 21u);
    EXPECT_EQ(r.m_OwnerId, 22u);
    ASSERT_EQ(r.m_NotchPoints.size(), 1u);
    EXPECT_FLOAT_EQ(r.m_NotchPoints[0].m_T, 0.4f);
    // The notch must point to the line just read, not to the one that was written.
    EXPECT_EQ(r.m_NotchPoints[0].m_pLine, read.line.get());
    ASSERT_EQ(r.m_PinList.size(), 1u);
    EXPECT_EQ(r.m_PinList[0]->m_VertexIndex, 17);
    EXPECT_EQ(r.m_PinList[0]->m_PinId, 5);
    EXPECT_EQ(r.m_PinList[0]->m_OwnerPatternId, 77);
    // The counter ends one past the pin id: it starts at 1, meets id 5 and becomes 6.
    EXPECT_EQ(counter, 6u);
}

TEST(LineRecords, CurvesKeepControlPointsAndSizePositions)
{
    PointList points;
    FillPoints(points, 2);
    for (int32_t type : {int32_t(kCurveQuadratic), int32_t(kCurveSpline), int32_t(kCurveArc)}) {
        Line line(points[0], points[1], {vec2(0.5f, 3.0f), vec2(0.7f, 2.0f)}, type, false, 3, 0, 0);
        line.m_ControlPointList[0]->m_SizePositions = {vec2(9.0f, 8.0f)};
        RecordFile file(std::tmpfile());
        ASSERT_TRUE(line.Write(file.get()));
        uint32_t counter = 0;
        ReadResult read = ReadLine(ReadAll(file.get()), 223, points, counter);
        ASSERT_TRUE(read.ok) << type;
        const PointList& controls = read.line->m_ControlPointList;
        ASSERT_FALSE(controls.empty());
        EXPECT_FLOAT_EQ(controls[0]->m_Position.y, 3.0f);
        // The line was built with two control points, but a quadratic curve brings back only the
        // first and loses its size positions. Spline and arc keep them and differ in the kind
        // given to the point.
        if (type == kCurveQuadratic) {
            EXPECT_EQ(controls.size(), 1u);
            EXPECT_EQ(controls[0]->m_Kind, 1);
            EXPECT_TRUE(controls[0]->m_SizePositions.empty());
        } else {
            EXPECT_EQ(controls[0]->m_Kind, type == kCurveArc ? 4 : 2);
            ASSERT_EQ(controls[0]->m_SizePositions.size(), 1u);
            EXPECT_FLOAT_EQ(controls[0]->m_SizePositions[0].x, 9.0f);
        }
        // The owned list must hold as many control points as the line uses, so that none made by
        // the reader is left without an owner.
        EXPECT_EQ(read.line->m_OwnedControlPointList.size(), controls.size());
    }
}

TEST(LineRecords, EveryBinaryVersionBranchReadsItsFixture)
{
    PointList points;
    FillPoints(points, 3);
    struct Case {
        uint32_t version;
        uint32_t gid;
        bool secondFlag;
        size_t pins;
        bool hasLink;
        float strength;
        size_t notches;
    };
    // The versions stand on either side of the layout steps, and a field that is not stored takes
    // a default: GID 0 in 63, flags true up to 71, no pin up to 69, no link up to 84, no notch up
    // to 213. The strength is in the bytes as 500 in every case, but up to version 211 it reads as
    // 1.0e6.
    const Case cases[] = {
        {63, 0, true, 0, false, 1.0e6f, 0},  {64, 7, true, 0, false, 1.0e6f, 0},
        {69, 7, true, 0, false, 1.0e6f, 0},  {71, 7, true, 1, false, 1.0e6f, 0},
        {72, 7, false, 1, false, 1.0e6f, 0}, {84, 7, false, 1, false, 1.0e6f, 0},
        {85, 7, false, 1, true, 1.0e6f, 0},  {211, 7, false, 1, true, 1.0e6f, 0},
        {212, 7, false, 1, true, 500.0f, 0}, {213, 7, false, 1, true, 500.0f, 0},
        {214, 7, false, 1, true, 500.0f, 1},
    };
    for (const Case& c : cases) {
        uint32_t counter = 0;
        ReadResult read = ReadLine(StraightLine(c.version, 500.0f), c.version, points, counter);
        ASSERT_TRUE(read.ok) << c.version;
        const Line& r = *read.line;
        EXPECT_EQ(r.m_GID, c.gid) << c.version;
        EXPECT_EQ(r.m_pStartPoint, points[1]);
        EXPECT_EQ(r.m_pEndPoint, points[2]);
        ASSERT_EQ(r.m_MeshVertexFlags.size(), 2u);
        EXPECT_TRUE(r.m_MeshVertexFlags[0]);
        EXPECT_EQ(r.m_MeshVertexFlags[1], c.secondFlag) << c.version;
        EXPECT_EQ(r.m_PinList.size(), c.pins) << c.version;
        EXPECT_EQ(r.m_HasLinkId, c.hasLink) << c.version;
        EXPECT_FLOAT_EQ(r.m_ElasticStrength, c.strength) << c.version;
        EXPECT_EQ(r.m_NotchPoints.size(), c.notches) << c.version;
    }
}

TEST(LineRecords, DamagedRecordsAreRefused)
{
    PointList points;
    FillPoints(points, 3);
    uint32_t counter = 0;
    // An end point index past the shape's points.
    std::string bad = StraightLine(223, 1.0e6f);
    // Byte 8 follows the type and the GID, four bytes each, and begins the first point index. With
    // three points the valid indices are 0 to 2, so 3 is one too many.
    bad[8] = 3;
    EXPECT_FALSE(ReadLine(bad, 223, points, counter).ok);
    // A negative start index.
    EXPECT_FALSE(ReadLine(Bytes().I32(0).U32(1).I32(-1).I32(0).Str(), 223, points, counter).ok);
    // A curve type outside 0 to 4.
    EXPECT_FALSE(ReadLine(Bytes().I32(7).U32(1).I32(0).I32(1).Str() + std::string(40, '\0'), 223, points, counter).ok);
    // A control point count the file cannot hold.
    EXPECT_FALSE(ReadLine(Bytes().I32(2).U32(1).U32(0x40000000).I32(0).I32(1).Str(), 223, points, counter).ok);
    // Cut short.
    const std::string good = StraightLine(223, 1.0e6f);
    // The record ends with a four-byte notch position, so the cut falls in the middle of that
    // value.
    EXPECT_FALSE(ReadLine(good.substr(0, good.size() - 2), 223, points, counter).ok);
}

TEST(LineRecords, OldTextRecordsParseInTheCLocale)
{
    PointList points;
    FillPoints(points, 6);
    uint32_t counter = 0;
    // Start 3, end 4, two vertices 7 and 8, one spring 5, then elastic flag, strength and ratio.
    // The text has no vertex flags, so both read as true.
    ReadResult straight = ReadLine("STRAIGHT 3 4 2 7 8 1 5 1 2.5e6 0.75 ", 40, points, counter);
    ASSERT_TRUE(straight.ok);
    EXPECT_EQ(straight.line->m_CurveType, kCurveStraight);
    EXPECT_EQ(straight.line->m_pStartPoint, points[3]);
    EXPECT_EQ(straight.line->m_pEndPoint, points[4]);
    EXPECT_EQ(straight.line->m_MeshVertexIndices, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(straight.line->m_MeshVertexFlags, (std::vector<bool>{true, true}));
    EXPECT_TRUE(straight.line->m_Elastic);
    EXPECT_FLOAT_EQ(straight.line->m_ElasticStrength, 2.5e6f);
    EXPECT_FLOAT_EQ(straight.line->m_ElasticRatio, 0.75f);

    // The number of control points comes first, then start 0 and end 5, two positions and a vertex
    // count of 0. At version 34 the record ends there, without springs or elastic values.
    ReadResult bezier = ReadLine("CUBIC_BEZIER 2 0 5 1.0 2.0 3.0 4.0 0 ", 34, points, counter);
    ASSERT_TRUE(bezier.ok);
    EXPECT_EQ(bezier.line->m_CurveType, kCurveBezier);
    EXPECT_EQ(bezier.line->m_pStartPoint, points[0]);
    EXPECT_EQ(bezier.line->m_pEndPoint, points[5]);
    ASSERT_EQ(bezier.line->m_ControlPointList.size(), 2u);
    EXPECT_FLOAT_EQ(bezier.line->m_ControlPointList[1]->m_Position.x, 3.0f);
    EXPECT_FLOAT_EQ(bezier.line->m_ControlPointList[1]->m_Position.y, 4.0f);

    // A quadratic curve has a single control point, so its record gives no count for it.
    ReadResult quadratic = ReadLine("QUADRATIC_CURVE 0 1 0.5 0.25 0 ", 34, points, counter);
    ASSERT_TRUE(quadratic.ok);
    EXPECT_EQ(quadratic.line->m_ControlPointList[0]->m_Kind, 1);

    // An unknown keyword, an over-long one and an index past the points.
    EXPECT_FALSE(ReadLine("ELLIPSE 0 1 0 ", 40, points, counter).ok);
    EXPECT_FALSE(ReadLine("QUADRATIC_CURVE_X 0 1 0.5 0.5 0 ", 40, points, counter).ok);
    EXPECT_FALSE(ReadLine("LINE 0 9 0 ", 40, points, counter).ok);
}

TEST(LineRecords, ListReadsTextAndBinaryAndDropsDamagedLines)
{
    PointList points;
    FillPoints(points, 3);
    uint32_t counter = 0;
    LineList lines;
    lines.SetOwnsElements(true);
    RecordFile text = OpenBytes("LineCount: 2\nLINE 0 1 0 LINE 1 2 0 \n");
    ASSERT_TRUE(lines.Read(text.get(), 30, points, 1, counter));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->m_pEndPoint, points[2]);

    // The count promises two lines but only one record follows. Reading fails and still keeps the
    // good line, while the two lines from the first read are gone.
    RecordFile binary = OpenBytes(Bytes().U32(2).Raw(StraightLine(223, 1.0e6f)).Str());
    EXPECT_FALSE(lines.Read(binary.get(), 223, points, 1, counter));
    EXPECT_EQ(lines.size(), 1u);
}

TEST(LineRecords, XmlNumbersControlPointsFromTheRunningIndex)
{
    PointList points;
    FillPoints(points, 2);
    Line spline(points[0], points[1], {vec2(0.2f, 1.0f), vec2(0.8f, 1.0f)}, kCurveSpline, false, 0, 0, 0);
    // The GID counter is global, so the test sets it. The spline starts with GID 0 and therefore
    // takes the next number, 41.
    SetLastPacxGid(40);
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    std::vector<uint32_t> gids;
    uint32_t running = 10;
    spline.WriteXml(writer, gids, running);
    // The second write keeps GID 41 and appends it again, while the running index moves on by two
    // control points each time: 10, 12, 14.
    spline.WriteXml(writer, gids, running);
    buffer.close();
    EXPECT_EQ(running, 14u);
    EXPECT_EQ(spline.m_GID, 41u);
    EXPECT_EQ(gids, (std::vector<uint32_t>{41, 41}));
    // In the first element the control points 10 and 11 must stand between the start 0 and the end
    // 1.
    const QString text = QString::fromUtf8(xml);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<Line GID=\"41\" Type=\"2\"><PointIndex Index=\"0\"/>"
                                               "<PointIndex Index=\"10\"/><PointIndex Index=\"11\"/>"
                                               "<PointIndex Index=\"1\"/></Line>")))
        << text.toStdString();
}

TEST(LineRecords, DamagedCopiesNeverCrash)
{
    PointList points;
    FillPoints(points, 3);
    for (uint32_t version : {63u, 71u, 84u, 208u, 214u}) {
        const int runs = DamageRuns(StraightLine(version, 500.0f), [&](FILE* file) {
            // The result is ignored, since a damaged copy may still parse. The line is destroyed
            // after each run, so one that was only half read must also be able to free what it
            // holds.
            Line line;
            uint32_t counter = 0;
            line.Read(file, version, points, 1, counter);
        });
        // Without this check the test would also pass if no damaged copy had been tried.
        EXPECT_GT(runs, 0);
    }
    PointList many;
    FillPoints(many, 6);
    // This text record fills the optional parts too: two control points, a vertex, two springs and
    // the elastic values.
    DamageRuns("CUBIC_BEZIER 2 0 5 1.0 2.0 3.0 4.0 1 3 2 4 6 1 2.5e6 0.75 ", [&](FILE* file) {
        Line line;
        uint32_t counter = 0;
        line.Read(file, 40, many, 1, counter);
    });
}
