#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class FTFont;

namespace Tandrel {

class GlyphAtlas;

// Labels drawn into the GL views with a bitmap font at the current raster
// position, so they keep their pixel size whatever the zoom. The caller sets
// the colour before drawing. Without a loadable font nothing is drawn and no
// GL state is touched.
class Text {
public:
    Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    virtual ~Text();

    // Loads the font file, falling back in order on the system's NanumGothic
    // and then DejaVuSans faces, and sets the point size at 72 dpi. A size
    // that cannot be set is reported on the standard error stream and leaves
    // the text without a font.
    void LoadFont(const QString& path, unsigned pointSize);
    // The same with an explicit fallback list.
    void LoadFont(const QString& path, unsigned pointSize, const QStringList& fallbacks);
    bool HasFont() const;

    void DrawAt2D(float x, float y, const char* text) const;
    void DrawAt3D(float x, float y, float z, const char* text) const;
    void DrawWideAt2D(float x, float y, const char16_t* text) const;
    void DrawWideAt3D(float x, float y, float z, const char16_t* text) const;

    // The fallback faces found on this system, in the order they are tried.
    static QStringList SystemFallbackFonts();

    // The loaded face's glyphs as one texture, for drawing many labels at
    // once (TextBatch2D); made on first use, null without a font.
    GlyphAtlas* GetGlyphAtlas() const;

private:
    template <typename Position, typename Render>
    void Draw(const Position& setRasterPosition, const Render& render) const;

    std::unique_ptr<FTFont> m_font;
    // The file and size the font was loaded from, for the atlas's own copy.
    QByteArray m_fontPath;
    unsigned m_pointSize = 0;
    mutable std::unique_ptr<GlyphAtlas> m_atlas;
};

}  // namespace Tandrel
