// Writes what the 3D window shows of the paint benchmarks' scene (the real
// main window maximised, run under xvfb-run -s "-screen 0 1920x1200x24"):
// PREFIX-draped.png with the 20 pieces fallen for a while, as
// PaintCostBenchmark paints it, and PREFIX-rearranged.png after "Rearrange
// All Patterns", as RearrangeAllPatternsBenchmark shows it, each read back
// from the window's framebuffer; PREFIX-screen-draped.png and
// PREFIX-screen-rearranged.png are the whole screen as the X server shows
// it, which a change of how the windows reach the screen must leave alike.
// Then the rearranged pieces drape, the frame timer stopped and the ticks
// run one by one so that every build reaches the same cloth:
// PREFIX-drape-N.png and PREFIX-screen-drape-N.png at a few ticks of it.
// A change of the drawing meant to be faster compares its pictures with
// those of the code before it, pixel for pixel. The pattern window's
// framebuffer is written beside each, PREFIX-pattern-NAME-1.png and -2.png
// from two paints one after the other (the second finds what the first left
// to keep), and the screen is taken after both windows painted:
//   Frame3DPicture PREFIX
#include <GL/glew.h>

#include "BenchDrapedWindow.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QSurfaceFormat>

#include <array>
#include <cstdio>

namespace {

bool Save(const QImage& picture, const QString& path)
{
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

// The window's framebuffer, then the screen after a paint of the window of
// its own, once that has reached the screen.
bool WritePictures(BenchDrapedWindow& window, const QString& prefix, const QString& name)
{
    View3DWidget& view = *window.View3D();
    View2DWidget& patterns = *window.View2D();
    QApplication::processEvents();
    bool drawn = Save(view.grabFramebuffer(), prefix + QLatin1Char('-') + name + QStringLiteral(".png"));
    for (const int paint : {1, 2}) {
        drawn = Save(patterns.grabFramebuffer(),
                     prefix + QStringLiteral("-pattern-%1-%2.png").arg(name).arg(paint)) &&
                drawn;
    }
    view.GetScene()->RequestRedraw();
    patterns.GetScene()->RequestRedraw();
    constexpr int kSettleMs = 500;
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < kSettleMs)
        QApplication::processEvents(QEventLoop::AllEvents, kSettleMs);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return Save(screen, prefix + QStringLiteral("-screen-") + name + QStringLiteral(".png")) && drawn;
}

// The draping start-up, the pieces falling onto the body and lying on it.
bool WriteDrapePictures(BenchDrapedWindow& window, const QString& prefix)
{
    constexpr std::array<int, 4> kTicksAt = {5, 20, 45, 90};
    QtView3D& scene = *window.scene;
    scene.SetTimerActive(false);
    scene.SetSimulationOn(true, false);
    bool written = true;
    int ticks = 0;
    for (const int at : kTicksAt) {
        for (; ticks < at; ++ticks)
            scene.OnTimerTick();
        written = WritePictures(window, prefix, QStringLiteral("drape-%1").arg(at)) && written;
    }
    scene.SetSimulationOn(false, false);
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREFIX\n", argv[0]);
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    // As the program starts: one shared context, the compatibility profile.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    bool written = false;
    {
        BenchDrapedWindow window;
        auto* rearrange = window.window->window->findChild<QAction*>(QStringLiteral("action_DrapePattern"));
        if (window.Cloth() != nullptr && rearrange != nullptr) {
            written = WritePictures(window, prefix, QStringLiteral("draped"));
            rearrange->trigger();
            written = WritePictures(window, prefix, QStringLiteral("rearranged")) && written;
            written = WriteDrapePictures(window, prefix) && written;
        } else {
            std::fprintf(stderr, "no draped garment\n");
        }
    }
    return written ? 0 : 1;
}
