/*
 * Builds pieces from hand-filled PACX records and checks their outline, internal shapes, notches,
 * placement and unfolding, and the XML they write. The tests start from the same sample entry,
 * change or damage one part of it where needed, and pass it to a helper that returns the piece
 * together with a success flag. Placement also depends on boards and points looked up in the
 * shared library, so those tests run in a fixture that lends them to it and takes them back.
 */
#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Pattern.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordingMessageSink.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// A closed square as the builders take it: each record holds its start
// corner, the next record's start ends it.
std::vector<PacxLineRecord> Square(int32_t firstGid, float x, float y, float size)
{
    return {LineRecord(firstGid, 0, {vec2(x, y)}), LineRecord(firstGid + 1, 0, {vec2(x + size, y)}),
            LineRecord(firstGid + 2, 0, {vec2(x + size, y + size)}),
            LineRecord(firstGid + 3, 0, {vec2(x, y + size)})};
}

// The hole spans (20, 20) to (30, 30), inside the outline of Entry(). It uses up four line GIDs
// from firstLineGid on, so callers must space their values at least four apart, as 31, 41 and 51
// do.
PacxShapeRecord Hole(uint32_t gid, int32_t firstLineGid)
{
    PacxShapeRecord record;
    record.m_GID = gid;
    record.m_Hole = true;
    record.m_Closed = true;
    record.m_Lines = Square(firstLineGid, 20, 20, 10);
    return record;
}

PacxInstance Instance(uint32_t gid, const QString& name)
{
    PacxInstance instance;
    instance.m_GID = gid;
    instance.m_PatternName = name;
    // Elements 6 and 7 are given values that differ from each other, so a swap would show when
    // they are read back from the piece's local matrix.
    instance.m_Transform[6] = 300.0f;
    instance.m_Transform[7] = -40.0f;
    return instance;
}

PacxPattern Entry()
{
    PacxPattern entry;
    entry.m_Boundary.m_Lines = Square(11, 0, 0, 100);
    entry.m_InternalShapes = {Hole(21, 31)};
    entry.m_NotchPoints = {vec2(0, 0), vec2(5, 0), vec2(10, 0), vec2(10, 5)};
    entry.m_Instances = {Instance(7, QStringLiteral("Front")), Instance(8, QStringLiteral("Back"))};
    return entry;
}

// The piece is returned even when the build fails, so a test can look at what a refused build left
// in it. The flag is overwritten by every call.
std::unique_ptr<Pattern> Build(const PacxPattern& entry, const PacxInstance& instance, bool& built)
{
    auto pattern = std::make_unique<Pattern>();
    built = pattern->BuildFromPacx(entry, instance, nullptr, 2.0f);
    return pattern;
}

}  // namespace

TEST(PatternPacxBuild, PieceTakesInstanceAndEntry)
{
    const PacxPattern entry = Entry();
    bool built = false;
    const auto pattern = Build(entry, entry.m_Instances[0], built);
    ASSERT_TRUE(built);

    EXPECT_EQ(pattern->GetName(), QStringLiteral("Front"));
    EXPECT_EQ(pattern->GetGID(), 7u);
    EXPECT_FLOAT_EQ(pattern->GetLocalMatrix()[6], 300.0f);
    EXPECT_FLOAT_EQ(pattern->GetLocalMatrix()[7], -40.0f);

    ASSERT_EQ(pattern->GetLines().size(), 4u);
    // The outline starts at GID 11, so index 2 holds 13. The last line must end in the very point
    // object the first one starts from, not in a second point at the same place.
    EXPECT_EQ(pattern->GetLines()[2]->m_GID, 13u);
    EXPECT_EQ(pattern->GetLines()[3]->m_pEndPoint, pattern->GetPoints()[0]);
    EXPECT_FLOAT_EQ(pattern->GetPoints()[2]->m_Position.x, 100.0f);

    // The internal shapes hang under the piece and know it by its GID.
    ASSERT_EQ(pattern->GetInternalShapes().size(), 1u);
    Shape2D* hole = pattern->GetInternalShapes()[0];
    EXPECT_EQ(hole->GetGID(), 21u);
    EXPECT_TRUE(hole->IsHole());
    EXPECT_EQ(hole->GetParent(), pattern.get());
    ASSERT_EQ(hole->GetLines().size(), 4u);
    EXPECT_EQ(hole->GetLines()[0]->m_OwnerId, 7u);

    EXPECT_EQ(pattern->GetNotchPoints(), entry.m_NotchPoints);
    EXPECT_TRUE(pattern->Validate(false));
}

TEST(PatternPacxBuild, StoresOwnWhatTheListsHold)
{
    const PacxPattern entry = Entry();
    bool built = false;
    const auto pattern = Build(entry, entry.m_Instances[1], built);
    ASSERT_TRUE(built);

    // Both lists hold the same shape, but just this one may delete it. If the other list owned its
    // elements too, the hole would be deleted twice.
    const Shape2DList& all = pattern->GetAllInternalShapes();
    EXPECT_TRUE(all.OwnsElements());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], pattern->GetInternalShapes()[0]);
    EXPECT_FALSE(pattern->GetInternalShapes().OwnsElements());
}

TEST(PatternPacxBuild, InstancesOfOneEntryAreSeparatePieces)
{
    const PacxPattern entry = Entry();
    bool builtFront = false;
    bool builtBack = false;
    auto front = Build(entry, entry.m_Instances[0], builtFront);
    auto back = Build(entry, entry.m_Instances[1], builtBack);
    ASSERT_TRUE(builtFront && builtBack);

    EXPECT_EQ(back->GetGID(), 8u);
    EXPECT_EQ(back->GetName(), QStringLiteral("Back"));
    ASSERT_EQ(back->GetInternalShapes().size(), 1u);
    // Comparing pointers shows that the second build made its own objects instead of reusing those
    // of the first.
    EXPECT_NE(back->GetInternalShapes()[0], front->GetInternalShapes()[0]);
    EXPECT_EQ(back->GetInternalShapes()[0]->GetLines()[0]->m_OwnerId, 8u);
    EXPECT_NE(back->GetLines()[0], front->GetLines()[0]);

    // Each piece deletes only its own children.
    front.reset();
    // If the two pieces shared a hole, these reads would reach an object already deleted with the
    // first piece.
    EXPECT_EQ(back->GetInternalShapes()[0]->GetParent(), back.get());
    EXPECT_EQ(back->GetInternalShapes()[0]->GetLines().size(), 4u);
}

TEST(PatternPacxBuild, NotchesAreTakenInWholePairs)
{
    // Points are stored flat, start then end, so the kept count is the input rounded down to an
    // even number: 3 points leave 2, and 1 leaves none.
    struct Case {
        const char* name;
        std::vector<vec2> notches;
        size_t kept;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"one pair", {vec2(1, 1), vec2(2, 2)}, 2},
        {"lone start point", {vec2(1, 1)}, 0},
        {"pair and a lone start point", {vec2(1, 1), vec2(2, 2), vec2(3, 3)}, 2},
    };
    for (const Case& c : cases) {
        PacxPattern entry = Entry();
        entry.m_NotchPoints = c.notches;
        bool built = false;
        const auto pattern = Build(entry, entry.m_Instances[0], built);
        ASSERT_TRUE(built) << c.name;
        const std::vector<vec2>& kept = pattern->GetNotchPoints();
        // Must stop the test on a mismatch, since the loop below uses the kept size to index the
        // input. It also pins that the points kept are the leading ones, in order.
        ASSERT_EQ(kept.size(), c.kept) << c.name;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i], c.notches[i]) << c.name;
    }
}

TEST(PatternPacxBuild, OutlineThatDoesNotFitIsRefused)
{
    PacxPattern entry = Entry();
    // A quadratic line without its control point.
    entry.m_Boundary.m_Lines[1] = LineRecord(12, 1, {vec2(100, 0)});
    // Starts as true, so the check below passes just when the build itself reports failure.
    bool built = true;
    const auto pattern = Build(entry, entry.m_Instances[0], built);
    EXPECT_FALSE(built);
    EXPECT_TRUE(pattern->GetLines().empty());
    EXPECT_TRUE(pattern->GetInternalShapes().empty());
}

TEST(PatternPacxBuild, InternalShapeThatDoesNotFitIsLeftOut)
{
    PacxPattern entry = Entry();
    // The broken shape sits between two good ones, 21 and 23. That shows the build goes on after a
    // refusal and keeps the order of the rest.
    PacxShapeRecord broken = Hole(22, 41);
    broken.m_Lines[0] = LineRecord(41, 1, {vec2(20, 20)});
    entry.m_InternalShapes.push_back(broken);
    entry.m_InternalShapes.push_back(Hole(23, 51));

    bool built = false;
    const auto pattern = Build(entry, entry.m_Instances[0], built);
    ASSERT_TRUE(built);
    ASSERT_EQ(pattern->GetInternalShapes().size(), 2u);
    EXPECT_EQ(pattern->GetInternalShapes()[0]->GetGID(), 21u);
    EXPECT_EQ(pattern->GetInternalShapes()[1]->GetGID(), 23u);
    // The owning store and the child list must agree with the plain list; a refused shape left in
    // either would make three.
    EXPECT_EQ(pattern->GetAllInternalShapes().size(), 2u);
    EXPECT_EQ(pattern->GetChildren().size(), 2u);
}

TEST(PatternPacxBuild, NotchSegmentsAreWrittenBack)
{
    const PacxPattern entry = Entry();
    bool built = false;
    const auto pattern = Build(entry, entry.m_Instances[0], built);
    ASSERT_TRUE(built);

    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    // The test opens this element but does not end it. The reader reports a document that stops
    // early as an error, so the error check after the loop also requires WritePacx to end the
    // element.
    writer.writeStartElement(QStringLiteral("Pattern"));
    std::vector<uint32_t> gids;
    pattern->WritePacx(writer, gids);
    buffer.close();

    std::vector<QString> notches;
    // Overwritten at each start element, so after the loop it names the last one opened in the
    // document.
    QString last;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        last = reader.name().toString();
        if (last == QStringLiteral("NotchPoint")) {
            const QXmlStreamAttributes a = reader.attributes();
            // Joins the four values of a segment with spaces, which lets one string comparison
            // cover both the pairing of the points and the number format: (10, 0) and (10, 5)
            // become "10 0 10 5".
            notches.push_back(a.value(QStringLiteral("StartPointX")).toString() + QLatin1Char(' ') +
                              a.value(QStringLiteral("StartPointY")).toString() + QLatin1Char(' ') +
                              a.value(QStringLiteral("EndPointX")).toString() + QLatin1Char(' ') +
                              a.value(QStringLiteral("EndPointY")).toString());
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(notches, (std::vector<QString>{QStringLiteral("0 0 5 0"), QStringLiteral("10 0 10 5")}));
    EXPECT_EQ(last, QStringLiteral("NotchPoint"));  // after the internal shapes
}

// A damaged boundary never gives an accepted piece; a damaged internal shape
// is left out or refused with the piece. Neither ends in an assertion.
TEST(PatternPacxBuild, DamagedEntriesNeitherCrashNorAssert)
{
    struct Case {
        const char* name;
        void (*damage)(PacxPattern&);
    };
    const Case boundaryCases[] = {
        {"no lines", [](PacxPattern& e) { e.m_Boundary.m_Lines.clear(); }},
        {"a line without points", [](PacxPattern& e) { e.m_Boundary.m_Lines[2].m_Points.clear(); }},
        {"an open outline ending in an empty line",
         [](PacxPattern& e) {
             e.m_Boundary.m_Closed = false;
             e.m_Boundary.m_Lines[3].m_Points.clear();
         }},
    };
    for (const Case& c : boundaryCases) {
        // Created before the build so that it receives any message raised during it; an empty list
        // at the end means none was.
        Tandrel::Test::RecordingMessageSink messages;
        PacxPattern entry = Entry();
        c.damage(entry);
        bool built = false;
        const auto pattern = Build(entry, entry.m_Instances[0], built);
        // Two outcomes pass: the build refuses the entry, or it succeeds and validation then
        // rejects the piece. Validate runs just for a built piece.
        EXPECT_FALSE(built && pattern->Validate(false)) << c.name;
        EXPECT_TRUE(messages.Messages().empty()) << c.name;
    }

    const Case shapeCases[] = {
        {"no lines", [](PacxPattern& e) { e.m_InternalShapes[0].m_Lines.clear(); }},
        {"a line without points", [](PacxPattern& e) { e.m_InternalShapes[0].m_Lines[1].m_Points.clear(); }},
    };
    for (const Case& c : shapeCases) {
        Tandrel::Test::RecordingMessageSink messages;
        PacxPattern entry = Entry();
        c.damage(entry);
        bool built = false;
        const auto pattern = Build(entry, entry.m_Instances[0], built);
        EXPECT_TRUE(built) << c.name;
        // With the damaged shape left out the size is 0 and the check passes; with the shape kept,
        // validation has to fail. The loop below adds that a kept shape may not be without lines.
        EXPECT_FALSE(pattern->GetInternalShapes().size() == 1 && pattern->Validate(false)) << c.name;
        for (const Shape2D* shape : pattern->GetInternalShapes())
            EXPECT_FALSE(shape->GetLines().empty()) << c.name;
        EXPECT_TRUE(messages.Messages().empty()) << c.name;
    }
}

namespace {

// Boards and points put into the document for one test and taken out after it.
class PacxPlacementTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed. The library outlives the test, so its plain
    // pointers have to go before the boards and points they refer to are freed.
    void TearDown() override
    {
        Library& library = Library::Instance();
        for (const auto& point : m_points)
            Erase(library.GetArrangements(), point.get());
        for (const auto& pan : m_pans)
            Erase(library.GetPans(), pan.get());
    }

    // The fixture owns the board and the library list borrows it. The returned pointer stays good
    // until the fixture ends, even when more boards are added, because the vector moves the owning
    // pointers and not the boards.
    Pan* AddPan(const QString& name, float height)
    {
        m_pans.push_back(std::make_unique<Pan>());
        Pan* pan = m_pans.back().get();
        pan->SetName(name);
        pan->SetHeight(height);
        Library::Instance().GetPans().push_back(pan);
        return pan;
    }

    // The board is given by name alone and need not exist, which the test with the board "Nowhere"
    // relies on.
    void AddPoint(const QString& name, const QString& board, float x, float y)
    {
        m_points.push_back(std::make_unique<Arrangement>());
        Arrangement* point = m_points.back().get();
        point->SetName(name);
        point->SetPanName(board);
        point->SetPositionX(x);
        point->SetPositionY(y);
        Library::Instance().GetArrangements().push_back(point);
    }

    // Name and shifts vary per case; the remaining values are fixed, and the tests expect them to
    // arrive unchanged whatever point is found.
    static PacxArrangement Record(const QString& name, float dx, float dy)
    {
        PacxArrangement record;
        record.m_Name = name;
        record.m_Type = 1;
        record.m_UpDownReverse = true;
        record.m_PositionX = dx;
        record.m_PositionY = dy;
        record.m_Orientation = -45.0f;
        record.m_Offset = 12.0f;
        return record;
    }

private:
    template <typename List, typename T>
    static void Erase(List& list, T* item)
    {
        // Matches by address and deletes nothing. An item that is not in the list leaves it
        // unchanged.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    std::vector<std::unique_ptr<Pan>> m_pans;
    std::vector<std::unique_ptr<Arrangement>> m_points;
};

}  // namespace

TEST_F(PacxPlacementTest, PointIsFoundByNameAndMovedAlongItsBoard)
{
    const Pan* torso = AddPan(QStringLiteral("Torso"), 1000.0f);
    AddPan(QStringLiteral("Flat"), 0.0f);
    // A decoy with the same name: if the first match were taken, the cases on this board would
    // start from 0.9 instead of 0.25 and 0.5.
    AddPoint(QStringLiteral("Chest"), QStringLiteral("Torso"), 0.9f, 0.9f);
    AddPoint(QStringLiteral("Chest"), QStringLiteral("Torso"), 0.25f, 0.5f);  // the last of a name counts
    AddPoint(QStringLiteral("Loose"), QStringLiteral("Nowhere"), 0.3f, 0.6f);
    AddPoint(QStringLiteral("Level"), QStringLiteral("Flat"), 0.1f, 0.2f);
    const float perimeter = torso->GetPerimeter();
    ASSERT_GT(perimeter, 0.0f);

    struct Case {
        const char* name;
        QString point;
        float dx;
        float dy;
        QString board;
        float x;
        float y;
    };
    // Positions are fractions of the board, so a shift is divided by the perimeter in x and the
    // height in y: 0.5 - 100 / 1000 = 0.4. A shift of one whole perimeter gives 1.25, which wraps
    // to 0.25. Without a board, or with a height of zero, there is nothing to divide by and the
    // point's own position stays. An unknown point gives an empty board name and position 0, 0.
    const Case cases[] = {
        {"on a board", QStringLiteral("Chest"), 10.0f, -100.0f, QStringLiteral("Torso"), 0.25f + 10.0f / perimeter,
         0.4f},
        {"once around", QStringLiteral("Chest"), perimeter, 0.0f, QStringLiteral("Torso"), 0.25f, 0.5f},
        {"board missing", QStringLiteral("Loose"), 10.0f, 10.0f, QStringLiteral("Nowhere"), 0.3f, 0.6f},
        {"board without height", QStringLiteral("Level"), 0.0f, 10.0f, QStringLiteral("Flat"), 0.1f, 0.2f},
        {"no such point", QStringLiteral("Knee"), 10.0f, 10.0f, QString(), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Arrangement arrangement;
        // Both values are set beforehand to tell what a placement touches: the board name must be
        // replaced, even by an empty one, while the last value is not part of the record and must
        // survive.
        arrangement.SetPanName(QStringLiteral("Old"));
        arrangement.SetLastValue(2);
        arrangement.SetFromPlacement(Record(c.point, c.dx, c.dy));
        EXPECT_EQ(arrangement.GetName(), c.point) << c.name;
        EXPECT_EQ(arrangement.GetPanName(), c.board) << c.name;
        EXPECT_NEAR(arrangement.GetPositionX(), c.x, 1e-5f) << c.name;
        EXPECT_NEAR(arrangement.GetPositionY(), c.y, 1e-5f) << c.name;
        EXPECT_EQ(arrangement.GetArrangementType(), 1) << c.name;
        EXPECT_TRUE(arrangement.IsUpDownReversed()) << c.name;
        EXPECT_FALSE(arrangement.IsLeftRightReversed()) << c.name;
        EXPECT_FLOAT_EQ(arrangement.GetOrientation(), -45.0f) << c.name;
        EXPECT_FLOAT_EQ(arrangement.GetOffset(), 12.0f) << c.name;
        EXPECT_EQ(arrangement.GetLastValue(), 2) << c.name;
    }
}

TEST_F(PacxPlacementTest, BuiltPieceTakesTheInstancePlacement)
{
    AddPan(QStringLiteral("Torso"), 1000.0f);
    AddPoint(QStringLiteral("Chest"), QStringLiteral("Torso"), 0.25f, 0.5f);
    PacxPattern entry = Entry();
    // The placement goes on the second instance, the one built below. Its shift of 100 on a board
    // 1000 high moves y from 0.5 to 0.6, and x stays put.
    entry.m_Instances[1].m_Arrangement = Record(QStringLiteral("Chest"), 0.0f, 100.0f);

    bool built = false;
    const auto pattern = Build(entry, entry.m_Instances[1], built);
    ASSERT_TRUE(built);
    const Arrangement& arrangement = pattern->GetArrangement();
    EXPECT_EQ(arrangement.GetName(), QStringLiteral("Chest"));
    EXPECT_EQ(arrangement.GetPanName(), QStringLiteral("Torso"));
    EXPECT_NEAR(arrangement.GetPositionX(), 0.25f, 1e-5f);
    EXPECT_NEAR(arrangement.GetPositionY(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(arrangement.GetOffset(), 12.0f);
}

TEST(PatternPacxBuild, PieceUnfoldsOnEachFoldLineOfItsOutline)
{
    // Drawn as the left half; line 12 is the right side at x = 100. A fold
    // line that is not on the outline is passed over.
    PacxPattern entry = Entry();
    // The unknown line comes first, so the test also shows that passing over it does not end the
    // unfolding.
    entry.m_LinkMarks = {{99}, {12}};
    testing::internal::CaptureStderr();
    bool built = false;
    const auto pattern = Build(entry, entry.m_Instances[0], built);
    // Fetched before the assertion, which could leave the test early and with the capture still
    // running.
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(built);
    EXPECT_NE(diagnostics.find("fold line 99"), std::string::npos);

    // The two corners on the fold are shared and the other two gain an image, so 4 points become
    // 6. The fold line itself disappears and the remaining 3 lines are doubled, which gives 6
    // again.
    EXPECT_EQ(pattern->GetPoints().size(), 6u);
    ASSERT_EQ(pattern->GetLines().size(), 6u);
    EXPECT_EQ(pattern->FindLineByGid(12), nullptr);
    float minimumX = 1e9f;
    float maximumX = -1e9f;
    for (const Point* point : pattern->GetPoints()) {
        minimumX = std::min(minimumX, point->m_Position.x);
        maximumX = std::max(maximumX, point->m_Position.x);
    }
    EXPECT_FLOAT_EQ(minimumX, 0.0f);
    // The corners at x = 0 land at 2 * 100 - 0 = 200.
    EXPECT_FLOAT_EQ(maximumX, 200.0f);

    // The hole gains its mirror image across x = 100, and the store owns both.
    ASSERT_EQ(pattern->GetInternalShapes().size(), 2u);
    const Shape2D* mirrored = pattern->GetInternalShapes()[1];
    // The mirrored shape has a transform of its own, so its points are taken to world space and
    // then back into the piece's space before comparing.
    mat3 toPiece;
    pattern->GetInverseWorldMatrix(toPiece);
    mat3 world;
    mirrored->GetWorldMatrix(world);
    for (const Point* point : mirrored->GetPoints()) {
        const vec2 p = toPiece.TransformPoint2D(world.TransformPoint2D(point->m_Position));
        // The hole covers x from 20 to 30, so its image across x = 100 covers 200 - 30 = 170 to
        // 200 - 20 = 180. The small margin allows for rounding in the two transforms.
        EXPECT_GE(p.x, 170.0f - 1e-3f);
        EXPECT_LE(p.x, 180.0f + 1e-3f);
    }
    EXPECT_EQ(pattern->GetAllInternalShapes().size(), 2u);
    EXPECT_TRUE(pattern->Validate(false));
}
