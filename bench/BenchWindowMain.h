#pragma once

// The main of a benchmark of the application's windows, started as the
// program starts: one shared context for all GL windows, the compatibility
// profile for the fixed-function drawing. `tearDown` runs while the
// application still exists, to let go of the windows; the document goes
// after them, as the program's quit lets it go. A run in which an assertion
// failed, in a benchmark or in that teardown, fails: its figures came from
// a program that had already gone wrong.
#include "Common/BugReports.h"
#include "Ingredient/Library/Library.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

#include <cstdio>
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
    Tandrel::Library::Instance().ReleaseAll();
    // What the run unpacked (stitch pictures, garments, caches) goes, as the
    // program's quit empties its temporary folder.
    Tandrel::EmptyTempFolderKeepingReports();
    if (Tandrel::HasFailedAssertion()) {
        std::fputs("Failed: an assertion failed during the run\n", stderr);
        return 1;
    }
    return 0;
}
