// The sketch drawn over the 3D view, checked at probe pixels of a render.
#include "PatternEditor/Editor/SketchEditor.h"

#include "Core/Shape2DTestSupport.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/SketchEditorPointer.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"
#include "Support/UsualViewBindings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kSketchOverlaySize = 128;
constexpr int32_t kOverlayCurvePointTool = 14;
constexpr int32_t kOverlayFreePen = 23;

using OverlayPixel = std::array<int, 4>;

class SketchOverlayGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kSketchOverlaySize);
        if (ViewControlSettings* settings = Library::Instance().GetViewControlSettings()) {
            m_savedSettings = *settings;
            Tandrel::Test::ApplyUsualViewBindings(*settings);
        }
        Library::Instance().GetSceneRoot().AddChild(m_sketch.get());
        Library::Instance().UnselectAll();
        Library::Instance().SetCurrentMouseButtons(0);
        Library::Instance().SetCurrentModifierKeys(0);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (ViewControlSettings* settings = Library::Instance().GetViewControlSettings())
            *settings = m_savedSettings;
        Library::Instance().GetSceneRoot().RemoveChild(m_sketch.get());
        m_target.reset();
    }

    // A square stroke around the sketch's origin, as read from a file.
    Shape2D* AddSquareStroke(float half)
    {
        auto* stroke = new Shape2D(Tandrel::Test::Square(-half, -half, 2.0f * half), nullptr, true, false);
        m_sketch->AddChild(stroke);
        m_sketch->GetShapes().push_back(stroke);
        m_sketch->GetShapePool().push_back(stroke);
        return stroke;
    }

    void Draw()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        m_sketch->DrawOverlay(kSketchOverlaySize, kSketchOverlaySize);
        glFinish();
    }

    // The render pixel over a sketch point, rows counted from the bottom.
    std::array<int, 2> PixelOf(const vec2& point) const
    {
        vec2 window;
        m_sketch->GetCamera().WorldToWindow(window, point);
        return {static_cast<int>(window.x), static_cast<int>(window.y)};
    }

    static OverlayPixel ReadPixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // The most opaque pixel within two pixels of the probe: smoothed lines
    // spread over their neighbours.
    static OverlayPixel StrongestAround(const std::array<int, 2>& at)
    {
        OverlayPixel best{};
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const OverlayPixel p = ReadPixel(at[0] + dx, at[1] + dy);
                if (p[3] > best[3])
                    best = p;
            }
        }
        return best;
    }

    // A colour component as drawn, before its smoothed coverage blended it
    // over the clear (transparent black) target: the target keeps c x a and
    // a for coverage a, premultiplied.
    static float Unblended(const OverlayPixel& p, int component)
    {
        const float coverage = static_cast<float>(p[3]) / 255.0f;
        return coverage > 0.0f ? static_cast<float>(p[static_cast<size_t>(component)]) / coverage : 0.0f;
    }

    ViewControlSettings m_savedSettings;
    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
    std::unique_ptr<SketchEditor> m_sketch = std::make_unique<SketchEditor>();
};

TEST_F(SketchOverlayGL, StrokesAndNoteOutlinesAreDrawnOverAClearView)
{
    AddSquareStroke(500.0f);
    Comment* note = m_sketch->CreateComment(QString(), vec2(100, 100), 40, 20, -1.0f, true);
    ASSERT_NE(note, nullptr);
    m_sketch->SetMode(kOverlayFreePen);
    Draw();

    // On the stroke's edges; inside and outside it nothing is drawn.
    for (const vec2& onEdge : {vec2(0, -500), vec2(500, 0), vec2(0, 500), vec2(-500, 0)})
        EXPECT_GT(StrongestAround(PixelOf(onEdge))[3], 128) << onEdge.x << " " << onEdge.y;
    EXPECT_EQ(ReadPixel(PixelOf(vec2(0, 0))[0], PixelOf(vec2(0, 0))[1])[3], 0);
    EXPECT_EQ(ReadPixel(2, 2)[3], 0);

    // The note is outlined in grey through its corners.
    const std::array<vec2, 4>& corners = note->GetCorners();
    const vec2 edgeMiddle = (corners[0] + corners[1]) * 0.5f;
    const OverlayPixel grey = StrongestAround(PixelOf(edgeMiddle));
    EXPECT_GT(grey[3], 128);
    for (int component = 0; component < 3; ++component)
        EXPECT_NEAR(Unblended(grey, component), 165.0f, 6.0f) << component;
}

TEST_F(SketchOverlayGL, TheCurvePointToolMarksWhereAPointWouldGo)
{
    AddSquareStroke(500.0f);
    m_sketch->SetMode(kOverlayCurvePointTool);
    Draw();  // the overlay gives the sketch camera the view's size
    const std::array<int, 2> at = PixelOf(vec2(250, -500));
    EXPECT_GT(StrongestAround(at)[3], 128);
    const OverlayPixel before = ReadPixel(at[0], at[1] + 3);

    // Hovering the bottom edge without a button puts the marker there: an
    // orange dot with a white centre.
    int32_t cursor = 0;
    SketchEditorPointer::OnMouseMove(*m_sketch, 0, vec2(250, -500), vec2(), false, cursor);
    Draw();
    ASSERT_EQ(PixelOf(vec2(250, -500)), at);
    const OverlayPixel centre = ReadPixel(at[0], at[1]);
    EXPECT_GT(centre[0], 220);
    EXPECT_GT(centre[1], 220);
    EXPECT_GT(centre[2], 220);
    // Above the edge, inside the orange ring.
    const OverlayPixel ring = ReadPixel(at[0], at[1] + 3);
    EXPECT_EQ(before[3], 0);
    EXPECT_GT(ring[3], 64);
    EXPECT_NEAR(Unblended(ring, 0), 202.0f, 30.0f);
    EXPECT_NEAR(Unblended(ring, 1), 69.0f, 30.0f);
    EXPECT_LT(Unblended(ring, 2), 40.0f);
}

}  // namespace
