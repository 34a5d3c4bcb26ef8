// The progress window over the real main window, read back from the suite's
// own X server, which like many desktops composites nothing: what a window
// leaves on the screen when it closes stays there until the windows under it
// draw again.
#include <GL/glew.h>

#include "ProgramProgress.h"
#include "ShownMainWindowSuite.h"
#include "TRWidget/TRProgressBar.h"
#include "ViewHost/GLWindowWidget.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

class ProgressWindowScreen : public ShownMainWindowSuite<ProgressWindowScreen> {};

// The screen's own pixel, as the X server holds it; no event is handled.
QRgb ScreenPixel(const QPoint& global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0);
}

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

Tandrel::TRProgressBar* ShownProgressBar()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* bar = qobject_cast<Tandrel::TRProgressBar*>(widget);
        if (bar != nullptr && bar->isVisible())
            return bar;
    }
    return nullptr;
}

// A synchronisation's progress window closes while the program goes on with
// its work: the 3D and pattern windows it covered show their own frames at
// once, not the half of a box it left behind.
TEST_F(ProgressWindowScreen, TheViewsItCoveredShowTheirFramesAsSoonAsItCloses)
{
    TandrelLoom* window = s_built->window;
    const TandrelAppTest::ProgramProgress progress(window);
    Tandrel::TRProgressManager* manager = Tandrel::Library::Instance().GetProgressManager();
    ASSERT_NE(manager, nullptr);
    // As the title frame tells it: the window opens centred over the main window.
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    manager->SetPosition(corner.x(), corner.y());

    struct Look {
        QPoint point;
        QRgb frame;
    };
    std::vector<Look> looks;
    const auto lookAtViewsUnder = [&](const QRect& area) {
        std::vector<QRect> views;
        for (GLWindowWidget* view : window->findChildren<GLWindowWidget*>()) {
            const QRect covered = QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).intersected(area);
            if (view->isVisible() && !covered.isEmpty()) {
                views.push_back(covered);
                looks.push_back({covered.center(), ScreenPixel(covered.center())});
            }
        }
        // And the main window's own widgets between the views.
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint point(x, area.center().y());
            const auto onView = [&point](const QRect& view) { return view.contains(point); };
            if (std::none_of(views.begin(), views.end(), onView) &&
                window->rect().contains(window->mapFromGlobal(point))) {
                looks.push_back({point, ScreenPixel(point)});
                break;
            }
        }
    };

    manager->Begin(true);
    manager->SetProgress(QStringLiteral("Synchronization: Start"), 0);
    Tandrel::TRProgressBar* bar = ShownProgressBar();
    ASSERT_NE(bar, nullptr);
    const QRect area = bar->frameGeometry();
    // What the views show there, from their own frames (the box hidden).
    bar->hide();
    QTest::qWait(200);
    lookAtViewsUnder(area);
    ASSERT_FALSE(looks.empty()) << "the progress window covers no view";
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    for (const Look& look : looks) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Distance(ScreenPixel(look.point), look.frame) > 60; }))
            << "the progress window never showed over the view at " << look.point.x() << "," << look.point.y();
    }

    manager->End();
    ASSERT_EQ(ShownProgressBar(), nullptr);
    for (const Look& look : looks)
        EXPECT_LT(Distance(ScreenPixel(look.point), look.frame), 12) << look.point.x() << "," << look.point.y();
}

}  // namespace
