/*
 * Checks the reader of MTL material files by writing small libraries into temporary folders and
 * loading them. Each "newmtl" line starts a record, and the property lines after it fill that
 * record until the next one. The tests cover how opacity and shininess are settled, how colours
 * and map names are stored, where reading stops on a bad line, and that damaged input does not
 * produce a flood of records.
 */
#include "Support/BitFlips.h"
#include "Common/MtlLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

// Opening for writing empties an existing file, so one path can be reused with shorter content.
// The file is closed when the function returns, before a loader opens it.
bool MtlLoaderWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(MtlLoaderRead, PropertiesOfTheCurrentMaterial)
{
    // A shininess of -1 means the row does not check it. "Tr" is taken as the opacity itself, so
    // 0.3 stays 0.3, but it does not replace a value that "d" or an all-zero "Tf" gave earlier.
    // "Ns" is held between 1 and 128, which turns 500 into 128 and 0 into 1.
    const struct {
        const char* lines;
        float opacity;
        float shininess;
    } cases[] = {
        {"d 0.8\nTr 0.3\n", 0.8f, -1.0f},
        {"Tr 0.3\n", 0.3f, -1.0f},
        {"Tf 0 0 0\nTr 0.3\n", 0.0f, -1.0f},
        {"Tf 0 0 0.5\n", 1.0f, -1.0f},
        {"Ns 500\n", 1.0f, 128.0f},
        {"Ns 0\n", 1.0f, 1.0f},
        {"Ns 20 # exponent\n", 1.0f, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The leading material makes sure that properties go to the latest record and not to the
        // first.
        ASSERT_TRUE(MtlLoaderWrite(folder.filePath("a.mtl"), QByteArray("newmtl first\nnewmtl m\n") + c.lines));
        MtlLoader loader;
        loader.Load(folder.filePath("a.mtl"));
        ASSERT_TRUE(loader.m_loaded);
        ASSERT_EQ(loader.m_materials.size(), 2u);
        const Material& material = loader.m_materials[1].m_material;
        EXPECT_FLOAT_EQ(material.GetOpacity(), c.opacity);
        if (c.shininess > 0.0f) {
            EXPECT_FLOAT_EQ(material.GetFrontShininess(), c.shininess);
            EXPECT_FLOAT_EQ(material.GetBackShininess(), c.shininess);
        }
        EXPECT_EQ(loader.m_materials[1].m_folder, folder.path() + "/");
    }
}

TEST(MtlLoaderRead, ColoursAndMaps)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The content is no real image; the file only has to exist for the map lookup to find it.
    ASSERT_TRUE(MtlLoaderWrite(folder.filePath("spec.jpg"), "x"));
    ASSERT_TRUE(MtlLoaderWrite(folder.filePath("a.mtl"), "Kd 1 1 1\n"  // before any material: nowhere to go
                                                         "newmtl  my skin  \r\n\tillum 2\nNi 1.5\n"
                                                         "Ka 0.1 0.2 0.3\nKd 0.4 0.5 0.6\nd 0.5\nKs 0.7 0.8 0.9\n"
                                                         "map_Ka missing file.png \nmap_Ks tex\\SPEC.JPG\nmap_d o.png\n"));
    MtlLoader loader;
    loader.Load(folder.filePath("a.mtl"));
    ASSERT_TRUE(loader.m_loaded);
    ASSERT_EQ(loader.m_materials.size(), 1u);
    const MtlMaterial& record = loader.m_materials[0];
    EXPECT_EQ(record.m_name, "my skin");
    EXPECT_EQ(record.m_material.GetName(), "my skin");
    EXPECT_EQ(record.m_material.GetFrontAmbient(), vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(record.m_material.GetBackAmbient(), vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // Diffuse keeps the opacity that "d" set afterwards.
    EXPECT_EQ(record.m_material.GetFrontDiffuse(), vec4(0.4f, 0.5f, 0.6f, 0.5f));
    EXPECT_EQ(record.m_material.GetBackSpecular(), vec4(0.7f, 0.8f, 0.9f, 1.0f));
    EXPECT_EQ(record.m_ambientMap, "missing file.png");
    // The folder part "tex" is dropped and the name is matched without regard to case, giving the
    // real file beside the library. A map that is not found keeps its name as written, without
    // trailing spaces.
    EXPECT_EQ(record.m_specularMap, folder.filePath("spec.jpg"));
    EXPECT_EQ(record.m_opacityMap, "o.png");
    EXPECT_TRUE(record.m_diffuseMap.isEmpty());
}

TEST(MtlLoaderRead, UnparsablePropertyStopsTheRead)
{
    // These lines have a keyword or arguments the reader does not take, such as two numbers for
    // "Tf" or none for "Ns". Material "b" is then never reached, while "a" remains in the list
    // although the load counts as failed.
    for (const char* bad : {"Ka spectral file.rfl\n", "d -halo 0.5\n", "disp bumps.png\n", "Tf 0 0\n", "Ns\n"}) {
        SCOPED_TRACE(bad);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(MtlLoaderWrite(folder.filePath("a.mtl"), QByteArray("newmtl a\n") + bad + "newmtl b\n"));
        MtlLoader loader;
        loader.Load(folder.filePath("a.mtl"));
        EXPECT_FALSE(loader.m_loaded);
        ASSERT_EQ(loader.m_materials.size(), 1u);
        EXPECT_EQ(loader.m_materials[0].m_name, "a");
    }
    MtlLoader missing;
    // Set beforehand so that the test shows the load clearing the flag, not just leaving it at its
    // initial value.
    missing.m_loaded = true;
    missing.Load(QStringLiteral("/nonexistent/folder/a.mtl"));
    EXPECT_FALSE(missing.m_loaded);
}

TEST(MtlLoaderDamage, TruncationsAndBitFlips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray library = "# lib\nnewmtl a\nKa 0.1 0.2 0.3\nKd 1 1 1\nKs 0 0 0\nNs 12\nd 0.9\nTr 0.1\nTf 1 1 1\n"
                               "illum 2\nmap_Ka a.png\nmap_Kd b.png\nmap_Ks c.png\nmap_d d.png\nnewmtl b\n";
    const QString path = folder.filePath("a.mtl");
    const auto check = [&](const QByteArray& bytes) {
        ASSERT_TRUE(MtlLoaderWrite(path, bytes));
        MtlLoader loader;
        loader.Load(path);
        // The intact text holds two materials, so the bound leaves room for one more. Whether the
        // load succeeds is left open, since some damage still parses.
        EXPECT_LE(loader.m_materials.size(), 3u);
    };
    // Runs from the empty file up to and including the whole text.
    for (qsizetype length = 0; length <= library.size(); ++length)
        check(library.left(length));
    // A fixed seed makes the generator give the same sequence on each run, and every round starts
    // from the intact text, so damage does not add up.
    std::mt19937 random(2626);
    for (int round = 0; round < 300; ++round)
        check(Tandrel::Test::FlipRandomBits(library, 1, random));
}

}  // namespace
}  // namespace Tandrel
