// The cloth controller's section of garment files: the old solver cloth
// that places the patterns, and the avatar body sizes.
#include "Cloth/ClothController.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Core/ClothControllerScenes.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/OldSolverBlockWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace Tandrel;

namespace {

using Test::ClothSceneGarment;

std::vector<uint8_t> GarmentSectionBytes(uint32_t version, const std::vector<float>& sizes)
{
    std::vector<uint8_t> bytes;
    if (version < 200)
        bytes = Test::OldSolverBlockWriter(version).Write(Test::MakeOldSolverSquare());
    if (version >= 65) {
        const std::vector<uint8_t> block = Test::WriteBodySizeBlock(sizes);
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

// One 1 x 1 piece whose four vertices name the old solver vertices 2, 3, 0
// and one that does not exist, and a seam of which the file says it was
// welded.
class ClothGarmentSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pattern = &m_garment.AddGrid(1, 1, 1.0f, vec3(100, 100, 100));
        m_pattern->SetStoredSolverIndices({2, 3, 0, 7});
        m_sewn = &m_garment.AddSeam(*m_pattern, {0}, *m_pattern, {1});
        m_sewn->m_FirstHinge = 0;
        m_loose = &m_garment.AddSeam(*m_pattern, {2}, *m_pattern, {3});
        m_patterns.push_back(m_pattern);
        m_pairs.push_back(m_sewn);
        m_pairs.push_back(m_loose);
    }

    bool ReadSection(ClothController& cloth, BinaryReader& reader, int32_t version, bool apply, bool& missing)
    {
        return cloth.SetupFromGarmentSection(reader, version, {}, m_patterns, m_pairs, {}, DeforTandrelProperties(),
                                             ClothControllerDisplayState(), apply, missing);
    }

    ClothSceneGarment m_garment;
    Pattern* m_pattern = nullptr;
    SeamLinePair* m_sewn = nullptr;
    SeamLinePair* m_loose = nullptr;
    PatternList m_patterns;
    SeamLinePairList m_pairs;
};

TEST_F(ClothGarmentSectionTest, OldSolverPositionsPlaceThePatternsAndTheCountsEndAtZero)
{
    const std::vector<uint8_t> bytes = GarmentSectionBytes(150, {});
    BinaryReader reader(bytes);
    ClothController cloth;
    bool missing = true;
    ASSERT_TRUE(ReadSection(cloth, reader, 150, true, missing));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(missing);
    const std::vector<vec3>& points = m_pattern->GetPositions3D();
    EXPECT_EQ(points[0], vec3(10, 10, 0));
    EXPECT_EQ(points[1], vec3(0, 10, 0));
    EXPECT_EQ(points[2], vec3(0, 0, 0));
    // An index past the old cloth leaves its vertex where it was.
    EXPECT_EQ(points[3], vec3(101, 101, 100));
    EXPECT_EQ(cloth.GetMeshVertexCount(), 0u);
    EXPECT_EQ(cloth.GetTriangleCount(), 0u);
    EXPECT_FALSE(cloth.IsClothBuilt());
    EXPECT_FALSE(cloth.GetPatterns().HasSolverMaps());
    EXPECT_EQ(m_pattern->GetReferCount(), 1);
    EXPECT_EQ(m_pattern->GetClothController(), &cloth);
    EXPECT_TRUE(m_sewn->IsSewn());
    EXPECT_FALSE(m_loose->IsSewn());
}

TEST_F(ClothGarmentSectionTest, DamagedSectionIsRefusedLeavingThePatternsAlone)
{
    const std::vector<vec3> before = m_pattern->GetPositions3D();
    // Text may lose its trailing blanks and still be whole: cut it early.
    for (const uint32_t version : {36u, 150u}) {
        const std::vector<uint8_t> whole = GarmentSectionBytes(version, {1, 2, 3});
        const std::vector<size_t> cuts = version < 50 ? std::vector<size_t>{whole.size() / 3, whole.size() / 2}
                                                      : std::vector<size_t>{whole.size() / 3, whole.size() - 5,
                                                                            whole.size() - 1};
        for (const size_t cut : cuts) {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << cut);
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            BinaryReader reader(bytes);
            ClothController cloth;
            bool missing = false;
            EXPECT_FALSE(ReadSection(cloth, reader, static_cast<int32_t>(version), true, missing));
            EXPECT_EQ(m_pattern->GetPositions3D(), before);
            EXPECT_EQ(m_pattern->GetReferCount(), 0);
            EXPECT_TRUE(cloth.GetPatterns().empty());
            EXPECT_FALSE(m_sewn->IsSewn());
        }
    }
}

TEST_F(ClothGarmentSectionTest, SizesThatCannotFitTheAvatarSetTheFlag)
{
    struct Case {
        size_t count;
        bool apply;
        bool missing;
    };
    // The test document's avatar carries no body-size data.
    const Case cases[] = {{26, true, true}, {10, true, true}, {26, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<uint8_t> bytes = GarmentSectionBytes(200, std::vector<float>(c.count, 50.0f));
        BinaryReader reader(bytes);
        ClothController cloth;
        bool missing = !c.missing;
        ASSERT_TRUE(ReadSection(cloth, reader, 200, c.apply, missing));
        EXPECT_EQ(missing, c.missing);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(ClothGarmentBodySizes, VersionsDecideWhetherAndInWhichUnitSizesAreRead)
{
    const std::vector<uint8_t> block = Tandrel::Test::WriteBodySizeBlock({12.5f, 80.0f});
    struct Case {
        int32_t version;
        std::vector<float> sizes;
        size_t consumed;
    };
    const Case cases[] = {
        {64, {}, 0},               // no block yet
        {65, {125.0f, 800.0f}, 13},  // centimetres
        {92, {125.0f, 800.0f}, 13},
        {93, {12.5f, 80.0f}, 13},  // millimetres
        {200, {12.5f, 80.0f}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        BinaryReader reader(block);
        std::vector<float> sizes = {1.0f};
        ASSERT_TRUE(ClothController::ReadBodySizes(reader, c.version, sizes));
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(reader.GetPosition(), c.consumed);
    }
    // A count beyond the bytes left is refused before anything is made.
    std::vector<uint8_t> huge = block;
    huge[1] = huge[2] = huge[3] = huge[4] = 0xFF;
    BinaryReader reader(huge);
    std::vector<float> sizes;
    EXPECT_FALSE(ClothController::ReadBodySizes(reader, 200, sizes));
}

TEST_F(ClothGarmentSectionTest, TheFileIsLeftJustPastTheSection)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = folder.filePath(QStringLiteral("garment.bin")).toLocal8Bit();
    std::vector<uint8_t> bytes = {'h', 'e', 'a', 'd'};
    const std::vector<uint8_t> section = GarmentSectionBytes(75, {1, 2});
    bytes.insert(bytes.end(), section.begin(), section.end());
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
    FILE* out = std::fopen(path.constData(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    FILE* file = std::fopen(path.constData(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fseek(file, 4, SEEK_SET), 0);
    bool missing = false;
    bool read = false;
    {
        ClothController cloth(file, 75, {}, m_patterns, m_pairs, {}, DeforTandrelProperties(),
                              ClothControllerDisplayState(), false, missing, read);
        EXPECT_TRUE(read);
        EXPECT_EQ(std::ftell(file), static_cast<long>(4 + section.size()));
        EXPECT_EQ(m_pattern->GetPositions3D()[2], vec3(0, 0, 0));
    }
    std::fclose(file);
}

}  // namespace
