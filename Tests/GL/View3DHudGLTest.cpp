/*
 * Tests the texts and the map legend that View3DBase draws as its HUD. A derived view records each
 * text with its position in call order, while the legend's shapes still go through OpenGL into an
 * off-screen target and are read back as pixels. The view takes its cloth controller and settings
 * from the Library singleton, so the tests register a controller, set the modes, draw, and then
 * remove it again. glew.h stands first because it must precede other OpenGL headers.
 */
#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/FlatSquarePiece.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A view whose HUD texts are recorded instead of drawn.
class HudRecordingView : public View3DBase {
public:
    struct Line {
        std::string text;
        float x;
        float y;
        // Floats are compared exactly, which works because the expected positions are whole
        // numbers.
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> m_lines;

protected:
    void DrawHudText(const char* text, float x, float y) override { m_lines.push_back({text, x, y}); }
};

class View3DHudGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void TearDown() override { Library::Instance().SetApplicationMode(m_mode); }
    // Read when the fixture object is constructed, before the test body can change the mode.
    // TearDown puts it back even when an assertion ends the test early.
    int32_t m_mode = Library::Instance().GetApplicationMode();
};

constexpr int kHudLegendWidth = 400;
constexpr int kHudLegendHeight = 300;

// A colour target the legend draws into, so its bar can be read back.
class HudLegendTarget {
public:
    HudLegendTarget()
    {
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kHudLegendWidth, kHudLegendHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        // Stored for the test to ask about, since a fatal gtest assertion cannot be used in a
        // constructor.
        m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, kHudLegendWidth, kHudLegendHeight);
        // Blue marks untouched pixels: reading (0, 0, 255) means that the legend drew nothing
        // there.
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~HudLegendTarget()
    {
        // The default framebuffer is bound again first, so that the deleted one is not left as the
        // current target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &m_colour);
        glDeleteFramebuffers(1, &m_framebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // A copy would delete the same GL names a second time.
    HudLegendTarget(const HudLegendTarget&) = delete;
    HudLegendTarget& operator=(const HudLegendTarget&) = delete;

    bool IsComplete() const { return m_complete; }
    std::array<int, 3> Pixel(int x, int y) const
    {
        std::array<unsigned char, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2]};
    }

private:
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    bool m_complete = false;
};

}  // namespace

TEST_F(View3DHudGLTest, MapLegendShowsTheRangeOrTheFitStatistics)
{
    Library& library = Library::Instance();
    MapDisplaySettings& map = library.GetMapDisplaySettings();
    // A copy, whereas map is a reference into the library; every assignment to map changes the
    // settings that the view reads.
    const MapDisplaySettings savedMap = map;
    auto* cloth = new ClothController;
    library.AddController(cloth);
    using Lines = std::vector<HudRecordingView::Line>;
    struct Case {
        const char* name;
        int32_t displayMode;
        int32_t kind;
        int32_t unit;
        Lines expected;
        std::array<int, 3> barBottom;  // on the bar's lower end
        std::array<int, 3> fitSquare;  // in the tight square of the fit map
    };
    const std::array<int, 3> blue = {0, 0, 255};
    const std::array<int, 3> green = {0, 255, 0};
    const std::array<int, 3> yellow = {255, 228, 0};
    // Range legends list the maximum, the middle and the minimum, at heights 200, 100 and 0. In
    // the second unit 100 kPa becomes 100 / 0.098 = 1020.41. The fit row expects blue at the bar's
    // place because it has no bar, and yellow in its square; the last row expects an untouched
    // target.
    const Case cases[] = {
        {"pressure in kPa", 5, 0, 0,
         Lines{{"100.00 kPa", 40, 200}, {"50.00 kPa", 40, 100}, {"0.00 kPa", 40, 0}}, green, blue},
        {"pressure in gf/cm2", 5, 0, 1,
         Lines{{"1020.41 gf/cm2", 40, 200}, {"510.20 gf/cm2", 40, 100}, {"0.00 gf/cm2", 40, 0}}, green, blue},
        {"strain in percent", 6, 1, 0, Lines{{"120.0%", 40, 200}, {"110.0%", 40, 100}, {"100.0%", 40, 0}}, green,
         blue},
        {"fit without regions", 7, 2, 0,
         Lines{{"Tight", -70, 150},
               {"0.0% Area Coverage", 5, 150},
               {"0 Spots", 5, 135},
               {"Can't Wear", -100, 210},
               {"0.0% Area Coverage", 5, 210},
               {"0 Spots", 5, 195}},
         blue, yellow},
        {"no legend outside the map modes", 2, 0, 0, Lines{}, blue, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh target for each case starts all blue, so nothing drawn by the case before can be
        // mistaken for this one's.
        HudLegendTarget target;
        ASSERT_TRUE(target.IsComplete());
        map = MapDisplaySettings{};
        map.m_mapKind = c.kind;
        map.m_pressureUnit = c.unit;
        cloth->SetDisplayMode(c.displayMode);
        HudRecordingView view;
        view.GetCamera()->SetViewport(0, 0, kHudLegendWidth, kHudLegendHeight);
        view.DrawHud();
        EXPECT_EQ(view.m_lines, c.expected);
        // The legend's corner is at (400 - 110, 300 - 240) = (290, 60). The bar is therefore
        // sampled at (305, 60) and the tight square at (270, 200), counted from the bottom left as
        // glReadPixels does.
        const int originX = kHudLegendWidth - 110;
        const int originY = kHudLegendHeight - 240;
        // The bar is shaded: its lowest row is green within a few steps.
        const std::array<int, 3> bar = target.Pixel(originX + 15, originY);
        for (size_t i = 0; i < bar.size(); ++i)
            EXPECT_NEAR(bar[i], c.barBottom[i], 8) << i;
        EXPECT_EQ(target.Pixel(originX - 20, originY + 140), c.fitSquare);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    library.RemoveController(cloth);
    map = savedMap;
}

TEST_F(View3DHudGLTest, InformationLinesMoveUpInAnimationMode)
{
    auto* cloth = new ClothController;
    Library::Instance().AddController(cloth);
    const std::string count = "Poly Count: " + std::to_string(cloth->GetTriangleCount()) + " tris, " +
                              std::to_string(cloth->GetVertexCount()) + " verts";
    struct Case {
        int32_t mode;
        float countY;
        float speedY;
    };
    // Mode 1 takes 20 off both heights: 50 becomes 30 and 30 becomes 10.
    for (const Case c : {Case{0, 50.0f, 30.0f}, Case{1, 30.0f, 10.0f}}) {
        Library::Instance().SetApplicationMode(c.mode);
        HudRecordingView view;
        // The speed text is set before the first draw, so the empty list that follows is due to
        // the information switch alone.
        view.WriteSpeedText(0.02);
        view.DrawHud();
        EXPECT_TRUE(view.m_lines.empty()) << "nothing without the information display";
        view.SetShowInfo(true);
        view.DrawHud();
        // The speed text is taken from the view itself, so this pins its place and order but not
        // its wording.
        const std::vector<HudRecordingView::Line> expected = {{count, 10.0f, c.countY},
                                                              {view.GetSpeedText(), 10.0f, c.speedY}};
        EXPECT_EQ(view.m_lines, expected) << c.mode;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Library::Instance().RemoveController(cloth);
}

// A garment synchronised but never simulated has no solver cloth yet: the
// line counts its pieces' triangles all the same, as it counts their
// vertices.
TEST_F(View3DHudGLTest, PolyCountCountsThePiecesMeshesBeforeTheClothIsBuilt)
{
    Pattern first{Tandrel::Test::FlatSquareOutline()};
    Pattern second{Tandrel::Test::FlatSquareOutline()};
    const auto firstShape = Tandrel::Test::MeshFlatSquarePiece(first);
    const auto secondShape = Tandrel::Test::MeshFlatSquarePiece(second);
    auto* cloth = new ClothController;
    Library::Instance().AddController(cloth);
    cloth->GetPatterns().push_back(&first);
    cloth->GetPatterns().push_back(&second);
    // Makes sure that the counts below can only come from the pieces' own meshes.
    ASSERT_FALSE(cloth->IsClothBuilt());
    Library::Instance().SetApplicationMode(1);
    HudRecordingView view;
    view.SetShowInfo(true);
    view.DrawHud();
    ASSERT_FALSE(view.m_lines.empty());
    // Two squares of 2 triangles and 4 vertices each give 4 and 8.
    EXPECT_EQ(view.m_lines.front().text, "Poly Count: 4 tris, 8 verts");
    // The patterns are local variables, so their pointers are taken out of the controller before
    // it is removed.
    cloth->GetPatterns().clear();
    Library::Instance().RemoveController(cloth);
}

TEST_F(View3DHudGLTest, WithoutClothOnlyTheEmptySpeedLineIsDrawn)
{
    // Relies on earlier tests having removed their controllers; one left behind would add a count
    // line.
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    Library::Instance().SetApplicationMode(1);
    HudRecordingView view;
    view.SetShowInfo(true);
    view.OnTimerTick();
    view.DrawHud();
    // The speed line is still issued with an empty text, at its mode 1 height, and a timer tick
    // without cloth does not fill it.
    const std::vector<HudRecordingView::Line> expected = {{"", 10.0f, 10.0f}};
    EXPECT_EQ(view.m_lines, expected);
}
