/*
 * Checks the set of face materials behind a fabric: the fallback to the front, reference counts,
 * copying and the binary layouts it reads. A slot holds a count on its face, while the library's
 * material list keeps the face alive until a purge finds the count at zero. The file tests write
 * records to a temporary file, rewind it and compare the stream position afterwards, because a
 * reader that takes too many or too few bytes would shift everything stored behind it.
 */
#include "Core/ModelTestSupport.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Material2D.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Tandrel {
namespace {

using File = Tandrel::Test::RecordFile;

class Material2DTest : public ::testing::Test {
protected:
    // Face materials live in the document's material list until it purges them.
    void TearDown() override { Library::Instance().DeleteUnreferencedMaterials(); }

    // Compares addresses only and does not read through the pointer, so it can also be asked about
    // a face that the purge has removed.
    static bool Listed(const Material* material)
    {
        const auto& list = Library::Instance().GetMaterials();
        return std::find(list.begin(), list.end(), material) != list.end();
    }
};

TEST_F(Material2DTest, NewSetHasAFrontFaceThatTheOtherSidesFallBackTo)
{
    Material2D set;
    FaceMaterial* front = set.GetFaceMaterialOrNull(Material2D::kFront);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetType(), kElementTypeFaceMaterial);
    EXPECT_EQ(front->GetReferCount(), 1);
    EXPECT_TRUE(Listed(front));
    EXPECT_FLOAT_EQ(front->GetTextureWidth(), 1.0f);
    EXPECT_FLOAT_EQ(front->GetTextureHeight(), 1.0f);
    EXPECT_FLOAT_EQ(front->GetTextureAngle(), 0.0f);
    EXPECT_FALSE(front->IsAspectRatioLocked());
    // 7 is no side at all, yet it behaves like an empty slot: the front from one getter, null from
    // the other.
    for (uint32_t side : {Material2D::kBack, Material2D::kSide, 7u}) {
        EXPECT_EQ(set.GetFaceMaterial(side), front) << side;
        EXPECT_EQ(set.GetFaceMaterialOrNull(side), nullptr) << side;
    }
    EXPECT_FALSE(set.HasDistinctBack());
    EXPECT_EQ(set.GetFaceTexture(Material2D::kBack), nullptr);
}

TEST_F(Material2DTest, SlotsHoldOneCountEach)
{
    Material2D set;
    FaceMaterial* front = set.GetFaceMaterial(Material2D::kFront);
    // The same face in two slots is counted twice. The back is filled now but not distinct, since
    // HasDistinctBack looks at whether the faces differ.
    set.SetFaceMaterial(Material2D::kBack, front);
    EXPECT_EQ(front->GetReferCount(), 2);
    EXPECT_FALSE(set.HasDistinctBack());

    auto* back = new FaceMaterial;
    set.SetFaceMaterial(Material2D::kBack, back);
    EXPECT_EQ(front->GetReferCount(), 1);
    EXPECT_EQ(back->GetReferCount(), 1);
    EXPECT_TRUE(set.HasDistinctBack());
    // Setting the face a slot already holds must leave the count at 1, neither adding a second
    // count nor dropping the only one.
    set.SetFaceMaterial(Material2D::kBack, back);
    EXPECT_EQ(back->GetReferCount(), 1);

    // Emptying the slot brings the count to 0 but does not delete the face; it stays listed until
    // the purge.
    set.SetFaceMaterial(Material2D::kBack, nullptr);
    EXPECT_EQ(back->GetReferCount(), 0);
    EXPECT_TRUE(Listed(back));
    Library::Instance().DeleteUnreferencedMaterials();
    EXPECT_FALSE(Listed(back));
}

TEST_F(Material2DTest, CopyingOverwritesFacesInPlaceAndClearsTheMissingOnes)
{
    // The source has a front and a side but no back, while the target has a front and a back. One
    // copy thus covers overwriting, creating and clearing a slot.
    Material2D source;
    source.GetFaceMaterial(Material2D::kFront)->SetTextureAngle(30.0f);
    source.GetFaceMaterial(Material2D::kFront)->SetBumpIntensity(4);
    auto* side = new FaceMaterial;
    side->SetTextureSize(vec2(20.0f, 10.0f));
    side->SetAspectRatioLocked(true);
    source.SetFaceMaterial(Material2D::kSide, side);

    Material2D target;
    FaceMaterial* targetFront = target.GetFaceMaterial(Material2D::kFront);
    target.SetFaceMaterial(Material2D::kBack, new FaceMaterial);
    // The sharer holds the target's front face. Since copying writes into that face instead of
    // replacing it, the sharer sees the new angle of 30 too.
    Material2D sharer;
    sharer.SetFaceMaterial(Material2D::kFront, targetFront);

    target.CopyFrom(&source, false);
    EXPECT_EQ(target.GetFaceMaterial(Material2D::kFront), targetFront);
    EXPECT_FLOAT_EQ(sharer.GetFaceMaterial(Material2D::kFront)->GetTextureAngle(), 30.0f);
    EXPECT_EQ(targetFront->GetBumpIntensity(), 4);
    EXPECT_EQ(target.GetFaceMaterialOrNull(Material2D::kBack), nullptr);
    FaceMaterial* copiedSide = target.GetFaceMaterialOrNull(Material2D::kSide);
    ASSERT_NE(copiedSide, nullptr);
    // A slot that was empty in the target gets a face of its own; sharing the source's pointer
    // would tie later edits of the two sets together.
    EXPECT_NE(copiedSide, side);
    EXPECT_FLOAT_EQ(copiedSide->GetTextureWidth(), 20.0f);
    EXPECT_TRUE(copiedSide->IsAspectRatioLocked());

    // Created after the valid copy, so the count of 1 belongs to the null source alone.
    Tandrel::Test::AssertionRecorder recorder;
    target.CopyFrom(nullptr, true);
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

TEST_F(Material2DTest, FaceBlocksReadBackOnBothVersionScales)
{
    Material2D written;
    FaceMaterial* front = written.GetFaceMaterial(Material2D::kFront);
    front->SetTextureAngle(45.0f);
    front->SetTextureSize(vec2(120.0f, 80.0f));
    front->SetAspectRatioLocked(true);
    front->SetShadowBrightness(6);
    auto* side = new FaceMaterial;
    side->SetTextureAngle(-15.0f);
    written.SetFaceMaterial(Material2D::kSide, side);
    File file(std::tmpfile());
    written.WriteFaces(file.get());
    // Two blocks of 13 leading bytes and a 212-byte material record.
    EXPECT_EQ(std::ftell(file.get()), 2 * (13 + 212));

    struct Case {
        bool fabricFile;
        int version;
    };
    // Fabric and garment files count their versions separately. The same bytes must read alike for
    // fabric versions 3 and 4 and for garment versions 217 and 223.
    for (const Case& c : {Case{true, 4}, Case{true, 3}, Case{false, 223}, Case{false, 217}}) {
        SCOPED_TRACE(testing::Message() << (c.fabricFile ? "fabric " : "garment ") << c.version);
        std::rewind(file.get());
        Material2D read;
        FaceMaterial* before = read.GetFaceMaterial(Material2D::kFront);
        // A value that the file does not contain, so a read that skipped the front would show up
        // as 99 instead of 45.
        before->SetTextureAngle(99.0f);
        read.ReadFaces(file.get(), QString(), c.version, c.fabricFile, false, true);
        FaceMaterial* readFront = read.GetFaceMaterial(Material2D::kFront);
        EXPECT_FLOAT_EQ(readFront->GetTextureAngle(), 45.0f);
        EXPECT_FLOAT_EQ(readFront->GetTextureWidth(), 120.0f);
        EXPECT_FLOAT_EQ(readFront->GetTextureHeight(), 80.0f);
        EXPECT_TRUE(readFront->IsAspectRatioLocked());
        EXPECT_EQ(readFront->GetShadowBrightness(), 6);
        EXPECT_EQ(read.GetFaceMaterialOrNull(Material2D::kBack), nullptr);
        ASSERT_NE(read.GetFaceMaterialOrNull(Material2D::kSide), nullptr);
        EXPECT_FLOAT_EQ(read.GetFaceMaterialOrNull(Material2D::kSide)->GetTextureAngle(), -15.0f);
        EXPECT_EQ(std::ftell(file.get()), 2 * (13 + 212));
    }
}

TEST_F(Material2DTest, OlderFaceBlocksHaveNoPlacementBytes)
{
    // A bare material record, as versions before the placement stored it.
    Material record;
    // A recognisable value that proves the record itself was read, since the placement checks
    // below only expect defaults.
    record.SetShadowIntensity(-3);
    File file(std::tmpfile());
    record.Write(file.get());
    struct Case {
        bool fabricFile;
        int version;
    };
    // Each version is one below the lowest of its scale that the block test above reads with
    // placement bytes: 2 before 3, and 216 before 217.
    for (const Case& c : {Case{true, 2}, Case{false, 216}}) {
        SCOPED_TRACE(c.version);
        std::rewind(file.get());
        Material2D set;
        FaceMaterial* face = set.GetFaceMaterial(Material2D::kFront);
        if (c.fabricFile)
            face->ReadFab(file.get(), QString(), c.version);
        else
            face->Read(file.get(), QString(), c.version);
        EXPECT_FLOAT_EQ(face->GetTextureAngle(), 0.0f);
        EXPECT_FLOAT_EQ(face->GetTextureWidth(), 1.0f);
        EXPECT_FALSE(face->IsAspectRatioLocked());
        // Version 216 of a garment file still has every material field.
        EXPECT_EQ(face->GetShadowIntensity(), -3);
        // Exactly one bare record is consumed. Expecting 13 leading bytes here would misread the
        // record and run past its end.
        EXPECT_EQ(std::ftell(file.get()), 212);
    }
}

TEST_F(Material2DTest, OldGarmentLayoutsReadTheFrontMaterialAndLock)
{
    Material record;
    record.SetBumpIntensity(7);
    File file(std::tmpfile());
    record.Write(file.get());
    // In this layout the aspect ratio lock is a single byte straight after the material record.
    std::fputc(1, file.get());
    std::rewind(file.get());
    Material2D set;
    FaceMaterial* front = set.GetFaceMaterial(Material2D::kFront);
    front->SetName(QStringLiteral("old name"));
    set.ReadFrontMaterialAndLock(file.get(), QString(), 203);
    // The read fills the existing face, so pointers to it remain valid. It stays a face material
    // although a plain Material wrote the record, and its name is rebuilt from its id: id 12 would
    // give "Material12".
    EXPECT_EQ(set.GetFaceMaterial(Material2D::kFront), front);
    EXPECT_EQ(front->GetBumpIntensity(), 7);
    EXPECT_EQ(front->GetType(), kElementTypeFaceMaterial);
    EXPECT_EQ(front->GetName(), QStringLiteral("Material%1").arg(front->GetId()));
    EXPECT_TRUE(front->IsAspectRatioLocked());
}

TEST_F(Material2DTest, FaceTextureSettersWithNullRemoveWhatTheySay)
{
    // Without pictures only the bump mode tells what was removed.
    Material2D set;
    // Bump mode 1 comes from the effect switch alone, with no picture set. Removing the normal map
    // also returns the mode to 0, and removing a diffuse texture that was never set leaves the
    // list empty.
    FaceMaterial* face = set.GetFaceMaterial(Material2D::kFront);
    face->SetBumpEffect(true);
    EXPECT_EQ(face->GetBumpMode(), 1);
    face->SetNormalMapTexture(nullptr);
    EXPECT_EQ(face->GetBumpMode(), 0);
    face->SetDiffuseTexture(nullptr);
    EXPECT_TRUE(face->GetTextureList().empty());
}

}  // namespace
}  // namespace Tandrel
