// The fabric body as garment files and fabric files store it, copies and equality.
#include "Core/ModelTestSupport.h"
#include "Avatar/Body.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Tandrel {
namespace {

using Test::Bytes;
using Test::OpenBytes;
using Test::ReadAll;
using Test::RecordFile;

// Builds fabric bodies byte by byte or through WriteBody, reads them back through ReadFromGarment
// or ReadBody, and checks the result by getters and IsEqual. The two readers count versions on
// separate scales: garment versions run in the two hundreds here, fabric file versions from 1 to
// 4. Hand-built bodies pin the older layouts, and a read to the end of the file shows that a
// layout was consumed exactly. The remaining tests cover CopyFrom, the deep copy and what equality
// leaves out. The helpers are shared, so a change to the stored layout has to be made in them as
// well as in the tables.
class FabricBodyTest : public ::testing::Test {
protected:
    // The fabrics are locals of the test bodies and are already destroyed when this runs, so
    // materials that only they referenced can leave the shared Library before the next test.
    void TearDown() override { Library::Instance().DeleteUnreferencedMaterials(); }

    // A fabric that differs from the defaults in every stored part.
    static void Customise(Fabric& fabric)
    {
        // The back is switched on first, so that the later change of its angle has a back face to
        // act on. The side stays off, which gives a written body two face blocks.
        fabric.SetFaceUsed(true, Material2D::kBack);
        FaceMaterial* front = fabric.GetFaceMaterial(Material2D::kFront);
        front->SetColor(vec3(0.25f, 0.5f, 0.75f));
        front->SetTextureSize(vec2(120.0f, 80.0f));
        front->SetTextureAngle(30.0f);
        front->SetAspectRatioLocked(true);
        // An angle other than the front's 30 shows whether the two face blocks were swapped or one
        // was read twice.
        fabric.GetFaceMaterial(Material2D::kBack)->SetTextureAngle(45.0f);
        PatternPhysicalProperty physical;
        physical.m_PresetName = QStringLiteral("Wool");
        physical.m_Density = 0.0005f;
        physical.m_StretchWarp = 1234.0f;
        physical.m_BucklingRatio = 0.5f;
        physical.m_InternalDamping = 0.002f;
        physical.m_BucklingStiffness = 0.25f;
        fabric.SetPhysicalProperty(physical);
        // IsEqual ignores this value, so a round trip has to check it separately.
        fabric.m_Reserved0 = 3;
    }

    // Returns the exact bytes WriteBody produces, without any version number in front; the reader
    // is told the version by its caller. EXPECT is used because a fatal ASSERT cannot stand in a
    // function that returns a value.
    static std::string Body(const Fabric& fabric)
    {
        RecordFile file(std::tmpfile());
        EXPECT_TRUE(fabric.WriteBody(file.get()));
        return ReadAll(file.get());
    }

    // The material record of a default material, as face blocks carry it;
    // garments up to version 202 stored it without the five look values.
    static std::string MaterialRecord(uint32_t garmentVersion = 223)
    {
        Material material;
        RecordFile file(std::tmpfile());
        material.Write(file.get());
        const std::string record = ReadAll(file.get());
        // The five look values are four-byte floats at the end of the record, 5 * 4 = 20 bytes, so
        // cutting the tail gives the older record. A new field behind them would break this cut.
        return garmentVersion <= 202 ? record.substr(0, record.size() - 20) : record;
    }

    // Appends a physical block: name length and name, one integer, ten floats and, for the
    // versions that have it, value 10. The floats all differ, so a getter that returns the wrong
    // one is noticed; 11 is the weft stretch and 15 the warp bending.
    static void AddPhysical(Bytes& bytes, bool withValue10)
    {
        bytes.I32(4).Text("Silk").U32(2);
        for (float value : {0.0004f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 0.003f, 0.6f, 0.2f, 0.7f})
            bytes.F32(value);
        if (withValue10)
            bytes.F32(42.0f);
    }
};

TEST_F(FabricBodyTest, BodyStartsWithNameAndFlagsAndWritesOneBlockPerUsedFace)
{
    Fabric fabric(QStringLiteral("Denim"));
    const std::string frontOnly = Body(fabric);
    fabric.SetFaceUsed(true, Material2D::kSide);
    const std::string withSide = Body(fabric);
    // The front has no flag of its own. The two bytes after the name are the back, here 0, and the
    // side, here 1.
    const std::string head = Bytes().I32(5).Text("Denim").U8(0).U8(1).Str();
    EXPECT_EQ(withSide.substr(0, head.size()), head);
    // One more face block: 13 placement bytes and a material record.
    EXPECT_EQ(withSide.size() - frontOnly.size(), 13 + MaterialRecord().size());
    // The physical block ends the body: preset name, eleven values.
    EXPECT_EQ(frontOnly.size(), 4 + 5 + 2 + 13 + MaterialRecord().size() + 4 + 7 + 44);
}

TEST_F(FabricBodyTest, GarmentBodyRoundTripsAtTheCurrentVersion)
{
    Fabric fabric(QStringLiteral("Denim"));
    Customise(fabric);
    RecordFile file = OpenBytes(Body(fabric));

    Fabric read;
    // The target starts with no name and default faces, so everything checked below has to come
    // from the body.
    ASSERT_TRUE(read.ReadFromGarment(file.get(), QString(), 223));
    EXPECT_EQ(read.GetName(), QStringLiteral("Denim"));
    EXPECT_TRUE(read.IsFaceUsed(Material2D::kBack));
    EXPECT_FALSE(read.IsFaceUsed(Material2D::kSide));
    EXPECT_NE(read.GetFaceMaterialOrNull(Material2D::kBack), nullptr);
    // An unused side must stay null here: reading may not create a face for which the body has no
    // block.
    EXPECT_EQ(read.GetFaceMaterialOrNull(Material2D::kSide), nullptr);
    EXPECT_TRUE(read.IsEqual(&fabric));
    EXPECT_TRUE(read.IsFrontAspectRatioLocked());
    EXPECT_FLOAT_EQ(read.GetTextureAngle(Material2D::kBack), 45.0f);
    // The preset name and the raw value are outside IsEqual, so they are compared one by one.
    EXPECT_EQ(read.GetPhysicalPresetName(), QStringLiteral("Wool"));
    EXPECT_EQ(read.m_Reserved0, 3u);
    EXPECT_FLOAT_EQ(read.GetBucklingRatio(), 0.5f);
    EXPECT_FLOAT_EQ(read.GetInternalDamping(), 0.002f);
}

TEST_F(FabricBodyTest, FabricFileBodyKeepsTheFabricsOwnName)
{
    Fabric fabric(QStringLiteral("Stored"));
    Customise(fabric);
    RecordFile file = OpenBytes(Body(fabric));

    Fabric read(QStringLiteral("Mine"));
    // The name "Stored" is still in the body and has to be read past to reach the flags, but
    // unlike ReadFromGarment this reader does not take it over.
    ASSERT_TRUE(read.ReadBody(file.get(), QString(), Fabric::kFabricFileVersion));
    EXPECT_EQ(read.GetName(), QStringLiteral("Mine"));
    EXPECT_TRUE(read.IsEqual(&fabric));
}

// Version 3 keeps one flag byte for both faces: a 1 expects three face blocks.
TEST_F(FabricBodyTest, FabricFileVersion3OneFlagSwitchesBackAndSide)
{
    Bytes bytes;
    bytes.I32(1).Text("x").U8(1);
    // The angles are 0, 10 and 20 for the three blocks in order. The side is the third, so it must
    // end with 20.
    for (int face = 0; face < 3; ++face)
        bytes.F32(10.0f * face).F32(50.0f).F32(60.0f).U8(0).Raw(MaterialRecord());
    AddPhysical(bytes, false);
    RecordFile file = OpenBytes(bytes.Str());

    Fabric read(QStringLiteral("F"));
    ASSERT_TRUE(read.ReadBody(file.get(), QString(), 3));
    EXPECT_TRUE(read.IsFaceUsed(Material2D::kBack));
    EXPECT_TRUE(read.IsFaceUsed(Material2D::kSide));
    EXPECT_FLOAT_EQ(read.GetTextureAngle(Material2D::kSide), 20.0f);
    EXPECT_EQ(read.GetPhysicalPresetName(), QStringLiteral("Silk"));
    EXPECT_FLOAT_EQ(read.GetBendingWarp(), 15.0f);
    // Value 8 is stored before value 7.
    EXPECT_FLOAT_EQ(read.GetInternalDamping(), 0.003f);
    EXPECT_FLOAT_EQ(read.GetBucklingRatio(), 0.6f);
    // Reaching the end of the file proves that the reader took neither too few bytes nor stopped
    // before the last value.
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

// Versions 1 and 2: a lock byte, a bare front material record and the
// texture size and angle after the physical block; version 1 also has value 10.
TEST_F(FabricBodyTest, FabricFileVersions1And2KeepTheTextureTail)
{
    struct Case {
        uint32_t version;
        float width, height, angle;
        float expectWidth, expectHeight, expectAngle;
    };
    // The tail angle is reduced by full turns: 370 becomes 10, while -5 stays negative. In the
    // second row the width is 0, so the height of 100 and the angle of 15 are dropped along with
    // it.
    const Case cases[] = {
        {2, 200.0f, 100.0f, 370.0f, 200.0f, 100.0f, 10.0f},
        {2, 0.0f, 100.0f, 15.0f, 0.0f, 0.0f, 0.0f},  // no size and no picture: nothing
        {1, 30.0f, 40.0f, -5.0f, 30.0f, 40.0f, -5.0f},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        // The byte after the name is the aspect ratio lock here, while version 3 uses the same
        // place for the face flag. That is why a 1 must lock the front and leave the back off.
        bytes.I32(1).Text("x").U8(1).Raw(MaterialRecord());
        AddPhysical(bytes, c.version == 1);
        bytes.F32(c.width).F32(c.height).F32(c.angle);
        RecordFile file = OpenBytes(bytes.Str());

        Fabric read(QStringLiteral("F"));
        // The value -1 is not in the body. If it is still there after reading, the reader left the
        // field alone; 42 means that it was read.
        read.m_Reserved10 = -1.0f;
        ASSERT_TRUE(read.ReadBody(file.get(), QString(), c.version)) << c.version;
        EXPECT_TRUE(read.IsFrontAspectRatioLocked());
        EXPECT_FALSE(read.IsFaceUsed(Material2D::kBack));
        EXPECT_FLOAT_EQ(read.GetTextureWidth(Material2D::kFront), c.expectWidth);
        EXPECT_FLOAT_EQ(read.GetTextureHeight(Material2D::kFront), c.expectHeight);
        EXPECT_FLOAT_EQ(read.GetFrontTextureAngle(), c.expectAngle);
        EXPECT_FLOAT_EQ(read.m_Reserved10, c.version == 1 ? 42.0f : -1.0f);
        EXPECT_EQ(std::fgetc(file.get()), EOF) << c.version;
    }
}

// The garment scale: which versions carry the name, the flags, the placement
// inside the face block, value 10 and the texture tail.
TEST_F(FabricBodyTest, GarmentVersionsTable)
{
    // Each switch stands for one optional part, listed roughly in stored order. The loop uses them
    // twice: to build the body and to choose the expected results.
    struct Case {
        uint32_t version;
        bool name, twoFlags, oneFlag, lockByte, faceBlock, value10, tail;
    };
    // Neighbouring rows mark the changes: the face block replaces lock byte and tail between 216
    // and 217, value 10 ends after 206, the tail is present at 206 but not at 205, and 201 has
    // neither name nor lock.
    const Case cases[] = {
        {220, true, true, false, false, true, false, false},
        {217, true, false, true, false, true, false, false},
        {216, true, false, false, true, false, false, true},
        {207, true, false, false, true, false, false, true},
        {206, true, false, false, true, false, true, true},
        {205, true, false, false, true, false, true, false},
        {201, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        if (c.name)
            bytes.I32(3).Text("Old");
        // Both flags are 0, so just the front block follows. A 1 would make the reader expect
        // further face blocks.
        if (c.twoFlags)
            bytes.U8(0).U8(0);
        if (c.oneFlag)
            bytes.U8(0);
        if (c.lockByte)
            bytes.U8(1);
        // Inside a face block the angle comes first, then width and height. The tail below stores
        // width and height first and the angle last.
        if (c.faceBlock)
            bytes.F32(7.0f).F32(70.0f).F32(35.0f).U8(0);
        // Passing the version matters for the 201 row, whose material record is 20 bytes shorter.
        bytes.Raw(MaterialRecord(c.version));
        AddPhysical(bytes, c.value10);
        if (c.tail)
            bytes.F32(90.0f).F32(45.0f).F32(725.0f);
        RecordFile file = OpenBytes(bytes.Str());

        Fabric read(QStringLiteral("Keep"));
        read.m_Reserved10 = -1.0f;
        ASSERT_TRUE(read.ReadFromGarment(file.get(), QString(), c.version)) << c.version;
        // A version without a stored name must leave the receiver's name as it was.
        EXPECT_EQ(read.GetName(), c.name ? QStringLiteral("Old") : QStringLiteral("Keep")) << c.version;
        // Rows with a face block store a 0 as its lock, so the front is expected to be locked just
        // where the separate lock byte was written.
        EXPECT_EQ(read.IsFrontAspectRatioLocked(), c.lockByte) << c.version;
        EXPECT_FLOAT_EQ(read.m_Reserved10, c.value10 ? 42.0f : -1.0f) << c.version;
        // The width comes from the face block, else from the tail, else it stays at the default of
        // 1.
        const float width = c.faceBlock ? 70.0f : (c.tail ? 90.0f : 1.0f);
        // The tail's 725 is two full turns and 5 degrees, so 5 is expected. With neither block nor
        // tail the angle stays 0.
        const float angle = c.faceBlock ? 7.0f : (c.tail ? 5.0f : 0.0f);
        EXPECT_FLOAT_EQ(read.GetTextureWidth(Material2D::kFront), width) << c.version;
        EXPECT_FLOAT_EQ(read.GetFrontTextureAngle(), angle) << c.version;
        EXPECT_FLOAT_EQ(read.GetStretchWeft(), 11.0f) << c.version;
        EXPECT_EQ(std::fgetc(file.get()), EOF) << c.version;
    }
}

// A body cut anywhere is refused, whichever scale reads it.
TEST_F(FabricBodyTest, ShortBodiesAreRefused)
{
    Fabric fabric(QStringLiteral("Denim"));
    Customise(fabric);
    const std::string body = Body(fabric);
    // Every length from 0 to one byte short of the whole is tried, so the cut falls inside each
    // field and on each border between fields. New fabrics are used each time, so one attempt
    // cannot affect the next.
    for (size_t length = 0; length < body.size(); ++length) {
        RecordFile garment = OpenBytes(body.substr(0, length));
        Fabric fromGarment;
        EXPECT_FALSE(fromGarment.ReadFromGarment(garment.get(), QString(), 223)) << length;
        RecordFile fab = OpenBytes(body.substr(0, length));
        Fabric fromFab;
        EXPECT_FALSE(fromFab.ReadBody(fab.get(), QString(), 4)) << length;
    }
}

TEST_F(FabricBodyTest, ShortPhysicalBlockChangesNothing)
{
    Bytes bytes;
    AddPhysical(bytes, false);
    const std::string block = bytes.Str();
    // Only the last byte is missing, so the name "Silk" and the values before the last are still
    // readable. A reader that stored them as it went along would fail the checks below.
    RecordFile file = OpenBytes(block.substr(0, block.size() - 1));
    Fabric fabric(QStringLiteral("F"));
    EXPECT_FALSE(fabric.ReadPhysical(file.get(), 4));
    EXPECT_EQ(fabric.GetPhysicalPresetName(), QStringLiteral("Default"));
    // The qualified call compares the physical part alone and leaves faces and file path out of
    // it.
    EXPECT_TRUE(fabric.PatternPhysicalProperty::IsEqual(PatternPhysicalProperty()));
}

TEST_F(FabricBodyTest, CopyFromTakesFacesFlagsAndValuesButNotNamePathOrRawValues)
{
    Fabric source(QStringLiteral("Source"));
    Customise(source);
    source.m_Reserved10 = 9.0f;
    Fabric target(QStringLiteral("Target"));
    target.SetFilePath(QStringLiteral("/a/target.zfab"));
    // The pointer is kept from before the copy, to show afterwards that the same front object is
    // still in place.
    FaceMaterial* targetFront = target.GetFaceMaterial(Material2D::kFront);

    target.CopyFrom(&source, true);
    EXPECT_EQ(target.GetName(), QStringLiteral("Target"));
    EXPECT_EQ(target.GetFilePath(), QStringLiteral("/a/target.zfab"));
    EXPECT_TRUE(target.IsFaceUsed(Material2D::kBack));
    // The front face is overwritten in place; the back is a face of its own.
    EXPECT_EQ(target.GetFaceMaterial(Material2D::kFront), targetFront);
    EXPECT_NE(target.GetFaceMaterial(Material2D::kBack), source.GetFaceMaterial(Material2D::kBack));
    EXPECT_EQ(target.GetPhysicalPresetName(), QStringLiteral("Wool"));
    // The source has 3 and 9 in these two fields; the target must keep its own zeros.
    EXPECT_EQ(target.m_Reserved0, 0u);
    EXPECT_FLOAT_EQ(target.m_Reserved10, 0.0f);
    // IsEqual compares file paths, and the source has none. The target's path is cleared so that
    // the comparison covers the copied parts.
    target.SetFilePath(QString());
    EXPECT_TRUE(target.IsEqual(&source));
}

TEST_F(FabricBodyTest, DeepCopyHasItsOwnFacesAndNoNameOrPath)
{
    Fabric source(QStringLiteral("Source"));
    Customise(source);
    source.SetDefault(true);
    source.SetPrintTexture(true);
    source.SetFilePath(QStringLiteral("/a/b.zfab"));
    Fabric copy(source, true);
    EXPECT_TRUE(copy.GetName().isEmpty());
    EXPECT_TRUE(copy.GetFilePath().isEmpty());
    EXPECT_FALSE(copy.IsDefault());
    EXPECT_FALSE(copy.IsPrintTexture());
    EXPECT_TRUE(copy.IsFaceUsed(Material2D::kBack));
    EXPECT_NE(copy.GetFaceMaterial(Material2D::kFront), source.GetFaceMaterial(Material2D::kFront));
    // The default fabric as receiver ignores the file paths.
    EXPECT_TRUE(source.IsEqual(&copy));
    // The answer depends on which side asks. The copy is not the default fabric, so its empty path
    // counts against "/a/b.zfab".
    EXPECT_FALSE(copy.IsEqual(&source));

    // A front face shared between the two would turn the source's red from 0.25 to 1.
    copy.GetFaceMaterial(Material2D::kFront)->SetColor(vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(source.GetFaceMaterial(Material2D::kFront)->GetColor().x, 0.25f);
}

TEST_F(FabricBodyTest, EqualityIgnoresNamesAndRawValuesButNotPlacementOrPhysics)
{
    Fabric a(QStringLiteral("A"));
    Fabric b(QStringLiteral("B"));
    EXPECT_TRUE(a.IsEqual(&a));
    EXPECT_TRUE(a.IsEqual(&b));
    b.m_Reserved0 = 4;
    b.m_Reserved10 = 5.0f;
    b.SetPhysicalProperty(PatternPhysicalProperty());
    b.m_PresetName = QStringLiteral("Other");
    EXPECT_TRUE(a.IsEqual(&b));

    // Each change is made to a new fabric and compared with the untouched one, so every difference
    // is shown to count by itself. The name "C" has no effect on the result.
    const auto differs = [&](const std::function<void(Fabric&)>& change) {
        Fabric c(QStringLiteral("C"));
        change(c);
        return !a.IsEqual(&c);
    };
    EXPECT_TRUE(differs([](Fabric& c) { c.SetFriction(0.5f); }));
    EXPECT_TRUE(differs([](Fabric& c) { c.SetFilePath(QStringLiteral("/x.fab")); }));
    EXPECT_TRUE(differs([](Fabric& c) { c.GetFaceMaterial(0)->SetTextureAngle(1.0f); }));
    EXPECT_TRUE(differs([](Fabric& c) { c.GetFaceMaterial(0)->SetTextureHeight(2.0f); }));
    EXPECT_TRUE(differs([](Fabric& c) { c.GetFaceMaterial(0)->SetColor(vec3(0.1f, 0.2f, 0.3f)); }));
    // A back face of its own equal to the front is no difference.
    EXPECT_FALSE(differs([](Fabric& c) { c.SetFaceUsed(true, Material2D::kBack); }));
}

}  // namespace
}  // namespace Tandrel
