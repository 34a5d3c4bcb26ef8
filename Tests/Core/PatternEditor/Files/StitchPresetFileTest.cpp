/*
 * Exercises saving a stitch to a preset file and loading it back, along with the refusals a bad
 * file must meet. The fixture empties the shared library's preset list before a test and puts it
 * back afterwards, so sizes and indexes start from zero. Files go into a temporary folder,
 * messages into a recording sink, and the temporary root is checked for leftovers after failures.
 * Most tests go through SavePreset and LoadPreset; two write a bare stitch record to a stream and
 * call Read with a version, and the last loads the shipped presets.
 */
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "Support/RecordingMessageSink.h"
#include "Support/ScopedTempRoot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPixmap>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace Tandrel {
namespace {

// Swaps out global state, namely the library's preset list, for the length of one test. LoadPreset
// adds what it loads to that list, so without the swap one test's presets would show up in
// another's counts.
class StitchPresetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_tempRoot.IsValid());
        // The list is copied before it is cleared, because TearDown restores from this copy.
        m_presets = Library::Instance().GetStitchPresets();
        Library::Instance().GetStitchPresets().clear();
    }
    void TearDown() override { Library::Instance().GetStitchPresets() = m_presets; }

    QString PathOf(const char* name) const { return m_folder.path() + QLatin1Char('/') + QLatin1String(name); }

    // A stitch with a front face and a picture of its own.
    StitchProperty MakeStitch() const
    {
        StitchProperty stitch;
        stitch.InitPropertyDefaults();
        // The face starts without a texture set on it; the picture is attached to the stitch by
        // path alone. RecordWithoutPictureSharesThePresetPicture depends on that.
        stitch.SetFaceMaterial(Material2D::kFront, new FaceMaterial);
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        // The file has to exist on disk before its path is handed over, since saving the preset
        // packs the picture. Calling this twice in a test rewrites the same file.
        EXPECT_TRUE(picture.save(PathOf("Zigzag.png"), "PNG"));
        stitch.SetImagePath(PathOf("Zigzag.png"));
        return stitch;
    }

    // A ".STP" file whose archive holds the one body file.
    QString WritePresetWithBody(const char* name, const QByteArray& body, bool withHeader) const
    {
        // The body takes the preset's base name: "Future.STP" gives "Future.ss" in the same
        // folder.
        const QString bodyPath = ReplaceFileExtension(PathOf(name), QStringLiteral("ss"));
        QFile bodyFile(bodyPath);
        EXPECT_TRUE(bodyFile.open(QIODevice::WriteOnly));
        bodyFile.write(body);
        // Closing flushes the buffered bytes, so the archive step below reads the whole body.
        bodyFile.close();
        const QString target = PathOf(name);
        // With a header, the archive is built beside the target and then embedded in it. Without
        // one, the archive itself is the target file.
        const QString archive = withHeader ? PathOf("archive.zip") : target;
        EXPECT_TRUE(CreateZipArchive(archive, {bodyPath}));
        if (withHeader) {
            FileHeader header(target, kHeaderAccessQFile, kFileTypeSTP, QStringLiteral("w"));
            QPixmap thumbnail(4, 4);
            thumbnail.fill(Qt::white);
            header.SetThumbnail(thumbnail);
            // The body must be set before Write, which puts the header and its body into the
            // target.
            EXPECT_TRUE(header.SetBodyFromFile(archive));
            EXPECT_TRUE(header.Write());
        }
        return target;
    }

    // Runs a writer against a temporary stream and returns what it wrote, so records can be cut or
    // prefixed in memory. The size is the stream position after the call, so the writer must leave
    // the position at the end of its data.
    static QByteArray Bytes(const std::function<void(FILE*)>& write)
    {
        FILE* file = std::tmpfile();
        write(file);
        const long size = std::ftell(file);
        QByteArray bytes(static_cast<qsizetype>(size), '\0');
        // Reading after writing on one stream needs a repositioning call in between, and the data
        // starts at offset zero.
        std::rewind(file);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), static_cast<size_t>(size));
        std::fclose(file);
        return bytes;
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::ScopedTempRoot m_tempRoot;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    std::vector<StitchProperty> m_presets;
};

TEST_F(StitchPresetFileTest, SavedPresetLoadsBackUnderTheFileName)
{
    StitchProperty stitch = MakeStitch();
    stitch.m_TypeName = QStringLiteral("Zigzag");
    // Deliberately differs from the file name: loading must report "Heavy", taken from the path,
    // and not this stored name.
    stitch.SetPresetName(QStringLiteral("Old name"));
    stitch.m_Offset = 4.5f;
    stitch.m_Thickness = 1.25f;
    stitch.m_Length = 2.5f;
    stitch.m_Space = 0.75f;
    stitch.m_ThreadThickness = 0.6f;
    stitch.m_CurvedCorner = true;
    stitch.m_Face = 2;
    stitch.m_ShowDetail = true;
    // Gives each entry its own value (1, 4, 7 and so on), so a shifted or swapped entry fails the
    // comparison after loading.
    for (size_t i = 0; i < stitch.m_Block.size(); ++i)
        stitch.m_Block[i] = static_cast<int32_t>(i * 3 + 1);
    const QString path = PathOf("Heavy.STP");
    ASSERT_TRUE(stitch.SavePreset(path));
    // The body file was written aside and is gone.
    EXPECT_FALSE(QFile::exists(PathOf("Heavy.ss")));

    StitchProperty loaded;
    loaded.InitPropertyDefaults();
    ASSERT_TRUE(loaded.LoadPreset(path));
    EXPECT_EQ(loaded.GetPresetName(), QStringLiteral("Heavy"));
    EXPECT_EQ(loaded.m_TypeName, QStringLiteral("Zigzag"));
    EXPECT_EQ(loaded.m_Offset, 4.5f);
    EXPECT_EQ(loaded.m_Thickness, 1.25f);
    EXPECT_EQ(loaded.m_Length, 2.5f);
    EXPECT_EQ(loaded.m_Space, 0.75f);
    // The test never sets the period. It comes out as length plus space, 2.5 + 0.75 = 3.25.
    EXPECT_EQ(loaded.m_Period, 3.25f);
    EXPECT_EQ(loaded.m_ThreadThickness, 0.6f);
    EXPECT_TRUE(loaded.m_CurvedCorner);
    EXPECT_EQ(loaded.m_Face, 2);
    EXPECT_TRUE(loaded.m_ShowDetail);
    EXPECT_EQ(loaded.m_Block, stitch.m_Block);
    // The picture came out of the archive.
    EXPECT_TRUE(loaded.GetImagePath().endsWith(QStringLiteral("/Zigzag.png")));
    EXPECT_TRUE(QFile::exists(loaded.GetImagePath()));

    // Loading also registers the preset in the library, as the first entry of the emptied list.
    ASSERT_EQ(Library::Instance().GetStitchPresets().size(), 1u);
    EXPECT_EQ(Library::Instance().FindStitchPreset(QStringLiteral("Heavy")), 0);
    // A second file of the same name leaves the list as it was.
    StitchProperty again;
    again.InitPropertyDefaults();
    EXPECT_TRUE(again.LoadPreset(path));
    EXPECT_EQ(Library::Instance().GetStitchPresets().size(), 1u);
}

TEST_F(StitchPresetFileTest, SaveThatCannotWriteItsBodyLeavesNothing)
{
    // No file system takes a name this long, neither for the body nor for
    // the preset: the save stops at the body.
    const QString path = m_folder.path() + QLatin1Char('/') + QString(300, QLatin1Char('x')) + QStringLiteral(".STP");
    const StitchProperty stitch = MakeStitch();
    EXPECT_FALSE(stitch.SavePreset(path));
    ASSERT_FALSE(m_messages.Messages().empty());
    EXPECT_EQ(m_messages.Messages().back().text, QStringLiteral("Failed to save Stitch Preset.(.ss)"));
    // The failed save must also clear away whatever it had put under the temporary root.
    EXPECT_TRUE(::Tandrel::Test::ScopedTempRoot::Entries().isEmpty());
}

// Saves offsets 7 and then 9 to one path. Reading 9 back shows that the second save did not keep
// or append to the older contents.
TEST_F(StitchPresetFileTest, SavingAgainReplacesThePreset)
{
    const QString path = PathOf("Again.STP");
    StitchProperty first = MakeStitch();
    first.m_Offset = 7.0f;
    ASSERT_TRUE(first.SavePreset(path));
    StitchProperty second = MakeStitch();
    second.m_Offset = 9.0f;
    ASSERT_TRUE(second.SavePreset(path));
    StitchProperty loaded;
    loaded.InitPropertyDefaults();
    ASSERT_TRUE(loaded.LoadPreset(path));
    EXPECT_EQ(loaded.m_Offset, 9.0f);
}

// The front face has no texture of its own here, just the stitch's image path. Both the save and
// the load must still succeed.
TEST_F(StitchPresetFileTest, PresetWithoutTextureSavesItsPictures)
{
    StitchProperty stitch = MakeStitch();
    stitch.m_TypeName = QStringLiteral("Basic");
    ASSERT_TRUE(stitch.SavePreset(PathOf("Plain.STP")));
    StitchProperty loaded;
    loaded.InitPropertyDefaults();
    EXPECT_TRUE(loaded.LoadPreset(PathOf("Plain.STP")));
}

TEST_F(StitchPresetFileTest, NewerBodyIsRefused)
{
    StitchProperty stitch = MakeStitch();
    const QByteArray record = Bytes([&](FILE* file) {
        // A preset body opens with its version, followed by the stitch record. The other tests
        // read 223 successfully, so 224 is one step too new.
        WriteI32(file, 224);
        stitch.Write(file);
    });
    const QString path = WritePresetWithBody("Future.STP", record, true);
    StitchProperty loaded;
    loaded.InitPropertyDefaults();
    EXPECT_FALSE(loaded.LoadPreset(path));
    // An exact count of one proves that the general load failure text is not added on top of the
    // version message.
    ASSERT_EQ(m_messages.Messages().size(), 1u) << "the newer version is the one thing said";
    EXPECT_EQ(m_messages.Messages().back().text,
              QStringLiteral("The STP file was made on the higher version of the software"));
    EXPECT_TRUE(Library::Instance().GetStitchPresets().empty());
    // The refused preset left no pictures behind.
    EXPECT_TRUE(::Tandrel::Test::ScopedTempRoot::Entries().isEmpty());
}

// Each refusal must return false, and the whole-file cases must add exactly one message. No
// refused file may enter the library list.
TEST_F(StitchPresetFileTest, DamagedOrMissingArchivesAreRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Empty.STP", QByteArray()},
        {"Text.STP", QByteArray("not a preset at all")},
        {"Cut.STP", QByteArray("PK\x03\x04\x14\x00", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(PathOf(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        StitchProperty loaded;
        loaded.InitPropertyDefaults();
        // The sink keeps messages from earlier cases, so the check compares against the count
        // taken just before this load.
        const size_t said = m_messages.Messages().size();
        EXPECT_FALSE(loaded.LoadPreset(PathOf(c.name)));
        // Said once, whichever step refused it.
        ASSERT_EQ(m_messages.Messages().size(), said + 1);
        EXPECT_EQ(m_messages.Messages().back().text, QStringLiteral("Failed to load stitch preset"));
    }
    StitchProperty missing;
    const size_t said = m_messages.Messages().size();
    EXPECT_FALSE(missing.LoadPreset(PathOf("Missing.STP")));
    EXPECT_EQ(m_messages.Messages().size(), said + 1);
    // A body cut short is refused too.
    StitchProperty stitch = MakeStitch();
    QByteArray record = Bytes([&](FILE* file) {
        WriteI32(file, 223);
        stitch.Write(file);
    });
    // The chop takes bytes from the end of the stitch record and leaves the leading version 223
    // intact, so the refusal comes from the missing data and not from the version.
    record.chop(10);
    StitchProperty cut;
    cut.InitPropertyDefaults();
    EXPECT_FALSE(cut.LoadPreset(WritePresetWithBody("Short.STP", record, true)));
    EXPECT_TRUE(Library::Instance().GetStitchPresets().empty());
}

TEST_F(StitchPresetFileTest, DefaultPresetNameReadsAsBasic)
{
    StitchProperty stitch = MakeStitch();
    stitch.SetPresetName(QStringLiteral("Default"));
    stitch.m_TypeName = QStringLiteral("Basic");
    // Holds the stitch record without a leading version, because Read gets the version as an
    // argument.
    const QByteArray record = Bytes([&](FILE* file) { stitch.Write(file); });
    // The same bytes are read under an older and a newer version number, and the stored name
    // "Default" must become "Basic" under both.
    for (const uint32_t version : {212u, 223u}) {
        SCOPED_TRACE(version);
        FILE* file = std::tmpfile();
        std::fwrite(record.constData(), 1, record.size(), file);
        std::rewind(file);
        StitchProperty read;
        read.InitPropertyDefaults();
        ASSERT_TRUE(read.Read(file, m_folder.path() + QLatin1Char('/'), version));
        std::fclose(file);
        EXPECT_EQ(read.GetPresetName(), QStringLiteral("Basic"));
    }
}

// The saved stitch carries no texture but has the same preset name as a library entry. Reading it
// must pick up that entry's texture.
TEST_F(StitchPresetFileTest, RecordWithoutPictureSharesThePresetPicture)
{
    StitchProperty preset = MakeStitch();
    preset.SetPresetName(QStringLiteral("Shared"));
    Texture* texture = new Texture(PathOf("Zigzag.png"), m_folder.path(), Texture::kPreviewWidth,
                                   Texture::kPreviewHeight);
    // The texture is set before the preset is added, so the library entry already has it when Read
    // looks for a match.
    preset.GetFaceMaterial(Material2D::kFront)->SetTexture(texture);
    Library::Instance().AddStitchPreset(preset);

    StitchProperty stitch = MakeStitch();
    stitch.SetPresetName(QStringLiteral("Shared"));
    const QByteArray record = Bytes([&](FILE* file) { stitch.Write(file); });
    FILE* file = std::tmpfile();
    std::fwrite(record.constData(), 1, record.size(), file);
    std::rewind(file);
    StitchProperty read;
    read.InitPropertyDefaults();
    ASSERT_TRUE(read.Read(file, m_folder.path() + QLatin1Char('/'), 223));
    std::fclose(file);
    // The comparison is between addresses: a separate texture loaded from the same picture would
    // not pass.
    const Texture* shared = read.GetFaceMaterial(Material2D::kFront)->GetTexture(Texture::kBaseColor);
    EXPECT_EQ(shared, Library::Instance().GetStitchPresets()[0].GetFaceMaterial(Material2D::kFront)->GetTexture(
                          Texture::kBaseColor));
}

TEST_F(StitchPresetFileTest, ShippedPresetsLoadAfterTheBuiltInDefault)
{
    StitchProperty builtIn;
    builtIn.InitPropertyDefaults();
    builtIn.SetPresetName(QStringLiteral("Basic(default)"));
    builtIn.m_TypeName = QStringLiteral("Basic");
    Library::Instance().AddStitchPreset(builtIn);
    Library::Instance().LoadStitchPresets();
    const std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
    // One built-in preset plus the five shipped names checked below makes six.
    ASSERT_EQ(presets.size(), 6u);
    EXPECT_EQ(presets[0].GetPresetName(), QStringLiteral("Basic(default)"));
    for (const char* name : {"Basic", "Zigzag", "Overlock", "ButtonHole", "Pick Stitch"}) {
        SCOPED_TRACE(name);
        const int32_t index = Library::Instance().FindStitchPreset(QLatin1String(name));
        // Index 0 belongs to the built-in default. Requiring more than zero also keeps a negative
        // result from being cast to a huge index.
        ASSERT_GT(index, 0);
        const StitchProperty& preset = presets[static_cast<size_t>(index)];
        EXPECT_EQ(preset.m_TypeName, QLatin1String(name));
        EXPECT_EQ(preset.m_Period, preset.m_Length + preset.m_Space);
        EXPECT_TRUE(QFile::exists(preset.GetImagePath()));
    }
}

}  // namespace
}  // namespace Tandrel
