#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace Tandrel {
namespace {

// Garment version of the fabric sections written here.
constexpr int kVersion = 223;

class LibraryUsedFabricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_library.CreateDefaultFabric();
    }

    QString PathOf(const char* name) const { return m_folder.path() + QStringLiteral("/") + QLatin1String(name); }

    // A section of the given fabrics' bodies under the given count.
    QString WriteSection(int32_t count, const std::vector<const Fabric*>& fabrics, long cut = 0)
    {
        const QString path = PathOf("section.bin");
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
        std::fwrite(&count, 4, 1, file);
        for (const Fabric* fabric : fabrics)
            EXPECT_TRUE(fabric->WriteBody(file));
        std::fclose(file);
        if (cut > 0) {
            QFile bytes(path);
            EXPECT_TRUE(bytes.resize(bytes.size() - cut));
        }
        return path;
    }

    bool Read(const QString& path, std::vector<Fabric*>& out, int& firstIndex, bool append)
    {
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
        const bool read = m_library.ReadFabrics(file, m_folder.path(), kVersion, out, firstIndex, append);
        std::fclose(file);
        return read;
    }

    QTemporaryDir m_folder;
    Library m_library;
};

TEST_F(LibraryUsedFabricsTest, FirstFabricEqualToTheDefaultIsNotAddedAgain)
{
    Fabric plain(QStringLiteral("Plain"));
    Fabric heavy(QStringLiteral("Heavy"));
    const QString path = WriteSection(2, {&plain, &heavy});

    std::vector<Fabric*> out;
    int firstIndex = 0;
    ASSERT_TRUE(Read(path, out, firstIndex, false));
    // The default fabric stands for the first; the second follows it.
    EXPECT_EQ(firstIndex, 0);
    EXPECT_EQ(m_library.GetFabricCount(), 2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(m_library.GetFabric(1), out[0]);
    EXPECT_EQ(out[0]->GetName(), QStringLiteral("Heavy"));

    // Appended sections keep every fabric and start after the existing ones.
    out.clear();
    ASSERT_TRUE(Read(path, out, firstIndex, true));
    EXPECT_EQ(firstIndex, 2);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(m_library.GetFabricCount(), 4);
}

// A garment saved with its default fabric recoloured and stiffened opens with
// that fabric as the document's default, not beside a second fabric of its
// name; a first fabric of another name still comes in beside the default.
TEST_F(LibraryUsedFabricsTest, TheSavedDefaultFabricComesBackAsTheDefault)
{
    Fabric* fresh = m_library.GetFabric(0);
    ASSERT_TRUE(fresh->IsDefault());
    ASSERT_EQ(fresh->GetName(), QStringLiteral("BASIC_FABRIC"));
    Fabric edited(QStringLiteral("BASIC_FABRIC"));
    edited.GetMaterial(Fabric::kFront)->SetColorFromQColor(QColor(32, 80, 192));
    edited.SetStretchWeft(123000.0f);
    Fabric heavy(QStringLiteral("Heavy"));
    const QString path = WriteSection(2, {&edited, &heavy});

    std::vector<Fabric*> out;
    int firstIndex = 0;
    ASSERT_TRUE(Read(path, out, firstIndex, false));
    EXPECT_EQ(firstIndex, 0);
    ASSERT_EQ(m_library.GetFabricCount(), 2);
    EXPECT_EQ(m_library.GetFabric(0), fresh);
    EXPECT_TRUE(fresh->IsDefault());
    EXPECT_EQ(fresh->GetMaterial(Fabric::kFront)->GetColorAsQColor(), QColor(32, 80, 192));
    EXPECT_FLOAT_EQ(fresh->GetStretchWeft(), 123000.0f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetName(), QStringLiteral("Heavy"));

    Library other;
    other.CreateDefaultFabric();
    Fabric denim(QStringLiteral("Denim"));
    denim.GetMaterial(Fabric::kFront)->SetColorFromQColor(QColor(20, 30, 90));
    const QString denimPath = WriteSection(1, {&denim});
    FILE* file = std::fopen(QFile::encodeName(denimPath).constData(), "rb");
    out.clear();
    ASSERT_TRUE(other.ReadFabrics(file, m_folder.path(), kVersion, out, firstIndex, false));
    std::fclose(file);
    EXPECT_EQ(firstIndex, 1);
    ASSERT_EQ(other.GetFabricCount(), 2);
    EXPECT_EQ(other.GetFabric(0)->GetName(), QStringLiteral("BASIC_FABRIC"));
    EXPECT_EQ(other.GetFabric(1)->GetName(), QStringLiteral("Denim"));
}

TEST_F(LibraryUsedFabricsTest, DamagedSectionsAddNothing)
{
    Fabric plain(QStringLiteral("Plain"));
    struct Case {
        const char* name;
        int32_t count;
        long cut;
    };
    for (const Case& c : {Case{"huge count", 0x7fffffff, 0}, Case{"negative count", -1, 0},
                          Case{"cut inside the second body", 2, 3}}) {
        SCOPED_TRACE(c.name);
        const QString path = WriteSection(c.count, {&plain, &plain}, c.cut);
        std::vector<Fabric*> out;
        int firstIndex = 7;
        EXPECT_FALSE(Read(path, out, firstIndex, false));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(firstIndex, 7);
        EXPECT_EQ(m_library.GetFabricCount(), 1);
        EXPECT_EQ(m_library.GetFabricList().size(), 1u);
    }
}

TEST_F(LibraryUsedFabricsTest, UnusedFabricsAreNotWritten)
{
    const QString path = PathOf("used.bin");
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_TRUE(m_library.WriteUsedFabrics(file));
    std::fclose(file);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray::fromHex("00000000"));
    EXPECT_TRUE(m_library.GetSavedFabricList().empty());
}

// The in-use flags look at the document's own pattern editor, so this test
// works on the document and puts it back as it was.
TEST(LibraryUsedFabricsDocumentTest, OnlyActiveFabricsOfThePatternsAreWritten)
{
    Library& document = Library::Instance();
    ASSERT_EQ(document.FindPatternEditor(), nullptr);
    const size_t listed = document.GetFabricList().size();
    const size_t owned = document.GetFabricLibrary().size();
    auto* used = new Fabric(QStringLiteral("Used"));
    auto* unused = new Fabric(QStringLiteral("Unused"));
    auto* deleted = new Fabric(QStringLiteral("Deleted"));
    for (Fabric* fabric : {used, unused, deleted})
        document.AddFabric(fabric, false);
    PatternEditor editor;
    document.GetSceneRoot().AddChild(&editor);
    {
        Pattern first;
        Pattern second;
        first.SetFabric(used);
        second.SetFabric(deleted);
        deleted->Deactivate();
        editor.AddChild(&first);
        editor.AddChild(&second);

        std::vector<Fabric*> collected;
        document.CollectUsedFabrics(collected);
        EXPECT_EQ(collected, std::vector<Fabric*>{used});

        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/used.bin");
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
        ASSERT_TRUE(document.WriteUsedFabrics(file));
        std::fclose(file);
        EXPECT_EQ(static_cast<const std::vector<Fabric*>&>(document.GetSavedFabricList()), std::vector<Fabric*>{used});
        file = std::fopen(QFile::encodeName(path).constData(), "rb");
        int32_t count = 0;
        ASSERT_EQ(std::fread(&count, 4, 1, file), 1u);
        EXPECT_EQ(count, 1);
        std::fclose(file);

        editor.RemoveChild(&first);
        editor.RemoveChild(&second);
    }
    document.GetSceneRoot().RemoveChild(&editor);
    document.GetSavedFabricList().clear();
    document.GetFabricList().resize(listed);
    document.GetFabricLibrary().resize(owned);
    for (Fabric* fabric : {used, unused, deleted})
        delete fabric;
}

}  // namespace
}  // namespace Tandrel
