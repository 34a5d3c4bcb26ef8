#pragma once
// A window test's view of what the user sees: a frame asked for, drawn and
// put on the screen, and the pixels the display server then shows.
#include "ViewHost/GLWindowWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <functional>

namespace Tandrel::Test {

// How long a test waits for the frame it asked for.
inline constexpr int kShownFrameWaitMs = 20000;

// Asks for a new frame and waits until the window drew it and put it on the
// screen: a swap of a frame drawn before the request does not count.
inline bool NewFrameShown(GLWindowWidget& view, const std::function<int()>& paints,
                          const std::function<void()>& request, int pollMs = 100)
{
    const int drawn = paints();
    QSignalSpy swapped(&view, &GLWindowWidget::frameSwapped);
    request();
    const bool shown = QTest::qWaitFor(
        [&] {
            if (paints() == drawn) {
                swapped.clear();
                return false;
            }
            return !swapped.isEmpty() || swapped.wait(pollMs);
        },
        kShownFrameWaitMs);
    QCoreApplication::processEvents();
    return shown;
}

// What the display server shows where the widget lies, read back from its
// top-level window.
inline QImage OnScreen(const QWidget& widget)
{
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace Tandrel::Test
