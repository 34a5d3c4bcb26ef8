#pragma once

#include <GL/glew.h>

#include "Ingredient/GL/FramebufferObject.h"

#include <memory>

namespace Tandrel::Test {

// A square RGBA texture bound as the colour target of a framebuffer object,
// cleared to transparent black, so a test reads back exactly what it drew;
// with a cleared depth buffer on request. Needs a current GL context; gives
// the target back when destroyed.
class TextureRenderTarget {
public:
    explicit TextureRenderTarget(int size, bool withDepth = false);
    ~TextureRenderTarget();
    TextureRenderTarget(const TextureRenderTarget&) = delete;
    TextureRenderTarget& operator=(const TextureRenderTarget&) = delete;

private:
    GLuint m_texture = 0;
    GLuint m_depth = 0;
    std::unique_ptr<FramebufferObject> m_framebuffer = std::make_unique<FramebufferObject>();
};

}  // namespace Tandrel::Test
