/*
 * Captures what pattern pieces, a list of them, a grain line and a curved piece send to OpenGL,
 * mostly in feedback mode, which returns transformed, coloured primitives instead of pixels. The
 * fixture maps one unit to one pixel and replaces a square's mesh with a small fan, so expected
 * positions and counts can be worked out by hand. Tests draw inside a capture and then find
 * primitives by token and colour. Line width does not show in feedback, so the grain line test
 * also renders to a texture and counts pixels.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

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
        // A skip in the base set-up returns only from that function, so it is asked for here
        // before any GL call or mesh change.
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        m_Pattern.m_Positions = {vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50), vec2(30, 30)};
        // The counts are stored apart from the arrays and must change with them.
        // BuildVertexTriangles comes last because it works from the finished indices.
        m_Pattern.m_VertexCount = 5;
        // Every triple is one edge plus vertex 4, so the inner vertex lies in four triangles and
        // each outer corner in two.
        m_Pattern.m_Indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        m_Pattern.m_TriangleCount = 4;
        m_Pattern.BuildVertexTriangles();
        m_StartDepth = AttributeDepth();
    }

    // A draw gives back every attribute level it pushed.
    static GLint AttributeDepth()
    {
        GLint depth = -1;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        return depth;
    }

    std::vector<Tandrel::Test::FeedbackVertex> CellVertices(uint32_t vertex)
    {
        // The draw call only issues vertices and needs an open glBegin. As GL_POINTS each vertex
        // comes back as a primitive of its own, which keeps the corners apart and in the order
        // they were issued.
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
    GLint m_StartDepth = -1;
};

}  // namespace

TEST_F(PatternDrawGL, VertexCellHasFourCornersPerTriangle)
{
    const auto cell = CellVertices(4);
    // Four triangles with four corners each. The assertion stops the test before the indexed reads
    // below could run past the end.
    ASSERT_EQ(cell.size(), 16u);
    // Triangle 0 (0, 1, 4): vertex 4 is its third corner, so v, md, c, me.
    EXPECT_NEAR(cell[0].x, 30.0f, 1e-3f);
    EXPECT_NEAR(cell[1].x, 20.0f, 1e-3f);  // midpoint towards vertex 0
    EXPECT_NEAR(cell[1].y, 20.0f, 1e-3f);
    EXPECT_NEAR(cell[2].y, 50.0f / 3.0f, 1e-2f);  // centroid
    EXPECT_NEAR(cell[3].x, 40.0f, 1e-3f);  // midpoint towards vertex 1
    // Vertex 0 belongs to triangles 0 and 3 only: 2 x 4 = 8.
    EXPECT_EQ(CellVertices(0).size(), 8u);
}

TEST_F(PatternDrawGL, TrianglesThatRepeatACornerAreSkipped)
{
    // The second triangle becomes (4, 4, 2). Seen from vertex 4 it lacks two other corners and
    // adds nothing, which leaves 3 x 4 = 12. The vertex-to-triangle table is rebuilt because the
    // indices changed.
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
    // Only the green channel is compared, and any matching line will do, so the test does not
    // depend on the number or order of the mesh lines.
    const auto green = std::find_if(primitives.begin(), primitives.end(), [](const auto& p) {
        return p.token == GL_LINE_TOKEN && std::abs(p.vertices[0].g - 0.808f) < 2e-3f;
    });
    EXPECT_NE(green, primitives.end());
    EXPECT_EQ(AttributeDepth(), m_StartDepth);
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
    // With no flags set the fill is still drawn, one polygon per triangle of the fan.
    EXPECT_EQ(fills, 4);  // the fan of the visible piece only
    // Its outline follows in black.
    EXPECT_EQ(primitives.back().token, static_cast<GLenum>(GL_LINE_TOKEN));
    EXPECT_NEAR(primitives.back().vertices[0].r, 0.2f, 2e-3f);
    list.clear();
}

namespace {

bool PatternDrawIsColour(const Tandrel::Test::FeedbackPrimitive& p, float r, float g, float b)
{
    // Only the first vertex is looked at, so a primitive counts as being of one colour, and alpha
    // is ignored. The tolerance is below 1/255 (about 0.0039), which keeps neighbouring 8-bit
    // shades apart.
    return std::abs(p.vertices[0].r - r) < 2e-3f && std::abs(p.vertices[0].g - g) < 2e-3f &&
           std::abs(p.vertices[0].b - b) < 2e-3f;
}

long PatternDrawCountLines(const std::vector<Tandrel::Test::FeedbackPrimitive>& primitives, float r, float g, float b)
{
    return std::count_if(primitives.begin(), primitives.end(), [&](const auto& p) {
        return p.token == GL_LINE_TOKEN && PatternDrawIsColour(p, r, g, b);
    });
}

}  // namespace

TEST_F(PatternDrawGL, NotchesDrawAsRedTicksAcrossTheirLine)
{
    Line* bottom = m_Pattern.GetLines()[0];
    bottom->m_NotchPoints.emplace_back(bottom, 0.5f);
    vec2 local;
    // Evaluate answers in the piece's own coordinates, while feedback reports drawn positions, so
    // the point goes through the world matrix before the two are compared.
    bottom->Evaluate(local, 0.5f);
    mat3 world;
    m_Pattern.GetWorldMatrix(world);
    const vec2 at = world.TransformPoint2D(local);
    // Without the flag there must be no red line; otherwise the search below could find something
    // other than the notch.
    const auto without = Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(0, false, 0, nullptr); });
    EXPECT_EQ(PatternDrawCountLines(without, 1, 0, 0), 0);

    const auto primitives =
        Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(Pattern::kDrawNotches, false, 0, nullptr); });
    const auto tick = std::find_if(primitives.begin(), primitives.end(), [](const auto& p) {
        return p.token == GL_LINE_TOKEN && PatternDrawIsColour(p, 1, 0, 0);
    });
    ASSERT_NE(tick, primitives.end());
    ASSERT_EQ(tick->vertices.size(), 2u);
    // Ten units (a pixel each without a camera) to either side, across the line.
    const vec2 from(tick->vertices[0].x, tick->vertices[0].y);
    const vec2 to(tick->vertices[1].x, tick->vertices[1].y);
    EXPECT_NEAR((from - to).Length(), 20.0f, 1e-2f);
    EXPECT_NEAR(((from + to) * 0.5f - at).Length(), 0.0f, 1e-2f);
    const vec2 along = bottom->m_pEndPoint->m_Position - bottom->m_pStartPoint->m_Position;
    // A zero dot product means a right angle. With a 40-unit line and a 20-unit tick, 0.01 allows
    // an error of about 0.01 / 800 radians.
    EXPECT_NEAR(along.x * (to - from).x + along.y * (to - from).y, 0.0f, 1e-2f);
    // The grain line waits for the piece to be in the cloth.
    const auto grain =
        Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(Pattern::kDrawGrainLine, false, 0, nullptr); });
    EXPECT_EQ(PatternDrawCountLines(grain, 1, 0, 0), 0);
}

TEST_F(PatternDrawGL, GrainLineUnderlayOnlyForUnselectedPiecesInTheGrainTool)
{
    GrainLine grain;
    grain.SetLength(50.0f);
    // x = 32.5 is the middle of pixel column 32, so a line one or three pixels wide covers whole
    // columns in the pixel count below.
    grain.SetCenter(vec2(32.5f, 32));
    grain.SetAngle(0.0f, 0.0f);
    Library& library = Library::Instance();
    const int32_t keptMode = library.GetEditMode2D();
    PatternEditor editor;
    const auto draw = [&](bool selected) {
        return Tandrel::Test::CaptureFeedback([&] { grain.Draw(selected); });
    };
    struct Case {
        bool withEditor;
        int32_t mode;
        bool selected;
        long green;
    };
    // Only the second case meets all the conditions: the editor is in the scene, the mode is 36
    // and the line is unselected. Each of the others breaks one of them. The arrow has three
    // segments, and the underlay adds three more in green.
    for (const Case& c : {Case{false, 36, false, 0}, Case{true, 36, false, 3}, Case{true, 36, true, 0},
                          Case{true, 7, false, 0}}) {
        if (c.withEditor)
            library.GetSceneRoot().AddChild(&editor);
        library.SetEditMode2D(c.mode);
        const auto primitives = draw(c.selected);
        if (c.withEditor)
            library.GetSceneRoot().RemoveChild(&editor);
        EXPECT_EQ(PatternDrawCountLines(primitives, 0, 1, 0), c.green) << c.withEditor << " " << c.mode;
        EXPECT_EQ(PatternDrawCountLines(primitives, 1, 0, 0), 3) << c.withEditor << " " << c.mode;
        // The underlay lies below the arrow.
        if (c.green != 0)
            EXPECT_TRUE(PatternDrawIsColour(primitives.front(), 0, 1, 0));
    }
    library.SetEditMode2D(keptMode);
    grain.m_Visible = false;
    EXPECT_TRUE(draw(false).empty());

    // The underlay is three pixels wide, the arrow one.
    grain.m_Visible = true;
    const Tandrel::Test::TextureRenderTarget target(64);
    Tandrel::Test::SetPixelProjection(64);
    // Smoothing would blend the edge pixels with the background, and the colour thresholds below
    // could miss them.
    glDisable(GL_LINE_SMOOTH);
    library.GetSceneRoot().AddChild(&editor);
    library.SetEditMode2D(36);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    grain.Draw(false);
    library.GetSceneRoot().RemoveChild(&editor);
    library.SetEditMode2D(keptMode);
    std::vector<GLubyte> row(64 * 4);
    glReadPixels(0, 32, 64, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    int green = 0;
    int red = 0;
    for (int x = 0; x < 64; ++x) {
        // The underlay covers columns 31 to 33 and the arrow then paints over 32, which leaves one
        // red and two green pixels.
        green += row[4 * x + 1] > 200 && row[4 * x] < 50 ? 1 : 0;
        red += row[4 * x] > 200 ? 1 : 0;
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, 2);
    EXPECT_EQ(AttributeDepth(), m_StartDepth);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(PatternDrawGL, CurvedPieceDrawsNothingInThePatternWindow)
{
    // Its flat triangles lie one beside the other, not as the piece: the
    // pattern window shows none of them.
    CurvedPattern curved({vec3(10, 10, 0), vec3(50, 10, 0), vec3(10, 50, 0), vec3(50, 50, 8)}, {0, 1, 2, 1, 3, 2});
    // The two triangles share an edge in space, but each gets three flat vertices of its own: 2 x
    // 3 = 6 from four points.
    ASSERT_EQ(curved.GetVertexCount(), 6u);
    // Selection, a picked triangle and a selected vertex are all set, so that the later draw calls
    // have something they could show and an empty capture means something.
    curved.Select();
    curved.SetPickedTriangle(0, 0.25f, 0.25f);
    curved.GetSelected3DVertices().insert(1);
    PatternList list;
    list.push_back(&curved);
    const auto primitives = Tandrel::Test::CaptureFeedback([&] {
        list.DrawAll2D(Pattern::kDrawTexture | Pattern::kDrawMesh, false, 9, nullptr);
        curved.DrawPickedMeshPoint();
        curved.DrawSelected3DVertices();
    });
    EXPECT_TRUE(primitives.empty()) << primitives.size() << " primitives";
    list.clear();
}
