#include "Support/TextureRenderTarget.h"

namespace Tandrel::Test {

TextureRenderTarget::TextureRenderTarget(int size)
{
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_framebuffer->AttachTexture(GL_TEXTURE_2D, m_texture, GL_COLOR_ATTACHMENT0, 0, 0);
    m_framebuffer->Bind();
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, size, size);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

TextureRenderTarget::~TextureRenderTarget()
{
    FramebufferObject::Disable();
    m_framebuffer.reset();
    glDeleteTextures(1, &m_texture);
}

}  // namespace Tandrel::Test
