// The cloth's overlay and render shapes on screen: probe pixels of a flat
// panel facing the camera.
#include "Cloth/ClothController.h"

#include "Common/InterfaceColors.h"
#include "Core/ClothControllerScenes.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pin.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/GL/glShaderManager.h"
#include "Common/PathUtility.h"
#include "GuiBase/SceneGraph.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <memory>

#include <QFile>

using namespace Tandrel;

namespace {

constexpr int kOverlaySize = 64;

// A 2 x 2 grid panel of 40 mm in the plane z = 0, seen straight from +z
// with one pixel per millimetre; the document's map settings are put back.
class ClothOverlayGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_saved = Library::Instance().GetMapDisplaySettings();
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kOverlaySize);
        glViewport(0, 0, kOverlaySize, kOverlaySize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kOverlaySize, 0, kOverlaySize, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        m_pattern = &m_garment.AddGrid(2, 2, 20.0f, vec3(5, 5, 0));
        m_pattern->SetFabric(&m_fabric);
        // The pins' colours are the interface table's, filled at the
        // program's start.
        FillInterfaceColors();
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ClothController& cloth = m_garment.Cloth();
        delete cloth.GetRenderTransformer();
        cloth.SetRenderTransformer(nullptr);
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
        Library::Instance().GetMapDisplaySettings() = m_saved;
        m_target.reset();
    }

    // The built cloth, stretched along x (the weft) about x = 5.
    ClothController& BuiltAndStretched(float factor)
    {
        ClothController& cloth = m_garment.Cloth();
        cloth.BuildCloth();
        for (vec3& p : cloth.GetPositions())
            p.x = 5.0f + (p.x - 5.0f) * factor;
        return cloth;
    }

    static std::array<int, 3> Probe(int x, int y)
    {
        GLubyte pixel[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }

    static bool Near(const std::array<int, 3>& got, const std::array<int, 3>& expected, int tolerance = 3)
    {
        for (size_t k = 0; k < 3; ++k) {
            if (std::abs(got[k] - expected[k]) > tolerance)
                return false;
        }
        return true;
    }

    static std::string Text(const std::array<int, 3>& c)
    {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    }

    MapDisplaySettings m_saved;
    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
    Fabric m_fabric;
    Tandrel::Test::ClothSceneGarment m_garment;
    Pattern* m_pattern = nullptr;
};

TEST_F(ClothOverlayGL, StrainMapColoursTheStretchedPanel)
{
    MapDisplaySettings& settings = Library::Instance().GetMapDisplaySettings();
    settings = MapDisplaySettings();
    settings.m_mapKind = 1;
    settings.m_mapStrainMin = 1.0f;
    settings.m_mapStrainMax = 1.5f;
    settings.m_mapWeft = true;
    settings.m_mapWarp = settings.m_mapShearing = false;
    ClothController& cloth = BuiltAndStretched(1.25f);
    cloth.RebuildRenderTransformer(true);
    cloth.SetDisplayMode(ClothController::kModeStrainMap);
    cloth.DrawSimulation(0, mat4(), 1);
    const auto colour = Probe(30, 25);
    EXPECT_TRUE(Near(colour, {255, 190, 0})) << Text(colour);
}

TEST_F(ClothOverlayGL, FitRegionAboveHundredKilopascalIsRed)
{
    MapDisplaySettings& settings = Library::Instance().GetMapDisplaySettings();
    settings = MapDisplaySettings();
    settings.m_mapKind = 2;
    settings.m_mapWeft = true;
    settings.m_mapWarp = settings.m_mapShearing = false;
    ClothController& cloth = BuiltAndStretched(1.2f);
    for (DeforTandrelTriangle& triangle : cloth.GetSolverTriangles())
        triangle.m_StretchWeft = 1000000.0f;  // 200 kPa at 1.2
    cloth.RebuildRenderTransformer(true);
    cloth.SetDisplayMode(ClothController::kModeFitMap);
    ASSERT_EQ(cloth.GetFitSpotCount(1), 1u);
    cloth.DrawSimulation(0, mat4(), 1);
    const auto colour = Probe(30, 25);
    EXPECT_TRUE(Near(colour, {254, 17, 0})) << Text(colour);
}

TEST_F(ClothOverlayGL, WireframeLeavesTriangleCentresEmpty)
{
    ClothController& cloth = m_garment.Cloth();
    cloth.RebuildRenderTransformer(true);
    MatShape* shape = m_pattern->GetRenderShape();
    ASSERT_NE(shape, nullptr);
    glColor3f(1, 1, 1);
    // Triangle (0, 1, 4) of the grid: corners (5,5), (25,5), (25,25).
    const int cx = 18;
    const int cy = 11;
    cloth.SetDisplayMode(ClothController::kModeFill);
    shape->Draw(0, nullptr);
    EXPECT_FALSE(Near(Probe(cx, cy), {0, 0, 0}, 0)) << "filled";
    glClear(GL_COLOR_BUFFER_BIT);
    cloth.SetDisplayMode(ClothController::kModeWireframe);
    shape->Draw(0, nullptr);
    EXPECT_TRUE(Near(Probe(cx, cy), {0, 0, 0}, 0)) << Text(Probe(cx, cy));
}

TEST_F(ClothOverlayGL, PinPointInThePinColour)
{
    ClothController& cloth = m_garment.Cloth();
    cloth.RebuildRenderTransformer(true);
    Pin pin(0.0f, 4, 1, static_cast<int32_t>(m_pattern->GetId()));
    m_pattern->GetPins().push_back(&pin);
    cloth.m_showFixedPoints = true;
    cloth.m_showSeamSprings = false;
    cloth.DrawSimulation(0, mat4(), 1);
    m_pattern->GetPins().clear();
    // Vertex 4 stands at (25, 25).
    const auto colour = Probe(25, 25);
    EXPECT_TRUE(Near(colour, {218, 88, 90})) << Text(colour);
}

TEST_F(ClothOverlayGL, ThickModeDrawsEveryPinOnBothLayers)
{
    ClothController& cloth = m_garment.Cloth();
    Pin pin(0.0f, 4, 1, static_cast<int32_t>(m_pattern->GetId()));
    m_pattern->GetPins().push_back(&pin);
    cloth.m_showFixedPoints = true;
    cloth.m_showSeamSprings = false;
    for (const int32_t mode : {ClothController::kModeThick, ClothController::kModeTexture}) {
        cloth.SetDisplayMode(mode);
        cloth.RebuildRenderTransformer(true);
        const auto primitives = Tandrel::Test::CaptureFeedback([&cloth] { cloth.DrawSimulation(0, mat4(), 1); });
        const auto points = std::count_if(primitives.begin(), primitives.end(),
                                          [](const auto& p) { return p.token == GL_POINT_TOKEN; });
        EXPECT_EQ(points, mode == ClothController::kModeThick ? 2 : 1) << mode;
    }
    m_pattern->GetPins().clear();
}

// The marks keep their colours with the window's overlay program after the
// cloth's textured draw, which leaves a blue texture on the first unit and
// its code in the fog state.
TEST_F(ClothOverlayGL, MarksKeepTheirColoursAfterATexturedDraw)
{
    const auto path = [](const char* name) {
        return QFile::encodeName(GetApplicationDirPath() + QStringLiteral("Source/Shader/") + QLatin1String(name));
    };
    glShaderManager programs;
    glShader* overlay = programs.LoadFromFile(path("OverLayVertexShader.h").constData(),
                                              path("OverLayFragmentShader.h").constData());
    ASSERT_NE(overlay, nullptr);
    Library::Instance().SetOverlayShader(overlay);
    GLuint blue = 0;
    glGenTextures(1, &blue);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, blue);
    const GLubyte texel[4] = {0, 0, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    const int textured[1] = {0};

    ClothController& cloth = m_garment.Cloth();
    cloth.RebuildRenderTransformer(true);
    cloth.m_showSeamSprings = false;
    Pin pin(0.0f, 4, 1, static_cast<int32_t>(m_pattern->GetId()));
    struct Mark {
        const char* name;
        std::function<void()> draw;
        int x, y;
        std::array<int, 3> colour;
    };
    const Mark marks[] = {
        // Vertex 4 stands at (25, 25).
        {"pin", [&] {
             m_pattern->GetPins().push_back(&pin);
             cloth.m_showFixedPoints = true;
             cloth.DrawSimulation(0, mat4(), 1);
             cloth.m_showFixedPoints = false;
             m_pattern->GetPins().clear();
         }, 25, 25, {218, 88, 90}},
        // The edge from vertex 1 (25, 5) to vertex 4, in the pinning tool's colour.
        {"mesh", [&] { cloth.DrawMeshOverlay(); }, 25, 15, {180, 145, 160}},
    };
    for (const Mark& mark : marks) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EncodeFlagsInFogEnd(nullptr, 1, textured);
        glTexCoord2f(0.5f, 0.5f);
        mark.draw();
        // A line on a pixel border may light the column on either side.
        const auto left = Probe(mark.x - 1, mark.y);
        const auto colour = Probe(mark.x, mark.y);
        EXPECT_TRUE(Near(colour, mark.colour, 8) || Near(left, mark.colour, 8))
            << mark.name << " " << Text(colour) << " " << Text(left);
    }
    Library::Instance().SetOverlayShader(nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &blue);
    glFogf(GL_FOG_END, 1.0f);
}

// A selected vertex's cell drawn under the 3D window's own GL state, over
// an opaque and a transparent frame. The frame is read back as
// premultiplied colours: the green blends into the colour while the mark's
// alpha is laid over the frame's, so an opaque frame stays opaque and a
// transparent one keeps the colour within the alpha.
TEST_F(ClothOverlayGL, SelectedVertexCellKeepsTheFramesAlphaOverItsColour)
{
    // The cells are drawn for the document's own cloth.
    ClothController& cloth = m_garment.Register();
    cloth.RebuildRenderTransformer(true);
    cloth.m_showSeamSprings = false;
    m_pattern->BuildVertexTriangles();
    m_pattern->GetSelected3DVertices() = {4};
    SceneGraph scene;
    const struct {
        const char* frame;
        float grey;
        float alpha;
        std::array<int, 4> pixel;
    } frames[] = {
        // 0.6 of the green (0, 0.8, 0) over 0.4 of the grey.
        {"opaque", 0.5f, 1.0f, {51, 173, 51, 255}},
        {"transparent", 0.0f, 0.0f, {0, 122, 0, 153}},
    };
    for (const auto& f : frames) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        scene.ApplyBaseGLState();
        glClearColor(f.grey, f.grey, f.grey, f.alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        cloth.DrawSimulation(0, mat4(), 1);
        glPopAttrib();
        // Inside the cell of vertex 4 (25, 25), off the panel's outline.
        GLubyte rgba[4] = {};
        glReadPixels(20, 30, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(rgba[k], f.pixel[k], 2) << f.frame << " channel " << k;
    }
    m_pattern->GetSelected3DVertices().clear();
}

TEST_F(ClothOverlayGL, FixedVertexShowsBlueContactPoint)
{
    ClothController& cloth = m_garment.Cloth();
    cloth.BuildCloth();
    cloth.RebuildRenderTransformer(true);
    const int32_t s = cloth.GetSolverVertex({0, 4});
    ASSERT_GE(s, 0);
    cloth.GetConstraintKinds()[static_cast<size_t>(s)] = DeforTandrel::kFixed;
    cloth.m_showContactPoints = true;
    cloth.m_showSeamSprings = false;
    cloth.DrawSimulation(0, mat4(), 1);
    const auto colour = Probe(25, 25);
    EXPECT_TRUE(Near(colour, {0, 0, 255})) << Text(colour);
    EXPECT_TRUE(Near(Probe(5, 45), {0, 0, 0}, 0));
}

TEST_F(ClothOverlayGL, SelectedPieceOutlineFollowsItsRenderShape)
{
    // A second piece, so that its vertices come after the first one's in
    // the cloth: its outline must still index its own render shape.
    Pattern& second = m_garment.AddGrid(1, 1, 10.0f, vec3(50, 50, 0));
    second.SetFabric(&m_fabric);
    second.GetLines()[0]->m_MeshVertexIndices = {0, 1};
    ClothController& cloth = m_garment.Cloth();
    cloth.RebuildRenderTransformer(true);
    cloth.m_showSeamSprings = false;
    second.Shape2D::Select();
    const auto primitives = Tandrel::Test::CaptureFeedback([&cloth] { cloth.DrawSimulation(0, mat4(), 1); });
    second.Shape2D::Unselect();
    std::vector<Tandrel::Test::FeedbackPrimitive> yellow;
    std::copy_if(primitives.begin(), primitives.end(), std::back_inserter(yellow), [](const auto& p) {
        return p.token == GL_LINE_TOKEN && p.vertices[0].r > 0.99f && p.vertices[0].g > 0.99f && p.vertices[0].b < 0.01f;
    });
    ASSERT_EQ(yellow.size(), 1u);
    // Lifted one unit toward the viewer, which changes no window x or y.
    EXPECT_NEAR(yellow[0].vertices[0].x, 50.0f, 1e-3f);
    EXPECT_NEAR(yellow[0].vertices[1].x, 60.0f, 1e-3f);
    EXPECT_NEAR(yellow[0].vertices[1].y, 50.0f, 1e-3f);
}

}  // namespace
