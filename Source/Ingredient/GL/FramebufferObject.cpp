/*
 * Wraps one GL framebuffer name from creation to deletion and hangs textures or renderbuffers on
 * it. Each attach call binds the framebuffer, attaches, and puts the caller's binding back, so
 * attaching can happen in the middle of other drawing. Bind and Disable, by contrast, change the
 * binding and leave it changed.
 */
#include "Ingredient/GL/FramebufferObject.h"

namespace Tandrel {

namespace {

GLint CurrentFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

}  // namespace

FramebufferObject::FramebufferObject()
{
    glGenFramebuffers(1, &m_framebuffer);
    // Generating only reserves a name; the first bind creates the object. The caller's binding is
    // restored afterwards.
    const GLint previous = CurrentFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

FramebufferObject::~FramebufferObject()
{
    // Deletion needs a current GL context that knows this name.
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
}

void FramebufferObject::Bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void FramebufferObject::Disable()
{
    // Returns to framebuffer 0, not to whatever was bound before Bind.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLint FramebufferObject::BindForAttach()
{
    // The result must go to RestoreBinding once the attachment is made. Both skip the GL call when
    // this framebuffer was already bound.
    m_savedBinding = CurrentFramebuffer();
    if (static_cast<GLuint>(m_savedBinding) != m_framebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return m_savedBinding;
}

void FramebufferObject::RestoreBinding(GLint saved) const
{
    if (static_cast<GLuint>(saved) != m_framebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
}

void FramebufferObject::AttachTexture(GLenum target, GLuint texture, GLenum attachment, int level, int slice)
{
    const GLint saved = BindForAttach();
    // Only 3D textures use the slice; the last branch takes the remaining targets, such as a cube
    // map face.
    if (target == GL_TEXTURE_1D)
        glFramebufferTexture1D(GL_FRAMEBUFFER, attachment, target, texture, level);
    else if (target == GL_TEXTURE_3D)
        glFramebufferTexture3D(GL_FRAMEBUFFER, attachment, target, texture, level, slice);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, level);
    RestoreBinding(saved);
}

void FramebufferObject::AttachTextures(int count, const GLenum targets[], const GLuint textures[],
                                       const GLenum attachments[], const int levels[], const int slices[])
{
    // Without an attachment array, entry i goes to colour attachment i, so three textures fill 0
    // to 2. Missing levels and slices count as 0.
    for (int i = 0; i < count; ++i) {
        AttachTexture(targets[i], textures[i],
                      attachments != nullptr ? attachments[i] : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                      levels != nullptr ? levels[i] : 0, slices != nullptr ? slices[i] : 0);
    }
}

void FramebufferObject::AttachRenderBuffer(GLuint renderbuffer, GLenum attachment)
{
    const GLint saved = BindForAttach();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
    RestoreBinding(saved);
}

void FramebufferObject::AttachRenderBuffers(int count, const GLuint renderbuffers[], const GLenum attachments[])
{
    // Every buffer is bound and restored separately through AttachRenderBuffer, with the same
    // colour attachment default as for textures.
    for (int i = 0; i < count; ++i) {
        AttachRenderBuffer(renderbuffers[i],
                           attachments != nullptr ? attachments[i] : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
    }
}

}  // namespace Tandrel
