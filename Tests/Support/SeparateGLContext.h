#pragma once

#include <memory>

namespace Tandrel::Test {

// A second GL context, sharing no names with the one current when it is
// made, made current on its own offscreen surface for its lifetime; the
// earlier context is made current again when it goes. Qt's GL headers stay
// in its source, away from GLEW's.
class SeparateGLContext {
public:
    SeparateGLContext();
    ~SeparateGLContext();
    SeparateGLContext(const SeparateGLContext&) = delete;
    SeparateGLContext& operator=(const SeparateGLContext&) = delete;

    // Current, and in a share group of its own.
    bool IsReady() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace Tandrel::Test
