/*
 * Loads a font file through FTGL and draws labels with it as bitmaps at a raster position, or
 * hands out the same face as a glyph atlas. Loading goes down a list of fallback files until one
 * opens and records its path and size, from which the atlas is built on first request. The drawing
 * methods pass a raster position call and a render call to Draw, which wraps them in saved GL
 * state. LoadFont drops the atlas, so pointers to it must not be kept across a reload.
 */
#include <GL/glew.h>

#include "Ingredient/GL/Text.h"

#include "Ingredient/GL/GlyphAtlas.h"

#include <FTGL/ftgl.h>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <string>

namespace Tandrel {

namespace {

// Two faces of the label font's family, then two of a widely installed one.
const char* const kFallbackFaces[] = {"NanumGothic.ttf", "NanumGothicBold.ttf", "DejaVuSans.ttf",
                                      "DejaVuSans-Bold.ttf"};

QStringList FontFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
    folders.removeDuplicates();
    return folders;
}

// The first folder with a match wins, so the order from FontFolders decides between copies of one
// face; an empty string means that no folder has it.
QString FindFace(const QStringList& folders, const QString& name)
{
    for (const QString& folder : folders) {
        QDirIterator it(folder, {name}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            return it.next();
    }
    return QString();
}

std::wstring ToWide(const char16_t* text)
{
    const QString decoded = QString::fromUtf16(text);
    return decoded.toStdWString();
}

}  // namespace

Text::Text() = default;

Text::~Text() = default;

QStringList Text::SystemFallbackFonts()
{
    // The folders are walked recursively on the first call alone, so a font installed later is not
    // seen by the running process.
    static const QStringList found = [] {
        const QStringList folders = FontFolders();
        QStringList faces;
        for (const char* face : kFallbackFaces) {
            const QString path = FindFace(folders, QString::fromLatin1(face));
            if (!path.isEmpty())
                faces << path;
        }
        return faces;
    }();
    return found;
}

void Text::LoadFont(const QString& path, unsigned pointSize)
{
    LoadFont(path, pointSize, SystemFallbackFonts());
}

void Text::LoadFont(const QString& path, unsigned pointSize, const QStringList& fallbacks)
{
    m_atlas.reset();
    m_fontPath = QFile::encodeName(path);
    m_font = std::make_unique<FTBitmapFont>(m_fontPath.constData());
    // Each turn tests the font loaded before it, so the last fallback is judged only by the check
    // after the loop.
    for (const QString& fallback : fallbacks) {
        if (m_font->Error() == 0)
            break;
        m_fontPath = QFile::encodeName(fallback);
        m_font = std::make_unique<FTBitmapFont>(m_fontPath.constData());
    }
    if (m_font->Error() != 0)
        return;
    m_pointSize = pointSize;
    if (!m_font->FaceSize(pointSize, 72)) {
        // FTGL keeps no glyph container after a failed size: selecting the
        // character map or drawing would dereference it.
        std::fputs("Failed to set size\n", stderr);
        m_font.reset();
        return;
    }
    m_font->CharMap(ft_encoding_unicode);
}

bool Text::HasFont() const
{
    return m_font != nullptr && m_font->Error() == 0;
}

GlyphAtlas* Text::GetGlyphAtlas() const
{
    if (!HasFont())
        return nullptr;
    if (m_atlas == nullptr)
        m_atlas = std::make_unique<GlyphAtlas>(m_fontPath, m_pointSize);
    return m_atlas->IsValid() ? m_atlas.get() : nullptr;
}

template <typename Position, typename Render>
void Text::Draw(const Position& setRasterPosition, const Render& render) const
{
    if (!HasFont())
        return;
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    // Bitmap fragments are textured like any others while texturing is on, so it goes off before
    // the glyphs are drawn.
    glDisable(GL_TEXTURE_2D);
    setRasterPosition();
    render();
    glPopMatrix();
    glPopAttrib();
}

void Text::DrawAt2D(float x, float y, const char* text) const
{
    Draw([&] { glRasterPos2f(x, y); },
         [&] { m_font->Render(text, -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL); });
}

void Text::DrawAt3D(float x, float y, float z, const char* text) const
{
    Draw([&] { glRasterPos3f(x, y, z); },
         [&] { m_font->Render(text, -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL); });
}

void Text::DrawWideAt2D(float x, float y, const char16_t* text) const
{
    // The temporary wide string lives until the end of the full expression, which covers the whole
    // Render call.
    Draw([&] { glRasterPos2f(x, y); },
         [&] { m_font->Render(ToWide(text).c_str(), -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL); });
}

void Text::DrawWideAt3D(float x, float y, float z, const char16_t* text) const
{
    Draw([&] { glRasterPos3f(x, y, z); },
         [&] { m_font->Render(ToWide(text).c_str(), -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL); });
}

}  // namespace Tandrel
