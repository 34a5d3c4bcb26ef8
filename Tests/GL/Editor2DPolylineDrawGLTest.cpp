/*
 * Checks what the pattern and sketch editors draw while the user is still working: the polyline
 * with its line to the pointer, curve points, a note's leader, guide lines and the selection
 * rectangle. A test puts an editor into the wanted state through its setters, calls the draw
 * method inside Capture, and examines the feedback primitives by type, order, position and colour.
 * Capture also requires that the draw call leaves the current colour, line width and stipple state
 * as they were. The sketch tests go through the shared Library and set its application mode, which
 * they put back before checking the primitives.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPolylineDrawSize = 64;

using PolylineDrawPrimitive = Tandrel::Test::FeedbackPrimitive;

class Editor2DPolylineDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    // The colour and the width are values the editors are not expected to use, so that Capture
    // notices when one is not restored. Lighting is off so that feedback reports the plain drawing
    // colour.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kPolylineDrawSize);
        Tandrel::Test::SetPixelProjection(kPolylineDrawSize);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        glLineWidth(3.0f);
    }
    void TearDown() override
    {
        // The context is the whole program's: the next test starts at GL's width.
        glLineWidth(1.0f);
        m_target.reset();
    }

    // What the call draws; it must leave the colour and line width alone.
    static std::vector<PolylineDrawPrimitive> Capture(const std::function<void()>& draw)
    {
        // The state is read outside feedback mode, before and after the call, and compared exactly
        // for the colour: restoring it must not round it.
        GLfloat colour[4] = {};
        GLfloat width = 0.0f;
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_LINE_WIDTH, &width);
        std::vector<PolylineDrawPrimitive> out = Tandrel::Test::CaptureFeedback(draw);
        GLfloat colourAfter[4] = {};
        GLfloat widthAfter = 0.0f;
        glGetFloatv(GL_CURRENT_COLOR, colourAfter);
        glGetFloatv(GL_LINE_WIDTH, &widthAfter);
        EXPECT_TRUE(std::equal(colour, colour + 4, colourAfter)) << "the colour changed";
        EXPECT_FLOAT_EQ(width, widthAfter);
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        return out;
    }

    static size_t CountPolylineTokens(const std::vector<PolylineDrawPrimitive>& primitives, GLenum token)
    {
        return static_cast<size_t>(std::count_if(primitives.begin(), primitives.end(),
                                                 [token](const auto& p) { return p.token == token; }));
    }

    // The tolerance of 0.002 is about half of one step in 255, so a colour that is one step off
    // fails.
    static void ExpectPolylineColour(const Tandrel::Test::FeedbackVertex& v, float r, float g, float b)
    {
        EXPECT_NEAR(v.r, r, 2e-3f);
        EXPECT_NEAR(v.g, g, 2e-3f);
        EXPECT_NEAR(v.b, b, 2e-3f);
    }

    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

TEST_F(Editor2DPolylineDrawGL, ThePolylineTrailsThePointerAndMarksItsLastPoint)
{
    PatternEditor editor;
    editor.SetEditMode(PatternEditor::ModeCreateInnerPolygon);
    // Three points give the lines (10, 10)-(30, 10) and (30, 10)-(30, 30); the third line runs
    // from the last point to the pointer at (50, 50).
    editor.SetDrawnPoints({vec2(10, 10), vec2(30, 10), vec2(30, 30)});
    editor.SetMousePosition(vec2(50, 50));
    std::vector<PolylineDrawPrimitive> primitives = Capture([&] { editor.DrawPolylineInProgress(); });
    ASSERT_EQ(CountPolylineTokens(primitives, GL_LINE_TOKEN), 3u) << "two drawn lines and the rubber band";
    ExpectPolylineColour(primitives.front().vertices[0], 165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f);
    EXPECT_NEAR(primitives[2].vertices[1].x, 50.0f, 1e-3f);
    // The marker comes last, on top of the lines, at the last drawn point and not at the pointer.
    ASSERT_EQ(primitives.back().token, static_cast<GLenum>(GL_POINT_TOKEN));
    EXPECT_NEAR(primitives.back().vertices[0].x, 30.0f, 1e-3f);
    ExpectPolylineColour(primitives.back().vertices[0], 1.0f, 1.0f, 0.0f);

    // The pointer on the last point draws no rubber band.
    editor.SetMousePosition(vec2(30.2f, 30.2f));
    primitives = Capture([&] { editor.DrawPolylineInProgress(); });
    EXPECT_EQ(CountPolylineTokens(primitives, GL_LINE_TOKEN), 2u);
}

TEST_F(Editor2DPolylineDrawGL, ACurvePointIsDrawnAsTheCurveItMakes)
{
    PatternEditor editor;
    editor.SetEditMode(PatternEditor::ModeCreateInnerPolygon);
    editor.SetDrawnPoints({vec2(10, 10), vec2(30, 40)});
    // One kind for each drawn point, in the same order; the 2 makes (30, 40) a curve point.
    editor.SetDrawnPointKinds({0, 2});
    editor.SetMousePosition(vec2(50, 10));
    const std::vector<PolylineDrawPrimitive> primitives = Capture([&] { editor.DrawPolylineInProgress(); });
    // Not two straight lines: a curve through the Control-clicked point.
    EXPECT_GT(CountPolylineTokens(primitives, GL_LINE_TOKEN), 2u);
    bool throughCurvePoint = false;
    bool aboveTheCorners = false;
    for (const PolylineDrawPrimitive& p : primitives) {
        if (p.token != GL_LINE_TOKEN)
            continue;
        for (const auto& v : p.vertices) {
            throughCurvePoint = throughCurvePoint || (std::fabs(v.x - 30.0f) < 0.5f && std::fabs(v.y - 40.0f) < 0.5f);
            // The straight way from (30, 40) to the pointer at (50, 10) passes through (40, 25),
            // so beyond x = 40 it is below y = 25. A vertex above and to the right of that spot
            // can come only from a curve.
            aboveTheCorners = aboveTheCorners || (v.x > 40.0f && v.y > 25.0f);
        }
    }
    EXPECT_TRUE(throughCurvePoint);
    EXPECT_TRUE(aboveTheCorners) << "the way down to the pointer bends outwards";
    ExpectPolylineColour(primitives.front().vertices[0], 165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f);
}

TEST_F(Editor2DPolylineDrawGL, InTheSketchModeThePolylineIsBlack)
{
    Library& library = Library::Instance();
    // The mode belongs to the shared Library, so it is remembered here and put back after the
    // capture.
    const int32_t applicationMode = library.GetApplicationMode();
    auto* sketch = new SketchEditor();
    library.AddSketchEditor(sketch);
    // Adding the editor has to make it the active one, the state in which the sketch mode is
    // tested.
    ASSERT_EQ(library.GetActiveSketchEditor(), sketch);
    library.SetApplicationMode(kSketchMode);
    sketch->SetDrawnPoints({vec2(10, 10), vec2(30, 10)});
    sketch->SetMousePosition(vec2(30, 30));
    const std::vector<PolylineDrawPrimitive> primitives = Capture([&] { sketch->DrawPolylineInProgress(); });
    // The clean-up comes before the checks, so a failing ASSERT_ cannot leave the sketch mode or
    // the editor behind for other tests. The captured primitives are copies and outlive the
    // editor.
    library.SetApplicationMode(applicationMode);
    library.DeleteSketchEditor(sketch);
    // One line between the two points and one to the pointer.
    ASSERT_EQ(CountPolylineTokens(primitives, GL_LINE_TOKEN), 2u);
    ExpectPolylineColour(primitives.front().vertices[0], 0.0f, 0.0f, 0.0f);
    ExpectPolylineColour(primitives.back().vertices[0], 1.0f, 1.0f, 0.0f);
}

TEST_F(Editor2DPolylineDrawGL, ALeaderOfANoteInProgressIsDarkRed)
{
    Library& library = Library::Instance();
    const int32_t applicationMode = library.GetApplicationMode();
    auto* sketch = new SketchEditor();
    library.AddSketchEditor(sketch);
    library.SetApplicationMode(kSketchMode);
    // Declared outside the block so that the result is still there once the note is gone.
    std::vector<PolylineDrawPrimitive> primitives;
    {
        // The note is built on the editor and lives in this block, so it is destroyed before the
        // editor is deleted.
        Comment note(sketch, QStringLiteral("<p>dart</p>"), vec2(0, 60), 40.0, 20.0, 0.0f);
        sketch->StartLeader(&note, vec2(10, 10));
        ASSERT_TRUE(sketch->IsDrawingLeader());
        sketch->SetMousePosition(vec2(40, 40));
        primitives = Capture([&] { sketch->DrawPolylineInProgress(); });
        // The editor was given the note's address, so the leader is ended while the note still
        // exists.
        sketch->CancelLeader();
    }
    library.SetApplicationMode(applicationMode);
    library.DeleteSketchEditor(sketch);
    // Takes the first line wherever it comes in the list; the check for end() guards the access
    // after it.
    const auto line = std::find_if(primitives.begin(), primitives.end(),
                                   [](const PolylineDrawPrimitive& p) { return p.token == GL_LINE_TOKEN; });
    ASSERT_NE(line, primitives.end());
    ExpectPolylineColour(line->vertices[0], 0.55f, 0.2f, 0.2f);
}

TEST_F(Editor2DPolylineDrawGL, GuideLinesAreDrawnInTheirColourBeforeThePolyline)
{
    PatternEditor editor;
    editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    // Two points make one guide line, here across the full width of the target.
    editor.SetGuideLines({vec2(0, 20), vec2(64, 20)});
    editor.SetDrawnPoints({vec2(20, 20)});
    // With the pointer on the single point there is no line to it, which leaves exactly two
    // primitives: the guide and the point.
    editor.SetMousePosition(vec2(20, 20));
    const std::vector<PolylineDrawPrimitive> primitives = Capture([&] { editor.DrawPolylineInProgress(); });
    ASSERT_EQ(primitives.size(), 2u) << "the guide, then the single point";
    ExpectPolylineColour(primitives[0].vertices[0], 149.0f / 255.0f, 97.0f / 255.0f, 177.0f / 255.0f);
    EXPECT_EQ(primitives[1].token, static_cast<GLenum>(GL_POINT_TOKEN));
    ExpectPolylineColour(primitives[1].vertices[0], 0.2f, 0.2f, 0.2f);
}

TEST_F(Editor2DPolylineDrawGL, TheRubberBandIsItsFourSidesOnlyWhileActive)
{
    PatternEditor editor;
    editor.SetRubberBand({10, 12, 40, 50});
    // Setting the rectangle alone draws nothing; it takes the active flag as well.
    EXPECT_TRUE(Capture([&] { editor.DrawRubberBand(); }).empty());
    editor.SetRubberBandActive(true);
    const std::vector<PolylineDrawPrimitive> primitives = Capture([&] { editor.DrawRubberBand(); });
    ASSERT_EQ(primitives.size(), 4u);
    ExpectPolylineColour(primitives[0].vertices[0], 0.05f, 0.05f, 0.05f);
    // The second side ends at y = 50, the last of the four values given to SetRubberBand.
    EXPECT_NEAR(primitives[1].vertices[1].y, 50.0f, 1e-3f);
}

}  // namespace
