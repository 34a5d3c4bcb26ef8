#pragma once

#include "Ingredient/GL/ShadowFootprint.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

namespace Tandrel {

// The depths the still casters left in the shadow map (see
// `ShadowCasterSplit`), kept in a texture of their own. A pass whose still
// casters have the key of the last pass copies them back instead of drawing
// them. They are kept only once the key stayed the same from one pass to
// the next, so that a pass in which the avatar changes each time (the size
// slider) pays for no copy.
class KeptShadowDepths {
public:
    KeptShadowDepths() = default;
    ~KeptShadowDepths();
    KeptShadowDepths(const KeptShadowDepths&) = delete;
    KeptShadowDepths& operator=(const KeptShadowDepths&) = delete;

    // Whether this GL copies between depth textures.
    static bool IsSupported();

    enum class Plan {
        kDrawAll,      // draw every caster at once
        kDrawAndKeep,  // draw the still casters, keep their depths, then the rest
        kRestore,      // copy the kept depths back, then draw the rest
    };
    // What a pass whose still casters gave this key is to do; remembers it.
    Plan PlanFor(std::vector<std::byte> key);
    // The still casters alone were drawn into map, over a map cleared
    // everywhere, and reached the texels drawn.
    void Keep(GLuint map, const ShadowFootprint::Rect& drawn);
    // Copies the kept depths back into map where overwritten reaches: the
    // map holds them everywhere else. Returns the texels they cover.
    ShadowFootprint::Rect Restore(GLuint map, const ShadowFootprint::Rect& overwritten);
    // The map was made again or let go: nothing kept matches it.
    void Forget();
    // Passes that copied the kept depths back; the tests count them.
    int GetRestoreCount() const { return m_restores; }

private:
    void ReleaseTexture();

    // The still casters' key of the last pass; empty before any.
    std::vector<std::byte> m_key;
    bool m_kept = false;
    GLuint m_texture = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    ShadowFootprint::Rect m_rect;
    int m_restores = 0;
};

}  // namespace Tandrel
