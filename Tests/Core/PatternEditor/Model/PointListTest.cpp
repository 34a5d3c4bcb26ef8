#include "PatternEditor/Model/PointList.h"

#include "Common/RecordIO.h"
#include "Core/MathExpect.h"
#include "Core/RecordBytes.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

using File = Tandrel::Test::RecordFile;

File PointListFileWith(const std::string& bytes)
{
    return Tandrel::Test::OpenBytes(bytes);
}

// An owning list of corner points at the positions.
void Fill(PointList& list, std::initializer_list<vec2> positions)
{
    list.SetOwnsElements(true);
    for (const vec2& p : positions)
        list.push_back(new Point(p, false));
}

}  // namespace

TEST(PointList, BinaryListRoundTripsFromVersion91)
{
    PointList original(true);
    original.push_back(new Point(vec2(1.0f, 2.0f), true, 0, {vec2(1.5f, 2.5f)}));
    original.push_back(new Point(vec2(-3.0f, 4.0f), false));
    File file(std::tmpfile());
    ASSERT_TRUE(original.Write(file.get()));
    std::rewind(file.get());

    PointList read(true);
    read.push_back(new Point());  // replaced (and deleted) by the read
    ASSERT_TRUE(read.Read(file.get(), 223));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(Near(read[0]->m_Position, vec2(1.0f, 2.0f)));
    ASSERT_EQ(read[0]->m_SizePositions.size(), 1u);
    EXPECT_TRUE(Near(read[0]->m_SizePositions[0], vec2(1.5f, 2.5f)));
    EXPECT_FALSE(read[0]->m_Selected);
    EXPECT_TRUE(read[1]->m_SizePositions.empty());
}

TEST(PointList, ReadsTheRecordOfEveryVersionBranch)
{
    // Version 50 to 90: count, then 8 bytes per point.
    {
        File file(std::tmpfile());
        WriteU32(file.get(), 2);
        for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
            WriteF32(file.get(), v);
        std::rewind(file.get());
        PointList list(true);
        ASSERT_TRUE(list.Read(file.get(), 90));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_TRUE(Near(list[1]->m_Position, vec2(3.0f, 4.0f)));
        EXPECT_EQ(std::fgetc(file.get()), EOF);
    }
    // Before version 50: the text form with its count line.
    {
        File file = PointListFileWith("PointCount: 2\n1.5 2 3 -4.5 \nLineCount: 0\n");
        PointList list(true);
        ASSERT_TRUE(list.Read(file.get(), 49));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_TRUE(Near(list[0]->m_Position, vec2(1.5f, 2.0f)));
        EXPECT_TRUE(Near(list[1]->m_Position, vec2(3.0f, -4.5f)));
        char rest[16] = {};
        ASSERT_NE(std::fgets(rest, sizeof rest, file.get()), nullptr);
        EXPECT_STREQ(rest, "LineCount: 0\n");
    }
}

TEST(PointList, DamagedListsFailWithoutCrashingOrLeaking)
{
    std::string hugeCount("\xff\xff\xff\xff", 4);
    // Two points; the second announces size positions the file does not hold.
    std::string cutShort("\x02\x00\x00\x00", 4);
    cutShort += std::string(12, '\0') + std::string(8, '\0') + std::string("\x05\x00\x00\x00", 4);
    std::string countTooLarge("\x03\x00\x00\x00", 4);
    countTooLarge += std::string(8, '\0');
    const struct {
        const char* name;
        std::string bytes;
        uint32_t version;
        size_t pointsKept;
    } cases[] = {
        {"count beyond the file", hugeCount, 91, 0},
        {"points cut short", cutShort, 91, 2},
        {"more points than bytes", countTooLarge, 60, 0},
        {"negative text count", "PointCount: -5\n", 30, 0},
        {"text count beyond the file", "PointCount: 100000\n1 2 ", 30, 0},
        {"missing count line", "1 2 3 4", 30, 0},
    };
    for (const auto& c : cases) {
        File file = PointListFileWith(c.bytes);
        PointList list(true);
        EXPECT_FALSE(list.Read(file.get(), c.version)) << c.name;
        EXPECT_EQ(list.size(), c.pointsKept) << c.name;
    }
}

TEST(PointList, XmlWritesOnePointElementPerPointThatReadsBack)
{
    PointList list;
    Fill(list, {vec2(1.0f, 2.0f), vec2(0.5f, -7.125f)});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.writeStartElement(QStringLiteral("PointList"));
    list.WriteXml(writer);
    writer.writeEndElement();

    QXmlStreamReader reader(bytes);
    ASSERT_TRUE(reader.readNextStartElement());
    std::vector<vec2> read;
    while (reader.readNextStartElement()) {
        EXPECT_EQ(reader.name(), QStringLiteral("Point"));
        read.emplace_back(reader.attributes().value(QStringLiteral("X")).toFloat(),
                          reader.attributes().value(QStringLiteral("Y")).toFloat());
        reader.skipCurrentElement();
    }
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(Near(read[1], vec2(0.5f, -7.125f)));
}

TEST(PointList, NearestPointPrefersTheEarlierOfEqualCandidates)
{
    PointList empty;
    EXPECT_EQ(empty.FindNearestPoint(vec2()), nullptr);
    PointList list;
    Fill(list, {vec2(5.0f, 0.0f), vec2(-1.0f, 0.0f), vec2(1.0f, 0.0f)});
    EXPECT_EQ(list.FindNearestPoint(vec2(0.0f, 0.0f)), list[1]);
    EXPECT_EQ(list.FindNearestPoint(vec2(4.0f, 0.0f)), list[0]);
}

TEST(PointList, SelectionAndSizeSwitching)
{
    PointList list;
    EXPECT_FALSE(list.AreAllSelected());
    Fill(list, {vec2(0.0f, 0.0f), vec2(1.0f, 1.0f)});
    list.SelectAll();
    EXPECT_TRUE(list.AreAllSelected());
    list[1]->m_Selected = false;
    EXPECT_FALSE(list.AreAllSelected());

    list[0]->m_SizePositions = {vec2(), vec2(), vec2(), vec2(9.0f, 9.0f)};
    list[1]->m_SizePositions = {vec2(), vec2(), vec2()};
    list.SelectSize(3);
    EXPECT_TRUE(Near(list[0]->m_Position, vec2(9.0f, 9.0f)));
    EXPECT_TRUE(Near(list[1]->m_Position, vec2(1.0f, 1.0f)));  // too few sizes: stays
}

TEST(PointList, CopyFromMakesOwnPointsWithEveryMember)
{
    PointList source;
    Fill(source, {vec2(1.0f, 2.0f)});
    source[0]->m_Kind = 2;
    source[0]->m_Index = 7;
    source[0]->m_Tag = 3;
    source[0]->m_EdgeIndices = {4, 5};
    PointList copy(true);
    Fill(copy, {vec2()});  // deleted by the copy
    copy.CopyFrom(source);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_NE(copy[0], source[0]);
    EXPECT_EQ(copy[0]->m_Kind, 2);
    EXPECT_EQ(copy[0]->m_Index, 7u);
    EXPECT_EQ(copy[0]->m_Tag, 3u);
    EXPECT_EQ(copy[0]->m_EdgeIndices.size(), 2u);
}

TEST(PointList, MirroredPointCrossesTheAxisWithItsSizePositions)
{
    PointList list(true);
    const Point point(vec2(3.0f, 4.0f), false, 0, {vec2(1.0f, 0.0f)});
    list.AppendMirroredPoint(point, mat3(), mat3(), vec2(0.0f, 5.0f), vec2(0.0f, 0.0f), 2, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(Near(list[0]->m_Position, vec2(-3.0f, 4.0f)));
    EXPECT_TRUE(Near(list[0]->m_SizePositions[0], vec2(-1.0f, 0.0f)));
    EXPECT_EQ(list[0]->m_Kind, 2);
    EXPECT_TRUE(list[0]->m_Selected);

    // Through the transforms: a world frame shifted by 10 in x.
    const mat3 toWorld = mat3::Translation2D(10.0f, 0.0f);
    const mat3 toLocal = mat3::Translation2D(-10.0f, 0.0f);
    list.AppendMirroredPoint(point, toLocal, toWorld, vec2(0.0f, 1.0f), vec2(0.0f, 0.0f), 0, false);
    EXPECT_TRUE(Near(list[1]->m_Position, vec2(-23.0f, 4.0f)));
}

TEST(PointList, SizedPointsBecomeUnselectedCorners)
{
    PointList list(true);
    list.AppendSizedPoints({SizedPoint{{vec2(1.0f, 1.0f)}, vec2(2.0f, 3.0f)}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(Near(list[0]->m_Position, vec2(2.0f, 3.0f)));
    EXPECT_EQ(list[0]->m_SizePositions.size(), 1u);
    EXPECT_EQ(list[0]->m_Kind, 0);
}

TEST(PointList, SelectedEndPointsAreCollectedOnce)
{
    PointList points;
    Fill(points, {vec2(0.0f, 0.0f), vec2(1.0f, 0.0f), vec2(2.0f, 0.0f), vec2(3.0f, 0.0f)});
    LineList lines(&points);
    lines.SetOwnsElements(true);
    for (int i = 0; i < 3; ++i)
        lines.push_back(new Line(points[i], points[i + 1], i < 2, 0, 0));
    points[3]->m_Selected = true;

    PointList collected(true);
    collected.CollectSelectedEndPoints(lines);
    EXPECT_FALSE(collected.OwnsElements());
    // Two selected lines share point 1; the unselected line adds its selected end.
    ASSERT_EQ(collected.size(), 4u);
    lines[2]->m_pEndPoint->m_Selected = false;
    collected.CollectSelectedEndPoints(lines);
    EXPECT_EQ(collected.size(), 3u);
}

TEST(PointList, CurveControlPointsByMode)
{
    PointList points;
    Fill(points, {vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), vec2(20.0f, 0.0f)});
    LineList lines(&points);
    lines.SetOwnsElements(true);
    lines.push_back(new Line(points[0], points[1], {vec2(5.0f, 5.0f)}, kCurveQuadratic, false, 0, 0, 0));
    lines.push_back(new Line(points[1], points[2], {vec2(13.0f, 2.0f), vec2(17.0f, 2.0f)}, kCurveSpline, false, 0, 0,
                             0));
    PointList collected;

    // A quadratic whose only selection is an end point adds nothing in mode 0;
    // the spline after that end point adds its control points.
    points[1]->m_Selected = true;
    collected.CollectCurveControlPoints(lines, 0);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0], lines[1]->m_ControlPointList[0]);

    // Mode 1 needs selected lines.
    collected.CollectCurveControlPoints(lines, 1);
    EXPECT_TRUE(collected.empty());
    lines[0]->m_Selected = true;
    lines[1]->m_Selected = true;
    collected.CollectCurveControlPoints(lines, 1);
    EXPECT_EQ(collected.size(), 3u);

    // Mode 2: the first selected control point only.
    lines[1]->m_ControlPointList[0]->m_Selected = true;
    lines[1]->m_ControlPointList[1]->m_Selected = true;
    collected.CollectCurveControlPoints(lines, 2);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0], lines[1]->m_ControlPointList[0]);

    collected.CollectCurveControlPoints(lines, 7);
    EXPECT_TRUE(collected.empty());
}
