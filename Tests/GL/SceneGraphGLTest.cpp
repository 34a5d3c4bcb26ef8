#include <GL/glew.h>

#include "Support/GLTestFixture.h"
#include "Core/BoxShape.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Camera.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/Light.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/GL/glShader.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kSceneGLWidth = 1000;
constexpr int kSceneGLHeight = 600;
// The summed RGB of the plate in the box's shadow and in the open, as the
// lit programs draw them under the blocks' light. In the shadow only the
// ambient light is left, the same in both programs.
constexpr int kSceneGLProbeMainShadowed = 207;
constexpr int kSceneGLProbeMainOpen = 699;
constexpr int kSceneGLProbeCartoonShadowed = 207;
constexpr int kSceneGLProbeCartoonOpen = 756;

// A colour and depth target of the window's size, so the passes draw where
// the test can read them back.
class SceneGLTarget {
public:
    SceneGLTarget()
    {
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(2, m_buffers.data());
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSceneGLWidth, kSceneGLHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSceneGLWidth, kSceneGLHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_buffers[1]);
        m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, kSceneGLWidth, kSceneGLHeight);
    }
    ~SceneGLTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
        glDeleteRenderbuffers(2, m_buffers.data());
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    SceneGLTarget(const SceneGLTarget&) = delete;
    SceneGLTarget& operator=(const SceneGLTarget&) = delete;

    bool IsComplete() const { return m_complete; }
    void Fill(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::array<int, 4> Pixel(int x, int y) const
    {
        std::array<unsigned char, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    std::vector<unsigned char> Picture() const
    {
        std::vector<unsigned char> rgba(size_t(4) * kSceneGLWidth * kSceneGLHeight);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kSceneGLWidth, kSceneGLHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

private:
    GLuint m_framebuffer = 0;
    std::array<GLuint, 2> m_buffers{};
    bool m_complete = false;
};

void SceneGLQuad(const vec3& normal, const std::array<vec3, 4>& corners)
{
    glNormal3f(normal.x, normal.y, normal.z);
    for (const vec3& c : corners)
        glVertex3f(c.x, c.y, c.z);
}

// A white plate on y = 0 and a box floating over its middle; records the
// passes it is drawn in.
class SceneGLBlocks : public Transformer3D {
public:
    SceneGLBlocks() : Transformer3D(QStringLiteral("Blocks")) {}

    void Draw(uint32_t pass, glShader*) override
    {
        if (pass == SceneGraph::kPassShadow && !m_castsShadow)
            return;
        // Nothing of the blocks is kept from one shadow map to the next.
        if (!ShadowCasterSplit::Draws(false))
            return;
        m_passes.push_back(pass);
        if (pass == SceneGraph::kPassTranslucent)
            return;
        const float white[4] = {0.9f, 0.9f, 0.9f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_specular.data());
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
        glColor4fv(white);
        const float l = -200, r = 200, b = 200, t = 600;
        const float n = 200 + m_boxShift, f = -200 + m_boxShift;
        // Every corner drawn, for the shadow map: the plate's first.
        const std::array<vec3, 12> corners{vec3(-1000, 0, 1000), vec3(1000, 0, 1000), vec3(1000, 0, -1000),
                                           vec3(-1000, 0, -1000), vec3(l, b, n), vec3(r, b, n), vec3(r, t, n),
                                           vec3(l, t, n), vec3(l, b, f), vec3(r, b, f), vec3(r, t, f),
                                           vec3(l, t, f)};
        const bool plate = m_plateCasts || pass != SceneGraph::kPassShadow;
        if (m_reach == Reach::kCorners)
            ShadowFootprint::AddPoints(std::span(corners).subspan(plate ? 0 : 4));
        else
            ShadowFootprint::AddUnbounded();
        glBegin(GL_QUADS);
        if (plate)
            SceneGLQuad({0, 1, 0}, {corners[0], corners[1], corners[2], corners[3]});
        if (!m_drawsBox) {
            glEnd();
            return;
        }
        SceneGLQuad({0, 1, 0}, {vec3(l, t, n), vec3(r, t, n), vec3(r, t, f), vec3(l, t, f)});
        SceneGLQuad({0, -1, 0}, {vec3(l, b, n), vec3(l, b, f), vec3(r, b, f), vec3(r, b, n)});
        SceneGLQuad({0, 0, 1}, {vec3(l, b, n), vec3(r, b, n), vec3(r, t, n), vec3(l, t, n)});
        SceneGLQuad({0, 0, -1}, {vec3(l, b, f), vec3(l, t, f), vec3(r, t, f), vec3(r, b, f)});
        SceneGLQuad({1, 0, 0}, {vec3(r, b, n), vec3(r, b, f), vec3(r, t, f), vec3(r, t, n)});
        SceneGLQuad({-1, 0, 0}, {vec3(l, b, n), vec3(l, t, n), vec3(l, t, f), vec3(l, b, f)});
        glEnd();
    }

    // What the blocks report drawing in the shadow pass.
    enum class Reach { kCorners, kUnknown };

    std::vector<uint32_t> m_passes;
    // How far the box stands off the plate's middle along z.
    float m_boxShift = 0.0f;
    // Whether the plate is drawn into the shadow map too.
    bool m_plateCasts = true;
    // Whether the blocks are drawn into the shadow map at all.
    bool m_castsShadow = true;
    bool m_drawsBox = true;
    Reach m_reach = Reach::kCorners;
    std::array<float, 4> m_specular{0.0f, 0.0f, 0.0f, 1.0f};
};

class SceneGraphGLTest : public Tandrel::Test::GLTestFixture {
protected:
    // The scene's passes leave lighting, programs and matrices as a frame
    // wants them; the tests after these share the context and expect it
    // as GL starts.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        for (const GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
            glMatrixMode(mode);
            glPushMatrix();
        }
        m_saved = true;
    }

    void TearDown() override
    {
        if (!m_saved)
            return;
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (const GLenum mode : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
            glMatrixMode(mode);
            glPopMatrix();
        }
        glPopClientAttrib();
        glPopAttrib();
    }

    // A scene of the blocks under a light from above and to the +x side,
    // seen from the front and above.
    static SceneGLBlocks* Stage(SceneGraph& scene)
    {
        auto* blocks = new SceneGLBlocks;
        scene.GetRoot()->AddChild(blocks);
        const Light::Color grey{0.3f, 0.3f, 0.3f, 1.0f};
        const Light::Color bright{0.8f, 0.8f, 0.8f, 1.0f};
        scene.AddLight(new Light(vec4(2000.0f, 4000.0f, 0.0f, 0.0f), grey, bright, grey, false, true));
        Camera& camera = *scene.GetCamera();
        camera.SetPosition(vec3(0.0f, 1500.0f, 3000.0f));
        camera.SetOrientation(vec3(1.0f, 0.0f, 0.0f), -0.45f);
        scene.ShowBackgroundImage(false);
        return blocks;
    }

    // Brightness of the plate in the box's shadow (left of the box) and in
    // the open (right of it).
    static std::array<int, 2> ShadowedAndOpen(SceneGraph& scene, SceneGLTarget& target)
    {
        scene.ApplyBaseGLState();
        scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
        const Camera& camera = *scene.GetCamera();
        const vec2 shadowed = camera.WorldToWindow(vec3(-400.0f, 0.0f, 0.0f));
        const vec2 open = camera.WorldToWindow(vec3(600.0f, 0.0f, 0.0f));
        const std::array<int, 4> a = target.Pixel(static_cast<int>(shadowed.x), static_cast<int>(shadowed.y));
        const std::array<int, 4> b = target.Pixel(static_cast<int>(open.x), static_cast<int>(open.y));
        return {a[0] + a[1] + a[2], b[0] + b[1] + b[2]};
    }

private:
    bool m_saved = false;
    GLint m_framebuffer = 0;
};

}  // namespace

TEST_F(SceneGraphGLTest, ProgramsLinkAndFindEveryUniform)
{
    SceneGraph scene;
    scene.InitializeGL(true, true);
    ASSERT_NE(scene.GetMainProgram(), nullptr);
    ASSERT_NE(scene.GetCartoonProgram(), nullptr);
    ASSERT_NE(scene.GetOverlayProgram(), nullptr);
    EXPECT_EQ(scene.GetCurrentProgram(), scene.GetMainProgram());
    EXPECT_TRUE(scene.AreShadowsOn());
    EXPECT_EQ(scene.GetShadowMapSize(), 4096);
    const char* names[] = {"bUseLight", "bUseDoubleSidedLighting", "bUseNormal", "bSeamLine", "sTexture0",
                           "sTexture1", "sTexture2", "sTexture3", "uLightCount", "uShadowLightIndex",
                           "m_ShadowMapSize", "shadowMap", "uShadowMapIndex", "textureUnit", "positionOffset"};
    for (glShader* program : {scene.GetMainProgram(), scene.GetCartoonProgram()}) {
        // The build that reads every texture unit has every uniform; one for
        // fewer units has no samplers past them.
        program->UseTextureUnits(kLitTextureUnits);
        EXPECT_EQ(program->GetTextureUnits(), kLitTextureUnits) << "kind " << program->GetKind();
        for (const char* name : names)
            EXPECT_GE(program->GetUniformLocation(name), 0) << name << " of kind " << program->GetKind();
        GLint unit = -1;
        glGetUniformiv(program->GetProgram(), program->GetUniformLocation("sTexture3"), &unit);
        EXPECT_EQ(unit, 3) << "the sampler set at the start reaches a later build of kind " << program->GetKind();
        program->UseTextureUnits(2);
        EXPECT_GE(glGetUniformLocation(program->GetProgram(), "sTexture1"), 0) << "kind " << program->GetKind();
        EXPECT_EQ(glGetUniformLocation(program->GetProgram(), "sTexture2"), -1) << "kind " << program->GetKind();
    }
    EXPECT_GE(scene.GetOverlayProgram()->GetUniformLocation("positionOffset"), 0);
    scene.ToggleCartoonShading();
    EXPECT_EQ(scene.GetCurrentProgram(), scene.GetCartoonProgram());
}

TEST_F(SceneGraphGLTest, ARootWithoutChildrenDrawsNothing)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    SceneGraph scene;
    scene.InitializeGL(true, true);
    Camera* camera = scene.GetCamera();
    scene.GetRoot()->RemoveChild(camera);
    target.Fill(0.0f, 1.0f, 0.0f);
    scene.ApplyBaseGLState();
    scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
    EXPECT_EQ(target.Pixel(500, 300), (std::array<int, 4>{0, 255, 0, 255}));
    scene.GetRoot()->AddChild(camera);
}

TEST_F(SceneGraphGLTest, TheBoxShadowsThePlateOnlyWithShadowsOn)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    std::array<int, 2> withShadows{};
    std::vector<uint32_t> passes;
    {
        SceneGraph scene;
        scene.SetShadowMapLimit(1024);
        scene.InitializeGL(true, true);
        SceneGLBlocks* blocks = Stage(scene);
        withShadows = ShadowedAndOpen(scene, target);
        passes = blocks->m_passes;
    }
    EXPECT_EQ(passes, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_GT(withShadows[1], 60);
    EXPECT_LT(withShadows[0], withShadows[1] * 3 / 4) << withShadows[0] << " vs " << withShadows[1];

    SceneGraph scene;
    scene.InitializeGL(true, false);
    EXPECT_FALSE(scene.AreShadowsOn());
    Stage(scene);
    const std::array<int, 2> withoutShadows = ShadowedAndOpen(scene, target);
    EXPECT_NEAR(withoutShadows[0], withoutShadows[1], 6);
}

TEST_F(SceneGraphGLTest, WithoutProgramsTheFixedPipelineLightsTheSceneUnshadowed)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    SceneGraph scene;
    scene.InitializeGL(false, true);
    EXPECT_EQ(scene.GetCurrentProgram(), nullptr);
    EXPECT_EQ(scene.GetMainProgram(), nullptr);
    EXPECT_FALSE(scene.AreShadowsOn());
    Stage(scene);
    const std::array<int, 2> lit = ShadowedAndOpen(scene, target);
    EXPECT_GT(lit[1], 60);
    EXPECT_NEAR(lit[0], lit[1], 6);
}

TEST_F(SceneGraphGLTest, StereoDrawsARedAndCyanPair)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    SceneGraph scene;
    scene.InitializeGL(true, false);
    Stage(scene);
    scene.ApplyBaseGLState();
    scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, true);
    // The plate in front of the box: both eyes see it, red from the one,
    // green and blue from the other.
    const vec2 plate = scene.GetCamera()->WorldToWindow(vec3(0.0f, 0.0f, 700.0f));
    const std::array<int, 4> pixel = target.Pixel(static_cast<int>(plate.x), static_cast<int>(plate.y));
    EXPECT_GT(pixel[0], 40);
    EXPECT_GT(pixel[1], 40);
    EXPECT_EQ(pixel[1], pixel[2]);
}


TEST_F(SceneGraphGLTest, BothLitProgramsDrawTheirKnownProbePixels)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    SceneGraph scene;
    scene.SetShadowMapLimit(1024);
    scene.InitializeGL(true, true);
    ASSERT_NE(scene.GetMainProgram(), nullptr);
    ASSERT_NE(scene.GetCartoonProgram(), nullptr);
    Stage(scene);
    // The two programs differ only in the diffuse term, which the cartoon
    // one rounds up to flat bands.
    const struct {
        const char* name;
        bool cartoon;
        std::array<int, 2> shadowedAndOpen;
    } cases[] = {
        {"main", false, {kSceneGLProbeMainShadowed, kSceneGLProbeMainOpen}},
        {"cartoon", true, {kSceneGLProbeCartoonShadowed, kSceneGLProbeCartoonOpen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (scene.IsCartoonShading() != c.cartoon)
            scene.ToggleCartoonShading();
        target.Fill(0.0f, 0.0f, 0.0f);
        const std::array<int, 2> probes = ShadowedAndOpen(scene, target);
        EXPECT_NEAR(probes[0], c.shadowedAndOpen[0], 3);
        EXPECT_NEAR(probes[1], c.shadowedAndOpen[1], 3);
    }
}

TEST_F(SceneGraphGLTest, EveryLightOfTheSceneLightsIt)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    SceneGraph scene;
    scene.SetShadowMapLimit(1024);
    scene.InitializeGL(true, true);
    Stage(scene);
    scene.FindShadowLight()->SetEnabled(false);
    // Dim lights from above, so that the sum stays below white: each adds
    // the same to the open plate, up to the eight GL has.
    const Light::Color none{0.0f, 0.0f, 0.0f, 1.0f};
    const Light::Color dim{0.1f, 0.1f, 0.1f, 1.0f};
    std::vector<Light*> added;
    std::vector<int> open{ShadowedAndOpen(scene, target)[1]};
    for (int count = 1; count <= 8; ++count) {
        added.push_back(new Light(vec4(0.0f, 1.0f, 0.0f, 0.0f), none, dim, none, false, false));
        scene.AddLight(added.back());
        open.push_back(ShadowedAndOpen(scene, target)[1]);
        SCOPED_TRACE(count);
        EXPECT_GT(open[count], open[count - 1] + 40);
        EXPECT_NEAR(open[count] - open[count - 1], open[1] - open[0], 3);
    }
    // Back to one light, the plate is as it was with one.
    for (size_t i = 1; i < added.size(); ++i) {
        scene.GetRoot()->RemoveChild(added[i]);
        delete added[i];
    }
    EXPECT_EQ(ShadowedAndOpen(scene, target)[1], open[1]);
}

TEST_F(SceneGraphGLTest, AReusedShadowMapIsDrawnAgainOnlyForAChangeOfTheSceneOrTheLight)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    SceneGraph scene;
    scene.SetShadowMapLimit(1024);
    scene.InitializeGL(true, true);
    SceneGLBlocks* blocks = Stage(scene);
    Light* light = scene.FindShadowLight();
    ASSERT_NE(light, nullptr);
    const std::array<int, 2> first = ShadowedAndOpen(scene, target);

    // Every frame draws the map unless it may reuse it.
    ShadowedAndOpen(scene, target);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 2);
    scene.SetShadowMapReuse(true);
    ShadowedAndOpen(scene, target);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 3);
    EXPECT_EQ(ShadowedAndOpen(scene, target), first);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 3);
    EXPECT_EQ(blocks->m_passes.back(), SceneGraph::kPassTranslucent);

    // A camera move keeps it, a change of the scene or a moved light does
    // not; the map drawn again shows the scene as it is.
    scene.GetCamera()->SetPosition(vec3(100.0f, 1500.0f, 3000.0f));
    ShadowedAndOpen(scene, target);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 3);
    scene.GetCamera()->SetPosition(vec3(0.0f, 1500.0f, 3000.0f));
    blocks->m_boxShift = -800.0f;
    scene.InvalidateShadowMap();
    const std::array<int, 2> moved = ShadowedAndOpen(scene, target);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 4);
    blocks->m_boxShift = 0.0f;
    scene.InvalidateShadowMap();
    EXPECT_EQ(ShadowedAndOpen(scene, target), first);
    light->Translate(vec3(0.0f, 10.0f, 0.0f));
    ShadowedAndOpen(scene, target);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 6);
    // The plate under where the box was is lit while the box stands away.
    EXPECT_GT(moved[0], first[0] + 100);

    // A frame that may not reuse the map (a picture) draws it and leaves it
    // to be drawn again.
    scene.SetShadowMapReuse(false);
    ShadowedAndOpen(scene, target);
    scene.SetShadowMapReuse(true);
    ShadowedAndOpen(scene, target);
    EXPECT_EQ(scene.GetShadowMapDrawCount(), 8);
}

// A pass clears only what the pass before it drew: after the box moved twice
// the picture is the one a scene drawing its first map (cleared whole) shows
// of the box where it stands, whether the blocks tell how far they reach or
// not. The plate casts no shadow here, so the box's old shadows lie outside
// what the last pass drew.
TEST_F(SceneGraphGLTest, AShadowMapClearedWhereTheLastPassDrewShowsWhatAWholeClearShows)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    constexpr float kLastShift = 600.0f;
    const auto draw = [&](SceneGLBlocks::Reach reach, const std::vector<float>& shifts) {
        SceneGraph scene;
        scene.SetShadowMapLimit(1024);
        scene.InitializeGL(true, true);
        SceneGLBlocks* blocks = Stage(scene);
        // A shown light is drawn with no reach told.
        scene.ShowLights(false);
        blocks->m_plateCasts = false;
        blocks->m_reach = reach;
        for (const float shift : shifts) {
            blocks->m_boxShift = shift;
            scene.InvalidateShadowMap();
            ShadowedAndOpen(scene, target);
        }
        return target.Picture();
    };
    const std::vector<unsigned char> cleared = draw(SceneGLBlocks::Reach::kCorners, {kLastShift});
    for (const SceneGLBlocks::Reach reach : {SceneGLBlocks::Reach::kCorners, SceneGLBlocks::Reach::kUnknown}) {
        const std::vector<unsigned char> moved = draw(reach, {-800.0f, 0.0f, kLastShift});
        EXPECT_TRUE(moved == cleared) << "reach " << static_cast<int>(reach);
    }
    // The box's shadow moved with it: the last place differs from the first.
    EXPECT_FALSE(draw(SceneGLBlocks::Reach::kCorners, {-800.0f}) == cleared);
}

// The box as an opaque render shape casts its shadow on the plate whether or
// not its faces turned to the light are there: the shadow pass may leave out
// the faces a closed solid turns away from the light, which lie behind the
// ones turned to it, but through an open box the light meets the inside of
// the faces turned away, and their depths are the shadow.
TEST_F(SceneGraphGLTest, ABoxShapeShadowsThePlateWithOrWithoutItsFacesTurnedToTheLight)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    struct Case {
        const char* box;
        int missingFace;
    };
    const std::vector<Case> cases = {
        {"closed", -1},
        {"without its top", Tandrel::Test::kBoxFaceTop},
    };
    for (const Case& c : cases) {
        Tandrel::Test::Box box{vec3(-200.0f, 200.0f, -200.0f), vec3(200.0f, 600.0f, 200.0f)};
        box.missingFace = c.missingFace;
        const std::unique_ptr<Shape> shape = Tandrel::Test::MakeBoxShape({box});
        Material opaque;
        MatShape drawn(*shape);
        for (size_t i = 0; i < drawn.GetMeshCount(); ++i)
            drawn.GetMeshAt(i)->SetMaterial(&opaque);
        SceneGraph scene;
        scene.SetShadowMapLimit(1024);
        scene.InitializeGL(true, true);
        SceneGLBlocks* blocks = Stage(scene);
        blocks->m_drawsBox = false;
        auto* node = new Transformer3D(QStringLiteral("Box"));
        scene.GetRoot()->AddChild(node);
        node->AttachObject(&drawn);
        const std::array<int, 2> plate = ShadowedAndOpen(scene, target);
        EXPECT_GT(plate[1], 60) << c.box;
        EXPECT_LT(plate[0], plate[1] * 3 / 4) << c.box << ": " << plate[0] << " vs " << plate[1];
        node->DetachObject(&drawn);
    }
}

namespace {

// Moves every point of a render shape's source.
void ShiftPoints(Shape& shape, const vec3& by)
{
    const std::span<float> values = shape.GetSource(shape.GetPositionSource())->GetValues();
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
        values[i] += by.x;
        values[i + 1] += by.y;
        values[i + 2] += by.z;
    }
}

}  // namespace

// Two boxes over the plate as render shapes: an opaque one, whose depths the
// shadow pass keeps from one map to the next, and a translucent one drawn
// into every map. After each change the first frame draws every caster, the
// second keeps the opaque box's depths and the later ones copy them back:
// every frame shows what a scene drawing every caster shows. A box moving
// before every frame crosses the opaque box's depths: each frame that copies
// them back starts from the map of one that drew the box elsewhere.
TEST_F(SceneGraphGLTest, AShadowMapWithKeptDepthsShowsWhatOneDrawnWholeShows)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    Material opaque;
    Material translucent;
    translucent.SetOpacity(0.5f);
    const std::unique_ptr<Shape> stillShape =
        Tandrel::Test::MakeBoxShape({{vec3(-700.0f, 200.0f, -200.0f), vec3(-300.0f, 600.0f, 200.0f)}});
    const std::unique_ptr<Shape> movingShape =
        Tandrel::Test::MakeBoxShape({{vec3(300.0f, 200.0f, -200.0f), vec3(700.0f, 600.0f, 200.0f)}});
    MatShape still(*stillShape);
    MatShape moving(*movingShape);
    for (int i = 0; i < 2; ++i) {
        still.GetMeshAt(i)->SetMaterial(&opaque);
        moving.GetMeshAt(i)->SetMaterial(&translucent);
    }
    SceneGraph scene;
    scene.SetShadowMapLimit(1024);
    scene.InitializeGL(true, true);
    SceneGLBlocks* blocks = Stage(scene);
    blocks->m_drawsBox = false;
    auto* stillNode = new Transformer3D(QStringLiteral("Still"));
    auto* movingNode = new Transformer3D(QStringLiteral("Moving"));
    scene.GetRoot()->AddChild(stillNode);
    scene.GetRoot()->AddChild(movingNode);
    stillNode->AttachObject(&still);
    movingNode->AttachObject(&moving);
    Light* light = scene.FindShadowLight();
    ASSERT_NE(light, nullptr);

    const auto frame = [&](bool keep) {
        scene.SetKeepsStillShadows(keep);
        scene.ApplyBaseGLState();
        // What drew last leaves its colour current, at any alpha.
        glColor4f(1.0f, 1.0f, 1.0f, 0.05f);
        scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
        return target.Picture();
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        int restores;  // of the three frames after it
        // How far the translucent box moves before each of them.
        vec3 movesBeforeEachFrame;
    };
    const std::vector<Step> steps = {
        {"none", [] {}, 1},
        {"the translucent box moves", [&] { ShiftPoints(*movingShape, vec3(-50.0f, 0.0f, 100.0f)); }, 3},
        {"the translucent box moves before every frame", [] {}, 3, vec3(-300.0f, 0.0f, 0.0f)},
        {"the opaque box's points move", [&] { ShiftPoints(*stillShape, vec3(0.0f, 0.0f, 150.0f)); }, 1},
        {"the opaque box's node moves",
         [&] {
             stillNode->SetLocalMatrix(mat4::Translation(vec3(-100.0f, 0.0f, 0.0f)));
             stillNode->UpdateWorldMatrix();
         },
         1},
        {"the light moves", [&] { light->Translate(vec3(-500.0f, 0.0f, 300.0f)); }, 1},
        {"the opaque box loses its far face", [&] { stillShape->GetMesh(1)->SetIndexCount(0); }, 1},
        {"the opaque box is hidden", [&] { still.SetVisible(false); }, 0},
        {"the opaque box is shown", [&] { still.SetVisible(true); }, 1},
        {"the opaque box turns translucent", [&] { opaque.SetOpacity(0.5f); }, 0},
    };
    std::vector<std::vector<unsigned char>> wholes;
    for (const Step& step : steps) {
        step.apply();
        wholes.push_back(frame(false));
        const int restores = scene.GetKeptShadowRestoreCount();
        const vec3 move = step.movesBeforeEachFrame;
        if (move == vec3()) {
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(frame(true) == wholes.back()) << step.change << ", frame " << i;
        } else {
            // The whole maps first, so that the kept frames follow one another.
            std::vector<std::vector<unsigned char>> wholeAt;
            for (int i = 0; i < 3; ++i) {
                ShiftPoints(*movingShape, move);
                wholeAt.push_back(frame(false));
            }
            ShiftPoints(*movingShape, move * -3.0f);
            for (int i = 0; i < 3; ++i) {
                ShiftPoints(*movingShape, move);
                EXPECT_TRUE(frame(true) == wholeAt[size_t(i)]) << step.change << ", frame " << i;
            }
            EXPECT_FALSE(wholeAt.front() == wholeAt.back()) << step.change;
            ShiftPoints(*movingShape, move * -3.0f);
        }
        EXPECT_EQ(scene.GetKeptShadowRestoreCount() - restores, step.restores) << step.change;
    }
    // The opaque box and its shadow are part of the picture.
    const auto whole = [&](std::string_view change) {
        const auto at = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.change == change; });
        return wholes[size_t(at - steps.begin())];
    };
    EXPECT_FALSE(whole("the opaque box is hidden") == whole("the opaque box is shown"));
    stillNode->DetachObject(&still);
    movingNode->DetachObject(&moving);
}

// Two opaque boxes over the plate as render shapes, whose records tell all
// their depths: a redraw asked for a changed scene keeps the map while no
// caster changed and draws it again for any change of one, and every frame
// shows what a scene drawing every map shows. A caster no record tells (a
// translucent box, a shown light) has the map drawn for every frame.
TEST_F(SceneGraphGLTest, AShadowMapOfTheSameCastersIsKeptThroughARedrawOfAChangedScene)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    Material opaque;
    const std::unique_ptr<Shape> leftShape =
        Tandrel::Test::MakeBoxShape({{vec3(-700.0f, 200.0f, -200.0f), vec3(-300.0f, 600.0f, 200.0f)}});
    const std::unique_ptr<Shape> rightShape =
        Tandrel::Test::MakeBoxShape({{vec3(300.0f, 200.0f, -200.0f), vec3(700.0f, 600.0f, 200.0f)}});
    MatShape left(*leftShape);
    MatShape right(*rightShape);
    for (int i = 0; i < 2; ++i) {
        left.GetMeshAt(i)->SetMaterial(&opaque);
        right.GetMeshAt(i)->SetMaterial(&opaque);
    }
    SceneGraph scene;
    scene.SetShadowMapLimit(1024);
    scene.InitializeGL(true, true);
    SceneGLBlocks* blocks = Stage(scene);
    blocks->m_drawsBox = false;
    blocks->m_castsShadow = false;
    // A shown light is a caster no record tells.
    scene.ShowLights(false);
    auto* leftNode = new Transformer3D(QStringLiteral("Left"));
    auto* rightNode = new Transformer3D(QStringLiteral("Right"));
    scene.GetRoot()->AddChild(leftNode);
    scene.GetRoot()->AddChild(rightNode);
    leftNode->AttachObject(&left);
    rightNode->AttachObject(&right);
    Light* light = scene.FindShadowLight();
    ASSERT_NE(light, nullptr);

    // A redraw for a changed scene: the map may not be reused unasked.
    const auto frame = [&](bool keep) {
        scene.SetKeepsShadowOfSameCasters(keep);
        scene.InvalidateShadowMap();
        scene.ApplyBaseGLState();
        // What drew last leaves its colour current, at any alpha.
        glColor4f(1.0f, 1.0f, 1.0f, 0.05f);
        scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
        return target.Picture();
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool drawn;  // whether the frame after it draws the map
    };
    const std::vector<Step> steps = {
        {"none", [] {}, false},
        {"the plate's colour", [&] { blocks->m_specular = {0.5f, 0.5f, 0.5f, 1.0f}; }, false},
        {"the right box's points move", [&] { ShiftPoints(*rightShape, vec3(-150.0f, 0.0f, 100.0f)); }, true},
        {"none after the move", [] {}, false},
        {"the left box's node moves",
         [&] {
             leftNode->SetLocalMatrix(mat4::Translation(vec3(-100.0f, 0.0f, 0.0f)));
             leftNode->UpdateWorldMatrix();
         },
         true},
        {"the light moves", [&] { light->Translate(vec3(-500.0f, 0.0f, 300.0f)); }, true},
        {"the left box loses its far face", [&] { leftShape->GetMesh(1)->SetIndexCount(0); }, true},
        {"the right box is hidden", [&] { right.SetVisible(false); }, true},
        {"the right box is shown", [&] { right.SetVisible(true); }, true},
        {"the lights are shown", [&] { scene.ShowLights(true); }, true},
        {"none with the lights shown", [] {}, true},
        {"the lights are hidden", [&] { scene.ShowLights(false); }, true},
        {"the boxes turn translucent", [&] { opaque.SetOpacity(0.5f); }, true},
        {"none with translucent boxes", [] {}, true},
    };
    frame(true);
    std::vector<std::vector<unsigned char>> shown;
    for (const Step& step : steps) {
        step.apply();
        const int draws = scene.GetShadowMapDrawCount();
        const std::vector<unsigned char> kept = frame(true);
        EXPECT_EQ(scene.GetShadowMapDrawCount() - draws, step.drawn ? 1 : 0) << step.change;
        EXPECT_TRUE(kept == frame(false)) << step.change;
        shown.push_back(kept);
        // The frame drawing every map told no key; the next change is
        // judged against the map of this one's.
        frame(true);
    }
    // The moves show: the shadows are part of the pictures compared.
    EXPECT_FALSE(shown[1] == shown[2]);
    EXPECT_FALSE(shown[3] == shown[4]);
    EXPECT_FALSE(shown[6] == shown[7]);
    leftNode->DetachObject(&left);
    rightNode->DetachObject(&right);
}

// The lit programs built for the scene's lights (which one is shadowed, how
// many are on, which are directional) draw every pixel as the programs that
// read them from uniforms and GL's lights for every pixel do.
TEST_F(SceneGraphGLTest, AProgramBuiltForTheScenesLightsDrawsWhatOneReadingThemDraws)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    const Light::Color grey{0.2f, 0.2f, 0.2f, 1.0f};
    const Light::Color warm{0.5f, 0.4f, 0.3f, 1.0f};
    const auto pointLight = [&] { return new Light(vec4(-800.0f, 900.0f, 900.0f, 1.0f), grey, warm, warm, false, false); };
    const auto cameraLight = [&] { return new Light(vec4(0.0f, 0.0f, 1.0f, 0.0f), grey, grey, grey, true, false); };
    struct Case {
        const char* what;
        std::function<void(SceneGraph&)> light;
    };
    const Case cases[] = {
        {"the stage's shadowed directional light", [](SceneGraph&) {}},
        {"then a point light and a directional light on the camera",
         [&](SceneGraph& scene) {
             scene.AddLight(pointLight());
             scene.AddLight(cameraLight());
         }},
        {"a light on the camera, then the point light that casts the shadow",
         [&](SceneGraph& scene) {
             scene.FindShadowLight()->SetCastsShadow(false);
             scene.AddLight(cameraLight());
             Light* shadowed = pointLight();
             shadowed->SetCastsShadow(true);
             scene.AddLight(shadowed);
         }},
        {"no light casts the shadow",
         [&](SceneGraph& scene) {
             scene.FindShadowLight()->SetCastsShadow(false);
             scene.AddLight(pointLight());
         }},
        {"no light is on", [](SceneGraph& scene) { scene.FindShadowLight()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        for (const bool cartoon : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cartoon ? ", cartoon" : ""));
            SceneGraph scene;
            scene.SetShadowMapLimit(1024);
            scene.InitializeGL(true, true);
            Stage(scene)->m_specular = {0.6f, 0.6f, 0.6f, 1.0f};
            c.light(scene);
            if (cartoon)
                scene.ToggleCartoonShading();
            std::array<std::vector<unsigned char>, 2> pictures;
            for (const bool follows : {false, true}) {
                scene.SetLitProgramFollowsLights(follows);
                target.Fill(0.0f, 0.0f, 0.0f);
                scene.ApplyBaseGLState();
                scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
                pictures[follows ? 1 : 0] = target.Picture();
                const bool built = scene.GetCurrentProgram()->GetSpecialisation().find("TR_SHADOW_LIGHT") !=
                                   std::string::npos;
                EXPECT_EQ(built, follows);
            }
            EXPECT_TRUE(pictures[0] == pictures[1]);
        }
    }
}

// Where the background picture covers the whole target the colour clear is
// left out: whatever the target held before the frame, not a sample of it
// may show, with the camera as it starts or any camera, size or state under
// which the picture leaves a sample uncovered (those frames clear).
TEST_F(SceneGraphGLTest, NothingTheTargetHeldBeforeAFrameShowsThroughTheBackgroundPicture)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    struct Case {
        const char* what;
        std::function<void(SceneGraph&)> set;
        bool clearLeftOut;
    };
    const Case cases[] = {
        {"the camera as it starts", [](SceneGraph&) {}, true},
        {"an orthographic camera", [](SceneGraph& scene) { scene.GetCamera()->SetOrthoHeight(900.0f); }, true},
        {"a fixed aspect narrower than the target",
         [](SceneGraph& scene) {
             scene.SetFixedAspectSize(400, 600);
             scene.SetFixedAspect(true);
         },
         false},
        {"a near plane so close that the picture falls short of the edges",
         [](SceneGraph& scene) { scene.GetCamera()->SetNearFar(0.001f, 100000.0f); }, false},
        {"a near plane so far that the picture may fall in front of it",
         [](SceneGraph& scene) { scene.GetCamera()->SetNearFar(5000.0f, 100000.0f); }, false},
        {"no background picture", [](SceneGraph& scene) { scene.ShowBackgroundImage(false); }, false},
        {"the scissor test on", [](SceneGraph&) { glEnable(GL_SCISSOR_TEST); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneGraph scene;
        scene.SetShadowMapLimit(1024);
        scene.InitializeGL(true, true);
        Stage(scene);
        scene.ShowBackgroundImage(true);
        scene.SetClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        std::array<std::vector<unsigned char>, 2> pictures;
        for (size_t before = 0; before < pictures.size(); ++before) {
            glScissor(0, 0, kSceneGLWidth, kSceneGLHeight);
            target.Fill(before == 0 ? 1.0f : 0.0f, 0.0f, before == 0 ? 1.0f : 0.0f);
            scene.ApplyBaseGLState();
            c.set(scene);
            const std::array<int, 4> viewport = scene.ComputeViewport(kSceneGLWidth, kSceneGLHeight);
            scene.GetCamera()->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            scene.GetCamera()->ApplyProjection(false, false, true);
            EXPECT_EQ(scene.BackgroundHidesColourClear(kSceneGLWidth, kSceneGLHeight), c.clearLeftOut);
            scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
            glDisable(GL_SCISSOR_TEST);
            pictures[before] = target.Picture();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
}

// A frame may copy in the background picture the frames before drew; what
// it shows is what drawing the picture shows, and a new picture, or the
// picture hidden and shown again, shows at once, never the kept one.
TEST_F(SceneGraphGLTest, AKeptBackgroundPictureShowsOnlyWhileThePictureStays)
{
    SceneGLTarget target;
    ASSERT_TRUE(target.IsComplete());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto pictureFile = [&folder](const char* name, Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    };
    const QString red = pictureFile("red.png", Qt::red);
    const QString green = pictureFile("green.png", Qt::green);

    SceneGraph scene;
    scene.SetShadowMapLimit(1024);
    scene.InitializeGL(true, true);
    Stage(scene);
    scene.SetClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    // Each frame over a target that holds magenta, which must not show.
    const auto frame = [&] {
        target.Fill(1.0f, 0.0f, 1.0f);
        scene.ApplyBaseGLState();
        scene.RenderPasses(kSceneGLWidth, kSceneGLHeight, false);
        return target.Picture();
    };
    // A corner above the plate, where the picture shows.
    const auto corner = [&] { return target.Pixel(2, kSceneGLHeight - 3); };
    const std::array<int, 4> redPixel{255, 0, 0, 255};
    const std::array<int, 4> greenPixel{0, 255, 0, 255};

    // The clear colour as this target holds it.
    target.Fill(0.2f, 0.3f, 0.4f);
    const std::array<int, 4> clearPixel = corner();
    scene.SetKeepsBackground(false);
    scene.ShowBackgroundImage(true);
    scene.SetBackgroundImage(red);
    const std::vector<unsigned char> drawn = frame();
    EXPECT_EQ(corner(), redPixel);
    scene.SetKeepsBackground(true);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::array<int, 4> shown;
    };
    const Step steps[] = {
        {"the first frame", [] {}, redPixel},
        {"the second frame, which keeps the picture", [] {}, redPixel},
        {"a frame that copies it in", [] {}, redPixel},
        {"another picture", [&] { scene.SetBackgroundImage(green); }, greenPixel},
        {"the new picture again", [] {}, greenPixel},
        {"the new picture kept", [] {}, greenPixel},
        {"the picture hidden", [&] { scene.ShowBackgroundImage(false); }, clearPixel},
        {"the picture shown again", [&] { scene.ShowBackgroundImage(true); }, greenPixel},
        {"the first picture back", [&] { scene.SetBackgroundImage(red); }, redPixel},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<unsigned char> picture = frame();
        EXPECT_EQ(corner(), step.shown);
        if (step.shown == redPixel)
            EXPECT_TRUE(picture == drawn) << "the frame as one that draws the picture";
    }
    EXPECT_GE(scene.GetKeptBackgroundRestoreCount(), 2) << "the kept pictures were copied in";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "what the frames read of GL is there to read";
}
