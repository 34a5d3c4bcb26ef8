#pragma once

#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel {

class GlyphAtlas;
class Text;

// Labels of the 2D windows gathered and drawn as arrays of textured quads,
// one draw per run of labels in one font, instead of one bitmap per glyph.
// Each glyph lands on the pixels the bitmap font would write for the label
// on its own: the label's raster position is worked out from the matrices
// and viewport as GL does, the glyphs are the font's own bitmaps, and the
// quads sit on whole pixels. A position outside the view drops the whole
// label, as an invalid raster position does.
//
// Outside plain rendering (GL feedback or selection, a shader program
// bound, user clip planes on, no current context) every label goes to the
// font as it is added, so feedback still reports the glyphs as bitmaps.
class TextBatch2D {
public:
    // Reads the current matrices, viewport and rendering state: labels are
    // placed as a raster position set now would place them.
    TextBatch2D();
    TextBatch2D(const TextBatch2D&) = delete;
    TextBatch2D& operator=(const TextBatch2D&) = delete;
    // Draws what is left.
    ~TextBatch2D();

    // A label with its origin at the point of the current model-view frame,
    // in the colour; nothing without a loaded font.
    void Add(const Text* font, const vec2& at, const vec3& colour, const char* utf8);
    // Draws everything gathered and empties the batch.
    void Flush();

private:
    // A run of quads in one atlas, or (atlas null) one label left to its font.
    struct Run {
        GlyphAtlas* atlas = nullptr;
        size_t firstQuad = 0;
        size_t quadCount = 0;
        size_t label = 0;
    };
    struct FontLabel {
        const Text* font;
        vec2 at;
        vec3 colour;
        std::string text;
    };

    // The window position of an object point, as a raster position; false
    // where the raster position would be invalid.
    bool RasterPosition(const vec2& at, std::array<float, 3>& window) const;
    // Appends the label's glyph quads; false (nothing appended) when a
    // glyph of it is not in the atlas.
    bool AddQuads(GlyphAtlas& atlas, const std::array<float, 3>& raster, const vec3& colour, const char* utf8);
    void DrawQuads(size_t firstRun, size_t endRun) const;
    static void DrawWithFont(const FontLabel& label);

    bool m_Batching = false;
    std::array<float, 16> m_ModelView{};
    std::array<float, 16> m_Projection{};
    std::array<int32_t, 4> m_Viewport{};
    std::array<float, 2> m_DepthRange{};
    bool m_DepthClamp = false;

    std::vector<Run> m_Runs;
    std::vector<FontLabel> m_FontLabels;
    std::vector<float> m_Positions;      // x, y, z per vertex, window pixels
    std::vector<float> m_TexelPositions; // s, t per vertex, atlas texels
    std::vector<float> m_Colours;        // r, g, b, a per vertex
    std::vector<char32_t> m_Characters;  // scratch for decoding
};

}  // namespace Tandrel
