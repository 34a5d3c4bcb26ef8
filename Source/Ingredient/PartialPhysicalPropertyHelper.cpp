#include "Ingredient/PartialPhysicalPropertyHelper.h"

#include "Common/PathUtility.h"
#include "Common/SaveFile.h"
#include "Ingredient/Library/Library.h"

#include <QImage>

#include <cstdio>
#include <vector>

namespace Tandrel {

namespace {

GLuint MakeTexture(GLint internalFormat, GLenum format, GLenum type, int32_t width, int32_t height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

bool IsFramebufferComplete(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

PartialPhysicalPropertyHelper::PartialPhysicalPropertyHelper(int32_t width, int32_t height, int32_t colourAttachment,
                                                             int32_t samples, int32_t textureKey, bool multisample)
{
    Reset(width, height, colourAttachment, samples, textureKey, multisample);
}

PartialPhysicalPropertyHelper::~PartialPhysicalPropertyHelper()
{
    Release();
}

void PartialPhysicalPropertyHelper::Reset(int32_t width, int32_t height, int32_t colourAttachment, int32_t samples,
                                          int32_t textureKey, bool multisample)
{
    m_width = width;
    m_height = height;
    m_colourAttachment = colourAttachment;
    m_samples = samples;
    m_textureKey = textureKey;
    m_multisample = multisample;
    Create();
}

void PartialPhysicalPropertyHelper::Create()
{
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(m_colourAttachment);
    m_colourTexture = MakeTexture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, m_width, m_height);
    Library::Instance().SetRenderTargetTexture(m_colourTexture, m_textureKey);
    m_depthTexture = MakeTexture(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, m_width, m_height);

    glGenFramebuffers(1, &m_textureFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_textureFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, m_colourTexture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depthTexture, 0);
    glDrawBuffer(attachment);
    glReadBuffer(attachment);
    bool complete = IsFramebufferComplete(m_textureFramebuffer);

    if (m_multisample) {
        glGenRenderbuffers(1, &m_depthRenderbuffer);
        glGenRenderbuffers(1, &m_colourRenderbuffer);
        glGenFramebuffers(1, &m_multisampleFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_multisampleFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colourRenderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, m_colourRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDrawBuffer(attachment);
        glReadBuffer(attachment);
        complete = complete && IsFramebufferComplete(m_multisampleFramebuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_complete = complete;
    if (!complete) {
        std::printf("The offscreen target of texture key %d (%d x %d) is incomplete and draws nothing\n",
                    m_textureKey, m_width, m_height);
        std::fflush(stdout);
        Release();
    }
}

void PartialPhysicalPropertyHelper::Release()
{
    if (m_colourTexture != 0 && Library::Instance().GetRenderTargetTexture(m_textureKey) == m_colourTexture)
        Library::Instance().SetRenderTargetTexture(0, m_textureKey);
    const GLuint textures[] = {m_colourTexture, m_depthTexture};
    glDeleteTextures(2, textures);
    if (m_textureFramebuffer != 0)
        glDeleteFramebuffers(1, &m_textureFramebuffer);
    if (m_multisampleFramebuffer != 0)
        glDeleteFramebuffers(1, &m_multisampleFramebuffer);
    const GLuint renderbuffers[] = {m_colourRenderbuffer, m_depthRenderbuffer};
    glDeleteRenderbuffers(2, renderbuffers);
    m_colourTexture = m_depthTexture = 0;
    m_textureFramebuffer = m_multisampleFramebuffer = 0;
    m_colourRenderbuffer = m_depthRenderbuffer = 0;
    m_complete = false;
}

void PartialPhysicalPropertyHelper::BeginDraw()
{
    if (!m_complete)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_multisample ? m_multisampleFramebuffer : m_textureFramebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(m_colourAttachment));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PartialPhysicalPropertyHelper::Resolve()
{
    if (!m_complete || !m_multisample)
        return;
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(m_colourAttachment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_multisampleFramebuffer);
    glReadBuffer(attachment);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_textureFramebuffer);
    glDrawBuffer(attachment);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glFinish();
}

QString PartialPhysicalPropertyHelper::SaveImage()
{
    if (!m_complete || m_width <= 0 || m_height <= 0)
        return QString();
    QImage image(m_width, m_height, QImage::Format_RGBA8888);
    glBindFramebuffer(GL_FRAMEBUFFER, m_textureFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(m_colourAttachment));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const QString folder = GetTempFolderPath();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QStringLiteral("test.png");
    SaveFile file(path);
    // GL rows run bottom-up.
    if (!file.open(QIODevice::WriteOnly) || !image.mirrored(false, true).save(&file, "PNG") || !file.commit())
        return QString();
    return path;
}

}  // namespace Tandrel
