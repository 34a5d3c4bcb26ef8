/*
 * Draws measures in GL feedback mode and compares the reported window positions and colours with
 * the measure's own path points, so no pixels are read back. The fixture sets a view of one unit
 * per pixel and binds the measure to a test cylinder. Each capture draws afresh, so a test sets
 * mode, selection and visibility first.
 */
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"

#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Core/MeasureCylinder.h"

#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// Looks at the tube from the front: window x = x + 200, window y = y + 50.
class MeasureDrawGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        glViewport(0, 0, 400, 500);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-200, 200, -50, 450, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (size_t i = 0; i < 3; ++i)
            m_measure.SetBinding(i, m_cylinder.Bind(static_cast<uint32_t>(8 * i), 1, 0.5f, 0.25f, 0.25f));
        m_measure.BindToSkin(&m_cylinder.skin);
    }

    std::vector<Tandrel::Test::FeedbackPrimitive> Lines()
    {
        std::vector<Tandrel::Test::FeedbackPrimitive> lines;
        for (Tandrel::Test::FeedbackPrimitive& primitive : Tandrel::Test::CaptureFeedback([this] { m_measure.Draw(); })) {
            if (primitive.token == GL_LINE_TOKEN)
                lines.push_back(std::move(primitive));
        }
        return lines;
    }

    // Declared before the measure, which is given a pointer to its skin, so that it is destroyed
    // after it.
    Tandrel::Test::MeasureCylinder m_cylinder;
    CircumMeasure m_measure;
};

TEST_F(MeasureDrawGLTest, PathsAreLiftedOffTheSkinAndColouredByModeAndSelection)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool selected;
        float colour[3];
    };
    // The selected case comes last because nothing deselects the measure again; it shows yellow
    // winning over the surface colour.
    const Case cases[] = {
        {"basic", Measure::kModeBasic, false, {0.529f, 0.078f, 0.98f}},
        {"surface", Measure::kModeSurface, false, {0.823f, 0.313f, 0.098f}},
        {"selected", Measure::kModeSurface, true, {1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_measure.SetModeIndex(c.mode);
        if (c.selected)
            m_measure.Select();
        const MeasurePointList& path = m_measure.GetPaths(c.mode).at(0);
        const std::vector<Tandrel::Test::FeedbackPrimitive> lines = Lines();
        // An open path of n points has n - 1 segments. An empty path would wrap to a huge count
        // and stop here, before it is indexed.
        ASSERT_EQ(lines.size(), path.size() - 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            // With x = 30 and a normal along +x, the line starts at window x 30 + 2 + 200 = 232.
            const vec3 lifted = path[i].position + 2.0f * path[i].normal;
            EXPECT_NEAR(lines[i].vertices[0].x, lifted.x + 200.0f, 1e-2f);
            EXPECT_NEAR(lines[i].vertices[0].y, lifted.y + 50.0f, 1e-2f);
            EXPECT_NEAR(lines[i].vertices[0].r, c.colour[0], 1e-3f);
            EXPECT_NEAR(lines[i].vertices[0].g, c.colour[1], 1e-3f);
            EXPECT_NEAR(lines[i].vertices[0].b, c.colour[2], 1e-3f);
        }
        // The lift is along the outward normal: 2 mm further from the axis.
        const vec3 lifted = path[0].position + 2.0f * path[0].normal;
        EXPECT_NEAR(std::hypot(lifted.x, lifted.z) - std::hypot(path[0].position.x, path[0].position.z), 2.0f,
                    0.05f);
    }
}

TEST_F(MeasureDrawGLTest, HiddenMeasuresDrawNothing)
{
    m_measure.SetVisible(false);
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([this] { m_measure.Draw(); }).empty());
    // Neither bound nor made visible here. The raw capture is tested, so stray points would fail
    // as well as lines.
    HeightMeasure height;
    EXPECT_TRUE(Tandrel::Test::CaptureFeedback([&height] { height.Draw(); }).empty());
}

}  // namespace
}  // namespace Tandrel
