#pragma once

#include <cstdint>

namespace Tandrel {

// The window-system pixel buffer the shadow pass falls back on when no
// framebuffer object completes. This platform offers none: Create makes
// nothing and answers false, and the scene then draws without shadows.
class CPBuffer {
public:
    CPBuffer() = default;
    CPBuffer(const CPBuffer&) = delete;
    CPBuffer& operator=(const CPBuffer&) = delete;
    virtual ~CPBuffer() = default;

    bool Create(int32_t width, int32_t height, bool depthTexture, int32_t textureKind);
    bool IsCreated() const { return m_created; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetTextureKind() const { return m_textureKind; }

private:
    bool m_created = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureKind = 0;
};

}  // namespace Tandrel
