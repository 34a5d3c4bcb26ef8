/*
 * Finds, loads and re-reads the document's pictures, and writes stitch strips made from a picture
 * file. A lookup makes the path absolute, reads the file's present modification time and walks the
 * library for an image with the same pair and the wanted kind. FindOrLoad appends a new image when
 * that finds nothing or when a separate one is asked for. New images go to the end and reloads
 * happen in place, so indexes handed out earlier keep naming the same images. The stitch functions
 * work on files and add no image to the library.
 */
#include "Ingredient/ImageLibrary.h"

#include "Common/PathUtility.h"
#include "Common/PictureDecoder.h"
#include "Common/FreeImageBitmap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Tandrel {

const QString ImageFileDialogPatterns = QStringLiteral(
    "*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng *.jng *.dds *.hdr *.koa *.lbm *.iff "
    "*.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm *.sgi *.g3 *.exr *j2k *.jp2 *.pfm *.pict *.pct");

namespace {

// Both parts must match: with the path alone, an image made before the file was changed would pass
// for one of the new content.
bool SameFile(const Image& image, const QString& absolutePath, const QDateTime& modified)
{
    return image.GetPath().compare(absolutePath, Qt::CaseInsensitive) == 0 && image.GetModified() == modified;
}

// A plain search ignores the key, a normal map compares key[0] only and a colour change needs both
// values equal. An unknown kind matches nothing.
bool MatchesKind(const Image& image, int kind, const std::array<int, 2>& key)
{
    switch (kind) {
    case ImageLibrary::kPlain:
        return image.IsPlain();
    case ImageLibrary::kColorAdjusted:
        return image.IsColorAdjusted() && image.GetAdjustIntensity() == key[0]
               && image.GetAdjustGrayCoefficient() == key[1];
    case ImageLibrary::kNormalMap:
        return image.IsNormalMap() && image.GetNormalMapIntensity() == key[0];
    default:
        return false;
    }
}

bool IsExistingFile(const QFileInfo& info)
{
    return info.exists() && info.isFile();
}

// Generated strips larger than this come from a damaged resolution, not from
// a stitch: refuse them instead of allocating gigabytes.
constexpr float kMaxStitchPixels = 65536.0f;

}  // namespace

int ImageLibrary::Find(const QString& path, int kind, const std::array<int, 2>& key) const
{
    // A file that is gone gives -1 even while an image of it is still in the library, as there is
    // no present modification time to compare.
    const QFileInfo info(path);
    if (path.isEmpty() || !IsExistingFile(info))
        return -1;
    const QString absolutePath = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    for (size_t i = 0; i < size(); ++i) {
        const Image* image = (*this)[i];
        if (image != nullptr && SameFile(*image, absolutePath, modified) && MatchesKind(*image, kind, key))
            return static_cast<int>(i);
    }
    return -1;
}

int ImageLibrary::FindOrLoad(const QString& path, bool forceNew)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !IsExistingFile(info))
        return -1;
    if (!forceNew) {
        const int found = Find(path, kPlain, {0, 0});
        if (found >= 0)
            return found;
    }
    // The image stays out of the library until it has a texture, so a failed load destroys it here
    // and leaves the list as it was.
    auto image = std::make_unique<Image>();
    if (!image->Load(path) || image->GetGLTexture() < 0)
        return -1;
    push_back(image.release());
    return static_cast<int>(size()) - 1;
}

// No search is made, so two calls for one file append two images. Until SetNormalMap or
// SetTextureColor marks the new image, Find takes it for a plain one.
int ImageLibrary::AddForDerivedPicture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !IsExistingFile(info))
        return -1;
    auto image = std::make_unique<Image>();
    image->SetFile(info.absoluteFilePath(), info.lastModified());
    push_back(image.release());
    return static_cast<int>(size()) - 1;
}

void ImageLibrary::ReloadChanged(std::vector<Image*>& changed)
{
    for (Image* image : *this) {
        if (image == nullptr)
            continue;
        const QFileInfo info(image->GetPath());
        if (image->GetPath().isEmpty() || !IsExistingFile(info) || info.lastModified() == image->GetModified())
            continue;
        // The same Image object is filled again, so pointers and indexes held elsewhere now lead
        // to the new content. After a failed Load the image is still listed, but without a GL
        // texture.
        image->ReleaseGLTexture();
        image->Load(image->GetPath());
        changed.push_back(image);
    }
}

// The values are part of the name, so each combination gets its own file: "red.jpg" with 3, 1 and
// 0.5 becomes "Generated/red.  Length 3 Space 1 Thick 0.5.jpg". Values that agree in six
// significant digits share a name.
QString MakeGeneratedStitchImagePath(const QString& sourcePath, float length, float space, float thickness)
{
    const QFileInfo source(sourcePath);
    const QString folder = source.absolutePath() + QStringLiteral("/Generated/");
    if (!FolderExists(folder))
        MakeFolder(folder);
    const auto number = [](float value) { return QString::number(value, 'g', 6); };
    return folder + source.completeBaseName() + QStringLiteral(". ") + QStringLiteral(" Length ") + number(length)
           + QStringLiteral(" Space ") + number(space) + QStringLiteral(" Thick ") + number(thickness)
           + QStringLiteral(".") + source.suffix();
}

bool ImageLibrary::GenerateStitchImage(const QString& sourcePath, const QString& targetPath, float length, float space,
                                       float thickness)
{
    // The negated comparisons also refuse NaN, which would pass a plain "length <= 0" test.
    if (!(length > 0.0f) || !(space >= 0.0f) || !(thickness > 0.0f))
        return false;
    const QFileInfo sourceInfo(sourcePath);
    if (sourcePath.isEmpty() || !IsExistingFile(sourceInfo))
        return false;
    const QString absolutePath = sourceInfo.absoluteFilePath();
    PictureDecoder::Result source =
        PictureDecoder::DecodeFile(absolutePath, PictureDecoder::Detection::ContentThenName);
    if (source.status == PictureDecoder::Status::UnknownFormat) {
        std::fprintf(stderr, "ImageLibrary::GenerateStitchImage:: Unsupported Image File Type (%s)\n",
                     QFile::encodeName(absolutePath).constData());
        return false;
    }
    if (!source)
        return false;
    // Only the bitmap is moved out; source.sourceBitsPerPixel is still read further down.
    const FreeImageBitmap decoded = std::move(source.bitmap);

    int32_t dotsPerMetreX = 0;
    int32_t dotsPerMetreY = 0;
    Image::ReadResolution(decoded.get(), dotsPerMetreX, dotsPerMetreY);
    // At 2834 dots per metre a length of 3 mm gives 2834 * 3 / 1000 * 10 = 85.02 pixels, a space
    // of 1 mm 28.34 and a thickness of 0.5 mm 14.17. The casts below cut these to 85, 28 and 14,
    // and the strip becomes 113 pixels wide.
    const float lengthPixels = static_cast<float>(dotsPerMetreX) * length / 1000.0f * 10.0f;
    const float thicknessExact = static_cast<float>(dotsPerMetreY) * thickness / 1000.0f * 10.0f;
    const float spaceExact = static_cast<float>(dotsPerMetreX) * space / 1000.0f * 10.0f;
    // This comes before the casts because converting a float that does not fit an int is
    // undefined. NaN and infinity fail the negated comparisons too.
    if (!(lengthPixels + spaceExact < kMaxStitchPixels) || !(thicknessExact < kMaxStitchPixels))
        return false;
    const int thicknessPixels = static_cast<int>(thicknessExact);
    const int spacePixels = static_cast<int>(spaceExact);
    const int scaledWidth = static_cast<int>(lengthPixels);
    const int width = static_cast<int>(static_cast<float>(spacePixels) + lengthPixels);
    // A picture without a resolution of its own gives no pixels at all.
    if (scaledWidth <= 0 || thicknessPixels <= 0 || width <= 0)
        return false;

    if (!Image::IsSupportedSourceDepth(source.sourceBitsPerPixel)) {
        std::fprintf(stderr, "ImageLibrary::GenerateStitchImage: m_BPP(=%u) is not applicable !!\n",
                     source.sourceBitsPerPixel);
        return false;
    }

    FreeImageBitmap scaled(FreeImage_Rescale(decoded.get(), scaledWidth, thicknessPixels, FILTER_BILINEAR));
    if (!scaled)
        return false;
    // The rows are copied as raw bytes below, which needs whole pixels of 3 or 4 bytes.
    const unsigned depth = FreeImage_GetBPP(scaled.get());
    if (depth != 24 && depth != 32)
        return false;
    const size_t bytesPerPixel = depth / 8;

    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // For the 113-pixel strip at 24 bits a row has 339 bytes: 84 of gap and 255 of picture. Both
    // minimums keep the copy inside its row should rounding make the parts longer than the whole.
    const size_t gapBytes = std::min(rowBytes, static_cast<size_t>(spacePixels) * bytesPerPixel);
    const size_t scaledRowBytes =
        std::min(static_cast<size_t>(FreeImage_GetWidth(scaled.get())) * bytesPerPixel, rowBytes - gapBytes);
    // The zero fill is the gap itself: black, and at 32 bits fully transparent as well.
    std::vector<uint8_t> strip(rowBytes * static_cast<size_t>(thicknessPixels), 0);
    for (int row = 0; row < thicknessPixels; ++row)
        std::memcpy(strip.data() + row * rowBytes + gapBytes, FreeImage_GetScanLine(scaled.get(), row), scaledRowBytes);

    // The strip has no row padding, so its pitch is rowBytes. FALSE means the bottom row comes
    // first, the order in which FreeImage_GetScanLine delivered the rows.
    FreeImageBitmap result(FreeImage_ConvertFromRawBits(strip.data(), width, thicknessPixels,
                                                        static_cast<int>(rowBytes), depth, 0xFF0000, 0xFF00, 0xFF,
                                                        FALSE));
    if (result && depth == 32)
        result.reset(FreeImage_ConvertTo32Bits(result.get()));
    if (!result)
        return false;
    // The content is PNG whatever suffix targetPath has; a name from MakeGeneratedStitchImagePath
    // keeps the source's suffix.
    return FreeImage_Save(FIF_PNG, result.get(), QFile::encodeName(targetPath).constData(), 0) != FALSE;
}

bool CopyImageFilesToFolder(const QString& folder, const std::set<Image*>& images)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    const QString folderPath = QFileInfo(folder).absoluteFilePath();
    for (Image* image : images) {
        if (image == nullptr)
            continue;
        const QFileInfo source(image->GetPath());
        if (image->GetPath().isEmpty() || !IsExistingFile(source))
            continue;
        const QString target = folderPath + QStringLiteral("/") + source.fileName();
        if (!QFileInfo::exists(target))
            QFile::copy(source.absoluteFilePath(), target);
        // The image takes the copy's own modification time, not the source's, because Find
        // compares that time with the file at the new path.
        const QFileInfo copy(target);
        // A copy that could not be made leaves the image on its own file.
        if (IsExistingFile(copy))
            image->SetFile(copy.absoluteFilePath(), copy.lastModified());
    }
    return true;
}

}  // namespace Tandrel
