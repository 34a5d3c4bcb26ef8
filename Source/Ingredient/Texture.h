#pragma once

#include "Ingredient/Element.h"
#include "Math/mat3.h"
#include "Math/vec2.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

class QPixmap;

namespace Tandrel {

class Image;
class glShader;

// One texture slot of a render material: a shared picture (an Image of the
// document's ImageLibrary, on which the texture holds one count), what the
// picture is used for, and the GL sampling state and 2D placement (scale,
// rotation about the centre, offset) with which it is mapped.
//
// A missing image where an operation needs one (restoring the shared
// picture, the picture adjustments, copying a texture without picture) is a
// programming error reported with the fatal assertion.
class Texture : public Element {
public:
    // What the picture is used for.
    enum Kind : int32_t {
        kBaseColor = 0,  // ambient and diffuse
        kDiffuse = 1,
        kAmbient = 2,
        kSpecular = 3,
        kNormalMap = 4,
        kOpacity = 6,
    };
    // The size of the preview everywhere one is made.
    static constexpr int kPreviewWidth = 61;
    static constexpr int kPreviewHeight = 19;

    // Defaults, no picture.
    Texture();
    // Defaults, then LoadImage.
    Texture(const QString& path, const QString& searchFolder, int previewWidth, int previewHeight);
    // The same, then kind and texture-coordinate set (scene importers).
    Texture(const QString& path, const QString& searchFolder, int kind, const QString& coordinateSet, int previewWidth,
            int previewHeight);
    // Reads one texture record: binary when asked or from version 50 on,
    // else the old text form. The picture is looked for in the search folder
    // when it is not at its stored path; one that is not found leaves the
    // texture without picture.
    Texture(FILE* file, const QString& searchFolder, int version, bool binary, int previewWidth, int previewHeight);
    // Shares the other's picture and copies its settings.
    Texture(const Texture& other);
    // Mode 2 prepares a copy that gets its own normal-map picture (the
    // caller then calls SetNormalMap); any other mode is the plain copy.
    Texture(const Texture& other, int mode);
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    // ---- Picture -------------------------------------------------------------

    // The shared plain image of the file (the search folder is tried when
    // the path is gone) and a new preview. False and nothing changed when no
    // picture loads.
    bool LoadImage(const QString& path, const QString& searchFolder, int previewWidth, int previewHeight);
    // Gives up the current image's count and takes one on the new image.
    void SetImage(Image* image);
    Image* GetImage() const { return m_image; }
    // "" without a picture.
    QString GetFilePath() const;
    // Width and height in millimetres, both through the horizontal
    // resolution; (0, 0) without a picture.
    vec2 GetSizeMm() const;
    // A new pixmap of the picture file scaled to exactly width x height; null
    // without picture or when the file cannot be read as a picture.
    std::unique_ptr<QPixmap> MakePreview(int width, int height) const;
    // A new 61 x 19 preview.
    void RefreshPreview();
    const QPixmap* GetPreview() const { return m_preview.get(); }
    // Back to the shared plain image of the file (a colour change undone).
    void RestoreSharedImage();

    // ---- Picture adjustments (each on a separate image of the file) -----------

    // Intensity in [-20, 20]; on success the kind becomes 4. A picture that
    // is gone from disk or no longer decodes leaves picture and kind as they
    // were.
    void SetNormalMap(int intensity);
    // Red, green, blue in [0, 255], intensity and grey coefficient in
    // [-50, 50]; last is passed on to the image. The kind stays, and so does
    // the picture when the file is gone or no longer decodes.
    void SetTextureColor(int red, int green, int blue, int intensity, int grayCoefficient, int last);

    // ---- Drawing ---------------------------------------------------------------

    // Binds the picture to the current texture unit with the sampling state;
    // texturing off without picture, nothing when the picture has no GL
    // texture.
    void ApplyTextureState();
    // Without a shader only kinds 0, 1, 2, 4 and 6 are bound.
    void Bind(int unit, glShader* shader);
    vec2 GetScale() const { return {m_scaleU, m_scaleV}; }
    float GetAngle() const { return m_angle; }
    // Scales about the centre of texture space, rotates about it, then
    // shifts by the offset.
    mat3 GetTextureMatrix() const;

    // ---- Settings ----------------------------------------------------------------

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetWrapS() const { return m_wrapS; }
    int32_t GetWrapT() const { return m_wrapT; }
    void SetWrap(int32_t wrapS, int32_t wrapT);
    int32_t GetMinFilter() const { return m_minFilter; }
    int32_t GetMagFilter() const { return m_magFilter; }
    void SetFilters(int32_t minFilter, int32_t magFilter);
    const std::array<float, 4>& GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(const std::array<float, 4>& color) { m_borderColor = color; }
    vec2 GetOffset() const { return {m_offsetU, m_offsetV}; }
    void SetOffset(const vec2& offset);
    void SetScale(const vec2& scale);
    // Kept within (-360, 360).
    void SetAngle(float degrees);
    const QString& GetCoordinateSet() const { return m_coordinateSet; }
    void SetCoordinateSet(const QString& name) { m_coordinateSet = name; }

    // ---- Files -----------------------------------------------------------------------

    // The binary record: the file path as a string field, then 56 bytes.
    void Write(FILE* file) const;
    // Kind, modes, border, offset, angle, scale and a copy of the preview;
    // not the picture and not the coordinate set.
    void CopySettings(const Texture& other);
    // The MTL map lines of the kind; full paths go into referencedFiles.
    void WriteMTLMaps(FILE* file, bool withBump, bool nameOnly, std::set<QString>& referencedFiles) const;
    // "bump" line naming <name>_bump.<suffix> when such a file exists.
    void WriteMTLBump(FILE* file, bool nameOnly, std::set<QString>& referencedFiles) const;

private:
    // Takes a new image of the file once derive has made it what is wanted;
    // false, with the picture unchanged, when the file is gone or derive
    // fails.
    bool TakeDerivedPicture(const QString& path, const std::function<bool(Image&)>& derive);
    // The name MTL lines use: the file name alone or the full path.
    QString MtlName(bool nameOnly, std::set<QString>& referencedFiles) const;
    void ReadBinaryRecord(FILE* file, QString& path);
    void ReadTextRecord(FILE* file, QString& path);

    Image* m_image = nullptr;
    float m_scaleU = 1.0f;
    float m_scaleV = 1.0f;
    std::unique_ptr<QPixmap> m_preview;
    int32_t m_kind = kBaseColor;
    int32_t m_wrapS = 0x2901;      // GL_REPEAT
    int32_t m_wrapT = 0x2901;      // GL_REPEAT
    int32_t m_minFilter = 0x2703;  // GL_LINEAR_MIPMAP_LINEAR
    int32_t m_magFilter = 0x2601;  // GL_LINEAR
    std::array<float, 4> m_borderColor = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_offsetU = 0.0f;
    float m_offsetV = 0.0f;
    float m_angle = 0.0f;
    QString m_coordinateSet;
};

}  // namespace Tandrel
