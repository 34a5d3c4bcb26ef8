#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <initializer_list>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLPaintDevice;

// A GL window inside the main window that reaches the screen on its own.
// Qt 6 composes a top-level window that holds a QOpenGLWidget through GL:
// every paint of any part of it textures and swaps the whole window, which
// in a software rasteriser at the screen's size costs more than most
// frames. This widget draws as a QOpenGLWidget does (into a framebuffer
// object of its own, multisampled as its format asks; a QPainter opened on
// it paints there) but shows each frame in a GL window of its own laid over
// it, so the rest of the top-level window keeps Qt's raster path. The
// window lets input through to the widget below it; Qt's window container
// keeps it over the widget's area as the window moves, docks or floats.
class GLWindowWidget : public QWidget {
    Q_OBJECT
public:
    explicit GLWindowWidget(QWidget* parent);
    ~GLWindowWidget() override;

    // The format asked for; its sample count is the framebuffer's.
    void setFormat(const QSurfaceFormat& format);
    QSurfaceFormat format() const { return m_format; }
    // Null until GL starts at the first show or grab.
    QOpenGLContext* context() const { return m_context.get(); }
    // The widget's context current with its framebuffer bound; nothing
    // before GL starts.
    void makeCurrent();
    void doneCurrent();
    // What paintGL draws afresh, read back from the framebuffer.
    QImage grabFramebuffer();
    // Where a QPainter draws into the framebuffer; null before GL starts.
    QPaintDevice* FramebufferDevice() const;

    // Lays the window that shows the frames over `area` of `parent` (which
    // holds no scroll area, where Qt's container would make every widget
    // up the chain native), shown or hidden.
    void PlaceScreen(QWidget* parent, const QRect& area, bool visible);
    // Puts the framebuffer's last drawing on the screen.
    void Present();
    // Puts the last drawing on the screen once the rasteriser has finished
    // it, leaving the event loop free until then: a software rasteriser
    // draws a large frame on threads of its own, and the input that comes
    // meanwhile is answered without waiting for it. Shown at once where GL
    // has no fences. Whatever makes the context current next shows the
    // frame first, so frames reach the screen whole and in order.
    void PresentWhenDrawn();
    // Shows a frame left to PresentWhenDrawn now, waiting for its drawing.
    void FinishPresent();
    // Puts the last drawing of each shown view that meets the screen area
    // on the screen again, leaving the GL context that was current as it was.
    static void PresentUnder(const QRect& area, std::initializer_list<GLWindowWidget*> views);
    bool IsPresentPending() const { return m_drawn != nullptr; }
    // Whether the graphics view's paints end with PresentWhenDrawn instead
    // of Present.
    void SetPresentsWhenDrawn(bool on) { m_presentsWhenDrawn = on; }
    bool PresentsWhenDrawn() const { return m_presentsWhenDrawn; }
    // Whether Qt paints the widget into a picture of its own (a grab of a
    // window that holds it) rather than for the screen.
    bool IsPaintedElsewhere() const;
    QWindow* GetScreenWindow() const { return m_screen; }

signals:
    void frameSwapped();

protected:
    virtual void initializeGL() {}
    // Draws the frame into the framebuffer for a grab.
    virtual void paintGL() {}
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QPaintDevice* redirected(QPoint* offset) const override;

private:
    bool StartGL();
    bool HasFences() const;
    void PollPresent();
    void DropFence();
    void RecreateFramebuffer();
    QSize FramebufferSize() const;
    // The format of the context and the screen window: the frames are
    // multisampled in the framebuffer, not in the window.
    QSurfaceFormat WindowFormat() const;

    QSurfaceFormat m_format;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    // The single-sample copy a grab reads when the framebuffer is
    // multisampled.
    std::unique_ptr<QOpenGLFramebufferObject> m_resolved;
    std::unique_ptr<QOpenGLPaintDevice> m_device;
    // The container owns the window.
    QPointer<QWidget> m_container;
    QPointer<QWindow> m_screen;
    // The fence after the frame waiting for its drawing to finish, polled
    // by the timer.
    struct __GLsync* m_drawn = nullptr;
    QTimer m_presentPoll;
    bool m_presentsWhenDrawn = false;
};
