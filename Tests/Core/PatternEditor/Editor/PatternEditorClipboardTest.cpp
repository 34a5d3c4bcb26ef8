// The pattern window's clipboard: copy, paste, mirrored paste and the
// cloning of patterns as a sewn layer.
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Core/PatternEditorCommandScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternEditorCommandScene;

// Compares addresses only. An internal shape may be asked for as well and is simply not found,
// since the list holds patterns.
bool ClipboardTestHolds(const std::vector<Pattern*>& patterns, const Shape2D* shape)
{
    return std::find(patterns.begin(), patterns.end(), shape) != patterns.end();
}

// Returns the patterns that were not in the earlier list, in the editor's order, so the first one
// added is at index 0. The caller must take that list as a copy before the paste, as the editor's
// own list grows.
std::vector<Pattern*> ClipboardTestAdded(const PatternEditor& editor, const std::vector<Pattern*>& before)
{
    std::vector<Pattern*> added;
    for (Pattern* pattern : editor.GetPatterns()) {
        if (!ClipboardTestHolds(before, pattern))
            added.push_back(pattern);
    }
    return added;
}

TEST(PatternEditorClipboard, TwoSewnPatternsPasteAsTwoNewPatternsWithANewSeam)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    SeamLinePair* seam = scene.Sew(a, 1, b, 3);
    a->Select();
    b->Select();
    // Both sides of the seam lie on selected patterns, so the copy takes the seam along.
    scene.editor.CopySelection();
    ASSERT_EQ(scene.editor.GetClipboardPatterns().size(), 2u);
    ASSERT_EQ(scene.editor.GetClipboardSeamLinePairs().size(), 1u);

    const std::vector<Pattern*> before(scene.editor.GetPatterns().begin(), scene.editor.GetPatterns().end());
    scene.editor.SetEditMode(PatternEditor::ModePaste);
    scene.editor.SetPastePosition(vec2(0, 300));
    // The shift comes from the paste position (0, 300) and not from the release point (150, 350):
    // a corner at y = 0 must land at y = 300.
    scene.editor.PasteClipboard(vec2(150, 350));
    EXPECT_EQ(scene.editor.GetEditMode(), PatternEditor::ModeEditPattern);
    ASSERT_EQ(scene.Records(), 1u);

    const std::vector<Pattern*> added = ClipboardTestAdded(scene.editor, before);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(PatternEditorCommandScene::WorldPoint(*added[0], 0).y > 299.0f) << "moved by the paste position";
    ASSERT_EQ(scene.editor.GetSeamLinePairs().size(), 2u);
    const SeamLinePair* pasted = scene.editor.GetSeamLinePairs()[1];
    // The copied seam must point at the pasted patterns, side for side, and have an id of its own.
    // If it still referred to the sources, moving or deleting them would reach into the copy.
    EXPECT_EQ(pasted->m_SideA.m_pShape, added[0]);
    EXPECT_EQ(pasted->m_SideB.m_pShape, added[1]);
    EXPECT_NE(pasted->m_GID, seam->m_GID);
    EXPECT_EQ(seam->m_SideA.m_pShape, a) << "the source seam stays on the sources";

    // Patterns and seam came in one record, so a single undo takes back all three.
    scene.editor.Undo();
    EXPECT_EQ(scene.editor.GetPatterns().size(), 2u);
    EXPECT_EQ(scene.editor.GetSeamLinePairs().size(), 1u);
}

TEST(PatternEditorClipboard, PastingTwiceGivesIndependentSets)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    a->Select();
    scene.editor.CopySelection();
    // A paste ends in ModeEditPattern, so paste mode has to be set again for the second round.
    for (int i = 0; i < 2; ++i) {
        scene.editor.SetEditMode(PatternEditor::ModePaste);
        scene.editor.SetPastePosition(vec2(200.0f * static_cast<float>(i + 1), 0));
        scene.editor.PasteClipboard(vec2());
    }
    ASSERT_EQ(scene.editor.GetPatterns().size(), 3u);
    Pattern* first = scene.editor.GetPatterns()[1];
    Pattern* second = scene.editor.GetPatterns()[2];
    EXPECT_NE(first, second);
    EXPECT_NEAR(PatternEditorCommandScene::WorldPoint(*first, 0).x, 200.0f, 1e-3f);
    // The second shift of 400 counts from the clipboard's own place. Had the first paste moved the
    // clipboard content, this corner would be at 200 + 400 = 600.
    EXPECT_NEAR(PatternEditorCommandScene::WorldPoint(*second, 0).x, 400.0f, 1e-3f);
    EXPECT_EQ(scene.Records(), 2u);
    EXPECT_EQ(scene.editor.GetClipboardPatterns().size(), 1u) << "the clipboard keeps its content";
}

TEST(PatternEditorClipboard, AMirrorPasteReflectsOutlineAndMeshAboutTheClipboardCentre)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.Place({vec2(0, 0), vec2(100, 0), vec2(0, 50)});
    // The mesh is filled in by hand, with counts that match the arrays. Its third vertex (10, 40)
    // differs on purpose from the outline corner (0, 50), so the mesh check cannot pass on outline
    // values.
    a->m_Positions = {vec2(0, 0), vec2(100, 0), vec2(10, 40)};
    a->m_VertexCount = 3;
    a->m_Indices = {0, 1, 2};
    a->m_TriangleCount = 1;
    a->Select();
    scene.editor.CopySelection();
    scene.editor.SetEditMode(PatternEditor::ModePaste);
    scene.editor.SetMirrorPaste(true);
    scene.editor.SetPastePosition(vec2(0, 100));
    scene.editor.PasteClipboard(vec2());

    ASSERT_EQ(scene.editor.GetPatterns().size(), 2u);
    const Pattern* mirrored = scene.editor.GetPatterns()[1];
    // The box of the triangle spans x 0..100: its centre line is x = 50.
    const std::vector<vec2> expected = {vec2(100, 100), vec2(0, 100), vec2(100, 150)};
    // Each corner goes to x' = 100 - x and then up by 100: (0, 0) to (100, 100), (100, 0) to (0,
    // 100), (0, 50) to (100, 150). The corners keep their index, so expected[i] is the image of
    // source corner i.
    for (size_t i = 0; i < expected.size(); ++i) {
        const vec2 p = PatternEditorCommandScene::WorldPoint(*mirrored, i);
        EXPECT_NEAR(p.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-3f) << i;
    }
    ASSERT_GE(mirrored->m_Positions.size(), 3u);
    // The mesh takes the same path as the outline: (10, 40) mirrors to (90, 40) and moves to (90,
    // 140).
    EXPECT_NEAR(mirrored->m_Positions[2].x, 90.0f, 1e-3f);
    EXPECT_NEAR(mirrored->m_Positions[2].y, 140.0f, 1e-3f);
}

TEST(PatternEditorClipboard, CloningAPatternWithTwoInternalShapesIsOneStepOfFourAdditions)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    PatternEditorCommandScene::AddInnerSquare(a, 10, 10, 20);
    PatternEditorCommandScene::AddInnerSquare(a, 60, 60, 20);
    a->Select();
    scene.editor.ClonePatternLayers();

    // The four additions are the clone and three seams: one between the outlines and one for each
    // of the two internal shapes. All share one record, so the undo below removes clone and seams
    // together.
    ASSERT_EQ(scene.Records(), 1u);
    ASSERT_EQ(scene.editor.GetPatterns().size(), 2u);
    const Pattern* clone = scene.editor.GetPatterns()[1];
    EXPECT_EQ(clone->GetInternalShapes().size(), 2u);
    const vec2 moved = PatternEditorCommandScene::WorldPoint(*clone, 0);
    // The clone is shifted by (50, -50) from its source, whose first corner is at the origin.
    EXPECT_NEAR(moved.x, 50.0f, 1e-3f);
    EXPECT_NEAR(moved.y, -50.0f, 1e-3f);
    ASSERT_EQ(scene.editor.GetSeamLinePairs().size(), 3u);
    EXPECT_EQ(scene.editor.GetSeamLinePairs()[0]->m_SideA.m_pShape, a);
    EXPECT_EQ(scene.editor.GetSeamLinePairs()[0]->m_SideB.m_pShape, clone);
    // The seams follow the order of the shapes: index 0 is the outline, so internal shape 1 has
    // its seam at index 2.
    EXPECT_EQ(scene.editor.GetSeamLinePairs()[2]->m_SideB.m_pShape, clone->GetInternalShapes()[1]);

    scene.editor.Undo();
    EXPECT_EQ(scene.editor.GetPatterns().size(), 1u);
    EXPECT_TRUE(scene.editor.GetSeamLinePairs().empty());
}

TEST(PatternEditorClipboard, InternalShapesOfTwoPatternsKeepEachPatternsSeams)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    Shape2D* a1 = PatternEditorCommandScene::AddInnerSquare(a, 10, 10, 20);
    Shape2D* a2 = PatternEditorCommandScene::AddInnerSquare(a, 60, 60, 20);
    Shape2D* b1 = PatternEditorCommandScene::AddInnerSquare(b, 210, 10, 20);
    Shape2D* b2 = PatternEditorCommandScene::AddInnerSquare(b, 240, 10, 20);
    Shape2D* b3 = PatternEditorCommandScene::AddInnerSquare(b, 270, 10, 20);
    // The shape b1 stays without a seam on purpose. It shifts b2 and b3, so their places within b
    // (1 and 2) differ from their places on the clipboard (3 and 4).
    scene.Sew(a1, 0, a2, 0);
    scene.Sew(b2, 1, b3, 3);
    for (Shape2D* shape : {a1, a2, b1, b2, b3})
        shape->Select();

    scene.editor.CopySelection();
    ASSERT_EQ(scene.editor.GetClipboardShapes().size(), 5u);
    ASSERT_EQ(scene.editor.GetClipboardSeamLinePairs().size(), 2u);
    const Shape2DList& clip = scene.editor.GetClipboardShapes();
    // The clipboard lists a1, a2, b1, b2, b3 as 0 to 4. The seam of b must therefore join 3 and 4;
    // numbering that started afresh for each pattern would tie it to the wrong shapes.
    EXPECT_EQ(scene.editor.GetClipboardSeamLinePairs()[0]->m_SideA.m_pShape, clip[0]);
    EXPECT_EQ(scene.editor.GetClipboardSeamLinePairs()[0]->m_SideB.m_pShape, clip[1]);
    EXPECT_EQ(scene.editor.GetClipboardSeamLinePairs()[1]->m_SideA.m_pShape, clip[3]);
    EXPECT_EQ(scene.editor.GetClipboardSeamLinePairs()[1]->m_SideB.m_pShape, clip[4]);
    EXPECT_EQ(scene.messages.AssertionCount(), 0);
}

TEST(PatternEditorClipboard, ShapesPasteIntoThePatternUnderTheReleaseOnly)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    PatternEditorCommandScene::AddInnerSquare(a, 40, 40, 20)->Select();
    scene.editor.CopySelection();
    ASSERT_EQ(scene.editor.GetClipboardShapes().size(), 1u);

    scene.editor.SetEditMode(PatternEditor::ModePaste);
    scene.editor.SetPastePosition(vec2(200, 0));
    // No pattern lies under (600, 600). The refusal shows a message and adds no record, but it
    // still ends paste mode.
    scene.editor.PasteClipboard(vec2(600, 600));
    EXPECT_EQ(scene.Records(), 0u);
    ASSERT_FALSE(scene.messages.Messages().empty());
    EXPECT_EQ(scene.messages.Messages().back().text, QStringLiteral("Please click inside of Pattern."));
    EXPECT_EQ(scene.editor.GetEditMode(), PatternEditor::ModeEditPattern);

    // Paste mode is set again because the refused paste left it; the paste position (200, 0) is
    // still the one set before.
    scene.editor.SetEditMode(PatternEditor::ModePaste);
    // (250, 50) lies inside b, which therefore becomes the parent. The shape's corner moves by the
    // paste position from (40, 40) to (240, 40).
    scene.editor.PasteClipboard(vec2(250, 50));
    ASSERT_EQ(scene.Records(), 1u);
    ASSERT_EQ(b->GetInternalShapes().size(), 1u);
    const vec2 corner = PatternEditorCommandScene::WorldPoint(*b->GetInternalShapes()[0], 0);
    EXPECT_NEAR(corner.x, 240.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 40.0f, 1e-3f);
    EXPECT_EQ(a->GetInternalShapes().size(), 1u);
}

TEST(PatternEditorClipboard, AnEmptyClipboardPastesNothing)
{
    PatternEditorCommandScene scene;
    // The pattern is placed but not selected, so the clipboard is empty for want of a selection
    // and not for want of patterns. The later release at (50, 50) even lies inside it.
    scene.PlaceSquare(0, 0, 100);
    scene.editor.CopySelection();
    EXPECT_TRUE(scene.editor.GetClipboardPatterns().empty());
    EXPECT_TRUE(scene.editor.GetClipboardShapes().empty());
    scene.editor.SetEditMode(PatternEditor::ModePaste);
    scene.editor.PasteClipboard(vec2(50, 50));
    EXPECT_EQ(scene.editor.GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(scene.Records(), 0u);
    // Cloning works from the selection, so it too adds no record here.
    scene.editor.ClonePatternLayers();
    EXPECT_EQ(scene.Records(), 0u);
}

TEST(PatternEditorClipboard, CopyAsPatternsMakesAPatternOfAClosedInternalShape)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    PatternEditorCommandScene::AddInnerSquare(a, 40, 40, 20)->Select();
    scene.editor.CopyAsPatterns();
    ASSERT_EQ(scene.editor.GetClipboardPatterns().size(), 1u);
    scene.editor.SetEditMode(PatternEditor::ModePaste);
    scene.editor.SetPastePosition(vec2(200, 0));
    // The content is a pattern now, so no pattern has to lie under the release point. The corner
    // at x = 40 moves by 200 to 240.
    scene.editor.PasteClipboard(vec2());
    ASSERT_EQ(scene.editor.GetPatterns().size(), 2u);
    const vec2 corner = PatternEditorCommandScene::WorldPoint(*scene.editor.GetPatterns()[1], 0);
    EXPECT_NEAR(corner.x, 240.0f, 1e-3f);
    EXPECT_EQ(a->GetInternalShapes().size(), 1u) << "the internal shape stays";
}

}  // namespace
}  // namespace Tandrel
