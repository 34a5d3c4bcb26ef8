#pragma once

#include <GL/glew.h>

namespace Tandrel {

// The client pixel-store state for handing GL pixels from our own memory:
// rows aligned as the caller's buffer has them, and no row length, skips,
// byte swapping or unpack buffer left behind by other code that shares the
// context (Qt's painter uploads its own textures through it). With such
// state left over, GL reads rows the buffer does not have. The caller's
// settings come back when the scope ends. Needs a current context.
class PixelUnpackScope {
public:
    explicit PixelUnpackScope(GLint alignment);
    ~PixelUnpackScope();
    PixelUnpackScope(const PixelUnpackScope&) = delete;
    PixelUnpackScope& operator=(const PixelUnpackScope&) = delete;

private:
    GLint m_UnpackBuffer = 0;
};

}  // namespace Tandrel
