/*
 * Draws a board and a point marker with fixed-function GL in feedback mode, where GL hands back
 * the transformed vertices instead of filling pixels, and checks their positions, colours and
 * counts. The fixture lists its board in the shared library and installs a shared quadric before
 * each test. The marker is given a board's name and no pointer, so its disk appears only while a
 * board of that name is listed. Teardown withdraws both shared objects before they die.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Common/DrawingHelpers.h"
#include "Ingredient/Library/Library.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Tandrel;
using BoardDrawPrimitive = Tandrel::Test::FeedbackPrimitive;

// A board of radius 10 and height 20 standing at the middle of a 64-pixel
// view, seen along its z axis.
class BoardDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so the GL calls below need
        // their own guard. TearDown still runs after a skip and finds a null quadric and an
        // unlisted board.
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        // Culled polygons leave no feedback, so with culling on the count of quads would depend on
        // which way they face.
        glDisable(GL_CULL_FACE);
        m_quadric = gluNewQuadric();
        SetSharedQuadric(m_quadric);
        m_pan.SetName(QStringLiteral("Torso"));
        m_pan.SetRadiusX(10.0f);
        m_pan.SetRadiusY(10.0f);
        m_pan.SetHeight(20.0f);
        // Puts the board's origin at window position (32, 32), the 32 that the tests add to or
        // subtract from coordinates.
        m_pan.SetLocalMatrix(mat4::Translation(vec3(32, 32, 0)));
        Library::Instance().GetPans().push_back(&m_pan);
    }
    void TearDown() override
    {
        // The library outlives the test and holds a bare pointer to this member, so the entry must
        // go before the fixture is destroyed.
        std::erase(Library::Instance().GetPans(), &m_pan);
        SetSharedQuadric(nullptr);
        if (m_quadric != nullptr)
            gluDeleteQuadric(m_quadric);
    }

    static std::vector<BoardDrawPrimitive> Polygons(const std::vector<BoardDrawPrimitive>& primitives)
    {
        std::vector<BoardDrawPrimitive> out;
        std::copy_if(primitives.begin(), primitives.end(), std::back_inserter(out),
                     [](const BoardDrawPrimitive& p) { return p.token == GL_POLYGON_TOKEN; });
        return out;
    }

    GLUquadric* m_quadric = nullptr;
    Pan m_pan;
};

TEST_F(BoardDrawGL, BoardIsABandOfFiftyQuadsFromItsCrossSection)
{
    const auto quads = Polygons(Tandrel::Test::CaptureFeedback([this] { m_pan.Draw(); }));
    // A driver may hand each quad back as two triangles.
    const size_t perQuad = quads.size() == 100u ? 2u : 1u;
    // Either 50 whole quads or 100 triangles pass; any other count is compared with 50 and fails.
    // Stopping here also keeps the indexing of quads below in range.
    ASSERT_EQ(quads.size(), 50u * perQuad);
    const vec2& p0 = m_pan.GetCrossSection()[0];
    const vec2& p1 = m_pan.GetCrossSection()[1];
    // (x1, -h/2), (x0, -h/2), (x0, h/2), (x1, h/2) under the local matrix.
    const float expected[4][2] = {{p1.x, -10}, {p0.x, -10}, {p0.x, 10}, {p1.x, 10}};
    // Corner 2, for example, must appear at (32 + p0.x, 42). A triangle holds only three of the
    // corners, so each one is sought in all the pieces of the first quad.
    for (int k = 0; k < 4; ++k) {
        bool found = false;
        for (size_t q = 0; q < perQuad; ++q) {
            for (const Tandrel::Test::FeedbackVertex& v : quads[q].vertices)
                found = found || (std::fabs(v.x - (32 + expected[k][0])) < 1e-3f &&
                                  std::fabs(v.y - (32 + expected[k][1])) < 1e-3f);
        }
        EXPECT_TRUE(found) << "corner " << k;
    }
    EXPECT_NEAR(quads[0].vertices[0].g, 0.8f, 1e-3f);
    EXPECT_NEAR(quads[0].vertices[0].a, 0.4f, 1e-3f);

    m_pan.Select();
    const auto selected = Polygons(Tandrel::Test::CaptureFeedback([this] { m_pan.Draw(); }));
    ASSERT_FALSE(selected.empty());
    EXPECT_NEAR(selected[0].vertices[0].r, 1.0f, 1e-3f);
    EXPECT_NEAR(selected[0].vertices[0].b, 0.0f, 1e-3f);
    m_pan.SetShown(false);
    // Taken without the polygon filter, so a stray line or point from a hidden board would fail
    // too.
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([this] { m_pan.Draw(); }).empty());
}

TEST_F(BoardDrawGL, PointIsADiskOfThirtySlicesJustOutsideTheBoard)
{
    Arrangement point;
    point.SetPanName(QStringLiteral("Torso"));
    point.SetOffset(5.0f);
    const auto disk = Polygons(Tandrel::Test::CaptureFeedback([&point] { point.Draw(3.0f); }));
    ASSERT_FALSE(disk.empty());
    float farthest = 0.0f;
    size_t vertices = 0;
    for (const BoardDrawPrimitive& p : disk) {
        for (const Tandrel::Test::FeedbackVertex& v : p.vertices) {
            const float distance = std::hypot(v.x - 32.0f, v.y - 32.0f);
            farthest = std::max(farthest, distance);
            EXPECT_NEAR(v.b, 1.0f, 1e-3f);
            ++vertices;
        }
    }
    // The argument of Draw is the disk's radius. Distances are measured in x and y only, and the
    // offset of 5 does not show in them.
    EXPECT_NEAR(farthest, 3.0f, 1e-3f);
    // One ring of 30 slices: every slice reaches the rim twice.
    EXPECT_GE(vertices, 60u);
    // 30 polygons if each slice comes back whole, 60 if each is split in two.
    EXPECT_LE(disk.size(), 60u);
    EXPECT_GE(disk.size(), 30u);

    // Without its board only the state changes.
    point.SetPanName(QStringLiteral("Arm"));
    EXPECT_TRUE(Polygons(Tandrel::Test::CaptureFeedback([&point] { point.Draw(3.0f); })).empty());
}

}  // namespace
