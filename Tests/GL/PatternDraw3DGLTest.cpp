/*
 * Draws a square pattern piece and its outline lines through OpenGL feedback, then checks the
 * primitives that come back: how many, of what kind, in what colour and where. One fixture builds
 * the piece and a projection in which feedback x and y equal model x and y, so expectations are
 * written directly in piece coordinates. Tests that need a camera, fonts or a cloth controller
 * reach them through the Library singleton, and take what they add to it out again before their
 * locals die. Several draws are also bracketed by snapshots of GL state, which must match
 * afterwards.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Cloth/ClothController.h"
#include "Common/DrawingHelpers.h"
#include "Ingredient/Camera.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/GL/Text.h"
#include "PatternEditor/Model/Line.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TexturedFabric.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Tandrel;

namespace {

using Tandrel::Test::FeedbackPrimitive;

// Vertex 0 of the piece's cloth sits two places into the cloth's array, so
// that the offset shows; the rest lie on a 40 x 40 square at z = 0.
const std::vector<vec3> kDraw3DCloth = {vec3(60, 60, 0), vec3(60, 60, 0), vec3(10, 10, 0), vec3(50, 10, 0),
                                        vec3(50, 50, 0), vec3(10, 50, 0), vec3(30, 30, 0)};
// Piece vertex i is kDraw3DCloth[i + 2]: vertex 0 is (10, 10, 0) and vertex 2 is (50, 50, 0). With
// seven entries in the array, the valid piece vertices are 0 to 4. A draw that ignored the offset
// would start at (60, 60, 0), a point no expectation accepts.
constexpr uint32_t kDraw3DOffset = 2;

// Looks at the first vertex only, which is enough for primitives drawn in one flat colour. The
// tolerance is just over half a step of an 8-bit channel (1/510, about 0.00196), so a colour
// rounded to 8 bits still matches.
bool Draw3DIsColour(const FeedbackPrimitive& p, float r, float g, float b)
{
    return std::abs(p.vertices[0].r - r) < 2e-3f && std::abs(p.vertices[0].g - g) < 2e-3f &&
           std::abs(p.vertices[0].b - b) < 2e-3f;
}

// Counts segments, not strips: a chain of three vertices adds two.
long Draw3DCountLines(const std::vector<FeedbackPrimitive>& primitives, float r, float g, float b)
{
    return std::count_if(primitives.begin(), primitives.end(), [&](const FeedbackPrimitive& p) {
        return p.token == GL_LINE_TOKEN && Draw3DIsColour(p, r, g, b);
    });
}

// Snapshot of the GL state a draw call could leak: unbalanced attribute or matrix pushes,
// texturing left on, or a changed line width. Take one right before the call and compare it with a
// fresh one right after.
struct Draw3DState {
    GLint attributes = 0;
    GLint matrices = 0;
    GLboolean texture = GL_FALSE;
    GLfloat width = 0.0f;

    static Draw3DState Now()
    {
        Draw3DState s;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attributes);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.matrices);
        s.texture = glIsEnabled(GL_TEXTURE_2D);
        glGetFloatv(GL_LINE_WIDTH, &s.width);
        return s;
    }
    // Memberwise comparison, exact even for the width, since both values are read back from the
    // same GL state.
    bool operator==(const Draw3DState&) const = default;
};

// A 40 mm square piece whose outline lines know their cloth vertices.
class PatternDraw3DGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked again
        // here before any GL call is made.
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        m_Pattern.m_Positions = {vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50), vec2(30, 30)};
        m_Pattern.m_VertexCount = 5;
        // Four triangles fan out around vertex 4, the centre at (30, 30), one per side of the
        // square.
        m_Pattern.m_Indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        m_Pattern.m_TriangleCount = 4;
        LineList& lines = m_Pattern.GetLines();
        for (uint32_t i = 0; i < 4; ++i)
            lines[i]->m_MeshVertexIndices = {i, (i + 1) % 4};
    }

    // Outlives the piece, which counts on it without owning it.
    Tandrel::Test::TexturedFabric m_Fabric;
    // Members are destroyed in reverse order of declaration, so this one must stay below m_Fabric.
    // The four corners give the outline the four lines that SetUp indexes.
    Pattern m_Pattern{std::vector<vec2>{vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)}};
};

}  // namespace

TEST_F(PatternDraw3DGL, LineOnTheClothTakesTheColourOfItsState)
{
    Line& line = *m_Pattern.GetLines()[0];
    // Three vertices make two segments, (10, 10) to (50, 10) to (50, 50), so both the order and
    // the last index can be checked.
    line.m_MeshVertexIndices = {0, 1, 2};
    // Highlight arrives as an argument while selection is stored on the line. The first case sets
    // both to show that highlight wins.
    const struct {
        bool highlight;
        bool selected;
        vec3 colour;
    } cases[] = {{true, true, vec3(1, 0, 0.5f)}, {false, true, vec3(1, 1, 0)}, {false, false, vec3(0.7f, 0.7f, 0.39f)}};
    for (const auto& c : cases) {
        line.m_Selected = c.selected;
        const Draw3DState before = Draw3DState::Now();
        const auto drawn = Tandrel::Test::CaptureFeedback(
            [&] { line.Draw3D(kDraw3DCloth, kDraw3DOffset, false, false, c.highlight); });
        EXPECT_TRUE(before == Draw3DState::Now());
        // Must be an ASSERT, because drawn[0] and drawn[1] are indexed below.
        ASSERT_EQ(drawn.size(), 2u) << c.highlight << c.selected;
        for (const FeedbackPrimitive& p : drawn) {
            EXPECT_EQ(p.token, static_cast<GLenum>(GL_LINE_TOKEN));
            EXPECT_TRUE(Draw3DIsColour(p, c.colour.x, c.colour.y, c.colour.z)) << c.highlight << c.selected;
        }
        // The strip runs through the piece's vertices, past the offset.
        EXPECT_NEAR(drawn[0].vertices[0].x, 10.0f, 1e-3f);
        EXPECT_NEAR(drawn[1].vertices[1].x, 50.0f, 1e-3f);
        EXPECT_NEAR(drawn[1].vertices[1].y, 50.0f, 1e-3f);
    }
}

TEST_F(PatternDraw3DGL, TowardTheViewerLiftsTheStripOneUnitTowardTheCamera)
{
    Line& line = *m_Pattern.GetLines()[0];
    // Returns the x of the first vertex drawn, or -1 when nothing was drawn, which can match
    // neither 10 nor 11.
    const auto firstX = [&](bool toward) {
        const auto drawn = Tandrel::Test::CaptureFeedback(
            [&] { line.Draw3D(kDraw3DCloth, kDraw3DOffset, false, toward, false); });
        return drawn.empty() ? -1.0f : drawn[0].vertices[0].x;
    };
    // Without a camera nothing moves.
    EXPECT_NEAR(firstX(true), 10.0f, 1e-3f);

    // A camera looking down the world x axis: its view matrix takes world
    // x onto its own z axis, so the viewer lies toward +x.
    Transformer3D node;
    Camera camera;
    // In column-major order m[0] to m[2] is the image of world x, here (0, 0, 1), and m[8] to
    // m[10] that of world z, here (-1, 0, 0). A view looks down its own -z, so one unit toward the
    // viewer is +1 in world x: 10 becomes 11.
    mat4 view;
    view.m[0] = 0.0f;
    view.m[2] = 1.0f;
    view.m[8] = -1.0f;
    view.m[10] = 0.0f;
    camera.SetLocalMatrix(view);
    node.AddChild(&camera);
    Library& library = Library::Instance();
    // Draw3D takes no camera argument, so the camera has to be found through the library's scene.
    // It hangs one level below the root, under a plain node.
    library.GetSceneRoot().AddChild(&node);
    const float lifted = firstX(true);
    const float kept = firstX(false);
    // The node and camera are locals and the library outlives them, so both are detached before
    // the test ends.
    library.GetSceneRoot().RemoveChild(&node);
    node.RemoveChild(&camera);
    EXPECT_NEAR(lifted, 11.0f, 1e-3f);
    EXPECT_NEAR(kept, 10.0f, 1e-3f);
}

TEST_F(PatternDraw3DGL, LineEndsAreSpheresAndAnEmptyChainDrawsNothing)
{
    // The 3D window's shared quadric draws the spheres.
    GLUquadric* quadric = gluNewQuadric();
    SetSharedQuadric(quadric);
    // Zero is never a valid display list name in OpenGL, so there is no compiled sphere to call
    // instead of the quadric.
    SetUnitSphereList(0);
    Line& line = *m_Pattern.GetLines()[0];
    const auto drawn =
        Tandrel::Test::CaptureFeedback([&] { line.Draw3D(kDraw3DCloth, kDraw3DOffset, true, false, false); });
    // The shared pointer is cleared before the quadric is deleted, so it never points at freed
    // memory.
    SetSharedQuadric(nullptr);
    gluDeleteQuadric(quadric);
    const auto spheres = std::count_if(drawn.begin(), drawn.end(), [](const FeedbackPrimitive& p) {
        return p.token == GL_POLYGON_TOKEN && Draw3DIsColour(p, 0.9529412f, 0.25490198f, 1.0f);
    });
    // The number of faces depends on how finely the spheres are divided, so only their presence is
    // checked.
    EXPECT_GT(spheres, 0);
    // Every sphere face lies within 5 units of one of the two ends.
    for (const FeedbackPrimitive& p : drawn) {
        if (p.token != GL_POLYGON_TOKEN)
            continue;
        for (const auto& v : p.vertices) {
            // Distance is measured in x and y only; depth in feedback is a window value, not in
            // model units.
            const float toStart = std::hypot(v.x - 10.0f, v.y - 10.0f);
            const float toEnd = std::hypot(v.x - 50.0f, v.y - 10.0f);
            EXPECT_LE(std::min(toStart, toEnd), 5.01f);
        }
    }

    line.m_MeshVertexIndices.clear();
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([&] {
                    line.Draw3D(kDraw3DCloth, kDraw3DOffset, true, true, true);
                }).empty());
    // A chain that names vertices the array does not hold draws nothing.
    line.m_MeshVertexIndices = {0, 9};
    // Vertex 9 would be entry 9 + 2 = 11 of a seven-entry array. One such index suppresses the
    // whole chain, although vertex 0 is valid.
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([&] {
                    line.Draw3D(kDraw3DCloth, kDraw3DOffset, true, false, false);
                }).empty());
}

TEST_F(PatternDraw3DGL, LengthLabelSitsAtTheMiddleOfTheChain)
{
    Library& library = Library::Instance();
    library.InitializeGraphics();
    if (library.GetText12() == nullptr || !library.GetText12()->HasFont())
        GTEST_SKIP() << "no label font";
    Line& line = *m_Pattern.GetLines()[0];
    // Returns the y of the raster position left by the label. It is parked at (1, 1) first, so a
    // result of 1 means the label never placed itself. Only y is usable, because drawing text
    // advances x.
    const auto rasterY = [&](std::vector<uint32_t> chain) {
        line.m_MeshVertexIndices = std::move(chain);
        glRasterPos2f(1.0f, 1.0f);
        line.DrawLengthLabel3D(kDraw3DCloth, kDraw3DOffset, mat3());
        GLfloat at[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, at);
        return at[1];
    };
    // Three vertices: on the middle one; four: halfway between the middle two.
    EXPECT_NEAR(rasterY({0, 2, 3}), 50.0f, 1e-3f);
    // The middle two are vertices 1 at (50, 10) and 2 at (50, 50), whose mean y is 30. In the
    // chain of three above, the middle entry is vertex 2, hence 50.
    EXPECT_NEAR(rasterY({0, 1, 2, 3}), 30.0f, 1e-3f);
    // One vertex has no length to show.
    EXPECT_NEAR(rasterY({2}), 1.0f, 1e-3f);
}

TEST_F(PatternDraw3DGL, OutlinesOnTheClothFollowSelectionAndFabric)
{
    Tandrel::Test::TexturedFabric* fabric = &m_Fabric;
    m_Pattern.SetFabric(fabric);
    // Drops the two padding entries, so the piece starts at entry 0 and the calls below pass no
    // offset.
    std::vector<vec3> cloth(kDraw3DCloth.begin() + kDraw3DOffset, kDraw3DCloth.end());
    // Yellow marks a selected piece and pink a selected fabric, which wins when both are set. Each
    // side is a chain of two vertices, so a full outline counts four segments.
    const struct {
        bool selected;
        bool fabricSelected;
        bool all;
        long yellow;
        long pink;
    } cases[] = {{true, false, false, 4, 0},
                 {true, true, false, 0, 4},
                 {false, true, false, 0, 4},
                 {false, false, false, 0, 0},
                 {false, false, true, 0, 0}};
    for (const auto& c : cases) {
        // The qualified call runs exactly the Shape2D version, whatever Pattern itself declares
        // under that name.
        if (c.selected)
            m_Pattern.Shape2D::Select();
        else
            m_Pattern.Shape2D::Unselect();
        if (c.fabricSelected)
            fabric->Select();
        else
            fabric->Unselect();
        const Draw3DState before = Draw3DState::Now();
        const auto drawn = Tandrel::Test::CaptureFeedback([&] { m_Pattern.DrawOutlines3D(cloth, 0, c.all); });
        EXPECT_TRUE(before == Draw3DState::Now());
        // Selecting the piece selects its outline lines.
        EXPECT_EQ(Draw3DCountLines(drawn, 1, 1, 0), c.yellow) << c.selected << c.fabricSelected;
        // This is the colour of an unselected line drawn on its own. It must not appear in any
        // case here, even with the last flag on.
        EXPECT_EQ(Draw3DCountLines(drawn, 0.7f, 0.7f, 0.39f), 0);
        EXPECT_EQ(Draw3DCountLines(drawn, 1, 0, 0.5f), c.pink) << c.selected << c.fabricSelected;
    }
    fabric->Unselect();

    // The last case left piece and fabric unselected, so these four segments do not depend on
    // selection.
    const auto strips = Tandrel::Test::CaptureFeedback([&] { m_Pattern.DrawOutlinesOnCloth(cloth); });
    EXPECT_EQ(Draw3DCountLines(strips, 0.9529412f, 0.1f, 0.25490198f), 4);
}

TEST_F(PatternDraw3DGL, TexturedFillIsWhiteOverTheMeshOrTheBoundingRectangle)
{
    m_Pattern.SetFabric(&m_Fabric);
    // One coordinate for each of the five mesh vertices.
    m_Pattern.m_TextureCoordinates.assign(5, vec2(0.5f, 0.5f));
    const auto whiteFaces = [](const std::vector<FeedbackPrimitive>& drawn) {
        return std::count_if(drawn.begin(), drawn.end(), [](const FeedbackPrimitive& p) {
            return p.token == GL_POLYGON_TOKEN && Draw3DIsColour(p, 1, 1, 1);
        });
    };
    const Draw3DState before = Draw3DState::Now();
    const auto textured =
        Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(Pattern::kDrawTexture, false, 0, nullptr); });
    EXPECT_TRUE(before == Draw3DState::Now());
    // One white face per mesh triangle. Feedback reports the vertex colour, not the texel, so
    // white can be tested whatever the texture holds.
    EXPECT_EQ(whiteFaces(textured), 4);
    // Without the flag the fill is the flat translucent red.
    const auto flat = Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(0, false, 0, nullptr); });
    EXPECT_EQ(whiteFaces(flat), 0);

    // No triangles: one textured rectangle over the bounding rectangle, and
    // nothing filled without the flag.
    m_Pattern.m_TriangleCount = 0;
    m_Pattern.m_Indices.clear();
    m_Pattern.UpdateBoundingRectangle(true);
    const auto rectangle =
        Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(Pattern::kDrawTexture, false, 0, nullptr); });
    // Corners are pooled from all white polygons, so the check holds whether the rectangle comes
    // back as one polygon or as several.
    std::vector<Tandrel::Test::FeedbackVertex> corners;
    for (const FeedbackPrimitive& p : rectangle) {
        if (p.token == GL_POLYGON_TOKEN && Draw3DIsColour(p, 1, 1, 1))
            corners.insert(corners.end(), p.vertices.begin(), p.vertices.end());
    }
    // On an empty range minmax_element returns the end iterator, which must not be dereferenced.
    ASSERT_FALSE(corners.empty());
    const auto [minX, maxX] = std::minmax_element(corners.begin(), corners.end(),
                                                  [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_NEAR(minX->x, 10.0f, 1e-3f);
    EXPECT_NEAR(maxX->x, 50.0f, 1e-3f);
    const auto untextured = Tandrel::Test::CaptureFeedback([&] { m_Pattern.Draw2D(0, false, 0, nullptr); });
    EXPECT_EQ(std::count_if(untextured.begin(), untextured.end(),
                            [](const FeedbackPrimitive& p) { return p.token == GL_POLYGON_TOKEN; }),
              0);
}

TEST_F(PatternDraw3DGL, SelectedVertexCellsCoverEveryLayerOfTheRenderShape)
{
    // Front layer at z = 0, back layer at z = -20 (the thick display).
    std::vector<vec3> layers;
    // The front layer fills entries 0 to 4 and the back layer 5 to 9, so the back copy of vertex i
    // is i + 5.
    for (const vec2& p : m_Pattern.m_Positions)
        layers.emplace_back(p.x, p.y, 0.0f);
    for (const vec2& p : m_Pattern.m_Positions)
        layers.emplace_back(p.x, p.y, -20.0f);
    m_Pattern.GetPositions3D().assign(layers.begin(), layers.begin() + 5);
    m_Pattern.BuildVertexTriangles();
    ClothShape::Geometry geometry;
    geometry.m_positions = layers;
    // The triangles name front vertices only; the back layer is present just as positions.
    geometry.m_lists = {m_Pattern.m_Indices};
    ClothShape shape(geometry, {}, {}, {}, &m_Pattern);
    MatShape renderShape(shape);
    m_Pattern.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    // The centre vertex belongs to all four triangles.
    m_Pattern.GetSelected3DVertices() = {4};
    // Collects the window depth of each vertex drawn. These are not model z values, so the checks
    // compare depths with each other and not with 0 or -20.
    const auto cellDepths = [&] {
        std::vector<float> depths;
        for (const FeedbackPrimitive& p : Tandrel::Test::CaptureFeedback([&] { m_Pattern.DrawSelectedVerticesOnCloth(); })) {
            for (const auto& v : p.vertices)
                depths.push_back(v.z);
        }
        return depths;
    };
    // Outside the cloth nothing is drawn.
    EXPECT_TRUE(cellDepths().empty());

    Library& library = Library::Instance();
    auto* cloth = new ClothController;
    library.AddController(cloth);
    // The piece and the controller must know each other: the controller lists the piece, and the
    // piece points back.
    cloth->GetPatterns().push_back(&m_Pattern);
    m_Pattern.SetClothController(cloth);
    const std::vector<float> single = cellDepths();
    // Switches the same shape to the thick display; nothing else changes between the two captures.
    shape.SetSingleSided(true);
    const std::vector<float> thick = cellDepths();
    const Draw3DState before = Draw3DState::Now();
    const auto flat = Tandrel::Test::CaptureFeedback([&] { m_Pattern.DrawSelected3DVertices(); });
    EXPECT_TRUE(before == Draw3DState::Now());
    // Both links are cut before the controller is removed. This also comes before the first ASSERT
    // below, which would leave the test early and keep a pointer to the fixture's piece in the
    // library.
    m_Pattern.SetClothController(nullptr);
    cloth->GetPatterns().clear();
    library.RemoveController(cloth);

    ASSERT_FALSE(single.empty());
    EXPECT_TRUE(std::all_of(single.begin(), single.end(), [&](float z) { return z == single.front(); }));
    // The thick display draws the same cells again on the back layer.
    EXPECT_EQ(thick.size(), 2 * single.size());
    // Two different depths prove that the extra cells lie on another layer and are not the first
    // ones drawn twice.
    EXPECT_NE(*std::min_element(thick.begin(), thick.end()), *std::max_element(thick.begin(), thick.end()));
    // In the 2D window the cells are translucent green.
    ASSERT_FALSE(flat.empty());
    EXPECT_TRUE(Draw3DIsColour(flat.front(), 0.0f, 0.8f, 0.0f));
    EXPECT_NEAR(flat.front().vertices[0].a, 0.6f, 2e-3f);
}

TEST_F(PatternDraw3DGL, NamesSitAtTheMiddleOfThePieceInTheirColours)
{
    Library& library = Library::Instance();
    library.InitializeGraphics();
    if (library.GetText10() == nullptr || !library.GetText10()->HasFont() || !library.GetText12()->HasFont())
        GTEST_SKIP() << "no label font";
    m_Pattern.SetName(QStringLiteral("Back"));
    // The centre vertex is moved to y = 20 so that two ideas of the middle differ: the mean y is
    // (10 + 10 + 50 + 50 + 20) / 5 = 28, while the middle of the 10 to 50 extent is 30. The name
    // in space is expected at the mean, the flat label at 30.
    m_Pattern.GetPositions3D() = {vec3(10, 10, 0), vec3(50, 10, 0), vec3(50, 50, 0), vec3(10, 50, 0),
                                  vec3(30, 20, 0)};
    m_Pattern.UpdateBoundingRectangle(true);
    const struct {
        bool inSpace;
        float y;
        vec3 colour;
    } cases[] = {{true, 28.0f, vec3(0.9529412f, 0.1f, 0.25490198f)}, {false, 30.0f, vec3(0, 0, 0)}};
    for (const auto& c : cases) {
        // Grey and (1, 1) match no expected value, so a draw that sets nothing fails. glRasterPos
        // latches the current colour, so the colour must be set first, here and in the drawing
        // code alike.
        glColor3f(0.5f, 0.5f, 0.5f);
        glRasterPos2f(1.0f, 1.0f);
        if (c.inSpace)
            m_Pattern.DrawName3D();
        else
            m_Pattern.DrawNameLabel();
        GLfloat at[4] = {};
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, at);
        glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
        // The text moves the raster position along x only.
        EXPECT_NEAR(at[1], c.y, 1e-3f) << c.inSpace;
        EXPECT_NEAR(colour[0], c.colour.x, 2e-3f) << c.inSpace;
        EXPECT_NEAR(colour[1], c.colour.y, 2e-3f) << c.inSpace;
        EXPECT_NEAR(colour[2], c.colour.z, 2e-3f) << c.inSpace;
    }
}
