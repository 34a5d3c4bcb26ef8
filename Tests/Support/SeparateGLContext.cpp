/*
 * Makes a second context current and puts the earlier one back on destruction. The constructor
 * remembers the current context and its surface, then builds its own in the same format; failure
 * shows only through IsReady, so callers ask that first.
 */
#include "SeparateGLContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace Tandrel::Test {

// Members go in reverse order, so the context is destroyed before the surface it was current on.
struct SeparateGLContext::Parts {
    QOpenGLContext* previous = nullptr;
    QSurface* previousSurface = nullptr;
    QOffscreenSurface surface;
    QOpenGLContext context;
    bool ready = false;
};

SeparateGLContext::SeparateGLContext() : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    p.previous = QOpenGLContext::currentContext();
    p.previousSurface = p.previous != nullptr ? p.previous->surface() : nullptr;
    const QSurfaceFormat format = p.previous != nullptr ? p.previous->format() : QSurfaceFormat::defaultFormat();
    p.surface.setFormat(format);
    p.surface.create();
    p.context.setFormat(format);
    p.ready = p.context.create() && p.context.makeCurrent(&p.surface) &&
              (p.previous == nullptr || p.context.shareGroup() != p.previous->shareGroup());
}

SeparateGLContext::~SeparateGLContext()
{
    Parts& p = *m_parts;
    // Released only if still current; a context someone else made current meanwhile is not
    // released by this call.
    if (QOpenGLContext::currentContext() == &p.context)
        p.context.doneCurrent();
    if (p.previous != nullptr && p.previousSurface != nullptr)
        p.previous->makeCurrent(p.previousSurface);
}

bool SeparateGLContext::IsReady() const { return m_parts->ready; }

}  // namespace Tandrel::Test
