#pragma once

// Waiting for a GL window's next frame on the screen: the last drawing shown
// again (an uncovered window) does not count, only one it drew anew.
#include "ViewHost/GLWindowWidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double BenchMilliseconds(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double BenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The processor time of all the program's threads, the rasteriser's among
// them: what a frame costs the cores, which other loads on a shared machine
// disturb less than the frame's wall time.
inline double BenchProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

struct BenchFrameTiming {
    double actionMs = 0.0;  // the action itself
    double frameMs = 0.0;   // from the action's end to the frame on the screen
};

// Runs the action and waits until the window, whose paints paintCount
// counts, has drawn anew and that frame is on the screen. Nothing when no
// frame came within giveUpMs.
inline std::optional<BenchFrameTiming> BenchTimeToNextFrame(GLWindowWidget& view, const std::function<int()>& paintCount,
                                                            const std::function<void()>& action, int giveUpMs = 5000)
{
    // Nothing waits to be painted when the user acts.
    QApplication::processEvents();
    const int drawn = paintCount();
    QEventLoop loop;
    BenchClock::time_point shown;
    bool swapped = false;
    const QMetaObject::Connection connection = QObject::connect(&view, &GLWindowWidget::frameSwapped, [&] {
        if (!swapped && paintCount() != drawn) {
            swapped = true;
            shown = BenchClock::now();
            loop.quit();
        }
    });
    const BenchClock::time_point start = BenchClock::now();
    action();
    const BenchClock::time_point done = BenchClock::now();
    QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
    if (!swapped)
        loop.exec();
    QObject::disconnect(connection);
    if (!swapped)
        return std::nullopt;
    return BenchFrameTiming{BenchMilliseconds(start, done), BenchMilliseconds(done, shown)};
}

// Runs the event loop, the program's own timers among its events, until
// done() holds or, with a give-up time, that time has passed; whether done()
// held. It looks once a millisecond: a timer of no interval would keep the
// main thread busy between events, taking a core from the frames a user's
// idle event loop leaves to the solver and the rasteriser.
inline bool BenchRunEventLoopUntil(const std::function<bool()>& done, std::optional<int> giveUpMs = std::nullopt)
{
    constexpr int kLookEveryMs = 1;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (giveUpMs)
        QTimer::singleShot(*giveUpMs, &loop, &QEventLoop::quit);
    look.start(kLookEveryMs);
    loop.exec();
    return done();
}
