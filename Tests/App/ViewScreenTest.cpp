// The real main window's GL windows reach the screen through windows of
// their own: what the display server shows where a GL window lies is what
// the window drew, the pattern window's as well as the 3D window's, also in
// a picture Qt takes of the whole window, and after the 3D window's dock
// floats and docks again. A paint of the rest of the window shows no GL
// frame again: the rest is not composed through GL.
#include "ScreenSizedWindowSuite.h"
#include "ShownFrame.h"

#include "Dialog/DialogAvatarEditor.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"
#include "TitleFrame.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"

#include <QImage>
#include <QSignalSpy>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <string>

using namespace Tandrel;

namespace {

constexpr int kViewScreenPollMs = 50;
// A few frames of the frame timer: a paint the last change asked for has
// come by then.
constexpr int kViewScreenSettleMs = 300;
// Probes in a grid over the window, away from its edges.
constexpr int kViewScreenProbeSteps = 8;

class ViewScreen : public ScreenSizedWindowSuite<ViewScreen> {
protected:
    void SetUp() override
    {
        ScreenSizedWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Nothing lies over the views.
        if (DialogAvatarEditor* editor = s_built->window->GetAvatarEditor())
            editor->hide();
        s_built->frame->raise();
        QTest::qWait(kViewScreenSettleMs);
    }

    static QtView3D* Scene3D() { return s_built->window->GetView3DWidget()->GetScene(); }
    static QtView2D* Scene2D() { return s_built->window->GetView2DWidget()->GetScene(); }

    static bool New3DFrameShown()
    {
        return Tandrel::Test::NewFrameShown(
            *s_built->window->GetView3DWidget(), [] { return Scene3D()->GetPaintCount(); },
            [] { Scene3D()->RequestRedraw(); }, kViewScreenPollMs);
    }
    static bool New2DFrameShown()
    {
        return Tandrel::Test::NewFrameShown(
            *s_built->window->GetView2DWidget(), [] { return Scene2D()->GetPaintCount(); },
            [] { Scene2D()->RequestRedraw(); }, kViewScreenPollMs);
    }

    // The probes of the area where the two pictures differ, named for the
    // failure.
    static std::string DifferingProbes(const QImage& shown, const QImage& drawn, const QRect& probed,
                                       bool flatOnly)
    {
        if (shown.size() != drawn.size())
            return "sizes differ";
        std::string differing;
        int probes = 0;
        for (int i = 1; i < kViewScreenProbeSteps; ++i) {
            for (int j = 1; j < kViewScreenProbeSteps; ++j) {
                const QPoint probe(shown.width() * i / kViewScreenProbeSteps, shown.height() * j / kViewScreenProbeSteps);
                if (!probed.contains(probe) || (flatOnly && !IsFlat(drawn, probe)))
                    continue;
                ++probes;
                if (shown.pixel(probe) != drawn.pixel(probe))
                    differing += "(" + std::to_string(probe.x()) + "," + std::to_string(probe.y()) + ") ";
            }
        }
        return probes == 0 ? "no probe" : differing;
    }
    // Whether the picture's colour changes by a shade at most round the
    // probe: a smooth shading or a gradient, no edge and no line.
    static bool IsFlat(const QImage& picture, const QPoint& probe)
    {
        constexpr int kShade = 2;
        const QRgb centre = picture.pixel(probe);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb near = picture.pixel(probe + QPoint(dx, dy));
                if (std::abs(qRed(near) - qRed(centre)) > kShade || std::abs(qGreen(near) - qGreen(centre)) > kShade ||
                    std::abs(qBlue(near) - qBlue(centre)) > kShade)
                    return false;
            }
        }
        return true;
    }
    // The same for what the screen shows of the widget, probed where it lies
    // on the screen. A grab draws without the multisampling the view's own
    // paint turns on, so lines and edges come out otherwise: the screen is
    // compared where the grab has neither round the probe.
    static std::string DifferingOnScreen(const QWidget& widget, const QImage& drawn)
    {
        const QRect screen = widget.screen()->geometry();
        const QRect shown = QRect(widget.mapFromGlobal(screen.topLeft()), screen.size()) & widget.rect();
        return DifferingProbes(Tandrel::Test::OnScreen(widget), drawn, shown, true);
    }
    static QImage Opaque(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB32); }
};

}  // namespace

TEST_F(ViewScreen, TheScreenShowsWhatEachGLWindowDrew)
{
    ASSERT_TRUE(New3DFrameShown());
    ASSERT_TRUE(New2DFrameShown());
    View3DWidget* view3D = s_built->window->GetView3DWidget();
    View2DWidget* view2D = s_built->window->GetView2DWidget();
    EXPECT_EQ(DifferingOnScreen(*view3D, Opaque(view3D->grabFramebuffer())), "");
    EXPECT_EQ(DifferingOnScreen(*view2D, Opaque(view2D->grabFramebuffer())), "");
}

TEST_F(ViewScreen, APictureOfTheWholeWindowHoldsTheGLWindowsFrames)
{
    ASSERT_TRUE(New3DFrameShown());
    View3DWidget* view = s_built->window->GetView3DWidget();
    const QImage drawn = Opaque(view->grabFramebuffer());
    const QImage window = s_built->frame->grab().toImage();
    const QRect area(view->mapTo(s_built->frame.get(), QPoint(0, 0)), view->size());
    EXPECT_EQ(DifferingProbes(Opaque(window.copy(area)), drawn, drawn.rect(), false), "");
}

TEST_F(ViewScreen, APaintOfTheRestOfTheWindowShowsNoGLFrameAgain)
{
    ASSERT_TRUE(New3DFrameShown());
    QSignalSpy swapped3D(s_built->window->GetView3DWidget(), &GLWindowWidget::frameSwapped);
    QSignalSpy swapped2D(s_built->window->GetView2DWidget(), &GLWindowWidget::frameSwapped);
    const int painted3D = Scene3D()->GetPaintCount();
    const int painted2D = Scene2D()->GetPaintCount();
    ASSERT_NE(s_built->frame->m_pTitleBar, nullptr);
    s_built->frame->m_pTitleBar->repaint();
    QTest::qWait(kViewScreenSettleMs);
    EXPECT_EQ(swapped3D.count(), 0);
    EXPECT_EQ(swapped2D.count(), 0);
    EXPECT_EQ(Scene3D()->GetPaintCount(), painted3D);
    EXPECT_EQ(Scene2D()->GetPaintCount(), painted2D);
}

TEST_F(ViewScreen, The3DWindowShowsItsFramesFloatingAndDockedAgain)
{
    auto* dock = s_built->window->findChild<TRMainDockWidget*>(QStringLiteral("dockWidget_Avatar"));
    ASSERT_NE(dock, nullptr);
    View3DWidget* view = s_built->window->GetView3DWidget();
    const auto click = [dock] {
        QTest::mouseClick(dock->m_titleBar->m_floatingButton, Qt::LeftButton);
        QTest::qWait(kViewScreenSettleMs);
    };

    click();
    ASSERT_TRUE(dock->isFloating());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    dock->raise();
    ASSERT_TRUE(New3DFrameShown());
    EXPECT_EQ(DifferingOnScreen(*view, Opaque(view->grabFramebuffer())), "") << "floating";

    click();
    ASSERT_FALSE(dock->isFloating());
    s_built->frame->raise();
    ASSERT_TRUE(New3DFrameShown());
    EXPECT_EQ(DifferingOnScreen(*view, Opaque(view->grabFramebuffer())), "") << "docked again";
}
