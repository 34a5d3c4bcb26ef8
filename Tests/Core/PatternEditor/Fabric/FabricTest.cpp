/*
 * Exercises a fabric through the shared Library singleton: naming, face slots, texture placement,
 * opacity, physical presets, swatch and the patterns that use it. The first fixture works on
 * fabrics made inside each test and puts the library's display unit and presets back afterwards.
 * The second hangs an editor with three patterns under the library's scene root, so that a fabric
 * can be asked for its users. Because the library outlives each test, whatever a test adds to it
 * has to be taken out again before the objects on the stack or in the fixture go away.
 */
#include "Common/Units.h"
#include "Core/ModelTestSupport.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MtlMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "Support/TexturedFabric.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// Holds copies of the library settings that tests here overwrite, so that one test's display unit
// or preset list does not leak into the next.
class FabricTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Fabrics local to the test body are already destroyed when this runs. The purge comes
        // last, after the fabric list is emptied, so that it sees the final reference counts.
        Library& library = Library::Instance();
        library.SetDisplayUnit(m_displayUnit);
        library.GetFabricList().clear();
        library.GetPhysicalPresets() = m_presets;
        library.DeleteUnreferencedMaterials();
    }

    // These initialisers run while the fixture is constructed, before the test body, so they
    // capture the values from before the test. GoogleTest builds a new fixture for each test.
    int32_t m_displayUnit = Library::Instance().GetDisplayUnit();
    std::vector<PatternPhysicalProperty> m_presets = Library::Instance().GetPhysicalPresets();
};

TEST_F(FabricTest, NamedFabricNamesItsFaces)
{
    // The front face takes the fabric's name plus "_FRONT", and a swatch of 30 by 15 exists
    // without any call to UpdateThumbnail.
    Fabric fabric(QStringLiteral("BASIC_FABRIC"));
    EXPECT_EQ(fabric.GetType(), kElementTypeFabric);
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("BASIC_FABRIC_FRONT"));
    EXPECT_TRUE(fabric.IsActive());
    EXPECT_FALSE(fabric.IsDefault());
    EXPECT_EQ(fabric.GetPhysicalPresetName(), QStringLiteral("Default"));
    ASSERT_NE(fabric.GetThumbnail(), nullptr);
    EXPECT_EQ(fabric.GetThumbnail()->size(), QSize(30, 15));
}

TEST_F(FabricTest, ConstructorsNameNewCopiedAndLoadedFabrics)
{
    // With only the first flag set, the given name is dropped and the standard one used, for the
    // fabric and its front face alike.
    Fabric fresh(QStringLiteral("ignored"), true, false, false);
    EXPECT_EQ(fresh.GetName(), QStringLiteral("BASIC_FABRIC"));
    EXPECT_EQ(fresh.GetFaceMaterial(0)->GetName(), QStringLiteral("BASIC_FABRIC_FRONT"));

    // Setting the second flag as well keeps the given name and adds a copy suffix to it.
    Fabric copy(QStringLiteral("Denim"), true, true, false);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Denim_(1)"));

    // The base name cuts at the first dot.
    Fabric fromPath(QStringLiteral("/some/folder/Denim.wool.fab"), false, false, true);
    // The folder part goes too: "/some/folder/Denim.wool.fab" leaves "Denim", not "Denim.wool".
    EXPECT_EQ(fromPath.GetName(), QStringLiteral("Denim"));
    EXPECT_TRUE(fromPath.IsPrintTexture());
    EXPECT_TRUE(fromPath.IsFrontAspectRatioLocked());
    EXPECT_FALSE(fresh.IsFrontAspectRatioLocked());
}

TEST_F(FabricTest, FabricFromMaterialRecordsTakesTheFirstOne)
{
    // An empty record list has no first element to read; the result is a fabric with an empty
    // name.
    Fabric none{std::vector<MtlMaterial>{}};
    EXPECT_TRUE(none.GetName().isEmpty());

    // Two records with different names show which one is taken. The colour set on the first must
    // reach the front face, while the face name is built anew from the fabric's name.
    std::vector<MtlMaterial> records(2);
    records[0].m_name = QStringLiteral("Velvet");
    records[0].m_material.SetName(QStringLiteral("Velvet"));
    records[0].m_material.SetColor(vec3(0.5f, 0.0f, 0.25f));
    records[1].m_name = QStringLiteral("Other");
    records[1].m_material.SetName(QStringLiteral("Other"));
    Fabric fabric(records);
    EXPECT_EQ(fabric.GetName(), QStringLiteral("Velvet"));
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("Velvet_FRONT"));
    EXPECT_FLOAT_EQ(fabric.GetFaceMaterial(0)->GetColor().x, 0.5f);
}

// Renaming with the back unused renames only the front; the back made later
// is named after the fabric and is a face of its own.
TEST_F(FabricTest, FaceUseAndNaming)
{
    Fabric fabric(QStringLiteral("A"));
    // Index 0 is the front, 1 the back and 2 the side. Index 3 is no side, and asking about it
    // simply answers false, whereas changing it raises an assertion.
    EXPECT_TRUE(fabric.IsFaceUsed(0));
    EXPECT_FALSE(fabric.IsFaceUsed(1));
    EXPECT_FALSE(fabric.IsFaceUsed(3));
    // An unused side hands out the front face itself, so a write through this pointer changes the
    // front.
    EXPECT_EQ(fabric.GetFaceMaterial(1), fabric.GetFaceMaterial(0));

    fabric.SetName(QStringLiteral("Denim"));
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("Denim_FRONT"));

    // Switching the back on creates its face and returns it. The name comes from the fabric's
    // current name, so the earlier rename from "A" to "Denim" shows up here.
    FaceMaterial* back = fabric.SetFaceUsed(true, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, fabric.GetFaceMaterial(0));
    EXPECT_EQ(fabric.GetFaceMaterial(1), back);
    EXPECT_EQ(back->GetName(), QStringLiteral("Denim_BACK"));
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("Denim_FRONT"));
    EXPECT_FALSE(fabric.IsBackSameAsFront());
    EXPECT_TRUE(fabric.IsSideSameAsFront());

    // Switching a side off empties its slot as well, which only GetFaceMaterialOrNull reveals,
    // since GetFaceMaterial would answer with the front.
    EXPECT_EQ(fabric.SetFaceUsed(false, 1), nullptr);
    EXPECT_FALSE(fabric.IsFaceUsed(1));
    EXPECT_EQ(fabric.GetFaceMaterialOrNull(1), nullptr);

    // Toggling flips the flag alone. A side can therefore count as used while its slot is still
    // null, unlike after SetFaceUsed.
    fabric.ToggleFaceUsed(2);
    EXPECT_TRUE(fabric.IsFaceUsed(2));
    EXPECT_EQ(fabric.GetFaceMaterialOrNull(2), nullptr);  // faces untouched
}

TEST_F(FabricTest, OtherSidesOfFaceUseFailTheAssertion)
{
    // The recorder counts failed assertions. The front cannot be switched by SetFaceUsed and index
    // 3 is out of range, so the two calls give one assertion each and leave the back and side
    // flags as they were.
    Tandrel::Test::AssertionRecorder recorder;
    Fabric fabric(QStringLiteral("A"));
    EXPECT_EQ(fabric.SetFaceUsed(true, 0), nullptr);
    fabric.ToggleFaceUsed(3);
    EXPECT_EQ(recorder.AssertionCount(), 2);
    EXPECT_FALSE(fabric.IsFaceUsed(1));
    EXPECT_FALSE(fabric.IsFaceUsed(2));
}

TEST_F(FabricTest, DeactivateKeepsTheFabricForUndo)
{
    Fabric fabric(QStringLiteral("F"));
    // Selected first, so that the check after Deactivate proves that deactivating also drops the
    // selection.
    fabric.Select();
    fabric.Deactivate();
    EXPECT_FALSE(fabric.IsActive());
    EXPECT_FALSE(fabric.IsSelected());
    fabric.Activate();
    EXPECT_TRUE(fabric.IsActive());
}

TEST_F(FabricTest, SidesWithoutAFaceOfTheirOwnPlaceTheFront)
{
    Fabric fabric(QStringLiteral("F"));
    // The back has no face yet, so the write lands on the front.
    fabric.SetTextureWidth(Material2D::kBack, 42.0f);
    EXPECT_FLOAT_EQ(fabric.GetTextureWidth(Material2D::kFront), 42.0f);
    // Angles are reduced by whole turns and keep their sign: 370 - 360 = 10, and -725 + 720 = -5
    // rather than 355.
    fabric.SetSideTextureAngle(370.0f);
    EXPECT_FLOAT_EQ(fabric.GetFrontTextureAngle(), 10.0f);
    fabric.SetFrontTextureAngle(-725.0f);
    EXPECT_FLOAT_EQ(fabric.GetFrontTextureAngle(), -5.0f);

    // Once the back has its own face, placement writes stay there, and the front keeps its initial
    // height of 1.
    fabric.SetFaceUsed(true, Material2D::kBack);
    fabric.SetTextureHeight(Material2D::kBack, 7.0f);
    EXPECT_FLOAT_EQ(fabric.GetTextureHeight(Material2D::kBack), 7.0f);
    EXPECT_FLOAT_EQ(fabric.GetTextureHeight(Material2D::kFront), 1.0f);
}

TEST_F(FabricTest, DisplayUnitSizesKeepALockedAspectRatio)
{
    // In centimetres one display unit is ten stored units, so an edit to 20 stores 200. The
    // expected sizes below depend on this.
    Library::Instance().SetDisplayUnit(kUnitCentimetre);
    struct Case {
        bool locked;
        vec2 size;
        bool setWidth;
        float value;
        vec2 expected;
    };
    // With the lock on, the other side follows the old ratio: 100 by 50 is 2 to 1, so a width of
    // 200 gives a height of 200 / 2 = 100, and a height of 100 gives a width of 100 * 2 = 200.
    const Case cases[] = {
        {true, {100.0f, 50.0f}, true, 20.0f, {200.0f, 100.0f}},
        {true, {100.0f, 50.0f}, false, 10.0f, {200.0f, 100.0f}},
        {false, {100.0f, 50.0f}, true, 20.0f, {200.0f, 50.0f}},
        // A zero side leaves no ratio: only the edited value is stored.
        {true, {0.0f, 50.0f}, true, 3.0f, {30.0f, 50.0f}},
        {true, {100.0f, 0.0f}, true, 3.0f, {30.0f, 0.0f}},
        {true, {100.0f, 0.0f}, false, 3.0f, {100.0f, 30.0f}},
    };
    for (const Case& c : cases) {
        Fabric fabric(QStringLiteral("F"));
        // The lock is set before the size, yet SetTextureSize must store both values as given.
        // Only the display unit setters apply the ratio.
        fabric.SetFrontAspectRatioLocked(c.locked);
        fabric.SetTextureSize(Material2D::kFront, c.size);
        if (c.setWidth)
            fabric.SetFrontTextureWidthInDisplayUnit(c.value);
        else
            fabric.SetFrontTextureHeightInDisplayUnit(c.value);
        const vec2 size = fabric.GetTextureSize(Material2D::kFront);
        EXPECT_NEAR(size.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(size.y, c.expected.y, 1e-3f);
        // Dividing by a zero side would give infinity or NaN, which must never reach the stored
        // size.
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
    }
    // The getters convert the other way, 120 to 12 and 35 to 3.5. Side and back are unused here,
    // so both read the front's size.
    Fabric fabric(QStringLiteral("F"));
    fabric.SetTextureSize(Material2D::kFront, vec2(120.0f, 35.0f));
    EXPECT_FLOAT_EQ(fabric.GetSideTextureWidthInDisplayUnit(), 12.0f);
    EXPECT_FLOAT_EQ(fabric.GetBackTextureHeightInDisplayUnit(), 3.5f);
}

TEST_F(FabricTest, OpacityGoesToTheUsedFaces)
{
    Fabric fabric(QStringLiteral("F"));
    FaceMaterial* back = fabric.SetFaceUsed(true, Material2D::kBack);
    // Putting a face into a slot does not mark the side as used. Opacity follows the used flags
    // and not the filled slots, so this face keeps its 1.0.
    auto* unusedSide = new FaceMaterial;
    fabric.SetFaceMaterial(Material2D::kSide, unusedSide);  // present but not used
    fabric.SetOpacityPercent(37);
    EXPECT_FLOAT_EQ(fabric.GetFaceMaterial(0)->GetOpacity(), 0.37f);
    EXPECT_FLOAT_EQ(back->GetOpacity(), 0.37f);
    EXPECT_FLOAT_EQ(unusedSide->GetOpacity(), 1.0f);
    EXPECT_EQ(fabric.GetOpacityPercent(), 37);
    // Reading truncates instead of rounding: 0.999 gives 99 and 0.505 gives 50.
    fabric.GetFaceMaterial(0)->SetOpacity(0.999f);
    EXPECT_EQ(fabric.GetOpacityPercent(), 99);
    fabric.GetFaceMaterial(0)->SetOpacity(0.505f);
    EXPECT_EQ(fabric.GetOpacityPercent(), 50);
    // Every percent written reads back as itself.
    for (int percent = 0; percent <= 100; ++percent) {
        // Many percents have no exact float form. If 0.29 were stored slightly low, bare
        // truncation could read 28, so the getter has to absorb that error for the whole range.
        fabric.SetOpacityPercent(percent);
        EXPECT_EQ(fabric.GetOpacityPercent(), percent);
    }
}

TEST_F(FabricTest, PhysicalPropertyAndPresets)
{
    Fabric fabric(QStringLiteral("F"));
    // These two values belong to the fabric and are not part of what SetPhysicalProperty takes
    // over: the 9s in the property must not replace 2 and 6.
    fabric.m_Reserved0 = 2;
    fabric.m_Reserved10 = 6.0f;
    PatternPhysicalProperty property;
    property.m_PresetName = QStringLiteral("Silk");
    property.m_Reserved0 = 9;
    property.m_Reserved10 = 9.0f;
    property.m_Shear = 123.0f;
    property.m_Friction = 0.5f;
    fabric.SetPhysicalProperty(property);
    EXPECT_EQ(fabric.GetPhysicalPresetName(), QStringLiteral("Silk"));
    EXPECT_FLOAT_EQ(fabric.GetShear(), 123.0f);
    EXPECT_FLOAT_EQ(fabric.GetFriction(), 0.5f);
    EXPECT_EQ(fabric.m_Reserved0, 2u);
    EXPECT_FLOAT_EQ(fabric.m_Reserved10, 6.0f);

    // A single setter writes into the same record that GetPhysicalProperty returns, so both ways
    // of reading agree.
    fabric.SetBendingWarp(77.0f);
    EXPECT_FLOAT_EQ(fabric.GetBendingWarp(), 77.0f);
    EXPECT_FLOAT_EQ(fabric.GetPhysicalProperty().m_BendingWarp, 77.0f);

    // This is a reference to the library's own list, so the edits below are seen by every fabric
    // until TearDown puts the saved list back.
    std::vector<PatternPhysicalProperty>& presets = Library::Instance().GetPhysicalPresets();
    presets.clear();
    fabric.ApplyPhysicalPreset(0);  // nothing to apply
    EXPECT_EQ(fabric.GetPhysicalPresetName(), QStringLiteral("Silk"));
    // The fabric keeps "Silk", which no preset in the list carries, and so the index is -1.
    EXPECT_EQ(fabric.GetPhysicalPresetIndex(), -1);
    PatternPhysicalProperty first;
    first.m_PresetName = QStringLiteral("First");
    first.m_Density = 0.001f;
    PatternPhysicalProperty second;
    second.m_PresetName = QStringLiteral("Second");
    second.m_Density = 0.002f;
    presets = {first, second};
    EXPECT_EQ(GetPhysicalPresetNames(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    fabric.ApplyPhysicalPreset(1);
    EXPECT_EQ(fabric.GetPhysicalPresetIndex(), 1);
    EXPECT_FLOAT_EQ(fabric.GetDensity(), 0.002f);
    // With presets present, an index outside the list falls back to the first one. Both ends are
    // tried: -1, and 2, which is one past the last of two entries.
    for (int outside : {-1, 2}) {
        fabric.ApplyPhysicalPreset(outside);
        EXPECT_EQ(fabric.GetPhysicalPresetName(), QStringLiteral("First")) << outside;
        EXPECT_FLOAT_EQ(fabric.GetDensity(), 0.001f) << outside;
    }
}

TEST_F(FabricTest, ResetToDefaultKeepsNamePathAndFlags)
{
    Fabric fabric(QStringLiteral("Denim"));
    // Path, print flag and name are set to values that must survive the reset; the back face,
    // colours, angle and density set below must not.
    fabric.SetFilePath(QStringLiteral("/a/denim.zfab"));
    fabric.SetPrintTexture(true);
    fabric.SetFaceUsed(true, Material2D::kBack);
    fabric.GetFaceMaterial(0)->SetColor(vec3(0.1f, 0.2f, 0.3f));
    fabric.GetFaceMaterial(0)->SetTextureAngle(33.0f);
    fabric.SetDensity(0.01f);
    fabric.ResetToDefault();
    EXPECT_EQ(fabric.GetName(), QStringLiteral("Denim"));
    EXPECT_EQ(fabric.GetFilePath(), QStringLiteral("/a/denim.zfab"));
    EXPECT_TRUE(fabric.IsPrintTexture());
    EXPECT_FALSE(fabric.IsFaceUsed(Material2D::kBack));
    EXPECT_EQ(fabric.GetFaceMaterialOrNull(Material2D::kBack), nullptr);
    EXPECT_FLOAT_EQ(fabric.GetFrontTextureAngle(), 0.0f);
    Fabric fresh(QStringLiteral("Other"));
    // The path survives the reset, so it is copied to rule it out as a difference. The names still
    // differ, which shows that IsEqual does not compare them.
    fresh.SetFilePath(fabric.GetFilePath());
    EXPECT_TRUE(fabric.IsEqual(&fresh));
}

// Without a texture the swatch is the front colour, truncated to 8 bits.
TEST_F(FabricTest, ThumbnailOfAnUntexturedFabricIsItsColour)
{
    Fabric fabric(QStringLiteral("F"));
    fabric.GetFaceMaterial(0)->SetColor(vec3(1.0f, 0.5f, 0.0f));
    // The constructor already made a swatch, so it has to be redrawn after the colour change.
    // Green 0.5 becomes 127 because 0.5 * 255 = 127.5 is cut, not rounded.
    fabric.UpdateThumbnail();
    ASSERT_NE(fabric.GetThumbnail(), nullptr);
    const QImage image = fabric.GetThumbnail()->toImage();
    ASSERT_EQ(image.size(), QSize(30, 15));
    for (const QPoint& at : {QPoint(0, 0), QPoint(29, 14), QPoint(12, 7)}) {
        const QRgb pixel = image.pixel(at);
        EXPECT_EQ(qRed(pixel), 255);
        EXPECT_EQ(qGreen(pixel), 127);
        EXPECT_EQ(qBlue(pixel), 0);
        EXPECT_EQ(qAlpha(pixel), 255);
    }
}

TEST_F(FabricTest, IndexInTheDocumentsFabricLibrary)
{
    Tandrel::Test::AssertionRecorder recorder;
    FabricLibrary& library = Library::Instance().GetFabricLibrary();
    Fabric fabric(QStringLiteral("F"));
    // The library now points at a fabric on the stack, so it must be popped before the test ends.
    // The index is taken from the size because the library may hold other fabrics.
    library.push_back(&fabric);
    EXPECT_EQ(GetFabricIndex(&fabric), static_cast<int>(library.size()) - 1);
    EXPECT_EQ(recorder.AssertionCount(), 0);
    library.pop_back();
    // Looking up a fabric that is not listed returns -1 and also raises one assertion.
    EXPECT_EQ(GetFabricIndex(&fabric), -1);
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

}  // namespace
}  // namespace Tandrel

namespace Tandrel {
namespace {

// Patterns of the pattern editor that use a fabric.
class FabricUsersTest : public ::testing::Test {
protected:
    // CollectPatterns gets no editor as an argument, so the editor has to hang in the shared scene
    // root for its patterns to be found. Adding the patterns in this order fixes the order in
    // which they are collected.
    void SetUp() override
    {
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        m_first.SetFabric(&m_denim);
        m_second.SetFabric(&m_silk);
        m_third.SetFabric(&m_denim);
        for (Pattern* pattern : {&m_first, &m_second, &m_third})
            m_editor.AddChild(pattern);
    }
    // Patterns and editor are fixture members that die after this, so they are unhooked first and
    // the scene root keeps no pointer to them.
    void TearDown() override
    {
        for (Pattern* pattern : {&m_first, &m_second, &m_third})
            m_editor.RemoveChild(pattern);
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        Library::Instance().DeleteUnreferencedMaterials();
    }

    // The fabrics are declared before the patterns that point to them. Members are destroyed in
    // reverse order, so the fabrics outlive their users.
    Fabric m_denim{QStringLiteral("Denim")};
    Fabric m_silk{QStringLiteral("Silk")};
    PatternEditor m_editor;
    Pattern m_first;
    Pattern m_second;
    Pattern m_third;
};

TEST_F(FabricUsersTest, PatternsAreCollectedInTheEditorsOrder)
{
    // The vector starts with a pattern that does not use the denim, to show that collecting
    // replaces the contents instead of appending.
    std::vector<Pattern*> patterns{&m_second};
    m_denim.CollectPatterns(patterns);
    EXPECT_EQ(patterns, (std::vector<Pattern*>{&m_first, &m_third}));
    std::vector<FabricShape2D*> printTextures;
    m_silk.CollectUsers(patterns, printTextures);
    EXPECT_EQ(patterns, (std::vector<Pattern*>{&m_second}));
    EXPECT_TRUE(printTextures.empty());
    Fabric unused(QStringLiteral("Unused"));
    unused.CollectPatterns(patterns);
    EXPECT_TRUE(patterns.empty());
}

TEST_F(FabricUsersTest, LegacyPressureGoesToThePatternsOfTheFabric)
{
    // ApplyLegacyPressure takes the pressure from this field and hands it to the fabric's own
    // patterns; the silk pattern stays at 0.
    m_denim.m_Reserved10 = 12.5f;
    m_denim.ApplyLegacyPressure();
    EXPECT_FLOAT_EQ(m_first.GetPressure(), 12.5f);
    EXPECT_FLOAT_EQ(m_third.GetPressure(), 12.5f);
    EXPECT_FLOAT_EQ(m_second.GetPressure(), 0.0f);
}

TEST_F(FabricUsersTest, InUseFlagsFollowThePatterns)
{
    Fabric unused(QStringLiteral("Unused"));
    // Set beforehand, so that the update has to clear the flag and not merely leave it alone.
    unused.SetInUse(true);
    FabricLibrary list;
    list.assign({&unused, &m_silk});
    list.UpdateInUseFlags();
    EXPECT_FALSE(unused.IsInUse());
    EXPECT_TRUE(m_silk.IsInUse());
    // Flags are set on every fabric the patterns name, listed or not.
    EXPECT_TRUE(m_denim.IsInUse());
}

TEST_F(FabricUsersTest, RefreshWithTexturesFitsThePrintTexturesToTheFabricsPicture)
{
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(100.0f, 50.0f));
    auto* fabric = new Tandrel::Test::TexturedFabric;  // the print owns it
    print.SetFabric(fabric);
    print.SetTextureSize(0, vec2(8.0f, 6.0f));
    print.SetTextureAngle(45.0f);
    // The pattern stores the address of a local print texture, so the entry is popped at the end,
    // before the print is destroyed and TearDown touches the pattern.
    m_first.GetPrintTextures().push_back(&print);

    // Without the texture refresh the angle stays at 45; only the second call resets the angle and
    // places the offset.
    fabric->UpdateUsers(false);
    EXPECT_FLOAT_EQ(print.GetTextureAngle(), 45.0f);
    fabric->UpdateUsers(true);
    EXPECT_FLOAT_EQ(print.GetTextureAngle(), 0.0f);
    EXPECT_NEAR(print.GetTextureOffset().x, -4.0f, 1e-4f);
    EXPECT_NEAR(print.GetTextureOffset().y, -3.0f, 1e-4f);

    m_first.GetPrintTextures().pop_back();
}

// Physical values are only stored while no cloth is built.
TEST_F(FabricUsersTest, PhysicalSettersStoreWithoutACloth)
{
    // The denim has two patterns in the editor, so both updates do find users, and they must get
    // by without a cloth and leave the stored value alone.
    m_denim.SetStretchWeft(5.0f);
    m_denim.UpdatePatternPhysics();
    m_denim.UpdateUsers(true);
    EXPECT_FLOAT_EQ(m_denim.GetStretchWeft(), 5.0f);
}

}  // namespace
}  // namespace Tandrel
