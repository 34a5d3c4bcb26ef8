#pragma once

#include <GL/glew.h>

namespace Tandrel {

// A thin owner of one GL framebuffer object. Attaching never disturbs the
// framebuffer binding the caller has; the attached textures and
// renderbuffers stay the caller's.
class FramebufferObject {
public:
    // Generates the name and gives it storage without changing the binding.
    FramebufferObject();
    FramebufferObject(const FramebufferObject&) = delete;
    FramebufferObject& operator=(const FramebufferObject&) = delete;
    virtual ~FramebufferObject();

    GLuint GetName() const { return m_framebuffer; }
    void Bind();
    // Binds the window's framebuffer.
    static void Disable();

    // 1D and 3D textures use their own attach calls (3D with the slice).
    virtual void AttachTexture(GLenum target, GLuint texture, GLenum attachment, int level, int slice);
    // Missing attachment points default to colour attachment i, missing
    // levels and slices to 0.
    virtual void AttachTextures(int count, const GLenum targets[], const GLuint textures[],
                                const GLenum attachments[], const int levels[], const int slices[]);
    virtual void AttachRenderBuffer(GLuint renderbuffer, GLenum attachment);
    virtual void AttachRenderBuffers(int count, const GLuint renderbuffers[], const GLenum attachments[]);

private:
    // Binds this framebuffer for an attachment; returns the binding to put back.
    GLint BindForAttach();
    void RestoreBinding(GLint saved) const;

    GLuint m_framebuffer = 0;
    GLint m_savedBinding = 0;
};

}  // namespace Tandrel
