#include "Common/PacxGid.h"
#include "PatternEditor/Model/Line.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "Core/Shape2DTestSupport.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

QString WriteShape(Shape2D& shape, bool asElement, std::vector<uint32_t>& gids)
{
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    shape.WriteXml(writer, asElement, gids);
    buffer.close();
    return QString::fromUtf8(xml);
}

// A closed square outline as the builders take it: each straight record
// holds its start corner (the next record's start ends it).
std::vector<PacxLineRecord> PacxSquare(float size)
{
    return {LineRecord(1, 0, {vec2(0, 0)}), LineRecord(2, 0, {vec2(size, 0)}), LineRecord(3, 0, {vec2(size, size)}),
            LineRecord(4, 0, {vec2(0, size)})};
}

// The same as the outline update takes it: each record from its corner to the next.
std::vector<PacxLineRecord> SquareSpans(float size)
{
    return {LineRecord(1, 0, {vec2(0, 0), vec2(size, 0)}), LineRecord(2, 0, {vec2(size, 0), vec2(size, size)}),
            LineRecord(3, 0, {vec2(size, size), vec2(0, size)}), LineRecord(4, 0, {vec2(0, size), vec2(0, 0)})};
}

PacxShapeRecord ShapeRecord(uint32_t gid, float size)
{
    PacxShapeRecord record;
    record.m_GID = gid;
    record.m_Closed = true;
    record.m_Lines = PacxSquare(size);
    record.m_Transform[6] = 7.0f;
    return record;
}

}  // namespace

TEST(Shape2DPacx, InternalShapeIsWrittenWithStableGids)
{
    Shape2D shape(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10)}, nullptr, true, true);
    for (Line* line : shape.GetLines())
        line->m_GID = 0;
    SetLastPacxGid(100);
    std::vector<uint32_t> gids;
    const QString first = WriteShape(shape, true, gids);
    EXPECT_EQ(shape.GetGID(), 101u);
    EXPECT_TRUE(first.startsWith(QStringLiteral("<InternalShape GID=\"101\" Hole=\"true\" R0=\"1\" R1=\"0\" R2=\"0\" "
                                                "R3=\"1\"")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<PointList Size=\"M\"><Point X=\"-5\" Y=\"-5\"/>"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<Line GID=\"102\" Type=\"0\"><PointIndex Index=\"0\"/>"
                                              "<PointIndex Index=\"1\"/></Line>")));
    EXPECT_EQ(gids, (std::vector<uint32_t>{101, 102, 103, 104}));

    std::vector<uint32_t> again;
    EXPECT_EQ(WriteShape(shape, true, again), first);
    EXPECT_EQ(GetLastPacxGid(), 104u);

    std::vector<uint32_t> contentOnly;
    Shape2D fresh(std::vector<vec2>{vec2(0, 0), vec2(1, 0), vec2(1, 1)}, nullptr, true, false);
    for (Line* line : fresh.GetLines())
        line->m_GID = 9;
    const QString content = WriteShape(fresh, false, contentOnly);
    EXPECT_FALSE(content.contains(QStringLiteral("InternalShape")));
    EXPECT_EQ(fresh.GetGID(), 0u);
    EXPECT_EQ(contentOnly, (std::vector<uint32_t>{9, 9, 9}));
}

TEST(Shape2DPacx, ShapesAreCreatedUpdatedAndDropped)
{
    Shape2D owner;
    owner.SetGID(50);
    Shape2DList list;
    ASSERT_TRUE(list.CreateFromRecords({ShapeRecord(5, 10), ShapeRecord(6, 20)}, &owner));
    ASSERT_EQ(list.size(), 2u);
    Shape2D* kept = list[0];
    EXPECT_EQ(kept->GetGID(), 5u);
    EXPECT_EQ(kept->GetPoints().size(), 4u);
    EXPECT_EQ(kept->GetLines().size(), 4u);
    EXPECT_FLOAT_EQ(kept->GetLocalMatrix()[6], 7.0f);
    EXPECT_EQ(kept->GetParent(), &owner);
    EXPECT_EQ(owner.GetChildren().size(), 2u);

    // Reloaded: shape 5 moved and grew, shape 6 is gone, shape 8 is new.
    PacxShapeRecord moved = ShapeRecord(5, 30);
    moved.m_Lines = SquareSpans(30);
    moved.m_Transform[6] = 99.0f;
    moved.m_Hole = true;
    bool modified = false;
    ASSERT_TRUE(list.UpdateFromRecords({moved, ShapeRecord(8, 5)}, &owner, modified));
    EXPECT_TRUE(modified);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], kept);
    EXPECT_FLOAT_EQ(kept->GetLocalMatrix()[6], 7.0f);
    EXPECT_TRUE(kept->IsHole());
    EXPECT_EQ(kept->GetModificationMode(), 6);
    EXPECT_FLOAT_EQ(kept->GetPoints()[2]->m_Position.x, 30.0f);
    EXPECT_EQ(kept->GetLines()[3]->m_pEndPoint, kept->GetPoints()[0]);
    EXPECT_EQ(kept->GetLines()[1]->m_GID, 2u);
    EXPECT_EQ(list[1]->GetGID(), 8u);
    EXPECT_EQ(owner.GetChildren().size(), 2u);

    modified = false;
    ASSERT_TRUE(list.UpdateFromRecords({}, &owner, modified));
    EXPECT_TRUE(modified);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(owner.GetChildren().empty());
    delete kept;
}

TEST(Shape2DPacx, UpdatesOfAnotherGidOrBadRecordsChangeNothing)
{
    Shape2D shape;
    ASSERT_TRUE(shape.InitFromRecord(0, ShapeRecord(1, 10).m_Transform, PacxSquare(10), true, false, true));
    shape.SetGID(3);
    bool modified = false;
    EXPECT_TRUE(shape.UpdateOutlineFromRecords(4, SquareSpans(20), true, false, true, modified));
    EXPECT_FALSE(modified);
    std::vector<PacxLineRecord> broken = SquareSpans(20);
    broken[2].m_Points.resize(1);
    EXPECT_FALSE(shape.UpdateOutlineFromRecords(3, broken, true, false, true, modified));
    EXPECT_FALSE(modified);
    EXPECT_FLOAT_EQ(shape.GetPoints()[2]->m_Position.x, 10.0f);
}

TEST(Shape2DPacx, DiffersFromOutlineTolerance)
{
    Shape2D shape;
    ASSERT_TRUE(shape.InitFromRecord(0, ShapeRecord(1, 10).m_Transform, PacxSquare(10), true, false, true));
    const std::vector<uint32_t> ids = {1, 2, 3, 4};
    const std::vector<int32_t> kinds = {0, 0, 0, 0};
    auto square = [](float dx) { return std::vector<vec2>{vec2(dx, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}; };
    EXPECT_FALSE(shape.DiffersFromOutline(square(0.0f), kinds, ids, {}));
    EXPECT_FALSE(shape.DiffersFromOutline(square(0.1f), kinds, {1, 2}, {3, 4}));
    EXPECT_TRUE(shape.DiffersFromOutline(square(0.11f), kinds, ids, {}));
    EXPECT_TRUE(shape.DiffersFromOutline(square(0.0f), kinds, {1, 2, 3}, {}));
    EXPECT_TRUE(shape.DiffersFromOutline(square(0.0f), kinds, {1, 2, 3, 4, 5}, {}));
    std::vector<vec2> withControl = square(0.0f);
    withControl.insert(withControl.begin() + 1, vec2(5, -1));
    EXPECT_TRUE(shape.DiffersFromOutline(withControl, {0, 2, 0, 0, 0}, ids, {}));
}

TEST(Shape2DPacx, RecordsThatCannotFormTheirLinesAreRefused)
{
    struct Case {
        const char* name;
        bool closed;
        std::vector<PacxLineRecord> lines;
    };
    std::vector<PacxLineRecord> unknownType = PacxSquare(10);
    unknownType[1].m_CurveType = -1;
    const std::vector<Case> cases = {
        {"unknown curve type", true, unknownType},
        // The open outline's end point is all the last run holds after its start.
        {"open quadratic without control point", false,
         {LineRecord(1, kCurveStraight, {vec2(0, 0)}), LineRecord(2, kCurveQuadratic, {vec2(10, 0), vec2(20, 0)})}},
    };
    for (const Case& c : cases) {
        Shape2D shape;
        EXPECT_FALSE(shape.InitFromRecord(7, ShapeRecord(1, 10).m_Transform, c.lines, false, false, c.closed)) << c.name;
        EXPECT_TRUE(shape.GetLines().empty()) << c.name;
        EXPECT_TRUE(shape.GetPoints().empty()) << c.name;
    }
}

TEST(Shape2DPacx, OpenOutlineEndingInAQuadraticKeepsItsEndPoint)
{
    const std::vector<PacxLineRecord> lines = {
        LineRecord(1, kCurveStraight, {vec2(0, 0)}),
        LineRecord(2, kCurveQuadratic, {vec2(10, 0), vec2(15, 5), vec2(20, 0)})};
    Shape2D shape;
    ASSERT_TRUE(shape.InitFromRecord(7, ShapeRecord(1, 10).m_Transform, lines, false, false, false));
    ASSERT_EQ(shape.GetPoints().size(), 3u);
    ASSERT_EQ(shape.GetLines().size(), 2u);
    const Line* curve = shape.GetLines()[1];
    EXPECT_EQ(curve->m_pEndPoint, shape.GetPoints()[2]);
    EXPECT_EQ(curve->m_pEndPoint->m_Kind, 0);
    ASSERT_EQ(curve->m_ControlPointList.size(), 1u);
    EXPECT_FALSE(curve->m_Samples.empty());
}
