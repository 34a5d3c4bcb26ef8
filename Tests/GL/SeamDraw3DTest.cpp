/*
 * The tests draw the sides, connection lines and strip of a seam on a cloth of known positions and
 * check what OpenGL sends back in feedback mode. The fixture writes the cloth vertices and each
 * outline line's samples by hand, so a parameter on a line turns into a window position that can
 * be worked out on paper. The side tests split the captured primitives by the order in which they
 * were sent, then compare positions, depth and colour. The last two tests go further: one works
 * the sewing tool with mouse events, the other builds a seam strip and measures its area.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Cloth/ClothController.h"
#include "Core/ClothPreparationFixture.h"
#include "Core/PatternMouseGarment.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Tandrel;
using Tandrel::Test::FeedbackPrimitive;
using Tandrel::Test::PreparationScene;

// In window pixels, which the pixel projection makes equal to millimetres. Depth checks use 1e-4
// instead, because depth runs from 0 to 1.
constexpr float kSeamDraw3DTolerance = 1e-3f;
// Window depth of z = 0 under the pixel projection (depth range -100..100),
// and of a point moved 1 mm towards a viewer looking down -z.
constexpr float kSeamDraw3DClothDepth = 0.5f;
// The 200 mm depth range maps to 0..1, so 1 mm is 1 / 200 = 0.005 and 0.5 - 0.005 = 0.495.
constexpr float kSeamDraw3DShiftedDepth = 0.495f;

// A square piece whose cloth lies flat at z = 0 with eight mesh vertices:
// the corners (10, 10), (50, 10), (50, 50), (10, 50) and the middle of
// every side; each outline line runs through three of them. The document
// camera looks down -z from 200 mm away.
class SeamDraw3D : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip in the base class only marks the test; SetUp itself has to stop before it sets a
        // projection.
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        m_pattern = &m_scene.AddPattern({vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)});
        m_pattern->UpdateGeometry(false);
        // The positions are in outline order, starting at the bottom left corner, so even indices
        // are corners and odd ones are side middles. The index chains below depend on this order.
        m_pattern->GetPositions3D() = {vec3(10, 10, 0), vec3(30, 10, 0), vec3(50, 10, 0), vec3(50, 30, 0),
                                       vec3(50, 50, 0), vec3(30, 50, 0), vec3(10, 50, 0), vec3(10, 30, 0)};
        // Neighbouring lines share their corner vertex, and the last chain comes back to 0, which
        // closes the outline. A side that passes a corner therefore meets the same vertex twice,
        // once at the end of one line and once at the start of the next.
        const uint32_t chains[4][3] = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
        for (size_t k = 0; k < 4; ++k) {
            Line* line = Outline(k);
            line->m_MeshVertexIndices.assign(chains[k], chains[k] + 3);
            // Evenly spaced samples make the position linear in the parameter: 0.25 on the bottom
            // line is x = 10 + 0.25 * 40 = 20, halfway between vertices 0 and 1.
            line->m_MeshVertexParameters = {0.0f, 0.5f, 1.0f};
        }
        mat4 view;
        // Element 14 is the z translation of the column-major matrix.
        view[14] = -200.0f;
        m_camera.SetLocalMatrix(view);
        m_cameraHolder.AddChild(&m_camera);
        Library::Instance().GetSceneRoot().AddChild(&m_cameraHolder);
    }

    void TearDown() override
    {
        // The camera and its holder are members of the fixture, while the scene root belongs to
        // the library and is reached again by later tests. They are unlinked here so that the root
        // keeps no pointer to nodes that are about to be destroyed.
        Library::Instance().GetSceneRoot().RemoveChild(&m_cameraHolder);
        m_cameraHolder.RemoveChild(&m_camera);
    }

    // With the corners given anticlockwise, 0 is the bottom line, 1 the right, 2 the top and 3 the
    // left. The line runs in that same sense, so parameter 0 of the top line is at x = 50.
    Line* Outline(size_t k) { return m_pattern->GetLines()[k]; }

    PreparationScene m_scene;
    Pattern* m_pattern = nullptr;
    Transformer3D m_cameraHolder;
    Camera m_camera;
};

// The distinct window points of consecutive line primitives, joined.
std::vector<vec2> SeamDraw3DChain(const std::vector<FeedbackPrimitive>& lines)
{
    std::vector<vec2> chain;
    // A point is compared only with the one added last. The joint of (20, 10)-(30, 10) and (30,
    // 10)-(50, 10) is thus kept once, while a path that later returns to an earlier point would
    // still list it again.
    const auto add = [&chain](const Tandrel::Test::FeedbackVertex& v) {
        if (chain.empty() || std::fabs(chain.back().x - v.x) > kSeamDraw3DTolerance ||
            std::fabs(chain.back().y - v.y) > kSeamDraw3DTolerance)
            chain.push_back(vec2(v.x, v.y));
    };
    for (const FeedbackPrimitive& line : lines) {
        add(line.vertices[0]);
        add(line.vertices[1]);
    }
    return chain;
}

// What one side's drawing sends: the line strip, the two end markers and
// the direction tick, in that order.
struct SeamDraw3DParts {
    std::vector<FeedbackPrimitive> strip;
    std::vector<FeedbackPrimitive> markers;
    std::vector<FeedbackPrimitive> tick;
};

// The order of sending is the only thing that tells strip and tick apart, as both are line
// primitives. Lines before the first point go to the strip and lines after it to the tick; without
// any marker every line would count as strip.
SeamDraw3DParts SeamDraw3DSplit(const std::vector<FeedbackPrimitive>& primitives)
{
    SeamDraw3DParts parts;
    for (const FeedbackPrimitive& p : primitives) {
        if (p.token == GL_POINT_TOKEN)
            parts.markers.push_back(p);
        else if (parts.markers.empty())
            parts.strip.push_back(p);
        else
            parts.tick.push_back(p);
    }
    return parts;
}

}  // namespace

TEST_F(SeamDraw3D, SideFollowsTheClothFromItsStartToItsEnd)
{
    struct Case {
        const char* name;
        size_t startLine;
        float startT;
        size_t endLine;
        float endT;
        bool along;
        std::vector<vec2> chain;
    };
    // The second case is the first one reversed and must give the same points backwards. In the
    // third, start and end lie on the same line with the end before the start, so going along the
    // outline from 0.5 (x = 30) to 0.25 (x = 20) has to pass all four corners.
    const Case cases[] = {
        {"along over a corner", 0, 0.25f, 1, 0.5f, true, {{20, 10}, {30, 10}, {50, 10}, {50, 30}}},
        {"against over a corner", 1, 0.5f, 0, 0.25f, false, {{50, 30}, {50, 10}, {30, 10}, {20, 10}}},
        {"along round the outline back to the start line",
         0,
         0.5f,
         0,
         0.25f,
         true,
         {{30, 10}, {50, 10}, {50, 30}, {50, 50}, {30, 50}, {10, 50}, {10, 30}, {10, 10}, {20, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeamLine side;
        side.Set(m_pattern, 0.25f, 0.5f, 0.75f, Outline(c.startLine), Outline(c.endLine), c.startT, c.endT, c.along);
        const SeamDraw3DParts parts = SeamDraw3DSplit(Tandrel::Test::CaptureFeedback([&] { side.Draw3D(1, true); }));

        const std::vector<vec2> chain = SeamDraw3DChain(parts.strip);
        // Fatal, because the loop below indexes both chains by the size of the drawn one.
        ASSERT_EQ(chain.size(), c.chain.size());
        for (size_t k = 0; k < chain.size(); ++k) {
            EXPECT_NEAR(chain[k].x, c.chain[k].x, kSeamDraw3DTolerance) << k;
            EXPECT_NEAR(chain[k].y, c.chain[k].y, kSeamDraw3DTolerance) << k;
        }
        for (const FeedbackPrimitive& line : parts.strip) {
            for (const auto& v : line.vertices) {
                // The tolerance is far below the 0.005 between the shifted and the cloth's own
                // depth, so a strip left at the cloth's depth would fail.
                EXPECT_NEAR(v.z, kSeamDraw3DShiftedDepth, 1e-4f);
                EXPECT_NEAR(v.r, 0.25f, 1e-3f);
                EXPECT_NEAR(v.b, 0.75f, 1e-3f);
                EXPECT_NEAR(v.a, 0.6f, 1e-3f);
            }
        }
        ASSERT_EQ(parts.markers.size(), 2u);
        // The start marker is sent first, whichever way the side runs along the outline.
        EXPECT_NEAR(parts.markers[0].vertices[0].x, c.chain.front().x, kSeamDraw3DTolerance);
        EXPECT_NEAR(parts.markers[0].vertices[0].y, c.chain.front().y, kSeamDraw3DTolerance);
        EXPECT_NEAR(parts.markers[1].vertices[0].x, c.chain.back().x, kSeamDraw3DTolerance);
        EXPECT_NEAR(parts.markers[1].vertices[0].y, c.chain.back().y, kSeamDraw3DTolerance);
        EXPECT_NEAR(parts.markers[0].vertices[0].g, 0.5f, 1e-3f);
        EXPECT_EQ(parts.tick.size(), 1u);
    }
}

TEST_F(SeamDraw3D, DirectionTickCrossesTheSeamAtAFifthOfItsLengthAndScalesWithTheCameraDistance)
{
    // Along (20, 10) .. (50, 40): 60 mm, a fifth of it reached between the
    // mesh vertices (30, 10) and (50, 10); the tick crosses at the later one,
    // across the next piece, which runs up the right side.
    SeamLine side;
    side.Set(m_pattern, 1, 0, 0, Outline(0), Outline(1), 0.25f, 0.75f, true);
    for (const float distance : {200.0f, 400.0f}) {
        mat4 view;
        view[14] = -distance;
        // Only the camera in the scene moves; the GL projection stays as SetUp left it. The tick
        // therefore keeps its place in the window and only its length may change.
        m_camera.SetLocalMatrix(view);
        const SeamDraw3DParts parts = SeamDraw3DSplit(Tandrel::Test::CaptureFeedback([&] { side.Draw3D(1, true); }));
        ASSERT_EQ(parts.tick.size(), 1u);
        const auto& a = parts.tick[0].vertices[0];
        const auto& b = parts.tick[0].vertices[1];
        // Half the tick's length: 1 mm at 200 mm and 2 mm at 400 mm, so the whole tick measures 2
        // and then 4.
        const float half = distance / 200.0f;
        EXPECT_NEAR(a.y, 10.0f, kSeamDraw3DTolerance);
        EXPECT_NEAR(b.y, 10.0f, kSeamDraw3DTolerance);
        // The absolute value leaves open which end of the tick is sent first.
        EXPECT_NEAR(std::fabs(a.x - b.x), 2.0f * half, kSeamDraw3DTolerance);
        EXPECT_NEAR((a.x + b.x) / 2.0f, 50.0f, kSeamDraw3DTolerance);
        // The tick sits on the cloth itself, not moved towards the viewer.
        EXPECT_NEAR(a.z, kSeamDraw3DClothDepth, 1e-4f);
    }

    // Start and end in one sample interval: no tick.
    SeamLine shortSide;
    // The side runs from x = 14 to x = 26, and the next mesh vertex is at x = 30, so there is no
    // vertex between its ends for a tick to cross at.
    shortSide.Set(m_pattern, 1, 0, 0, Outline(0), Outline(0), 0.1f, 0.4f, true);
    const SeamDraw3DParts parts =
        SeamDraw3DSplit(Tandrel::Test::CaptureFeedback([&] { shortSide.Draw3D(1, true); }));
    EXPECT_FALSE(parts.strip.empty());
    EXPECT_TRUE(parts.tick.empty());
}

TEST_F(SeamDraw3D, LineColourFollowsTheDisplayModeAndTheSeamsActivity)
{
    struct Case {
        int32_t mode;
        bool useOwnColor;
        bool invalid;
        float r, g, b, a;
    };
    // An inactive seam's unscaled 182 components clamp to white.
    const Case cases[] = {
        {1, true, false, 0.2f, 0.4f, 0.6f, 0.6f},       {0, true, false, 0.2f, 0.4f, 0.6f, 0.6f},
        {1, false, false, 1.0f, 1.0f, 1.0f, 0.6f},      {2, true, true, 1.0f, 0.0f, 0.0f, 1.0f},
        {2, false, false, 0.7254902f, 1.0f, 0.0f, 1.0f},
    };
    // The own colour (0.2, 0.4, 0.6) is expected in modes 0 and 1 alike, with alpha 0.6. The
    // invalid row asks for the own colour too, yet expects opaque red, so the invalid state has to
    // win over it in mode 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " own " << c.useOwnColor << " invalid " << c.invalid);
        SeamLine side;
        side.Set(m_pattern, 0.2f, 0.4f, 0.6f, Outline(0), Outline(1), 0.25f, 0.5f, true);
        side.m_Invalid = c.invalid;
        const SeamDraw3DParts parts =
            SeamDraw3DSplit(Tandrel::Test::CaptureFeedback([&] { side.Draw3D(c.mode, c.useOwnColor); }));
        // Guards the access to the first vertex. One vertex is enough here, as the colour along
        // the strip is covered by the first test.
        ASSERT_FALSE(parts.strip.empty());
        const auto& v = parts.strip[0].vertices[0];
        EXPECT_NEAR(v.r, c.r, 1e-3f);
        EXPECT_NEAR(v.g, c.g, 1e-3f);
        EXPECT_NEAR(v.b, c.b, 1e-3f);
        EXPECT_NEAR(v.a, c.a, 1e-3f);
    }
}

TEST_F(SeamDraw3D, SideTheClothCannotPlaceDrawsNothing)
{
    SeamLine side;
    side.Set(m_pattern, 1, 0, 0, Outline(0), Outline(1), 0.25f, 0.5f, true);
    // A cloth from an older mesh: the lines name vertices it lacks.
    m_pattern->GetPositions3D().resize(3);
    testing::internal::CaptureStderr();
    // The bottom line's vertices 0 to 2 are still there; only the right line, with 2, 3 and 4,
    // reaches past the end. Nothing may be drawn all the same, not even the part on the bottom
    // line.
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([&] { side.Draw3D(1, true); }).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not drawn"), std::string::npos);

    // A line of a single sample cannot be placed either.
    m_pattern->GetPositions3D().resize(8);
    // Eight positions satisfy every index again, though the added ones are not those SetUp wrote.
    // That leaves the single sample, which spans no interval to interpolate in, as the reason to
    // draw nothing.
    Outline(1)->m_MeshVertexIndices = {2};
    Outline(1)->m_MeshVertexParameters = {0.0f};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([&] { side.Draw3D(1, true); }).empty());
    // Fetched only to end the capture and keep the message out of the test output; its text is not
    // checked.
    testing::internal::GetCapturedStderr();
}

TEST_F(SeamDraw3D, ConnectionLinesJoinTheSewnEndsOnTheClothInFrontOfIt)
{
    SeamLinePair seam;
    seam.m_SideA.Set(m_pattern, 1, 0, 0, Outline(0), Outline(0), 0.25f, 0.75f, true);
    // The top line runs from x = 50 to x = 10, so 0.75 is x = 50 - 30 = 20 and 0.25 is x = 40.
    // Running against the line puts B's start above A's start, and the two connection lines come
    // out vertical.
    seam.m_SideB.Set(m_pattern, 0, 1, 0, Outline(2), Outline(2), 0.75f, 0.25f, false);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    // A width other than the expected 1, so that the check below proves the drawing set it.
    glLineWidth(5.0f);
    const auto lines = Tandrel::Test::CaptureFeedback([&] { seam.DrawConnectionLines3D(1); });
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    // Stippling is off again after the call, but its pattern and repeat stay set in the GL state.
    // That is how they can still be read here.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    GLint pattern = 0;
    GLint repeat = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
    EXPECT_EQ(pattern, 0xAAAA);
    EXPECT_EQ(repeat, 4);
    // Popped only after the queries, since it brings back the width and stipple from before the
    // drawing.
    glPopAttrib();

    // Side A's start (20, 10) to side B's start (20, 50); the ends at x = 40.
    // The stipple splits each line into dashes.
    float minimumZ = 1.0f;
    // The two bounds start at the opposite ends of the depth range. If no line were captured they
    // would stay at 1 and 0 and fail the checks at the end.
    float maximumZ = 0.0f;
    bool startLine = false;
    bool endLine = false;
    for (const FeedbackPrimitive& line : lines) {
        const auto& a = line.vertices[0];
        const auto& b = line.vertices[1];
        EXPECT_NEAR(a.x, b.x, kSeamDraw3DTolerance);
        // Each dash has to be vertical, but it need only lie on one of the two lines. The flags
        // gather over all dashes that both x = 20 and x = 40 were seen.
        startLine = startLine || std::fabs(a.x - 20.0f) < kSeamDraw3DTolerance;
        endLine = endLine || std::fabs(a.x - 40.0f) < kSeamDraw3DTolerance;
        for (const auto& v : line.vertices) {
            EXPECT_GE(v.y, 10.0f - kSeamDraw3DTolerance);
            EXPECT_LE(v.y, 50.0f + kSeamDraw3DTolerance);
            minimumZ = std::min(minimumZ, v.z);
            maximumZ = std::max(maximumZ, v.z);
            EXPECT_NEAR(v.r, 1.0f, 1e-3f);
            EXPECT_NEAR(v.a, 1.0f, 1e-3f);
        }
    }
    EXPECT_TRUE(startLine);
    EXPECT_TRUE(endLine);
    // Lowest and highest depth agree, so the lines are level and 1 mm in front of the cloth over
    // their whole length.
    EXPECT_NEAR(minimumZ, kSeamDraw3DShiftedDepth, 1e-4f);
    EXPECT_NEAR(maximumZ, kSeamDraw3DShiftedDepth, 1e-4f);
}

TEST_F(SeamDraw3D, TheSewingToolShowsConnectorsOnTheClothWhileTheSecondSideIsPlaced)
{
    // Two 20 mm squares 20 apart, flat at z = 0, with a mesh vertex at
    // each corner; the right side of the first is sewn to the left side
    // of the second through the window.
    Tandrel::Test::PatternMouseGarment garment;
    for (const float x : {0.0f, 40.0f}) {
        Pattern& piece = garment.PlaceSquare(x, 0, 20);
        piece.GetPositions3D() = {vec3(x, 0, 0), vec3(x + 20, 0, 0), vec3(x + 20, 20, 0), vec3(x, 20, 0)};
        for (uint32_t k = 0; k < 4; ++k) {
            Line* line = piece.GetLines()[k];
            // Two samples, one at each end, are the fewest that can place a point on a line. The
            // modulo brings the fourth line back to corner 0.
            line->m_MeshVertexIndices = {k, (k + 1) % 4};
            line->m_MeshVertexParameters = {0.0f, 1.0f};
        }
    }
    auto cloth = std::make_unique<ClothController>();
    // Connectors cross the gap between the squares; the sides lie on its edges.
    const auto connectorPieces = [&] {
        size_t n = 0;
        for (const FeedbackPrimitive& line : Tandrel::Test::CaptureFeedback([&] { cloth->DrawEditorSeamLines(1); })) {
            if (line.token != GL_LINE_TOKEN)
                continue;
            // The gap runs from x = 20 to x = 40. With 1 mm to spare, a primitive counts only if
            // it alone reaches from one square to the other; lines on the edges at 20 or 40 and
            // pieces that end inside the gap do not.
            const float left = std::min(line.vertices[0].x, line.vertices[1].x);
            const float right = std::max(line.vertices[0].x, line.vertices[1].x);
            n += left < 21.0f && right > 39.0f ? 1u : 0u;
        }
        return n;
    };
    PatternEditor& editor = garment.editor;
    editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    EXPECT_EQ(connectorPieces(), 0u);
    garment.driver.Move(garment.At(20, 10), 0, 0);
    garment.driver.Click(garment.At(20, 10));
    garment.driver.Move(garment.At(40, 10), 0, 0);
    ASSERT_EQ(editor.GetSewingStep(), 1);
    // The first side was fixed by the click, while the second follows the pointer over the other
    // square. One connector for each pair of ends makes two.
    EXPECT_EQ(connectorPieces(), 2u);
    garment.driver.Click(garment.At(40, 10));
    ASSERT_EQ(editor.GetSeamLinePairs().size(), 1u);
    // Set afresh because the earlier drawings may have changed it; the width check below needs a
    // known value before the last capture.
    glLineWidth(1.0f);
    EXPECT_EQ(connectorPieces(), 0u) << "a finished seam shows its sides only";
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f) << "the sides' direction ticks leave the line width as they found it";
}

TEST_F(SeamDraw3D, SeamStripCoversTheSideItWasBuiltAlong)
{
    // Twice 40 mm long and 2 mm wide along the bottom line, whether it was
    // built along side A or, with side A on a hole, along the longer side B.
    Shape2D& hole = m_scene.AddInternal(*m_pattern, {vec2(20, 20), vec2(30, 20), vec2(30, 30)}, true, true);
    struct Case {
        const char* name;
        bool sideAOnHole;
    };
    for (const Case c : {Case{"side A on the piece", false}, Case{"side A on a hole", true}}) {
        SCOPED_TRACE(c.name);
        SeamLinePair seam;
        if (c.sideAOnHole) {
            seam.m_SideA.Set(&hole, 1, 0, 0, hole.GetLines()[0], hole.GetLines()[0], 0.0f, 0.5f, true);
            // Vertices 5 and 6 lie on the top side at y = 50. A strip built along this side would
            // leave the range of y checked below, which shows that side B was taken.
            seam.m_SideA.m_MeshPointIndices = {5, 6};
            seam.m_SideB.Set(m_pattern, 1, 0, 0, Outline(0), Outline(0), 0.0f, 1.0f, true);
            seam.m_SideB.m_MeshPointIndices = {0, 1, 2};
        } else {
            seam.m_SideA.Set(m_pattern, 1, 0, 0, Outline(0), Outline(0), 0.0f, 1.0f, true);
            seam.m_SideA.m_MeshPointIndices = {0, 1, 2};
            seam.m_SideB.Set(m_pattern, 1, 0, 0, Outline(2), Outline(2), 0.0f, 1.0f, true);
            seam.m_SideB.m_MeshPointIndices = {4, 5};
        }
        seam.AllocateSeamStrip();
        // One normal for each of the eight cloth vertices, as the strip looks up both by the same
        // mesh indices.
        const std::vector<vec3> normals(8, vec3(0, 0, 1));
        seam.BuildSeamStrip(m_pattern->GetPositions3D(), normals);

        const auto polygons = Tandrel::Test::CaptureFeedback([&] { seam.DrawSeamStrip(nullptr); });
        float area = 0.0f;
        for (const FeedbackPrimitive& polygon : polygons) {
            ASSERT_EQ(polygon.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
            for (size_t k = 0; k < polygon.vertices.size(); ++k) {
                const auto& p = polygon.vertices[k];
                const auto& q = polygon.vertices[(k + 1) % polygon.vertices.size()];
                // Shoelace terms, which add up to twice the signed area over all polygons; the
                // modulo above closes each one. The absolute value is taken only after the sum, so
                // polygons wound in opposite ways would cancel and fail the check.
                area += p.x * q.y - q.x * p.y;
                EXPECT_GE(p.y, 9.0f - kSeamDraw3DTolerance);
                EXPECT_LE(p.y, 11.0f + kSeamDraw3DTolerance);
                EXPECT_NEAR(p.r, 1.0f, 1e-3f);
            }
        }
        // 40 mm by 2 mm is 80, and the y range from 9 to 11 puts the strip evenly on both sides of
        // the seam at y = 10.
        EXPECT_NEAR(std::fabs(area) / 2.0f, 80.0f, 0.01f);
    }
}
