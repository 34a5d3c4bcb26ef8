#pragma once

// The GL context every drawing benchmark runs in: a compatibility context on
// an offscreen surface (with the application it needs, when none exists),
// drawing into a single-sample colour and depth target of the given size.
// Run under an X server (xvfb-run).
#include <GL/glew.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <memory>

class BenchGLContext {
public:
    // Made on first use with the first size asked for; false without a
    // usable context.
    static bool Ready(int width, int height)
    {
        static BenchGLContext context(width, height);
        return context.m_ready;
    }

private:
    BenchGLContext(int width, int height)
    {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "TandrelBenchmark";
            static char* argv[] = {name, nullptr};
            m_application = std::make_unique<QGuiApplication>(argc, argv);
        }
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        m_surface = std::make_unique<QOffscreenSurface>();
        m_surface->setFormat(format);
        m_surface->create();
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(format);
        if (!m_context->create() || !m_context->makeCurrent(m_surface.get()))
            return;
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK)
            return;
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        glViewport(0, 0, width, height);
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    std::unique_ptr<QGuiApplication> m_application;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {0, 0};
    bool m_ready = false;
};
