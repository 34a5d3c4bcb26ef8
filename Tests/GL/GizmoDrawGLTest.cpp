// The gizmo's handles as drawn into a GL selection pass.
#include <GL/glew.h>

#include "WindowTools/Gizmo.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace Tandrel {
namespace {

// The names the gizmo draws into an 8 x 8 pick region at GL window point p.
std::set<uint32_t> GizmoDrawNamesAt(Gizmo& gizmo, const vec2& p)
{
    std::vector<GLuint> buffer(4096, 0u);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    gizmo.Draw(true, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    const GLint count = glRenderMode(GL_RENDER);
    std::set<uint32_t> names;
    size_t at = 0;
    for (GLint i = 0; i < count && at + 3 <= buffer.size(); ++i) {
        const GLuint n = buffer[at];
        if (n > 0 && at + 3 + n <= buffer.size())
            names.insert(buffer[at + 2 + n]);
        at += 3 + n;
    }
    return names;
}

class GizmoDrawGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        Tandrel::Test::GLTestFixture::SetUp();
        m_savedApplicationMode = Library::Instance().GetApplicationMode();
        // The gizmo shows outside the animation mode.
        Library::Instance().SetApplicationMode(1);
        m_camera.SetViewportRect(0, 0, 400, 300);
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
        m_gizmo.SetCamera(&m_camera);
        m_target.Select();
        m_gizmo.SetTarget(m_target.GetId());
        m_gizmo.SetScreenPosition(vec2(200.0f, 150.0f));
    }
    void TearDown() override { Library::Instance().SetApplicationMode(m_savedApplicationMode); }

    Camera m_camera;
    Gizmo m_gizmo;
    Element m_target;
    int32_t m_savedApplicationMode = 0;
};

TEST_F(GizmoDrawGLTest, AnUnknownModeDrawsTheScaleHandlesAndStoresScale)
{
    m_gizmo.SetMode(7);
    // Inside the uniform triangle clear of the arms (the z arm leans up and
    // right), and on the x arm 60 pixels out.
    EXPECT_EQ(GizmoDrawNamesAt(m_gizmo, vec2(212.0f, 172.0f)),
              (std::set<uint32_t>{static_cast<uint32_t>(Gizmo::kScaleUniform)}));
    EXPECT_EQ(m_gizmo.GetMode(), Gizmo::kScale);
    const std::set<uint32_t> arm = GizmoDrawNamesAt(m_gizmo, vec2(260.0f, 150.0f));
    EXPECT_EQ(arm.count(static_cast<uint32_t>(Gizmo::kScaleX)), 1u);
    for (const uint32_t name : arm) {
        EXPECT_GE(name, static_cast<uint32_t>(Gizmo::kScaleX));
        EXPECT_LE(name, static_cast<uint32_t>(Gizmo::kScaleUniform));
    }
}

}  // namespace
}  // namespace Tandrel
