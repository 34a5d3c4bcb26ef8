/*
 * Saves the depths drawn by one group of casters and copies them back in later passes with the
 * same key. PlanFor decides each pass: the same key three times running gives kDrawAll,
 * kDrawAndKeep and, if the copy worked, kRestore. The caller follows the plan with Keep or
 * Restore; Restore does not check m_kept itself, so it belongs only after kRestore.
 */
#include "Ingredient/GL/KeptShadowDepths.h"

#include "Common/CurrentGLContext.h"

#include <utility>

namespace Tandrel {
namespace {

constexpr int kMaxEarlierErrors = 16;

void CopyTexels(GLuint from, int fromX, int fromY, GLuint to, int toX, int toY, int width, int height)
{
    glCopyImageSubData(from, GL_TEXTURE_2D, 0, fromX, fromY, 0, to, GL_TEXTURE_2D, 0, toX, toY, 0, width, height, 1);
}

}  // namespace

KeptShadowDepths::~KeptShadowDepths()
{
    ReleaseTexture();
}

bool KeptShadowDepths::IsSupported()
{
    return GLEW_VERSION_4_3 || GLEW_ARB_copy_image;
}

KeptShadowDepths::Plan KeptShadowDepths::PlanFor(std::vector<std::byte> key)
{
    if (key.empty()) {
        Forget();
        return Plan::kDrawAll;
    }
    if (key == m_key)
        return m_kept ? Plan::kRestore : Plan::kDrawAndKeep;
    m_key = std::move(key);
    m_kept = false;
    return Plan::kDrawAll;
}

void KeptShadowDepths::Keep(GLuint map, const ShadowFootprint::Rect& drawn)
{
    m_rect = drawn;
    // Set before the early return: casters that reached no texel count as kept, and Restore then
    // has nothing to copy.
    m_kept = true;
    if (drawn.IsEmpty())
        return;
    // Errors left by earlier calls are not the copy's (a lost context
    // keeps reporting one).
    for (int i = 0; i < kMaxEarlierErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
    // The texture is reused while both sides suffice: 300 by 200 serves 250 by 180, but 310 by 100
    // needs a new one.
    if (m_texture == 0 || m_textureWidth < drawn.width || m_textureHeight < drawn.height) {
        ReleaseTexture();
        // The copy needs the map's own format.
        GLint format = GL_DEPTH_COMPONENT;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, map);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, format, drawn.width, drawn.height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        m_textureWidth = drawn.width;
        m_textureHeight = drawn.height;
    }
    CopyTexels(map, drawn.x, drawn.y, m_texture, 0, 0, drawn.width, drawn.height);
    // A driver that cannot copy this format leaves the casters to be drawn.
    m_kept = glGetError() == GL_NO_ERROR;
}

ShadowFootprint::Rect KeptShadowDepths::Restore(GLuint map, const ShadowFootprint::Rect& overwritten)
{
    ++m_restores;
    // The kept texture starts at m_rect's corner: with m_rect at (100, 50), a copy at (120, 60)
    // reads from (20, 10).
    const ShadowFootprint::Rect copy = ShadowFootprint::Intersection(m_rect, overwritten);
    if (!copy.IsEmpty())
        CopyTexels(m_texture, copy.x - m_rect.x, copy.y - m_rect.y, map, copy.x, copy.y, copy.width, copy.height);
    return m_rect;
}

void KeptShadowDepths::Forget()
{
    // The texture itself stays allocated for the next Keep.
    m_key.clear();
    m_kept = false;
    m_rect = {};
}

void KeptShadowDepths::ReleaseTexture()
{
    if (m_texture != 0 && HasCurrentGLContext())
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_textureWidth = 0;
    m_textureHeight = 0;
}

}  // namespace Tandrel
