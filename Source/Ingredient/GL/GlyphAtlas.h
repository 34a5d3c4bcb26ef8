#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_GlyphSlotRec_;

namespace Tandrel {

// The glyphs of one bitmap font face at one size, packed into a single
// alpha texture so that many labels can be drawn in one call. Each glyph is
// the very bitmap, offset and advance the bitmap font draws, taken from a
// copy of the face the atlas loads for itself; kerning comes from the same
// face. The texture is made in the first GL context group that draws and
// made again when a later draw comes from another group.
class GlyphAtlas {
public:
    struct Glyph {
        // Offset of the bitmap's lower-left corner from the pen, in pixels.
        float left = 0.0f;
        float bottom = 0.0f;
        int width = 0;
        int height = 0;
        // Lower-left texel of the bitmap; meaningful only when packed.
        int texelX = 0;
        int texelY = 0;
        float advance = 0.0f;
        // The face gave the character a glyph (else it is skipped, without
        // advance, as the bitmap font does).
        bool loaded = false;
        // A bitmap with pixels; one that found no room in the texture
        // (packed false) leaves its label to the font.
        bool hasBitmap = false;
        bool packed = false;
    };

    GlyphAtlas(const QByteArray& fontPath, unsigned pointSize);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    ~GlyphAtlas();

    bool IsValid() const;
    // The glyph of a character, loaded and packed on first use.
    const Glyph& Find(char32_t character);
    // The kerning the face applies between two neighbouring characters.
    float Kerning(char32_t left, char32_t right);

    // A glyph of a label placed on whole pixels.
    struct PlacedGlyph {
        int x = 0;
        int y = 0;
        const Glyph* glyph = nullptr;
    };
    // A whole label as one image: its glyphs' bitmaps merged at their
    // places (a pixel is set where any glyph sets it), packed like a glyph.
    // Its left and bottom are offsets from the first glyph's place. The key
    // names the characters and their places; the image is made on first
    // use. Null when the glyphs are not all packed or the image finds no
    // room: the label is then drawn glyph by glyph.
    const Glyph* FindLabel(const std::string& key, std::span<const PlacedGlyph> glyphs);

    // Binds the texture to the active unit of the current context, made or
    // brought up to date first; false without a current context.
    bool Bind();
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Tells atlases apart even where a new one takes a freed one's address:
    // glyph places taken from one atlas hold only in that atlas.
    uint64_t Serial() const { return m_Serial; }

private:
    class CapturingFont;

    void Capture(const FT_GlyphSlotRec_* slot);
    // Packs the rows, growing the texture up to heightLimit rows.
    bool Pack(Glyph& glyph, const std::vector<uint8_t>& rows, int heightLimit);

    std::unique_ptr<CapturingFont> m_Font;
    std::unordered_map<char32_t, Glyph> m_Glyphs;
    std::unordered_map<uint64_t, float> m_Kerning;
    std::unordered_map<std::string, Glyph> m_Labels;
    // The glyph being loaded, filled by the face's glyph callback.
    Glyph* m_Loading = nullptr;
    std::vector<uint8_t> m_LoadingRows;

    // Texture image on the CPU side, row 0 at the bottom, one byte a texel.
    std::vector<uint8_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    // Rows changed since the last upload, [m_DirtyLow, m_DirtyHigh).
    int m_DirtyLow = 0;
    int m_DirtyHigh = 0;

    uint64_t m_Serial = 0;
    QPointer<QObject> m_Group;
    unsigned m_Texture = 0;
    int m_UploadedHeight = 0;
};

}  // namespace Tandrel
