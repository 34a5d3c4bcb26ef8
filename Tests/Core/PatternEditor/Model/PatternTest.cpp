/*
 * Checks a single piece outside any simulation: its starting values, copying, texture mapping,
 * flags, measures of its 3D points, and rotation. The tests share a 200 by 500 rectangle, and
 * those that need triangles lay two over its corners. New pieces take the particle distance, and
 * copied pins their numbers, from the process-wide Library, so the fixture saves both values
 * before a test and puts them back afterwards.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tandrel;

namespace {

// The corners run counterclockwise with y upwards; the expected normal (0, 0, 1) depends on this
// order.
const std::vector<vec2> kRectangle = {vec2(0, 0), vec2(200, 0), vec2(200, 500), vec2(0, 500)};

// Keeps the program-wide values a test changes.
class PatternTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_distance = Library::Instance().GetParticleDistance();
        m_pinCounter = Library::Instance().GetPinIdCounter();
    }
    // Runs after a failed ASSERT too, so a test that stops early does not pass its values on to
    // the next one.
    void TearDown() override
    {
        Library::Instance().SetParticleDistance(m_distance);
        Library::Instance().SetPinIdCounter(m_pinCounter);
    }

private:
    float m_distance = 0.0f;
    int32_t m_pinCounter = 0;
};

// Two triangles over the rectangle's corners, with 3D points.
void MakeRectangleMesh(Pattern& pattern, const std::vector<vec3>& positions3D)
{
    // The 3D points must be four, in the order of the corners, since the same indices serve the
    // flat and the 3D mesh. The triangles meet along the diagonal 0-2.
    pattern.m_VertexCount = 4;
    pattern.m_TriangleCount = 2;
    pattern.m_Positions = kRectangle;
    pattern.m_Indices = {0, 1, 2, 0, 2, 3};
    pattern.GetPositions3D() = positions3D;
}

// A pin the pattern's store owns.
void AddPin(Pattern& pattern, int32_t group)
{
    auto* pin = new Pin(0.0f, 0, group, static_cast<int32_t>(pattern.GetId()));
    // The same pointer goes into both lists, but only the second is told to own its elements.
    pattern.GetPins().push_back(pin);
    pattern.GetAllPins().SetOwnsElements(true);
    pattern.GetAllPins().push_back(pin);
}

}  // namespace

TEST_F(PatternTest, NewPieceTakesItsNameTypeAndTheParticleDistanceInForce)
{
    Library::Instance().SetParticleDistance(12.5f);
    Pattern pattern(kRectangle);
    // Changing the distance after construction shows that the piece took its value then and does
    // not follow the Library.
    Library::Instance().SetParticleDistance(30.0f);

    EXPECT_EQ(pattern.GetType(), kElementTypePattern);
    EXPECT_EQ(pattern.GetName(), QStringLiteral("Pattern2D_%1").arg(pattern.GetId()));
    EXPECT_FLOAT_EQ(pattern.GetVisualThickness(), 1.0f);
    EXPECT_FLOAT_EQ(pattern.GetMeshResolution(), 12.5f);
    EXPECT_TRUE(pattern.IsActive());
    EXPECT_FALSE(pattern.IsFrozen());
    EXPECT_TRUE(pattern.NeedsInitialPlacement());
    // An outline alone gives no mesh.
    EXPECT_EQ(pattern.GetMeshVertexCount(), 0u);
}

TEST_F(PatternTest, ParticleDistanceMustBePositiveAndFinite)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Pattern pattern;
    ASSERT_TRUE(pattern.SetMeshResolution(7.0f));
    // NaN compares false with everything and infinity is greater than zero, so a simple sign test
    // would not refuse every value here.
    for (const float bad : {0.0f, -5.0f, kNaN, kInf, -kInf}) {
        EXPECT_FALSE(pattern.SetMeshResolution(bad)) << bad;
        EXPECT_FLOAT_EQ(pattern.GetMeshResolution(), 7.0f);
    }

    // An unusable program-wide value is refused and never reaches a new piece.
    ASSERT_TRUE(Library::Instance().SetParticleDistance(9.0f));
    for (const float bad : {0.0f, kNaN, -1.0f, kInf}) {
        EXPECT_FALSE(Library::Instance().SetParticleDistance(bad)) << bad;
        EXPECT_FLOAT_EQ(Library::Instance().GetParticleDistance(), 9.0f);
        // Built while the bad value has just been refused, so it shows which distance a new piece
        // would really receive.
        Pattern fresh;
        EXPECT_FLOAT_EQ(fresh.GetMeshResolution(), 9.0f);
    }
}

TEST_F(PatternTest, CopiesRenumberPinGroupsAboveTheCounter)
{
    Pattern source(kRectangle);
    for (const int32_t group : {4, 5, 9})
        AddPin(source, group);
    Library::Instance().SetPinIdCounter(20);

    Pattern copy(source, false, vec2(), false, false, false, false);
    ASSERT_EQ(copy.GetPins().size(), 3u);
    // The numbers are shifted together: with the counter at 20 the smallest group, 4, becomes 21,
    // a shift of 17. So 5 becomes 22 and 9 becomes 26, and the gaps between groups survive.
    EXPECT_EQ(copy.GetPins()[0]->m_PinId, 21);
    EXPECT_EQ(copy.GetPins()[1]->m_PinId, 22);
    EXPECT_EQ(copy.GetPins()[2]->m_PinId, 26);
    for (const Pin* pin : copy.GetPins())
        EXPECT_EQ(pin->m_OwnerPatternId, static_cast<int32_t>(copy.GetId()));
    // The counter ends one above the highest number given out, 26.
    EXPECT_EQ(Library::Instance().GetPinIdCounter(), 27);
    // The source keeps its own pins.
    EXPECT_EQ(source.GetPins()[0]->m_PinId, 4);

    Pattern bare(kRectangle);
    Pattern bareCopy(bare, false, vec2(), false, false, false, false);
    // Copying a piece without pins also moves the counter, from 27 to 30, so its value says
    // nothing about how many groups exist.
    EXPECT_EQ(Library::Instance().GetPinIdCounter(), 30);
}

TEST_F(PatternTest, CopyKeepsNameValuesAndChildren)
{
    Pattern source(kRectangle);
    source.SetName(QStringLiteral("Front"));
    source.SetShrinkageWeft(0.9f);
    source.SetLayer(2);
    source.SetVisualThickness(2.5f);
    ASSERT_TRUE(source.SetMeshResolution(15.0f));
    source.SetStrengthened(true);
    // The shape is entered three times: as a child, among the internal shapes, and in the store
    // that is told to own it.
    auto* inner = new Shape2D({vec2(50, 50), vec2(100, 50), vec2(100, 100)}, &source, true, true);
    source.AddChild(inner);
    source.GetInternalShapes().push_back(inner);
    source.GetAllInternalShapes().SetOwnsElements(true);
    source.GetAllInternalShapes().push_back(inner);

    Pattern copy(source, false, vec2(), false, false, false, false);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Front"));
    EXPECT_FLOAT_EQ(copy.GetShrinkageWeft(), 0.9f);
    EXPECT_EQ(copy.GetLayer(), 2);
    EXPECT_FLOAT_EQ(copy.GetVisualThickness(), 2.5f);
    EXPECT_FLOAT_EQ(copy.GetMeshResolution(), 15.0f);
    // Strengthening is the one value set above that a copy does not take over.
    EXPECT_FALSE(copy.IsStrengthened());
    ASSERT_EQ(copy.GetInternalShapes().size(), 1u);
    // The copy gets its own shape, with itself as parent and its own owning store, so the two
    // pieces never share an element.
    EXPECT_NE(copy.GetInternalShapes()[0], inner);
    EXPECT_TRUE(copy.GetInternalShapes()[0]->IsHole());
    EXPECT_EQ(copy.GetInternalShapes()[0]->GetParent(), &copy);
    EXPECT_TRUE(copy.GetAllInternalShapes().OwnsElements());
    // Without the copy-mesh flag the copy has no mesh yet.
    EXPECT_EQ(copy.GetMeshVertexCount(), 0u);
}

TEST_F(PatternTest, MirroredMeshCopyReflectsThe3DPointsAboutTheirMeanX)
{
    Pattern source(kRectangle);
    // The z values 1 to 4 differ, so a change in the order of the points would be noticed.
    MakeRectangleMesh(source, {vec3(0, 0, 1), vec3(4, 0, 2), vec3(4, 5, 3), vec3(0, 5, 4)});
    // The mean of the x values 0, 4, 4 and 0.
    const float m = 2.0f;

    Pattern copy(source, true, vec2(10, 0), true, false, false, false);
    ASSERT_EQ(copy.GetMeshVertexCount(), 4u);
    EXPECT_EQ(copy.m_TriangleCount, 2u);
    const std::vector<vec3>& from = source.GetPositions3D();
    const std::vector<vec3>& to = copy.GetPositions3D();
    ASSERT_EQ(to.size(), from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        // Mirrored about the mean, then shifted by the offset of 10: x = 4 becomes 4 - 4 + 10 =
        // 10, and x = 0 becomes 14.
        EXPECT_FLOAT_EQ(to[i].x, 2.0f * m - from[i].x + 10.0f) << i;
        EXPECT_FLOAT_EQ(to[i].y, from[i].y) << i;
        EXPECT_FLOAT_EQ(to[i].z, from[i].z) << i;
    }
}

TEST_F(PatternTest, DefaultTextureMappingSpansTheShorterSide)
{
    Pattern pattern(kRectangle);
    // The mapping is scaled by the size of the outline, so the rectangle is brought up to date
    // before it is computed.
    pattern.UpdateBoundingRectangle(true);

    // Without a mesh: the four corners in the drawing order.
    pattern.UpdateTextureCoordinates(0);
    // The shorter side, 200, spans 0 to 1, and the longer reaches 500 / 200 = 2.5, so the texture
    // is not stretched.
    const vec2 expectedCorners[4] = {vec2(0, 0), vec2(1, 0), vec2(1, 2.5f), vec2(0, 2.5f)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(pattern.m_CornerTextureCoordinates[k].x, expectedCorners[k].x, 1e-6f) << k;
        EXPECT_NEAR(pattern.m_CornerTextureCoordinates[k].y, expectedCorners[k].y, 1e-6f) << k;
    }

    // The 3D points are all zero here, so the coordinates must come from the flat positions.
    MakeRectangleMesh(pattern, std::vector<vec3>(4));
    pattern.UpdateTextureCoordinates(0);
    ASSERT_EQ(pattern.m_TextureCoordinates.size(), 4u);
    EXPECT_NEAR(pattern.GetVertexUv(2).x, 1.0f, 1e-6f);
    EXPECT_NEAR(pattern.GetVertexUv(2).y, 2.5f, 1e-6f);
    EXPECT_NEAR(pattern.GetVertexUv(0).x, 0.0f, 1e-6f);
}

TEST_F(PatternTest, FreezingClearsActiveAndPicksTheDrawMode)
{
    Pattern pattern;
    EXPECT_EQ(pattern.GetMeshDrawMode(), 0);
    pattern.SetFrozen(true);
    EXPECT_FALSE(pattern.IsActive());
    EXPECT_EQ(pattern.GetMeshDrawMode(), 3);
    pattern.SetFrozen(false);
    // Unfreezing does not bring back the starting mode: it goes from 0 to 3 and then to 1.
    EXPECT_EQ(pattern.GetMeshDrawMode(), 1);
}

TEST_F(PatternTest, PositionRadiusAndNormalOfThe3DPoints)
{
    Pattern pattern(kRectangle);
    // Without 3D points the position and radius are zero, so there is no division by an empty
    // count.
    EXPECT_EQ(pattern.GetPosition(), vec3());
    EXPECT_FLOAT_EQ(pattern.GetBoundingRadius(), 0.0f);

    MakeRectangleMesh(pattern, {vec3(0, 0, 0), vec3(200, 0, 0), vec3(200, 500, 0), vec3(0, 500, 0)});
    EXPECT_EQ(pattern.GetPosition(), vec3(100, 250, 0));
    // The distance from the centre (100, 250) to a corner, about 269.26.
    EXPECT_NEAR(pattern.GetBoundingRadius(), std::sqrt(100.0f * 100.0f + 250.0f * 250.0f), 1e-3f);
    EXPECT_EQ(pattern.GetNormal(), vec3(0, 0, 1));
    EXPECT_TRUE(pattern.TriangleHasDirectedEdge(0, 1, 2));
    // Direction matters: triangle 0 runs 0, 1, 2 and so contains 1 to 2 but not 2 to 1.
    EXPECT_FALSE(pattern.TriangleHasDirectedEdge(0, 2, 1));
    // The weights belong to the second and third corners, measured from the first: 0.5 * (200, 0)
    // + 0.25 * (200, 500) = (150, 125).
    const vec2 p = pattern.GetPointInTriangle(0, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(p.x, 150.0f);
    EXPECT_FLOAT_EQ(p.y, 125.0f);
    EXPECT_EQ(pattern.GetTriangleCountText(), QStringLiteral("2"));
    EXPECT_EQ(pattern.GetVertexCountText(), QStringLiteral("4"));
}

TEST_F(PatternTest, PinnedVerticesMarkOnlyVerticesOfTheMesh)
{
    Pattern pattern(kRectangle);
    MakeRectangleMesh(pattern, std::vector<vec3>(4));
    AddPin(pattern, 1);
    pattern.GetPins()[0]->m_VertexIndex = 2;
    AddPin(pattern, 1);
    // The mesh has 4 vertices, so this index must be skipped and not written past the end of the
    // flags.
    pattern.GetPins()[1]->m_VertexIndex = 99;  // names no vertex
    pattern.ResetVertexFlags(true);
    const std::vector<uint8_t> expected = {0, 0, 1, 0};
    EXPECT_EQ(pattern.GetPinnedVertices(), expected);
    EXPECT_EQ(pattern.GetTemporarilyFixedVertices().size(), 4u);
    EXPECT_EQ(pattern.GetVertexFlags().size(), 4u);
}

TEST_F(PatternTest, RotationAboutTheOriginKeepsTheOriginInPlaceUnderAMovedParent)
{
    // The parent is turned and moved so that a turn built in the wrong frame
    // would shift the piece's origin.
    Transformer2D parent;
    mat3 parentLocal = mat3::Translation2D(100.0f, -20.0f);
    // These four entries make the matrix a quarter turn and leave its translation as it was.
    parentLocal[0] = 0.0f;
    parentLocal[1] = 1.0f;
    parentLocal[3] = -1.0f;
    parentLocal[4] = 0.0f;
    parent.SetLocalMatrix(parentLocal);
    Pattern pattern(kRectangle);
    pattern.SetLocalMatrix(mat3::Translation2D(30.0f, 40.0f));
    // The parent is declared before the piece, so the pointer stays valid for the piece's whole
    // life.
    pattern.SetParent(&parent);

    mat3 before;
    pattern.GetWorldMatrix(before);
    const vec2 origin = before.TransformPoint2D(vec2(0, 0));
    const vec2 corner = before.TransformPoint2D(vec2(200, 0));

    struct Case {
        float degrees;
        vec2 cornerOffset;  // where the corner lies from the origin afterwards, in the world
    };
    // Taken in the world, with the parent's turn already in it, so the expected offsets are this
    // vector turned by the angle: a quarter turn makes (x, y) into (-y, x).
    const vec2 d = corner - origin;
    const Case cases[] = {
        {90.0f, vec2(-d.y, d.x)},
        {-90.0f, vec2(d.y, -d.x)},
        {180.0f, vec2(-d.x, -d.y)},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same place, otherwise the angles would add up.
        pattern.SetLocalMatrix(mat3::Translation2D(30.0f, 40.0f));
        pattern.RotateAboutOrigin(c.degrees);
        mat3 after;
        pattern.GetWorldMatrix(after);
        const vec2 newOrigin = after.TransformPoint2D(vec2(0, 0));
        const vec2 newCorner = after.TransformPoint2D(vec2(200, 0));
        EXPECT_NEAR(newOrigin.x, origin.x, 1e-3f) << c.degrees;
        EXPECT_NEAR(newOrigin.y, origin.y, 1e-3f) << c.degrees;
        EXPECT_NEAR(newCorner.x - newOrigin.x, c.cornerOffset.x, 1e-3f) << c.degrees;
        EXPECT_NEAR(newCorner.y - newOrigin.y, c.cornerOffset.y, 1e-3f) << c.degrees;
    }

    // Two quarter turns make a half turn.
    pattern.SetLocalMatrix(mat3::Translation2D(30.0f, 40.0f));
    pattern.RotateAboutOrigin(90.0f);
    pattern.RotateAboutOrigin(90.0f);
    mat3 twice;
    pattern.GetWorldMatrix(twice);
    // The second turn starts from the result of the first, so the corner ends on the opposite side
    // of the origin, as in the 180 degree case.
    EXPECT_NEAR(twice.TransformPoint2D(vec2(200, 0)).x, origin.x - d.x, 1e-3f);
    EXPECT_NEAR(twice.TransformPoint2D(vec2(200, 0)).y, origin.y - d.y, 1e-3f);
}
