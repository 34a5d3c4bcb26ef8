// Fabrics whose faces show pictures: the swatch and the .zfab archive.
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"

#include "Common/FileHeader.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "Support/ScopedTempRoot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace Tandrel {
namespace {

namespace Pictures = Tandrel::Test;

// Runs fabrics with real picture files through the swatch, the saved archive and the load. The
// tests write small pictures into the fixture's folder, load them as textures through the library
// and hand them to a fabric face or a material; the fabric is then drawn as a swatch, saved or
// loaded. What a save wrote is checked by unpacking the archive again and listing its names. The
// library is shared state: it points at this fixture's main frame from SetUp until TearDown, so
// textures are to be loaded only between the two.
class FabricGLTest : public Tandrel::Test::MaterialsGLFixture {
protected:
    void SetUp() override
    {
        MaterialsGLFixture::SetUp();
        Library::Instance().SetMainFrame(&m_frame);
    }
    void TearDown() override
    {
        // The library outlives the fixture, so the pointer has to go before m_frame is destroyed,
        // or the next test would find a dangling one.
        Library::Instance().SetMainFrame(nullptr);
        MaterialsGLFixture::TearDown();
    }

    // A uniform picture (bytes blue, green, red) loaded as a texture.
    Texture* LoadPicture(const QString& name, std::vector<uint8_t> bgr)
    {
        const QString path = PathOf(name);
        // EXPECT is used here because ASSERT returns without a value and does not compile in a
        // function that returns a pointer. A failed load therefore reaches the caller as null.
        EXPECT_TRUE(Pictures::WritePicture(path, 64, 32, 24, Pictures::Uniform(std::move(bgr))));
        Texture* texture = Library::Instance().LoadTexture(path, QString());
        EXPECT_NE(texture, nullptr);
        return texture;
    }

    // Reads the body behind the file header, stores it as a zip of its own and unpacks that, since
    // the extraction works on a path. A failure at any step gives an empty list, which the
    // caller's check of the size catches.
    QStringList ArchiveEntries(const QString& zfabPath)
    {
        FileHeader header(zfabPath, kHeaderAccessQFile);
        QByteArray body;
        if (!header.IsValid() || !header.ReadBody(body))
            return {};
        const QString zipPath = PathOf(QStringLiteral("entries.zip"));
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly))
            return {};
        zip.write(body);
        // Closing flushes the buffered bytes; the extraction opens the file by its path and could
        // otherwise see a cut-off zip.
        zip.close();
        QStringList files;
        QString folder;
        if (!ExtractZipArchive(zipPath, files, folder, true))
            return {};
        // The folder is dropped, so the result compares with plain names wherever the archive was
        // unpacked. The order of extraction is kept.
        QStringList names;
        for (const QString& file : files)
            names.push_back(QFileInfo(file).fileName());
        return names;
    }

    MainFrameBase m_frame;
};

TEST_F(FabricGLTest, SwatchMultipliesTheColourByThePicture)
{
    Fabric fabric(QStringLiteral("F"));
    FaceMaterial* front = fabric.GetFaceMaterial(Material2D::kFront);
    // The bytes run blue, green, red, so this picture is red 200, green 100, blue 50. Three
    // different values make a swapped channel show.
    front->SetDiffuseTexture(LoadPicture(QStringLiteral("orange.png"), {50, 100, 200}));
    front->SetColor(vec3(0.5f, 1.0f, 1.0f));
    fabric.UpdateThumbnail();
    ASSERT_NE(fabric.GetThumbnail(), nullptr);
    const QImage image = fabric.GetThumbnail()->toImage();
    // The swatch keeps the picture's shape of two to one: 64 x 32 becomes 30 x 15, and pixel (15,
    // 7) lies in its middle.
    ASSERT_EQ(image.size(), QSize(30, 15));
    const QRgb pixel = image.pixel(15, 7);
    // The colour's 0.5 becomes the byte 127, and 127 * 200 / 255 is 99 in whole numbers.
    // Multiplying as floats would give 100, so the check also fixes the rounding.
    EXPECT_EQ(qRed(pixel), 127 * 200 / 255);
    EXPECT_EQ(qGreen(pixel), 100);
    EXPECT_EQ(qBlue(pixel), 50);
}

// Two faces showing one picture file put it into the archive once.
TEST_F(FabricGLTest, ArchiveHoldsTheFabricFileAndEachPictureOnce)
{
    Fabric fabric(QStringLiteral("F"));
    Texture* texture = LoadPicture(QStringLiteral("weave.png"), {10, 20, 30});
    fabric.GetFaceMaterial(Material2D::kFront)->SetDiffuseTexture(texture);
    // No picture is set on the back by hand; the next check shows that switching the face on
    // already gives it one.
    FaceMaterial* back = fabric.SetFaceUsed(true, Material2D::kBack);
    ASSERT_NE(back->GetDiffuseTexture(), nullptr);
    const QString path = PathOf(QStringLiteral("Woven.zfab"));
    ASSERT_TRUE(fabric.SaveZFab(path));
    QStringList entries = ArchiveEntries(path);
    // One fabric file and one picture: a copy for each face would make three entries.
    ASSERT_EQ(entries.size(), 2);
    // The fabric file takes its name from the archive, not from the fabric, which is called F.
    EXPECT_EQ(entries.front(), QStringLiteral("Woven.fab"));
    EXPECT_EQ(entries.back(), QStringLiteral("weave.png"));

    Fabric loaded(QStringLiteral("L"));
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_NE(loaded.GetFaceTexture(Material2D::kFront), nullptr);
    EXPECT_TRUE(loaded.IsFaceUsed(Material2D::kBack));
}

// A picture gone from its saved place is taken from the archive: of the
// load's temporary files only that picture stays, for the fabric to use.
TEST_F(FabricGLTest, PictureTakenFromTheArchiveOutlivesTheLoad)
{
    // Stands before the save and the load, so that the count of entries below covers what both
    // leave behind.
    const Tandrel::Test::ScopedTempRoot temp;
    ASSERT_TRUE(temp.IsValid());
    Fabric fabric(QStringLiteral("F"));
    fabric.GetFaceMaterial(Material2D::kFront)->SetDiffuseTexture(LoadPicture(QStringLiteral("moved.png"), {4, 5, 6}));
    const QString path = PathOf(QStringLiteral("Moved.zfab"));
    ASSERT_TRUE(fabric.SaveZFab(path));
    // With the original still at its saved path, the load would have no need of the copy in the
    // archive.
    ASSERT_TRUE(QFile::remove(PathOf(QStringLiteral("moved.png"))));

    Fabric loaded(QStringLiteral("L"));
    ASSERT_TRUE(loaded.Load(path));
    const Texture* texture = loaded.GetFaceTexture(Material2D::kFront);
    ASSERT_NE(texture, nullptr);
    const QFileInfo picture(texture->GetFilePath());
    EXPECT_TRUE(picture.isFile());
    EXPECT_TRUE(picture.filePath().startsWith(GetTempFolderPath()));
    ASSERT_EQ(temp.Entries().size(), 1);
    // Hidden entries are listed too, so an unpacked fabric file or a zip left beside the picture
    // fails the test.
    EXPECT_EQ(QDir(picture.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"moved.png"}));
}

// A picture that is gone leaves no swatch to make: the save fails and a
// file already at the target stays as it was.
TEST_F(FabricGLTest, MissingFrontPictureFailsTheSaveAndLeavesTheTarget)
{
    Fabric fabric(QStringLiteral("F"));
    fabric.GetFaceMaterial(Material2D::kFront)->SetDiffuseTexture(LoadPicture(QStringLiteral("gone.png"), {1, 2, 3}));
    // Only the file goes; the texture loaded from it stays on the face. The save must fail even
    // so.
    ASSERT_TRUE(QFile::remove(PathOf(QStringLiteral("gone.png"))));

    EXPECT_FALSE(fabric.SaveZFab(PathOf(QStringLiteral("new.zfab"))));
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("new.zfab"))));
    // The fabric file that goes into an archive must not be left beside the target either.
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("new.fab"))));

    const QString existing = PathOf(QStringLiteral("kept.zfab"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are no archive, only a marker that has to come back unchanged after the failed
    // save.
    file.write("earlier save");
    file.close();
    EXPECT_FALSE(fabric.SaveZFab(existing));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier save"));
}

// An old fabric file without a stored size takes the picture's size at its
// horizontal resolution, and the angle 0.
TEST_F(FabricGLTest, Version2FileWithoutSizeTakesThePictureSize)
{
    const QString picture = PathOf(QStringLiteral("wide.png"));
    ASSERT_TRUE(Pictures::WritePicture(picture, 1000, 500, 24, Pictures::Uniform({9, 9, 9}), FIF_PNG, 2835));
    Texture* texture = Library::Instance().LoadTexture(picture, QString());
    ASSERT_NE(texture, nullptr);
    Material material;
    material.SetTexture(texture);

    const QString path = PathOf(QStringLiteral("old.fab"));
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(file, nullptr);
    // From here the file is built field by field in the order the load expects for version 2, so
    // no write may be moved, added or dropped.
    WriteI32(file, 2);
    WriteString(file, QStringLiteral("old"));
    WriteBool(file, false);
    material.Write(file);
    WriteString(file, QStringLiteral("Default"));
    for (int value = 0; value < 11; ++value)
        WriteF32(file, 1.0f);
    WriteF32(file, 0.0f);
    WriteF32(file, 0.0f);
    WriteF32(file, 15.0f);
    // Closing writes out what stdio still buffers, before the load opens the same path.
    std::fclose(file);

    Fabric fabric(QStringLiteral("F"));
    ASSERT_TRUE(fabric.Load(path));
    // 1000 pixels at 2835 dots per metre are 352.7 mm, and 500 pixels are 176.4 mm.
    EXPECT_NEAR(fabric.GetTextureWidth(Material2D::kFront), 352.7f, 0.05f);
    EXPECT_NEAR(fabric.GetTextureHeight(Material2D::kFront), 176.4f, 0.05f);
    EXPECT_FLOAT_EQ(fabric.GetFrontTextureAngle(), 0.0f);
    EXPECT_FALSE(fabric.IsFrontAspectRatioLocked());
}

}  // namespace
}  // namespace Tandrel
