#include <GL/glew.h>

#include "Core/BoxShape.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/GL/glShaderManager.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Support/GLTestFixture.h"
#include "Support/SceneLitProgram.h"
#include "Support/TextureRenderTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Box;

namespace {

constexpr int kViewSize = 64;

// What the middle of the view shows of a box round the z axis: the near
// face drawn red, the far face (its own list, drawn last) green.
enum class Seen { kNearFace, kFarFace, kFarFaceThroughNear, kNothing };

void PrintTo(Seen seen, std::ostream* out)
{
    constexpr std::array<const char*, 4> kNames = {"the near face", "the far face", "the far face through the near one",
                                                   "nothing"};
    *out << kNames[static_cast<size_t>(seen)];
}

struct View {
    bool perspective = true;
    float eyeZ = 50.0f;       // the eye on the z axis, looking down -z
    float nearPlane = 20.0f;  // its distance from the eye
    bool mirrored = false;    // the modelview flips x
};

class ClosedSurfaceGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_program = Tandrel::Test::LoadSceneLitProgram(m_programs);
        ASSERT_NE(m_program, nullptr);
        for (auto* look : {&m_near, &m_far}) {
            look->SetFaceAmbient(GL_FRONT_AND_BACK, vec4(0.0f, 0.0f, 0.0f, 1.0f));
            look->SetFaceDiffuse(GL_FRONT_AND_BACK, vec4(0.0f, 0.0f, 0.0f, 1.0f));
            look->SetFaceSpecular(GL_FRONT_AND_BACK, vec4(0.0f, 0.0f, 0.0f, 1.0f));
        }
        m_near.SetFaceEmission(GL_FRONT_AND_BACK, vec4(1.0f, 0.0f, 0.0f, 1.0f));
        m_far.SetFaceEmission(GL_FRONT_AND_BACK, vec4(0.0f, 1.0f, 0.0f, 1.0f));
    }

    // The box's render shape with the two looks.
    std::unique_ptr<MatShape> RenderShape(Shape& shape, float nearOpacity = 1.0f)
    {
        auto render = std::make_unique<MatShape>(shape);
        m_near.SetOpacity(nearOpacity);
        render->GetMeshAt(0)->SetMaterial(&m_near);
        if (MatMesh* far = render->GetMeshAt(1))
            far->SetMaterial(&m_far);
        return render;
    }

    // The scene's opaque and translucent passes through the lit program.
    Seen Draw(MatShape& render, const View& view, bool depthTest)
    {
        const Tandrel::Test::TextureRenderTarget target(kViewSize, true);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        const double n = view.nearPlane;
        if (view.perspective)
            glFrustum(-0.5 * n, 0.5 * n, -0.5 * n, 0.5 * n, n, 200.0);
        else
            glOrtho(-20.0, 20.0, -20.0, 20.0, n, 200.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -view.eyeZ);
        if (view.mirrored)
            glScalef(-1.0f, 1.0f, 1.0f);
        m_program->Bind();
        render.Draw(MatMesh::kOpaquePass, m_program);
        glDepthMask(GL_FALSE);
        render.Draw(MatMesh::kTranslucentPass, m_program);
        glDepthMask(GL_TRUE);
        m_program->Unbind();
        std::array<GLubyte, 4> pixel{};
        glReadPixels(kViewSize / 2, kViewSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const bool red = pixel[0] > 64;
        const bool green = pixel[1] > 64;
        if (red && green)
            return Seen::kFarFaceThroughNear;
        if (red)
            return Seen::kNearFace;
        return green ? Seen::kFarFace : Seen::kNothing;
    }

    glShaderManager m_programs;
    glShader* m_program = nullptr;
    Material m_near;
    Material m_far;
};

}  // namespace

// A closed box seen from outside draws no back face: without the depth test
// the far face, drawn last, would cover the middle otherwise.
TEST_F(ClosedSurfaceGLTest, AClosedSolidSeenFromOutsideDrawsNoBackFace)
{
    auto shape = Tandrel::Test::MakeBoxShape({Box{}});
    auto render = RenderShape(*shape);
    EXPECT_EQ(Draw(*render, View{}, false), Seen::kNearFace);
    EXPECT_EQ(Draw(*render, View{false, 50.0f, 20.0f, false}, false), Seen::kNearFace);
    EXPECT_EQ(Draw(*render, View{}, true), Seen::kNearFace);
}

// Wherever a back face can be what the view shows, it is drawn.
TEST_F(ClosedSurfaceGLTest, BackFacesThatCanShowAreDrawn)
{
    const Box insideOut{vec3(-10, -10, -10), vec3(10, 10, 10), true};
    const Box open{vec3(-10, -10, -10), vec3(10, 10, 10), false, Tandrel::Test::kBoxFaceNear};
    struct Case {
        const char* what;
        Box box;
        View view;
        float nearOpacity;
        Seen seen;
    };
    const Case cases[] = {
        {"the eye inside the box", Box{}, View{true, 0.0f, 1.0f, false}, 1.0f, Seen::kFarFace},
        {"the near plane cutting the near face off", Box{}, View{true, 15.0f, 8.0f, false}, 1.0f, Seen::kFarFace},
        {"the near plane cutting it off in a box view", Box{}, View{false, 15.0f, 8.0f, false}, 1.0f, Seen::kFarFace},
        {"an open box", open, View{}, 1.0f, Seen::kFarFace},
        {"a box inside out", insideOut, View{}, 1.0f, Seen::kNearFace},
        {"a mirrored box", Box{}, View{true, 50.0f, 20.0f, true}, 1.0f, Seen::kNearFace},
        {"a half transparent near side", Box{}, View{}, 0.5f, Seen::kFarFaceThroughNear},
        {"a wholly transparent near side", Box{}, View{}, 0.0f, Seen::kFarFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shape = Tandrel::Test::MakeBoxShape({c.box});
        auto render = RenderShape(*shape, c.nearOpacity);
        EXPECT_EQ(Draw(*render, c.view, true), c.seen);
    }
}

// A shape opened after it was drawn closed shows its inside at once.
TEST_F(ClosedSurfaceGLTest, AShapeOpenedAfterADrawShowsItsInside)
{
    auto shape = Tandrel::Test::MakeBoxShape({Box{}});
    auto render = RenderShape(*shape);
    ASSERT_EQ(Draw(*render, View{}, true), Seen::kNearFace);
    // The near face's two triangles come first in the list.
    IndexedMesh& sides = *shape->GetMesh(0);
    std::vector<uint32_t> corners(sides.GetPositionIndexes().begin() + 6, sides.GetPositionIndexes().end());
    sides.SetIndexCount(static_cast<uint32_t>(corners.size()));
    sides.ReplacePositionIndexes(corners);
    EXPECT_EQ(Draw(*render, View{}, true), Seen::kFarFace);
}
