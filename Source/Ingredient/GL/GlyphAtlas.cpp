/*
 * Turns characters and whole labels into rectangles of one CPU-side alpha image and uploads the
 * changed rows when Bind is called. Find points m_Loading at a new entry and measures the
 * character; the face then makes the glyph and hands its slot to Capture, whose rows Pack places
 * in the image. FindLabel merges glyphs already packed and sends the result through Pack as well.
 * Glyphs and labels for a draw must be found before Bind, or their texels are not yet in the
 * texture. Texel positions survive growth, but coordinates divided by Height() do not.
 */
#include <GL/glew.h>

#include "Ingredient/GL/GlyphAtlas.h"

#include "Common/CurrentGLContext.h"
#include "Ingredient/GL/PixelUnpackScope.h"

#include <FTGL/ftgl.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Tandrel {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kFirstAtlasHeight = 32;
constexpr int kLargestAtlasHeight = 2048;
// Empty texels between glyphs, so that no sample strays into a neighbour.
constexpr int kGap = 1;
// Label images may fill only the lower half of the largest texture, so that
// glyphs met later still find room.
constexpr int kLargestLabelRow = kLargestAtlasHeight / 2;
// Labels remembered at most, images or refusals.
constexpr size_t kMostLabels = 1u << 16;

// The left character fills the upper 32 bits, so order counts: 'A' (0x41) before 'V' (0x56) gives
// 0x0000004100000056, and the reverse pair gives another key.
uint64_t PairKey(char32_t left, char32_t right) { return (static_cast<uint64_t>(left) << 32) | right; }

// Serials start at 1, so 0 never names an atlas; the atomic keeps them distinct when atlases are
// made on several threads.
uint64_t NextAtlasSerial()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

// The bitmap face, telling the atlas about every glyph it makes: the slot
// then holds the glyph's one-bit bitmap exactly as the font will draw it.
class GlyphAtlas::CapturingFont : public FTBitmapFont {
public:
    CapturingFont(const char* path, GlyphAtlas& atlas) : FTBitmapFont(path), m_Atlas(atlas) {}

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot slot) override
    {
        FTGlyph* glyph = FTBitmapFont::MakeGlyph(slot);
        if (glyph != nullptr)
            m_Atlas.Capture(slot);
        return glyph;
    }

private:
    GlyphAtlas& m_Atlas;
};

GlyphAtlas::GlyphAtlas(const QByteArray& fontPath, unsigned pointSize)
    : m_Font(std::make_unique<CapturingFont>(fontPath.constData(), *this)), m_Serial(NextAtlasSerial())
{
    // At 72 dots per inch one point is one pixel. A face that fails here leaves m_Font null and
    // the width 0, so Find then returns empty glyphs and Bind returns false.
    if (m_Font->Error() != 0 || !m_Font->FaceSize(pointSize, 72)) {
        m_Font.reset();
        return;
    }
    m_Font->CharMap(ft_encoding_unicode);
    m_Width = kAtlasWidth;
    m_Height = kFirstAtlasHeight;
    m_Pixels.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
}

GlyphAtlas::~GlyphAtlas()
{
    // The name belongs to its context group; once that is gone, so is the name.
    if (m_Texture != 0 && m_Group != nullptr && CurrentGLContextGroup() == m_Group) {
        const GLuint name = m_Texture;
        glDeleteTextures(1, &name);
    }
}

bool GlyphAtlas::IsValid() const { return m_Font != nullptr && m_Font->Error() == 0; }

void GlyphAtlas::Capture(const FT_GlyphSlotRec_* slot)
{
    if (m_Loading == nullptr)
        return;
    // Set before the bitmap is looked at: a space has no pixels but still counts as a glyph with
    // an advance.
    m_Loading->loaded = true;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.width == 0 || bitmap.rows == 0)
        return;
    m_Loading->hasBitmap = true;
    // Only one-bit bitmaps are copied; any other kind stays with the font.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.buffer == nullptr)
        return;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    m_Loading->width = width;
    m_Loading->height = height;
    m_Loading->left = static_cast<float>(slot->bitmap_left);
    // bitmap_top is the height of the top row above the baseline: a top of 9 with 12 rows gives
    // -3, three pixels below the pen.
    m_Loading->bottom = static_cast<float>(slot->bitmap_top - height);
    // The face's rows run downward, the texture's upward.
    m_LoadingRows.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = m_LoadingRows.data() + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width);
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 with mask 0x20.
        for (int x = 0; x < width; ++x)
            target[x] = (source[x / 8] & (0x80u >> (x % 8))) != 0 ? 255 : 0;
    }
}

// Fills shelves from left to right and starts a new one above when the row is full: at m_ShelfX
// 505 a glyph 8 wide needs 505 + 8 + 1 = 514 of 512 texels and moves up. Closed shelves are not
// revisited. The glyph's texel position is written only on success.
bool GlyphAtlas::Pack(Glyph& glyph, const std::vector<uint8_t>& rows, int heightLimit)
{
    if (glyph.width + kGap > m_Width)
        return false;
    if (m_ShelfX + glyph.width + kGap > m_Width) {
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    const int top = m_ShelfY + std::max(m_ShelfHeight, glyph.height + kGap);
    if (top > m_Height) {
        int height = m_Height;
        // With 32 rows, a shelf at 26 and a glyph 10 high, top is 37 and the height doubles to 64.
        while (height < top)
            height *= 2;
        // heightLimit is consulted only when the image has to grow.
        if (top > heightLimit || height > kLargestAtlasHeight)
            return false;
        // The width never changes, so the added rows go at the end and the texels already placed
        // keep their positions.
        m_Pixels.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(height), 0);
        m_Height = height;
    }
    glyph.texelX = m_ShelfX;
    glyph.texelY = m_ShelfY;
    for (int row = 0; row < glyph.height; ++row) {
        std::memcpy(m_Pixels.data() + static_cast<size_t>(m_ShelfY + row) * static_cast<size_t>(m_Width) +
                        static_cast<size_t>(m_ShelfX),
                    rows.data() + static_cast<size_t>(row) * static_cast<size_t>(glyph.width),
                    static_cast<size_t>(glyph.width));
    }
    // Equal bounds mean that no row awaits upload.
    if (m_DirtyLow == m_DirtyHigh) {
        m_DirtyLow = m_ShelfY;
        m_DirtyHigh = m_ShelfY + glyph.height;
    } else {
        m_DirtyLow = std::min(m_DirtyLow, m_ShelfY);
        m_DirtyHigh = std::max(m_DirtyHigh, m_ShelfY + glyph.height);
    }
    m_ShelfX += glyph.width + kGap;
    m_ShelfHeight = std::max(m_ShelfHeight, glyph.height + kGap);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t character)
{
    const auto found = m_Glyphs.find(character);
    if (found != m_Glyphs.end())
        return found->second;
    // The entry is made before anything can fail, so a character without a glyph is not tried
    // again. Map elements keep their address when the table grows, which keeps returned references
    // and PlacedGlyph pointers usable.
    Glyph& glyph = m_Glyphs[character];
    if (!IsValid())
        return glyph;
    // The face makes each glyph once, on its first measure, and reports it
    // to Capture while m_Loading points here.
    m_Loading = &glyph;
    m_LoadingRows.clear();
    const wchar_t text[2] = {static_cast<wchar_t>(character), 0};
    glyph.advance = m_Font->Advance(text);
    m_Loading = nullptr;
    if (glyph.hasBitmap && !m_LoadingRows.empty())
        glyph.packed = Pack(glyph, m_LoadingRows, kLargestAtlasHeight);
    return glyph;
}

const GlyphAtlas::Glyph* GlyphAtlas::FindLabel(const std::string& key, std::span<const PlacedGlyph> glyphs)
{
    // An entry that is not packed records a refusal, so a label too wide or without room is not
    // composed again. Labels refused for an unpacked glyph get no entry and are examined anew.
    const auto found = m_Labels.find(key);
    if (found != m_Labels.end())
        return found->second.packed ? &found->second : nullptr;
    if (glyphs.empty() || m_Labels.size() >= kMostLabels)
        return nullptr;
    int low = glyphs.front().x;
    int bottom = glyphs.front().y;
    int high = low;
    int top = bottom;
    for (const PlacedGlyph& placed : glyphs) {
        if (placed.glyph == nullptr || !placed.glyph->packed)
            return nullptr;
        // The box around all glyphs: one at x 10, 6 wide, and one at x 17, 5 wide, give low 10,
        // high 22 and a label 12 wide.
        low = std::min(low, placed.x);
        bottom = std::min(bottom, placed.y);
        high = std::max(high, placed.x + placed.glyph->width);
        top = std::max(top, placed.y + placed.glyph->height);
    }
    Glyph& label = m_Labels[key];
    label.loaded = true;
    label.hasBitmap = true;
    label.width = high - low;
    label.height = top - bottom;
    label.left = static_cast<float>(low - glyphs.front().x);
    label.bottom = static_cast<float>(bottom - glyphs.front().y);
    if (label.width + kGap > m_Width)
        return nullptr;
    // Composed in a buffer of its own, because Pack may reallocate m_Pixels, which the source
    // pointers below point into.
    std::vector<uint8_t> rows(static_cast<size_t>(label.width) * static_cast<size_t>(label.height), 0);
    for (const PlacedGlyph& placed : glyphs) {
        const Glyph& glyph = *placed.glyph;
        for (int row = 0; row < glyph.height; ++row) {
            const uint8_t* source = m_Pixels.data() +
                                    static_cast<size_t>(glyph.texelY + row) * static_cast<size_t>(m_Width) +
                                    static_cast<size_t>(glyph.texelX);
            uint8_t* target = rows.data() +
                              static_cast<size_t>(placed.y - bottom + row) * static_cast<size_t>(label.width) +
                              static_cast<size_t>(placed.x - low);
            // Taking the larger value keeps a glyph's blank texels from erasing a neighbour whose
            // box overlaps.
            for (int x = 0; x < glyph.width; ++x)
                target[x] = std::max(target[x], source[x]);
        }
    }
    label.packed = Pack(label, rows, kLargestLabelRow);
    return label.packed ? &label : nullptr;
}

// Kerning is what measuring the pair adds to the two single advances: 9 and 9 alone but 17
// together give -1. The result is remembered, also the 0 of an invalid atlas.
float GlyphAtlas::Kerning(char32_t left, char32_t right)
{
    const uint64_t key = PairKey(left, right);
    const auto found = m_Kerning.find(key);
    if (found != m_Kerning.end())
        return found->second;
    float kerning = 0.0f;
    if (IsValid()) {
        // Both glyphs are made (and caught) before the pair is measured.
        const float apart = Find(left).advance + Find(right).advance;
        const wchar_t pair[3] = {static_cast<wchar_t>(left), static_cast<wchar_t>(right), 0};
        // Advances are whole 64ths of a pixel, so this difference is exact.
        kerning = m_Font->Advance(pair) - apart;
    }
    m_Kerning.emplace(key, kerning);
    return kerning;
}

bool GlyphAtlas::Bind()
{
    QObject* group = CurrentGLContextGroup();
    if (group == nullptr || m_Width == 0)
        return false;
    if (m_Texture == 0 || m_Group != group) {
        // A name of another group is not ours to free here.
        GLuint name = 0;
        glGenTextures(1, &name);
        m_Texture = name;
        m_Group = group;
        // No valid atlas has height 0, so this forces a full upload into the new texture.
        m_UploadedHeight = 0;
    }
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    if (m_UploadedHeight == m_Height && m_DirtyLow == m_DirtyHigh)
        return true;
    const PixelUnpackScope unpack(1);
    // New or grown storage needs the whole image; glTexSubImage2D cannot enlarge a texture.
    if (m_UploadedHeight != m_Height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, m_Width, m_Height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, m_Pixels.data());
        m_UploadedHeight = m_Height;
    } else {
        // Full-width rows lie contiguously in m_Pixels: dirty rows [33, 45) are 12 rows starting
        // at byte 33 * 512 = 16896.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_DirtyLow, m_Width, m_DirtyHigh - m_DirtyLow, GL_ALPHA, GL_UNSIGNED_BYTE,
                        m_Pixels.data() + static_cast<size_t>(m_DirtyLow) * static_cast<size_t>(m_Width));
    }
    m_DirtyLow = m_DirtyHigh = 0;
    return true;
}

}  // namespace Tandrel
