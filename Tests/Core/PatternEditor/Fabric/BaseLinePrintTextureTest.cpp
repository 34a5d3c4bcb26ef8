/*
 * Tests two editor commands and their undo steps: deleting the base lines of all patterns, and
 * placing a print texture on a pattern. The base line tests add a line and a notch by hand, run
 * the command and check that both go and come back together, while a selected pattern stays
 * untouched. The print texture tests hang the garment's editor under the library's root, then
 * check where the texture lands, what is recorded and which requests are refused without any
 * change.
 */
#include "Core/GarmentUndoFixture.h"
#include "Ingredient/Library/Library.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/NotchPoint.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Undo/UnReChangePrintTextureList.h"
#include "PatternEditor/Undo/UnReDelete.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::GarmentUndoFixture;

// A base line across the pattern, kept by its store, and a notch on its
// first outline line.
void BaseLineAddTo(Pattern& pattern)
{
    // The line is 40 long and centred on the box: for a box from (0, 0) to (100, 100) it would run
    // from (30, 50) to (70, 50).
    const BoundingRectangle& box = pattern.GetBoundingRectangle();
    const vec2 from = (box.m_Min + box.m_Max) * 0.5f - vec2(20.0f, 0.0f);
    auto* baseLine = new DummyShape2D({from, from + vec2(40.0f, 0.0f)}, &pattern, 0, false, false);
    // The line first goes into the list of current base lines. AdoptIntoOwningList then enters it
    // in the store that keeps it, so the line outlives its removal from the current list and an
    // undo can put it back.
    pattern.GetDummyShapes().push_back(baseLine);
    AdoptIntoOwningList(pattern.GetDummyShapes(), pattern.GetAllDummyShapes());
    Line* line = pattern.GetLines()[0];
    line->m_NotchPoints.emplace_back(line, 0.5f);
}

void BaseLineSetup(GarmentUndoFixture& garment)
{
    BaseLineAddTo(*garment.rect);
}

// Returns null because the command puts its record on the editor's stack itself, so there is no
// record to hand over.
UnReFunction* BaseLineDeleteAll(PatternEditor& editor, GarmentUndoFixture& /*garment*/)
{
    editor.DeleteAllBaseLines();
    return nullptr;
}

TEST(BaseLinePrintTextureTest, DeletingAllBaseLinesKeepsTheRecordLaw)
{
    Tandrel::Test::CheckGarmentUndoCases({
        Tandrel::Test::GarmentUndoCase("all base lines", BaseLineDeleteAll, BaseLineSetup),
    });
}

TEST(BaseLinePrintTextureTest, OnlyBaseLinesGoAndTheStepIsRecordedWheneverOneWent)
{
    struct Case {
        const char* name;
        bool withBaseLine;
    };
    // The second case has nothing to delete and has to leave the undo stack empty, so the command
    // does not record a step that changes nothing.
    for (const Case& c : {Case{"a base line", true}, Case{"no base line", false}}) {
        SCOPED_TRACE(c.name);
        Tandrel::Test::GarmentUndoTestScene scene;
        GarmentUndoFixture& garment = scene.garment;
        if (c.withBaseLine)
            BaseLineAddTo(*garment.curved);
        // A whole pattern selected: the command must leave it alone.
        garment.rect->Select();
        scene.editor.DeleteAllBaseLines();

        EXPECT_EQ(scene.editor.GetPatterns().size(), 2u);
        EXPECT_TRUE(garment.rect->IsEntirelySelected(false));
        EXPECT_TRUE(garment.curved->GetDummyShapes().empty());
        ASSERT_EQ(scene.editor.GetUndoStack().size(), c.withBaseLine ? 1u : 0u);
        if (!c.withBaseLine)
            continue;
        EXPECT_NE(dynamic_cast<const UnReDelete*>(scene.editor.GetUndoStack().back()), nullptr);
        // The notch goes in the same step as the base line, and the single undo below brings both
        // back.
        EXPECT_TRUE(garment.curved->GetLines()[0]->m_NotchPoints.empty());
        scene.editor.Undo();
        EXPECT_EQ(garment.curved->GetDummyShapes().size(), 1u);
        EXPECT_EQ(garment.curved->GetLines()[0]->m_NotchPoints.size(), 1u);
    }
}

// ---- Print textures -----------------------------------------------------------------------

// The garment's editor under the document's root, as the window hangs it.
struct PrintTextureScene {
    // Declared before the editor's scene, so it is built first and destroyed last and still
    // records messages while the editor and garment are torn down.
    Tandrel::Test::AssertionRecorder messages;
    Tandrel::Test::GarmentUndoTestScene undo;

    PrintTextureScene()
    {
        Library::Instance().GetSceneRoot().AddChild(&undo.editor);
        Library::Instance().UnselectAll();
    }
    ~PrintTextureScene()
    {
        // The records are removed while the editor, the garment and the link to the root still
        // exist. Only then is the editor taken off the root, which must not keep a pointer to a
        // member about to be destroyed.
        int sync = -1;
        int saved = -1;
        undo.editor.RemoveNonAvatarRecords(sync, saved);
        Library::Instance().GetSceneRoot().RemoveChild(&undo.editor);
    }
    PrintTextureScene(const PrintTextureScene&) = delete;
    PrintTextureScene& operator=(const PrintTextureScene&) = delete;

    Pattern& Rect() { return *undo.garment.rect; }
};

// The bounding rectangle is kept in world coordinates.
vec2 PrintTextureWorldCentre(const PrintTexture& print)
{
    // The middle of the box is compared directly with the world points given to the editor, with
    // no conversion through the parent pattern.
    const BoundingRectangle& box = print.GetBoundingRectangle();
    return (box.m_Min + box.m_Max) * 0.5f;
}

TEST(BaseLinePrintTextureTest, APrintTextureIsPlacedOnTheGivenPointOrTheLastPress)
{
    struct Case {
        const char* name;
        bool usePosition;
        int32_t tag;
        vec2 expected;
    };
    const vec2 given(30.0f, 60.0f);
    const vec2 pressed(70.0f, 40.0f);
    // The first case passes the point to use. The second sets usePosition to false, so the given
    // point is ignored and the last press counts. Its tag of 77 must come back as the GID, while
    // for a tag of 0 the GID is not checked.
    for (const Case& c : {Case{"given point", true, 0, given}, Case{"last press, tagged", false, 77, pressed}}) {
        SCOPED_TRACE(c.name);
        PrintTextureScene scene;
        // Set in both cases, so the first one also shows that a given point wins over the press
        // position.
        scene.undo.editor.SetPressPosition(pressed);
        // The test makes no picture of this name, and the call is still expected to succeed.
        ASSERT_TRUE(scene.undo.editor.CreatePrintTexture(&scene.Rect(), QStringLiteral("missing.png"), 20.0f, 10.0f,
                                                         given, c.usePosition, c.tag));
        ASSERT_EQ(scene.Rect().GetPrintTextures().size(), 1u);
        PrintTexture& print = *scene.Rect().GetPrintTextures()[0];
        const vec2 centre = PrintTextureWorldCentre(print);
        EXPECT_NEAR(centre.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.expected.y, 1e-3f);
        EXPECT_EQ(print.GetParent(), &scene.Rect());
        EXPECT_TRUE(print.IsEntirelySelected(false));
        if (c.tag != 0)
            EXPECT_EQ(print.GetGID(), static_cast<uint32_t>(c.tag));

        ASSERT_EQ(scene.undo.editor.GetUndoStack().size(), 1u);
        EXPECT_NE(dynamic_cast<const UnReChangePrintTextureList*>(scene.undo.editor.GetUndoStack().back()), nullptr);
        // From here on only the list is looked at: the texture has left the pattern, and redo has
        // to put one back.
        scene.undo.editor.Undo();
        EXPECT_TRUE(scene.Rect().GetPrintTextures().empty());
        scene.undo.editor.Redo();
        EXPECT_EQ(scene.Rect().GetPrintTextures().size(), 1u);
    }
}

TEST(BaseLinePrintTextureTest, APrintTextureThatWouldLeaveThePatternOrHasNoPlainPatternChangesNothing)
{
    PrintTextureScene scene;
    PatternEditor& editor = scene.undo.editor;
    const QString picture = QStringLiteral("missing.png");
    // Off the pattern: the trial copy fails validation.
    EXPECT_FALSE(editor.CreatePrintTexture(&scene.Rect(), picture, 20.0f, 20.0f, vec2(150.0f, 150.0f), true, 0));
    ASSERT_EQ(scene.messages.Messages().size(), 1u);
    EXPECT_EQ(scene.messages.Messages()[0].text, QStringLiteral("Print texture should be inside of pattern"));
    // No shape, and a piece of the 3D cloth's own shape.
    EXPECT_FALSE(editor.CreatePrintTexture(nullptr, picture, 10.0f, 10.0f, vec2(50.0f, 50.0f), true, 0));
    // A pattern built on its own, outside the garment. It is refused for its type, just as the
    // null shape above is refused, whatever the position.
    CurvedPattern curved;
    EXPECT_FALSE(editor.CreatePrintTexture(&curved, picture, 10.0f, 10.0f, vec2(0.0f, 0.0f), true, 0));

    // Holds for all three refused calls together: no texture was left behind, no step was recorded
    // and no assertion was raised.
    EXPECT_TRUE(scene.Rect().GetPrintTextures().empty());
    EXPECT_TRUE(editor.GetUndoStack().empty());
    EXPECT_EQ(scene.messages.AssertionCount(), 0);
}

}  // namespace
}  // namespace Tandrel
