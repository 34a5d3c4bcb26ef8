// The pattern window puts back the backdrop (the cleared window, the
// avatar's outline and the grid) it drew at its last full paint while
// nothing under it moved. What such a paint shows must be what drawing it
// afresh shows, sample for sample, and every change of the backdrop must
// show at the next paint.
#include <GL/glew.h>

#include "ShownMainWindowSuite.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "Ingredient/Camera.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QApplication>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace PatternBackdropTests {

// The grid's lines, idle and active, and its axes.
constexpr QRgb kGridIdle = qRgb(190, 190, 190);
constexpr QRgb kGridActive = qRgb(170, 170, 170);
constexpr QRgb kGridAxis = qRgb(145, 145, 145);

class PatternBackdrop : public ShownMainWindowSuite<PatternBackdrop> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (IsSkipped())
            return;
        m_view = s_built->window->GetView2DWidget();
        ASSERT_NE(m_view, nullptr);
        m_editor = m_view->GetScene()->GetEditor();
        ASSERT_NE(m_editor, nullptr);
        m_editor->SetGridVisible(true);
        if (m_editor->CollectPatterns().empty())
            m_editor->CreateDrawnPattern({{-150, -100}, {150, -100}, {150, 200}, {-150, 200}}, {0, 0, 0, 0});
        QApplication::processEvents();
    }

    // A paint of the pattern window read back from its framebuffer.
    QImage Paint() { return m_view->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // A paint that draws the backdrop afresh: the grid's list made again,
    // alike, is a change under it.
    QImage FreshPaint()
    {
        m_editor->SetGridDistance(m_editor->GetGridDistance());
        return Paint();
    }
    // The backdrop kept: the second paint of a view keeps it.
    QImage KeepingPaint()
    {
        FreshPaint();
        return Paint();
    }

    static int DifferingPixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        return count;
    }

    static int GridPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += pixel == kGridIdle || pixel == kGridActive || pixel == kGridAxis ? 1 : 0;
            }
        }
        return count;
    }

    View2DWidget* m_view = nullptr;
    Tandrel::PatternEditor* m_editor = nullptr;
};

// The grid's list leaves line smoothing off, and the piece's outline drawn
// after it is drawn so: the outline over a backdrop put back is the same.
TEST_F(PatternBackdrop, APaintOverTheKeptBackdropShowsWhatAFreshPaintShows)
{
    const QImage fresh = KeepingPaint();
    ASSERT_GT(GridPixels(fresh), 1000) << "the pattern window shows no grid";
    const QImage kept = Paint();
    EXPECT_EQ(DifferingPixels(fresh, kept), 0);
    EXPECT_EQ(DifferingPixels(kept, Paint()), 0);
}

TEST_F(PatternBackdrop, EveryChangeUnderTheBackdropShowsAtTheNextPaint)
{
    struct Change {
        std::string name;
        std::function<void()> make;
        std::function<void()> undo;
    };
    Tandrel::Camera& camera = m_editor->GetCamera();
    const float distance = m_editor->GetGridDistance();
    const std::vector<Change> changes = {
        {"the view panned", [&] { camera.Pan(m_view->width(), m_view->height(), Tandrel::vec2(7.0f, 3.0f)); },
         [&] { camera.Pan(m_view->width(), m_view->height(), Tandrel::vec2(-7.0f, -3.0f)); }},
        {"the grid hidden", [&] { m_editor->SetGridVisible(false); }, [&] { m_editor->SetGridVisible(true); }},
        {"the grid's distance doubled", [&] { m_editor->SetGridDistance(2.0f * distance); },
         [&] { m_editor->SetGridDistance(distance); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The backdrop kept, and put back once.
        KeepingPaint();
        const QImage before = Paint();
        change.make();
        const QImage after = Paint();
        EXPECT_GT(DifferingPixels(before, after), 100) << "the change does not show";
        EXPECT_EQ(DifferingPixels(after, FreshPaint()), 0);
        change.undo();
    }
}

TEST_F(PatternBackdrop, AHiddenGridLeavesNoGridPixelsAfterAKeptBackdrop)
{
    KeepingPaint();
    ASSERT_GT(GridPixels(Paint()), 1000);
    m_editor->SetGridVisible(false);
    EXPECT_EQ(GridPixels(Paint()), 0);
    m_editor->SetGridVisible(true);
    EXPECT_GT(GridPixels(Paint()), 1000);
}

}  // namespace PatternBackdropTests
