/*
 * Counts the polygons a whole-outline stitch sends through GL feedback, so no rendered pixels are
 * compared. The fixture sets the stitch on a square piece; the test then rebuilds it after each
 * change and counts what one draw emits.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include <functional>
#include <vector>

namespace Tandrel {
namespace {

using StitchQuadsPrimitive = Tandrel::Test::FeedbackPrimitive;

// A whole-outline stitch 5 inside a 40 x 40 piece, in a pixel projection.
class StitchQuadsDraw : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        Tandrel::Test::SetPixelProjection(64);
        m_pattern = &m_scene.AddPattern({vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)});
        m_pattern->UpdateGeometry(false);
        m_stitch.m_Offset = 5.0f;
        m_stitch.Set(m_pattern, m_pattern->GetLines()[0], m_pattern->GetLines()[3], 0.0f, 1.0f, true);
    }

    size_t CountPolygons(bool textured)
    {
        size_t polygons = 0;
        const auto draw = [&] { m_stitch.DrawStitchQuads2D(textured); };
        for (const StitchQuadsPrimitive& p : Tandrel::Test::CaptureFeedback(draw)) {
            if (p.token == GL_POLYGON_TOKEN)
                ++polygons;
        }
        return polygons;
    }

    Tandrel::Test::PreparationScene m_scene;
    Pattern* m_pattern = nullptr;
    OuterLineStitchShape2D m_stitch;
};

TEST_F(StitchQuadsDraw, QuadsOfRunsTooShortForAStitchAreLeftOut)
{
    m_stitch.Rebuild();
    ASSERT_FALSE(m_stitch.GetSegments().empty());
    EXPECT_GT(CountPolygons(true), 0u);
    // With the flag off nothing is emitted although segments exist, so the zero for the long
    // period below is only telling with the flag on.
    EXPECT_EQ(CountPolygons(false), 0u);

    // A period longer than the whole path leaves every run without a
    // stitch: nothing is drawn.
    m_stitch.m_Period = 1000.0f;
    // The path, inset by 5, is a 30 x 30 square about 120 long, far below 1000. Segments must
    // still exist, or the zero count would only show an empty path.
    m_stitch.Rebuild();
    ASSERT_FALSE(m_stitch.GetSegments().empty());
    EXPECT_EQ(CountPolygons(true), 0u);
}

}  // namespace
}  // namespace Tandrel
