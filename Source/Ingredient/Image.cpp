#include <GL/glew.h>

#include "Ingredient/Image.h"

#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/PictureDecoder.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/NormalMapHelper.h"
#include "Ingredient/PixelUnpackScope.h"
#include "Ingredient/TextureColorChangeHelper.h"

#include <GL/glu.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Tandrel {

namespace {

constexpr unsigned kRedMask = 0xFF0000;
constexpr unsigned kGreenMask = 0xFF00;
constexpr unsigned kBlueMask = 0xFF;

// The dots per metre one resolution tag gives in the unit of the picture; 0
// when the tag gives none.
int32_t DotsPerMetreFromTag(FITAG* tag, int unit)
{
    if (tag == nullptr || FreeImage_GetTagType(tag) != FIDT_RATIONAL || FreeImage_GetTagCount(tag) < 1
        || FreeImage_GetTagLength(tag) < 2 * sizeof(DWORD) || FreeImage_GetTagValue(tag) == nullptr)
        return 0;
    DWORD rational[2] = {0, 0};
    std::memcpy(rational, FreeImage_GetTagValue(tag), sizeof(rational));
    const uint32_t numerator = rational[0];
    const uint32_t denominator = rational[1];
    if (numerator == 0 || denominator == 0)
        return 0;
    constexpr auto kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    double value = 0.0;
    switch (unit) {
    case 2:  // inches
        value = std::trunc((numerator - 0.005) * 100.0 / 2.54 / denominator);
        break;
    case 3:  // centimetres, in 32-bit unsigned arithmetic as stored
        value = static_cast<uint32_t>(numerator * 100u) / denominator;
        break;
    default:
        value = numerator / denominator;
        break;
    }
    return value > 0.0 && value <= kMax ? static_cast<int32_t>(value) : 0;
}

// The unit of the resolution tags; -1 when the picture names none.
int ResolutionUnit(FIBITMAP* bitmap)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", &tag) || tag == nullptr
        || FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) < 1
        || FreeImage_GetTagValue(tag) == nullptr)
        return -1;
    WORD unit = 0;
    std::memcpy(&unit, FreeImage_GetTagValue(tag), sizeof(unit));
    return unit;
}

int32_t ToInt32(unsigned value)
{
    return value <= static_cast<unsigned>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(value) : 0;
}

// The last file decoded for a derived picture, while it is small enough: a
// slider that makes a new normal map or desaturation of one file at every
// step decodes the file once, not at every step. The modification time
// tells a file changed on disk.
struct DerivedSourcePicture {
    static constexpr size_t kMaxKeptBytes = size_t{64} * 1024 * 1024;

    QString path;
    QDateTime modified;
    std::shared_ptr<FIBITMAP> bitmap;
};

DerivedSourcePicture& KeptDerivedSource()
{
    static DerivedSourcePicture kept;
    return kept;
}

}  // namespace

Image::Image() = default;

Image::~Image()
{
    ReleaseGLTexture();
}

void Image::ResetState()
{
    m_width = 0;
    m_height = 0;
    m_BPP = 0;
    m_pitch = 0;
    m_glTexture = -1;
    m_colorAdjusted = false;
    m_adjustIntensity = 0;
    m_adjustGrayCoefficient = 0;
    m_normalMap = false;
    m_normalMapIntensity = 0;
}

bool Image::RefreshFileIdentity(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return false;
    m_path = info.absoluteFilePath();
    m_modified = info.lastModified();
    return true;
}

void Image::SetFile(const QString& absolutePath, const QDateTime& modified)
{
    m_path = absolutePath;
    m_modified = modified;
}

void Image::ReadResolution(FIBITMAP* bitmap, int32_t& dotsPerMetreX, int32_t& dotsPerMetreY)
{
    dotsPerMetreX = 0;
    dotsPerMetreY = 0;
    FITAG* xTag = nullptr;
    if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "XResolution", &xTag) && xTag != nullptr) {
        FITAG* yTag = nullptr;
        FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "YResolution", &yTag);
        const int unit = ResolutionUnit(bitmap);
        if (unit >= 0) {
            dotsPerMetreX = DotsPerMetreFromTag(xTag, unit);
            dotsPerMetreY = DotsPerMetreFromTag(yTag, unit);
        }
    }
    // A tag that gives nothing usable falls back to the picture's own value.
    if (dotsPerMetreX == 0)
        dotsPerMetreX = ToInt32(FreeImage_GetDotsPerMeterX(bitmap));
    if (dotsPerMetreY == 0)
        dotsPerMetreY = ToInt32(FreeImage_GetDotsPerMeterY(bitmap));
}

void Image::ReadBitmapInfo(FIBITMAP* bitmap)
{
    m_width = ToInt32(FreeImage_GetWidth(bitmap));
    m_height = ToInt32(FreeImage_GetHeight(bitmap));
    m_BPP = ToInt32(FreeImage_GetBPP(bitmap));
    m_pitch = ToInt32(FreeImage_GetPitch(bitmap));
    ReadResolution(bitmap, m_dotsPerMetreX, m_dotsPerMetreY);
    if (m_dotsPerMetreX == 0)
        m_dotsPerMetreX = kDefaultDotsPerMetre;
    if (m_dotsPerMetreY == 0)
        m_dotsPerMetreY = kDefaultDotsPerMetre;
}

std::vector<uint8_t> Image::PackBitmapRows(FIBITMAP* bitmap)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> packed(rowBytes * height);
    for (unsigned row = 0; row < height; ++row)
        std::memcpy(packed.data() + row * rowBytes, FreeImage_GetScanLine(bitmap, static_cast<int>(row)), rowBytes);
    return packed;
}

bool Image::BuildTexture(const void* pixels, int components, unsigned format)
{
    if (!HasCurrentGLContext())
        return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, name);
    // The pixels' rows are padded to 4 bytes, as FreeImage pads them.
    const PixelUnpackScope unpack(4);
    if (gluBuild2DMipmaps(GL_TEXTURE_2D, components, m_width, m_height, format, GL_UNSIGNED_BYTE, pixels) != 0) {
        glDeleteTextures(1, &name);
        return false;
    }
    m_glTexture = static_cast<int32_t>(name);
    return true;
}

bool Image::Load(const QString& path)
{
    ReleaseGLTexture();
    ResetState();
    if (GetFileExtension(path) == QLatin1String("ai")) {
        std::fputs("Image Load:: error. trying to use ai file format", stderr);
        return false;
    }
    if (!RefreshFileIdentity(path))
        return false;
    const PictureDecoder::Result decoded = PictureDecoder::DecodeFile(m_path, PictureDecoder::Detection::Content);
    if (!decoded) {
        // What the user can do something about is explained; a missing,
        // unrecognised or damaged file fails silently.
        if (decoded.status == PictureDecoder::Status::TooLarge || decoded.status == PictureDecoder::Status::Unreadable)
            ShowInformationMessage(decoded.message);
        return false;
    }
    ReadBitmapInfo(decoded.bitmap.get());
    if (m_BPP == 32)
        return BuildTexture(FreeImage_GetBits(decoded.bitmap.get()), 4, GL_BGRA);
    return BuildTexture(FreeImage_GetBits(decoded.bitmap.get()), 3, GL_BGR);
}

std::shared_ptr<FIBITMAP> Image::DecodeOwnFile(const char* operation) const
{
    DerivedSourcePicture& kept = KeptDerivedSource();
    if (kept.bitmap && kept.modified == m_modified && kept.path == m_path)
        return kept.bitmap;
    PictureDecoder::Result decoded = PictureDecoder::DecodeFile(m_path, PictureDecoder::Detection::ContentThenName);
    switch (decoded.status) {
    case PictureDecoder::Status::Decoded: {
        std::shared_ptr<FIBITMAP> bitmap(decoded.bitmap.release(), FreeImageBitmapDeleter());
        const size_t bytes = size_t{FreeImage_GetPitch(bitmap.get())} * FreeImage_GetHeight(bitmap.get());
        if (bytes <= DerivedSourcePicture::kMaxKeptBytes)
            kept = {m_path, m_modified, bitmap};
        return bitmap;
    }
    case PictureDecoder::Status::UnknownFormat:
        std::fprintf(stderr, "Image::%s: Unsupported Image File Type (%s)\n", operation,
                     QFile::encodeName(m_path).constData());
        break;
    case PictureDecoder::Status::TooLarge:
    case PictureDecoder::Status::Unreadable:
        std::fprintf(stderr, "Image::%s: %s\n", operation, decoded.message.toLocal8Bit().constData());
        break;
    default:
        std::fprintf(stderr, "Image::%s: Image Loading Error!!\n", operation);
        break;
    }
    return nullptr;
}

bool Image::SetNormalMap(int intensity)
{
    ReleaseGLTexture();
    ResetState();
    if (!RefreshFileIdentity(m_path))
        return false;
    const std::shared_ptr<FIBITMAP> decoded = DecodeOwnFile("SetNormalMap");
    if (!decoded)
        return false;
    ReadBitmapInfo(decoded.get());
    // A 24-bit picture is read as it is; only others are converted.
    const FreeImageBitmap converted(FreeImage_GetBPP(decoded.get()) == 24 ? nullptr
                                                                           : FreeImage_ConvertTo24Bits(decoded.get()));
    FIBITMAP* rgb = converted ? converted.get() : decoded.get();
    if (FreeImage_GetBPP(rgb) != 24) {
        std::fputs("Image::SetNormalMap: Image Loading Error!!\n", stderr);
        return false;
    }
    const std::vector<uint8_t> packed = PackBitmapRows(rgb);
    const int32_t width = ToInt32(FreeImage_GetWidth(rgb));
    const int32_t height = ToInt32(FreeImage_GetHeight(rgb));
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);

    // Every byte is written below: no need to clear them first.
    const std::unique_ptr<uint8_t[]> withAlpha(new uint8_t[pixelCount * 4]);
    {
        NormalMapHelper helper(0, 3);
        const uint8_t* map = helper.Generate(packed.data(), intensity, width, height, 24, 3);
        if (map == nullptr)
            return false;
        for (size_t k = 0; k < pixelCount; ++k) {
            std::memcpy(withAlpha.get() + k * 4, map + k * 3, 3);
            withAlpha[k * 4 + 3] = 255;
        }
    }
    if (!BuildTexture(withAlpha.get(), 4, GL_BGRA))
        return false;
    m_normalMap = true;
    m_normalMapIntensity = intensity;
    return true;
}

bool Image::SetTextureColor(int red, int green, int blue, int intensity, int grayCoefficient, int last)
{
    ReleaseGLTexture();
    ResetState();
    if (!RefreshFileIdentity(m_path))
        return false;
    const std::shared_ptr<FIBITMAP> decoded = DecodeOwnFile("SetTextureColor");
    if (!decoded)
        return false;

    // The decoder hands on 24 or 32 bits only.
    FIBITMAP* used = decoded.get();
    ReadBitmapInfo(used);

    const int32_t size = m_pitch * m_height;
    const uint8_t* source = FreeImage_GetBits(used);
    std::vector<uint8_t> result(source, source + size);
    {
        TextureColorChangeHelper helper(source, result.data(), size, m_width, m_height, m_pitch, m_BPP);
        helper.ChangeColor(red, green, blue, intensity, grayCoefficient, last != 0);
        helper.Release();
    }
    bool built = false;
    if (m_BPP == 32) {
        built = BuildTexture(result.data(), 4, GL_BGRA);
    } else {
        const FreeImageBitmap wrapped(FreeImage_ConvertFromRawBits(result.data(), m_width, m_height, m_pitch, 24,
                                                                   kRedMask, kGreenMask, kBlueMask, FALSE));
        built = wrapped && BuildTexture(FreeImage_GetBits(wrapped.get()), 3, GL_BGR);
    }
    if (!built)
        return false;
    m_colorAdjusted = true;
    m_adjustIntensity = intensity;
    m_adjustGrayCoefficient = grayCoefficient;
    return true;
}

void Image::SaveTexture(const QString& path)
{
    if (m_glTexture < 0 || !HasCurrentGLContext())
        return;
    GLenum format = 0;
    switch (m_BPP) {
    case 8:
        format = GL_LUMINANCE;
        break;
    case 24:
        format = GL_BGR;
        break;
    case 32:
        format = GL_BGRA;
        break;
    default:
        return;
    }
    const int bytesPerPixel = m_BPP / 8;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_glTexture));
    // The mipmap builder scales pictures to powers of two, so level 0 may be
    // larger than the picture: size the buffer by what GL holds.
    GLint levelWidth = 0;
    GLint levelHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelHeight);
    if (levelWidth <= 0 || levelHeight <= 0)
        return;
    std::vector<uint8_t> pixels(static_cast<size_t>(levelWidth) * static_cast<size_t>(levelHeight) * bytesPerPixel);
    // The rows are read packed: without alignment 1 GL pads them to 4 bytes
    // and writes past the buffer.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);

    FreeImageBitmap bitmap(FreeImage_ConvertFromRawBits(pixels.data(), levelWidth, levelHeight,
                                                        levelWidth * bytesPerPixel, static_cast<unsigned>(m_BPP),
                                                        kRedMask, kGreenMask, kBlueMask, FALSE));
    if (bitmap && (levelWidth != m_width || levelHeight != m_height) && m_width > 0 && m_height > 0)
        bitmap.reset(FreeImage_Rescale(bitmap.get(), m_width, m_height, FILTER_BILINEAR));
    if (!bitmap)
        return;
    FreeImage_Save(FIF_PNG, bitmap.get(), QFile::encodeName(path).constData(), 0);
}

void Image::ReleaseGLTexture()
{
    if (m_glTexture < 0)
        return;
    // Without a current context the name went with its context.
    if (HasCurrentGLContext()) {
        const GLuint name = static_cast<GLuint>(m_glTexture);
        glDeleteTextures(1, &name);
        glFinish();
    }
    m_glTexture = -1;
}

}  // namespace Tandrel
