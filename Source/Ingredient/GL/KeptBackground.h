#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <vector>

namespace Tandrel {

// The window's colour target as the background picture left it, kept in a
// renderbuffer of its own. The software rasteriser shades every pixel of the
// picture and writes each of its samples every frame; a frame whose picture
// has the key of the kept one copies it in instead. It is kept only once a
// key stayed the same from one frame to the next, so that frames whose
// picture changes each time (a window being resized) pay for no copy.
class KeptBackground {
public:
    // A colour renderbuffer and its storage.
    struct Target {
        GLuint renderbuffer = 0;
        GLint format = GL_NONE;
        GLint samples = 0;
        GLint width = 0;
        GLint height = 0;
    };

    KeptBackground() = default;
    ~KeptBackground();
    KeptBackground(const KeptBackground&) = delete;
    KeptBackground& operator=(const KeptBackground&) = delete;

    // Whether this GL copies between renderbuffers.
    static bool IsSupported();

    // Copies the picture kept under key into target; false, and nothing
    // copied, when none is kept under it.
    bool Restore(const std::vector<std::byte>& key, const Target& target);
    // The picture was drawn into target under key: keeps it when the frame
    // before drew it under the same key.
    void Offer(std::vector<std::byte> key, const Target& target);
    // Lets the kept picture and its renderbuffer go (the context is current).
    void Release();
    // The context the picture was kept in is gone, and its renderbuffer
    // with it: nothing is kept.
    void Forget();
    // Frames that copied the kept picture in; the tests count them.
    int GetRestoreCount() const { return m_restores; }

private:
    bool Matches(const Target& target) const;

    std::vector<std::byte> m_key;
    bool m_kept = false;
    Target m_copy;
    int m_restores = 0;
};

}  // namespace Tandrel
