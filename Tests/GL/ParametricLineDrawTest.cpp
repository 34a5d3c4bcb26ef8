/*
 * Checks the line pieces and end markers drawn for spans of a pattern outline, by capturing them
 * in GL feedback mode. Line::DrawSpan is tested first, on hand-built lines. ParametricLine is then
 * drawn on a square pattern, and its captured vertices are compared with points evaluated on the
 * pattern's lines. The last test draws without capture and compares the GL state before and after.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/ParametricLine.h"

#include <functional>
#include <vector>

namespace {

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

using Tandrel::Test::FeedbackVertex;
using Primitive = Tandrel::Test::FeedbackPrimitive;

// Holds a square pattern with sides 40 units long, in a 64-pixel view where world and window
// coordinates agree.
class ParametricLineDraw : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is tested here
        // before anything needs the context.
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        m_pattern = &m_scene.AddPattern({vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)});
        m_pattern->UpdateGeometry(false);
        m_pattern->GetWorldMatrix(m_world);
    }

    static std::vector<Primitive> Capture(const std::function<void()>& draw)
    {
        return Tandrel::Test::CaptureFeedback(draw);
    }

    // The pattern's point at local parameter t of line i, in world (window) coordinates.
    vec2 At(uint32_t i, float t) const
    {
        // Evaluate answers in the pattern's own coordinates. The matrix was read once in SetUp, so
        // a test that moves the pattern must read it again.
        vec2 p;
        m_pattern->GetLines()[i]->Evaluate(p, t);
        return m_world.TransformPoint2D(p);
    }

    static void ExpectAt(const FeedbackVertex& v, const vec2& p)
    {
        EXPECT_NEAR(v.x, p.x, 1e-3f);
        EXPECT_NEAR(v.y, p.y, 1e-3f);
    }

    static void ExpectColour(const FeedbackVertex& v, const vec3& c, float alpha)
    {
        EXPECT_NEAR(v.r, c.x, 1e-3f);
        EXPECT_NEAR(v.g, c.y, 1e-3f);
        EXPECT_NEAR(v.b, c.z, 1e-3f);
        EXPECT_NEAR(v.a, alpha, 1e-3f);
    }

    PreparationScene m_scene;
    Pattern* m_pattern = nullptr;
    mat3 m_world;
};

// A quadratic stand-in whose samples lie at parameters 0, 0.5 and 1.
struct ThreeSampleCurve {
    // The line points at this object's own start and end, so use the object where it was made: a
    // copy would still refer to the original's points.
    ThreeSampleCurve()
    {
        line.m_pStartPoint = &start;
        line.m_pEndPoint = &end;
        line.m_CurveType = kCurveQuadratic;
        line.m_Samples = {Point(vec2(10, 10), false), Point(vec2(30, 30), false), Point(vec2(50, 10), false)};
        line.m_SampleParameters = {0.0f, 0.5f, 1.0f};
    }
    Point start{vec2(10, 10), false};
    Point end{vec2(50, 10), false};
    Line line;
};

TEST_F(ParametricLineDraw, LineSpansEmitVertexPairsInWalkingOrder)
{
    Point start(vec2(10, 20), false);
    Point end(vec2(50, 20), false);
    Line straight;
    straight.m_pStartPoint = &start;
    straight.m_pEndPoint = &end;
    // DrawSpan emits bare vertices, so the caller opens and closes the primitive. On this line x
    // runs from 10 to 50: 10 + 0.2 * 40 = 18 and 10 + 0.7 * 40 = 38.
    const auto straightSpan = Capture([&] {
        glBegin(GL_LINES);
        straight.DrawSpan(0.2f, 0.7f);
        glEnd();
    });
    ASSERT_EQ(straightSpan.size(), 1u);
    ExpectAt(straightSpan[0].vertices[0], vec2(18, 20));
    ExpectAt(straightSpan[0].vertices[1], vec2(38, 20));

    ThreeSampleCurve curve;
    const auto forward = Capture([&] {
        glBegin(GL_LINES);
        curve.line.DrawSpan(0.2f, 0.7f);
        glEnd();
    });
    // The sample at 0.5 lies inside the span and splits it in two; it appears twice because
    // GL_LINES shares no vertices. The start is 0.2 / 0.5 = 0.4 along the first piece: 10 + 0.4 *
    // 20 = 18.
    ASSERT_EQ(forward.size(), 2u);
    ExpectAt(forward[0].vertices[0], vec2(18, 18));  // 0.4 of the first piece
    ExpectAt(forward[0].vertices[1], vec2(30, 30));
    ExpectAt(forward[1].vertices[0], vec2(30, 30));
    ExpectAt(forward[1].vertices[1], vec2(38, 22));  // 0.4 of the second piece

    const auto backward = Capture([&] {
        glBegin(GL_LINES);
        curve.line.DrawSpan(0.7f, 0.2f);
        glEnd();
    });
    ASSERT_EQ(backward.size(), 2u);
    ExpectAt(backward[0].vertices[0], vec2(38, 22));
    ExpectAt(backward[0].vertices[1], vec2(30, 30));
    ExpectAt(backward[1].vertices[0], vec2(30, 30));
    ExpectAt(backward[1].vertices[1], vec2(18, 18));

    // A curve without samples stands for its chord.
    ThreeSampleCurve unsampled;
    unsampled.line.m_Samples.clear();
    unsampled.line.m_SampleParameters.clear();
    const auto chord = Capture([&] {
        glBegin(GL_LINES);
        unsampled.line.DrawSpan(0.25f, 1.0f);
        glEnd();
    });
    ASSERT_EQ(chord.size(), 1u);
    ExpectAt(chord[0].vertices[0], vec2(20, 10));
    ExpectAt(chord[0].vertices[1], vec2(50, 10));

    // A curve of a single sample draws nothing.
    curve.line.m_Samples.resize(1);
    // One sample gives no piece to walk, and unlike an empty list it does not fall back to the
    // chord.
    curve.line.m_SampleParameters.resize(1);
    const auto nothing = Capture([&] {
        glBegin(GL_LINES);
        curve.line.DrawSpan(0.2f, 0.7f);
        glEnd();
    });
    EXPECT_TRUE(nothing.empty());
}

TEST_F(ParametricLineDraw, SpanWalksTheOutlineAndMarksItsEnds)
{
    const vec3 startColour(1, 0, 0);
    const vec3 endColour(0, 0, 1);
    const vec3 lineColour(0, 1, 0);
    const LineList& lines = m_pattern->GetLines();

    ParametricLine along;
    along.Set(m_pattern, lines[0], lines[2], 0.5f, 0.5f, true);
    const auto a = Capture([&] { along.Draw(8.0f, 6.0f, startColour, endColour, 2.0f, lineColour, 0.6f); });
    ASSERT_EQ(a.size(), 5u);
    ExpectAt(a[0].vertices[0], At(0, 0.5f));
    ExpectAt(a[0].vertices[1], At(0, 1.0f));
    ExpectAt(a[1].vertices[0], At(1, 0.0f));
    ExpectAt(a[1].vertices[1], At(1, 1.0f));
    ExpectAt(a[2].vertices[0], At(2, 0.0f));
    ExpectAt(a[2].vertices[1], At(2, 0.5f));
    ExpectColour(a[0].vertices[0], lineColour, 0.6f);
    ASSERT_EQ(a[3].token, static_cast<GLenum>(GL_POINT_TOKEN));
    ExpectAt(a[3].vertices[0], At(0, 0.5f));
    ExpectColour(a[3].vertices[0], startColour, 0.6f);
    ExpectAt(a[4].vertices[0], At(2, 0.5f));
    ExpectColour(a[4].vertices[0], endColour, 0.6f);

    // Against the outline order, wrapping through line 0's start.
    ParametricLine against;
    against.Set(m_pattern, lines[1], lines[2], 0.5f, 0.5f, false);
    const auto b = Capture([&] { against.DrawUniform(6.0f, 6.0f, startColour, 2.0f, lineColour, 1.0f); });
    ASSERT_EQ(b.size(), 6u);
    ExpectAt(b[0].vertices[0], At(1, 0.5f));
    ExpectAt(b[0].vertices[1], At(1, 0.0f));
    ExpectAt(b[1].vertices[0], At(0, 1.0f));
    ExpectAt(b[2].vertices[0], At(3, 1.0f));
    ExpectAt(b[3].vertices[0], At(2, 1.0f));
    ExpectAt(b[3].vertices[1], At(2, 0.5f));
    ExpectColour(b[5].vertices[0], startColour, 1.0f);  // both markers in the start colour

    // Start and end on one line, the end behind the start: round the whole outline.
    ParametricLine wrapped;
    wrapped.Set(m_pattern, lines[1], lines[1], 0.75f, 0.25f, true);
    const auto w = Capture([&] { wrapped.Draw(6.0f, 6.0f, startColour, endColour, 1.0f, lineColour, 1.0f); });
    ASSERT_EQ(w.size(), 5u + 2u);
    ExpectAt(w[0].vertices[0], At(1, 0.75f));
    ExpectAt(w[4].vertices[1], At(1, 0.25f));
}

TEST_F(ParametricLineDraw, WholeOutlineAndInvalidSpans)
{
    const vec3 startColour(1, 0, 0);
    const vec3 lineColour(0, 1, 0);
    const LineList& lines = m_pattern->GetLines();
    ParametricLine whole;
    whole.Set(m_pattern, lines[1], lines[1], 0.5f, 0.5f, true);
    const auto w = Capture([&] { whole.DrawUniform(6.0f, 6.0f, startColour, 1.0f, lineColour, 1.0f); });
    ASSERT_EQ(w.size(), 4u + 2u);
    for (uint32_t i = 0; i < 4; ++i) {
        ExpectAt(w[i].vertices[0], At(i, 0.0f));
        ExpectAt(w[i].vertices[1], At(i, 1.0f));
    }

    // Collapsed onto its start: only the start marker.
    whole.m_WholeLoop = false;
    // With the flag cleared, the same equal ends leave no length to draw, and one marker stands
    // for both.
    const auto marker = Capture([&] { whole.DrawUniform(10.0f, 10.0f, startColour, 4.0f, lineColour, 0.5f); });
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(marker[0].token, static_cast<GLenum>(GL_POINT_TOKEN));
    ExpectAt(marker[0].vertices[0], At(1, 0.5f));
    EXPECT_NEAR(marker[0].vertices[0].r, 1.0f, 1e-3f);

    ParametricLine empty;
    EXPECT_TRUE(Capture([&] { empty.DrawUniform(6.0f, 6.0f, startColour, 1.0f, lineColour, 1.0f); }).empty());
}

TEST_F(ParametricLineDraw, DrawingLeavesTheGLStateAsItFoundIt)
{
    // These values differ from the ones passed to Draw, so a leaked width, size or colour shows.
    // Red alone tells: the drawing colours have 0 or 1 there, not 0.25.
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    ParametricLine span;
    span.Set(m_pattern, m_pattern->GetLines()[0], m_pattern->GetLines()[2], 0.5f, 0.5f, true);
    span.Draw(8.0f, 8.0f, vec3(1, 0, 0), vec3(0, 0, 1), 4.0f, vec3(0, 1, 0), 0.6f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLfloat width = 0.0f;
    GLfloat size = 0.0f;
    GLfloat colour[4] = {};
    GLfloat after[16];
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(size, 1.0f);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    // Compared exactly: a matrix pushed and popped, or left alone, comes back bit for bit, whereas
    // undoing a transform by its inverse could leave rounding.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]);
}

}  // namespace
