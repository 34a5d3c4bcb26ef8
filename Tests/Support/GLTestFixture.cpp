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
    // The fresh context's state is kept one level down the attribute stacks,
    // so every test can start from it again.
    bool freshStatePushed = false;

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

// Gives the next test the state of a fresh context: the context is shared by
// the whole program, and a test that left blending or a program on changed
// what later tests drew, depending on which ran before them.
void StartFromFreshState(SharedContext& shared)
{
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    for (; depth > 1; --depth)
        glPopAttrib();
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    for (; depth > 1; --depth)
        glPopClientAttrib();
    if (shared.freshStatePushed) {
        glPopAttrib();
        glPopClientAttrib();
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    shared.freshStatePushed = true;

    // What the attribute stacks do not hold.
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (const GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

void GLTestFixture::SetUp()
{
    SharedContext& shared = Shared();
    if (!shared.ready)
        GTEST_SKIP() << "no OpenGL context (run under xvfb-run)";
    shared.context->makeCurrent(shared.surface.get());
    StartFromFreshState(shared);
}

bool GLTestFixture::HasContext()
{
    return Shared().ready;
}

}  // namespace Tandrel::Test
