#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Core/ClothPreparationFixture.h"
#include "Ingredient/Camera.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

// A seam from the bottom line of one square to the top line of the same
// square, drawn in a 64-pixel window.
class SeamLinePairDraw : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        Pattern& pattern = m_scene.AddPattern({vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)});
        pattern.UpdateGeometry(false);
        Line* bottom = pattern.GetLines()[0];
        Line* top = pattern.GetLines()[2];
        m_seam.m_SideA.Set(&pattern, 1, 0, 0, bottom, bottom, 0, 1, true);
        m_seam.m_SideB.Set(&pattern, 0, 1, 0, top, top, 1, 0, false);
    }

    // The stipple and width the connection lines leave behind, and the
    // line vertices they drew.
    struct Drawn {
        GLint pattern = 0;
        GLint repeat = 0;
        GLfloat width = 0;
        GLboolean stippled = GL_FALSE;
        size_t lines = 0;
    };

    Drawn DrawConnection(bool force)
    {
        Drawn drawn;
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(7.0f);
        const auto primitives = Tandrel::Test::CaptureFeedback([&] { m_seam.DrawConnectionLines(1, force); });
        m_seam.DrawConnectionLines(1, force);
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &drawn.pattern);
        glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &drawn.repeat);
        glGetFloatv(GL_LINE_WIDTH, &drawn.width);
        drawn.stippled = glIsEnabled(GL_LINE_STIPPLE);
        glPopAttrib();
        drawn.lines = primitives.size();
        return drawn;
    }

    PreparationScene m_scene;
    SeamLinePair m_seam;
};

}  // namespace

TEST_F(SeamLinePairDraw, ConnectionLinesAreStippledAndWiderWhenSelected)
{
    const Drawn hidden = DrawConnection(false);
    EXPECT_FALSE(hidden.stippled);
    EXPECT_EQ(hidden.lines, 0u);

    const Drawn forced = DrawConnection(true);
    EXPECT_TRUE(forced.stippled);
    EXPECT_EQ(forced.pattern, 0xAAAA);
    EXPECT_EQ(forced.repeat, 4);
    EXPECT_EQ(forced.width, 1.0f);
    EXPECT_EQ(forced.lines, 2u);

    m_seam.Select();
    const Drawn selected = DrawConnection(false);
    EXPECT_TRUE(selected.stippled);
    EXPECT_EQ(selected.width, 3.0f);
    EXPECT_EQ(selected.lines, 2u);
}

TEST_F(SeamLinePairDraw, HiddenSeamDrawsNothing)
{
    m_seam.SetSeamLineShown(false);
    const auto primitives = Tandrel::Test::CaptureFeedback([&] { m_seam.Draw2D(1, false, true, nullptr); });
    EXPECT_TRUE(primitives.empty());
    m_seam.SetSeamLineShown(true);
    const auto shown = Tandrel::Test::CaptureFeedback([&] { m_seam.Draw2D(1, false, true, nullptr); });
    EXPECT_GE(shown.size(), 2u);
}

TEST_F(SeamLinePairDraw, EachSideShowsWhichWayItRunsByATickAFifthAlong)
{
    // A half width of 200 makes the tick reach 4 units to either side.
    Camera camera;
    camera.SetViewportRect(0, 0, 64, 64);
    camera.SetOrthoWidth(200.0f);
    const auto primitives = Tandrel::Test::CaptureFeedback([&] { m_seam.Draw2D(1, false, false, &camera); });
    // Side A runs right along the bottom, side B right along the top
    // against its line: each tick crosses its side at x = 18.
    const auto hasTick = [&](float y, const vec3& colour) {
        for (const auto& p : primitives) {
            if (p.token != GL_LINE_TOKEN)
                continue;
            const auto& a = p.vertices[0];
            const auto& b = p.vertices[1];
            const bool across = std::abs(a.x - 18.0f) < 0.01f && std::abs(b.x - 18.0f) < 0.01f &&
                                std::abs(std::min(a.y, b.y) - (y - 4.0f)) < 0.01f &&
                                std::abs(std::max(a.y, b.y) - (y + 4.0f)) < 0.01f;
            const bool coloured =
                std::abs(a.r - colour.x) < 0.01f && std::abs(a.g - colour.y) < 0.01f && std::abs(a.b - colour.z) < 0.01f;
            if (across && coloured)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasTick(10.0f, vec3(1, 0, 0)));
    EXPECT_TRUE(hasTick(50.0f, vec3(0, 1, 0)));

    // Without a camera there is no size for the tick: the sides alone.
    const auto bare = Tandrel::Test::CaptureFeedback([&] { m_seam.Draw2D(1, false, false, nullptr); });
    EXPECT_EQ(primitives.size(), bare.size() + 2);
}
