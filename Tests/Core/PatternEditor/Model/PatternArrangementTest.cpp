/*
 * Checks how a Pattern turns its Arrangement record into 3D points, flat or wrapped around a
 * 50-sided board, and how a PatternList moves several records together. The fixture registers one
 * board and a recording controller in the Library singleton, where a piece finds its board by
 * name. Writing the record directly moves no points; ApplyArrangement computes them, as do the
 * setters once the piece belongs to a cloth, and the controller notes the resulting pushes and
 * redraws. The Library outlives each test, so what a test adds to it must be taken out again. The
 * last tests cover placement by GenerateMesh.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/ClothPreparationFixture.h"
#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "Common/AmxRecords.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Tandrel;

namespace {

constexpr float kArrangementPi = std::numbers::pi_v<float>;
constexpr float kRadius = 100.0f;
constexpr float kOffset = 20.0f;
constexpr float kHeight = 1000.0f;
// The board's cross-section is a regular 50-gon: its perimeter and the
// distance of its chord midpoints from the axis, for a radius r.
float PolygonPerimeter(float r)
{
    // For r = 120 the 50 chords add up to 753.5, a little less than the circle's 754.0. The
    // expected spiral depths divide by this length, so using 2 pi r instead would shift them.
    return 50.0f * 2.0f * r * std::sin(kArrangementPi / 50.0f);
}
float ChordMidpointDistance(float r)
{
    // The smallest distance from the axis to the board's surface; the corners lie at r itself. For
    // r = 120 it is 119.76. Position 0.25 falls on such a midpoint because 0.25 * 50 = 12.5,
    // halfway along a chord.
    return r * std::cos(kArrangementPi / 50.0f);
}
float AxisDistance(const vec3& p)
{
    // y is left out because the board stands along the world y axis.
    return std::hypot(p.x, p.z);
}

// Records what the pieces ask of the controller.
class RecordingController : public ClothController {
public:
    void PushPatternPositions(int32_t position, bool release, bool updateNormals) override
    {
        m_pushes.push_back(position);
        // Checked on each push, so a test that merely counts pushes also fails when a piece stops
        // asking for release or for new normals.
        EXPECT_TRUE(release);
        EXPECT_TRUE(updateNormals);
    }
    void UpdateRenderShapesIfShown() override { ++m_renderUpdates; }

    // Kept in the order of the calls; a position is the piece's index in the controller's pattern
    // list.
    std::vector<int32_t> m_pushes;
    int m_renderUpdates = 0;
};

// A 200 x 20 strip meshed with vertices every 50 mm along both long sides,
// a board "Torso" of radius 100 around the world y axis, and a cloth
// controller that lists the strip.
class PatternArrangementTest : public ::testing::Test {
protected:
    PatternArrangementTest()
        : m_pattern(std::vector<vec2>{vec2(0, 0), vec2(200, 0), vec2(200, 20), vec2(0, 20)})
    {
        for (float y : {0.0f, 20.0f}) {
            // Steps of 50 are exact in float, so the loop reaches 200 and yields five vertices a
            // row: 0 to 4 at y = 0 and 5 to 9 at y = 20. The tests depend on this numbering; 2 and
            // 7 are the middle pair, whose mean is the strip's centre.
            for (float x = 0.0f; x <= 200.0f; x += 50.0f)
                m_pattern.m_Positions.emplace_back(x, y);
        }
        // The positions are filled in by hand rather than by GenerateMesh, so the separate count
        // has to be brought into step here.
        m_pattern.m_VertexCount = static_cast<uint32_t>(m_pattern.m_Positions.size());
        m_pan.SetName(QStringLiteral("Torso"));
        m_pan.SetHeight(kHeight);
        m_pan.SetRadiusX(kRadius);
        m_pan.SetRadiusY(kRadius);
    }

    void SetUp() override
    {
        // The library holds a pointer to the fixture's own member, not a copy, so a test can still
        // change the radii through m_pan after registration.
        Library::Instance().GetPans().push_back(&m_pan);
        m_controller = new RecordingController;
        Library::Instance().AddController(m_controller);
    }

    // Undoes the registrations while the fixture's members still exist; otherwise the library
    // would keep pointers to a destroyed board and destroyed points. The controller lets go of its
    // pieces, and the piece of its controller, before the controller leaves the library.
    void TearDown() override
    {
        Library& library = Library::Instance();
        std::erase(library.GetPans(), &m_pan);
        for (Arrangement* point : m_points)
            std::erase(library.GetArrangements(), point);
        m_controller->GetPatterns().clear();
        m_pattern.SetClothController(nullptr);
        library.RemoveController(m_controller);
    }

    // Links both ways: the list gives a piece the index it pushes with, the pointer makes it count
    // as part of the cloth. The order of calls therefore decides the index.
    void PutInCloth(Pattern& pattern)
    {
        m_controller->GetPatterns().push_back(&pattern);
        pattern.SetClothController(m_controller);
    }

    // An arrangement on the board at (0.25, 0.1), 20 mm outside it.
    static Arrangement OnTorso(int32_t type)
    {
        Arrangement a;
        a.SetPanName(QStringLiteral("Torso"));
        a.SetArrangementType(type);
        a.SetPositionX(0.25f);
        a.SetPositionY(0.1f);
        a.SetOffset(kOffset);
        return a;
    }

    // Overwrites the whole record, bypassing SetArrangement, which copies just part of it and
    // resets the placement matrix. The matrix and the 3D points stay as they were until a
    // placement call follows.
    void Arrange(const Arrangement& a) { m_pattern.GetArrangement() = a; }

    Arrangement* AddLibraryPoint(const QString& name, float positionX)
    {
        auto point = std::make_unique<Arrangement>(OnTorso(0));
        point->SetName(name);
        point->SetPositionX(positionX);
        m_points.push_back(point.get());
        // The library gets a raw pointer while m_pointStore keeps ownership. Moving the
        // unique_ptr, or growing the store, does not move the Arrangement itself, so the pointer
        // stays valid until TearDown erases it.
        Library::Instance().GetArrangements().push_back(point.get());
        m_pointStore.push_back(std::move(point));
        return m_points.back();
    }

    // at() throws when no placement has filled the points yet, so such a test fails instead of
    // reading past the end.
    vec3 Point(size_t vertex) const { return m_pattern.GetPositions3D().at(vertex); }

    Pattern m_pattern;
    Pan m_pan;
    RecordingController* m_controller = nullptr;
    std::vector<Arrangement*> m_points;
    std::vector<std::unique_ptr<Arrangement>> m_pointStore;
};

// Compares each component on its own, in mm. Failures are reported at these lines, so loops add a
// SCOPED_TRACE to tell which case was running.
void ExpectArrangementNear(const vec3& actual, const vec3& expected, float tolerance = 1e-2f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Vertex 8 is (150, 20): 50 right of and 10 above the strip's centre (100, 10).
constexpr size_t kRightTopVertex = 8;

}  // namespace

TEST_F(PatternArrangementTest, WithoutABoardThePlacementMatrixAloneLaysThePieceFlat)
{
    // An empty name and a name no board carries must behave alike. The record asks for the curved
    // type 1, yet without a board there is nothing to wrap around and the piece stays flat.
    for (const QString& panName : {QString(), QStringLiteral("Nowhere")}) {
        Arrangement a = OnTorso(1);
        a.SetPanName(panName);
        Arrange(a);
        m_pattern.SetPlacementMatrix(mat4::Translation(vec3(10, 20, 30)));
        m_pattern.ApplyArrangement(false);
        ASSERT_EQ(m_pattern.GetPositions3D().size(), 10u);
        // The strip is centred first and then moved by the matrix: vertex 0 is (-100, -10) from
        // the centre and ends at (-90, 10, 30).
        ExpectArrangementNear(Point(0), vec3(-100 + 10, -10 + 20, 30));
        ExpectArrangementNear(Point(kRightTopVertex), vec3(50 + 10, 10 + 20, 30));
    }
    // The flat flag ignores a board that exists.
    Arrange(OnTorso(1));
    // The matrix from the loop is still set, so vertex 8 lands where it did without a board: (50,
    // 10) plus (10, 20, 30) gives (60, 30, 30).
    m_pattern.ApplyArrangement(true);
    ExpectArrangementNear(Point(kRightTopVertex), vec3(60, 30, 30));
    // Outside the cloth nothing reaches the solver.
    EXPECT_TRUE(m_controller->m_pushes.empty());
}

TEST_F(PatternArrangementTest, FlatPlacementLiesInTheFrameAtThePointWithOrientationAndReversals)
{
    // The point 0.25 of the way round the enlarged board lies on the +x side:
    // frame x axis -z, y axis up, outward +x.
    const float out = ChordMidpointDistance(kRadius + kOffset);
    // Position y is a fraction of the board's height, here 0.1 * 1000 = 100 mm.
    const float h0 = 0.1f * kHeight;
    struct Case {
        float orientation;
        bool leftRight;
        bool upDown;
        vec2 inFrame;  // where (50, 10) from the centre lands in the frame
    };
    const Case cases[] = {
        {0.0f, false, false, vec2(50, 10)},
        {0.0f, true, false, vec2(-50, 10)},
        {0.0f, false, true, vec2(50, -10)},
        {90.0f, false, false, vec2(10, -50)},  // a quarter turn clockwise
    };
    for (const Case& c : cases) {
        Arrangement a = OnTorso(0);
        a.SetOrientation(c.orientation);
        a.SetLeftRightReversed(c.leftRight);
        a.SetUpDownReversed(c.upDown);
        Arrange(a);
        m_pattern.ApplyArrangement(false);
        SCOPED_TRACE(c.orientation);
        // The frame's x axis is world -z, hence the sign change. In the quarter-turn case (50, 10)
        // becomes (10, -50) in the frame, which is (119.76, 50, -10) in the world.
        ExpectArrangementNear(Point(kRightTopVertex), vec3(out, h0 + c.inFrame.y, -c.inFrame.x));
    }
    // The last case left the orientation at 90, for which the index reads 270, so the two numbers
    // are not interchangeable.
    EXPECT_EQ(m_pattern.GetArrangementOrientationIndex(), 270);
}

TEST_F(PatternArrangementTest, FlatPlacementCarriesThePlacementMatrixInsideTheFrame)
{
    Arrange(OnTorso(0));
    m_pattern.SetPlacementMatrix(mat4::Translation(vec3(0, 0, 5)));  // 5 mm further out
    m_pattern.ApplyArrangement(false);
    // The matrix acts before the frame does, so its z of 5 points outward along world x and gives
    // 124.76. Applied in world space it would have changed z to -45 instead.
    ExpectArrangementNear(Point(kRightTopVertex), vec3(ChordMidpointDistance(kRadius + kOffset) + 5, 110, -50));
}

TEST_F(PatternArrangementTest, CurvedPlacementWrapsTheStripOntoTheEnlargedBoard)
{
    Arrange(OnTorso(1));
    m_pattern.ApplyArrangement(false);
    const float r = kRadius + kOffset;
    for (size_t v = 0; v < 10; ++v) {
        SCOPED_TRACE(v);
        // The surface is a polygon, so a wrapped vertex lies between the chord midpoint at 119.76
        // and the corner at 120, depending on where along a chord it falls.
        EXPECT_GE(AxisDistance(Point(v)), ChordMidpointDistance(r) - 1e-2f);
        EXPECT_LE(AxisDistance(Point(v)), r + 1e-2f);
        // Wrapping bends the strip around the axis only; heights stay 10 below and above the
        // point's 100.
        EXPECT_NEAR(Point(v).y, v < 5 ? 90.0f : 110.0f, 1e-3f);
    }
    // Neighbours 50 mm apart in the plane stay about 50 mm apart on the board.
    for (size_t v = 0; v + 1 < 5; ++v) {
        const vec3 d = Point(v + 1) - Point(v);
        // The 50 mm are measured along the board, while this is the straight line between the
        // ends. On a circle of radius 120 it would be 2 * 120 * sin(50 / 240), about 49.6, so the
        // length may shrink slightly but not grow.
        EXPECT_GT(d.Length(), 49.0f);
        EXPECT_LE(d.Length(), 50.01f);
    }
    // The strip's centre sits on the arrangement point, its right end
    // wraps towards -z (the frame's x axis).
    ExpectArrangementNear((Point(2) + Point(7)) * 0.5f, vec3(ChordMidpointDistance(r), 100, 0));
    // The ends are 100 mm from the centre, about 0.83 rad around the board, which puts them near z
    // = -89 and z = 89. The loose bounds just settle the direction of the wrap.
    EXPECT_LT(Point(4).z, -40.0f);
    EXPECT_GT(Point(0).z, 40.0f);
}

TEST_F(PatternArrangementTest, CurvedPlacementWiderThanTheBoardWrapsAroundIt)
{
    m_pan.SetRadiusX(10.0f);
    m_pan.SetRadiusY(10.0f);
    Arrangement a = OnTorso(1);
    a.SetOffset(0.0f);  // perimeter about 62.8 mm, the strip is 200 mm long
    Arrange(a);
    m_pattern.ApplyArrangement(false);
    // 200 mm is a little over three turns, so positions along the board run past one perimeter and
    // below zero. The points must still be finite and on the board.
    for (size_t v = 0; v < 10; ++v) {
        EXPECT_TRUE(std::isfinite(Point(v).x));
        EXPECT_LE(AxisDistance(Point(v)), 10.0f + 1e-3f);
    }
}

TEST_F(PatternArrangementTest, LeftRightReversalMirrorsACurvedPlacement)
{
    Arrange(OnTorso(1));
    m_pattern.ApplyArrangement(false);
    // Copied, since the next ApplyArrangement replaces the piece's points.
    const std::vector<vec3> plain = m_pattern.GetPositions3D();
    Arrangement a = OnTorso(1);
    a.SetLeftRightReversed(true);
    Arrange(a);
    m_pattern.ApplyArrangement(false);
    for (size_t v = 0; v < 5; ++v)
        ExpectArrangementNear(Point(v), plain[4 - v]);
}

TEST_F(PatternArrangementTest, SpiralTypesSinkTheStripFromOneEnd)
{
    Arrange(OnTorso(1));
    m_pattern.ApplyArrangement(false);
    const std::vector<vec3> even = m_pattern.GetPositions3D();
    const float perimeter = PolygonPerimeter(kRadius + kOffset);
    struct Case {
        int32_t spiral;
        size_t surfaceVertex;  // stays on the board
        size_t deepestVertex;  // 200 mm away along the board
    };
    // The two types differ in the end that stays on the surface: vertex 0 for kSpiralDown, vertex
    // 4 for kSpiralUp.
    for (const Case& c : {Case{Arrangement::kSpiralDown, 0, 4}, Case{Arrangement::kSpiralUp, 4, 0}}) {
        SCOPED_TRACE(c.spiral);
        Arrangement a = OnTorso(1);
        a.SetSpiralType(c.spiral);
        Arrange(a);
        m_pattern.ApplyArrangement(false);
        ExpectArrangementNear(Point(c.surfaceVertex), even[c.surfaceVertex], 1e-3f);
        // The depth grows linearly by 10 mm per full perimeter. At 200 mm that is 10 * 200 /
        // 753.5, about 2.65 mm, and half as much at the centre. The even placement is subtracted
        // so that the polygon's own variation in radius cancels out.
        EXPECT_NEAR(AxisDistance(even[c.deepestVertex]) - AxisDistance(Point(c.deepestVertex)),
                    10.0f * 200.0f / perimeter, 1e-2f);
        EXPECT_NEAR(AxisDistance(even[2]) - AxisDistance(Point(2)), 10.0f * 100.0f / perimeter, 1e-2f);
    }
}

TEST_F(PatternArrangementTest, APieceOfTheClothPushesItsNewPointsIntoTheSolver)
{
    Pattern other;
    // Listed first, so that the arranged piece has index 1 and a push that always used 0 would be
    // noticed.
    PutInCloth(other);
    PutInCloth(m_pattern);
    Arrange(OnTorso(0));
    m_pattern.ApplyArrangement(false);
    EXPECT_EQ(m_controller->m_pushes, std::vector<int32_t>{1});
}

TEST_F(PatternArrangementTest, SetArrangementCopiesOnlyThePlacementAndReplacesPiecesOfTheCloth)
{
    // Differs from the point below in board, type, orientation, spiral and reversal, so each check
    // shows which side a value came from.
    Arrangement own = OnTorso(1);
    own.SetPanName(QString());
    own.SetOrientation(30.0f);
    own.SetSpiralType(Arrangement::kSpiralUp);
    Arrange(own);
    m_pattern.SetPlacementMatrix(mat4::Translation(vec3(1, 2, 3)));

    Arrangement point = OnTorso(0);
    point.SetName(QStringLiteral("Front"));
    point.SetOrientation(90.0f);
    point.SetLeftRightReversed(true);
    m_pattern.SetArrangement(point);
    // Outside the cloth only the record changes.
    EXPECT_EQ(m_pattern.GetArrangementName(), QStringLiteral("Front"));
    EXPECT_EQ(m_pattern.GetArrangement().GetPanName(), QStringLiteral("Torso"));
    EXPECT_EQ(m_pattern.GetArrangementType(), 1);
    EXPECT_EQ(m_pattern.GetArrangementOrientation(), 30.0f);
    EXPECT_FALSE(m_pattern.IsArrangementLeftRightReversed());
    EXPECT_EQ(m_pattern.GetArrangementSpiralType(), Arrangement::kSpiralUp);
    // Assigning a point drops the manual shift, which was relative to the previous placement.
    EXPECT_EQ(m_pattern.GetPlacementMatrix(), mat4());
    EXPECT_TRUE(m_pattern.GetPositions3D().empty());
    EXPECT_EQ(m_controller->m_renderUpdates, 0);

    PutInCloth(m_pattern);
    m_pattern.SetDraped(true);
    // Unlike SetArrangement, this takes the matrix along with the point. In the cloth it also lays
    // the piece out at once: the draped state ends, and one push and one redraw follow.
    m_pattern.SetPlacement(point, mat4::Translation(vec3(0, 0, 7)));
    EXPECT_FALSE(m_pattern.IsDraped());
    EXPECT_EQ(m_pattern.GetPlacementMatrix(), mat4::Translation(vec3(0, 0, 7)));
    EXPECT_EQ(m_pattern.GetPositions3D().size(), 10u);
    EXPECT_EQ(m_controller->m_pushes.size(), 1u);
    EXPECT_EQ(m_controller->m_renderUpdates, 1);
}

TEST_F(PatternArrangementTest, SettersReplaceThePiece)
{
    PutInCloth(m_pattern);
    Arrange(OnTorso(0));
    m_pattern.SetArrangementOffset(40.0f);
    // The new offset replaces the old one rather than adding to it: the enlarged radius is 140,
    // its chord midpoint 139.72.
    ExpectArrangementNear((Point(2) + Point(7)) * 0.5f, vec3(ChordMidpointDistance(kRadius + 40.0f), 100, 0));
    m_pattern.SetArrangementLeftRightReverse(true);
    m_pattern.SetArrangementUpDownReverse(true);
    // Both reversals turn (50, 10) into (-50, -10), hence z = 50 and y = 100 - 10 = 90.
    ExpectArrangementNear(Point(kRightTopVertex), vec3(ChordMidpointDistance(kRadius + 40.0f), 90, 50));
    // One redraw per setter; direct writes through Arrange do not count.
    EXPECT_EQ(m_controller->m_renderUpdates, 3);
}

TEST_F(PatternArrangementTest, ResettingTheArrangementOfAPieceOfTheClothPlacesItInFrontOfTheAvatar)
{
    Arrangement a = OnTorso(0);
    a.SetOrientation(45.0f);
    Arrange(a);
    m_pattern.ResetArrangement();  // not in the cloth: nothing happens
    EXPECT_EQ(m_pattern.GetArrangement().GetPanName(), QStringLiteral("Torso"));

    PutInCloth(m_pattern);
    m_pattern.SetDraped(true);
    m_pattern.ResetArrangement();
    EXPECT_FALSE(m_pattern.IsDraped());
    EXPECT_TRUE(m_pattern.GetArrangement().GetPanName().isEmpty());
    EXPECT_EQ(m_pattern.GetArrangementName(), QStringLiteral("Arrangement Point"));
    EXPECT_EQ(m_pattern.GetArrangementOrientation(), 0.0f);
    // No avatar is loaded: its centre is the origin, the piece stands 200 mm before it.
    ExpectArrangementNear(Point(kRightTopVertex), vec3(150, 20, 200));
    EXPECT_EQ(m_controller->m_pushes.size(), 1u);
}

TEST_F(PatternArrangementTest, TheFlatPieceStandsInFrontOfTheLoadedAvatarsCentre)
{
    Transformer3D root;
    SkinController body;
    body.SetBoundingBox(vec3(-300, 0, 0), vec3(100, 1800, 300));  // centre (-100, 900, 150)
    root.AttachController(&body);
    Avatar& avatar = Library::Instance().GetAvatar();
    avatar.SetRoot(&root);

    PutInCloth(m_pattern);
    m_pattern.ResetArrangement();
    // Sideways and in depth the piece follows the avatar; its height stays the pattern's.
    ExpectArrangementNear(Point(kRightTopVertex), vec3(50, 20, 350));

    // The root and the controller are locals, so the shared avatar must let go of them before they
    // are destroyed.
    avatar.SetRoot(nullptr);
    root.DetachController(&body);
}

TEST_F(PatternArrangementTest, ReapplyingRestoresTheArrangedPointsOfAPieceOfTheCloth)
{
    Arrange(OnTorso(0));
    // Outside the cloth this does nothing, even though a board is assigned.
    m_pattern.ReapplyArrangement();
    EXPECT_TRUE(m_pattern.GetPositions3D().empty());
    PutInCloth(m_pattern);
    m_pattern.SetDraped(true);
    m_pattern.ReapplyArrangement();
    EXPECT_FALSE(m_pattern.IsDraped());
    ExpectArrangementNear(Point(kRightTopVertex), vec3(ChordMidpointDistance(kRadius + kOffset), 110, -50));
}

TEST_F(PatternArrangementTest, ArrangementFrameIgnoresTypeOrientationAndPlacement)
{
    // Without a board the frame is the identity, so callers get a usable matrix in that case too.
    EXPECT_EQ(m_pattern.GetArrangementFrame(), mat4());  // unassigned
    Arrangement a = OnTorso(1);
    a.SetOrientation(60.0f);
    a.SetUpDownReversed(true);
    Arrange(a);
    m_pattern.SetPlacementMatrix(mat4::Translation(vec3(9, 9, 9)));
    const mat4 frame = m_pattern.GetArrangementFrame();
    // The point itself, at 0.1 of the height and on the chord midpoint; the matrix's shift by 9 is
    // absent. The next two checks show that the frame's x runs along world -z and its z points
    // outward.
    ExpectArrangementNear(frame.GetTranslation(), vec3(ChordMidpointDistance(kRadius + kOffset), 100, 0));
    ExpectArrangementNear(frame.TransformDirection(vec3(1, 0, 0)), vec3(0, 0, -1), 1e-4f);
    ExpectArrangementNear(frame.TransformDirection(vec3(0, 0, 1)), vec3(1, 0, 0), 1e-4f);
}

TEST_F(PatternArrangementTest, ArrangementPointIndexFindsLibraryPointsByName)
{
    AddLibraryPoint(QStringLiteral("Back"), 0.75f);
    AddLibraryPoint(QStringLiteral("Front"), 0.25f);
    // Counted back from the end because the library's list is shared and may already hold other
    // points before these two.
    const auto firstIndex = static_cast<int32_t>(Library::Instance().GetArrangements().size()) - 2;
    // -1 stands for a piece whose arrangement name matches no library point.
    EXPECT_EQ(m_pattern.GetArrangementPointIndex(), -1);
    m_pattern.SetArrangementPointIndex(firstIndex + 1);
    EXPECT_EQ(m_pattern.GetArrangementName(), QStringLiteral("Front"));
    EXPECT_EQ(m_pattern.GetArrangementPointIndex(), firstIndex + 1);
    // Past the list: "not assigned".
    m_pattern.SetArrangementPointIndex(firstIndex + 2);
    EXPECT_TRUE(m_pattern.GetArrangement().GetPanName().isEmpty());
    EXPECT_EQ(m_pattern.GetArrangementName(), QStringLiteral("Arrangement Point"));
}

TEST_F(PatternArrangementTest, MovingASelectionKeepsItsLayoutAroundTheNewMean)
{
    Pattern a;
    Pattern b;
    PatternList list(false);
    list.push_back(&a);
    list.push_back(&b);
    list.push_back(&m_pattern);
    // Eighths are exact in float. Their mean is 0.25, so moving the selection to 0.5 adds 0.25 to
    // each piece, and moving it back restores the values.
    const float xs[] = {0.125f, 0.25f, 0.375f};
    for (size_t i = 0; i < 3; ++i) {
        list[i]->GetArrangement().SetPositionX(xs[i]);
        list[i]->GetArrangement().SetOffset(static_cast<float>(i) * 10.0f);
        list[i]->SetPlacementMatrix(mat4::Translation(vec3(1, 1, 1)));
    }
    list.MoveArrangementPositionX(0.5f);
    EXPECT_FLOAT_EQ(a.GetArrangementPositionX(), 0.375f);
    EXPECT_FLOAT_EQ(b.GetArrangementPositionX(), 0.5f);
    EXPECT_FLOAT_EQ(m_pattern.GetArrangementPositionX(), 0.625f);
    // The move also clears the manual shift set above.
    EXPECT_EQ(a.GetPlacementMatrix(), mat4());
    list.MoveArrangementPositionX(0.25f);
    EXPECT_FLOAT_EQ(a.GetArrangementPositionX(), 0.125f);
    EXPECT_FLOAT_EQ(m_pattern.GetArrangementPositionX(), 0.375f);
    list.MoveArrangementOffset(0.0f);
    // Offsets 0, 10 and 20 have the mean 10, so a new mean of 0 gives -10, 0 and 10; negative
    // offsets are not clamped.
    EXPECT_FLOAT_EQ(a.GetArrangementOffset(), -10.0f);
    EXPECT_FLOAT_EQ(m_pattern.GetArrangementOffset(), 10.0f);

    PatternList empty(false);
    empty.MoveArrangementPositionY(0.5f);  // nothing to move, no division by zero
}

TEST_F(PatternArrangementTest, PlacingOnAPointKeepsTheLayoutAlongACommonBoard)
{
    Pan arm;
    arm.SetName(QStringLiteral("Arm"));
    arm.SetRadiusX(40.0f);
    arm.SetRadiusY(40.0f);
    arm.SetHeight(500.0f);
    Library::Instance().GetPans().push_back(&arm);

    Pattern other;
    PatternList list(false);
    list.push_back(&m_pattern);
    list.push_back(&other);
    Arrangement first = OnTorso(1);
    first.SetPositionX(0.1f);
    first.SetPositionY(0.2f);
    first.SetOffset(5.0f);
    Arrange(first);
    Arrangement second = first;
    second.SetPositionX(0.2f);
    second.SetPositionY(0.4f);
    second.SetOffset(8.0f);
    other.GetArrangement() = second;
    // Both records name the same board, and the result is the library's own entry, so the pointers
    // can be compared.
    ASSERT_EQ(list.FindCommonPan(), &m_pan);

    Arrangement target;
    target.SetName(QStringLiteral("Sleeve"));
    target.SetPanName(QStringLiteral("Arm"));
    target.SetArrangementType(0);
    target.SetOrientation(90.0f);
    target.SetPositionX(0.5f);
    target.SetPositionY(0.0f);
    target.SetOffset(3.0f);
    list.PlaceOnArrangementPoint(target);

    // 0.1 of the torso's perimeter either side of the mean, measured in mm
    // and re-expressed on the arm.
    const float torso = m_pan.GetPerimeter();
    // Positions 0.1 and 0.2 lie 0.05 either side of their mean. The radii 100 and 40 give a
    // perimeter ratio of 2.5, so the pieces end up 0.125 either side of 0.5, at 0.375 and 0.625.
    const float half = 0.05f * torso / arm.GetPerimeter();
    EXPECT_NEAR(m_pattern.GetArrangementPositionX(), 0.5f - half, 1e-5f);
    EXPECT_NEAR(other.GetArrangementPositionX(), 0.5f + half, 1e-5f);
    // Heights convert the same way: 0.1 of 1000 mm is 100 mm, which is 0.2 of the arm's 500 mm.
    // Results below zero are kept.
    EXPECT_NEAR(m_pattern.GetArrangementPositionY(), -0.1f * kHeight / 500.0f, 1e-5f);
    EXPECT_NEAR(other.GetArrangementPositionY(), 0.1f * kHeight / 500.0f, 1e-5f);
    // Offsets follow the smallest one, not the mean: 5 lands on the target's 3, and 8 stays 3 mm
    // further out at 6.
    EXPECT_FLOAT_EQ(m_pattern.GetArrangementOffset(), 3.0f);
    EXPECT_FLOAT_EQ(other.GetArrangementOffset(), 6.0f);
    EXPECT_EQ(other.GetArrangement().GetPanName(), QStringLiteral("Arm"));
    EXPECT_EQ(other.GetArrangementName(), QStringLiteral("Sleeve"));
    // The target's shape style and orientation stay behind.
    EXPECT_EQ(other.GetArrangementType(), 1);
    EXPECT_EQ(other.GetArrangementOrientation(), 0.0f);

    // The arm is local to this test and TearDown knows nothing of it, so it has to leave the
    // shared list here.
    std::erase(Library::Instance().GetPans(), &arm);
}

TEST_F(PatternArrangementTest, PlacingOnAPointWithoutACommonBoardUsesThePiecesBoxes)
{
    Pattern other;
    other.GetArrangement().SetOffset(50.0f);  // unassigned: no board
    PatternList list(false);
    list.push_back(&m_pattern);
    list.push_back(&other);
    Arrange(OnTorso(0));
    EXPECT_EQ(list.FindCommonPan(), nullptr);

    Arrangement target = OnTorso(0);
    target.SetPositionX(0.5f);
    target.SetOffset(4.0f);
    // Pieces outside the cloth count as boxed at the origin: all land on the point.
    list.PlaceOnArrangementPoint(target);
    for (const Pattern* p : {&m_pattern, &other}) {
        EXPECT_FLOAT_EQ(p->GetArrangementPositionX(), 0.5f);
        EXPECT_NEAR(p->GetArrangementPositionY(), 0.1f, 1e-6f);
        // The old offsets of 20 and 50 are dropped; without a common board their difference is not
        // carried over.
        EXPECT_FLOAT_EQ(p->GetArrangementOffset(), 4.0f);
    }
}

TEST_F(PatternArrangementTest, PlacingOnAPointDoesNothingForAnEmptyListOrATargetWithoutBoard)
{
    PatternList empty(false);
    empty.PlaceOnArrangementPoint(OnTorso(0));
    EXPECT_EQ(empty.FindCommonPan(), nullptr);

    PatternList list(false);
    list.push_back(&m_pattern);
    Arrangement target = OnTorso(0);
    target.SetPanName(QStringLiteral("Nowhere"));
    list.PlaceOnArrangementPoint(target);
    EXPECT_TRUE(m_pattern.GetArrangement().GetPanName().isEmpty());
}

TEST_F(PatternArrangementTest, ImportedRecordsAssignPointsOffsetsAndOrientations)
{
    AddLibraryPoint(QStringLiteral("Front"), 0.25f);
    m_pattern.SetGID(77);
    Pattern other;
    other.SetGID(78);
    PatternList list(false);
    list.push_back(&m_pattern);
    list.push_back(&other);

    AmxArrangement record;
    record.m_GID = 77;
    record.m_Placement = QStringLiteral("Front");
    record.m_Offset = 60;
    record.m_Orientation = 45.0f;
    AmxArrangement unknownPiece = record;
    // No piece in the list has this id, so the record has to be skipped without disturbing the
    // others.
    unknownPiece.m_GID = 99;
    AmxArrangement unknownPoint = record;
    unknownPoint.m_GID = 78;
    unknownPoint.m_Placement = QStringLiteral("Nowhere");
    list.ApplyImportedArrangements({record, unknownPiece, unknownPoint});

    EXPECT_EQ(m_pattern.GetArrangementName(), QStringLiteral("Front"));
    // The record's 60 is not stored as it stands; the arrangement reads 20 afterwards.
    EXPECT_FLOAT_EQ(m_pattern.GetArrangementOffset(), 20.0f);
    EXPECT_FLOAT_EQ(m_pattern.GetArrangementOrientation(), 45.0f);
    // The piece was found but the point was not, so its arrangement keeps the default name.
    EXPECT_EQ(other.GetArrangementName(), QStringLiteral("Arrangement Point"));
}

namespace {

// A 200 x 100 piece prepared for meshing as the cloth preparation does it.
Pattern& PreparedRectangle(Tandrel::Test::PreparationScene& scene)
{
    // The piece is reached through a reference obtained from the scene, so callers keep the scene
    // alive while they use it. The checks below are EXPECT rather than ASSERT because a fatal
    // GoogleTest assertion needs a function returning void.
    Pattern& pattern = scene.AddPattern({vec2(0, 0), vec2(200, 0), vec2(200, 100), vec2(0, 100)});
    EXPECT_TRUE(pattern.SetMeshResolution(25.0f));
    pattern.UpdateGeometry(false);
    pattern.CollectSegmentBreakParameters();
    pattern.RebuildSegments(scene.m_Sets);
    EXPECT_TRUE(pattern.BindSegmentsToLines());
    pattern.UpdateSegmentPointCounts();
    EXPECT_TRUE(pattern.BuildBoundaryPoints());
    pattern.RebuildLineSegmentLists();
    EXPECT_TRUE(scene.Normalize(pattern));
    pattern.MarkExcludedInternalSegments();
    return pattern;
}

}  // namespace

TEST_F(PatternArrangementTest, AFirstMeshWithoutAPointStandsInFrontOfTheAvatar)
{
    Tandrel::Test::PreparationScene scene;
    Pattern& pattern = PreparedRectangle(scene);
    Arrangement stale = OnTorso(0);
    // Without a board name the record counts as unassigned, although its other fields are filled.
    // The orientation of 30 is there to prove that the first placement resets them.
    stale.SetPanName(QString());
    stale.SetOrientation(30.0f);
    pattern.GetArrangement() = stale;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    EXPECT_FALSE(pattern.NeedsInitialPlacement());
    EXPECT_EQ(pattern.GetArrangementOrientation(), 0.0f);  // reset with the placement
    ASSERT_FALSE(pattern.GetPositions3D().empty());
    for (size_t v = 0; v < pattern.GetPositions3D().size(); ++v) {
        // Mesh and 3D positions share their indices. With no avatar loaded, the piece keeps its
        // plane coordinates and stands at z = 200.
        const vec2& p = pattern.GetMeshPositions()[v];
        ExpectArrangementNear(pattern.GetPositions3D()[v], vec3(p.x, p.y, 200.0f), 1e-3f);
    }
}

TEST_F(PatternArrangementTest, AFirstMeshOnAnAssignedPointLiesOnTheBoard)
{
    Tandrel::Test::PreparationScene scene;
    Pattern& pattern = PreparedRectangle(scene);
    pattern.GetArrangement() = OnTorso(0);
    // With the second argument false, the first mesh respects the assigned point instead of
    // resetting it.
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    EXPECT_EQ(pattern.GetArrangement().GetPanName(), QStringLiteral("Torso"));
    ASSERT_FALSE(pattern.GetPositions3D().empty());
    // Flat on the board's +x side: every vertex in the plane there.
    for (const vec3& p : pattern.GetPositions3D())
        EXPECT_NEAR(p.x, ChordMidpointDistance(kRadius + kOffset), 1e-2f);

    // Forcing the placement forgets the point.
    ASSERT_TRUE(pattern.GenerateMesh(false, true));
    EXPECT_TRUE(pattern.GetArrangement().GetPanName().isEmpty());
    EXPECT_NEAR(pattern.GetPositions3D().front().z, 200.0f, 1e-3f);
}
