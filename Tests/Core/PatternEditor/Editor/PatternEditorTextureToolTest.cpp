// The texture and grain-line tools of the pattern window and the drops of
// fabrics, fabric files and stitch presets onto it.
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/UndoScene/UnReChangeFabric.h"
#include "PatternEditor/Undo/UnReTransformGrainLine.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "Core/PatternMouseGarment.h"
#include "Support/FabricTestScope.h"
#include "Support/TexturedFabric.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternMouseGarment;
using Tandrel::Test::PatternWindowDriver;

constexpr float kTextureToolPi = 3.14159265f;

float TextureToolTurn(float degrees)
{
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

TEST(PatternEditorTextureTool, ScaleHandleCursorFollowsTheDirection)
{
    struct Case {
        float degrees;
        int32_t cursor;
    };
    for (const Case& c : {Case{0, 8}, Case{180, 8}, Case{45, 5}, Case{225, 5}, Case{90, 6}, Case{270, 6},
                          Case{135, 7}, Case{315, 7}, Case{22.5f, 5}, Case{337.5f, 8}, Case{22.4f, 8}}) {
        EXPECT_EQ(PatternEditor::ResizeCursorForAngle(c.degrees), c.cursor) << c.degrees;
    }
}

// Turns the grain line of the one pattern by a Shift drag on its box: the
// first press places the box, the second takes its ring 90 pixels right of
// the centre, the drag goes round by the angle.
float TextureToolGrainDrag(float degrees, int32_t keys)
{
    PatternMouseGarment garment;
    Pattern& pattern = garment.PlaceSquare(0, 0, 200);
    garment.editor.SetEditMode(PatternEditor::ModeEditGrainLine);
    const vec2 centre(100, 100);
    garment.driver.Click(garment.At(centre.x, centre.y));
    const float before = pattern.GetGrainLine().GetAngle();
    const float radians = degrees * kTextureToolPi / 180.0f;
    const vec2 ring = centre + vec2(90, 0);
    const vec2 to = centre + vec2(90.0f * std::cos(radians), 90.0f * std::sin(radians));
    // Shift at the press would unselect the pattern: it is pressed during the drag.
    garment.driver.Press(garment.At(ring.x, ring.y));
    EXPECT_EQ(garment.driver.cursor, 10);
    garment.driver.Move(garment.At((ring.x + to.x) / 2, (ring.y + to.y) / 2), keys);
    garment.driver.Move(garment.At(to.x, to.y), keys);
    const size_t records = garment.StackSize();
    garment.driver.Release(garment.At(to.x, to.y), keys);
    EXPECT_EQ(garment.StackSize(), records + 1);
    EXPECT_NE(garment.TopAs<UnReTransformGrainLine>(), nullptr);
    return TextureToolTurn(pattern.GetGrainLine().GetAngle() - before);
}

TEST(PatternEditorTextureTool, ShiftGrainDragSnapsToFortyFiveDegreesWithinFive)
{
    EXPECT_NEAR(std::fabs(TextureToolGrainDrag(43.0f, PatternWindowDriver::kShift)), 45.0f, 0.05f);
    EXPECT_NEAR(std::fabs(TextureToolGrainDrag(39.0f, PatternWindowDriver::kShift)), 39.0f, 0.2f);
    EXPECT_NEAR(std::fabs(TextureToolGrainDrag(43.0f, 0)), 43.0f, 0.2f);
}

// A pattern of the editor on a fabric whose faces show a picture.
class TextureToolGarment {
public:
    TextureToolGarment()
    {
        textured->SetTextureSize(0, vec2(100, 50));
        fabrics.Keep(textured);
        pattern.SetFabric(textured);
    }

    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Test::TexturedFabric* textured = new Tandrel::Test::TexturedFabric;
    PatternMouseGarment garment;
    Pattern& pattern = garment.PlaceSquare(0, 0, 200);
};

TEST(PatternEditorTextureTool, FlippingTwiceRestoresTheTextureWithTwoRecords)
{
    TextureToolGarment scene;
    scene.pattern.Select();
    scene.garment.editor.FlipTexture(1);
    EXPECT_FLOAT_EQ(scene.textured->GetTextureWidth(0), -100.0f);
    scene.garment.editor.FlipTexture(1);
    EXPECT_FLOAT_EQ(scene.textured->GetTextureWidth(0), 100.0f);
    EXPECT_EQ(scene.garment.StackSize(), 2u);
}

TEST(PatternEditorTextureTool, TextureMoveRecordsOnlyARealDrag)
{
    TextureToolGarment scene;
    auto& garment = scene.garment;
    garment.editor.SetEditMode(PatternEditor::ModeEditTexture);
    garment.driver.Click(garment.At(100, 100));
    EXPECT_EQ(garment.driver.cursor, 23);
    const size_t records = garment.StackSize();
    // A click on the pattern: no texture record.
    garment.driver.Click(garment.At(100, 100));
    EXPECT_EQ(garment.StackSize(), records);
    // A move of the texture by 30.
    const vec2 offsetBefore = scene.pattern.GetTextureOffset();
    garment.driver.Drag(garment.At(100, 100), garment.At(130, 100));
    EXPECT_EQ(garment.StackSize(), records + 1);
    EXPECT_NE(garment.TopAs<UnReTransformTexture>(), nullptr);
    EXPECT_FALSE(scene.pattern.GetTextureOffset().x == offsetBefore.x &&
                 scene.pattern.GetTextureOffset().y == offsetBefore.y);
    garment.editor.Undo();
    EXPECT_FLOAT_EQ(scene.pattern.GetTextureOffset().x, offsetBefore.x);
}

// A drag of the box's body moves the texture as far as the pointer moved,
// wherever in the box it was grabbed; the box goes to the press point and
// follows the pointer.
TEST(PatternEditorTextureTool, TextureMovesByThePointerTravelWhereverTheBoxIsGrabbed)
{
    const auto moveBy30 = [](float grabbedAt) {
        TextureToolGarment scene;
        auto& garment = scene.garment;
        garment.editor.SetEditMode(PatternEditor::ModeEditTexture);
        garment.driver.Click(garment.At(100, 100));
        const vec2 start = scene.pattern.GetTextureOffset();
        const vec2 from(100.0f + grabbedAt, 100.0f);
        garment.driver.Drag(garment.At(from.x, from.y), garment.At(from.x + 30.0f, from.y));
        const vec2 box = garment.editor.GetTextureEdit().GetPosition2D();
        EXPECT_NEAR(box.x, from.x + 30.0f, 1e-3f) << grabbedAt;
        EXPECT_NEAR(box.y, from.y, 1e-3f) << grabbedAt;
        return scene.pattern.GetTextureOffset() - start;
    };
    const vec2 atCentre = moveBy30(0.0f);
    ASSERT_GT(std::fabs(atCentre.x), 1e-3f) << "the texture did not move";
    // Grabbed 40 pixels right of the box's centre, inside its ring.
    const vec2 offCentre = moveBy30(40.0f);
    EXPECT_NEAR(offCentre.x, atCentre.x, 1e-4f);
    EXPECT_NEAR(offCentre.y, atCentre.y, 1e-4f);
}

TEST(PatternEditorTextureTool, CancelledScaleRestoresThePressSizes)
{
    TextureToolGarment scene;
    auto& garment = scene.garment;
    garment.editor.SetEditMode(PatternEditor::ModeEditTexture);
    garment.driver.Click(garment.At(100, 100));
    // The box sits at (100, 100); its right handle is 90 pixels away.
    garment.driver.Press(garment.At(190, 100));
    ASSERT_EQ(garment.editor.GetTextureStartSizes().size(), 1u);
    EXPECT_EQ(garment.driver.cursor, 8);
    vec2 percent;
    vec2 size;
    garment.editor.ScaleTexture(&scene.pattern, vec2(2.0f, 1.5f));
    garment.editor.GetTextureScalePercent(&scene.pattern, percent, size);
    EXPECT_NEAR(size.x, 200.0f, 1e-3f);
    EXPECT_NEAR(percent.x, 200.0f, 1e-2f);
    EXPECT_NEAR(percent.y, 150.0f, 1e-2f);
    // The dialog's cancel scales back by (1, 1).
    garment.editor.ScaleTexture(&scene.pattern, vec2(1.0f, 1.0f));
    EXPECT_NEAR(scene.textured->GetTextureSize(0).x, 100.0f, 1e-3f);
    EXPECT_NEAR(scene.textured->GetTextureSize(0).y, 50.0f, 1e-3f);
    garment.driver.Release(garment.At(190, 100));
}

TEST(PatternEditorTextureTool, ScalePercentWithoutASavedSizeIsZero)
{
    TextureToolGarment scene;
    auto& garment = scene.garment;
    scene.pattern.Select();
    vec2 percent(1, 1);
    vec2 size(1, 1);
    // Nothing saved by a press yet.
    garment.editor.GetTextureScalePercent(&scene.pattern, percent, size);
    EXPECT_FLOAT_EQ(percent.x, 0.0f);
    EXPECT_FLOAT_EQ(size.y, 0.0f);
    garment.editor.GetTextureScalePercent(nullptr, percent, size);
    EXPECT_FLOAT_EQ(percent.y, 0.0f);
    // A zero start size gives no percent instead of a division by zero.
    garment.editor.GetTextureStartSizes() = {vec2(0, 0)};
    garment.editor.GetTextureScalePercent(&scene.pattern, percent, size);
    EXPECT_TRUE(std::isfinite(percent.x) && std::isfinite(percent.y));
    EXPECT_NEAR(size.x, 100.0f, 1e-3f);
}

// ---- Drops ----

TEST(PatternEditorTextureTool, DroppingTheFabricAPatternHasRecordsAnEmptyChange)
{
    Tandrel::Test::FabricTestScope fabrics;
    PatternMouseGarment garment;
    Fabric* fabric = fabrics.Make("Drop");
    Pattern& pattern = garment.PlaceSquare(0, 0, 100);
    pattern.SetFabric(fabric);
    garment.editor.DropFabric(fabric, vec2(50, 50));
    EXPECT_EQ(garment.StackSize(), 1u);
    EXPECT_NE(garment.TopAs<UnReChangeFabric>(), nullptr);
    EXPECT_EQ(pattern.GetFabric(), fabric);
    // A list row without a fabric changes nothing.
    garment.editor.DropFabric(nullptr, vec2(50, 50));
    EXPECT_EQ(garment.StackSize(), 1u);
}

TEST(PatternEditorTextureTool, DropOnAnInnerShapeReachesThePatternAndItsSelectedSiblings)
{
    Tandrel::Test::FabricTestScope fabrics;
    PatternMouseGarment garment;
    Fabric* old = fabrics.Make("Old");
    Fabric* dropped = fabrics.Make("Dropped");
    Pattern& first = garment.PlaceSquare(0, 0, 100);
    Pattern& second = garment.PlaceSquare(200, 0, 100);
    Pattern& third = garment.PlaceSquare(400, 0, 100);
    for (Pattern* p : {&first, &second, &third})
        p->SetFabric(old);
    garment.editor.CreateDrawnInnerShape(vec2(40, 40), Tandrel::Test::Square(40, 40, 20), {}, false);
    first.Select();
    second.Select();
    garment.editor.DropFabric(dropped, vec2(50, 50));
    EXPECT_EQ(first.GetFabric(), dropped);
    EXPECT_EQ(second.GetFabric(), dropped);
    EXPECT_EQ(third.GetFabric(), old);
}

TEST(PatternEditorTextureTool, DropWithoutATargetTellsTheUser)
{
    Tandrel::Test::FabricTestScope fabrics;
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.editor.DropFabric(fabrics.Make("Drop"), vec2(300, 300));
    garment.editor.DropTextureFile(QStringLiteral("/nonexistent.png"), vec2(300, 300), 0);
    EXPECT_EQ(garment.MessageCount(QStringLiteral("No selected shapes. Please pick a shape to load the fabric.")), 1u);
    EXPECT_EQ(garment.MessageCount(QStringLiteral("No selected shapes. Please pick a shape to load the texture.")), 1u);
    EXPECT_EQ(garment.StackSize(), 0u);
}

TEST(PatternEditorTextureTool, DroppedFabricFileEqualToADocumentFabricReusesIt)
{
    // Fabric files are written and read only with a main window.
    MainFrameBase frame;
    Library::Instance().SetMainFrame(&frame);
    Tandrel::Test::FabricTestScope fabrics;
    PatternMouseGarment garment;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Fabric* existing = fabrics.Make("Denim");
    const QString path = folder.filePath(QStringLiteral("Denim.zfab"));
    ASSERT_TRUE(existing->SaveZFab(path));
    // As a fabric loaded from that file would be.
    existing->SetFilePath(path);
    Pattern& pattern = garment.PlaceSquare(0, 0, 100);
    pattern.SetFabric(fabrics.Make("Other"));
    const size_t listed = Library::Instance().GetFabricLibrary().size();
    garment.editor.DropFabricFile(path, vec2(50, 50));
    EXPECT_EQ(Library::Instance().GetFabricLibrary().size(), listed);
    EXPECT_EQ(pattern.GetFabric(), existing);
    EXPECT_EQ(garment.StackSize(), 1u);
    // An unreadable file changes nothing.
    garment.editor.DropFabricFile(folder.filePath(QStringLiteral("missing.zfab")), vec2(50, 50));
    EXPECT_EQ(garment.StackSize(), 1u);
    EXPECT_EQ(pattern.GetFabric(), existing);
    Library::Instance().SetMainFrame(nullptr);
}

TEST(PatternEditorTextureTool, StitchPresetWithoutASelectedTopstitchPushesNothing)
{
    PatternMouseGarment garment;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    StitchProperty preset;
    const QString path = folder.filePath(QStringLiteral("Preset.stp"));
    ASSERT_TRUE(preset.SavePreset(path));
    garment.PlaceSquare(0, 0, 100).Select();
    garment.editor.ApplyStitchPresetFile(path);
    EXPECT_EQ(garment.StackSize(), 0u);
}

// Two patterns on two fabrics whose faces show a test-owned texture; the
// first fabric has a back face of its own.
class DeleteTextureGarment {
public:
    DeleteTextureGarment()
    {
        InstallUndoRecordBuilders();
        withBack->SetFaceUsed(true, 1);
        for (const auto& [fabric, side] :
             {std::pair{withBack, 0u}, std::pair{withBack, 1u}, std::pair{frontOnly, 0u}})
            fabric->GetFaceMaterial(side)->SetTexture(&texture);
        first.SetFabric(withBack);
        second.SetFabric(frontOnly);
    }
    static bool Shows(const Fabric* fabric, uint32_t side)
    {
        return fabric->GetFaceMaterial(side)->GetTexture(Texture::kBaseColor) != nullptr;
    }

    // Outlives the records and the fabrics that count it.
    Texture texture;
    Tandrel::Test::FabricTestScope fabrics;
    Fabric* withBack = fabrics.Make("Twill", false);
    Fabric* frontOnly = fabrics.Make("Poplin", false);
    PatternMouseGarment garment;
    Pattern& first = garment.PlaceSquare(0, 0, 100);
    Pattern& second = garment.PlaceSquare(200, 0, 100);
};

TEST(PatternEditorTextureTool, DeletingTheTextureEmptiesEveryUsedFaceOfTheSelectedPatternsInOneStep)
{
    DeleteTextureGarment scene;
    scene.first.Select();
    scene.garment.editor.DeleteTexture();
    EXPECT_FALSE(DeleteTextureGarment::Shows(scene.withBack, 0));
    EXPECT_FALSE(DeleteTextureGarment::Shows(scene.withBack, 1));
    EXPECT_TRUE(DeleteTextureGarment::Shows(scene.frontOnly, 0)) << "an unselected pattern keeps its texture";
    // One step for both faces; what its undo brings back needs pictures
    // loaded into GL, which the material records' own tests have.
    EXPECT_EQ(scene.garment.StackSize(), 1u);
}

TEST(PatternEditorTextureTool, DeletingTheTextureWithNothingSelectedMakesNoStep)
{
    DeleteTextureGarment scene;
    scene.garment.editor.DeleteTexture();
    EXPECT_EQ(scene.garment.StackSize(), 0u);
    EXPECT_TRUE(DeleteTextureGarment::Shows(scene.withBack, 0));
    EXPECT_TRUE(DeleteTextureGarment::Shows(scene.frontOnly, 0));
}

}  // namespace
}  // namespace Tandrel
