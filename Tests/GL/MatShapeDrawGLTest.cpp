#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/GL/glShaderManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/PatternMatMesh.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "Support/GLTestFixture.h"
#include "Support/SceneLitProgram.h"
#include "Support/TextureRenderTarget.h"

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

const std::vector<vec2> kMatShapeDrawSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// A two-triangle piece shown by a cloth render shape bound to a cloth
// controller of the document.
class MatShapeDrawGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
        ClothShape::Geometry geometry;
        geometry.m_positions = m_pattern.GetPositions3D();
        geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
        m_shape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                               std::span<const std::pair<int32_t, int32_t>>(), &m_pattern);
        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_shape->SetBoundController(m_cloth);
        m_pattern.SetFabric(&m_fabric);
    }
    void TearDown() override
    {
        m_renderShape.reset();
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }

    Fabric m_fabric{QStringLiteral("Two Sided")};
    Pattern m_pattern{kMatShapeDrawSquare};
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    ClothController* m_cloth = nullptr;
};

constexpr int kOverlayFacesSize = 64;

const std::vector<vec3> kMiddleSquareCorners = {vec3(10, 10, 0), vec3(54, 10, 0), vec3(54, 54, 0), vec3(10, 54, 0)};

// A square over the middle of the probe view, facing the viewer
// (counter-clockwise from +z) or turned away.
ClothShape::Geometry MiddleSquare(bool facingViewer)
{
    ClothShape::Geometry geometry;
    geometry.m_positions = kMiddleSquareCorners;
    geometry.m_lists = {facingViewer ? std::vector<uint32_t>{0, 1, 2, 0, 2, 3}
                                     : std::vector<uint32_t>{0, 2, 1, 0, 3, 2}};
    return geometry;
}

// The RGBA at the middle of a square view of kOverlayFacesSize seen straight
// from +z, after `draw` drew into it; the matrices are restored.
std::array<GLubyte, 4> ProbeAfter(const std::function<void()>& draw)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, kOverlayFacesSize, 0, kOverlayFacesSize, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    draw();
    std::array<GLubyte, 4> pixel{};
    glReadPixels(kOverlayFacesSize / 2, kOverlayFacesSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return pixel;
}

// One overlay render shape over the middle of the probe view, showing a
// print or a topstitch of the piece: its square faces the viewer or is
// turned away.
class OverlayFacesGLTest : public MatShapeDrawGLTest {
protected:
    // Whether the overlay reaches the probe in the middle of the view.
    bool DrawsOverTheProbe(Mesh2D& source, bool facingViewer, uint32_t pass)
    {
        const Tandrel::Test::TextureRenderTarget target(kOverlayFacesSize);
        const std::array<GLubyte, 4> pixel = ProbeAfter([&] {
            ClothShape shape(MiddleSquare(facingViewer), std::span<const ShapeBoundRecord>(),
                             std::span<const uint32_t>(), &source);
            shape.SetBoundController(m_cloth);
            MatShape overlay(true, true, shape);
            overlay.GetMeshAt(0)->SetMaterial(m_fabric.GetFaceMaterialOrNull(0));
            overlay.Draw(pass, nullptr);
        });
        return pixel[3] != 0;
    }
};

// What a draw did to the background at the probe.
enum class Outcome { kCovers, kBlends, kLeavesBackground };

// A cloth render shape over the middle of the probe view, drawn in a scene
// pass with the scene's blending and alpha test on.
class LookBlendingGLTest : public MatShapeDrawGLTest {
protected:
    struct Draw {
        float opacity;
        bool highlighted;
        uint32_t pass;
        bool lit;
        float colourAlpha;  // the current colour's, which unlit drawing takes
        bool litProgram;    // drawn with the scene's lit program, as the 3D window draws
    };

    Outcome Drawn(const Draw& draw)
    {
        const GLubyte onBlack = ProbeOver(0.0f, draw);
        const GLubyte onWhite = ProbeOver(1.0f, draw);
        if (onBlack == 0 && onWhite == 255)
            return Outcome::kLeavesBackground;
        return onBlack == onWhite ? Outcome::kCovers : Outcome::kBlends;
    }

private:
    // The scene's lit program, made once; null (the test failed) when it
    // cannot be built.
    glShader* LitProgram()
    {
        if (m_litProgram == nullptr)
            m_litProgram = Tandrel::Test::LoadSceneLitProgram(m_programs);
        EXPECT_NE(m_litProgram, nullptr);
        return m_litProgram;
    }

    // The red channel at the probe after the draw over a grey background
    // of that level.
    GLubyte ProbeOver(float background, const Draw& draw)
    {
        const Tandrel::Test::TextureRenderTarget target(kOverlayFacesSize);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glClearColor(background, background, background, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glAlphaFunc(GL_GREATER, 0.01f);
        glEnable(GL_ALPHA_TEST);
        // Lit by nothing but its own emission.
        const GLfloat noAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
        if (draw.lit)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        glColor4f(0.5f, 0.5f, 0.5f, draw.colourAlpha);
        const std::array<GLubyte, 4> pixel = ProbeAfter([&] {
            ClothShape shape(MiddleSquare(true), std::span<const ShapeBoundRecord>(), std::span<const uint32_t>(),
                             &m_pattern);
            shape.SetBoundController(m_cloth);
            Material look;
            look.SetFaceAmbient(GL_FRONT_AND_BACK, vec4(0.0f, 0.0f, 0.0f, 1.0f));
            look.SetFaceDiffuse(GL_FRONT_AND_BACK, vec4(0.0f, 0.0f, 0.0f, 1.0f));
            look.SetFaceSpecular(GL_FRONT_AND_BACK, vec4(0.0f, 0.0f, 0.0f, 1.0f));
            look.SetFaceEmission(GL_FRONT_AND_BACK, vec4(0.5f, 0.5f, 0.5f, 1.0f));
            look.SetOpacity(draw.opacity);
            MatShape renderShape(true, false, shape);
            renderShape.GetMeshAt(0)->SetMaterial(&look);
            renderShape.GetMeshAt(0)->SetHighlighted(draw.highlighted);
            glShader* program = draw.litProgram ? LitProgram() : nullptr;
            if (program != nullptr)
                program->Bind();
            renderShape.Draw(draw.pass, program);
            if (program != nullptr)
                program->Unbind();
        });
        glPopAttrib();
        return pixel[0];
    }

    glShaderManager m_programs;
    glShader* m_litProgram = nullptr;
};

// A cloth render shape over the probe view, its normals turned as over a
// dome, drawn by the scene's lit program under a directional and a near
// point light, both with a specular colour, so that every pixel of it has
// its own lighting.
class SpecularLookGLTest : public MatShapeDrawGLTest {
protected:
    static constexpr int kDomeSteps = 8;

    // The whole view after the dome was drawn in the given look, by the
    // program built for these lights (the scene's definitions); with
    // `specialises` off the program is kept in the build it has (every
    // term), as if no draw built it for its material.
    std::vector<GLubyte> Picture(const vec4& specular, const std::string& lights, bool specialises)
    {
        glShader* program = m_litProgram != nullptr ? m_litProgram : LoadSceneLitProgram();
        if (program == nullptr)
            return {};
        const Tandrel::Test::TextureRenderTarget target(kOverlayFacesSize, true);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The whole build reads one texture unit and no normal map; the
        // look's own draw, which codes no unit, chooses a build that reads
        // none and, without a specular colour, leaves out the term as well.
        program->SetVariesByTextureUnits(true);
        program->Specialise(lights);
        program->UseTextureUnits(1);
        program->SetNormalMap(false);
        program->SetVariesByTextureUnits(specialises);
        std::vector<GLubyte> picture(size_t(4) * kOverlayFacesSize * kOverlayFacesSize);
        ProbeAfter([&] {
            // In eye space: the ortho view looks down -z.
            const GLfloat directional[4] = {0.3f, 0.5f, 1.0f, 0.0f};
            const GLfloat point[4] = {20.0f, 40.0f, 30.0f, 1.0f};
            const GLfloat grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
            const GLfloat bright[4] = {0.6f, 0.6f, 0.6f, 1.0f};
            for (const GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
                glLightfv(light, GL_POSITION, light == GL_LIGHT0 ? directional : point);
                glLightfv(light, GL_AMBIENT, grey);
                glLightfv(light, GL_DIFFUSE, bright);
                glLightfv(light, GL_SPECULAR, bright);
            }
            std::vector<vec3> positions;
            std::vector<vec3> normals;
            constexpr float kStep = 52.0f / kDomeSteps;
            for (int row = 0; row <= kDomeSteps; ++row) {
                for (int column = 0; column <= kDomeSteps; ++column) {
                    const vec3 at(6.0f + kStep * static_cast<float>(column), 6.0f + kStep * static_cast<float>(row), 0.0f);
                    positions.push_back(at);
                    normals.push_back(vec3(at.x - 32.0f, at.y - 32.0f, 30.0f).Normalized());
                }
            }
            ClothShape::Geometry dome;
            dome.m_positions = positions;
            dome.m_normals = normals;
            std::vector<uint32_t> triangles;
            for (uint32_t row = 0; row < kDomeSteps; ++row) {
                for (uint32_t column = 0; column < kDomeSteps; ++column) {
                    const uint32_t corner = row * (kDomeSteps + 1) + column;
                    const uint32_t above = corner + kDomeSteps + 1;
                    triangles.insert(triangles.end(), {corner, corner + 1, above + 1, corner, above + 1, above});
                }
            }
            dome.m_lists = {triangles};
            ClothShape shape(dome, std::span<const ShapeBoundRecord>(), std::span<const uint32_t>(), &m_pattern);
            shape.SetBoundController(m_cloth);
            Material look;
            look.SetFaceAmbient(GL_FRONT_AND_BACK, vec4(0.3f, 0.2f, 0.2f, 1.0f));
            look.SetFaceDiffuse(GL_FRONT_AND_BACK, vec4(0.7f, 0.5f, 0.4f, 1.0f));
            look.SetFaceSpecular(GL_FRONT_AND_BACK, specular);
            look.SetFaceShininess(GL_FRONT_AND_BACK, 12.0f, true);
            MatShape renderShape(true, false, shape);
            renderShape.GetMeshAt(0)->SetMaterial(&look);
            program->Bind();
            program->SetUniformInt("uLightCount", 2);
            program->SetUniformInt("uShadowLightIndex", -1);
            renderShape.Draw(2, program);
            program->Unbind();
            glReadPixels(0, 0, kOverlayFacesSize, kOverlayFacesSize, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        });
        program->SetVariesByTextureUnits(true);
        glPopAttrib();
        return picture;
    }

private:
    glShader* LoadSceneLitProgram()
    {
        m_litProgram = Tandrel::Test::LoadSceneLitProgram(m_programs);
        EXPECT_NE(m_litProgram, nullptr);
        if (m_litProgram != nullptr)
            m_litProgram->SetVariesByTextureUnits(true);
        return m_litProgram;
    }

    glShaderManager m_programs;
    glShader* m_litProgram = nullptr;
};

}  // namespace

// An opaque look is drawn without blending or the alpha test, which must
// leave the picture as it was: whatever is not opaque still blends, and the
// alpha test still throws away what it did.
TEST_F(LookBlendingGLTest, OnlyWhatIsOpaqueEverywhereCoversTheBackgroundWithoutBlending)
{
    struct Case {
        const char* what;
        LookBlendingGLTest::Draw draw;
        Outcome outcome;
    };
    const Case cases[] = {
        {"an opaque look, lit", {1.0f, false, 2, true, 1.0f, false}, Outcome::kCovers},
        {"a look just short of opaque, lit", {0.995f, false, 2, true, 1.0f, false}, Outcome::kBlends},
        {"a half transparent look in the lit pass", {0.5f, false, 2, true, 1.0f, false}, Outcome::kLeavesBackground},
        {"a half transparent look in the translucent pass", {0.5f, false, 1, true, 1.0f, false}, Outcome::kBlends},
        {"the selection highlight of an opaque look", {1.0f, true, 2, true, 1.0f, false}, Outcome::kBlends},
        {"an opaque look drawn unlit in a half transparent colour",
         {1.0f, false, 2, false, 0.5f, false},
         Outcome::kBlends},
        {"the shadow pass in an opaque colour", {1.0f, false, 3, false, 1.0f, false}, Outcome::kCovers},
        {"the shadow pass in a transparent colour", {1.0f, false, 3, false, 0.0f, false}, Outcome::kLeavesBackground},
        {"an opaque look in the translucent pass", {1.0f, false, 1, true, 1.0f, false}, Outcome::kLeavesBackground},
        {"an opaque look, lit by the program", {1.0f, false, 2, true, 1.0f, true}, Outcome::kCovers},
        {"an opaque look, lit by the program in a half transparent colour",
         {1.0f, false, 2, true, 0.5f, true},
         Outcome::kCovers},
        {"a look just short of opaque, lit by the program", {0.995f, false, 2, true, 1.0f, true}, Outcome::kBlends},
        {"the selection highlight, lit by the program", {1.0f, true, 2, true, 1.0f, true}, Outcome::kBlends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Drawn(c.draw), c.outcome);
    }
}

TEST_F(OverlayFacesGLTest, PrintsAndTopstitchesShowOnTheSideTheirFaceSettingNames)
{
    PrintTexture print(&m_pattern, 20.0f, 20.0f, vec2(5.0f, 5.0f));
    OuterLineStitchShape2D stitch;
    struct Case {
        const char* what;
        Mesh2D* source;
        int32_t displayMode;
        int32_t face;  // 0 both sides, 1 front, 2 back
        bool facingViewer;
        uint32_t pass;
        bool drawn;
    };
    const Case cases[] = {
        {"front print seen from the front", &print, 1, 1, true, 0, true},
        {"front print seen from behind", &print, 1, 1, false, 0, false},
        {"back print seen from the front", &print, 1, 2, true, 0, false},
        {"back print seen from behind", &print, 1, 2, false, 0, true},
        {"print on both sides seen from behind", &print, 1, 0, false, 0, true},
        {"thick display: the front layer of a back print", &print, 0, 2, true, 0, true},
        {"thick display: a print on both sides seen from behind", &print, 0, 0, false, 0, false},
        {"monochrome surface", &print, 2, 1, true, 0, false},
        {"shadow pass", &print, 1, 1, true, 3, false},
        {"back topstitch seen from the front", &stitch, 1, 2, true, 0, false},
        {"back topstitch seen from behind", &stitch, 1, 2, false, 0, true},
        {"thick display: the front layer of a back topstitch", &stitch, 0, 2, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        print.SetSide(c.face);
        stitch.SetFace(c.face);
        m_cloth->SetDisplayMode(c.displayMode);
        EXPECT_EQ(DrawsOverTheProbe(*c.source, c.facingViewer, c.pass), c.drawn);
    }
}

TEST_F(MatShapeDrawGLTest, TwoSidedFabricDrawsTheBackAndEndsOnTheFrontMaterial)
{
    Fabric* fabric = m_pattern.GetFabric();
    ASSERT_NE(fabric, nullptr);
    FaceMaterial* front = fabric->GetFaceMaterialOrNull(0);
    FaceMaterial* back = fabric->SetFaceUsed(true, 1);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    m_renderShape = std::make_unique<MatShape>(true, false, *m_shape);
    MatMesh* mesh = m_renderShape->GetMeshAt(0);
    mesh->SetMaterial(front);
    const int32_t frontCount = front->GetReferCount();
    const int32_t backCount = back->GetReferCount();

    struct Case {
        int32_t displayMode;
        bool twoSided;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        m_cloth->SetDisplayMode(c.displayMode);
        EXPECT_EQ(m_renderShape->UsesTwoSidedFabric(), c.twoSided) << c.displayMode;
        m_renderShape->Draw(2, nullptr);
        EXPECT_EQ(mesh->GetMeshMaterial(), front) << c.displayMode;
        EXPECT_EQ(front->GetReferCount(), frontCount) << c.displayMode;
        EXPECT_EQ(back->GetReferCount(), backCount) << c.displayMode;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A back face that is the front material is no second side.
    fabric->SetFaceUsed(false, 1);
    m_cloth->SetDisplayMode(1);
    EXPECT_FALSE(m_renderShape->UsesTwoSidedFabric());
}

// A look without a specular colour is drawn by a build without the
// specular term, which must leave every pixel as the whole program draws
// it; a look with one keeps the term, which shows.
TEST_F(SpecularLookGLTest, ALookWithoutSpecularColourDrawsTheSamePixelsWithoutTheTerm)
{
    struct Case {
        const char* what;
        vec4 specular;
    };
    const Case cases[] = {
        {"no specular colour", vec4(0.0f, 0.0f, 0.0f, 1.0f)},
        {"no specular colour, transparent", vec4(0.0f, 0.0f, 0.0f, 0.0f)},
        {"a specular colour in one channel", vec4(0.0f, 0.0f, 0.5f, 1.0f)},
        {"a grey specular colour", vec4(0.8f, 0.8f, 0.8f, 1.0f)},
    };
    // The lights read from uniforms and GL's lights, and the program built
    // for them as the scene builds it.
    const char* const lightBuilds[] = {
        "#define TR_LIGHTS 2",
        "#define TR_LIGHTS 2\n#define TR_LIGHT_COUNT 2\n#define TR_SHADOW_LIGHT -1\n#define TR_LIGHT_WS 0.0, 1.0",
        "#define TR_LIGHTS 2\n#define TR_LIGHT_COUNT 2\n#define TR_SHADOW_LIGHT 1\n#define TR_LIGHT_WS 0.0, 0.0",
        "#define TR_LIGHTS 2\n#define TR_LIGHT_COUNT 2\n#define TR_SHADOW_LIGHT 0\n#define TR_LIGHT_WS 0.0, 1.0",
    };
    for (const char* lights : lightBuilds) {
        std::vector<std::vector<GLubyte>> whole;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + lights);
            whole.push_back(Picture(c.specular, lights, false));
            ASSERT_FALSE(whole.back().empty());
            EXPECT_TRUE(Picture(c.specular, lights, true) == whole.back());
        }
        // The highlight shows, so a build that drops it where it is wanted
        // is seen.
        EXPECT_NE(whole[2], whole[0]);
        EXPECT_NE(whole[3], whole[0]);
    }
}
