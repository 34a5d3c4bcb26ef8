/*
 * Gathers labels as textured quads in window pixels and draws them in the order added, leaving to
 * the font those that cannot be batched. Begin reads the matrices, viewport and depth range;
 * adding a label works out its raster position, lays out its glyphs from the atlas and extends the
 * last run or opens a new one; Flush draws the runs. A retained batch then swaps its vertices and
 * labels into the last-frame arrays, where Recall finds them by turn. The matrices must stay the
 * same from Begin to Flush, since a label left to its font is placed by GL at drawing time.
 */
#include <GL/glew.h>

#include "Ingredient/GL/TextBatch2D.h"

#include "Common/CurrentGLContext.h"
#include "Ingredient/GL/GlyphAtlas.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/GL/RetainedDrawBuffer.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace Tandrel {

namespace {

// GL's bitmap placement snaps a raster position this close below a pixel
// edge up onto it.
constexpr float kBitmapEpsilon = 0.0001f;
constexpr int kClipPlanes = 6;

// Column-major 4x4 times a column vector, summed in GL's order.
std::array<float, 4> Transform(const std::array<float, 16>& m, const std::array<float, 4>& p)
{
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12] * p[3],
            m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13] * p[3],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14] * p[3],
            m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15] * p[3]};
}

// Plain ASCII is copied byte by byte without building a QString. The first byte of 0x80 or above
// sends the whole string through Qt, which is why the output is cleared a second time: for "5é"
// the 5 is already stored and would otherwise appear twice.
void Decode(const char* utf8, std::vector<char32_t>& out)
{
    out.clear();
    const char* c = utf8;
    for (; *c != 0 && static_cast<unsigned char>(*c) < 0x80; ++c)
        out.push_back(static_cast<char32_t>(*c));
    if (*c == 0)
        return;
    out.clear();
    for (const char32_t u : QString::fromUtf8(utf8).toUcs4())
        out.push_back(u);
}

bool PlainRendering()
{
    if (!HasCurrentGLContext())
        return false;
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (mode != GL_RENDER || program != 0)
        return false;
    for (int i = 0; i < kClipPlanes; ++i) {
        if (glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i)))
            return false;
    }
    return true;
}

}  // namespace

TextBatch2D::TextBatch2D() { Begin(); }

// Reads no GL state itself. m_Batching stays false until Begin, so a label added earlier goes
// straight to its font.
TextBatch2D::TextBatch2D(Retained) : m_Buffer(std::make_unique<RetainedDrawBuffer>()) {}

void TextBatch2D::Begin()
{
    m_Runs.clear();
    m_FontLabels.clear();
    m_Vertices.clear();
    m_Labels.clear();
    m_Batching = PlainRendering();
    if (!m_Batching)
        return;
    glGetFloatv(GL_MODELVIEW_MATRIX, m_ModelView.data());
    glGetFloatv(GL_PROJECTION_MATRIX, m_Projection.data());
    glGetIntegerv(GL_VIEWPORT, m_Viewport.data());
    glGetFloatv(GL_DEPTH_RANGE, m_DepthRange.data());
    // The version or extension is tested first, as asking about an enum the context does not know
    // raises a GL error.
    m_DepthClamp = (GLEW_VERSION_3_2 || GLEW_ARB_depth_clamp) && glIsEnabled(GL_DEPTH_CLAMP) == GL_TRUE;
    // The quads' depth is mapped back through the depth range, which needs
    // its two ends apart.
    m_Batching = m_DepthRange[0] != m_DepthRange[1];
}

// If labels are pending, the context must be current and their fonts and atlases alive, as the
// runs hold bare pointers.
TextBatch2D::~TextBatch2D() { Flush(); }

size_t TextBatch2D::UploadCount() const { return m_Buffer != nullptr ? m_Buffer->UploadCount() : 0; }

bool TextBatch2D::RasterPosition(const vec2& at, std::array<float, 3>& window) const
{
    const std::array<float, 4> eye = Transform(m_ModelView, {at.x, at.y, 0.0f, 1.0f});
    const std::array<float, 4> clip = Transform(m_Projection, eye);
    const float w = clip[3];
    if (!m_DepthClamp && (clip[2] < -w || clip[2] > w))
        return false;
    // Testing against w before dividing also rejects points behind the eye: with w = -1, any x is
    // either above -1 or below 1. With w = 0 only x = y = 0 passes, and the division below is
    // replaced by a factor of 1.
    if (clip[0] > w || clip[0] < -w || clip[1] > w || clip[1] < -w)
        return false;
    const float d = w == 0.0f ? 1.0f : 1.0f / w;
    const float halfWidth = 0.5f * static_cast<float>(m_Viewport[2]);
    const float halfHeight = 0.5f * static_cast<float>(m_Viewport[3]);
    const float halfDepth = 0.5f * (m_DepthRange[1] - m_DepthRange[0]);
    // At clip x 0.5 and w 1, with a viewport 800 wide starting at 0, this gives 0.5 * 400 + 400 =
    // 600.
    window[0] = clip[0] * d * halfWidth + (halfWidth + static_cast<float>(m_Viewport[0]));
    window[1] = clip[1] * d * halfHeight + (halfHeight + static_cast<float>(m_Viewport[1]));
    window[2] = clip[2] * d * halfDepth + 0.5f * (m_DepthRange[0] + m_DepthRange[1]);
    return true;
}

void TextBatch2D::Add(const Text* font, const vec2& at, const vec3& colour, const char* utf8)
{
    if (utf8 != nullptr)
        AddLabel(font, at, colour, utf8, 0.0f, nullptr);
}

void TextBatch2D::Add(const Text* font, const vec2& at, const vec3& colour, float value, Format format)
{
    if (format != nullptr)
        AddLabel(font, at, colour, nullptr, value, format);
}

const TextBatch2D::Remembered* TextBatch2D::Recall(const GlyphAtlas& atlas, const std::array<float, 3>& raster,
                                                   const vec3& colour, const char* utf8, float value,
                                                   Format format) const
{
    // The turn is the number of labels noted so far, hence the index this label will take in
    // m_Labels. It must be looked up before the label is pushed. A label inserted ahead of others
    // shifts their turns, and they are laid out afresh unless they happen to match.
    const size_t turn = m_Labels.size();
    if (turn >= m_LastLabels.size())
        return nullptr;
    const Remembered& last = m_LastLabels[turn];
    // Bits, not values: a place or value that only compares equal (-0, 0)
    // may still be formatted or rounded otherwise.
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    // A new atlas can be allocated at the address of a destroyed one, so the serial is compared as
    // well as the pointer.
    if (!last.reusable || last.atlas != &atlas || last.atlasSerial != atlas.Serial() || last.format != format ||
        !same(last.raster, raster) || !same(last.colour, colour))
        return nullptr;
    if (format != nullptr ? !same(last.value, value) : last.text != utf8)
        return nullptr;
    return &last;
}

void TextBatch2D::AddLabel(const Text* font, const vec2& at, const vec3& colour, const char* utf8, float value,
                           Format format)
{
    if (font == nullptr || !font->HasFont())
        return;
    // A retained batch notes every label that gets past the font, so that
    // the turns of the next frame line up with this one's.
    const bool remembering = m_Batching && m_Buffer != nullptr;
    const Remembered* lastTurn = remembering && m_Labels.size() < m_LastLabels.size() ? &m_LastLabels[m_Labels.size()]
                                                                                      : nullptr;
    std::string formatted;
    bool isFormatted = false;
    // Formats at most once and only when asked, so a batched label outside the view, or one taken
    // over from last frame, costs no formatting. The separate flag is needed because a formatted
    // text may be empty.
    const auto text = [&]() -> const char* {
        if (format == nullptr)
            return utf8;
        if (!isFormatted) {
            // A value shown last frame in this turn (the view moved) keeps its text.
            const bool known = lastTurn != nullptr && lastTurn->format == format &&
                               std::memcmp(&lastTurn->value, &value, sizeof(value)) == 0;
            formatted = known ? lastTurn->text : format(value);
            isFormatted = true;
        }
        return formatted.c_str();
    };
    if (!m_Batching) {
        DrawWithFont({font, at, colour, text()});
        return;
    }
    Remembered entry;
    std::array<float, 3> raster{};
    if (!RasterPosition(at, raster)) {
        // This blank entry can never be reused but still takes its turn, or the labels after it
        // would be matched against the wrong ones.
        if (remembering)
            m_Labels.push_back(std::move(entry));
        return;
    }
    GlyphAtlas* atlas = font->GetGlyphAtlas();
    if (atlas != nullptr && remembering) {
        entry = {atlas->Serial(), atlas, raster, colour, format, value, {}, 0, 0, false};
        const size_t firstVertex = m_Vertices.size() / kFloatsPerVertex;
        if (const Remembered* last = Recall(*atlas, raster, colour, utf8, value, format)) {
            const auto from = m_LastVertices.begin() + static_cast<std::ptrdiff_t>(last->firstFloat);
            m_Vertices.insert(m_Vertices.end(), from, from + static_cast<std::ptrdiff_t>(last->floatCount));
            ExtendRun(*atlas, colour, firstVertex);
            entry.text = last->text;
            entry.reusable = true;
        } else {
            entry.text = text();
            entry.reusable = AddQuads(*atlas, raster, colour, entry.text.c_str());
        }
        // Offsets into this frame's m_Vertices; they become offsets into m_LastVertices when Flush
        // swaps both pairs of arrays.
        entry.firstFloat = firstVertex * kFloatsPerVertex;
        entry.floatCount = entry.reusable ? m_Vertices.size() - entry.firstFloat : 0;
        const bool drawn = entry.reusable;
        m_Labels.push_back(std::move(entry));
        if (drawn)
            return;
    } else if (atlas != nullptr && AddQuads(*atlas, raster, colour, text())) {
        return;
    } else if (remembering) {
        entry.text = text();
        m_Labels.push_back(std::move(entry));
    }
    // The index is taken before the push below, so it names the label about to be stored. The run
    // keeps its place among the quad runs, which preserves the drawing order of overlapping
    // labels.
    m_Runs.push_back({nullptr, colour, 0, 0, m_FontLabels.size()});
    m_FontLabels.push_back({font, at, colour, text()});
}

void TextBatch2D::ExtendRun(GlyphAtlas& atlas, const vec3& colour, size_t firstVertex)
{
    const size_t quads = (m_Vertices.size() / kFloatsPerVertex - firstVertex) / 4;
    if (quads == 0)
        return;
    // Extending only the last run keeps its quads contiguous, as one glDrawArrays call needs, and
    // never moves a label ahead of another run.
    if (!m_Runs.empty() && m_Runs.back().atlas == &atlas && m_Runs.back().colour == colour) {
        m_Runs.back().quadCount += quads;
    } else {
        m_Runs.push_back({&atlas, colour, firstVertex / 4, quads, 0});
    }
}

void TextBatch2D::AddQuad(const GlyphAtlas::Glyph& image, float x0, float y0, float z)
{
    const float x1 = x0 + static_cast<float>(image.width);
    const float y1 = y0 + static_cast<float>(image.height);
    // These are texels, not fractions from 0 to 1: DrawQuads scales them by the atlas size when
    // drawing, so the stored numbers do not depend on that size.
    const float s0 = static_cast<float>(image.texelX);
    const float t0 = static_cast<float>(image.texelY);
    const float s1 = s0 + static_cast<float>(image.width);
    const float t1 = t0 + static_cast<float>(image.height);
    const auto corner = [&](float x, float y, float s, float t) {
        m_Vertices.insert(m_Vertices.end(), {x, y, z, s, t});
    };
    corner(x0, y0, s0, t0);
    corner(x1, y0, s1, t0);
    corner(x1, y1, s1, t1);
    corner(x0, y1, s0, t1);
}

bool TextBatch2D::AddQuads(GlyphAtlas& atlas, const std::array<float, 3>& raster, const vec3& colour,
                           const char* utf8)
{
    Decode(utf8, m_Characters);
    // The font walks its pen in doubles and moves the raster position by
    // float steps to each glyph and back; the same sums give the same pixels.
    m_Placed.clear();
    m_LabelKey.clear();
    double pen = 0.0;
    float rasterX = raster[0];
    float rasterY = raster[1];
    for (size_t i = 0; i < m_Characters.size(); ++i) {
        const GlyphAtlas::Glyph& glyph = atlas.Find(m_Characters[i]);
        if (!glyph.loaded)
            continue;
        if (glyph.hasBitmap) {
            // Nothing has been appended to m_Vertices yet, so giving up on the whole label here
            // leaves no partial quads behind.
            if (!glyph.packed)
                return false;
            const float dx = static_cast<float>(pen) + glyph.left;
            const float dy = glyph.bottom;
            rasterX += dx;
            rasterY += dy;
            const float x0 = std::floor(rasterX + kBitmapEpsilon);
            const float y0 = std::floor(rasterY + kBitmapEpsilon);
            rasterX += -dx;
            rasterY += -dy;
            // The glyph's address is kept across later calls on the atlas, which relies on the
            // references Find returns staying valid until the quads are added.
            m_Placed.push_back({static_cast<int>(x0), static_cast<int>(y0), &glyph});
            // The key: each glyph's character and its place from the first.
            const int place[3] = {static_cast<int>(m_Characters[i]), m_Placed.back().x - m_Placed.front().x,
                                  m_Placed.back().y - m_Placed.front().y};
            // As places are relative, the same text elsewhere in the window finds the same merged
            // image; glyphs that round to other distances from the first yield another key.
            m_LabelKey.append(reinterpret_cast<const char*>(place), sizeof(place));
        }
        pen += static_cast<double>(glyph.advance);
        if (i + 1 < m_Characters.size())
            pen += static_cast<double>(atlas.Kerning(m_Characters[i], m_Characters[i + 1]));
    }
    // A label of blanks or unloaded glyphs has no quads but counts as handled, so it is not passed
    // to the font.
    if (m_Placed.empty())
        return true;
    // Bitmaps of one colour and depth under an alpha test: one image of the
    // merged glyphs writes the very pixels the glyphs write one by one.
    const size_t firstVertex = m_Vertices.size() / kFloatsPerVertex;
    const GlyphAtlas::Glyph* whole = m_Placed.size() > 1 ? atlas.FindLabel(m_LabelKey, m_Placed) : nullptr;
    if (whole != nullptr) {
        AddQuad(*whole, static_cast<float>(m_Placed.front().x) + whole->left,
                static_cast<float>(m_Placed.front().y) + whole->bottom, raster[2]);
    } else {
        for (const GlyphAtlas::PlacedGlyph& placed : m_Placed)
            AddQuad(*placed.glyph, static_cast<float>(placed.x), static_cast<float>(placed.y), raster[2]);
    }
    ExtendRun(atlas, colour, firstVertex);
    return true;
}

void TextBatch2D::DrawWithFont(const FontLabel& label)
{
    glPushAttrib(GL_CURRENT_BIT);
    // The colour is set before DrawAt2D because GL stores the current colour with the raster
    // position.
    glColor3f(label.colour.x, label.colour.y, label.colour.z);
    label.font->DrawAt2D(label.at.x, label.at.y, label.text.c_str());
    glPopAttrib();
}

void TextBatch2D::DrawQuads(size_t firstRun, size_t endRun) const
{
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT |
                 GL_TRANSFORM_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // The fragments of a bitmap: the raster colour, unlit, unblended,
    // wherever the glyph has a bit set.
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_FOG);
    glDisable(GL_COLOR_SUM);
    // The texture enables, environment and matrix stack used below belong to the active unit, so
    // unit 0 is chosen first.
    glActiveTexture(GL_TEXTURE0);
    for (const GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        glDisable(target);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_FLAT);

    // Window pixels in, window pixels out; z carries the raster depth back.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The negated depth range makes this projection and GL's own depth mapping cancel out: with a
    // range of 0 to 1, z = 0.25 becomes -0.5 in clip space and 0.25 again as window depth.
    glOrtho(m_Viewport[0], m_Viewport[0] + m_Viewport[2], m_Viewport[1], m_Viewport[1] + m_Viewport[3],
            -m_DepthRange[0], -m_DepthRange[1]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();

    // A retained batch draws from its buffer (offsets from its start),
    // any other from the array itself.
    const bool fromBuffer = RetainedDrawBuffer::BindVertices(m_Buffer.get(), m_Vertices);
    const auto attribute = [&](size_t floats) {
        return RetainedDrawBuffer::AttributeAt(fromBuffer, m_Vertices, floats);
    };
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, attribute(0));
    glTexCoordPointer(2, GL_FLOAT, stride, attribute(3));
    for (size_t i = firstRun; i < endRun; ++i) {
        const Run& run = m_Runs[i];
        if (!run.atlas->Bind())
            continue;
        // Texel coordinates scaled to the atlas as it is now.
        glLoadIdentity();
        glScalef(1.0f / static_cast<float>(run.atlas->Width()), 1.0f / static_cast<float>(run.atlas->Height()), 1.0f);
        glColor4f(run.colour.x, run.colour.y, run.colour.z, 1.0f);
        glDrawArrays(GL_QUADS, static_cast<GLint>(run.firstQuad * 4), static_cast<GLsizei>(run.quadCount * 4));
    }

    // Each pop must run in the matrix mode of its push, so the stacks are unwound as texture,
    // model-view, projection. The attribute pop then restores the caller's matrix mode and active
    // texture unit.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void TextBatch2D::Flush()
{
    for (size_t i = 0; i < m_Runs.size();) {
        if (m_Runs[i].atlas == nullptr) {
            DrawWithFont(m_FontLabels[m_Runs[i].label]);
            ++i;
            continue;
        }
        // Neighbouring atlas runs share one DrawQuads call, so the state is saved and set up once
        // for the whole stretch.
        size_t end = i;
        while (end < m_Runs.size() && m_Runs[end].atlas != nullptr)
            ++end;
        DrawQuads(i, end);
        i = end;
    }
    if (m_Buffer != nullptr) {
        // What was drawn becomes what the next frame may take over.
        m_LastVertices.swap(m_Vertices);
        m_LastLabels.swap(m_Labels);
    }
    m_Runs.clear();
    m_FontLabels.clear();
    m_Vertices.clear();
    m_Labels.clear();
}

}  // namespace Tandrel
