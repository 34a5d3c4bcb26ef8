// The topstitch commands of the pattern window.
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "Core/PatternEditorCommandScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternEditorCommandScene;

// A seam stitch pair on the seam, not selected.
SeamLineStitchShape2DPair* TopstitchTestAddSeamStitch(SeamLinePair* seam)
{
    // The same pointer goes into both lists of the seam, and the tests below count m_StitchPairs.
    // Pushing directly goes round the editor's commands, so no undo step is added and Records()
    // counts the commands alone.
    auto* stitch = new SeamLineStitchShape2DPair();
    seam->m_StitchPairs.push_back(stitch);
    seam->m_OwnedStitchPairs.push_back(stitch);
    return stitch;
}

// Runs the command twice so that the second run meets shapes that already carry a stitch, then
// undoes both runs one at a time.
TEST(PatternEditorTopstitch, EverySelectedShapeGetsAWholeOutlineStitchSelectedAlone)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    a->Select();
    b->Select();
    scene.editor.CreateStitchOnSelectedShapes();
    // Only the new stitches are selected now: the shapes are picked again.
    a->Select();
    b->Select();
    scene.editor.CreateStitchOnSelectedShapes();
    // One step for each run of the command, although each run stitches two shapes.
    ASSERT_EQ(scene.Records(), 2u);
    for (const Pattern* pattern : {a, b}) {
        ASSERT_EQ(pattern->GetOuterLineStitches().size(), 2u) << "earlier stitches stay";
        // New stitches are appended, so back() is the one from the second run and front() the one
        // from the first.
        const OuterLineStitchShape2D* stitch = pattern->GetOuterLineStitches().back();
        // A whole outline runs from t = 0 on the first line to t = 1 on the last line.
        EXPECT_EQ(stitch->m_pStartLine, pattern->GetLines().front());
        EXPECT_EQ(stitch->m_pEndLine, pattern->GetLines().back());
        EXPECT_FLOAT_EQ(stitch->m_StartT, 0.0f);
        EXPECT_FLOAT_EQ(stitch->m_EndT, 1.0f);
        EXPECT_TRUE(stitch->IsSelected());
        // The first run left this stitch selected; the second run must take that selection away.
        EXPECT_FALSE(pattern->GetOuterLineStitches().front()->IsSelected());
    }
    EXPECT_FALSE(a->IsEntirelySelected(false)) << "the stitches are the only selection";

    // Undo restores the selection as well as the stitch lists: both runs started with the shapes
    // selected, so a is entirely selected again after each undo.
    scene.editor.Undo();
    EXPECT_EQ(a->GetOuterLineStitches().size(), 1u);
    EXPECT_TRUE(a->IsEntirelySelected(false));
    scene.editor.Undo();
    EXPECT_TRUE(a->GetOuterLineStitches().empty());
    EXPECT_TRUE(a->IsEntirelySelected(false));
}

// The shape exists but is neither selected nor picked, so both commands must return without
// pushing a record.
TEST(PatternEditorTopstitch, NothingSelectedMakesNoStitchAndNoStep)
{
    PatternEditorCommandScene scene;
    scene.PlaceSquare(0, 0, 100);
    scene.editor.CreateStitchOnSelectedShapes();
    scene.editor.DeleteStitchLinesOfPickedShape();
    EXPECT_EQ(scene.Records(), 0u);
}

// Seam ab touches the picked shape a, while bc joins b and c only, so the two seams show where the
// deletion has to stop.
TEST(PatternEditorTopstitch, DeletingAShapesStitchLinesClearsTheSeamsOnItToo)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    Pattern* c = scene.PlaceSquare(400, 0, 100);
    SeamLinePair* ab = scene.Sew(a, 1, b, 3);
    SeamLinePair* bc = scene.Sew(b, 1, c, 3);
    TopstitchTestAddSeamStitch(ab);
    TopstitchTestAddSeamStitch(bc);
    a->Select();
    scene.editor.CreateStitchOnSelectedShapes();
    // With the selection cleared, the deletion can take its target only from the picked shape set
    // below.
    Library::Instance().UnselectAll();

    scene.editor.SetPickedShape(a);
    scene.editor.DeleteStitchLinesOfPickedShape();
    EXPECT_TRUE(a->GetOuterLineStitches().empty());
    EXPECT_TRUE(ab->m_StitchPairs.empty());
    EXPECT_EQ(bc->m_StitchPairs.size(), 1u) << "a seam off the shape keeps its stitches";
    // One step for creating the outline stitch and one for the deletion, which covers the outline
    // and the seam together; a single undo therefore brings both back.
    ASSERT_EQ(scene.Records(), 2u);
    scene.editor.Undo();
    EXPECT_EQ(a->GetOuterLineStitches().size(), 1u);
    EXPECT_EQ(ab->m_StitchPairs.size(), 1u);
}

// A picked shape narrows the deletion to the selected stitches on it; with no picked shape,
// selected stitches on other shapes go too.
TEST(PatternEditorTopstitch, SelectedStitchLinesOfThePickedShapeGoAndOthersStay)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    a->Select();
    b->Select();
    // This leaves both new stitches selected, so b's stitch survives the first deletion because of
    // the picked shape and not for want of a selection.
    scene.editor.CreateStitchOnSelectedShapes();
    scene.editor.SetPickedShape(a);
    scene.editor.DeleteSelectedStitchLines();
    EXPECT_TRUE(a->GetOuterLineStitches().empty());
    EXPECT_EQ(b->GetOuterLineStitches().size(), 1u);

    // With the picked shape null, the stitch still selected on b is within reach.
    scene.editor.SetPickedShape(nullptr);
    scene.editor.DeleteSelectedStitchLines();
    EXPECT_TRUE(b->GetOuterLineStitches().empty());
    // One creation and two deletions.
    EXPECT_EQ(scene.Records(), 3u);
}

// The stitches are made on b before a, so the expected order, a before b, cannot come from the
// order of creation.
TEST(PatternEditorTopstitch, SelectedTopstitchesAreCollectedOutlinesFirstThenSeams)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    SeamLinePair* seam = scene.Sew(a, 1, b, 3);
    SeamLineStitchShape2DPair* seamStitch = TopstitchTestAddSeamStitch(seam);
    // This second stitch on the seam stays unselected and must be missing from the collected list.
    TopstitchTestAddSeamStitch(seam);
    // A whole-outline stitch on each pattern; the new ones end selected.
    for (Pattern* pattern : {b, a}) {
        pattern->Select();
        scene.editor.CreateStitchOnSelectedShapes();
    }
    ASSERT_EQ(a->GetOuterLineStitches().size(), 1u);
    ASSERT_EQ(b->GetOuterLineStitches().size(), 1u);
    // The command run for a left only a's stitch selected, so the one on b has to be selected
    // again.
    b->GetOuterLineStitches().front()->Select();
    seamStitch->Select();

    // The list starts with an element in it, which shows that collecting appends and does not
    // clear.
    std::vector<Element*> collected{seam};
    scene.editor.CollectSelectedTopstitches(collected);
    const std::vector<Element*> expected{seam, a->GetOuterLineStitches().front(), b->GetOuterLineStitches().front(),
                                         seamStitch};
    EXPECT_EQ(collected, expected) << "appended after what the list held, in pattern then seam order";

    // The three stitches are also unselected one by one, so the empty result does not hang on how
    // far UnselectAll reaches.
    Library::Instance().UnselectAll();
    a->GetOuterLineStitches().front()->Unselect();
    b->GetOuterLineStitches().front()->Unselect();
    seamStitch->Unselect();
    collected.clear();
    scene.editor.CollectSelectedTopstitches(collected);
    EXPECT_TRUE(collected.empty());
}

}  // namespace
}  // namespace Tandrel
