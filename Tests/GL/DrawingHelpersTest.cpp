/*
 * Checks the helpers that draw arrows, spheres, disks and cylinders by looking at what OpenGL
 * receives from them. Most tests run the call in feedback mode, which returns the transformed
 * primitives instead of drawing them, and compare token types, counts, window positions and
 * colours; one reads pixels back from a framebuffer object, and one uses selection mode. The
 * helpers work on a quadric and a sphere display list shared through SetSharedQuadric and
 * SetUnitSphereList, so the fixture sets both before a test and clears them afterwards. One GL
 * unit is one pixel here, which lets expected positions be written as plain coordinates.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Common/DrawingHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace Tandrel;

using Tandrel::Test::FeedbackVertex;
using Primitive = Tandrel::Test::FeedbackPrimitive;

class DrawingHelpers : public Tandrel::Test::GLTestFixture {
protected:
    // With lighting off, the colours that come back in feedback are the ones the helper set; with
    // culling off, faces turned away from the viewer are counted too. No GL call may follow if the
    // base fixture has skipped the test.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        m_quadric = gluNewQuadric();
        gluQuadricNormals(m_quadric, GLU_SMOOTH);
        SetSharedQuadric(m_quadric);
        SetUnitSphereList(0);
    }

    // The shared pointer is cleared before the quadric is deleted, so the helpers never hold a
    // dead one. This also runs after a skipped SetUp, when m_quadric is still null.
    void TearDown() override
    {
        SetSharedQuadric(nullptr);
        SetUnitSphereList(0);
        if (m_quadric)
            gluDeleteQuadric(m_quadric);
    }

    static std::vector<Primitive> Capture(const std::function<void()>& draw)
    {
        return Tandrel::Test::CaptureFeedback(draw);
    }

    // Filled triangles and quads both come back as GL_POLYGON_TOKEN, so this counts faces of
    // either kind and leaves out lines and points.
    static size_t CountPolygons(const std::vector<Primitive>& primitives)
    {
        size_t n = 0;
        for (const Primitive& p : primitives)
            n += p.token == GL_POLYGON_TOKEN ? 1 : 0;
        return n;
    }

    static void ExpectVertex(const FeedbackVertex& v, float x, float y)
    {
        EXPECT_NEAR(v.x, x, 1e-3f);
        EXPECT_NEAR(v.y, y, 1e-3f);
    }

    GLUquadric* m_quadric = nullptr;
};

// Looks at all vertices because the order in which the head's corners are emitted is not part of
// what the tests require.
bool HasVertexNear(const Primitive& p, float x, float y)
{
    for (const FeedbackVertex& v : p.vertices)
        if (std::fabs(v.x - x) < 1e-3f && std::fabs(v.y - y) < 1e-3f)
            return true;
    return false;
}

TEST_F(DrawingHelpers, ArrowDrawsLineAndHeadWithTipAtTheEnd)
{
    const float red[3] = {1.0f, 0.0f, 0.0f};
    const float lineWidth = 2.0f;
    const float headLength = 2.0f;
    const float headWidth = 1.0f;
    const std::vector<Primitive> horizontal = Capture([&] {
        DrawArrow2D(vec2(10, 10), vec2(20, 10), lineWidth, headLength, headWidth, red);
    });
    // The code below indexes both entries, so a wrong count has to stop the test here.
    ASSERT_EQ(horizontal.size(), 2u);
    ASSERT_EQ(horizontal[0].token, static_cast<GLenum>(GL_LINE_TOKEN));
    ExpectVertex(horizontal[0].vertices[0], 10, 10);
    ExpectVertex(horizontal[0].vertices[1], 20, 10);
    EXPECT_FLOAT_EQ(horizontal[0].vertices[0].r, 1.0f);
    EXPECT_FLOAT_EQ(horizontal[0].vertices[0].g, 0.0f);
    ASSERT_EQ(horizontal[1].token, static_cast<GLenum>(GL_POLYGON_TOKEN));
    ASSERT_EQ(horizontal[1].vertices.size(), 3u);
    // The tip is the arrow's end, (20, 10). The base lies headLength = 2 back, at x = 18, and
    // reaches half of headWidth = 1 to each side: y = 10.5 and 9.5.
    EXPECT_TRUE(HasVertexNear(horizontal[1], 20, 10));
    EXPECT_TRUE(HasVertexNear(horizontal[1], 18, 10.5f));
    EXPECT_TRUE(HasVertexNear(horizontal[1], 18, 9.5f));
    EXPECT_FLOAT_EQ(horizontal[1].vertices[0].r, 1.0f);

    // Pointing up: the head is turned by the arrow's direction angle.
    const std::vector<Primitive> vertical = Capture([&] {
        DrawArrow2D(vec2(30, 10), vec2(30, 40), lineWidth, headLength, headWidth, red);
    });
    ASSERT_EQ(vertical.size(), 2u);
    ASSERT_EQ(vertical[1].vertices.size(), 3u);
    // The same head turned by 90 degrees: the tip is at (30, 40), the base 2 below it at y = 38,
    // with corners at x = 29.5 and 30.5.
    EXPECT_TRUE(HasVertexNear(vertical[1], 30, 40));
    EXPECT_TRUE(HasVertexNear(vertical[1], 29.5f, 38));
    EXPECT_TRUE(HasVertexNear(vertical[1], 30.5f, 38));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawingHelpers, ArrowRestoresStateAndSkipsZeroLength)
{
    // Width and colour are set to values unlike both GL's defaults and the arrow's own, so a
    // helper that fails to put them back shows up.
    glLineWidth(3.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

    const float green[3] = {0.0f, 1.0f, 0.0f};
    // An arrow whose ends coincide has no direction to turn the head by; it must give no
    // primitives at all, not even a head.
    EXPECT_TRUE(Capture([&] { DrawArrow2D(vec2(5, 5), vec2(5, 5), 1.0f, 2.0f, 1.0f, green); }).empty());
    DrawArrow2D(vec2(5, 5), vec2(15, 25), 1.0f, 2.0f, 1.0f, green);

    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_FLOAT_EQ(lineWidth, 3.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // GL stores matrices by column: element 0 is the x scale and element 12 the x translation. 1
    // and 0 show that neither the head's rotation nor its shift has stayed behind.
    EXPECT_FLOAT_EQ(modelview[0], 1.0f);
    EXPECT_FLOAT_EQ(modelview[12], 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The context is the whole program's: the next test starts at GL's width.
    glLineWidth(1.0f);
}

// Renders into a 64 x 64 framebuffer object so that pixels can be read back.
class OffscreenTarget {
public:
    // Without the extension the entry points may not exist, so nothing is called and m_ready stays
    // false. The renderbuffer needs its storage before the completeness check can succeed.
    OffscreenTarget()
    {
        if (!GLEW_ARB_framebuffer_object)
            return;
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 64);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Binds the default framebuffer again before deleting, so that later tests draw to the
    // window's buffer. The extension check mirrors the constructor's.
    ~OffscreenTarget()
    {
        if (!GLEW_ARB_framebuffer_object)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &m_colour);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    // Two copies would delete the same GL names twice.
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool IsReady() const { return m_ready; }

    // Red channel of one pixel.
    static int Red(int x, int y)
    {
        GLubyte pixel[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0];
    }

private:
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    bool m_ready = false;
};

TEST_F(DrawingHelpers, SphereDrawsTheUnitListScaledToTheRadius)
{
    OffscreenTarget target;
    if (!target.IsReady())
        GTEST_SKIP() << "no framebuffer objects";

    // A unit square stands in for the sphere: only the list can fill the
    // corners of the 20 x 20 box around the centre.
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    glNewList(list, GL_COMPILE);
    glRectf(-1, -1, 1, 1);
    glEndList();

    glClearColor(0, 0, 0, 1);
    glColor3f(1, 1, 1);
    // Applied once for both passes of the loop, so the second pass also depends on DrawSphere
    // leaving the modelview matrix as it found it.
    glTranslatef(32, 32, 0);
    // With the list set, the square fills the box; with 0, a real sphere is drawn. Pixel (41, 41)
    // has its centre 9.5 from the middle on both axes: inside the square, but about 13.4 away and
    // so outside a radius of 10. Pixel (43, 32) is outside both.
    for (GLuint sphereList : {list, 0u}) {
        SetUnitSphereList(sphereList);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawSphere(10.0f, 6, 6, true);
        glFinish();
        EXPECT_EQ(OffscreenTarget::Red(32, 32), 255) << sphereList;
        EXPECT_EQ(OffscreenTarget::Red(32 + 9, 32 + 9), sphereList ? 255 : 0) << sphereList;
        EXPECT_EQ(OffscreenTarget::Red(32 + 11, 32), 0) << sphereList;
    }
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Picking runs in selection mode, where replaying a compiled GLU sphere
// crashes Mesa's software driver; the 10 x 10 unit sphere is drawn directly.
TEST_F(DrawingHelpers, SphereKeepsTheTenByTenTessellationWhenPicking)
{
    glTranslatef(32, 32, 0);
    // No list is set yet, so the requested 6 by 4 division is used.
    const size_t sixByFour = CountPolygons(Capture([] { DrawSphere(10.0f, 6, 4, true); }));
    EXPECT_GT(sixByFour, 0u);
    const size_t tenByTen = CountPolygons(Capture([&] { gluSphere(m_quadric, 10.0, 10, 10); }));
    // If both divisions gave the same number of faces, the comparison in the loop below could not
    // tell them apart.
    EXPECT_NE(sixByFour, tenByTen);

    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    glNewList(list, GL_COMPILE);
    gluSphere(m_quadric, 1.0, 10, 10);
    glEndList();
    SetUnitSphereList(list);

    std::vector<Primitive> listed;
    // Once the list is set, the requested slices no longer matter: 4, 6 and 30 all give the face
    // count of the 10 by 10 sphere.
    for (int slices : {4, 6, 30}) {
        listed = Capture([&] { DrawSphere(10.0f, slices, slices, false); });
        EXPECT_EQ(CountPolygons(listed), tenByTen) << slices;
    }
    // Measures the last capture. Ten stacks put a ring of vertices on the equator, which is seen
    // at full size along z, so the farthest vertex lies at the radius itself.
    float farthest = 0.0f;
    for (const Primitive& p : listed)
        for (const FeedbackVertex& v : p.vertices)
            farthest = std::max(farthest, std::hypot(v.x - 32.0f, v.y - 32.0f));
    EXPECT_NEAR(farthest, 10.0f, 0.05f);

    // The selection buffer must be given before entering GL_SELECT, and the name stack calls have
    // an effect only in that mode.
    GLuint names[64] = {};
    glSelectBuffer(64, names);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(42);
    DrawSphere(10.0f, 4, 4, true);
    // Leaving selection mode writes the pending hit and returns the number of hits. A hit record
    // holds the name count, the smallest and largest depth, then the names, so the 42 pushed above
    // is at index 3.
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    EXPECT_EQ(names[3], 42u);

    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawingHelpers, DiskAndCylinderDrawOnTheSharedQuadric)
{
    glTranslatef(32, 32, 0);
    const std::vector<Primitive> disk = Capture([] { DrawDisk(8.0f, 12, true); });
    EXPECT_EQ(CountPolygons(disk), 12u);  // one loop: one triangle per slice
    float farthest = 0.0f;
    for (const Primitive& p : disk)
        for (const FeedbackVertex& v : p.vertices)
            farthest = std::max(farthest, std::hypot(v.x - 32.0f, v.y - 32.0f));
    EXPECT_NEAR(farthest, 8.0f, 1e-3f);

    // Seen from above (the axis is z) a cone shows its side faces.
    const std::vector<Primitive> cone = Capture([] { DrawCylinder(0.0f, 8.0f, 20.0f, 8, 2, true); });
    EXPECT_GE(CountPolygons(cone), 8u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without a quadric nothing is drawn and nothing fails.
    SetSharedQuadric(nullptr);
    EXPECT_TRUE(Capture([] {
        DrawDisk(8.0f, 12, true);
        DrawCylinder(1.0f, 1.0f, 5.0f, 8, 2, true);
        DrawSphere(3.0f, 8, 8, true);
    }).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
