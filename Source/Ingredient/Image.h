#pragma once

#include "Ingredient/Element.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct FIBITMAP;

namespace Tandrel {

// One picture file loaded into a mipmapped GL texture. No pixels stay in
// memory: the image keeps the file's identity (absolute path and
// modification time), its size, depth and resolution, and the GL texture
// name. A colour-changed copy or a normal map generated from the file is a
// separate image of the same file, marked with the values that made it, so
// that it can be found and shared again.
//
// Images are shared through the document's ImageLibrary; the element's use
// count counts the textures that show one. Everything that creates, reads or
// deletes the GL texture needs a current GL context; without one the image
// gets no texture and deleting forgets the name only.
class Image : public Element {
public:
    // The resolution of a picture that gives none.
    static constexpr int32_t kDefaultDotsPerMetre = 2834;  // 72 dots per inch

    // A run of picture steps, as a slider makes one at every move: while a
    // scope lives, the steps keep what the next one needs (the decoded file
    // and the values read from it, the mipmap scratch and up to two textures
    // let go: well over 100 MB for a picture of 4096 x 4096).
    // Without one every step frees what it used. Scopes nest; when the
    // outermost goes, everything kept goes, the textures deleted while their
    // context is current. GL thread only.
    class StepScope {
    public:
        StepScope();
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
    };

    Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() override;

    // Loads the file and builds the GL texture. "ai" files are refused with
    // a diagnostic; a missing, unrecognised or damaged file fails silently;
    // a picture over the size limits, with pixels that cannot be turned into
    // colours, or of a depth other than 8, 16, 24 or 32 bits, shows the
    // information box with the reason. On failure the image has no GL
    // texture.
    bool Load(const QString& path);
    // Width, height, depth, pitch and resolution of a decoded bitmap; a
    // resolution nobody gives becomes 2834 dots per metre.
    void ReadBitmapInfo(FIBITMAP* bitmap);
    // Replaces the GL texture by a normal map generated from the image's own
    // file, as it is on disk now, and marks the image.
    bool SetNormalMap(int intensity);
    // Replaces the GL texture by a colour-changed copy of the image's own
    // file and marks the image with intensity and grey coefficient.
    bool SetTextureColor(int red, int green, int blue, int intensity, int grayCoefficient, int last);
    // Writes the current GL texture (with any colour change or normal map)
    // as a PNG file, whatever the path's extension. Nothing without a texture.
    void SaveTexture(const QString& path);
    // Lets the GL texture go when there is one: deleted, or inside a step
    // scope kept for the next picture of its size and kind.
    void ReleaseGLTexture();
    int32_t GetGLTexture() const { return m_glTexture; }

    const QString& GetPath() const { return m_path; }
    const QDateTime& GetModified() const { return m_modified; }
    // Points the image at another copy of its file (same content).
    void SetFile(const QString& absolutePath, const QDateTime& modified);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBPP() const { return m_BPP; }
    int32_t GetPitch() const { return m_pitch; }
    int32_t GetDotsPerMetreX() const { return m_dotsPerMetreX; }
    int32_t GetDotsPerMetreY() const { return m_dotsPerMetreY; }

    bool IsColorAdjusted() const { return m_colorAdjusted; }
    int32_t GetAdjustIntensity() const { return m_adjustIntensity; }
    int32_t GetAdjustGrayCoefficient() const { return m_adjustGrayCoefficient; }
    bool IsNormalMap() const { return m_normalMap; }
    int32_t GetNormalMapIntensity() const { return m_normalMapIntensity; }
    // Neither colour-adjusted nor a normal map.
    bool IsPlain() const { return !m_colorAdjusted && !m_normalMap; }

    // Whether a picture stored at that depth is shown plainly or
    // colour-changed: 8 and 16 bits are taken as 24, 24 and 32 as they are;
    // 1 and 4 bits and 48- or 64-bit colour are refused.
    static bool IsSupportedSourceDepth(unsigned bitsPerPixel);
    // Dots per metre of a decoded bitmap: from the EXIF resolution tags when
    // they give one, else FreeImage's own value; 0 when neither does. A tag
    // with a zero numerator or denominator, or without its unit, gives none.
    static void ReadResolution(FIBITMAP* bitmap, int32_t& dotsPerMetreX, int32_t& dotsPerMetreY);
    // The rows of a 24-bit bitmap, bottom row first as FreeImage keeps them,
    // without the row padding: width * height * 3 bytes.
    static std::vector<uint8_t> PackBitmapRows(FIBITMAP* bitmap);

private:
    // Sizes and marks back to "nothing loaded"; the texture name to -1.
    void ResetState();
    // Path and modification time from the file; false when there is none.
    bool RefreshFileIdentity(const QString& path);
    // Decodes the image's own file for the derived pictures: content
    // detection, then the file name; the diagnostics name the operation.
    // Inside a step scope the last file decoded is kept while it is small
    // enough: nobody changes the pixels handed out.
    struct DecodedSource;
    std::shared_ptr<DecodedSource> DecodeOwnFile(const char* operation) const;
    // What the open step scopes keep; null outside any.
    struct StepKeep;
    static std::unique_ptr<StepKeep>& CurrentStepKeep();
    // Generates a texture name, binds it and builds every mipmap level.
    bool BuildTexture(const void* pixels, int components, unsigned format);

    QString m_path;
    QDateTime m_modified;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_BPP = 0;
    int32_t m_pitch = 0;
    int32_t m_dotsPerMetreX = 0;
    int32_t m_dotsPerMetreY = 0;
    int32_t m_glTexture = -1;
    // The components of a texture with the full chain of levels from our own
    // filter, which can take another picture of its size in place; 0 else.
    int32_t m_glTextureComponents = 0;
    bool m_colorAdjusted = false;
    int32_t m_adjustIntensity = 0;
    int32_t m_adjustGrayCoefficient = 0;
    bool m_normalMap = false;
    int32_t m_normalMapIntensity = 0;
};

}  // namespace Tandrel
