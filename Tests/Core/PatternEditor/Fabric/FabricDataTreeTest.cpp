// The data tree placed beside the binaries: presets and swatch pictures.
#include "Common/PathUtility.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <clocale>
#include <string>

namespace Tandrel {
namespace {

// Checks the files that the build places beside the binaries: physical presets, simulation
// presets, swatch pictures and the label font. Presets go through the program's own readers, while
// pictures and font are checked directly. The tests only read, so a failure points to the data
// tree or to a reader that no longer matches it.
QString ModelFolder()
{
    // No separator is added here, so GetApplicationDirPath has to end with a slash; the font test
    // relies on this too.
    return GetApplicationDirPath() + QStringLiteral("Model/");
}

TEST(FabricDataTreeTest, PhysicalPresetsAreReadUnderTheirFileNames)
{
    const QDir folder(ModelFolder() + QStringLiteral("Cloth/PSP"));
    const QStringList files = folder.entryList({QStringLiteral("*.PSP")}, QDir::Files);
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& old : {QStringLiteral("Default"), QStringLiteral("Silk"), QStringLiteral("Cotton"),
                               QStringLiteral("Wool"), QStringLiteral("Denim")})
        EXPECT_TRUE(files.contains(old + QStringLiteral(".PSP"))) << old.toStdString();
    for (const QString& file : files) {
        PatternPhysicalProperty preset;
        ASSERT_TRUE(preset.ReadPreset(folder.filePath(file))) << file.toStdString();
        // The preset takes its name from the file: "Silk.PSP" gives "Silk".
        EXPECT_EQ(preset.m_PresetName + QStringLiteral(".PSP"), file);
        EXPECT_GT(preset.m_Density, 0.0f);
        EXPECT_GE(preset.m_BucklingRatio, 0.0f);
        EXPECT_LE(preset.m_BucklingRatio, 1.0f);
        EXPECT_LE(preset.m_Friction, 1.0f);
    }
    PatternPhysicalProperty fallback;
    ASSERT_TRUE(fallback.ReadPreset(folder.filePath(QStringLiteral("Default.PSP"))));
    // The Default preset must hold the same values as a newly constructed property, so the two
    // have to be changed together.
    EXPECT_TRUE(fallback.IsEqual(PatternPhysicalProperty()));
}

// The quality commands look for these four names; every file starts with
// the version token and reads back whatever the numeric locale.
TEST(FabricDataTreeTest, SimulationPresetsReadUnderAnyNumericLocale)
{
    const QDir folder(ModelFolder() + QStringLiteral("SMP"));
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the switch.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // German numbers use a decimal comma. Parsing that follows the locale would stop at the point
    // and read 0.5 as 0.
    std::setlocale(LC_NUMERIC, "de_DE.utf8");
    for (const QString& name :
         {QStringLiteral("Fast"), QStringLiteral("Normal"), QStringLiteral("Complete"), QStringLiteral("Best")}) {
        QFile file(folder.filePath(name + QStringLiteral(".smp")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(file.readAll().startsWith("Version: 5|^^|")) << name.toStdString();
        SimulationProperties preset;
        ASSERT_TRUE(preset.ReadPreset(file.fileName())) << name.toStdString();
        EXPECT_EQ(preset.GetPresetName(), name);
        // Floats of this size are about 0.00098 apart, so the tolerance admits the exact value and
        // its direct neighbours.
        EXPECT_NEAR(preset.GetGravity(), -9800.0f, 1e-3f);
        // A fraction cut off at its decimal point would come back as 0 and fail here.
        EXPECT_GT(preset.GetTimeStep(), 0.01f);
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(FabricDataTreeTest, SwatchPicturesAreEqualSizedWithAWindowInTheCover)
{
    const QImage base(ModelFolder() + QStringLiteral("Cloth/fab_base.png"));
    const QImage cover(ModelFolder() + QStringLiteral("Cloth/fab_cover.png"));
    // A missing or undecodable picture gives a null image, and the pixel checks below need a real
    // one.
    ASSERT_FALSE(base.isNull());
    ASSERT_FALSE(cover.isNull());
    EXPECT_EQ(base.size(), cover.size());
    EXPECT_TRUE(cover.hasAlphaChannel());
    // The cover is fully transparent in the middle, where the base can show through, and opaque at
    // the corner.
    EXPECT_EQ(qAlpha(cover.pixel(cover.width() / 2, cover.height() / 2)), 0);
    EXPECT_EQ(qAlpha(cover.pixel(0, 0)), 255);
}

TEST(FabricDataTreeTest, LabelFontIsBesideTheBinaries)
{
    EXPECT_TRUE(QFile::exists(GetApplicationDirPath() + QStringLiteral("nanumgothic.ttf")));
}

}  // namespace
}  // namespace Tandrel
