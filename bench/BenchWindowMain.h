#pragma once

// The main of a benchmark of the application's windows, started as the
// program starts: one shared context for all GL windows, the compatibility
// profile for the fixed-function drawing. `tearDown` runs while the
// application still exists, to let go of windows and documents in order.
#include <QApplication>
#include <QCoreApplication>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& tearDown)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}
