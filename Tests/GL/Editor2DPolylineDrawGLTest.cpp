#include "PatternEditor/Editor/PatternEditor.h"

#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPolylineDrawSize = 64;

using PolylineDrawPrimitive = Tandrel::Test::FeedbackPrimitive;

class Editor2DPolylineDrawGL : public Tandrel::Test::GLTestFixture {
protected:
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
    editor.SetDrawnPoints({vec2(10, 10), vec2(30, 10), vec2(30, 30)});
    editor.SetMousePosition(vec2(50, 50));
    std::vector<PolylineDrawPrimitive> primitives = Capture([&] { editor.DrawPolylineInProgress(); });
    ASSERT_EQ(CountPolylineTokens(primitives, GL_LINE_TOKEN), 3u) << "two drawn lines and the rubber band";
    ExpectPolylineColour(primitives.front().vertices[0], 165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f);
    EXPECT_NEAR(primitives[2].vertices[1].x, 50.0f, 1e-3f);
    ASSERT_EQ(primitives.back().token, static_cast<GLenum>(GL_POINT_TOKEN));
    EXPECT_NEAR(primitives.back().vertices[0].x, 30.0f, 1e-3f);
    ExpectPolylineColour(primitives.back().vertices[0], 1.0f, 1.0f, 0.0f);

    // The pointer on the last point draws no rubber band.
    editor.SetMousePosition(vec2(30.2f, 30.2f));
    primitives = Capture([&] { editor.DrawPolylineInProgress(); });
    EXPECT_EQ(CountPolylineTokens(primitives, GL_LINE_TOKEN), 2u);
}

TEST_F(Editor2DPolylineDrawGL, GuideLinesAreDrawnInTheirColourBeforeThePolyline)
{
    PatternEditor editor;
    editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    editor.SetGuideLines({vec2(0, 20), vec2(64, 20)});
    editor.SetDrawnPoints({vec2(20, 20)});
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
    EXPECT_TRUE(Capture([&] { editor.DrawRubberBand(); }).empty());
    editor.SetRubberBandActive(true);
    const std::vector<PolylineDrawPrimitive> primitives = Capture([&] { editor.DrawRubberBand(); });
    ASSERT_EQ(primitives.size(), 4u);
    ExpectPolylineColour(primitives[0].vertices[0], 0.05f, 0.05f, 0.05f);
    EXPECT_NEAR(primitives[1].vertices[1].y, 50.0f, 1e-3f);
}

}  // namespace
