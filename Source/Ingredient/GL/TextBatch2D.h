#pragma once

#include "Ingredient/GL/GlyphAtlas.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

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
// window allocates nothing. It also remembers each label of the last frame
// drawn: a label added in the same turn with the same font, window place,
// colour and text (or value and format) takes over its quads unchanged
// instead of being formatted and laid out again.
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
    // Turns a value into a label's UTF-8 text; the same value must always
    // give the same text.
    using Format = std::string (*)(float value);
    // A label whose text is format(value), formatted only when a retained
    // batch cannot take over last frame's label.
    void Add(const Text* font, const vec2& at, const vec3& colour, float value, Format format);
    // Draws everything gathered and empties the batch.
    void Flush();
    // How many times a retained batch has sent its quads to GL; zero for a
    // batch that is not retained.
    size_t UploadCount() const;

private:
    // A run of quads in one atlas and colour, or (atlas null) one label
    // left to its font.
    struct Run {
        GlyphAtlas* atlas = nullptr;
        vec3 colour;
        size_t firstQuad = 0;
        size_t quadCount = 0;
        size_t label = 0;
    };
    // What a label of the last frame drawn was made of, and where its
    // quads lay in that frame's vertices.
    struct Remembered {
        uint64_t atlasSerial = 0;
        GlyphAtlas* atlas = nullptr;
        std::array<float, 3> raster{};
        vec3 colour;
        Format format = nullptr;  // null: the text was given
        float value = 0.0f;
        std::string text;
        size_t firstFloat = 0;
        size_t floatCount = 0;
        bool reusable = false;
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
    // Adds a label given as text (format null) or as a value to format.
    void AddLabel(const Text* font, const vec2& at, const vec3& colour, const char* utf8, float value, Format format);
    // The label of last frame's same turn when this one matches it.
    const Remembered* Recall(const GlyphAtlas& atlas, const std::array<float, 3>& raster, const vec3& colour,
                             const char* utf8, float value, Format format) const;
    // Counts the quads appended since firstVertex into the run of the atlas
    // and colour.
    void ExtendRun(GlyphAtlas& atlas, const vec3& colour, size_t firstVertex);
    // One textured quad of the image (a glyph or a whole label) with its
    // lower-left corner on the window pixel.
    void AddQuad(const GlyphAtlas::Glyph& image, float x0, float y0, float z);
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
    // Per vertex: x, y, z in window pixels, s, t in atlas texels. The
    // colour goes with the run: the driver then sets up no colour for each
    // triangle.
    static constexpr size_t kFloatsPerVertex = 5;
    std::vector<float> m_Vertices;
    // A retained batch's labels in the order added this frame and in the
    // last frame drawn, with that frame's vertices.
    std::vector<Remembered> m_Labels;
    std::vector<Remembered> m_LastLabels;
    std::vector<float> m_LastVertices;
    std::vector<char32_t> m_Characters;  // scratch for decoding
    std::vector<GlyphAtlas::PlacedGlyph> m_Placed;  // scratch: a label's glyphs
    std::string m_LabelKey;                         // scratch: the label's key
    std::unique_ptr<RetainedDrawBuffer> m_Buffer;
};

}  // namespace Tandrel
