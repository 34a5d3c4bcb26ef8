/*
 * Checks how the library turns stitch pictures into swatches, keeps stitch presets unique, and
 * traces materials back to the fabrics that own them. The swatch tests write a small PNG into a
 * temporary folder and pass its path to a static call, so they need no library object. The owner
 * tests build a small scene on the stack, gather its fabrics into a set, and look materials up in
 * it. Those scenes are joined by raw pointers, so they are taken apart before the locals go out of
 * scope.
 */
#include "Cloth/ClothController.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <memory>

namespace Tandrel {
namespace {

class LibraryMaterialsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // Runs after the test body has returned, so the fabrics declared there are already destroyed
    // when the shared instance drops its unreferenced materials.
    void TearDown() override { Library::Instance().DeleteUnreferencedMaterials(); }

    QString PathOf(const QString& name) const { return m_folder.path() + QStringLiteral("/") + name; }

    // A 32-bit picture, top row first as given; fully transparent where alpha is 0.
    QString Picture(const QString& name, int width, int height, uint8_t red, uint8_t green, uint8_t blue,
                    uint8_t alpha)
    {
        // At 32 bits a pixel takes four bytes, which is why the loop steps by column * 4. The
        // bytes lie in the order blue, green, red, alpha.
        const FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 32));
        for (int row = 0; row < height; ++row) {
            BYTE* line = FreeImage_GetScanLine(bitmap.get(), row);
            for (int column = 0; column < width; ++column) {
                BYTE* pixel = line + column * 4;
                pixel[0] = blue;
                pixel[1] = green;
                pixel[2] = red;
                // The top-left pixel (last row in FreeImage's order) is clear.
                pixel[3] = row == height - 1 && column == 0 ? 0 : alpha;
            }
        }
        const QString path = PathOf(name);
        // An EXPECT is needed here because ASSERT macros return without a value and so do not
        // compile in a function that returns a QString.
        EXPECT_TRUE(FreeImage_Save(FIF_PNG, bitmap.get(), QFile::encodeName(path).constData(), 0));
        return path;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(LibraryMaterialsTest, StitchSwatchIsATenthOfThePictureRepeatedTenTimes)
{
    struct Case {
        int width, height;
        QSize expected;
    };
    // The 64 x 32 picture shrinks by whole-number division to 6 x 3, and ten copies side by side
    // make 60 x 3. The two small pictures are not shrunk: 10 x 10 becomes 100 x 10 and 11 x 5
    // becomes 110 x 5. The repetition runs across, so the height is that of one copy.
    for (const Case& c : {Case{10, 10, QSize(100, 10)}, Case{64, 32, QSize(60, 3)}, Case{11, 5, QSize(110, 5)}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QString path = Picture(QStringLiteral("swatch%1.png").arg(c.width), c.width, c.height, 255, 255, 255, 200);
        const std::unique_ptr<QPixmap> swatch = Library::MakeStitchSwatch(path, vec3(0.5f, 1.0f, 0.0f), false);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->size(), c.expected);
    }
}

TEST_F(LibraryMaterialsTest, StitchSwatchTintsTheVisiblePixelsAndRepeatsTheRow)
{
    // Opaque, so that the pixmap's premultiplied storage keeps the values.
    const QString path = Picture(QStringLiteral("tint.png"), 4, 2, 255, 255, 255, 255);
    const std::unique_ptr<QPixmap> swatch = Library::MakeStitchSwatch(path, vec3(0.5f, 1.0f, 0.0f), false);
    ASSERT_NE(swatch, nullptr);
    // ARGB32 holds colours that are not multiplied by alpha, so the pixels can be compared with
    // plain qRgba values. Four columns are too few to shrink, hence 10 x 4 = 40.
    const QImage image = swatch->toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(40, 2));
    // trunc(0.5 x 255) x 255 / 255 = 127 red, full green, no blue.
    EXPECT_EQ(image.pixel(1, 0), qRgba(127, 255, 0, 255));
    // The clear pixel lost its colour; it comes back every four columns.
    for (int column : {0, 4, 36})
        EXPECT_EQ(image.pixel(column, 0), qRgba(0, 0, 0, 0)) << column;
    // Only the top-left corner was cleared, so a tinted pixel just below it shows that the swatch
    // is not upside down.
    EXPECT_EQ(image.pixel(0, 1), qRgba(127, 255, 0, 255));
}

TEST_F(LibraryMaterialsTest, StitchSwatchRecolourMakesTheStitchGrey)
{
    const QString path = Picture(QStringLiteral("red.png"), 4, 4, 200, 20, 20, 255);
    const std::unique_ptr<QPixmap> swatch = Library::MakeStitchSwatch(path, vec3(1.0f, 1.0f, 1.0f), true);
    ASSERT_NE(swatch, nullptr);
    // Pixel (2, 2) lies away from the clear corner. The source is strongly red (200, 20, 20) and
    // the tint is white, so equal channels can come only from the recolouring. The shade of grey
    // itself is left open.
    const QRgb pixel = swatch->toImage().convertToFormat(QImage::Format_ARGB32).pixel(2, 2);
    EXPECT_EQ(qRed(pixel), qGreen(pixel));
    EXPECT_EQ(qGreen(pixel), qBlue(pixel));
}

TEST_F(LibraryMaterialsTest, StitchSwatchOfAMissingOrUnreadableFileIsNull)
{
    // The sink is set up before the first call because the test also counts messages: an empty
    // path and a missing file give null silently, while a file that exists but holds no picture
    // gives null and one message.
    Tandrel::Test::RecordingMessageSink messages;
    EXPECT_EQ(Library::MakeStitchSwatch(QString(), vec3(), false), nullptr);
    EXPECT_EQ(Library::MakeStitchSwatch(PathOf(QStringLiteral("none.png")), vec3(), false), nullptr);
    EXPECT_TRUE(messages.Messages().empty());

    const QString text = PathOf(QStringLiteral("words.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    // Closing flushes the text to disk before the swatch code opens the same path.
    file.close();
    EXPECT_EQ(Library::MakeStitchSwatch(text, vec3(), false), nullptr);
    // Stops the test here if nothing was recorded, since the next line reads element 0.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Unsupported Image File Type (%1)").arg(text));
}

TEST_F(LibraryMaterialsTest, StitchPresetsAreUniqueByPresetName)
{
    Library library;
    StitchProperty first;
    first.SetPresetName(QStringLiteral("Topstitch"));
    StitchProperty again;
    again.SetPresetName(QStringLiteral("Topstitch"));
    StitchProperty other;
    other.SetPresetName(QStringLiteral("topstitch"));
    library.AddStitchPreset(first);
    library.AddStitchPreset(again);
    library.AddStitchPreset(other);
    // The second "Topstitch" is dropped, while "topstitch" counts as another name because case
    // matters. Presets keep the order in which they were added.
    ASSERT_EQ(library.GetStitchPresets().size(), 2u);
    EXPECT_EQ(library.GetStitchPresets()[1].GetPresetName(), QStringLiteral("topstitch"));
}

TEST_F(LibraryMaterialsTest, MaterialOwnersAreFoundThroughEveryFaceWithTheFrontFallback)
{
    // Returns whichever fabric the test plugs in, so a pattern can point to a fabric that is not
    // in the library's list.
    class FabricPattern : public Pattern {
    public:
        Fabric* GetFabric() override { return m_fabric; }
        Fabric* m_fabric = nullptr;
    };
    Library library;
    // The listed fabrics live on the stack, so the list must not delete them.
    library.GetFabricList().SetOwnsElements(false);
    Fabric listed;
    Fabric onPattern;
    Fabric inCloth;
    library.GetFabricList().push_back(&listed);
    PatternEditor editor;
    FabricPattern pattern;
    pattern.m_fabric = &onPattern;
    editor.AddChild(&pattern);
    library.GetSceneRoot().AddChild(&editor);
    class Cloth : public ClothController {};
    auto* cloth = new Cloth;
    library.AddController(cloth);
    FabricPattern clothPattern;
    clothPattern.m_fabric = &inCloth;
    cloth->GetPatterns().push_back(&clothPattern);

    std::set<Fabric*> all;
    library.CollectAllFabrics(all);
    // One fabric comes from each source: the library's list, a pattern in the scene, and a pattern
    // held by a cloth controller.
    EXPECT_EQ(all, (std::set<Fabric*>{&listed, &onPattern, &inCloth}));

    auto* side = new FaceMaterial;
    onPattern.SetFaceMaterial(Material2D::kSide, side);
    EXPECT_EQ(Library::FindMaterialOwner(all, side), &onPattern);
    EXPECT_EQ(Library::FindMaterialOwner(all, inCloth.GetFaceMaterial(Material2D::kFront)), &inCloth);
    Material stranger;
    EXPECT_EQ(Library::FindMaterialOwner(all, &stranger), nullptr);

    std::vector<Fabric*> owners;
    // The result follows the order of the materials asked for. A material without an owner is
    // skipped, and one asked for twice gives its owner twice. The back of "listed" was not set
    // here, yet it still leads to "listed".
    library.FindFabricsByMaterials({side, &stranger, listed.GetFaceMaterial(Material2D::kBack), side}, owners);
    EXPECT_EQ(owners, (std::vector<Fabric*>{&onPattern, &listed, &onPattern}));

    // The library is declared first and so destroyed last. Without these steps it would still
    // point to patterns and fabrics that are already gone.
    cloth->GetPatterns().clear();
    library.GetSceneRoot().RemoveChild(&editor);
    editor.RemoveChild(&pattern);
    library.GetFabricList().clear();
}

TEST_F(LibraryMaterialsTest, APrintsOwnFabricIsFoundAsTheOwnerOfItsMaterials)
{
    // A print carries a fabric of its own that no fabric list holds; a
    // change of its picture must still find it to renew its swatch.
    Library library;
    PatternEditor editor;
    Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    editor.AddChild(&pattern);
    library.GetSceneRoot().AddChild(&editor);
    auto* print = new PrintTexture(&pattern, 20.0f, 20.0f, vec2(50.0f, 50.0f));
    pattern.AddChild(print);
    // The print comes from new, and this list is made its owner. The pattern's other print list
    // receives the same pointer.
    pattern.GetAllPrintTextures().SetOwnsElements(true);
    pattern.GetAllPrintTextures().push_back(print);
    pattern.GetPrintTextures().push_back(print);
    ASSERT_TRUE(print->HasFabric());
    Fabric* own = print->GetFabric();

    std::set<Fabric*> all;
    library.CollectAllFabrics(all);
    // Looks for the print's fabric alone, so the test does not depend on what else the scene
    // contributes.
    EXPECT_EQ(all.count(own), 1u);
    std::vector<Fabric*> owners;
    library.FindFabricsByMaterials({own->GetFaceMaterial(Material2D::kFront)}, owners);
    EXPECT_EQ(owners, std::vector<Fabric*>{own});

    library.GetSceneRoot().RemoveChild(&editor);
    editor.RemoveChild(&pattern);
}

}  // namespace
}  // namespace Tandrel
