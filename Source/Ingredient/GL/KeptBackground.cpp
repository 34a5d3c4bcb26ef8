/*
 * Keeps a copy of a drawn colour renderbuffer on the GL side and puts it back while key and target
 * stay the same. A frame tries Restore first; when that returns false it draws the picture and
 * calls Offer, which notes a new key and copies only when the same key comes again. m_copy
 * describes the storage held, while m_kept tells whether its contents are valid.
 */
#include "Ingredient/GL/KeptBackground.h"

#include "Common/CurrentGLContext.h"

#include <utility>

namespace Tandrel {
namespace {

constexpr int kMaxErrorsBeforePictureCopy = 16;

void CopyPicture(GLuint from, GLuint to, int width, int height)
{
    glCopyImageSubData(from, GL_RENDERBUFFER, 0, 0, 0, 0, to, GL_RENDERBUFFER, 0, 0, 0, 0, width, height, 1);
}

// Errors left by earlier calls are not the copy's (a lost context keeps
// reporting one).
void ClearErrorsBeforePictureCopy()
{
    for (int i = 0; i < kMaxErrorsBeforePictureCopy && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

KeptBackground::~KeptBackground()
{
    Release();
}

bool KeptBackground::IsSupported()
{
    return GLEW_VERSION_4_3 || GLEW_ARB_copy_image;
}

bool KeptBackground::Matches(const Target& target) const
{
    return m_copy.renderbuffer != 0 && m_copy.format == target.format && m_copy.samples == target.samples
           && m_copy.width == target.width && m_copy.height == target.height;
}

bool KeptBackground::Restore(const std::vector<std::byte>& key, const Target& target)
{
    if (!m_kept || key != m_key || !Matches(target))
        return false;
    ClearErrorsBeforePictureCopy();
    CopyPicture(m_copy.renderbuffer, target.renderbuffer, target.width, target.height);
    // Without the copy the frame draws the picture.
    if (glGetError() != GL_NO_ERROR) {
        // The key stays, so the next Offer under it copies again at once.
        m_kept = false;
        return false;
    }
    ++m_restores;
    return true;
}

void KeptBackground::Offer(std::vector<std::byte> key, const Target& target)
{
    if (key != m_key) {
        m_key = std::move(key);
        m_kept = false;
        return;
    }
    if (m_kept && Matches(target))
        return;
    ClearErrorsBeforePictureCopy();
    if (!Matches(target)) {
        if (m_copy.renderbuffer != 0)
            glDeleteRenderbuffers(1, &m_copy.renderbuffer);
        // This briefly holds the caller's renderbuffer name too; glGenRenderbuffers replaces it
        // below, before anything could delete it.
        m_copy = target;
        GLint bound = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
        glGenRenderbuffers(1, &m_copy.renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_copy.renderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, target.samples, static_cast<GLenum>(target.format),
                                         target.width, target.height);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    }
    // The error check after this also catches a failed allocation above, since the queue was
    // emptied before both.
    CopyPicture(target.renderbuffer, m_copy.renderbuffer, target.width, target.height);
    // A driver that cannot copy this target leaves the picture to be drawn.
    m_kept = glGetError() == GL_NO_ERROR;
}

void KeptBackground::Release()
{
    // Deleting needs a current context; without one the name is merely dropped.
    if (m_copy.renderbuffer != 0 && HasCurrentGLContext())
        glDeleteRenderbuffers(1, &m_copy.renderbuffer);
    Forget();
}

void KeptBackground::Forget()
{
    m_copy = {};
    m_key.clear();
    m_kept = false;
}

}  // namespace Tandrel
