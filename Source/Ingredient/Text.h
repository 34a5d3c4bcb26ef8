#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class FTFont;

namespace Tandrel {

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

private:
    template <typename Position, typename Render>
    void Draw(const Position& setRasterPosition, const Render& render) const;

    std::unique_ptr<FTFont> m_font;
};

}  // namespace Tandrel
