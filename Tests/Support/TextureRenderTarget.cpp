/*
 * Builds a framebuffer around a fresh texture and leaves it bound, with draw and read buffers on
 * that texture, so drawing and reading back need no further setup.
 */
#include "Support/TextureRenderTarget.h"

namespace Tandrel::Test {

TextureRenderTarget::TextureRenderTarget(int size, bool withDepth)
{
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The null pointer only reserves storage; its contents are undefined until the clear below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_framebuffer->AttachTexture(GL_TEXTURE_2D, m_texture, GL_COLOR_ATTACHMENT0, 0, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        m_framebuffer->AttachRenderBuffer(m_depth, GL_DEPTH_ATTACHMENT);
    }
    m_framebuffer->Bind();
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, size, size);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
}

TextureRenderTarget::~TextureRenderTarget()
{
    // Unbinds first, then drops the framebuffer before the texture and depth buffer attached to
    // it.
    FramebufferObject::Disable();
    m_framebuffer.reset();
    glDeleteTextures(1, &m_texture);
    // Zero means the target was made without depth.
    if (m_depth != 0)
        glDeleteRenderbuffers(1, &m_depth);
}

}  // namespace Tandrel::Test
