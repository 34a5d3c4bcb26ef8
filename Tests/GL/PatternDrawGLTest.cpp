#include "PatternEditor/Pattern.h"

#include "Ingredient/PatternList.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Tandrel;

namespace {

// A piece with a four-triangle fan around an inner vertex 4 at (30, 30).
class PatternDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        m_Pattern.m_Positions = {vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50), vec2(30, 30)};
        m_Pattern.m_VertexCount = 5;
        m_Pattern.m_Indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        m_Pattern.m_TriangleCount = 4;
        m_Pattern.BuildVertexTriangles();
    }

    std::vector<Tandrel::Test::FeedbackVertex> CellVertices(uint32_t vertex)
    {
        std::vector<Tandrel::Test::FeedbackVertex> out;
        for (const auto& p : Tandrel::Test::CaptureFeedback([&] {
                 glPointSize(1.0f);
                 glBegin(GL_POINTS);
                 m_Pattern.DrawVertexCell2D(m_Pattern.m_Positions, vertex, true);
                 glEnd();
             }))
            out.push_back(p.vertices[0]);
        return out;
    }

    Pattern m_Pattern{std::vector<vec2>{vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)}};
};

}  // namespace

TEST_F(PatternDrawGL, VertexCellHasFourCornersPerTriangle)
{
    const auto cell = CellVertices(4);
    ASSERT_EQ(cell.size(), 16u);
    // Triangle 0 (0, 1, 4): vertex 4 is its third corner, so v, md, c, me.
    EXPECT_NEAR(cell[0].x, 30.0f, 1e-3f);
    EXPECT_NEAR(cell[1].x, 20.0f, 1e-3f);  // midpoint towards vertex 0
    EXPECT_NEAR(cell[1].y, 20.0f, 1e-3f);
    EXPECT_NEAR(cell[2].y, 50.0f / 3.0f, 1e-2f);  // centroid
    EXPECT_NEAR(cell[3].x, 40.0f, 1e-3f);  // midpoint towards vertex 1
    EXPECT_EQ(CellVertices(0).size(), 8u);
}

TEST_F(PatternDrawGL, TrianglesThatRepeatACornerAreSkipped)
{
    m_Pattern.m_Indices = {0, 1, 4, 4, 4, 2, 2, 3, 4, 3, 0, 4};
    m_Pattern.BuildVertexTriangles();
    EXPECT_EQ(CellVertices(4).size(), 12u);
    // Seen from vertex 2 the bad triangle still has two other corners.
    EXPECT_EQ(CellVertices(2).size(), 8u);
}

TEST_F(PatternDrawGL, FillAndMeshLinesTakeTheirColours)
{
    m_Pattern.SetLocked(true);
    const auto primitives = Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(Pattern::kDrawMesh, false, 9, nullptr); });
    ASSERT_FALSE(primitives.empty());
    const auto& fill = primitives.front();
    ASSERT_EQ(fill.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
    EXPECT_NEAR(fill.vertices[0].r, 0.5764706f, 2e-3f);
    EXPECT_NEAR(fill.vertices[0].a, 0.58f, 2e-3f);
    const auto green = std::find_if(primitives.begin(), primitives.end(), [](const auto& p) {
        return p.token == GL_LINE_TOKEN && std::abs(p.vertices[0].g - 0.808f) < 2e-3f;
    });
    EXPECT_NE(green, primitives.end());
    GLint depth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
}

TEST_F(PatternDrawGL, ListDrawsEveryVisiblePieceInOrder)
{
    Pattern hidden(std::vector<vec2>{vec2(0, 0), vec2(5, 0), vec2(5, 5)});
    hidden.SetVisible(false);
    PatternList list;
    list.push_back(&m_Pattern);
    list.push_back(&hidden);
    const auto primitives = Tandrel::Test::CaptureFeedback([&] { list.DrawAll2D(0, false, 0, nullptr); });
    const auto fills = std::count_if(primitives.begin(), primitives.end(), [](const auto& p) {
        return p.token == GL_POLYGON_TOKEN && std::abs(p.vertices[0].r - 0.3f) < 2e-3f;
    });
    EXPECT_EQ(fills, 4);  // the fan of the visible piece only
    // Its outline follows in black.
    EXPECT_EQ(primitives.back().token, static_cast<GLenum>(GL_LINE_TOKEN));
    EXPECT_NEAR(primitives.back().vertices[0].r, 0.2f, 2e-3f);
    list.clear();
}
