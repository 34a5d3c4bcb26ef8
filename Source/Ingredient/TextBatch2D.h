#pragma once

#include "Ingredient/GlyphAtlas.h"
#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {

class RetainedDrawBuffer;
class Text;

// Labels of the 2D windows gathered and drawn as arrays of textured quads,
// one draw per run of labels in one font, instead of one bitmap per glyph.
// Each glyph lands on the pixels the bitmap font would write for the label
// on its own: the label's raster position is worked out from the matrices
// and viewport as GL does, the glyphs are the font's own bitmaps, and the
// quads sit on whole pixels. A label of several glyphs is one quad of its
// merged glyphs, made once in the atlas for its characters and their
// places. A position outside the view drops the whole label, as an invalid
// raster position does.
//
// Outside plain rendering (GL feedback or selection, a shader program
// bound, user clip planes on, no current context) every label goes to the
// font as it is added, so feedback still reports the glyphs as bitmaps.
//
// A batch kept from frame to frame (made with Retained) holds its quads in
// a GL buffer that is uploaded again only when a frame's quads differ from
// the last ones drawn, and keeps its arrays' room, so a repaint of a still
// window allocates nothing.
class TextBatch2D {
public:
    struct Retained {};

    // Reads the current matrices, viewport and rendering state: labels are
    // placed as a raster position set now would place them.
    TextBatch2D();
    // A batch for drawing again and again; call Begin before each frame's
    // labels.
    explicit TextBatch2D(Retained);
    TextBatch2D(const TextBatch2D&) = delete;
    TextBatch2D& operator=(const TextBatch2D&) = delete;
    // Draws what is left.
    ~TextBatch2D();

    // Drops what is left undrawn and reads the current state again, as the
    // constructor does.
    void Begin();

    // A label with its origin at the point of the current model-view frame,
    // in the colour; nothing without a loaded font.
    void Add(const Text* font, const vec2& at, const vec3& colour, const char* utf8);
    // Draws everything gathered and empties the batch.
    void Flush();
    // How many times a retained batch has sent its quads to GL; zero for a
    // batch that is not retained.
    size_t UploadCount() const;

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
    // One textured quad of the image (a glyph or a whole label) with its
    // lower-left corner on the window pixel.
    void AddQuad(const GlyphAtlas::Glyph& image, float x0, float y0, float z, const vec3& colour);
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
    // Per vertex: x, y, z in window pixels, s, t in atlas texels, r, g, b, a.
    static constexpr size_t kFloatsPerVertex = 9;
    std::vector<float> m_Vertices;
    std::vector<char32_t> m_Characters;  // scratch for decoding
    std::vector<GlyphAtlas::PlacedGlyph> m_Placed;  // scratch: a label's glyphs
    std::string m_LabelKey;                         // scratch: the label's key
    std::unique_ptr<RetainedDrawBuffer> m_Buffer;
};

}  // namespace Tandrel
