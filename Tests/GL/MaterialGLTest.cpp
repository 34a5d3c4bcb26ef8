/*
 * Tests how a material holds, replaces, applies, derives, saves and copies its textures. A typical
 * test writes a tiny picture to disk, has the library load it as a texture of a numbered kind,
 * hands that to a material, and reads the outcome back from reference counts, the library's lists,
 * the images behind the textures or GL's own state. The library and the GL context outlive a
 * single material, so the tests that read unit bindings clear the texture units before and after.
 * Records and MTL text go through temporary stdio streams.
 */
#include "Core/ModelTestSupport.h"
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"

#include "Common/PathUtility.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Ingredient/GL/glShader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace Tandrel {
namespace {

namespace Pictures = Tandrel::Test;

// Lets a unique_ptr own a stdio stream. The pointer calls its deleter only when it is not null, so
// a failed std::tmpfile() never reaches fclose; closing a tmpfile stream also deletes the file
// behind it.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Returns the whole stream, wherever its position was. The rewind is needed twice over: the writer
// left the position at the end, and C asks for a repositioning between writing and reading one
// stream.
std::string ReadAll(FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[512];
    size_t read = 0;
    // A short read is still appended; only a read of nothing ends the loop. A text of 700 bytes
    // arrives as 512, then 188, then 0.
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    return text;
}

// Helpers shared by the tests: picture files, textures loaded from them, and probes of the
// library's list and of single texture units.
class MaterialGLTest : public Pictures::MaterialsGLFixture {
protected:
    // Writes a 4 by 4 picture and returns its path; without a folder it lands in the fixture's
    // own. The pixels depend only on row and column, so pictures of different names have the same
    // content and tests tell them apart by path. The largest values, 3 * 60 = 180 and 3 * 50 =
    // 150, fit in a byte.
    QString Picture(const QString& name, int bits = 24, const QString& folder = QString())
    {
        const QString path = (folder.isEmpty() ? Folder() : folder) + QStringLiteral("/") + name;
        EXPECT_TRUE(Pictures::WritePicture(path, 4, 4, bits, [](int row, int column) {
            return std::vector<uint8_t>{static_cast<uint8_t>(row * 60), static_cast<uint8_t>(column * 50), 90, 200};
        }));
        return path;
    }

    // A texture of the document's list, as the texture tools make them.
    Texture* Load(const QString& path, int kind)
    {
        // Loading one path twice gives two textures with one shared image, so each can have its
        // own kind. The check is an EXPECT because gtest's ASSERT macros need a function returning
        // void; after a failure the caller gets null.
        Texture* texture = Library::Instance().LoadTexture(path, QString());
        EXPECT_NE(texture, nullptr);
        if (texture != nullptr)
            texture->SetKind(kind);
        return texture;
    }

    // Compares addresses without reading the texture, so it can be asked about one that the
    // library has already dropped.
    static bool InTextureList(const Texture* texture)
    {
        const auto& list = Library::Instance().GetTextures();
        return std::find(list.begin(), list.end(), texture) != list.end();
    }

    // Name of the 2D texture bound on the unit, 0 for none. The unit stays the active one
    // afterwards, which matters to GL calls that follow.
    static GLint BoundOnUnit(int unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return bound;
    }

    // The GL_TEXTURE_2D switch belongs to the active unit, so the unit has to be selected before
    // asking. Like BoundOnUnit, this leaves it selected.
    static bool EnabledOnUnit(int unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        return glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    }

    // Unbinds and switches off 2D texturing on each fixed-function unit, so that bindings from an
    // earlier test cannot satisfy or spoil an expectation. Ends with unit 0 active, GL's initial
    // state.
    static void ResetUnits()
    {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        for (int unit = 0; unit < units; ++unit) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
        }
        glActiveTexture(GL_TEXTURE0);
    }
};

// A material holds one reference to its texture. Setting another of the same kind swaps the entry
// instead of growing the list, and the old texture, now without a reference, leaves the library.
TEST_F(MaterialGLTest, SettingATextureReplacesTheOneOfItsKind)
{
    const QString path = Picture(QStringLiteral("a.png"));
    Material material;
    Texture* first = Load(path, 0);
    Texture* second = Load(Picture(QStringLiteral("b.png")), 0);
    material.SetTexture(first);
    EXPECT_EQ(first->GetReferCount(), 1);
    material.SetTexture(second);
    ASSERT_EQ(material.GetTextureList().size(), 1u);
    EXPECT_EQ(material.GetTexture(0), second);
    EXPECT_EQ(second->GetReferCount(), 1);
    // The replaced texture went with the purge.
    EXPECT_FALSE(InTextureList(first));

    // The same texture again changes nothing but renews the derived looks.
    material.SetDesaturation(true);
    // The adjusted picture is taken away by hand before the same texture is set again. Without
    // that step the last expectation would hold even if SetTexture did nothing.
    ASSERT_TRUE(second->GetImage()->IsColorAdjusted());
    second->RestoreSharedImage();
    material.SetTexture(second);
    EXPECT_EQ(material.GetTextureList().size(), 1u);
    EXPECT_EQ(second->GetReferCount(), 1);
    EXPECT_TRUE(second->GetImage()->IsColorAdjusted());
}

// Bump mode 2 stands for a normal map taken from a picture. Replacing an existing kind 4 texture
// switches to it, and removing that kind goes back to 0.
TEST_F(MaterialGLTest, NormalMapSlotDrivesTheBumpMode)
{
    Material material;
    material.SetTexture(Load(Picture(QStringLiteral("base.png")), 0));
    Texture* bumpA = Load(Picture(QStringLiteral("bumpA.png")), 4);
    Texture* bumpB = Load(Picture(QStringLiteral("bumpB.png")), 4);
    material.SetTexture(bumpA);
    EXPECT_EQ(material.GetBumpMode(), 0);  // appending a first one leaves the mode
    material.SetTexture(bumpB);
    EXPECT_EQ(material.GetBumpMode(), 2);
    Texture* ambient = Load(Picture(QStringLiteral("ambient.png")), 2);
    material.AddTexture(ambient);
    // False does not mean that nothing was removed: the ambient texture does go, as the final list
    // of one shows. The result is true for kind 4, whose removal also resets the bump mode.
    EXPECT_FALSE(material.RemoveTextures(2));
    EXPECT_EQ(material.GetBumpMode(), 2);
    EXPECT_TRUE(material.RemoveTextures(4));
    EXPECT_EQ(material.GetBumpMode(), 0);
    ASSERT_EQ(material.GetTextureList().size(), 1u);
    EXPECT_EQ(material.GetTexture(0)->GetKind(), 0);
}

// The 32-bit picture alone makes blending necessary, although the material's opacity is still 1.
// Code that decides by opacity alone would draw such a material wrongly.
TEST_F(MaterialGLTest, PicturesWithAlphaNeedBlendingEvenWhenOpaque)
{
    Material material;
    material.AddTexture(Load(Picture(QStringLiteral("alpha.png"), 32), 1));
    EXPECT_FLOAT_EQ(material.GetOpacity(), 1.0f);
    EXPECT_TRUE(material.NeedsBlending());
}

// Equality looks past the random temporary folder a picture was unpacked into, but not past any
// other folder: c has the same file name in the fixture's folder and still differs.
TEST_F(MaterialGLTest, TexturesFromDifferentTemporaryCopiesAreEqual)
{
    const QString firstFolder = CreateRandomTempFolder();
    const QString secondFolder = CreateRandomTempFolder();
    ASSERT_FALSE(firstFolder.isEmpty());
    ASSERT_FALSE(secondFolder.isEmpty());
    Material a;
    Material b;
    Material c;
    a.AddTexture(Load(Picture(QStringLiteral("wool.png"), 24, firstFolder), 0));
    b.AddTexture(Load(Picture(QStringLiteral("wool.png"), 24, secondFolder), 0));
    c.AddTexture(Load(Picture(QStringLiteral("wool.png")), 0));
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));
    // Changes the kind on the texture itself, with path and image untouched, to show that the kind
    // takes part in the comparison.
    b.GetTextureList()[0]->SetKind(1);
    EXPECT_FALSE(a.IsEqual(b));
    // Both materials let go of their textures before the folders those were loaded from are
    // deleted.
    a.RemoveAllTextures();
    b.RemoveAllTextures();
    RemoveFolderTree(firstFolder);
    RemoveFolderTree(secondFolder);
}

// With a shader, the position in the texture list is the unit number, and the normal map is bound
// like the others. The shader object has no program loaded; passing it selects the shader path,
// whose results are read from GL state.
TEST_F(MaterialGLTest, ApplyWithAShaderBindsEveryTextureAndEncodesTheirKinds)
{
    ResetUnits();
    Material material;
    Texture* base = Load(Picture(QStringLiteral("base.png")), 0);
    Texture* normal = Load(Picture(QStringLiteral("normal.png")), 4);
    Texture* ambient = Load(Picture(QStringLiteral("ambient.png")), 2);
    for (Texture* texture : {base, normal, ambient})
        material.AddTexture(texture);
    glShader shader;
    material.Apply(0, false, true, &shader);
    EXPECT_EQ(BoundOnUnit(0), base->GetImage()->GetGLTexture());
    EXPECT_EQ(BoundOnUnit(1), normal->GetImage()->GetGLTexture());
    EXPECT_EQ(BoundOnUnit(2), ambient->GetImage()->GetGLTexture());
    GLfloat fogEnd = 0.0f;
    // The fog end carries the texture codes as decimal digits, 9 minus the code, starting at
    // 100000 for unit 0. Here that is 900000 for the base, nothing in the 10000 place for the
    // normal map, 8000 for the ambient texture, plus 9: 908009.
    glGetFloatv(GL_FOG_END, &fogEnd);
    // Codes 0 and 1 on units 0 and 2; the normal map's unit adds nothing.
    EXPECT_FLOAT_EQ(fogEnd, 9.0f + 100000.0f * 9.0f + 1000.0f * 8.0f);
    GLfloat colour[4] = {};
    // The back face is read but compared with the front diffuse colour, because Apply gives the
    // back the front's colour here.
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, colour);
    EXPECT_FLOAT_EQ(colour[0], material.GetFrontDiffuse().x);
    ResetUnits();
}

// More textures than there are codes for. All twelve are of kind 2, so each encoded unit
// contributes the digit 8 and the sum shows how many were encoded.
TEST_F(MaterialGLTest, ApplyWithAShaderStopsAfterNineUnitsAndEncodesEightCodes)
{
    ResetUnits();
    Material material;
    const QString path = Picture(QStringLiteral("many.png"));
    for (int i = 0; i < 12; ++i)
        material.AddTexture(Load(path, 2));
    glShader shader;
    material.Apply(2, false, true, &shader);
    GLfloat fogEnd = 0.0f;
    glGetFloatv(GL_FOG_END, &fogEnd);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The expected sum follows the driver's unit count, up to eight codes. With four units it is
    // 800000 + 80000 + 8000 + 800 + 9 = 888809.
    float expected = 9.0f;
    float weight = 100000.0f;
    for (int i = 0; i < std::min(8, units); ++i, weight /= 10.0f)
        expected += weight * 8.0f;
    EXPECT_FLOAT_EQ(fogEnd, expected);
    ResetUnits();
}

// Without a shader, the ambient and diffuse textures show the same image, which is put only on the
// later one's unit. Units still follow list order: ambient 0, normal map 1, diffuse 2.
TEST_F(MaterialGLTest, ApplyWithoutShaderBindsASharedPictureOnlyOnce)
{
    ResetUnits();
    const QString path = Picture(QStringLiteral("twice.png"));
    Material material;
    Texture* ambient = Load(path, 2);
    Texture* diffuse = Load(path, 1);
    Texture* normal = Load(Picture(QStringLiteral("normal.png")), 4);
    material.AddTexture(ambient);
    material.AddTexture(normal);
    material.AddTexture(diffuse);
    ASSERT_EQ(ambient->GetImage(), diffuse->GetImage());
    // Unit 0 is switched on beforehand, so finding it off later proves that Apply disabled it
    // rather than merely leaving it alone.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    material.Apply(0, false, true, nullptr);
    EXPECT_FALSE(EnabledOnUnit(0));
    EXPECT_FALSE(EnabledOnUnit(1));
    EXPECT_TRUE(EnabledOnUnit(2));
    EXPECT_EQ(BoundOnUnit(2), diffuse->GetImage()->GetGLTexture());

    // Without textures asked for, texturing goes off.
    material.Apply(0, false, false, nullptr);
    // The binding probe above left unit 2 active, so Apply was called with the textured unit
    // selected.
    EXPECT_FALSE(EnabledOnUnit(2));
    ResetUnits();
}

// The highlight and modes 1 and 3 use set colours in place of the material's own, and switch
// texturing off even though textures are asked for.
TEST_F(MaterialGLTest, FixedLooksIgnoreTheMaterialsColours)
{
    Material material;
    glShader shader;
    struct Case {
        int mode;
        bool highlighted;
        vec4 ambient;
        float fogStart;
    };
    for (const Case& c : {Case{0, true, vec4(1.0f, 0.47f, 0.17f, 0.8f), 1.0f},
                          Case{1, false, vec4(0.0f, 0.0f, 0.4f, 0.4f), 0.0f},
                          Case{3, false, vec4(0.58f, 0.59f, 0.91f, 1.0f), 1.0f}}) {
        SCOPED_TRACE(c.mode);
        glEnable(GL_TEXTURE_2D);
        material.Apply(c.mode, c.highlighted, true, &shader);
        GLfloat ambient[4] = {};
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(ambient[0], c.ambient.x);
        EXPECT_FLOAT_EQ(ambient[2], c.ambient.z);
        EXPECT_FLOAT_EQ(ambient[3], c.ambient.w);
        // Starts at -1, which is none of the expected values, so a query that wrote nothing would
        // be noticed.
        GLfloat fog = -1.0f;
        glGetFloatv(GL_FOG_START, &fog);
        EXPECT_FLOAT_EQ(fog, c.fogStart);
        glGetFloatv(GL_FOG_END, &fog);
        // The bare 9 without any digits added: no texture codes are passed in these looks.
        EXPECT_FLOAT_EQ(fog, 9.0f);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

// The shadow values are only stored while desaturation is off, and are used once it is turned on;
// after that a change rebuilds the picture at once. Turning it off brings back the very same image
// object and keeps the values for the next time.
TEST_F(MaterialGLTest, DesaturationRebuildsTheBaseColourPicture)
{
    Material material;
    Texture* base = Load(Picture(QStringLiteral("shade.png")), 0);
    material.SetTexture(base);
    Image* plain = base->GetImage();
    material.SetShadowIntensity(12);
    EXPECT_EQ(base->GetImage(), plain);
    material.SetDesaturation(true);
    EXPECT_TRUE(base->GetImage()->IsColorAdjusted());
    EXPECT_EQ(base->GetImage()->GetAdjustIntensity(), 12);
    material.SetShadowBrightness(-8);
    EXPECT_EQ(base->GetImage()->GetAdjustGrayCoefficient(), -8);
    material.SetDesaturation(false);
    EXPECT_EQ(base->GetImage(), plain);
    EXPECT_FALSE(material.IsDesaturated());
    EXPECT_EQ(material.GetShadowIntensity(), 12);
}

// The generated map is a texture of its own, of kind 4, that names the base colour's file but has
// a different image. The base keeps its plain picture.
TEST_F(MaterialGLTest, BumpEffectGeneratesANormalMapFromTheBaseColour)
{
    Material material;
    Texture* base = Load(Picture(QStringLiteral("relief.png")), 0);
    material.SetTexture(base);
    material.SetBumpEffect(true);
    Texture* normal = material.GetTexture(4);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->GetFilePath(), base->GetFilePath());
    EXPECT_TRUE(normal->GetImage()->IsNormalMap());
    EXPECT_TRUE(base->GetImage()->IsPlain());
    EXPECT_TRUE(material.IsBumpAutoGenerated());

    material.SetBumpIntensity(6);
    // A new intensity changes the image behind the normal map, not the texture object, so pointers
    // to the texture stay good.
    EXPECT_EQ(material.GetTexture(4), normal);
    EXPECT_EQ(normal->GetImage()->GetNormalMapIntensity(), 6);

    material.SetBumpEffect(false);
    EXPECT_EQ(material.GetTexture(4), nullptr);
    EXPECT_FALSE(material.HasBumpEffect());
}

// The rejected intensity still leaves its mark: mode 1 and the value 30 are stored although no
// normal map exists. Callers must therefore look for the kind 4 texture itself and not infer it
// from the mode.
TEST_F(MaterialGLTest, IntensityOutOfRangeGeneratesNothingAndKeepsTheBaseColour)
{
    Material material;
    Texture* base = Load(Picture(QStringLiteral("steep.png")), 0);
    material.SetTexture(base);
    // Captured and thrown away to keep the expected complaint out of the test log.
    testing::internal::CaptureStderr();
    material.UpdateGeneratedNormalMap(30);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(material.GetTexture(0), base);
    EXPECT_EQ(material.GetTexture(4), nullptr);
    EXPECT_EQ(material.GetTextureList().size(), 1u);
    EXPECT_EQ(material.GetBumpMode(), 1);
    EXPECT_EQ(material.GetBumpIntensity(), 30);
}

// The picture behind a fabric was replaced by a damaged file, or removed,
// after it was loaded. The bump and shadow steps read the file again: they
// tell the console and leave the material showing what it showed, without
// the fatal assertion that would end the program.
TEST_F(MaterialGLTest, DerivedLooksOfAPictureDamagedOrGoneOnDiskKeepWhatIsShown)
{
    // The points at which the file is read again: making a first normal map, rebuilding an
    // existing one, and making the desaturated picture.
    enum class Step { FirstBump, BumpIntensity, Desaturation };
    struct Case {
        const char* name;
        Step step;
        bool removed;
    };
    // Each step meets both kinds of loss. Every case has its own file name, so no image loaded for
    // an earlier case can be found in its place.
    const Case cases[] = {{"first-bump-damaged.png", Step::FirstBump, false},
                          {"first-bump-gone.png", Step::FirstBump, true},
                          {"intensity-damaged.png", Step::BumpIntensity, false},
                          {"intensity-gone.png", Step::BumpIntensity, true},
                          {"shadow-damaged.png", Step::Desaturation, false},
                          {"shadow-gone.png", Step::Desaturation, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material material;
        const QString path = Picture(QString::fromLatin1(c.name));
        Texture* base = Load(path, 0);
        ASSERT_NE(base, nullptr);
        material.SetTexture(base);
        Image* plain = base->GetImage();
        // Stays null unless the case starts with a normal map, so the later comparison with
        // GetTexture(4) covers both situations: the same map as before, or still none.
        Texture* normal = nullptr;
        Image* normalPicture = nullptr;
        if (c.step == Step::BumpIntensity) {
            // Starts at 3 so that the later change to 6 is a real one and calls for a rebuild.
            material.SetBumpIntensity(3);
            material.SetBumpEffect(true);
            normal = material.GetTexture(4);
            ASSERT_NE(normal, nullptr);
            normalPicture = normal->GetImage();
        }

        if (c.removed) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            // Overwrites the picture with a PNG signature followed by text, so it looks like a PNG
            // but cannot be decoded. The QFile closes at the end of this block, which flushes the
            // bytes before the material reads the path again.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("\x89PNG\r\n\x1a\n damaged after it was loaded");
            // A later time, as saving the file again gives it.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        }
        // Has to exist before the step runs, so that an assertion raised inside it is counted.
        Tandrel::Test::AssertionRecorder recorder;
        testing::internal::CaptureStderr();
        switch (c.step) {
        case Step::FirstBump:
            material.SetBumpEffect(true);
            break;
        case Step::BumpIntensity:
            material.SetBumpIntensity(6);
            break;
        case Step::Desaturation:
            material.SetDesaturation(true);
            break;
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(recorder.AssertionCount(), 0);
        // This message is only required of a file that can be found but not decoded; a removed
        // file need not produce it.
        if (!c.removed)
            EXPECT_NE(console.find("Image Loading Error"), std::string::npos) << console;
        EXPECT_EQ(material.GetTexture(0), base);
        EXPECT_EQ(base->GetImage(), plain);
        EXPECT_EQ(material.GetTexture(4), normal);
        if (normal != nullptr) {
            EXPECT_EQ(normal->GetImage(), normalPicture);
            EXPECT_EQ(normal->GetKind(), 4);
        }
        EXPECT_EQ(material.GetTextureList().size(), normal != nullptr ? 2u : 1u);
        // No image of the file is left behind without a picture.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // The library's list may hold null entries, which are passed over. A negative GL texture
        // number is the sign of an image without a picture.
        for (const Image* image : Library::Instance().GetImages())
            EXPECT_TRUE(image == nullptr || image->GetPath() != absolute || image->GetGLTexture() >= 0);
    }
}

// Switches between a bump picture and a map generated from the base colour. Mode 1 is the
// generated map and mode 2 the picture, and the picture's path is remembered in between so that it
// can be loaded again.
TEST_F(MaterialGLTest, BumpImageIsKeptWhileTheIntensityChanges)
{
    Material material;
    material.SetTexture(Load(Picture(QStringLiteral("cloth.png")), 0));
    Texture* bump = Load(Picture(QStringLiteral("cloth_bump.png")), 4);
    material.SetTexture(bump);
    // Copied now because the texture is dropped by the switch below, after which the pointer must
    // not be used.
    const QString bumpPath = bump->GetFilePath();
    // Generation remembers the bump picture; its texture goes.
    material.SetBumpFromImage(false);
    EXPECT_EQ(material.GetBumpImagePath(), bumpPath);
    ASSERT_NE(material.GetTexture(4), nullptr);
    EXPECT_TRUE(material.GetTexture(4)->GetImage()->IsNormalMap());
    EXPECT_EQ(material.GetBumpMode(), 1);
    material.SetBumpFromImage(true);
    ASSERT_NE(material.GetTexture(4), nullptr);
    EXPECT_EQ(material.GetTexture(4)->GetFilePath(), material.GetBumpImagePath());
    EXPECT_EQ(material.GetBumpMode(), 2);
    Image* picture = material.GetTexture(4)->GetImage();
    material.SetBumpIntensity(9);
    // In picture mode the intensity is stored but the normal map is left as it is; only a
    // generated map is rebuilt for it.
    EXPECT_EQ(material.GetTexture(4)->GetImage(), picture);
    EXPECT_EQ(material.GetBumpIntensity(), 9);
}

// A record stores file paths and settings, so reading it loads the pictures again and derives the
// adjusted base and the normal map anew. One missing file costs only its own texture.
TEST_F(MaterialGLTest, RecordsBringTexturesAndDerivedLooksBack)
{
    Material written;
    written.SetTexture(Load(Picture(QStringLiteral("front.png")), 0));
    written.AddTexture(Load(Picture(QStringLiteral("spec.png")), 3));
    written.SetShadowIntensity(5);
    written.SetDesaturation(true);
    written.SetBumpIntensity(2);
    written.SetBumpEffect(true);
    // A texture whose picture is gone by the time the record is read.
    const QString gone = Picture(QStringLiteral("gone.png"));
    written.AddTexture(Load(gone, 2));
    File file(std::tmpfile());
    written.Write(file.get());
    // Removed only after writing, so the record still names the file and the reader has to cope
    // with its absence.
    ASSERT_TRUE(QFile::remove(gone));

    std::rewind(file.get());
    Material read;
    read.ReadFab(file.get(), QString(), 4);
    ASSERT_NE(read.GetTexture(0), nullptr);
    EXPECT_EQ(read.GetTexture(0)->GetFilePath(), written.GetTexture(0)->GetFilePath());
    EXPECT_TRUE(read.GetTexture(0)->GetImage()->IsColorAdjusted());
    EXPECT_NE(read.GetTexture(3), nullptr);
    EXPECT_EQ(read.GetTexture(2), nullptr);
    ASSERT_NE(read.GetTexture(4), nullptr);
    EXPECT_TRUE(read.GetTexture(4)->GetImage()->IsNormalMap());
    EXPECT_EQ(read.GetTexture(4)->GetImage()->GetNormalMapIntensity(), 2);
    for (const Texture* texture : read.GetTextureList())
        EXPECT_TRUE(InTextureList(texture));
}

// Patches a written record so that it asks for the bump picture mode while containing no normal
// map. Reading must accept this, keeping mode 2 with an empty path.
TEST_F(MaterialGLTest, StoredBumpImageModeWithoutNormalMapKeepsThePath)
{
    Material written;
    written.SetTexture(Load(Picture(QStringLiteral("plain.png")), 0));
    written.SetBumpEffect(false);
    File file(std::tmpfile());
    written.Write(file.get());
    // The bump mode, the record's last float, as 2.0.
    std::fseek(file.get(), -4, SEEK_END);
    const float two = 2.0f;
    // Overwrites the final four bytes in place, in the machine's own float format; the length of
    // the record does not change.
    std::fwrite(&two, 4, 1, file.get());
    std::rewind(file.get());
    Material read;
    read.ReadFab(file.get(), QString(), 4);
    EXPECT_EQ(read.GetBumpMode(), 2);
    EXPECT_EQ(read.GetBumpImagePath(), QString());
}

// Texture slots write absolute paths, while the extra specular lines use bare file names. Both
// forms are counted, since a file used by two textures must not be named twice in the same role.
TEST_F(MaterialGLTest, MtlMapsFromTexturesNameEachFileOnce)
{
    const QString shared = Picture(QStringLiteral("shared.png"));
    const QString specular = Picture(QStringLiteral("specular.png"));
    const QString alpha = Picture(QStringLiteral("alpha.png"), 32);
    Material material;
    material.AddTexture(Load(shared, 2));
    material.AddTexture(Load(shared, 1));
    material.AddTexture(Load(specular, 3));
    material.AddTexture(Load(alpha, 6));
    material.AddTexture(Load(alpha, 5));
    File file(std::tmpfile());
    std::set<QString> referenced;
    material.WriteMTL(file.get(), true, true, false, true, referenced);
    const std::string text = ReadAll(file.get());
    // Counts matches of a whole line ending. The newline and the keyword pin both ends, so "map_Ks
    // shared.png" does not match the line with the full path, where the folder stands between
    // them.
    const auto count = [&text](const std::string& line) {
        size_t found = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++found;
        return found;
    };
    // Paths are encoded as the file system's 8-bit names, to be compared with the bytes in the MTL
    // text.
    const std::string sharedPath = QFile::encodeName(QFileInfo(shared).absoluteFilePath()).toStdString();
    const std::string alphaPath = QFile::encodeName(QFileInfo(alpha).absoluteFilePath()).toStdString();
    const std::string specularPath = QFile::encodeName(QFileInfo(specular).absoluteFilePath()).toStdString();
    EXPECT_EQ(count("map_Ks shared.png\n"), 1u);
    EXPECT_EQ(count("map_Ks specular.png\n"), 0u);
    EXPECT_EQ(count("map_Ks " + specularPath + "\n"), 1u);
    EXPECT_EQ(count("map_d alpha.png\n"), 0u);  // its kind-6 slot already names it
    EXPECT_EQ(count("map_d " + alphaPath + "\n"), 1u);
    // Every file but the specular slot's gets a specular line, sorted by path.
    EXPECT_EQ(count("map_Ks alpha.png\nmap_Ks shared.png\n"), 1u);
    EXPECT_EQ(count("map_Kd " + sharedPath + "\n"), 1u);
    // Five textures but three files: the set collects each path once.
    EXPECT_EQ(referenced.size(), 3u);
}

// CopyFrom shares the texture objects, so a change to one shows in both materials and the
// reference count rises to 2. CloneFrom makes new textures, listed in the library, that still
// share the images.
TEST_F(MaterialGLTest, ClonesGetTheirOwnTexturesAndCopiesShareThem)
{
    Material source;
    Texture* base = Load(Picture(QStringLiteral("clone.png")), 0);
    source.SetTexture(base);
    source.AddTexture(Load(Picture(QStringLiteral("diffuse.png")), 1));

    Material shared;
    shared.CopyFrom(source);
    EXPECT_EQ(shared.GetTextureList(), source.GetTextureList());
    EXPECT_EQ(base->GetReferCount(), 2);

    Material cloned;
    cloned.CloneFrom(source);
    ASSERT_EQ(cloned.GetTextureList().size(), 2u);
    EXPECT_NE(cloned.GetTexture(0), base);
    EXPECT_EQ(cloned.GetTexture(0)->GetImage(), base->GetImage());
    EXPECT_TRUE(InTextureList(cloned.GetTexture(0)));
    EXPECT_TRUE(cloned.IsEqual(source));

    cloned.AddAmbientMapFromDiffuseMap();
    ASSERT_NE(cloned.GetTexture(2), nullptr);
    EXPECT_EQ(cloned.GetTexture(2)->GetImage(), cloned.GetTexture(1)->GetImage());
    // The second call finds an ambient texture already there and adds nothing: two cloned textures
    // plus one make three.
    cloned.AddAmbientMapFromDiffuseMap();
    EXPECT_EQ(cloned.GetTextureList().size(), 3u);

    std::set<Image*> images;
    source.CollectTextureImages(images);
    // Only the base colour's image is collected, although the source also has a diffuse texture.
    // The file path below, in contrast, comes from the diffuse texture.
    EXPECT_EQ(images, (std::set<Image*>{base->GetImage()}));
    EXPECT_EQ(source.GetTextureFilePath(), source.GetTexture(1)->GetFilePath());
}

}  // namespace
}  // namespace Tandrel
