#include <GL/glew.h>

#include "Ingredient/Image.h"

#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/PictureDecoder.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/GL/NormalMapHelper.h"
#include "Ingredient/GL/PixelUnpackScope.h"
#include "Ingredient/GL/TextureColorChangeHelper.h"

#include <GL/glu.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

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

// Powers of two up to the GL limit take the mipmap levels from our own box
// filter over the threads; GLU builds the others, scaling them first. The
// filter gives GLU's bytes: each level pixel is the rounded mean of its 2 x 2
// pixels, or the mean of its pair cut down once one side is 1.
bool IsPowerOfTwoSide(int side)
{
    return side > 0 && (side & (side - 1)) == 0;
}

void HalveMipmapLevel(const uint8_t* from, int width, int height, int components, uint8_t* to)
{
    const int toWidth = std::max(1, width / 2);
    const int toHeight = std::max(1, height / 2);
    const size_t fromRow = static_cast<size_t>(width) * components;
    const size_t toRow = static_cast<size_t>(toWidth) * components;
    const size_t right = width > 1 ? static_cast<size_t>(components) : 0;
    const size_t below = height > 1 ? fromRow : 0;
    const bool both = width > 1 && height > 1;
#pragma omp parallel for schedule(static) if (toHeight >= 64)
    for (int row = 0; row < toHeight; ++row) {
        const uint8_t* top = from + static_cast<size_t>(row) * (below == 0 ? fromRow : 2 * fromRow);
        uint8_t* out = to + static_cast<size_t>(row) * toRow;
        for (int column = 0; column < toWidth; ++column) {
            const uint8_t* pixel = top + static_cast<size_t>(column) * (right == 0 ? components : 2 * components);
            for (int c = 0; c < components; ++c) {
                if (both)
                    out[c] = static_cast<uint8_t>(
                        (pixel[c] + pixel[c + right] + pixel[c + below] + pixel[c + below + right] + 2) / 4);
                else
                    out[c] = static_cast<uint8_t>((pixel[c] + pixel[c + right + below]) / 2);
            }
            out += components;
        }
    }
}

// Whether our box filter builds the levels of a picture of that geometry:
// powers of two up to the GL limit whose level-0 rows need no padding.
bool BoxFiltersMipmaps(int width, int height, int components)
{
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return IsPowerOfTwoSide(width) && IsPowerOfTwoSide(height) && width <= maxSide && height <= maxSide
           && (width * components) % 4 == 0;
}

// Uploads level 0 from the caller's rows and every smaller level down to 1 x
// 1 into the bound texture; inPlace writes into the levels it already has.
// The smaller levels are made in the scratch, which grows as needed.
void UploadBoxFilteredMipmaps(const uint8_t* pixels, int width, int height, int components, GLenum format,
                              bool inPlace, std::vector<uint8_t>& scratch)
{
    const auto upload = [&](int level, int levelWidth, int levelHeight, const uint8_t* levelPixels) {
        if (inPlace)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, levelWidth, levelHeight, format, GL_UNSIGNED_BYTE,
                            levelPixels);
        else
            glTexImage2D(GL_TEXTURE_2D, level, components, levelWidth, levelHeight, 0, format, GL_UNSIGNED_BYTE,
                         levelPixels);
    };
    upload(0, width, height, pixels);
    // The smaller levels are tight: the last ones are narrower than 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Two halves of the scratch take turns as source and target.
    const size_t halfBytes = static_cast<size_t>(std::max(1, width / 2)) * std::max(1, height / 2) * components;
    if (scratch.size() < 2 * halfBytes)
        scratch.resize(2 * halfBytes);
    const uint8_t* from = pixels;
    for (int level = 1; width > 1 || height > 1; ++level) {
        uint8_t* to = scratch.data() + (level % 2 == 1 ? 0 : halfBytes);
        HalveMipmapLevel(from, width, height, components, to);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        upload(level, width, height, to);
        from = to;
    }
}

// A texture of a picture let go, kept for the next picture of the same size
// and kind: a slider that makes a new picture at every step then writes into
// storage GL already has, instead of having new storage allocated and
// cleared at each step. A spare is used only in the context group it was
// made in, while that group lives.
struct SpareGLTexture {
    QPointer<QObject> group;
    GLuint name = 0;
    int width = 0;
    int height = 0;
    int components = 0;
};
constexpr size_t kMaxSpareGLTextures = 2;
// Scratch beyond this goes after the upload even during a run of steps.
constexpr size_t kMaxKeptScratchBytes = size_t{32} * 1024 * 1024;

// A spare of that geometry in the current group, taken out; 0 when none.
GLuint TakeSpareGLTexture(std::vector<SpareGLTexture>& spares, int width, int height, int components)
{
    // A group that is gone took its names with it.
    std::erase_if(spares, [](const SpareGLTexture& spare) { return spare.group.isNull(); });
    QObject* const group = CurrentGLContextGroup();
    const auto found = std::find_if(spares.begin(), spares.end(), [&](const SpareGLTexture& spare) {
        return group != nullptr && spare.group == group && spare.width == width && spare.height == height
               && spare.components == components;
    });
    if (found == spares.end())
        return 0;
    const GLuint name = found->name;
    spares.erase(found);
    return name;
}

// Deletes the spare's name when its group is current; otherwise the name
// stays with its group, which frees it when it goes.
void DeleteSpareGLTexture(const SpareGLTexture& spare)
{
    if (!spare.group.isNull() && spare.group == CurrentGLContextGroup())
        glDeleteTextures(1, &spare.name);
}

void KeepSpareGLTexture(std::vector<SpareGLTexture>& spares, GLuint name, int width, int height, int components)
{
    spares.push_back({CurrentGLContextGroup(), name, width, height, components});
    if (spares.size() <= kMaxSpareGLTextures)
        return;
    DeleteSpareGLTexture(spares.front());
    spares.erase(spares.begin());
}

}  // namespace

// A file decoded for a derived picture with what every step reads besides
// (the luminance, the equalized grey) and the buffer each step writes. The
// modification time tells a file changed on disk.
struct Image::DecodedSource {
    static constexpr size_t kMaxKeptBytes = size_t{64} * 1024 * 1024;

    QString path;
    QDateTime modified;
    std::shared_ptr<FIBITMAP> bitmap;
    // The depth of the picture as stored, before the decoder converted it.
    unsigned sourceBitsPerPixel = 0;
    std::vector<uint8_t> luminance;
    std::vector<uint8_t> equalizedGray;
    // Every byte the texture reads is written at each step: never cleared.
    std::vector<uint8_t> pixels;

    uint8_t* Pixels(size_t bytes)
    {
        if (pixels.size() < bytes)
            pixels.resize(bytes);
        return pixels.data();
    }
};

// What a run of steps keeps from one step for the next: the last file
// decoded while it is small enough, so that a slider making a new normal map
// or desaturation of one file at every step decodes the file once; the
// mipmap scratch; and the textures let go. It lives while a step scope does.
struct Image::StepKeep {
    int scopes = 0;
    std::shared_ptr<DecodedSource> source;
    std::vector<uint8_t> scratch;
    std::vector<SpareGLTexture> spares;
};

std::unique_ptr<Image::StepKeep>& Image::CurrentStepKeep()
{
    // Only the GL thread makes pictures.
    static std::unique_ptr<StepKeep> keep;
    return keep;
}

Image::StepScope::StepScope()
{
    std::unique_ptr<StepKeep>& keep = CurrentStepKeep();
    if (!keep)
        keep = std::make_unique<StepKeep>();
    ++keep->scopes;
}

Image::StepScope::~StepScope()
{
    std::unique_ptr<StepKeep>& keep = CurrentStepKeep();
    if (--keep->scopes > 0)
        return;
    for (const SpareGLTexture& spare : keep->spares)
        DeleteSpareGLTexture(spare);
    keep.reset();
}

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
    m_glTextureComponents = 0;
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

bool Image::IsSupportedSourceDepth(unsigned bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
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
    StepKeep* keep = CurrentStepKeep().get();
    const bool boxFiltered = BoxFiltersMipmaps(m_width, m_height, components);
    GLuint name = boxFiltered && keep != nullptr ? TakeSpareGLTexture(keep->spares, m_width, m_height, components) : 0;
    const bool inPlace = name != 0;
    if (!inPlace)
        glGenTextures(1, &name);
    if (name == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, name);
    // The pixels' rows are padded to 4 bytes, as FreeImage pads them.
    const PixelUnpackScope unpack(4);
    if (boxFiltered) {
        std::vector<uint8_t> ownScratch;
        std::vector<uint8_t>& scratch = keep != nullptr ? keep->scratch : ownScratch;
        UploadBoxFilteredMipmaps(static_cast<const uint8_t*>(pixels), m_width, m_height, components, format, inPlace,
                                 scratch);
        if (scratch.size() > kMaxKeptScratchBytes)
            std::vector<uint8_t>().swap(scratch);
    } else if (gluBuild2DMipmaps(GL_TEXTURE_2D, components, m_width, m_height, format, GL_UNSIGNED_BYTE, pixels)
               != 0) {
        glDeleteTextures(1, &name);
        return false;
    }
    m_glTexture = static_cast<int32_t>(name);
    m_glTextureComponents = boxFiltered ? components : 0;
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
    if (!IsSupportedSourceDepth(decoded.sourceBitsPerPixel)) {
        ShowInformationMessage(QCoreApplication::translate(
            "Image", "Failed to load the image file. Unsupported bit depth image file(48-bit color or 64-bit color)."));
        return false;
    }
    ReadBitmapInfo(decoded.bitmap.get());
    if (m_BPP == 32)
        return BuildTexture(FreeImage_GetBits(decoded.bitmap.get()), 4, GL_BGRA);
    return BuildTexture(FreeImage_GetBits(decoded.bitmap.get()), 3, GL_BGR);
}

std::shared_ptr<Image::DecodedSource> Image::DecodeOwnFile(const char* operation) const
{
    StepKeep* keep = CurrentStepKeep().get();
    if (keep != nullptr && keep->source && keep->source->modified == m_modified && keep->source->path == m_path)
        return keep->source;
    PictureDecoder::Result decoded = PictureDecoder::DecodeFile(m_path, PictureDecoder::Detection::ContentThenName);
    switch (decoded.status) {
    case PictureDecoder::Status::Decoded: {
        auto source = std::make_shared<DecodedSource>();
        source->path = m_path;
        source->modified = m_modified;
        source->sourceBitsPerPixel = decoded.sourceBitsPerPixel;
        source->bitmap.reset(decoded.bitmap.release(), FreeImageBitmapDeleter());
        const size_t bytes = size_t{FreeImage_GetPitch(source->bitmap.get())} * FreeImage_GetHeight(source->bitmap.get());
        if (keep != nullptr) {
            // The old one goes first: two large pictures are not held at once.
            keep->source.reset();
            if (bytes <= DecodedSource::kMaxKeptBytes)
                keep->source = source;
        }
        return source;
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
    const std::shared_ptr<DecodedSource> source = DecodeOwnFile("SetNormalMap");
    if (!source)
        return false;
    FIBITMAP* decoded = source->bitmap.get();
    ReadBitmapInfo(decoded);
    const int32_t width = ToInt32(FreeImage_GetWidth(decoded));
    const int32_t height = ToInt32(FreeImage_GetHeight(decoded));
    if (source->luminance.empty()) {
        // A 24-bit picture is read as it is; only others are converted.
        const FreeImageBitmap converted(FreeImage_GetBPP(decoded) == 24 ? nullptr : FreeImage_ConvertTo24Bits(decoded));
        FIBITMAP* rgb = converted ? converted.get() : decoded;
        if (FreeImage_GetBPP(rgb) != 24) {
            std::fputs("Image::SetNormalMap: Image Loading Error!!\n", stderr);
            return false;
        }
        source->luminance = NormalMapHelper::LuminanceOf(FreeImage_GetBits(rgb), FreeImage_GetPitch(rgb), 3, width,
                                                         height);
    }
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t* map = source->Pixels(pixelCount * 4);
    NormalMapHelper::OpaqueMapOfLuminance(source->luminance.data(), intensity, width, height, map);
    if (!BuildTexture(map, 4, GL_BGRA))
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
    const std::shared_ptr<DecodedSource> source = DecodeOwnFile("SetTextureColor");
    if (!source)
        return false;
    if (!IsSupportedSourceDepth(source->sourceBitsPerPixel)) {
        std::fprintf(stderr, "Image::SetTextureColor: m_BPP(=%u) is not applicable !!\n", source->sourceBitsPerPixel);
        return false;
    }

    // The decoder hands on 24 or 32 bits only.
    FIBITMAP* used = source->bitmap.get();
    ReadBitmapInfo(used);

    const size_t size = static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height);
    const uint8_t* bits = FreeImage_GetBits(used);
    uint8_t* result = source->Pixels(size);
    // Only white without "keep" changes the picture; any other colour shows it as it is.
    const bool toGray = red == 255 && green == 255 && blue == 255 && last == 0 && (m_BPP == 24 || m_BPP == 32);
    if (toGray && source->equalizedGray.empty()) {
        const TextureColorChangeHelper helper(bits, result, static_cast<int32_t>(size), m_width, m_height, m_pitch,
                                              m_BPP);
        source->equalizedGray = helper.EqualizedGrayPlane();
    }
    if (toGray && !source->equalizedGray.empty())
        TextureColorChangeHelper::ApplyGrayCurve(source->equalizedGray.data(), bits, result, m_width, m_height,
                                                 m_pitch, m_BPP == 32, intensity, grayCoefficient);
    else
        std::memcpy(result, bits, size);
    // FreeImage's rows are padded to 4 bytes, as the upload reads them.
    if (!BuildTexture(result, m_BPP == 32 ? 4 : 3, m_BPP == 32 ? GL_BGRA : GL_BGR))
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
        if (StepKeep* keep = CurrentStepKeep().get(); keep != nullptr && m_glTextureComponents > 0) {
            KeepSpareGLTexture(keep->spares, name, m_width, m_height, m_glTextureComponents);
        } else {
            glDeleteTextures(1, &name);
            glFinish();
        }
    }
    m_glTexture = -1;
    m_glTextureComponents = 0;
}

}  // namespace Tandrel
