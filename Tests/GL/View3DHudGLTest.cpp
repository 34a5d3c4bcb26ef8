#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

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
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> m_lines;

protected:
    void DrawHudText(const char* text, float x, float y) override { m_lines.push_back({text, x, y}); }
};

class View3DHudGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void TearDown() override { Library::Instance().SetApplicationMode(m_mode); }
    int32_t m_mode = Library::Instance().GetApplicationMode();
};

}  // namespace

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
    for (const Case c : {Case{0, 50.0f, 30.0f}, Case{1, 30.0f, 10.0f}}) {
        Library::Instance().SetApplicationMode(c.mode);
        HudRecordingView view;
        view.WriteSpeedText(0.02);
        view.DrawHud();
        EXPECT_TRUE(view.m_lines.empty()) << "nothing without the information display";
        view.SetShowInfo(true);
        view.DrawHud();
        const std::vector<HudRecordingView::Line> expected = {{count, 10.0f, c.countY},
                                                              {view.GetSpeedText(), 10.0f, c.speedY}};
        EXPECT_EQ(view.m_lines, expected) << c.mode;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Library::Instance().RemoveController(cloth);
}

TEST_F(View3DHudGLTest, WithoutClothOnlyTheEmptySpeedLineIsDrawn)
{
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    Library::Instance().SetApplicationMode(1);
    HudRecordingView view;
    view.SetShowInfo(true);
    view.OnTimerTick();
    view.DrawHud();
    const std::vector<HudRecordingView::Line> expected = {{"", 10.0f, 10.0f}};
    EXPECT_EQ(view.m_lines, expected);
}
