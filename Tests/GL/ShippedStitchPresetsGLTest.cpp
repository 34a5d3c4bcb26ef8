#include "MaterialsGLFixture.h"

#include "Common/FileCloser.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// The presets the program ships. Each body is read as the preset loader
// reads it, from the folder its archive unpacks to, but without the
// loader's later repair that gives a stitch without picture its own image:
// the texture record itself has to name the picture, and name it so that it
// is found beside the body, not in the folder the presets were written in.
class ShippedStitchPresetRecords : public Test::MaterialsGLFixture {
protected:
    void SetUp() override
    {
        MaterialsGLFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // No listed preset may lend its picture to a record without one.
        m_presets = Library::Instance().GetStitchPresets();
        Library::Instance().GetStitchPresets().clear();
        m_listCleared = true;
    }
    void TearDown() override
    {
        if (m_listCleared)
            Library::Instance().GetStitchPresets() = m_presets;
        MaterialsGLFixture::TearDown();
    }

    // The archive of the preset's header unpacked into a folder of its own;
    // that folder, with its separator.
    QString Unpack(const QString& preset)
    {
        const QString folder = PathOf(QFileInfo(preset).completeBaseName()) + QLatin1Char('/');
        EXPECT_TRUE(QDir().mkpath(folder));
        FileHeader header(preset, kHeaderAccessQFile);
        EXPECT_TRUE(header.IsValid());
        EXPECT_EQ(header.GetType(), kFileTypeSTP);
        QByteArray archive;
        EXPECT_TRUE(header.ReadBody(archive));
        QFile copy(folder + QStringLiteral("archive.zip"));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        EXPECT_EQ(copy.write(archive), archive.size());
        copy.close();
        QStringList files;
        QString unpacked;
        EXPECT_TRUE(ExtractZipArchive(copy.fileName(), files, unpacked, false));
        EXPECT_EQ(unpacked, folder);
        return folder;
    }

private:
    std::vector<StitchProperty> m_presets;
    bool m_listCleared = false;
};

TEST_F(ShippedStitchPresetRecords, EachNamesThePictureBesideItsBody)
{
    const QString shipped = GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset/");
    const QStringList presets = QDir(shipped).entryList({QStringLiteral("*.STP")}, QDir::Files, QDir::Name);
    ASSERT_EQ(presets.size(), 5);
    for (const QString& preset : presets) {
        SCOPED_TRACE(preset.toStdString());
        const QString name = QFileInfo(preset).completeBaseName();
        const QString folder = Unpack(shipped + preset);
        ASSERT_FALSE(HasFailure());
        std::unique_ptr<FILE, FileCloser> body(
            std::fopen(QFile::encodeName(folder + name + QStringLiteral(".ss")).constData(), "rb"));
        ASSERT_NE(body, nullptr);
        int32_t version = 0;
        ASSERT_TRUE(ReadI32(body.get(), version));
        ASSERT_GT(version, 0);
        StitchProperty read;
        read.InitPropertyDefaults();
        ASSERT_TRUE(read.Read(body.get(), folder, static_cast<uint32_t>(version)));
        // A record whose picture is not found keeps no texture.
        const Texture* picture = read.GetFaceMaterial(StitchProperty::kFront)->GetTexture(Texture::kBaseColor);
        ASSERT_NE(picture, nullptr) << "the record names no picture that is there";
        EXPECT_EQ(picture->GetFilePath(), QFileInfo(folder + name + QStringLiteral(".png")).absoluteFilePath());
        EXPECT_EQ(read.GetImagePath(), folder + name + QStringLiteral(".png"));
    }
}

}  // namespace
}  // namespace Tandrel
