// Writes what the 3D window shows of the paint benchmarks' scene (the real
// main window maximised, run under xvfb-run -s "-screen 0 1920x1200x24"):
// PREFIX-draped.png with the 20 pieces fallen for a while, as
// PaintCostBenchmark paints it, and PREFIX-rearranged.png after "Rearrange
// All Patterns", as RearrangeAllPatternsBenchmark shows it. A change of the
// drawing meant to be faster compares its pictures with those of the code
// before it, pixel for pixel:
//   Frame3DPicture PREFIX
#include <GL/glew.h>

#include "BenchDrapedWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QSurfaceFormat>

#include <cstdio>

namespace {

bool WritePicture(View3DWidget& view, const QString& path)
{
    QApplication::processEvents();
    const QImage picture = view.grabFramebuffer();
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
    return true;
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
            written = WritePicture(*window.View3D(), prefix + QStringLiteral("-draped.png"));
            rearrange->trigger();
            written = WritePicture(*window.View3D(), prefix + QStringLiteral("-rearranged.png")) && written;
        } else {
            std::fprintf(stderr, "no draped garment\n");
        }
    }
    return written ? 0 : 1;
}
