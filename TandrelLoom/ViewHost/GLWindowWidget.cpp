#include "GLWindowWidget.h"

#include <QBackingStore>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

// How often a frame left to the rasteriser is asked whether it is drawn: a
// small share of a frame, so it shows about as soon as it is done.
constexpr int kPresentPollMs = 1;

// The widget's framebuffer as a QPainter's target: painting starts with
// the widget's context current and its framebuffer bound.
class FramebufferPaintDevice : public QOpenGLPaintDevice {
public:
    explicit FramebufferPaintDevice(std::function<void()> activate) : m_activate(std::move(activate)) {}
    void ensureActiveTarget() override { m_activate(); }

private:
    std::function<void()> m_activate;
};

// The bound framebuffer's pixels as Qt's own GL widget hands them out:
// premultiplied ARGB when the format has alpha, opaque RGB otherwise, top
// row first.
QImage ReadFramebuffer(QOpenGLFunctions& gl, const QSize& size, bool withAlpha)
{
    QImage image(size, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL's bytes R, G, B, A read as one little-endian word are 0xAABBGGRR.
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const uint32_t rgba = row[x];
            const uint32_t argb = ((rgba << 16) & 0xff0000u) | ((rgba >> 16) & 0xffu) | (rgba & 0xff00ff00u);
            row[x] = withAlpha ? argb : (argb | 0xff000000u);
        }
    }
    return image.mirrored();
}

}  // namespace

GLWindowWidget::GLWindowWidget(QWidget* parent) : QWidget(parent)
{
    // Each frame covers the whole widget in its own window: Qt paints no
    // background for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_presentPoll.setInterval(kPresentPollMs);
    m_presentPoll.setTimerType(Qt::PreciseTimer);
    connect(&m_presentPoll, &QTimer::timeout, this, &GLWindowWidget::PollPresent);
}

GLWindowWidget::~GLWindowWidget()
{
    delete m_container;
    DropFence();
    if (m_context != nullptr) {
        m_context->makeCurrent(m_surface.get());
        m_device.reset();
        m_resolved.reset();
        m_framebuffer.reset();
        m_context->doneCurrent();
    }
    m_context.reset();
    m_surface.reset();
}

void GLWindowWidget::setFormat(const QSurfaceFormat& format)
{
    m_format = format;
}

QSurfaceFormat GLWindowWidget::WindowFormat() const
{
    QSurfaceFormat format = m_format;
    format.setSamples(0);
    // A window with alpha would be another depth than the window it lies
    // in; the frames' alpha stays in the framebuffer.
    format.setAlphaBufferSize(0);
    format.setSwapInterval(0);
    return format;
}

bool GLWindowWidget::StartGL()
{
    if (m_context != nullptr)
        return true;
    auto context = std::make_unique<QOpenGLContext>();
    context->setShareContext(QOpenGLContext::globalShareContext());
    context->setFormat(WindowFormat());
    if (!context->create()) {
        qWarning("GLWindowWidget: the GL context could not be made");
        return false;
    }
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!context->makeCurrent(surface.get())) {
        qWarning("GLWindowWidget: the GL context could not be made current");
        return false;
    }
    m_context = std::move(context);
    m_surface = std::move(surface);
    m_device = std::make_unique<FramebufferPaintDevice>([this] { makeCurrent(); });
    RecreateFramebuffer();
    initializeGL();
    return true;
}

QSize GLWindowWidget::FramebufferSize() const
{
    return size() * devicePixelRatioF();
}

void GLWindowWidget::RecreateFramebuffer()
{
    m_context->makeCurrent(m_surface.get());
    m_framebuffer.reset();
    m_resolved.reset();
    const qreal ratio = devicePixelRatioF();
    const QSize size = FramebufferSize();
    if (size.isEmpty())
        return;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(std::max(0, m_format.samples()));
    m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(size, format);
    if (m_framebuffer->format().samples() > 0)
        m_resolved = std::make_unique<QOpenGLFramebufferObject>(size);
    m_framebuffer->bind();
    m_context->functions()->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_device->setSize(size);
    m_device->setDevicePixelRatio(ratio);
}

void GLWindowWidget::makeCurrent()
{
    if (m_context == nullptr)
        return;
    // New drawing would go over the frame still waiting for the screen.
    FinishPresent();
    // Making the context current again costs a flush: it is done only when
    // the context is not current on its own surface.
    if (QOpenGLContext::currentContext() != m_context.get() || m_context->surface() != m_surface.get())
        m_context->makeCurrent(m_surface.get());
    // The graphics view's viewport hears of no resize of its own (the view
    // takes the events): the framebuffer follows the size when drawing
    // starts.
    if (m_framebuffer == nullptr || m_framebuffer->size() != FramebufferSize())
        RecreateFramebuffer();
    if (m_framebuffer != nullptr)
        m_framebuffer->bind();
}

void GLWindowWidget::doneCurrent()
{
    if (m_context != nullptr)
        m_context->doneCurrent();
}

QPaintDevice* GLWindowWidget::FramebufferDevice() const
{
    return m_device.get();
}

QImage GLWindowWidget::grabFramebuffer()
{
    if (!StartGL())
        return {};
    makeCurrent();
    if (m_framebuffer == nullptr)
        return {};
    QOpenGLFunctions* gl = m_context->functions();
    const QSize size = m_framebuffer->size();
    // The last frame is not kept under the new one, as in Qt's own widget.
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glViewport(0, 0, size.width(), size.height());
    paintGL();
    QOpenGLFramebufferObject* source = m_framebuffer.get();
    if (m_resolved != nullptr) {
        const QRect rect(QPoint(0, 0), size);
        QOpenGLFramebufferObject::blitFramebuffer(m_resolved.get(), rect, m_framebuffer.get(), rect);
        source = m_resolved.get();
    }
    source->bind();
    QImage image = ReadFramebuffer(*gl, size, m_format.hasAlpha());
    image.setDevicePixelRatio(devicePixelRatioF());
    makeCurrent();
    return image;
}

void GLWindowWidget::PlaceScreen(QWidget* parent, const QRect& area, bool visible)
{
    if (m_container == nullptr) {
        if (!visible || parent == nullptr)
            return;
        auto* screen = new QWindow;
        screen->setSurfaceType(QSurface::OpenGLSurface);
        screen->setFormat(WindowFormat());
        // Clicks, keys and drops go to the widget under the window.
        screen->setFlags(screen->flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        screen->installEventFilter(this);
        m_screen = screen;
        m_container = QWidget::createWindowContainer(screen, parent);
        m_container->setObjectName(objectName() + QStringLiteral("Screen"));
        m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_container->setFocusPolicy(Qt::NoFocus);
    } else if (m_container->parentWidget() != parent) {
        m_container->setParent(parent);
    }
    m_container->setGeometry(area);
    m_container->setVisible(visible);
}

void GLWindowWidget::Present()
{
    DropFence();
    QWindow* screen = m_screen;
    if (m_framebuffer == nullptr || screen == nullptr || !screen->isExposed())
        return;
    if (!m_context->makeCurrent(screen))
        return;
    QOpenGLFunctions* gl = m_context->functions();
    // The copy into the window obeys the scissor box.
    const bool scissor = gl->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor)
        gl->glDisable(GL_SCISSOR_TEST);
    const QRect rect(QPoint(0, 0), m_framebuffer->size());
    // Resolves the samples as Qt's own widget does into its texture.
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, rect, m_framebuffer.get(), rect);
    if (scissor)
        gl->glEnable(GL_SCISSOR_TEST);
    m_context->swapBuffers(screen);
    // Drawing goes on into the framebuffer, never into a window that may go.
    makeCurrent();
    emit frameSwapped();
}

bool GLWindowWidget::HasFences() const
{
    return m_context != nullptr && (m_context->format().version() >= qMakePair(3, 2) ||
                                    m_context->hasExtension(QByteArrayLiteral("GL_ARB_sync")));
}

void GLWindowWidget::PresentWhenDrawn()
{
    DropFence();
    if (m_framebuffer == nullptr || m_screen == nullptr || !m_screen->isExposed() || !HasFences()) {
        Present();
        return;
    }
    QOpenGLExtraFunctions* gl = m_context->extraFunctions();
    m_drawn = gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (m_drawn == nullptr) {
        Present();
        return;
    }
    // The rasteriser starts on what was drawn; nothing waits for it.
    gl->glFlush();
    m_presentPoll.start();
}

void GLWindowWidget::FinishPresent()
{
    if (m_drawn != nullptr)
        Present();
}

void GLWindowWidget::PresentUnder(const QRect& area, std::initializer_list<GLWindowWidget*> views)
{
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous != nullptr ? previous->surface() : nullptr;
    GLWindowWidget* previousView = nullptr;  // the view whose context was current
    bool presented = false;
    for (GLWindowWidget* view : views) {
        if (view == nullptr || view->m_context == nullptr)
            continue;
        if (view->m_context.get() == previous)
            previousView = view;
        if (!view->isVisible() || !QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).intersects(area))
            continue;
        view->Present();
        presented = true;
    }
    if (!presented || previous == nullptr)
        return;
    // A view's own context comes back with its framebuffer bound.
    if (previousView != nullptr)
        previousView->makeCurrent();
    else
        previous->makeCurrent(previousSurface);
}

void GLWindowWidget::PollPresent()
{
    if (m_drawn == nullptr) {
        m_presentPoll.stop();
        return;
    }
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous != nullptr ? previous->surface() : nullptr;
    if (previous != m_context.get())
        m_context->makeCurrent(m_surface.get());
    const GLenum state = m_context->extraFunctions()->glClientWaitSync(m_drawn, 0, 0);
    if (state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED || state == GL_WAIT_FAILED) {
        Present();
        return;
    }
    // Whoever drew last finds its own context current again.
    if (previous != nullptr && previous != m_context.get())
        previous->makeCurrent(previousSurface);
}

void GLWindowWidget::DropFence()
{
    m_presentPoll.stop();
    if (m_drawn == nullptr)
        return;
    if (QOpenGLContext::currentContext() != m_context.get())
        m_context->makeCurrent(m_surface.get());
    m_context->extraFunctions()->glDeleteSync(std::exchange(m_drawn, nullptr));
}

bool GLWindowWidget::IsPaintedElsewhere() const
{
    const QPaintDevice* target = QWidget::redirected(nullptr);
    if (target == nullptr)
        return false;
    QBackingStore* store = backingStore();
    return store == nullptr || target != store->paintDevice();
}

QPaintDevice* GLWindowWidget::redirected(QPoint* offset) const
{
    if (m_device == nullptr || IsPaintedElsewhere())
        return QWidget::redirected(offset);
    if (offset != nullptr)
        *offset = QPoint();
    return m_device.get();
}

void GLWindowWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StartGL();
}

bool GLWindowWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A window uncovered or shown again shows the last frame at once.
    if (watched == m_screen && event->type() == QEvent::Expose)
        Present();
    return QWidget::eventFilter(watched, event);
}
