/*
 * Checks how textures share images and what they write to files and to GL. Textures made from the
 * same picture hold one counted image; a normal map or a colour change moves a texture to another
 * image, shared by those with the same values. Image pointers are therefore compared for identity
 * throughout, while the textures that hold them are alive. The remaining tests cover binding
 * without a shader, material file lines, the binary record and textures without a picture.
 */
#include "Core/ModelTestSupport.h"
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"

#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace Tandrel {
namespace {

namespace Pictures = Tandrel::Test;

// Rewinding takes the reader back to the start after a write, and C also requires such a
// repositioning between writing and reading one stream. The loop ends when nothing more is read.
std::string ReadTextureRecord(FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[512];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    return text;
}

class TextureGLTest : public Pictures::MaterialsGLFixture {
protected:
    // The colours vary by row and column: row 3, column 2 gets 150, 80 and 90. From row 6 on the
    // first value would pass 255 and wrap, which the default size of 4 never reaches.
    QString Picture(const QString& name, int size = 4)
    {
        const QString path = PathOf(name);
        EXPECT_TRUE(Pictures::WritePicture(path, size, size, 24, [](int row, int column) {
            return std::vector<uint8_t>{static_cast<uint8_t>(row * 50), static_cast<uint8_t>(column * 40), 90};
        }));
        return path;
    }

    ImageLibrary& Images() { return Library::Instance().GetImages(); }
};

TEST_F(TextureGLTest, LoadsThePictureSharedAndMakesAPreview)
{
    const QString path = Picture(QStringLiteral("cloth.png"));
    Texture a(path, QString(), 61, 19);
    Texture b(path, QString(), 61, 19);
    ASSERT_NE(a.GetImage(), nullptr);
    EXPECT_EQ(a.GetImage(), b.GetImage());
    EXPECT_EQ(a.GetImage()->GetReferCount(), 2);
    EXPECT_EQ(a.GetFilePath(), QFileInfo(path).absoluteFilePath());
    ASSERT_NE(a.GetPreview(), nullptr);
    // The preview has the size asked for, not that of the 4 x 4 picture.
    EXPECT_EQ(a.GetPreview()->size(), QSize(61, 19));

    // A copy takes one more reference on the same image, so the count goes from 2 to 3.
    Texture copy(a);
    EXPECT_EQ(copy.GetImage(), a.GetImage());
    EXPECT_EQ(a.GetImage()->GetReferCount(), 3);
    ASSERT_NE(copy.GetPreview(), nullptr);
}

TEST_F(TextureGLTest, MovedPicturesAreFoundInTheSearchFolder)
{
    const QString path = Picture(QStringLiteral("moved.png"));
    const QString stale = QStringLiteral("/nowhere/at/all/moved.png");
    // The stale path leads nowhere; its file name, moved.png, is what matches in the search
    // folder.
    Texture found(stale, Folder(), 61, 19);
    ASSERT_NE(found.GetImage(), nullptr);
    EXPECT_EQ(found.GetFilePath(), QFileInfo(path).absoluteFilePath());

    // Without a search folder the same path stays unresolved, even while another texture holds the
    // image of a picture with that name.
    Texture lost(stale, QString(), 61, 19);
    EXPECT_EQ(lost.GetImage(), nullptr);
    EXPECT_EQ(lost.GetPreview(), nullptr);
}

TEST_F(TextureGLTest, NormalMapsAreSeparateImagesSharedByIntensity)
{
    const QString path = Picture(QStringLiteral("bump.png"));
    Texture plain(path, QString(), 61, 19);
    Texture first(path, QString(), 61, 19);
    Texture second(path, QString(), 61, 19);
    // Setting a normal map also changes the kind to 4. The plain texture keeps the file's image,
    // so the conversion must not happen in place.
    first.SetNormalMap(-20);
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(first.GetKind(), 4);
    EXPECT_TRUE(first.GetImage()->IsNormalMap());
    EXPECT_NE(first.GetImage(), plain.GetImage());
    EXPECT_TRUE(plain.GetImage()->IsPlain());

    second.SetNormalMap(-20);
    EXPECT_EQ(second.GetImage(), first.GetImage());
    // A new intensity moves only this texture to another image; the first keeps the one made for
    // -20.
    second.SetNormalMap(5);
    EXPECT_NE(second.GetImage(), first.GetImage());
    EXPECT_EQ(second.GetImage()->GetNormalMapIntensity(), 5);
}

TEST_F(TextureGLTest, ColourChangesAreSharedByTheirValuesAndCanBeUndone)
{
    const QString path = Picture(QStringLiteral("grey.png"));
    Texture a(path, QString(), 61, 19);
    Texture b(path, QString(), 61, 19);
    Image* plain = a.GetImage();
    a.SetKind(1);
    a.SetTextureColor(255, 255, 255, 50, -50, 0);
    ASSERT_NE(a.GetImage(), plain);
    EXPECT_TRUE(a.GetImage()->IsColorAdjusted());
    EXPECT_EQ(a.GetKind(), 1);
    // The same six values lead to the image already made for the first texture, not to a second
    // adjusted copy.
    b.SetTextureColor(255, 255, 255, 50, -50, 0);
    EXPECT_EQ(b.GetImage(), a.GetImage());

    // Restoring goes back to the very image the texture had before, not to a fresh load of the
    // file.
    a.RestoreSharedImage();
    EXPECT_EQ(a.GetImage(), plain);
}

TEST_F(TextureGLTest, PreparedNormalMapCopyGetsAnImageOfItsOwn)
{
    const QString path = Picture(QStringLiteral("prepared.png"));
    Texture base(path, QString(), 61, 19);
    base.SetScale(vec2(2.0f, 3.0f));
    // This constructor gives the copy its own image at once, unlike plain copying, which shares
    // it. The scale comes along, and the later normal map leaves the base picture plain.
    Texture prepared(base, 2);
    ASSERT_NE(prepared.GetImage(), nullptr);
    EXPECT_NE(prepared.GetImage(), base.GetImage());
    EXPECT_FLOAT_EQ(prepared.GetScale().y, 3.0f);
    prepared.SetNormalMap(4);
    EXPECT_EQ(prepared.GetKind(), 4);
    EXPECT_TRUE(base.GetImage()->IsPlain());
}

TEST_F(TextureGLTest, BindingWithoutShaderSkipsTheKindsItCannotShow)
{
    const QString path = Picture(QStringLiteral("bind.png"));
    Texture texture(path, QString(), 61, 19);
    texture.SetWrap(GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT);
    texture.SetFilters(GL_NEAREST, GL_NEAREST);

    glActiveTexture(GL_TEXTURE0);
    texture.SetKind(3);
    // Kind 3 is skipped before the texture unit is chosen, so unit 0 stays active; kind 6 below
    // does switch to unit 2.
    texture.Bind(2, nullptr);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);

    texture.SetKind(6);
    texture.Bind(2, nullptr);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE2);
    // The enable switch, the binding and the environment mode belong to the active unit, so these
    // queries rely on unit 2 still being active.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, texture.GetImage()->GetGLTexture());
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_MIRRORED_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);

    // Without a picture texturing goes off.
    Texture empty;
    // Unit 2 is still active with texturing on from the bind above, so switching it off is a
    // visible change.
    empty.ApplyTextureState();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureGLTest, MtlLinesNameThePictureAndItsBumpFile)
{
    // The bump name is the path up to its first dot, then _bump and the extension: wool.png gives
    // wool_bump.png. A dot in a folder name would cut the path there instead.
    ASSERT_FALSE(Folder().contains(QLatin1Char('.'))) << "the bump name is cut at the first dot";
    const QString wool = Picture(QStringLiteral("wool.png"));
    const QString woolBump = Picture(QStringLiteral("wool_bump.png"));
    Texture texture(wool, QString(), 61, 19);
    const QByteArray full = QFile::encodeName(QFileInfo(wool).absoluteFilePath());
    const QByteArray fullBump = QFile::encodeName(QFileInfo(woolBump).absoluteFilePath());

    std::set<QString> referenced;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    texture.WriteMTLMaps(file.get(), true, false, referenced);
    EXPECT_EQ(ReadTextureRecord(file.get()), "map_Ka " + full.toStdString() + "\nmap_Kd " + full.toStdString() + "\nbump "
                                       + fullBump.toStdString() + "\n");
    // Only the picture itself is noted as referenced, not the bump file named beside it.
    EXPECT_EQ(referenced, (std::set<QString>{QFileInfo(wool).absoluteFilePath()}));

    // Names alone: the bump file is looked for in the working folder.
    const QString current = QDir::currentPath();
    // The picture's lines appear in both rounds; the bump line needs wool_bump.png to exist in the
    // current folder, so it comes only in the second.
    for (bool inWorkingFolder : {false, true}) {
        ASSERT_TRUE(QDir::setCurrent(inWorkingFolder ? Folder() : QDir::tempPath()));
        std::unique_ptr<FILE, int (*)(FILE*)> names(std::tmpfile(), &std::fclose);
        texture.WriteMTLMaps(names.get(), true, true, referenced);
        const std::string expected =
            std::string("map_Ka wool.png\nmap_Kd wool.png\n") + (inWorkingFolder ? "bump wool_bump.png\n" : "");
        EXPECT_EQ(ReadTextureRecord(names.get()), expected);
    }
    ASSERT_TRUE(QDir::setCurrent(current));

    // Diffuse, specular and opacity maps always name the full path.
    struct Case {
        int kind;
        std::string text;
    };
    // With the second argument false the kind picks the line. Kind 2 alone follows the request for
    // bare names, and kinds 4 and 5 write nothing.
    for (const Case& c : {Case{1, "map_Kd " + full.toStdString() + "\n"}, Case{2, "map_Ka wool.png\n"},
                          Case{3, "map_Ks " + full.toStdString() + "\n"}, Case{4, ""}, Case{5, ""},
                          Case{6, "map_d " + full.toStdString() + "\n"}}) {
        SCOPED_TRACE(c.kind);
        texture.SetKind(c.kind);
        std::unique_ptr<FILE, int (*)(FILE*)> maps(std::tmpfile(), &std::fclose);
        texture.WriteMTLMaps(maps.get(), false, true, referenced);
        EXPECT_EQ(ReadTextureRecord(maps.get()), c.text);
    }
}

TEST_F(TextureGLTest, RecordWithPictureReadsThePictureBack)
{
    const QString path = Picture(QStringLiteral("record.png"));
    Texture written(path, QString(), 61, 19);
    written.SetKind(2);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    written.Write(file.get());
    std::rewind(file.get());
    // The written texture is still alive, so reading its record must lead to the same shared image
    // rather than a second load.
    Texture read(file.get(), QString(), 223, false, 61, 19);
    EXPECT_EQ(read.GetImage(), written.GetImage());
    EXPECT_EQ(read.GetKind(), 2);
}

TEST_F(TextureGLTest, MissingPictureWhereOneIsNeededIsAProgrammingError)
{
    // The recorder counts assertions so that the test can run on past them; the expected counts
    // add up from call to call.
    Tandrel::Test::AssertionRecorder recorder;
    Texture empty;
    empty.RestoreSharedImage();
    EXPECT_EQ(recorder.AssertionCount(), 1);
    empty.SetNormalMap(3);
    EXPECT_EQ(recorder.AssertionCount(), 2);
    // The failed call stops before the kind is changed, so it stays 0 instead of becoming 4.
    EXPECT_EQ(empty.GetKind(), 0);
    // Copying a texture without an image asserts too, yet still yields a usable object with a null
    // image.
    Texture copy(empty);
    EXPECT_EQ(recorder.AssertionCount(), 3);
    EXPECT_EQ(copy.GetImage(), nullptr);
}

}  // namespace
}  // namespace Tandrel
