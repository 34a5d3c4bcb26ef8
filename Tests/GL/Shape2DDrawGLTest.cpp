/*
 * Checks what the 2D shape, line, pattern and frame drawing code puts on screen by running it
 * against a real GL context. Tests wrap a drawing call in a lambda and send it down one or both of
 * two routes. Capture runs it in feedback mode, which gives the order, positions and colours of
 * the primitives, and compares the GL state before and after. CountPixels renders the same lambda
 * into a small square target and counts pixels of one colour, which shows what feedback does not
 * carry: point sizes, line widths and stipple gaps. Coordinates map one unit to one pixel, so
 * expected counts can be worked out by hand.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Core/Shape2DTestSupport.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Drawing/DisplayState2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <QColor>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

using Shape2DDrawPrimitive = Tandrel::Test::FeedbackPrimitive;

// Side of the square render target in pixels. The projection is given the same number, so a
// coordinate ending in .5 falls on a pixel centre.
constexpr int kShape2DDrawSize = 64;

// The GL state every drawing call must leave as it found it.
struct Shape2DDrawGLState {
    GLint attributes = 0;
    GLint modelView = 0;
    GLboolean stipple = GL_FALSE;
    GLfloat colour[4] = {};

    // Reads the live values from the current context, so two calls around a drawing call give a
    // before and after pair.
    static Shape2DDrawGLState Now()
    {
        Shape2DDrawGLState s;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attributes);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelView);
        s.stipple = glIsEnabled(GL_LINE_STIPPLE);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        return s;
    }
    // The colours are compared exactly, with no tolerance: a value that was truly left alone or
    // restored reads back the same.
    bool operator==(const Shape2DDrawGLState& o) const
    {
        return attributes == o.attributes && modelView == o.modelView && stipple == o.stipple &&
               std::equal(colour, colour + 4, o.colour);
    }
};

// Sets up a plain, unsmoothed drawing state and offers the two ways of observing a drawing call,
// plus helpers to check the results.
class Shape2DDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the GL calls below would still run.
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kShape2DDrawSize);
        Tandrel::Test::SetPixelProjection(kShape2DDrawSize);
        // With lighting off, the colour a draw call sets is the colour that lands. With the depth
        // test off, later primitives cover earlier ones, which the ringed markers rely on. With
        // smoothing off, points are whole squares and counts such as 49 - 25 come out exact.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        // No test expects this colour, so a draw that leaves its own colour behind shows up in the
        // comparison made by Capture.
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    }
    // Resetting an empty pointer does nothing, so this also works after a skipped SetUp, which
    // never built the target.
    void TearDown() override { m_target.reset(); }

    // Runs draw, checking it leaves the GL state alone.
    static std::vector<Shape2DDrawPrimitive> Capture(const std::function<void()>& draw)
    {
        // The state is sampled outside the feedback pass, so an unbalanced push of the matrix or
        // attribute stack shows as a changed depth.
        const Shape2DDrawGLState before = Shape2DDrawGLState::Now();
        std::vector<Shape2DDrawPrimitive> out = Tandrel::Test::CaptureFeedback(draw);
        // A mismatch is recorded without stopping, so the caller still gets its primitives. Some
        // tests call Capture for this check alone and drop the result.
        EXPECT_TRUE(before == Shape2DDrawGLState::Now()) << "the call changed the GL state";
        return out;
    }

    // Pixels of the colour (0 to 255 a component, within 1) after draw.
    static int CountPixels(const std::function<void()>& draw, int r, int g, int b)
    {
        // The background is black with zero alpha. Alpha is not compared below, so asking for
        // black would count the empty background as well.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        std::vector<GLubyte> pixels(static_cast<size_t>(kShape2DDrawSize * kShape2DDrawSize * 4));
        glReadPixels(0, 0, kShape2DDrawSize, kShape2DDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int count = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // The bytes widen to int before the subtraction, so differences can be negative. The
            // tolerance absorbs rounding: a component of 0.1 is 25.5 on the byte scale and may
            // read back as 25 or 26, both of which match 25.
            if (std::abs(pixels[i] - r) <= 1 && std::abs(pixels[i + 1] - g) <= 1 && std::abs(pixels[i + 2] - b) <= 1)
                ++count;
        }
        return count;
    }

    // Feedback colours are floats from 0 to 1. The tolerance is about half of one 1/255 step, so
    // neighbouring byte values stay distinct.
    static void ExpectColour(const Tandrel::Test::FeedbackVertex& v, const vec3& c)
    {
        EXPECT_NEAR(v.r, c.x, 2e-3f);
        EXPECT_NEAR(v.g, c.y, 2e-3f);
        EXPECT_NEAR(v.b, c.z, 2e-3f);
    }

    static size_t CountTokens(const std::vector<Shape2DDrawPrimitive>& primitives, GLenum token)
    {
        return static_cast<size_t>(std::count_if(primitives.begin(), primitives.end(),
                                                 [token](const auto& p) { return p.token == token; }));
    }

    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

// A quadratic from (10.5, 10.5) to (50.5, 10.5) whose control point lies at
// a pixel centre far from its curve.
std::unique_ptr<Shape2D> NewShape2DDrawQuadratic()
{
    // At its middle the curve reaches y = 0.25 * 10.5 + 0.5 * 50.5 + 0.25 * 10.5 = 30.5, 20 pixels
    // short of the control point, so a marker there does not overlap the curve.
    return std::make_unique<Shape2D>(std::vector<vec2>{vec2(10.5f, 10.5f), vec2(30.5f, 50.5f), vec2(50.5f, 10.5f)},
                                     std::vector<int32_t>{0, 1, 0}, nullptr, false, false);
}

}  // namespace

TEST_F(Shape2DDrawGL, QuadraticControlPointIsARingedPointOfTheHandleColour)
{
    auto shape = NewShape2DDrawQuadratic();
    Line& line = *shape->GetLines()[0];
    const vec2 control = line.m_ControlPointList[0]->m_Position;
    mat3 world;
    shape->GetWorldMatrix(world);
    DisplayStatePointLine style;
    style.m_Mode = Shape2D::kDrawHandles;
    // Black matches the cleared background, so the line itself adds nothing to the pixel counts
    // and only the marker is measured.
    style.SetAll(1.0f, vec3(0, 0, 0));
    const auto draw = [&] {
        glPushMatrix();
        // The line is drawn directly rather than through its shape, so the test applies the
        // shape's world offset itself. Only the translation is used.
        glTranslatef(world.m[6], world.m[7], 0);
        line.Draw2D(style);
        glPopMatrix();
    };
    const std::vector<Shape2DDrawPrimitive> primitives = Capture(draw);
    // The marker is two points, emitted last: the ring first, then the smaller core that covers
    // its middle. The indexing below depends on that order.
    ASSERT_EQ(CountTokens(primitives, GL_POINT_TOKEN), 2u);
    const auto& ring = primitives[primitives.size() - 2].vertices[0];
    const auto& core = primitives.back().vertices[0];
    EXPECT_NEAR(ring.x, control.x + world.m[6], 1e-3f);
    ExpectColour(ring, vec3(202, 69, 3) * (1.0f / 255.0f));
    // The core is the ring colour plus 0.4 a component, clamped at 1: 202/255 + 0.4 exceeds 1 and
    // gives 255, 69 gives 171 and 3 gives 105, the values counted below.
    ExpectColour(core, vec3(1.0f, 69.0f / 255.0f + 0.4f, 3.0f / 255.0f + 0.4f));
    // 7 pixels wide with a 5-pixel core.
    EXPECT_EQ(CountPixels(draw, 202, 69, 3), 49 - 25);
    EXPECT_EQ(CountPixels(draw, 255, 171, 105), 25);

    line.m_ControlPointHighlighted = true;
    // Highlighting widens the marker to 9 pixels and gives the ring its own colour, while the
    // 5-pixel core takes the plain handle colour.
    EXPECT_EQ(CountPixels(draw, 46, 170, 241), 81 - 25);
    EXPECT_EQ(CountPixels(draw, 202, 69, 3), 25);
    line.m_ControlPointHighlighted = false;
    line.m_ControlPointMode = true;
    // In this mode the whole 7-pixel square has the handle colour, with no lighter core.
    EXPECT_EQ(CountPixels(draw, 202, 69, 3), 49);

    style.m_Mode = 0;
    // m_ControlPointMode is still set here, so the missing points show that the draw mode alone
    // decides whether handles appear.
    EXPECT_EQ(CountTokens(Capture(draw), GL_POINT_TOKEN), 0u);
}

TEST_F(Shape2DDrawGL, ASelectedHandleColoursItsLineOnlyWhileTheLineIsNotHovered)
{
    auto shape = NewShape2DDrawQuadratic();
    Line& line = *shape->GetLines()[0];
    Point& handle = *line.m_ControlPointList[0];
    mat3 world;
    shape->GetWorldMatrix(world);
    using State = DisplayStatePointLine;
    DisplayStatePointLine style;
    // The four colours differ, so the first vertex is enough to tell which state the line chose.
    style.m_Colors[State::kNormal] = vec3(0.1f, 0.1f, 0.1f);
    style.m_Colors[State::kSelected] = vec3(0, 1, 0);
    style.m_Colors[State::kHighlighted] = vec3(0, 0, 1);
    style.m_Colors[State::kSelectedHighlighted] = vec3(1, 0, 0);
    struct Case {
        bool selected, highlighted, handleSelected;
        State::State expected;
    };
    // A selected handle counts as a selected line only without hover: {false, false, true} gives
    // kSelected, while {false, true, true} stays kHighlighted. Once hovered, only the line's own
    // selection leads to kSelectedHighlighted.
    const Case cases[] = {
        {false, false, false, State::kNormal},
        {false, false, true, State::kSelected},
        {true, false, false, State::kSelected},
        {false, true, false, State::kHighlighted},
        // Hovered, the line itself unselected: the hover look, whatever its handle.
        {false, true, true, State::kHighlighted},
        {true, true, false, State::kSelectedHighlighted},
        {true, true, true, State::kSelectedHighlighted},
    };
    for (const Case& c : cases) {
        line.m_Selected = c.selected;
        line.m_Highlighted = c.highlighted;
        handle.m_Selected = c.handleSelected;
        const auto primitives = Capture([&] {
            glPushMatrix();
            glTranslatef(world.m[6], world.m[7], 0);
            line.Draw2D(style);
            glPopMatrix();
        });
        ASSERT_FALSE(primitives.empty());
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", hovered " << c.highlighted << ", handle "
                                        << c.handleSelected);
        // The line's stroke comes out before its handles, so the front primitive carries the state
        // colour.
        ExpectColour(primitives.front().vertices[0], style.m_Colors[c.expected]);
    }
}

TEST_F(Shape2DDrawGL, LockedPatternDrawsEveryStateInItsGreyWithPointsOfSizeOne)
{
    Pattern pattern(std::vector<vec2>{vec2(10.5f, 10.5f), vec2(40.5f, 10.5f), vec2(40.5f, 40.5f)});
    pattern.SetLocked(true);
    pattern.GetPoints()[0]->m_Selected = true;
    pattern.GetPoints()[1]->m_Highlighted = true;
    pattern.GetLines()[2]->m_Selected = true;
    pattern.GetLines()[2]->m_Highlighted = true;
    const vec3 grey = vec3(147, 161, 153) * (1.0f / 255.0f);
    const auto draw = [&] { pattern.Draw(0, Shape2D::kDrawPoints, vec3(1, 0, 0)); };
    const auto primitives = Capture(draw);
    EXPECT_EQ(CountTokens(primitives, GL_POINT_TOKEN), 3u);
    EXPECT_EQ(CountTokens(primitives, GL_LINE_TOKEN), 3u);
    for (const auto& p : primitives)
        ExpectColour(p.vertices[0], grey);
    // One pixel a point; the lines' pixels are grey too, so count against
    // the same drawing without points.
    const int withPoints = CountPixels(draw, 147, 161, 153);
    const int without = CountPixels([&] { pattern.Draw(0, 0, vec3(1, 0, 0)); }, 147, 161, 153);
    // Three points of size one can add at most three pixels, and fewer where they fall on line
    // pixels. Larger points would exceed this.
    EXPECT_LE(withPoints - without, 3);

    pattern.SetLocked(false);
    const auto unlocked = Capture(draw);
    // Points follow the lines, so the last primitive is point 2, which has neither flag. Its
    // normal colour shows that the grey came from the lock.
    ExpectColour(unlocked.back().vertices[0], vec3(0.2f, 0.2f, 0.2f));  // the last point: normal
}

TEST_F(Shape2DDrawGL, UnlistedModesDrawLikeModeFour)
{
    // One selected line makes the shape selected: its other lines draw
    // orange at width 2, the selected one yellow.
    Shape2D shape(std::vector<vec2>{vec2(10.5f, 10.5f), vec2(50.5f, 10.5f), vec2(50.5f, 50.5f)}, nullptr, true, false);
    shape.GetLines()[0]->m_Selected = true;
    ASSERT_TRUE(shape.IsSelected());
    // Mode 4 is the reference; the other values must give the same three lines in the same order.
    for (int32_t mode : {4, 9, -1, 11}) {
        const auto lines = Capture([&] { shape.Draw(mode, 0, vec3()); });
        ASSERT_EQ(lines.size(), 3u) << mode;
        ExpectColour(lines[0].vertices[0], vec3(1, 1, 0));
        ExpectColour(lines[1].vertices[0], vec3(1.0f, 0.6f, 0.1f));
        ExpectColour(lines[2].vertices[0], vec3(1.0f, 0.6f, 0.1f));
    }
    // Width 2: the unselected vertical line covers two columns.
    shape.GetLines()[0]->m_Selected = false;
    const int thin = CountPixels([&] { shape.Draw(9, 0, vec3()); }, 51, 51, 51);
    shape.GetLines()[0]->m_Selected = true;
    const int thick = CountPixels([&] { shape.Draw(9, 0, vec3()); }, 255, 153, 25);
    // The thin count covers three one-pixel lines of about 40 pixels each, near 120. The thick
    // count covers only two, as the selected line turns yellow, but at width 2, near 160. The
    // margin of 30 fits between them.
    EXPECT_GT(thick, thin + 30);
}

TEST_F(Shape2DDrawGL, InvisibleShapeDrawsNothing)
{
    auto shape = NewShape2DDrawQuadratic();
    shape->SetVisible(false);
    // Capture also checks the GL state here, so an early return inside Draw must not leave a
    // pushed stack behind.
    for (int32_t mode : {0, 4, 7, 8})
        EXPECT_TRUE(Capture([&] { shape->Draw(mode, Shape2D::kDrawPoints, vec3(1, 1, 1)); }).empty()) << mode;
}

TEST_F(Shape2DDrawGL, DottedStrokeStipplesItsLinesOnly)
{
    Shape2D stroke(std::vector<vec2>{vec2(4.5f, 20.5f), vec2(60.5f, 20.5f)}, nullptr, false, false);
    stroke.SetLineStyle(1);
    stroke.SetStrokeColor(QColor(255, 0, 0));
    const auto draw = [&] { stroke.Draw(7, Shape2D::kDrawPoints, vec3()); };
    // Run for its state check only: the stipple enabled for the dotted line must be off again
    // afterwards.
    Capture(draw);
    // 0xAAAA at factor 4: every other run of four pixels is lit.
    const int dotted = CountPixels(draw, 255, 0, 0);
    stroke.SetLineStyle(0);
    const int solid = CountPixels(draw, 255, 0, 0);
    // The end squares hide the line's ends and leave about 50 columns between them. Dotting
    // darkens about half, so even a one-pixel line loses around 25 pixels, more than the 16 asked
    // for.
    EXPECT_GT(solid, dotted + 16);
    // Both end points are whole 6 x 6 squares either way.
    EXPECT_GE(dotted, 2 * 36);
}

TEST_F(Shape2DDrawGL, ArrowNeverDrawsItsFirstLineOrPoint)
{
    Shape2D arrow(std::vector<vec2>{vec2(5, 5), vec2(20, 30), vec2(40, 30), vec2(60, 60)}, nullptr, false, false);
    arrow.SetArrow(true);
    const auto primitives = Capture([&] { arrow.Draw(7, Shape2D::kDrawPoints, vec3()); });
    // Four points make three lines. Leaving out the first line and the first point gives two lines
    // and three points.
    EXPECT_EQ(CountTokens(primitives, GL_LINE_TOKEN), 2u);
    EXPECT_EQ(CountTokens(primitives, GL_POINT_TOKEN), 3u);
    EXPECT_EQ(CountTokens(primitives, GL_POLYGON_TOKEN), 1u);
    mat3 world;
    arrow.GetWorldMatrix(world);
    for (const auto& p : primitives) {
        // The limit of 10 lies between the first point's x of 5 and the next smallest, 20.
        if (p.token != GL_POLYGON_TOKEN)
            EXPECT_GT(p.vertices[0].x, 10.0f);  // nothing starts at the first point (5, 5)
    }

    // With the clip flag and no sketch comment to clip against, it still draws.
    arrow.SetArrowClip(true);
    EXPECT_EQ(CountTokens(Capture([&] { arrow.Draw(7, 0, vec3()); }), GL_LINE_TOKEN), 2u);

    // A damaged record can leave an arrow with a single point: nothing is drawn.
    Shape2D stub(std::vector<vec2>{vec2(5, 5), vec2(20, 30)}, nullptr, false, false);
    stub.SetArrow(true);
    stub.GetPoints().pop_back();
    EXPECT_TRUE(Capture([&] { stub.Draw(7, Shape2D::kDrawPoints, vec3()); }).empty());
}

TEST_F(Shape2DDrawGL, AClippedArrowHidesWhileItsTipLiesInTheCurrentNote)
{
    Library& library = Library::Instance();
    auto* sketch = new SketchEditor();
    library.AddSketchEditor(sketch);
    // The arrow is never handed the sketch, so it has to find the current note through the
    // library, which requires this sketch to be the active one.
    ASSERT_EQ(library.GetActiveSketchEditor(), sketch);
    const auto camera = Tandrel::Test::NewPixelCamera();
    Shape2D arrow(std::vector<vec2>{vec2(5, 5), vec2(20, 30), vec2(40, 30), vec2(60, 60)}, nullptr, false, false);
    arrow.SetArrow(true);
    arrow.SetArrowClip(true);
    struct Case {
        const char* what;
        vec2 noteTopLeft;  // the note is 20 x 20 pixels, one unit each
        bool drawn;
    };
    // The tip is at (60, 60) and y grows upwards. A note at (50, 70) spans x 50 to 70 and y 50 to
    // 70, so it holds the tip. At (60, 70) the tip is on the left edge and at (50, 80) on the
    // bottom edge, and both count as inside. A left edge at 60.5 misses it.
    const Case cases[] = {
        {"tip inside", vec2(50, 70), false},
        {"tip on the left edge", vec2(60, 70), false},
        {"tip on the bottom edge", vec2(50, 80), false},
        {"tip just outside", vec2(60.5f, 70), true},
    };
    for (const Case& c : cases) {
        Comment note(sketch, QStringLiteral("<p>dart</p>"), c.noteTopLeft, 20.0, 20.0, 0.0f);
        note.Relayout(*camera);
        sketch->SetCurrentComment(&note);
        const auto primitives = Capture([&] { arrow.Draw(7, Shape2D::kDrawPoints, vec3()); });
        // The note is a local of this iteration, so the sketch must let go of it before it is
        // destroyed.
        sketch->SetCurrentComment(nullptr);
        EXPECT_EQ(!primitives.empty(), c.drawn) << c.what;
    }
    // An arrow without the clip flag ignores the note.
    Comment note(sketch, QStringLiteral("<p>dart</p>"), vec2(50, 70), 20.0, 20.0, 0.0f);
    note.Relayout(*camera);
    sketch->SetCurrentComment(&note);
    // The note sits where the "tip inside" case hid the arrow, so lines drawn now show that the
    // flag decides, not the note alone.
    arrow.SetArrowClip(false);
    const auto unclipped = Capture([&] { arrow.Draw(7, 0, vec3()); });
    sketch->SetCurrentComment(nullptr);
    // Library is a singleton that outlives the test, so the sketch is removed to keep it out of
    // later tests.
    library.DeleteSketchEditor(sketch);
    EXPECT_EQ(CountTokens(unclipped, GL_LINE_TOKEN), 2u);
}

TEST_F(Shape2DDrawGL, FrameHandlesAreSquaresOfSizePlusFiveWithAGreyCore)
{
    auto camera = Tandrel::Test::NewPixelCamera();
    // Handles stand 20 pixels outside the box. At one unit a pixel, handle 0 lies at 30.5 - 20 =
    // 10.5 on both axes.
    ASSERT_FLOAT_EQ(camera->PixelsToWorldLength(20), 20.0f);
    BoundingRectangle box;
    box.SetEmpty();
    box.Extend(vec2(30.5f, 30.5f));
    box.Extend(vec2(33.5f, 33.5f));
    const auto draw = [&] { box.Draw(camera.get(), vec3(1, 0, 0), 1.0f); };
    Capture(draw);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    // Handle 0 sits at (10.5, 10.5): a 6-pixel square over pixels 8 to 13.
    GLubyte block[8 * 8 * 4] = {};
    // The block covers pixels 7 to 14 on both axes, the 6-pixel square plus a margin of one pixel.
    // Block index 1 is therefore window pixel 8.
    glReadPixels(7, 7, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, block);
    int red = 0;
    int grey = 0;
    for (int y = 1; y <= 6; ++y) {
        for (int x = 1; x <= 6; ++x) {
            const GLubyte* p = block + (y * 8 + x) * 4;
            red += p[0] == 255 && p[1] == 0 ? 1 : 0;
            grey += p[0] == 199 && p[1] == 199 ? 1 : 0;
        }
    }
    // The size of 1 plus 5 gives a side of 6, or 36 pixels. The grey core is 4 x 4 = 16, which
    // leaves 20 for the red border.
    EXPECT_EQ(grey, 16);
    EXPECT_EQ(red, 20);
    EXPECT_EQ(block[3], 0);  // (7, 7) lies outside the square and off the frame lines
    // This is the alpha of the opposite corner, pixel (14, 14). The clear left alpha at 0, so a
    // zero means nothing was drawn there.
    EXPECT_EQ(block[(7 * 8 + 7) * 4 + 3], 0);
}

TEST_F(Shape2DDrawGL, PickMarkersSitAtTheSplitPositionsOrElseThePick)
{
    Shape2D shape(Tandrel::Test::Square(10, 10, 40), nullptr, true, false);
    Line* bottom = shape.GetLines()[0];
    vec2 picked;
    bottom->Evaluate(picked, 0.25f);
    // The picked line, parameter and position describe one pick and are set together so that they
    // agree.
    shape.SetPickedLine(bottom);
    shape.SetPickedParameter(0.25f);
    shape.SetPickedPosition(picked);
    mat3 world;
    shape.GetWorldMatrix(world);
    const vec3 colour(1.0f, 0.0f, 0.0f);
    const auto markers = [&] {
        std::vector<Shape2DDrawPrimitive> points;
        // Only points are kept, since the marker call also writes length labels.
        for (const auto& p : Capture([&] { shape.DrawPickMarker(colour); })) {
            if (p.token == GL_POINT_TOKEN)
                points.push_back(p);
        }
        return points;
    };

    auto points = markers();
    // One marker is two points at the same place, the coloured square first and the grey core over
    // it.
    ASSERT_EQ(points.size(), 2u);
    const vec2 at = world.TransformPoint2D(picked);
    for (const auto& p : points) {
        EXPECT_NEAR(p.vertices[0].x, at.x, 1e-3f);
        EXPECT_NEAR(p.vertices[0].y, at.y, 1e-3f);
    }
    ExpectColour(points[0].vertices[0], colour);
    ExpectColour(points[1].vertices[0], vec3(199, 199, 199) / 255.0f);
    // An 8-pixel marker with a 5-pixel grey core; the length labels the
    // marker writes in its colour beside it may cover a corner of the core.
    const int core = CountPixels([&] { shape.DrawPickMarker(colour); }, 199, 199, 199);
    EXPECT_LE(core, 25);
    EXPECT_GE(core, 16);
    // Labels share the marker's red and can only add to this count, so it has a lower bound of 39
    // and no upper one.
    EXPECT_GE(CountPixels([&] { shape.DrawPickMarker(colour); }, 255, 0, 0), 64 - 25);

    shape.GetSplitPositions() = {vec2(20, 10), vec2(30, 10)};
    points = markers();
    // Two markers of two points each. The split positions replace the pick's marker; added to it,
    // they would give six points. Index 2 is the coloured square of the second marker.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[2].vertices[0].x, world.TransformPoint2D(vec2(30, 10)).x, 1e-3f);
    EXPECT_EQ(CountPixels([&] { shape.DrawPickMarker(colour); }, 199, 199, 199), 50);
}
