#include "GLTestFixture.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <memory>

namespace Tandrel::Test {
namespace {

struct SharedContext {
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    bool ready = false;

    SharedContext()
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);

        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(format);
        surface->create();

        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!context->create() || !context->makeCurrent(surface.get()))
            return;
        glewExperimental = GL_TRUE;
        ready = glewInit() == GLEW_OK;
    }
};

// Built on first use and torn down while the application object still exists:
// a GL context outliving its display connection crashes at exit.
std::unique_ptr<SharedContext>& SharedSlot()
{
    static std::unique_ptr<SharedContext> shared;
    return shared;
}

SharedContext& Shared()
{
    std::unique_ptr<SharedContext>& slot = SharedSlot();
    if (!slot) {
        slot = std::make_unique<SharedContext>();
        qAddPostRoutine([] { SharedSlot().reset(); });
    }
    return *slot;
}

}  // namespace

void GLTestFixture::SetUp()
{
    SharedContext& shared = Shared();
    if (!shared.ready)
        GTEST_SKIP() << "no OpenGL context (run under xvfb-run)";
    shared.context->makeCurrent(shared.surface.get());
}

bool GLTestFixture::HasContext()
{
    return Shared().ready;
}

}  // namespace Tandrel::Test
