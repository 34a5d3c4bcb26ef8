#pragma once

#include <GL/glew.h>

#include <QString>
#include <cstdint>

namespace Tandrel {

// One offscreen render-to-texture target of the partial-physical-property
// passes: an RGBA colour texture and a float depth texture behind a
// framebuffer, optionally drawn through multisampled renderbuffers and
// resolved into the texture. The colour texture is registered in the Library
// under the texture key. A target whose framebuffers do not complete is
// released at once and draws nothing.
class PartialPhysicalPropertyHelper {
public:
    PartialPhysicalPropertyHelper(int32_t width, int32_t height, int32_t colourAttachment, int32_t samples,
                                  int32_t textureKey, bool multisample);
    PartialPhysicalPropertyHelper(const PartialPhysicalPropertyHelper&) = delete;
    PartialPhysicalPropertyHelper& operator=(const PartialPhysicalPropertyHelper&) = delete;
    virtual ~PartialPhysicalPropertyHelper();

    // Creates the GL objects again for new values; Release the old ones first.
    void Reset(int32_t width, int32_t height, int32_t colourAttachment, int32_t samples, int32_t textureKey,
               bool multisample);
    void Release();

    bool IsComplete() const { return m_complete; }
    GLuint GetColourTexture() const { return m_colourTexture; }
    GLuint GetDepthTexture() const { return m_depthTexture; }
    GLuint GetTextureFramebuffer() const { return m_textureFramebuffer; }

    // Binds the target, selects its colour attachment and clears it to
    // (0, 0, 0, 0) with its depth.
    void BeginDraw();
    // Multisample only: copies the drawn colour into the texture.
    void Resolve();
    // Writes the colour texture as "test.png" into the program's temporary
    // folder for inspection; returns the path, empty when nothing was written.
    QString SaveImage();

private:
    void Create();

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_colourAttachment = 0;
    int32_t m_samples = 0;
    int32_t m_textureKey = 0;
    bool m_multisample = false;
    bool m_complete = false;
    GLuint m_colourTexture = 0;
    GLuint m_depthTexture = 0;
    GLuint m_textureFramebuffer = 0;
    GLuint m_multisampleFramebuffer = 0;
    GLuint m_colourRenderbuffer = 0;
    GLuint m_depthRenderbuffer = 0;
};

}  // namespace Tandrel
