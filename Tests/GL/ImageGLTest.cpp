/*
 * Loads small written pictures into GL textures through Image, derives normal maps and colour
 * changes from them, and shares the results through ImageLibrary. Data runs from a file in the
 * fixture's folder to a texture, and often back: the bytes read from GL are compared with the ones
 * written, or with bytes the helper classes compute apart from Image. GL state is shared by the
 * whole context, so code here that changes pack or unpack settings puts the standard values back
 * before the next check. Failures are told apart by where they speak: a message box collected in
 * m_messages, captured stderr, or silence. The library tests use the same fixture with a library
 * of their own, whose indexes follow the order of loading.
 */
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"

#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/NormalMapHelper.h"
#include "Ingredient/Texture.h"
#include "Ingredient/GL/TextureColorChangeHelper.h"

#include <GL/glu.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <string>

// The heap's own count of the bytes it hands out: the sanitizer's allocator
// replaces the C library's under the sanitizers.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TANDREL_TEST_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TANDREL_TEST_SANITIZED_HEAP)
// GCC announces the address sanitizer by this macro and Clang by __has_feature. The second test is
// skipped once the first has defined the name, so it is never defined twice.
#define TANDREL_TEST_SANITIZED_HEAP 1
#endif
#ifdef TANDREL_TEST_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace Tandrel {
namespace {

using Bytes = std::vector<uint8_t>;

// The helpers need nothing from the fixture object, so they are static. Touch returns void because
// a fatal gtest assertion can only stand in a void function; when one fails it leaves the helper,
// not the test that called it.
class ImageGLTest : public Tandrel::Test::MaterialsGLFixture {
protected:
    // Level 0 of a GL texture, rows packed.
    static Bytes ReadTexture(int32_t name, GLenum format, int width, int height, int bytesPerPixel)
    {
        Bytes pixels(static_cast<size_t>(width) * height * bytesPerPixel);
        // The texture stays bound to GL_TEXTURE_2D after the call, so a caller that goes on
        // working with another texture has to bind it again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
        // The buffer holds rows without padding. A row of two BGR pixels is 6 bytes; under the
        // standard alignment of 4 GL would write 8 for it, moving the next row and running past
        // the end of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
        // 4 is GL's initial value, which other readers of textures may count on.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return pixels;
    }

    // Moves the file's modification time, as saving it again would.
    static void Touch(const QString& path, int seconds)
    {
        QFile file(path);
        // A file time can only be set on an open file. ReadWrite does not truncate, so the
        // picture's bytes stay as they were and only the time differs.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Counted from the file's own time and not from the clock, so the time differs by the
        // given seconds however quickly the test runs.
        ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(seconds), QFileDevice::FileModificationTime));
    }
};

// A 4 x 2 picture stored at the depth: palettes below 8 bits and 16-bit
// pixels as BMP, 16 bits a channel as PNG.
void ImageGLWriteDepthPicture(const QString& path, int bits)
{
    // 48 and 64 bits are three and four channels of 16 bits each, which the PNG branch covers. The
    // depths left for the last branch are 8, 24 and 32.
    if (bits >= 48) {
        ASSERT_TRUE(Tandrel::Test::WriteDeepPicture(path, 4, 2, bits));
    } else if (bits < 8 || bits == 16) {
        // The pixels stay as the allocation leaves them: the tests that use these depths look at
        // whether the file is accepted, not at its colours.
        const FreeImageBitmap bitmap(FreeImage_Allocate(4, 2, bits));
        ASSERT_TRUE(FreeImage_Save(FIF_BMP, bitmap.get(), QFile::encodeName(path).constData(), 0));
    } else {
        ASSERT_TRUE(Tandrel::Test::WritePicture(path, 4, 2, bits, Tandrel::Test::Uniform({10, 20, 30, 40})));
    }
}

// Compared as a whole with the text in the box, so a change of wording in the loader has to be
// made here as well.
const char kImageGLUnsupportedDepthText[] =
    "Failed to load the image file. Unsupported bit depth image file(48-bit color or 64-bit color).";

TEST_F(ImageGLTest, LoadsEightToThirtyTwoBitPicturesAndRefusesOtherDepths)
{
    // One file per depth; the name is also the trace shown when a check fails.
    struct Case {
        const char* name;
        int bits;
        int expectedBits;  // 0: refused
    };
    // The expected depth is that of the loaded picture, not of the file: 8 and 16 bits become 24,
    // while 32 keeps its fourth channel. Depths below 8 are refused just as those above 32 are.
    const Case cases[] = {{"depth1.bmp", 1, 0},    {"depth4.bmp", 4, 0},    {"depth8.png", 8, 24},
                          {"depth16.bmp", 16, 24}, {"depth24.png", 24, 24}, {"depth32.png", 32, 32},
                          {"depth48.png", 48, 0},  {"depth64.png", 64, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QString::fromLatin1(c.name));
        ImageGLWriteDepthPicture(path, c.bits);
        // Without this the count of one message below would include the boxes of earlier refused
        // depths.
        m_messages.Clear();
        Image image;
        if (c.expectedBits == 0) {
            EXPECT_FALSE(image.Load(path));
            EXPECT_EQ(image.GetGLTexture(), -1);
            // Fatal, because the next line reads the first message and there may be none.
            ASSERT_EQ(m_messages.Messages().size(), 1u);
            EXPECT_EQ(m_messages.Messages()[0].text, QLatin1String(kImageGLUnsupportedDepthText));
            continue;
        }
        ASSERT_TRUE(image.Load(path));
        EXPECT_GE(image.GetGLTexture(), 0);
        EXPECT_EQ(image.GetBPP(), c.expectedBits);
        EXPECT_EQ(image.GetWidth(), 4);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetPath(), QFileInfo(path).absoluteFilePath());
        EXPECT_TRUE(image.IsPlain());
        EXPECT_TRUE(m_messages.Messages().empty());
    }
}

// The colour change refuses what loading refuses, with a diagnostic instead
// of the box; a normal map is made from a picture of any depth.
TEST_F(ImageGLTest, ColourChangeRefusesTheDepthsLoadingRefusesAndNormalMapsTakeAny)
{
    // 1 and 4 give deep1.bmp and deep4.bmp, 48 and 64 give deep48.png and deep64.png, matching the
    // format the writer picks for each depth.
    for (int bits : {1, 4, 48, 64}) {
        SCOPED_TRACE(bits);
        const QString path = PathOf(QStringLiteral("deep%1.%2").arg(bits).arg(bits >= 48 ? "png" : "bmp"));
        ImageGLWriteDepthPicture(path, bits);
        Image grey;
        // SetFile only names the file and its time, without loading it. Load would refuse these
        // depths first, so this is how the derived calls get to read the file themselves.
        grey.SetFile(QFileInfo(path).absoluteFilePath(), QFileInfo(path).lastModified());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(grey.SetTextureColor(255, 255, 255, 0, 0, 0));
        // The captured text must match to the last character, the newline included. For a file of
        // 1 bit it reads "m_BPP(=1)", so the depth reported is the file's own.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Image::SetTextureColor: m_BPP(=" + std::to_string(bits) + ") is not applicable !!\n");
        EXPECT_EQ(grey.GetGLTexture(), -1);
        EXPECT_FALSE(grey.IsColorAdjusted());

        // A second image, so that the refused colour change leaves no state behind that could
        // affect the normal map.
        Image normal;
        normal.SetFile(QFileInfo(path).absoluteFilePath(), QFileInfo(path).lastModified());
        EXPECT_TRUE(normal.SetNormalMap(3));
        EXPECT_GE(normal.GetGLTexture(), 0);
        EXPECT_TRUE(normal.IsNormalMap());
    }
    // Checked once after the loop, since nothing clears the list in between: no depth and neither
    // call may open a box.
    EXPECT_TRUE(m_messages.Messages().empty());
}

// FreeImage and GL both count rows from the bottom, so the upload needs no flip. Row 1, column 1
// is written as 100, 50, 7 and has to come back as the last three bytes.
TEST_F(ImageGLTest, UploadsThePixelsBottomRowFirst)
{
    const QString path = PathOf(QStringLiteral("rows.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, [](int row, int column) {
        return Bytes{static_cast<uint8_t>(row * 100), static_cast<uint8_t>(column * 50), 7};
    }));
    Image image;
    ASSERT_TRUE(image.Load(path));
    EXPECT_EQ(ReadTexture(image.GetGLTexture(), GL_BGR, 2, 2, 3), (Bytes{0, 0, 7, 0, 50, 7, 100, 0, 7, 100, 50, 7}));
}

// Qt's painter shares the 3D window's context and may leave its own unpack
// settings behind. A picture two pixels wide has rows of six bytes padded
// to eight, so any row length, skip or alignment but its own reads the
// wrong bytes, or bytes beyond the picture. The upload must read the rows as they are, and give
// the settings back.
TEST_F(ImageGLTest, UploadsThePictureWhateverUnpackStateWasLeft)
{
    const QString path = PathOf(QStringLiteral("padded.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, [](int row, int column) {
        return Bytes{static_cast<uint8_t>(10 + row), static_cast<uint8_t>(20 + column), 30};
    }));
    // Row and column each change one byte, so a shifted read shows where it came from: row 1,
    // column 0 is 11, 20, 30.
    const Bytes expected = {10, 20, 30, 10, 21, 30, 11, 20, 30, 11, 21, 30};
    // The value is what is left behind before the load; the standard is GL's initial value, put
    // back afterwards.
    struct Case {
        GLenum parameter;
        GLint value;
        GLint standard;
    };
    // One setting at a time, so a failure names its cause. Skipping a row would start 8 bytes
    // late; alignment 1 or 2 would take rows as 6 bytes and begin the second one in the first
    // one's padding.
    const Case cases[] = {{GL_UNPACK_ROW_LENGTH, 64, 0}, {GL_UNPACK_SKIP_ROWS, 1, 0}, {GL_UNPACK_SKIP_PIXELS, 1, 0},
                          {GL_UNPACK_ALIGNMENT, 1, 4},   {GL_UNPACK_ALIGNMENT, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        SCOPED_TRACE(c.value);
        glPixelStorei(c.parameter, c.value);
        Image image;
        ASSERT_TRUE(image.Load(path));
        // Read before the standard value is put back, or the check would only see the test's own
        // reset. The reset in turn comes before the checks, so the next case starts from standard
        // settings.
        GLint after = 0;
        glGetIntegerv(c.parameter, &after);
        glPixelStorei(c.parameter, c.standard);
        EXPECT_EQ(after, c.value);
        EXPECT_EQ(ReadTexture(image.GetGLTexture(), GL_BGR, 2, 2, 3), expected);
    }

    // A bound unpack buffer would turn the pixels' address into an offset
    // into it.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    // The buffer needs real storage so that an upload that wrongly read from it would get bytes
    // from there and fail the comparison, not merely raise a GL error.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 4096, nullptr, GL_STATIC_DRAW);
    Image image;
    ASSERT_TRUE(image.Load(path));
    GLint bound = 0;
    // Asked while the buffer should still be bound: unbinding it, or deleting it, sets the binding
    // to 0.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    // Deleting the buffer does not change the variable, which still holds the name to compare
    // with.
    EXPECT_EQ(bound, static_cast<GLint>(buffer));
    EXPECT_EQ(ReadTexture(image.GetGLTexture(), GL_BGR, 2, 2, 3), expected);
}

TEST_F(ImageGLTest, AiFilesAreRefusedBeforeTheFileIsLookedAt)
{
    Image image;
    testing::internal::CaptureStderr();
    // The file does not exist, and a missing PNG fails without a word, so the text on stderr shows
    // that the extension is judged before the disk is asked. The text has no newline at its end.
    EXPECT_FALSE(image.Load(PathOf(QStringLiteral("missing.ai"))));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Image Load:: error. trying to use ai file format");

    // The extension test is case-sensitive: a picture named .AI loads.
    const QString upper = PathOf(QStringLiteral("picture.AI"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(upper, 2, 2, 24, Tandrel::Test::Uniform({1, 2, 3})));
    testing::internal::CaptureStderr();
    // The same object is used again on purpose: a refused load must not keep a later one from
    // working.
    EXPECT_TRUE(image.Load(upper));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ImageGLTest, RefusedPicturesShowTheReasonInTheInformationBox)
{
    // A picture whose header claims 20000 pixels a row, and one of
    // floating-point samples, which have no colours to show.
    const QString wide = PathOf(QStringLiteral("wide.png"));
    // A valid picture is written first and its header changed afterwards, so the width is the only
    // thing in the file that claims too much.
    ASSERT_TRUE(Tandrel::Test::WritePicture(wide, 2, 2, 24, Tandrel::Test::Uniform({1, 2, 3})));
    QFile file(wide);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A PNG starts with 8 bytes of signature, 4 of chunk length and 4 of chunk type, so the width
    // is the big-endian number at byte 16. The height after it stays 2, hence "20000 x 2 pixels"
    // in the reason.
    ASSERT_TRUE(file.seek(16));
    // The length is given because the literal starts with zero bytes; without it the array would
    // end at the first one and be empty.
    file.write(QByteArray("\0\0\x4E\x20", 4));
    file.close();
    const QString floats = PathOf(QStringLiteral("floats.tif"));
    // One float per pixel makes 32 bits, the same depth as a picture that loads. Only the sample
    // type tells the two apart.
    const FreeImageBitmap bitmap(FreeImage_AllocateT(FIT_FLOAT, 3, 3, 32));
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, bitmap.get(), QFile::encodeName(floats).constData(), 0));

    struct Case {
        QString path;
        const char* reason;
    };
    for (const Case& c : {Case{wide, "20000 x 2 pixels"}, Case{floats, "cannot be read"}}) {
        SCOPED_TRACE(c.reason);
        m_messages.Clear();
        Image image;
        EXPECT_FALSE(image.Load(c.path));
        EXPECT_EQ(image.GetGLTexture(), -1);
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        // Only the part that names the reason is compared, and the full text is printed when it is
        // absent.
        EXPECT_TRUE(m_messages.Messages()[0].text.contains(QLatin1String(c.reason)))
            << m_messages.Messages()[0].text.toStdString();
    }
}

// Unlike a refused depth or size, a file that is absent or is no picture gives neither a box nor a
// diagnostic. The caller learns of it only from the false result and the texture of -1.
TEST_F(ImageGLTest, MissingAndUnreadableFilesFailSilently)
{
    const QString garbage = PathOf(QStringLiteral("garbage.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    for (const QString& path : {PathOf(QStringLiteral("missing.png")), garbage}) {
        Image image;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.Load(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(image.GetGLTexture(), -1);
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ImageGLTest, ExifResolutionInInchesGivesDotsPerMetre)
{
    const QString path = PathOf(QStringLiteral("exif.jpg"));
    Tandrel::Test::ExifResolution exif;
    // Exif stores a resolution as a fraction, here 300/1, and unit 2 stands for inches.
    exif.x = std::make_pair(300u, 1u);
    exif.y = std::make_pair(300u, 1u);
    exif.unit = 2;
    ASSERT_TRUE(Tandrel::Test::WriteJpegWithExif(path, exif));
    Image image;
    ASSERT_TRUE(image.Load(path));
    // Compared as exact whole numbers, so another conversion factor or another way of rounding
    // shows up here.
    EXPECT_EQ(image.GetDotsPerMetreX(), 11810);
    EXPECT_EQ(image.GetDotsPerMetreY(), 11810);
}

TEST_F(ImageGLTest, PicturesWithoutResolutionAreSeventyTwoDotsPerInch)
{
    const QString path = PathOf(QStringLiteral("wide.bmp"));
    // 72 dots per inch are 72 / 0.0254 = 2834.6 per metre, cut to 2834. A picture exactly that
    // wide measures one metre, which makes the expected size easy to check.
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2834, 2, 24, Tandrel::Test::Uniform({9, 9, 9}), FIF_BMP, 0));
    Texture texture(path, QString(), 61, 19);
    ASSERT_NE(texture.GetImage(), nullptr);
    EXPECT_EQ(texture.GetImage()->GetDotsPerMetreX(), 2834);
    EXPECT_EQ(texture.GetImage()->GetDotsPerMetreY(), 2834);
    // 2834 pixels at 2834 per metre are 1000 mm; the 2 rows are 2 / 2.834, about 0.71 mm.
    EXPECT_FLOAT_EQ(texture.GetSizeMm().x, 1000.0f);
    EXPECT_FLOAT_EQ(texture.GetSizeMm().y, 2.0f / 2.834f);
}

TEST_F(ImageGLTest, SaveTextureWritesPngAndNothingWithoutTexture)
{
    Image empty;
    const QString none = PathOf(QStringLiteral("none.png"));
    // Nothing is returned to tell that there was no texture, so the absence of the file is the
    // only sign.
    empty.SaveTexture(none);
    EXPECT_FALSE(QFileInfo::exists(none));

    // Rows of 2 x 3 bytes are not a multiple of 4: the read must stay packed.
    const QString path = PathOf(QStringLiteral("small.png"));
    // Kept as a function because it both writes the picture and gives the expected bytes when the
    // saved file is read back.
    const Tandrel::Test::PixelFunction pixel = [](int row, int column) {
        return Bytes{static_cast<uint8_t>(10 + row), static_cast<uint8_t>(20 + column), 30};
    };
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, pixel));
    Image image;
    ASSERT_TRUE(image.Load(path));
    // The name ends in .jpg to show that the format does not follow it: the type is read from the
    // file's signature below and has to be PNG.
    const QString saved = PathOf(QStringLiteral("saved.jpg"));
    image.SaveTexture(saved);
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(FreeImage_GetFileType(QFile::encodeName(saved).constData(), 0), FIF_PNG);
    const FreeImageBitmap back(FreeImage_Load(FIF_PNG, QFile::encodeName(saved).constData(), 0));
    ASSERT_TRUE(back);
    for (int row = 0; row < 2; ++row) {
        // FreeImage pads each line to a multiple of 4 bytes, here 6 to 8. Taking every row by its
        // scan line and comparing pixel by pixel leaves the padding out.
        const BYTE* line = FreeImage_GetScanLine(back.get(), row);
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(Bytes(line + column * 3, line + column * 3 + 3), pixel(row, column)) << row << "," << column;
    }
}

TEST_F(ImageGLTest, SaveTextureKeepsThePictureSizeOfNonPowerOfTwoPictures)
{
    const QString path = PathOf(QStringLiteral("odd.png"));
    // Neither side is a power of two, so a picture scaled to such sizes for its texture would be
    // saved with other dimensions.
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 3, 5, 32, Tandrel::Test::Uniform({50, 60, 70, 255})));
    Image image;
    ASSERT_TRUE(image.Load(path));
    const QString saved = PathOf(QStringLiteral("odd_saved.png"));
    image.SaveTexture(saved);
    const FreeImageBitmap back(FreeImage_Load(FIF_PNG, QFile::encodeName(saved).constData(), 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(FreeImage_GetWidth(back.get()), 3u);
    EXPECT_EQ(FreeImage_GetHeight(back.get()), 5u);
}

TEST_F(ImageGLTest, NormalMapAndColourChangeReplaceTheTextureAndMarkTheImage)
{
    const QString path = PathOf(QStringLiteral("marks.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 4, 4, 24, [](int row, int column) {
        return Bytes{static_cast<uint8_t>(column * 60), static_cast<uint8_t>(row * 30), 90};
    }));
    Image normal;
    // Loaded as plain first, so the normal map has a texture to replace and a plain mark to take
    // away.
    ASSERT_TRUE(normal.Load(path));
    ASSERT_TRUE(normal.SetNormalMap(2));
    EXPECT_TRUE(normal.IsNormalMap());
    EXPECT_EQ(normal.GetNormalMapIntensity(), 2);
    EXPECT_FALSE(normal.IsPlain());

    // The GL texture holds the generator's map with an opaque alpha.
    const FreeImageBitmap decoded(FreeImage_Load(FIF_PNG, QFile::encodeName(path).constData(), 0));
    // The generator is called directly on the same file to get the reference. It is handed rows
    // without padding, which is why the bitmap goes through PackBitmapRows first.
    const Bytes packed = Image::PackBitmapRows(decoded.get());
    NormalMapHelper helper(0, 3);
    const uint8_t* map = helper.Generate(packed.data(), 2, 4, 4, 24, 3);
    ASSERT_NE(map, nullptr);
    const Bytes uploaded = ReadTexture(normal.GetGLTexture(), GL_BGRA, 4, 4, 4);
    // The map has 3 bytes a pixel and the texture 4, so the two are stepped apart: pixel 5 starts
    // at byte 15 of the map and at byte 20 of the texture.
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(Bytes(uploaded.begin() + k * 4, uploaded.begin() + k * 4 + 3), Bytes(map + k * 3, map + k * 3 + 3));
        EXPECT_EQ(uploaded[k * 4 + 3], 255);
    }

    Image grey;
    ASSERT_TRUE(grey.Load(path));
    ASSERT_TRUE(grey.SetTextureColor(255, 255, 255, 10, -5, 0));
    EXPECT_TRUE(grey.IsColorAdjusted());
    EXPECT_EQ(grey.GetAdjustIntensity(), 10);
    EXPECT_EQ(grey.GetAdjustGrayCoefficient(), -5);
    const Bytes picture(FreeImage_GetBits(decoded.get()),
                        FreeImage_GetBits(decoded.get()) + FreeImage_GetPitch(decoded.get()) * 4);
    // Starting from a copy gives the output its full size, and a byte the colour change does not
    // write keeps the source's value.
    Bytes expected = picture;
    TextureColorChangeHelper change(picture.data(), expected.data(), static_cast<int32_t>(picture.size()), 4, 4,
                                    static_cast<int32_t>(FreeImage_GetPitch(decoded.get())), 24);
    ASSERT_TRUE(change.ChangeColor(255, 255, 255, 10, -5, false));
    const Bytes greyPixels = ReadTexture(grey.GetGLTexture(), GL_BGR, 4, 4, 3);
    EXPECT_EQ(greyPixels, expected);  // 4 x 3 bytes: the rows have no padding
}

// Every mipmap level of a texture, rows packed, bottom level first.
std::vector<Bytes> ReadAllLevels(GLuint name, int components)
{
    std::vector<Bytes> levels;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The loop has no upper bound of its own. A 64 x 32 texture gives 7 levels, from 64 x 32
    // through 2 x 1 to 1 x 1. Both sizes start at 0 in every round, so a level GL gives no answer
    // for ends the loop too.
    for (int level = 0;; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width <= 0 || height <= 0)
            break;
        Bytes pixels(static_cast<size_t>(width) * height * components);
        glGetTexImage(GL_TEXTURE_2D, level, components == 4 ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
        levels.push_back(std::move(pixels));
        // Both sides have to be 1: an 8 x 1 picture has a height of 1 from its first level and
        // still has three more to come.
        if (width == 1 && height == 1)
            break;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return levels;
}

// The levels GLU builds from pixels whose rows are padded to 4 bytes.
std::vector<Bytes> GluLevels(const uint8_t* pixels, int width, int height, int components)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // This fits both kinds of input. FreeImage's 24-bit rows are padded to 4 bytes, and rows of
    // 4-byte pixels are a multiple of 4 without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The check is not fatal because the function returns a value. After a failure the levels are
    // still read, and the caller's comparison fails in its turn.
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, components == 4 ? GL_BGRA : GL_BGR,
                                GL_UNSIGNED_BYTE, pixels),
              0);
    std::vector<Bytes> levels = ReadAllLevels(name, components);
    glDeleteTextures(1, &name);
    return levels;
}

// A picture whose bytes look random but are the same at every run.
Bytes ScatteredPixel(int row, int column)
{
    const auto byte = [&](int channel) {
        // The sum stays below 120 million for 1024 x 1024 pixels, so the signed part does not
        // overflow. The unsigned factor then wraps modulo 2^32, and the top byte, the best mixed
        // one, is kept.
        return static_cast<uint8_t>((row * 7919 + column * 104729 + channel * 1299709) * 2654435761u >> 24);
    };
    return {byte(0), byte(1), byte(2), byte(3)};
}

// A slider step makes the picture from kept planes into a reused texture and
// builds power-of-two levels itself: the bytes of every level stay those of
// the generator and colour change on the decoded file with GLU's levels.
TEST_F(ImageGLTest, DerivedPicturesKeepTheGeneratorsBytesOnEveryMipmapLevel)
{
    // Grey and Tinted both go through SetTextureColor; Tinted lowers the middle colour value from
    // 255 to 128.
    enum class Derived { NormalMap, Grey, Tinted };
    struct Case {
        int width;
        int height;
        int bits;
        Derived derived;
        int first;   // normal-map strength or grey intensity
        int second;  // the grey offset
    };
    // The sizes are wide, tall, square, a single row, and 12 x 10, which has no side that is a
    // power of two. Pictures 2 pixels wide have padded rows at 24 bits. Strengths include a
    // negative one and 0.
    const Case cases[] = {
        {64, 32, 24, Derived::NormalMap, 3, 0},  {16, 64, 32, Derived::NormalMap, -7, 0},
        {32, 32, 24, Derived::NormalMap, 0, 0},  {8, 1, 24, Derived::NormalMap, 5, 0},
        {12, 10, 24, Derived::NormalMap, 20, 0}, {2, 8, 24, Derived::NormalMap, 4, 0},
        {64, 32, 24, Derived::Grey, 10, -5},     {16, 64, 32, Derived::Grey, -50, 50},
        {12, 10, 24, Derived::Grey, 50, -50},    {2, 4, 24, Derived::Grey, 0, 7},
        {32, 16, 24, Derived::Tinted, 10, 3},
    };
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.bits << " bits, kind "
                                        << static_cast<int>(c.derived) << ", " << c.first << ", " << c.second);
        // A new file each case: the kept planes belong to one file.
        const QString path = PathOf(QStringLiteral("derived%1.png").arg(++fileNumber));
        ASSERT_TRUE(Tandrel::Test::WritePicture(path, c.width, c.height, c.bits, ScatteredPixel));
        const FreeImageBitmap decoded(FreeImage_Load(FIF_PNG, QFile::encodeName(path).constData(), 0));
        ASSERT_TRUE(decoded);
        const int pitch = static_cast<int>(FreeImage_GetPitch(decoded.get()));
        const uint8_t* bits = FreeImage_GetBits(decoded.get());

        // Each image is made twice in one run of steps, as a slider makes
        // it: the second time into the texture the first one let go.
        const Image::StepScope steps;
        // Declared after the scope and so destroyed before it, while the run of steps still lasts.
        Image image;
        image.SetFile(QFileInfo(path).absoluteFilePath(), QFileInfo(path).lastModified());
        Bytes expected;
        int components = 0;
        if (c.derived == Derived::NormalMap) {
            // The first step uses another strength than the one checked, so bytes left over from
            // it would show: 3 is preceded by -3, and 0, which has no opposite, by 1.
            ASSERT_TRUE(image.SetNormalMap(c.first == 0 ? 1 : -c.first));
            ASSERT_TRUE(image.SetNormalMap(c.first));
            // The generator is given 24 bits, so this drops the fourth channel of the 32-bit case
            // before the rows are packed.
            const FreeImageBitmap rgb(FreeImage_ConvertTo24Bits(decoded.get()));
            const Bytes packed = Image::PackBitmapRows(rgb.get());
            NormalMapHelper helper(0, 3);
            const uint8_t* map = helper.Generate(packed.data(), c.first, c.width, c.height, 24, 3);
            ASSERT_NE(map, nullptr);
            components = 4;
            // The texture of a normal map has four channels whatever the depth of the file, so an
            // opaque alpha is added to each 3-byte pixel of the reference.
            for (int k = 0; k < c.width * c.height; ++k) {
                expected.insert(expected.end(), map + k * 3, map + k * 3 + 3);
                expected.push_back(255);
            }
        } else {
            const bool tinted = c.derived == Derived::Tinted;
            ASSERT_TRUE(image.SetTextureColor(255, 255, 255, -c.first, c.second, 0));
            ASSERT_TRUE(image.SetTextureColor(255, tinted ? 128 : 255, 255, c.first, c.second, 0));
            // The padding is part of the copy because the helper is told the pitch: a 2 x 4
            // picture at 24 bits has rows of 8 bytes, 32 in all.
            const Bytes picture(bits, bits + static_cast<size_t>(pitch) * c.height);
            expected = picture;
            TextureColorChangeHelper change(picture.data(), expected.data(), static_cast<int32_t>(picture.size()),
                                            c.width, c.height, pitch, c.bits);
            ASSERT_TRUE(change.ChangeColor(255, tinted ? 128 : 255, 255, c.first, c.second, false));
            // A colour change keeps the depth of the file: 3 components for 24 bits and 4 for 32.
            components = c.bits / 8;
        }
        const std::vector<Bytes> levels = ReadAllLevels(static_cast<GLuint>(image.GetGLTexture()), components);
        const std::vector<Bytes> reference = GluLevels(expected.data(), c.width, c.height, components);
        // Two empty lists would compare as equal, so the reference must have levels. The equal
        // counts checked next keep the index within both lists.
        ASSERT_FALSE(reference.empty());
        ASSERT_EQ(levels.size(), reference.size());
        for (size_t level = 0; level < levels.size(); ++level)
            EXPECT_EQ(levels[level], reference[level]) << "level " << level;
    }
}

// Bytes the heap holds for the program now.
size_t HeapInUse()
{
#ifdef TANDREL_TEST_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks taken from its arenas and blocks mapped on their own separately. Large
    // buffers tend to be mapped, so the first number alone could miss the very ones measured here.
    return info.uordblks + info.hblkhd;
#endif
}

// How far the heap grew since the bytes were taken; 0 when it shrank.
size_t HeapGrowth(size_t before)
{
    // The sizes are unsigned, so a plain difference would wrap to a huge number if the heap had
    // shrunk.
    const size_t now = HeapInUse();
    return now > before ? now - before : 0;
}

// A bump or shadow slider step keeps the decoded file, the values read from
// it, the mipmap scratch and the texture let go for the next step, more
// than 10 MB for a picture of 1024 x 1024. Only a run of steps keeps them,
// and only while it lasts: a single step, and the end of a run, leave the
// heap as it was.
TEST_F(ImageGLTest, PictureStepsHoldTheirBuffersOnlyWhileARunLasts)
{
    // 8 MiB lies below what a run is expected to keep, and 2 MiB leaves room for small allocations
    // unrelated to the pictures. The gap between them keeps the two outcomes clearly apart.
    constexpr size_t kHeld = size_t{8} << 20;
    constexpr size_t kSlack = size_t{2} << 20;
    const auto make = [this](const QString& name, int side) {
        const QString path = PathOf(name);
        EXPECT_TRUE(Tandrel::Test::WritePicture(path, side, side, 24, ScatteredPixel));
        auto image = std::make_unique<Image>();
        // The image is only pointed at its file, so no decoded pixels or texture exist yet when
        // the heap is first measured.
        image->SetFile(QFileInfo(path).absoluteFilePath(), QFileInfo(path).lastModified());
        return image;
    };
    const auto steps = [](Image& image) {
        EXPECT_TRUE(image.SetNormalMap(3));
        EXPECT_TRUE(image.SetNormalMap(4));
        EXPECT_TRUE(image.SetTextureColor(255, 255, 255, 10, -5, 0));
        // The texture is let go and GL is made to finish, so that what the heap shows afterwards
        // is what the steps keep and not work still pending.
        image.ReleaseGLTexture();
        glFinish();
    };
    // The threads and GL's own state come up with a first, smaller picture.
    steps(*make(QStringLiteral("warm.png"), 256));
    const std::unique_ptr<Image> image = make(QStringLiteral("large.png"), 1024);
    // Taken after the warm-up and after the image object exists, so neither counts as growth.
    const size_t before = HeapInUse();
    // No scope is open here, so each call is a single step and has to give its buffers back.
    steps(*image);
    EXPECT_LT(HeapGrowth(before), kSlack);
    {
        const Image::StepScope run;
        steps(*image);
        // Measured inside the block, because the end of the scope lets the buffers go.
        EXPECT_GT(HeapGrowth(before), kHeld);
    }
    // The driver frees a deleted texture's storage once its work is done.
    glFinish();
    EXPECT_LT(HeapGrowth(before), kSlack);
}

TEST_F(ImageGLTest, DerivedPicturesOfAVanishedFileFail)
{
    const QString path = PathOf(QStringLiteral("gone.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, Tandrel::Test::Uniform({1, 2, 3})));
    Image image;
    ASSERT_TRUE(image.Load(path));
    ASSERT_TRUE(QFile::remove(path));
    // A derived picture is made from the file and not from the texture already loaded. The failed
    // attempt also drops that texture, hence the -1 below.
    EXPECT_FALSE(image.SetNormalMap(1));
    EXPECT_EQ(image.GetGLTexture(), -1);
    EXPECT_FALSE(image.SetTextureColor(255, 255, 255, 0, 0, 0));
}

// ---- The image library ----------------------------------------------------------------

class ImageLibraryGLTest : public ImageGLTest {
protected:
    // gtest builds a new fixture object for each test, so each one starts with an empty library
    // and its first image gets index 0.
    ImageLibrary m_library{true};
};

TEST_F(ImageLibraryGLTest, SharesOneImagePerFileUntilTheFileChanges)
{
    const QString path = PathOf(QStringLiteral("shared.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, Tandrel::Test::Uniform({1, 2, 3})));
    // With false a plain image of the same unchanged file is given back; with true, as further
    // down, a new one is added even though a match exists.
    const int first = m_library.FindOrLoad(path, false);
    ASSERT_EQ(first, 0);
    EXPECT_EQ(m_library.FindOrLoad(path, false), first);

    // Through a relative path.
    const QString current = QDir::currentPath();
    // The working directory belongs to the whole process. The lookup in between uses a check that
    // does not end the test, so the old directory is put back even if it fails.
    ASSERT_TRUE(QDir::setCurrent(Folder()));
    EXPECT_EQ(m_library.FindOrLoad(QStringLiteral("shared.png"), false), first);
    ASSERT_TRUE(QDir::setCurrent(current));

    // Stored with other letter case: still the same file.
    m_library[0]->SetFile(m_library[0]->GetPath().toUpper(), m_library[0]->GetModified());
    EXPECT_EQ(m_library.FindOrLoad(path, false), first);

    // The forced load takes the next index, 1, and leaves the first image in place.
    EXPECT_EQ(m_library.FindOrLoad(path, true), 1);
    EXPECT_EQ(m_library.size(), 2u);

    Touch(path, 10);
    // The file's time no longer matches the one stored with the two earlier images, so neither is
    // reused. They stay in the library, and the new image becomes the third.
    EXPECT_EQ(m_library.FindOrLoad(path, false), 2);
    EXPECT_EQ(m_library.size(), 3u);
    EXPECT_EQ(m_library.FindOrLoad(PathOf(QStringLiteral("missing.png")), false), -1);
}

TEST_F(ImageLibraryGLTest, FindsDerivedImagesOnlyByTheirOwnKindAndKey)
{
    const QString path = PathOf(QStringLiteral("kinds.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 4, 4, 24, Tandrel::Test::Uniform({100, 150, 200})));
    // Both are loaded with true: with false the second request would return the first image, and
    // the two changes below would fall on the same one.
    const int grey = m_library.FindOrLoad(path, true);
    const int normal = m_library.FindOrLoad(path, true);
    ASSERT_TRUE(m_library[static_cast<size_t>(grey)]->SetTextureColor(255, 255, 255, 10, -5, 0));
    ASSERT_TRUE(m_library[static_cast<size_t>(normal)]->SetNormalMap(3));

    // The key holds the intensity and the grey coefficient for a colour change, and the strength
    // and 0 for a normal map. A difference of 1 in either kind of key is enough to find nothing.
    EXPECT_EQ(m_library.Find(path, ImageLibrary::kColorAdjusted, {10, -5}), grey);
    EXPECT_EQ(m_library.Find(path, ImageLibrary::kColorAdjusted, {10, -4}), -1);
    EXPECT_EQ(m_library.Find(path, ImageLibrary::kNormalMap, {3, 0}), normal);
    EXPECT_EQ(m_library.Find(path, ImageLibrary::kNormalMap, {2, 0}), -1);
    // Both images of this file have been changed by now, so no plain one is left to find.
    EXPECT_EQ(m_library.Find(path, ImageLibrary::kPlain, {0, 0}), -1);
    // A plain request loads a plain image beside them.
    const int plain = m_library.FindOrLoad(path, false);
    EXPECT_EQ(plain, 2);
    EXPECT_TRUE(m_library[static_cast<size_t>(plain)]->IsPlain());
}

TEST_F(ImageLibraryGLTest, ReloadChangedListsEachChangedImageOnceAsPlain)
{
    const QString a = PathOf(QStringLiteral("a.png"));
    const QString b = PathOf(QStringLiteral("b.png"));
    const QString c = PathOf(QStringLiteral("c.png"));
    for (const QString& path : {a, b, c})
        ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, Tandrel::Test::Uniform({5, 5, 5})));
    // The indexes become 0 for a, 1 for b and 2 for c. Then b gets a newer time and c loses its
    // file, while a stays untouched as the control.
    m_library.FindOrLoad(a, false);
    const int normal = m_library.FindOrLoad(b, true);
    ASSERT_TRUE(m_library[static_cast<size_t>(normal)]->SetNormalMap(1));
    m_library.FindOrLoad(c, false);
    Touch(b, 20);
    ASSERT_TRUE(QFile::remove(c));

    std::vector<Image*> changed;
    m_library.ReloadChanged(changed);
    // Only b is listed: a vanished file does not count as a changed one.
    ASSERT_EQ(changed.size(), 1u);
    // The image is reloaded in place, at the same index, and has lost its normal map. Whoever
    // needs the map has to make it again, which is what the list is for.
    EXPECT_EQ(changed[0], m_library[1]);
    EXPECT_TRUE(changed[0]->IsPlain());
    EXPECT_GE(changed[0]->GetGLTexture(), 0);
    EXPECT_EQ(changed[0]->GetModified(), QFileInfo(b).lastModified());

    // Emptied so that whatever is found afterwards comes from the second call. The reload stored
    // the new file time, so there is nothing left to report.
    changed.clear();
    m_library.ReloadChanged(changed);
    EXPECT_TRUE(changed.empty());
}

TEST_F(ImageLibraryGLTest, CopiesImageFilesAndPointsTheImagesAtTheCopies)
{
    const QString path = PathOf(QStringLiteral("copied.png"));
    ASSERT_TRUE(Tandrel::Test::WritePicture(path, 2, 2, 24, Tandrel::Test::Uniform({1, 1, 1})));
    const int index = m_library.FindOrLoad(path, false);
    Image* image = m_library[static_cast<size_t>(index)];
    const QString folder = PathOf(QStringLiteral("deep/er"));
    // A file of that name already there is kept.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile existing(folder + QStringLiteral("/copied.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // These bytes are no picture, so they can be told from the source file and show at the end
    // whether it was copied over them.
    existing.write("kept");
    existing.close();

    // A file already there does not make the call fail. The image is pointed at it and takes over
    // its time, so a later check for changes compares with the right file.
    EXPECT_TRUE(CopyImageFilesToFolder(folder, {image}));
    EXPECT_EQ(image->GetPath(), QFileInfo(folder + QStringLiteral("/copied.png")).absoluteFilePath());
    EXPECT_EQ(image->GetModified(), QFileInfo(image->GetPath()).lastModified());
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));

    // Neither level of this folder exists, so the call has to create both. The source is now the
    // file in deep/er, where the call before pointed the image.
    const QString fresh = PathOf(QStringLiteral("fresh/folder"));
    EXPECT_TRUE(CopyImageFilesToFolder(fresh, {image}));
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/copied.png")));
}

}  // namespace
}  // namespace Tandrel
