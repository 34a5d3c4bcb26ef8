#pragma once
// A virtual X server of a test's own, what a test looks at on it, and the
// xdotool steps of a hand on its mouse and keyboard.

#include "ProgramRun.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cstdlib>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace TandrelE2E {

// How long apart two looks at a screen that has stopped changing are.
inline constexpr int kStillIntervalMs = 1000;

// A virtual X server for one test: started with the first free display,
// stopped with the object or before.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const QSize& screen)
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        // -noreset: the server would otherwise reset whenever its last client
        // leaves, which each look and each xdotool step between two runs of
        // the program is: every reset compiles the keymap and loads the GL
        // driver again, and a GL context opened during one fails (the suites'
        // own server, Tests/Support/own-x-server.sh, keeps it for that).
        m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // The server writes its display number once it takes clients.
        if (!m_server.waitForStarted(10000))
            return;
        WaitFor([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; }, 30000);
        bool number = false;
        const int display = m_server.readLine().trimmed().toInt(&number);
        if (number)
            m_name = QStringLiteral(":%1").arg(display);
    }
    ~PrivateDisplay() { Stop(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool IsValid() const { return !m_name.isEmpty(); }
    // Ends the server, as a crash or a lost connection ends it for its clients.
    void Stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished(10000);
    }
    const QString& Name() const { return m_name; }

    // The whole screen as it is now.
    QImage Grab() const
    {
        xcb_connection_t* connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
        QImage image;
        if (xcb_connection_has_error(connection) == 0) {
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            xcb_get_image_reply_t* reply = xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                              screen->height_in_pixels, ~0u),
                nullptr);
            if (reply != nullptr && reply->depth == 24
                && xcb_get_image_data_length(reply) >= screen->width_in_pixels * screen->height_in_pixels * 4) {
                image = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                               QImage::Format_RGB32)
                            .copy();
            }
            std::free(reply);
        }
        xcb_disconnect(connection);
        return image;
    }

    // Runs xdotool with the arguments on this display; true when it ran well.
    bool Do(const QStringList& arguments) const { return Run(arguments).has_value(); }
    // The windows of the process on the screen, named or not: the progress
    // windows have no name.
    int CountWindowsOf(qint64 pid) const
    {
        const std::optional<QByteArray> found =
            Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(pid), QStringLiteral(".*")});
        return found ? static_cast<int>(found->trimmed().split('\n').size()) : 0;
    }
    // The program's named windows on the screen.
    int CountWindows() const
    {
        const std::optional<QByteArray> found =
            Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("Tandrel Loom")});
        return found ? static_cast<int>(found->trimmed().split('\n').size()) : 0;
    }

    // Where the shown top-level windows of the program lie (its main
    // window, its dialogs and open lists), as the X server lists them.
    std::vector<QRect> ProgramWindows() const
    {
        std::vector<QRect> windows;
        const std::optional<QByteArray> children =
            Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        if (!children)
            return windows;
        static const QRegularExpression line(
            QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"TandrelLoom\" .*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s"));
        for (const QByteArray& row : children->split('\n')) {
            const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(row));
            if (!match.hasMatch())
                continue;
            const std::optional<QByteArray> state =
                Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)});
            if (state && state->contains("Map State: IsViewable"))
                windows.emplace_back(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                                     match.captured(3).toInt());
        }
        return windows;
    }

private:
    // What xdotool printed, when it ran well.
    std::optional<QByteArray> Run(const QStringList& arguments) const { return Run(QStringLiteral("xdotool"), arguments); }
    // What the tool printed, when it ran well.
    std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.remove(QStringLiteral("XAUTHORITY"));
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return tool.readAllStandardOutput();
    }

    QProcess m_server;
    QString m_name;
};

// The bounds of the rows and columns of the area that hold at least count
// pixels of the colour: the pattern window's background, or the avatar's
// silhouette on it, without the odd pixel of that colour elsewhere.
inline QRect FindArea(const QImage& screen, QRgb colour, const QRect& within, int count)
{
    std::vector<int> rows(static_cast<size_t>(screen.height()), 0);
    std::vector<int> columns(static_cast<size_t>(screen.width()), 0);
    const QRect area = within & screen.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (screen.pixel(x, y) == colour) {
                ++rows[static_cast<size_t>(y)];
                ++columns[static_cast<size_t>(x)];
            }
        }
    }
    const auto bounds = [count](const std::vector<int>& counts, int& first, int& last) {
        first = -1;
        last = -1;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
            if (counts[static_cast<size_t>(i)] >= count) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return first >= 0;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!bounds(rows, top, bottom) || !bounds(columns, left, right))
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Waits until two looks a second apart find the same screen.
inline bool WaitForStillScreen(const PrivateDisplay& display, int timeoutMs)
{
    QImage before = display.Grab();
    return WaitFor(
        [&] {
            QThread::msleep(kStillIntervalMs);
            QImage now = display.Grab();
            const bool still = !now.isNull() && now == before;
            before = std::move(now);
            return still;
        },
        timeoutMs);
}

inline QStringList Drag(const QPoint& from, const QPoint& to)
{
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int k = 1; k <= 4; ++k) {
        const QPoint p = from + (to - from) * k / 4;
        steps << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove") << QString::number(p.x())
              << QString::number(p.y());
    }
    steps << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1")
          << QStringLiteral("sleep") << QStringLiteral("0.5");
    return steps;
}

inline QStringList Click(const QPoint& at)
{
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
            QStringLiteral("0.2"),       QStringLiteral("click"),  QStringLiteral("1"),       QStringLiteral("sleep"),
            QStringLiteral("0.5")};
}

inline QStringList Key(const char* key)
{
    return {QStringLiteral("key"), QLatin1String(key), QStringLiteral("sleep"), QStringLiteral("0.5")};
}

}  // namespace TandrelE2E
