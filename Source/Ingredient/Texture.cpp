/*
 * Ties one texture slot's settings (kind, wrap, filters, border colour, offset, scale, angle) to a
 * picture held in the shared ImageLibrary. Pictures are looked up or loaded by path, and SetImage
 * is the one place that swaps the counted reference; the destructor gives the last one back.
 * SetNormalMap and SetTextureColor first look for an adjusted picture in the library and otherwise
 * derive one through TakeDerivedPicture. For drawing, Bind selects the unit and ApplyTextureState
 * puts the settings into GL. Write and ReadBinaryRecord share one field order, and the MTL methods
 * export the file name.
 */
#include <GL/glew.h>

#include "Ingredient/Texture.h"

#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Common/Units.h"
#include "Common/Utility.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/glShader.h"

#include <QFileInfo>
#include <QPixmap>
#include <QStringList>
#include <cmath>

namespace Tandrel {

namespace {

ImageLibrary& Images()
{
    return Library::Instance().GetImages();
}

Image* ImageAt(int index)
{
    ImageLibrary& images = Images();
    // A negative index stands for no match and must be caught before the cast, which would turn -1
    // into a huge size_t.
    return index >= 0 && static_cast<size_t>(index) < images.size() ? images[static_cast<size_t>(index)] : nullptr;
}

bool IsBoundWithoutShader(int32_t kind)
{
    switch (kind) {
    case Texture::kBaseColor:
    case Texture::kDiffuse:
    case Texture::kAmbient:
    case Texture::kNormalMap:
    case Texture::kOpacity:
        return true;
    default:
        return false;
    }
}

void WriteMtlLine(FILE* file, const char* keyword, const QString& name)
{
    std::fprintf(file, "%s %s\n", keyword, ToLocal8Bit(name).constData());
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------

Texture::Texture() = default;

Texture::Texture(const QString& path, const QString& searchFolder, int previewWidth, int previewHeight)
{
    LoadImage(path, searchFolder, previewWidth, previewHeight);
}

Texture::Texture(const QString& path, const QString& searchFolder, int kind, const QString& coordinateSet,
                 int previewWidth, int previewHeight)
{
    LoadImage(path, searchFolder, previewWidth, previewHeight);
    m_kind = kind;
    m_coordinateSet = coordinateSet;
}

Texture::Texture(FILE* file, const QString& searchFolder, int version, bool binary, int previewWidth, int previewHeight)
{
    QString path;
    // From version 50 on, text files carry the binary record too; only text files up to 49 go to
    // the fscanf reader.
    if (binary || version > 49)
        ReadBinaryRecord(file, path);
    else
        ReadTextRecord(file, path);
    m_angle = WrapAngle360(m_angle);
    LoadImage(path, searchFolder, previewWidth, previewHeight);
}

Texture::Texture(const Texture& other) : Element(other)
{
    if (trAssert(other.m_image != nullptr, __FILE__, __LINE__))
        SetImage(other.m_image);
    CopySettings(other);
}

Texture::Texture(const Texture& other, int mode) : Element(other)
{
    CopySettings(other);
    // Mode 2 asks for the normal map made from the same file; other modes share the other's
    // picture as it is.
    if (mode != 2) {
        if (trAssert(other.m_image != nullptr, __FILE__, __LINE__))
            SetImage(other.m_image);
        return;
    }
    const QString path = other.GetFilePath();
    const int intensity = other.m_image != nullptr ? other.m_image->GetNormalMapIntensity() : 0;
    // Looks up by the key SetNormalMap uses, so a map made there at intensity 5 is found again as
    // {5, 0} and no second picture is loaded.
    int index = Images().Find(path, ImageLibrary::kNormalMap, {intensity, 0});
    if (index < 0)
        index = Images().FindOrLoad(path, true);
    // A file that no longer loads leaves the copy showing the other's
    // picture; SetNormalMap then fails and the caller drops the copy.
    Image* image = index >= 0 ? ImageAt(index) : other.m_image;
    if (trAssert(image != nullptr, __FILE__, __LINE__))
        SetImage(image);
}

Texture::~Texture()
{
    if (m_image != nullptr)
        m_image->MinusRefer();
}

void Texture::ReadBinaryRecord(FILE* file, QString& path)
{
    // Write puts out the same fields in this order, with no field names between them. A field
    // added to one must be added to the other at the same place, or the rest of the file is read
    // out of step.
    ReadString(file, path);
    ReadI32(file, m_kind);
    ReadI32(file, m_wrapS);
    ReadI32(file, m_wrapT);
    ReadI32(file, m_minFilter);
    ReadI32(file, m_magFilter);
    for (float& channel : m_borderColor)
        ReadF32(file, channel);
    ReadF32(file, m_offsetU);
    ReadF32(file, m_offsetV);
    ReadF32(file, m_scaleU);
    ReadF32(file, m_scaleV);
    ReadF32(file, m_angle);
}

void Texture::ReadTextRecord(FILE* file, QString& path)
{
    ReadQuotedString(file, path);
    // Scanned into locals so that a group cut off midway is dropped whole: with 7 values read, the
    // two border channels already scanned do not reach m_borderColor.
    int kind = m_kind;
    int wrapS = m_wrapS;
    int wrapT = m_wrapT;
    int minFilter = m_minFilter;
    int magFilter = m_magFilter;
    std::array<float, 4> border = m_borderColor;
    float values[5] = {m_offsetU, m_offsetV, m_scaleU, m_scaleV, m_angle};
    const ScopedCNumericLocale cLocale;
    const int read = std::fscanf(file, "%d %d %d %d %d %f %f %f %f %f %f %f %f %f", &kind, &wrapS, &wrapT,
                                 &minFilter, &magFilter, &border[0], &border[1], &border[2], &border[3], &values[0],
                                 &values[1], &values[2], &values[3], &values[4]);
    SkipLineEnd(file);
    // A short line keeps the values it did not reach.
    if (read >= 1)
        m_kind = kind;
    if (read >= 3) {
        m_wrapS = wrapS;
        m_wrapT = wrapT;
    }
    if (read >= 5) {
        m_minFilter = minFilter;
        m_magFilter = magFilter;
    }
    if (read >= 9)
        m_borderColor = border;
    if (read >= 14) {
        m_offsetU = values[0];
        m_offsetV = values[1];
        m_scaleU = values[2];
        m_scaleV = values[3];
        m_angle = values[4];
    }
}

// ---- Picture ----------------------------------------------------------------------

bool Texture::LoadImage(const QString& path, const QString& searchFolder, int previewWidth, int previewHeight)
{
    QString located = path;
    // The folder is searched only when the given path is no existing file, as when the pictures
    // have moved along with their project; an empty path skips the search.
    if (!located.isEmpty() && !QFileInfo(located).isFile())
        LocateFileInFolder(located, searchFolder);
    Image* image = ImageAt(Images().FindOrLoad(located, false));
    if (image == nullptr)
        return false;
    SetImage(image);
    m_preview = MakePreview(previewWidth, previewHeight);
    return true;
}

void Texture::SetImage(Image* image)
{
    if (!trAssert(image != nullptr, __FILE__, __LINE__))
        return;
    // The new reference is taken before the old one is dropped: setting the same Image again could
    // otherwise let its count fall to zero in between.
    image->PlusRefer();
    if (m_image != nullptr)
        m_image->MinusRefer();
    m_image = image;
}

QString Texture::GetFilePath() const
{
    return m_image != nullptr ? m_image->GetPath() : QString();
}

vec2 Texture::GetSizeMm() const
{
    if (m_image == nullptr)
        return {0.0f, 0.0f};
    int32_t dotsPerMetre = m_image->GetDotsPerMetreX();
    // A picture without a usable resolution gets the default. At 4000 dots per metre there are 4
    // dots per millimetre, so a picture 1000 pixels wide measures 250 mm.
    if (dotsPerMetre <= 0)
        dotsPerMetre = Image::kDefaultDotsPerMetre;
    const float dotsPerMillimetre = static_cast<float>(dotsPerMetre) / 1000.0f;
    return {static_cast<float>(m_image->GetWidth()) / dotsPerMillimetre,
            static_cast<float>(m_image->GetHeight()) / dotsPerMillimetre};
}

std::unique_ptr<QPixmap> Texture::MakePreview(int width, int height) const
{
    if (m_image == nullptr)
        return nullptr;
    // Reads the file again rather than the Image's pixels, so an adjusted picture still previews
    // as the file on disk. The aspect ratio is given up: 400 x 100 pixels scaled to a square
    // preview come out square.
    QPixmap picture;
    if (!LoadPixmapFromImageFile(picture, m_image->GetPath()))
        return nullptr;
    return std::make_unique<QPixmap>(
        picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void Texture::RefreshPreview()
{
    m_preview.reset();
    m_preview = MakePreview(kPreviewWidth, kPreviewHeight);
}

void Texture::RestoreSharedImage()
{
    // The path comes from the picture shown now, so a normal map or recoloured picture goes back
    // to the plain one of the same file.
    Image* image = ImageAt(Images().FindOrLoad(GetFilePath(), false));
    if (trAssert(image != nullptr, __FILE__, __LINE__))
        SetImage(image);
}

// ---- Picture adjustments --------------------------------------------------------------

void Texture::SetNormalMap(int intensity)
{
    if (intensity < -20 || intensity > 20) {
        std::fputs("Error. SetNormalMap in Texture. out of bouds of _intensity: [-20, 20]\n", stderr);
        return;
    }
    const QString path = GetFilePath();
    // Textures with the same file and intensity share one derived picture. m_kind changes only
    // once a picture is in place, so a failed derivation leaves the slot as it was.
    if (Image* shared = ImageAt(Images().Find(path, ImageLibrary::kNormalMap, {intensity, 0}))) {
        SetImage(shared);
        m_kind = kNormalMap;
        return;
    }
    if (TakeDerivedPicture(path, [intensity](Image& image) { return image.SetNormalMap(intensity); }))
        m_kind = kNormalMap;
}

// Works like SetNormalMap but leaves m_kind alone: the slot keeps its role and only its picture
// changes. The checks come before the library is touched, so a rejected value changes nothing.
void Texture::SetTextureColor(int red, int green, int blue, int intensity, int grayCoefficient, int last)
{
    const auto outside = [](int value, int low, int high) { return value < low || value > high; };
    if (outside(red, 0, 255) || outside(green, 0, 255) || outside(blue, 0, 255)) {
        std::fputs("Error. SetTextureColor in Texture. out of bouds of 'RGB': [0, 255]\n", stderr);
        return;
    }
    if (outside(intensity, -50, 50)) {
        std::fputs("Error. SetTextureColor in Texture. out of bouds of 'intensity': [-50, 50]\n", stderr);
        return;
    }
    if (outside(grayCoefficient, -50, 50)) {
        std::fputs("Error. SetTextureColor in Texture. out of bouds of 'adj_gray_coeff': [-50, 50]\n", stderr);
        return;
    }
    const QString path = GetFilePath();
    if (Image* shared = ImageAt(Images().Find(path, ImageLibrary::kColorAdjusted, {intensity, grayCoefficient}))) {
        SetImage(shared);
        return;
    }
    TakeDerivedPicture(path, [&](Image& image) {
        return image.SetTextureColor(red, green, blue, intensity, grayCoefficient, last);
    });
}

bool Texture::TakeDerivedPicture(const QString& path, const std::function<bool(Image&)>& derive)
{
    // A texture without a picture is the caller's mistake.
    if (!trAssert(!path.isEmpty(), __FILE__, __LINE__))
        return false;
    // The derived picture makes its own texture: loading the plain one first
    // would only be thrown away. A file that is gone from disk or no longer
    // decodes is the user's, not a fault of the program: the texture keeps
    // the picture it shows, and the failed image goes with the next purge.
    Image* image = ImageAt(Images().AddForDerivedPicture(path));
    // The new Image is still unreferenced here, because SetImage has not run, so the purge can
    // take it out again and no half-made picture stays behind to be shared.
    if (image == nullptr || !derive(*image)) {
        Images().DeleteUnreferenced();
        return false;
    }
    SetImage(image);
    return true;
}

// ---- Drawing -----------------------------------------------------------------------

void Texture::ApplyTextureState()
{
    if (m_image == nullptr) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    if (m_image->GetGLTexture() < 0)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_image->GetGLTexture()));
    // These parameters belong to the GL texture object, not to this Texture. Slots that share an
    // Image may want different wrapping or filters, so they are set again at each bind.
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, m_borderColor.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_magFilter);
}

void Texture::Bind(int unit, glShader* shader)
{
    if (shader == nullptr && !IsBoundWithoutShader(m_kind))
        return;
    // The pointer is null until GLEW has loaded it, or where GL lacks multitexturing; the texture
    // then goes to the current unit.
    if (glActiveTexture != nullptr)
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    ApplyTextureState();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

mat3 Texture::GetTextureMatrix() const
{
    const float radians = m_angle * 3.1415927f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    mat3 m;
    // Column-major: u' = m0 u + m3 v + m6 and v' = m1 u + m4 v + m7. Scale comes first, then
    // rotation, both about the centre (0.5, 0.5), then the offset, so the centre lands on the
    // offset plus 0.5. With 90 degrees, scale (2, 1) and no offset, m6 is 1 and m7 is -0.5, and
    // (1, 0.5) goes to (0.5, 1.5): half a unit along u from the centre becomes one unit along v.
    m.m[0] = c * m_scaleU;
    m.m[1] = s * m_scaleU;
    m.m[2] = 0.0f;
    m.m[3] = -s * m_scaleV;
    m.m[4] = c * m_scaleV;
    m.m[5] = 0.0f;
    m.m[6] = m_offsetU + 0.5f - 0.5f * c * m_scaleU + 0.5f * s * m_scaleV;
    m.m[7] = m_offsetV + 0.5f - 0.5f * s * m_scaleU - 0.5f * c * m_scaleV;
    m.m[8] = 1.0f;
    return m;
}

// ---- Settings -----------------------------------------------------------------------

void Texture::SetWrap(int32_t wrapS, int32_t wrapT)
{
    m_wrapS = wrapS;
    m_wrapT = wrapT;
}

void Texture::SetFilters(int32_t minFilter, int32_t magFilter)
{
    m_minFilter = minFilter;
    m_magFilter = magFilter;
}

void Texture::SetOffset(const vec2& offset)
{
    m_offsetU = offset.x;
    m_offsetV = offset.y;
}

void Texture::SetScale(const vec2& scale)
{
    m_scaleU = scale.x;
    m_scaleV = scale.y;
}

void Texture::SetAngle(float degrees)
{
    m_angle = WrapAngle360(degrees);
}

void Texture::CopySettings(const Texture& other)
{
    m_kind = other.m_kind;
    m_wrapS = other.m_wrapS;
    m_wrapT = other.m_wrapT;
    m_minFilter = other.m_minFilter;
    m_magFilter = other.m_magFilter;
    m_borderColor = other.m_borderColor;
    m_offsetU = other.m_offsetU;
    m_offsetV = other.m_offsetV;
    m_angle = WrapAngle360(other.m_angle);
    m_scaleU = other.m_scaleU;
    m_scaleV = other.m_scaleV;
    // m_preview is a unique_ptr, so the copy needs a pixmap of its own; an absent preview stays
    // absent.
    m_preview = other.m_preview ? std::make_unique<QPixmap>(*other.m_preview) : nullptr;
}

// ---- Files ---------------------------------------------------------------------------

void Texture::Write(FILE* file) const
{
    WriteString(file, GetFilePath());
    WriteI32(file, m_kind);
    WriteI32(file, m_wrapS);
    WriteI32(file, m_wrapT);
    WriteI32(file, m_minFilter);
    WriteI32(file, m_magFilter);
    for (float channel : m_borderColor)
        WriteF32(file, channel);
    WriteF32(file, m_offsetU);
    WriteF32(file, m_offsetV);
    WriteF32(file, m_scaleU);
    WriteF32(file, m_scaleV);
    WriteF32(file, m_angle);
}

QString Texture::MtlName(bool nameOnly, std::set<QString>& referencedFiles) const
{
    const QString fullPath = GetFilePath();
    // The set gets the full path even when only the bare name is written, so the caller still
    // knows which file is meant; duplicates collapse.
    referencedFiles.insert(fullPath);
    return nameOnly ? GetFileNameFromPath(fullPath) : fullPath;
}

void Texture::WriteMTLMaps(FILE* file, bool withBump, bool nameOnly, std::set<QString>& referencedFiles) const
{
    // A slot without picture has no file to name.
    if (m_image == nullptr)
        return;
    const QString name = MtlName(nameOnly, referencedFiles);
    const QString fullPath = GetFilePath();
    switch (m_kind) {
    // Kinds with no case here, such as kNormalMap, write no line.
    case kBaseColor:
        WriteMtlLine(file, "map_Ka", name);
        WriteMtlLine(file, "map_Kd", name);
        break;
    case kDiffuse:
        WriteMtlLine(file, "map_Kd", fullPath);
        break;
    case kAmbient:
        WriteMtlLine(file, "map_Ka", name);
        break;
    case kSpecular:
        WriteMtlLine(file, "map_Ks", fullPath);
        break;
    case kOpacity:
        WriteMtlLine(file, "map_d", fullPath);
        break;
    default:
        break;
    }
    if (withBump && (m_kind == kBaseColor || m_kind == kDiffuse))
        WriteMTLBump(file, nameOnly, referencedFiles);
}

void Texture::WriteMTLBump(FILE* file, bool nameOnly, std::set<QString>& referencedFiles) const
{
    if (m_image == nullptr)
        return;
    const QString name = MtlName(nameOnly, referencedFiles);
    const QStringList pieces = name.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return;
    // For cloth.png the bump file is cloth_bump.png; the line is written only when that file is
    // found.
    const QString bumpName = pieces[0] + QStringLiteral("_bump.") + pieces[1];
    if (QFileInfo(bumpName).isFile())
        WriteMtlLine(file, "bump", bumpName);
}

}  // namespace Tandrel
