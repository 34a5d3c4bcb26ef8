#pragma once
// A virtual X server of a test's own, and what a test looks at on it.

#include "ProgramRun.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>

namespace TandrelE2E {

// A virtual X server for one test: started with the first free display,
// stopped with the object or before.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const QSize& screen)
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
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

private:
    // What xdotool printed, when it ran well.
    std::optional<QByteArray> Run(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.remove(QStringLiteral("XAUTHORITY"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return tool.readAllStandardOutput();
    }

    QProcess m_server;
    QString m_name;
};

}  // namespace TandrelE2E
