/*
 * Checks how an accessory's vertices are bound to the body: each gets a triangle, its foot's place
 * along two edges and its signed height over the plane. Some tests ask the maker directly, with
 * the fixture's body; others run the whole path from an accessory file to a map file, which finds
 * the body through the Library's avatar. SetBody therefore comes before either, and TearDown takes
 * the body out of the shared Library again. Expected values are worked by hand on one flat
 * triangle or taken from a search over every triangle of a lumpy ball.
 */
#include "Avatar/AccessoryMapMaker.h"
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Common/TRProgressManager.h"
#include "Core/AccessoryDocument.h"
#include "Core/AvatarTestScene.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <span>

namespace Tandrel {
namespace {

using ::Tandrel::Test::AccessoryDocument;
using ::Tandrel::Test::FillAvatarTestShape;

// A lumpy ball of triangles around the origin, radius about 100 mm, open
// at its poles so that no triangle is flat.
void FillAccessoryBall(std::vector<vec3>& positions, std::vector<std::uint32_t>& corners)
{
    // Rings 1 to 13 are made, 13 * 20 = 260 vertices, and the 12 bands between them hold 2 * 20
    // triangles each, 480 in all. The cost limits in the grid tests scale with that number.
    constexpr int kRings = 14;
    constexpr int kSegments = 20;
    positions.clear();
    corners.clear();
    for (int r = 1; r < kRings; ++r) {
        const float theta = 3.14159265f * static_cast<float>(r) / kRings;
        for (int s = 0; s < kSegments; ++s) {
            const float phi = 6.2831853f * static_cast<float>(s) / kSegments;
            // Three bumps run round the ball, so the radius lies between 85 and 115 and the
            // nearest triangle cannot be told from the direction alone. VerticesBeyondASmallOffset
            // repeats this formula to place its shoe; change both together.
            const float radius = 100.0f + 15.0f * std::sin(3.0f * phi) * std::sin(theta);
            positions.emplace_back(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                                   radius * std::sin(theta) * std::sin(phi));
        }
    }
    for (int r = 0; r + 2 < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // The segment wraps, so the last one, 19, joins segment 0 and leaves no slit. With
            // this corner order e1 x e2 points into the ball, which gives a vertex outside it a
            // negative height.
            const auto at = [](int ring, int segment) {
                return static_cast<std::uint32_t>(ring * kSegments + (segment % kSegments));
            };
            corners.insert(corners.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
            corners.insert(corners.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    }
}

// The document's avatar: a root holding "bodyShape_skin" with a skin over
// the given body, and the maker's folder of its own.
class AccessoryMapMakerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Call it at most once in a test, since it hangs the same node under the root. A failed
    // assertion in here leaves this method but not the calling test, which then goes on without an
    // avatar.
    void SetBody(const std::vector<vec3>& positions, const std::vector<std::uint32_t>& corners)
    {
        FillAvatarTestShape(m_bodyShape, positions, corners);
        ASSERT_TRUE(m_body.BindShape(m_bodyShape));
        m_bodyNode.AttachController(&m_body);
        m_root.AddChild(&m_bodyNode);
        Library::Instance().GetAvatar().SetRoot(&m_root);
    }

    void TearDown() override
    {
        // The Library outlives the fixture, so it must let go of the root before the members are
        // destroyed. The node has a parent just when SetBody got as far as linking it; tests that
        // never set a body skip the unlinking.
        Library::Instance().GetAvatar().SetRoot(nullptr);
        if (m_bodyNode.GetParent() != nullptr) {
            m_root.RemoveChild(&m_bodyNode);
            m_bodyNode.DetachController(&m_body);
        }
    }

    // The file is closed when the method returns, so the text is on disk before a maker or loader
    // opens the path.
    QString WriteAccessory(const QString& name, const QByteArray& text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Each record names the triangle the search over every triangle finds.
    void ExpectBruteForceTriangles(std::span<const vec3> points, std::span<const AccessoryMapMaker::Record> records,
                                   int offset) const
    {
        ASSERT_EQ(records.size(), points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            float s = 0.0f;
            float t = 0.0f;
            float nearest = 0.0f;
            // The search over every triangle gives the reference. The record's own triangle is
            // then measured from the same point, and its distance must equal the nearest one
            // exactly, with no tolerance; s and t serve as scratch output.
            const std::int32_t brute = m_body.FindClosestTriangle(points[k], s, t, nearest);
            const float found = m_body.ClosestPointOnTriangle(records[k].triangle, points[k], s, t);
            // Equal distances are ties that either search may break its way.
            EXPECT_TRUE(static_cast<std::int32_t>(records[k].triangle) == brute || found == nearest)
                << "offset " << offset << " vertex " << k << " record " << records[k].triangle << " h "
                << records[k].h << " brute " << brute << " at " << nearest << " found " << found;
        }
    }

    // A file that cannot be opened reads as "<missing>", so a comparison fails visibly instead of
    // taking it for an empty map.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    Transformer3D m_root{QStringLiteral("Avatar")};
    Transformer3D m_bodyNode{QStringLiteral("bodyShape_skin")};
    Shape m_bodyShape;
    // Declared after the shape it is bound to, so it is destroyed before that shape.
    SkinController m_body;
};

// A right triangle in the plane z = 0 with legs of 10 along x and y, so a record can be read off
// the point: s = x / 10, t = y / 10 and h = z.
const std::vector<vec3> kAccessoryTriangle = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0)};

// Runs the whole path from file to file. The point (2, 3, 5) gives s 0.2, t 0.3 and h 5, and the
// upper-case ending of the accessory must still be replaced by ".acc".
TEST_F(AccessoryMapMakerTest, OneVertexOverOneTriangleGivesTheExactRecord)
{
    SetBody(kAccessoryTriangle, {0, 1, 2});
    const QString path = WriteAccessory(QStringLiteral("boot_l.DAE"), AccessoryDocument({{vec3(2, 3, 5)}}));
    const AccessoryMapRun run = MakeAccessoryMap(path, AccessoryMapMaker::kDefaultOffset);
    EXPECT_TRUE(run.written);
    EXPECT_EQ(run.message, QStringLiteral("Completed."));
    EXPECT_EQ(run.mapPath, m_folder.filePath(QStringLiteral("boot_l.acc")));
    // The loader welds the corners of the one-point triangle into one vertex.
    EXPECT_EQ(Read(run.mapPath), QByteArray("VertexCount: 1\nbodyShape_skin 0 0.200000 0.300000 5.000000|^^|"));
}

TEST_F(AccessoryMapMakerTest, SidesAndFeetOutsideTheTriangleAreSigned)
{
    SetBody(kAccessoryTriangle, {0, 1, 2});
    const AccessoryMapMaker maker(m_body, AccessoryMapMaker::kDefaultOffset);
    struct Case {
        vec3 point;
        float s, t, h;
    };
    // The coordinates belong to the foot on the triangle's plane and are not clamped to the
    // triangle. So (-3, 2, 1) gives s = -0.3, and (8, 7, 0) gives s + t = 1.5, past the edge B C
    // where the sum is 1. Clamping would lose where the vertex stood.
    const Case cases[] = {
        {vec3(2, 3, 5), 0.2f, 0.3f, 5.0f},
        {vec3(2, 3, -4), 0.2f, 0.3f, -4.0f},   // below the plane
        {vec3(-3, 2, 1), -0.3f, 0.2f, 1.0f},   // left of A C
        {vec3(8, 7, 0), 0.8f, 0.7f, 0.0f},     // beyond B C
    };
    for (const Case& c : cases) {
        const AccessoryMapMaker::Record record = maker.MapVertex(c.point);
        EXPECT_EQ(record.triangle, 0u);
        EXPECT_NEAR(record.s, c.s, 1e-6f);
        EXPECT_NEAR(record.t, c.t, 1e-6f);
        EXPECT_NEAR(record.h, c.h, 1e-6f);
    }
}

TEST_F(AccessoryMapMakerTest, GridSearchFindsTheNearestTriangleAtEveryOffset)
{
    std::vector<vec3> positions;
    std::vector<std::uint32_t> corners;
    FillAccessoryBall(positions, corners);
    SetBody(positions, corners);
    // A fixed seed keeps the points the same from run to run. The range of 140 each way puts some
    // points inside the ball, some close to its surface and some well outside.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> around(-140.0f, 140.0f);
    std::vector<vec3> points;
    for (int k = 0; k < 300; ++k)
        points.emplace_back(around(random), around(random), around(random));
    points.emplace_back(5000.0f, 0.0f, 0.0f);  // far beyond every widened box
    for (const int offset : {1, 35, 200, 500}) {
        const AccessoryMapMaker maker(m_body, offset);
        // Twice as many buckets as triangles, as the nearest prime gives them.
        EXPECT_EQ(maker.GetGrid().GetTableSize(), NearestPrime(2 * static_cast<int>(m_body.GetTriangleCount())));
        EXPECT_EQ(maker.GetGrid().GetGrowthStep(), 20u);
        const std::vector<AccessoryMapMaker::Record> records = maker.MapVertices(points);
        // Asserted here as well as in the helper, because a failed assertion in the helper ends
        // just the helper and this loop would go on.
        ASSERT_EQ(records.size(), points.size());
        ExpectBruteForceTriangles(points, records, offset);
        // The far vertex is found by the grown cube or by the search over
        // every triangle; either way the whole map costs less than that search
        // for every vertex.
        EXPECT_LT(maker.GetDistanceCount(), points.size() * m_body.GetTriangleCount()) << offset;
    }
}

// The grid must earn its keep when the offset is too small to reach the vertices: the search has
// to widen round each vertex without falling back to all triangles.
TEST_F(AccessoryMapMakerTest, VerticesBeyondASmallOffsetGrowTheirSearchNotTheWholeBody)
{
    std::vector<vec3> positions;
    std::vector<std::uint32_t> corners;
    FillAccessoryBall(positions, corners);
    SetBody(positions, corners);
    // A shoe standing 5-30 mm off the body: beyond an offset of 1 mm, near
    // enough for the cells around each vertex.
    std::vector<vec3> points;
    for (int k = 0; k < 200; ++k) {
        // Theta runs from 0.4 to about 2.56, clear of the open poles, whose edges lie near 0.22
        // and 2.92. The gap below is 5 mm for k % 7 = 0 and about 26.4 mm for 6. As 17 and 7 share
        // no factor, a pair of theta and gap comes back only after 119 vertices.
        const float theta = 0.4f + 2.3f * static_cast<float>(k % 17) / 17.0f;
        const float phi = 6.2831853f * static_cast<float>(k) / 200.0f;
        const float surface = 100.0f + 15.0f * std::sin(3.0f * phi) * std::sin(theta);
        const float radius = surface + 5.0f + 25.0f * static_cast<float>(k % 7) / 7.0f;
        points.emplace_back(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                            radius * std::sin(theta) * std::sin(phi));
    }
    const AccessoryMapMaker maker(m_body, AccessoryMapMaker::kMinimumOffset);
    const std::vector<AccessoryMapMaker::Record> records = maker.MapVertices(points);
    EXPECT_EQ(maker.GetFallbackCount(), 0u);
    // A quarter of the full search: 200 vertices * 480 triangles / 4 = 24000 distances. The
    // fallback count above is checked too, since a few full searches could still fit under this
    // limit.
    EXPECT_LT(maker.GetDistanceCount(), points.size() * m_body.GetTriangleCount() / 4);
    ExpectBruteForceTriangles(points, records, AccessoryMapMaker::kMinimumOffset);
}

TEST_F(AccessoryMapMakerTest, TheBucketIsTheOneOfTheDocumentedKey)
{
    SetBody(kAccessoryTriangle, {0, 1, 2});
    // An offset of 35 adds 70 to each side of the triangle's box, which becomes 80 by 80 by 70.
    // The cell size is their mean, 230 / 3 or about 76.7.
    const AccessoryMapMaker maker(m_body, 35);
    const Voxel& grid = maker.GetGrid();
    const vec3 p(2, 3, 5);
    // The cast cuts toward zero, which differs from rounding down for negative coordinates. Here
    // 2, 3 and 5 divided by about 76.7 all give 0, so each index is minus the grid's origin on
    // that axis.
    const std::int32_t ix = static_cast<std::int32_t>(p.x / grid.GetCellSize()) - grid.GetOrigin()[0];
    const std::int32_t iy = static_cast<std::int32_t>(p.y / grid.GetCellSize()) - grid.GetOrigin()[1];
    const std::int32_t iz = static_cast<std::int32_t>(p.z / grid.GetCellSize()) - grid.GetOrigin()[2];
    // The products and differences are meant to wrap at 32 bits. Every factor is therefore cast to
    // unsigned first, negative indices included, as overflow in signed arithmetic would be
    // undefined.
    const std::uint32_t key = static_cast<std::uint32_t>(-1918454973) * static_cast<std::uint32_t>(ix) -
                              669632447u * static_cast<std::uint32_t>(iy) - 887442657u * static_cast<std::uint32_t>(iz);
    const std::span<const std::uint32_t> bucket = grid.GetBucket(key % grid.GetTableSize());
    ASSERT_EQ(bucket.size(), 1u);
    EXPECT_EQ(bucket[0], 0u);
    // The mean widened edge: (10 + 70) * 2 + 70 over three edges.
    EXPECT_FLOAT_EQ(grid.GetCellSize(), (80.0f + 80.0f + 70.0f) / 3.0f);
}

TEST_F(AccessoryMapMakerTest, EveryVertexGetsOneRecordEvenOverDegenerateTriangles)
{
    // Two degenerate triangles only: nothing to bind to, so every vertex
    // follows the ankle joint.
    SetBody({vec3(0, 0, 0), vec3(10, 0, 0), vec3(20, 0, 0), vec3(0, 0, 0)}, {0, 1, 2, 0, 3, 1});
    // Triangle 0 has its corners on one line and triangle 1 has two corners at the same place, so
    // neither has an area or a normal to measure a height along.
    const AccessoryMapMaker maker(m_body, 35);
    const std::vector<vec3> points = {vec3(1, 1, 1), vec3(2, 2, 2)};
    const std::vector<AccessoryMapMaker::Record> records = maker.MapVertices(points);
    ASSERT_EQ(records.size(), 2u);
    // An unbound vertex still takes a record, with triangle 0 and the special height as its mark.
    // Dropping it would shift the records of the vertices after it.
    for (const AccessoryMapMaker::Record& record : records) {
        EXPECT_EQ(record.triangle, 0u);
        EXPECT_EQ(record.h, AccessoryMapMaker::kUnboundHeight);
    }
}

TEST_F(AccessoryMapMakerTest, SmallMeshesStillShowTheirProgressAndEachFigureOnce)
{
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    // The Library is shared by all tests of the program, so a manager may already be there from an
    // earlier one.
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    SetBody(kAccessoryTriangle, {0, 1, 2});
    const AccessoryMapMaker maker(m_body, 35);
    library.GetProgressManager()->Begin(false);
    // The points are all alike, since just their number matters to the progress shown.
    const std::vector<vec3> few(4, vec3(1, 1, 1));
    EXPECT_EQ(maker.MapVertices(few).size(), 4u);
    const std::vector<vec3> many(60, vec3(1, 1, 1));
    EXPECT_EQ(maker.MapVertices(many).size(), 60u);
    library.GetProgressManager()->End();
    // Sixty vertices share fifteen figures, so a figure shown again for each vertex would push the
    // total above 19. The first and last entries then pin the two ends of the range.
    const QStringList calculate = displays.Log().filter(QStringLiteral("progress Calculate"));
    // 80 to 83 for four vertices; 80 to 94 once each for sixty.
    EXPECT_EQ(calculate.size(), 4 + 15) << calculate.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(calculate.first(), QStringLiteral("progress Calculate 80"));
    EXPECT_EQ(calculate.last(), QStringLiteral("progress Calculate 94"));
}

TEST(AccessoryMapPath, TheMapNeverTakesTheAccessorysName)
{
    // Only a ".dae" ending, in either case, is replaced; after any other name ".acc" is added. The
    // last case has ".dae" in a folder's name, which must stay as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/boot_l.DAE", "/a/boot_l.acc"},
        {"/a/shoes_l.dae", "/a/shoes_l.acc"},
        {"/a/boot.obj", "/a/boot.obj.acc"},
        {"/a/boot", "/a/boot.acc"},
        {"/a.dae/boot", "/a.dae/boot.acc"},
    };
    for (const auto& [accessory, map] : cases)
        EXPECT_EQ(AccessoryMapMaker::MapPathFor(QString::fromLatin1(accessory)), QString::fromLatin1(map)) << accessory;
}

TEST(AccessoryMapFormat, NumbersUseThePointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the string the pointer leads
    // to.
    const std::string restore = previous != nullptr ? previous : "C";
    // A null result means the locale is not installed and the old one stays in force. The check
    // below then still holds but proves less, which the log line at the end tells.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const AccessoryMapMaker::Record records[] = {{3, 0.5f, -0.25f, 12.0f}};
    const QByteArray text = AccessoryMapMaker::FormatMap(QStringLiteral("bodyShape_skin"), records);
    // Put back before the checks, so that nothing but FormatMap runs under the comma locale and
    // later tests do not inherit it.
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(text, QByteArray("VertexCount: 1\nbodyShape_skin 3 0.500000 -0.250000 12.000000|^^|"));
    if (!comma)
        GTEST_LOG_(INFO) << "no German locale here; the point was checked in the C locale only";
}

TEST_F(AccessoryMapMakerTest, TwoMeshesInOrderUnderOneTotalAndTheMapReadsBack)
{
    std::vector<vec3> positions;
    std::vector<std::uint32_t> corners;
    FillAccessoryBall(positions, corners);
    SetBody(positions, corners);
    // The first mesh below the ball, the second above it.
    const std::vector<vec3> first = {vec3(0, -110, 0), vec3(10, -105, 5), vec3(-5, -108, 3)};
    // Three and six vertices give the single total of 9 in the header. The two meshes lie on
    // opposite sides or inside the ball, so a mix-up of their order shows when the vertices are
    // placed again.
    const std::vector<vec3> second = {vec3(0, 112, 0), vec3(20, 90, 0), vec3(5, 95, 40),
                                      vec3(0, 0, 0),   vec3(-30, 99, 2), vec3(0, 60, 60)};
    const QString path = WriteAccessory(QStringLiteral("shoes_l.dae"), AccessoryDocument({first, second}));
    const AccessoryMapRun run = MakeAccessoryMap(path, 35);
    ASSERT_TRUE(run.written) << run.message.toStdString();
    const QByteArray text = Read(run.mapPath);
    ASSERT_TRUE(text.startsWith("VertexCount: 9\n")) << text.toStdString();
    EXPECT_EQ(text.count("|^^|"), 9);

    // The loader's reader binds one entry per vertex; each entry puts its
    // vertex back where it was, the first mesh's before the second's.
    SkinController reader;
    // The reader takes the accessory's path, not the map's, so the name the maker wrote must be
    // the one the reader looks for.
    ASSERT_TRUE(reader.LoadAccessoryMap(path));
    ASSERT_EQ(reader.GetAccessoryEntries().size(), 9u);
    const std::span<const vec3> body = m_body.GetPositions();
    for (std::size_t k = 0; k < 9; ++k) {
        const SkinController::AccessoryEntry& entry = reader.GetAccessoryEntries()[k];
        EXPECT_EQ(entry.skinId, m_body.GetId());
        const vec3& a = body[m_body.GetCorner(entry.triangle, 0)];
        const vec3 e1 = body[m_body.GetCorner(entry.triangle, 1)] - a;
        const vec3 e2 = body[m_body.GetCorner(entry.triangle, 2)] - a;
        // The normal is brought to length one because h is a distance, while e1 and e2 keep their
        // length because s and t are fractions of them. On the flat triangle, 0.2 * (10, 0, 0) +
        // 0.3 * (0, 10, 0) + 5 * (0, 0, 1) gives back (2, 3, 5).
        vec3 normal = Cross(e1, e2);
        normal.Normalize();
        const vec3 placed = a + entry.coordinates.x * e1 + entry.coordinates.y * e2 + entry.coordinates.z * normal;
        // Entries 0 to 2 must match a vertex of the first mesh and 3 to 8 one of the second. The
        // order within a mesh is not checked, and the tolerance leaves room for the rounding of
        // both text files.
        const std::vector<vec3>& mesh = k < first.size() ? first : second;
        const bool found = std::any_of(mesh.begin(), mesh.end(), [&placed](const vec3& p) {
            return std::fabs(p.x - placed.x) < 1e-2f && std::fabs(p.y - placed.y) < 1e-2f &&
                   std::fabs(p.z - placed.z) < 1e-2f;
        });
        EXPECT_TRUE(found) << k << " at " << placed.x << " " << placed.y << " " << placed.z << "\n"
                           << text.toStdString();
        // Each binding is the one the maker gives that vertex.
        const AccessoryMapMaker::Record expected = AccessoryMapMaker(m_body, 35).MapVertex(placed);
        EXPECT_EQ(entry.triangle, expected.triangle) << k;
        EXPECT_NEAR(entry.coordinates.z, expected.h, 1e-2f) << k;
    }
}

TEST_F(AccessoryMapMakerTest, FailuresSayWhyAndLeaveNoMap)
{
    // The cases build on each other: the accessory is good from the start, so the first two runs
    // can fail for want of an avatar alone. SetBody must stay after them.
    const QString good = WriteAccessory(QStringLiteral("boot_l.dae"), AccessoryDocument({{vec3(2, 3, 5)}}));
    // No avatar at all, then a body without triangles.
    AccessoryMapRun run = MakeAccessoryMap(good, 35);
    EXPECT_FALSE(run.written);
    EXPECT_TRUE(run.message.startsWith(QStringLiteral("Failed to Load"))) << run.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("boot_l.acc"))));

    // An avatar root without a node names no avatar.
    Library::Instance().GetAvatar().SetRoot(&m_root);
    EXPECT_TRUE(AccessoryMapAvatarName().isEmpty());
    run = MakeAccessoryMap(good, 35);
    EXPECT_FALSE(run.written);

    SetBody(kAccessoryTriangle, {0, 1, 2});
    EXPECT_EQ(AccessoryMapAvatarName(), QStringLiteral("bodyShape_skin"));
    // Counted once the body is in place, so the comparison at the end covers both a load that
    // fails and one that succeeds but cannot be written.
    const std::size_t controllers = Library::Instance().GetControllers().size();
    run = MakeAccessoryMap(m_folder.filePath(QStringLiteral("none.dae")), 35);
    EXPECT_FALSE(run.written);
    EXPECT_TRUE(run.message.startsWith(QStringLiteral("Failed to Load"))) << run.message.toStdString();

    // A map path that cannot be written (a folder holds the name; a folder
    // without write permission does not stop the superuser): the message
    // says so, with the path, and nothing replaces what is there.
    const QString blocked = m_folder.filePath(QStringLiteral("boot_l.acc"));
    // A folder now stands where the map would go. This has to follow the earlier check that the
    // first failed run left nothing at that path.
    ASSERT_TRUE(QDir().mkpath(blocked));
    run = MakeAccessoryMap(good, 35);
    EXPECT_FALSE(run.written);
    EXPECT_EQ(run.message, QStringLiteral("Failed to write ACC file - ") + blocked);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // What the runs loaded is gone again.
    EXPECT_EQ(Library::Instance().GetControllers().size(), controllers);
}

// Both outcomes are accepted, but each must be consistent: a written map holds a zero count and no
// records, and an unwritten one comes with the load failure message.
TEST_F(AccessoryMapMakerTest, AnAccessoryWithoutMeshesGivesTheHeaderOnly)
{
    SetBody(kAccessoryTriangle, {0, 1, 2});
    const QString path = WriteAccessory(QStringLiteral("empty.dae"), AccessoryDocument({}));
    const AccessoryMapRun run = MakeAccessoryMap(path, 35);
    // A document without nodes loads nothing at all.
    if (run.written)
        EXPECT_EQ(Read(run.mapPath), QByteArray("VertexCount: 0\n"));
    else
        EXPECT_TRUE(run.message.startsWith(QStringLiteral("Failed to Load")));
}

}  // namespace
}  // namespace Tandrel
