/*
 * Checks the undo records for seams and topstitches. An edit function changes the garment directly
 * and returns a record that can reverse the change; the caller then hands that record to the
 * shared case checker or pushes it on the editor's undo stack. Where a record needs the earlier
 * state, the edit copies it before changing anything. The other tests look at the update levels
 * that records put on shapes, at the identity and order of restored pairs, at exact ranges, and at
 * input that must trip an assertion.
 */
#include "Core/GarmentUndoFixture.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/Seam/UnReAddOuterLineStitch.h"
#include "PatternEditor/Undo/Seam/UnReAddSeamLinePair.h"
#include "PatternEditor/Undo/Seam/UnReAddSeamLineStitchPair.h"
#include "PatternEditor/Undo/Seam/UnReDeleteStitch.h"
#include "PatternEditor/Undo/Seam/UnReReverseSeamLine.h"
#include "PatternEditor/Undo/Seam/UnReShowHideSeam.h"
#include "PatternEditor/Undo/Seam/UnReShowHideSeamLine.h"
#include "PatternEditor/Undo/Seam/UnReTranslateParametricLine.h"
#include "PatternEditor/Undo/Seam/UnReTranslateSeamLineStitch.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::GarmentUndoFixture;

// Wraps one seam in a list for the records that take several. The pointer is borrowed: callers
// pass garment.seam.get(), and the fixture goes on owning the pair.
SeamLinePairList SeamUndoListOf(SeamLinePair* seam)
{
    SeamLinePairList seams;
    seams.push_back(seam);
    return seams;
}

// Empties the editor's whole seam list, not just the fixture's seam, and returns the record that
// can refill it. The copy is taken before the clear, as otherwise undo would have nothing to put
// back. A null pair is passed because this edit only removes.
UnReFunction* SeamUndoDeleteSeamEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    SeamLinePairList before;
    before.assign(editor.GetSeamLinePairs().begin(), editor.GetSeamLinePairs().end());
    editor.GetSeamLinePairs().clear();
    return new UnReAddSeamLinePair(&editor, before, nullptr, garment.Selection(), garment.Selection());
}

UnReFunction* SeamUndoAddStitchPairEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    SeamLinePair& seam = *garment.seam;
    SeamLineStitchShape2DPairList before;
    before.assign(seam.m_StitchPairs.begin(), seam.m_StitchPairs.end());
    auto* pair = new SeamLineStitchShape2DPair();
    // The range 0.6 to 0.9 lies clear of the existing pair, which the drag case below treats as
    // starting out at 0.2 to 0.5.
    pair->SetSpan(&seam, 0.6f, 0.9f, false);
    seam.m_StitchPairs.push_back(pair);
    return new UnReAddSeamLineStitchPair(&editor, before, pair, {}, {});
}

UnReFunction* SeamUndoAddOutlineStitchEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& curved = *garment.curved;
    Shape2DList shapes;
    shapes.push_back(&curved);
    // The before and added lists run parallel to shapes: entry i belongs to shapes[i], so one
    // shape needs exactly one entry in both.
    std::vector<OuterLineStitchShape2DList> before(1);
    before[0].assign(curved.GetOuterLineStitches().begin(), curved.GetOuterLineStitches().end());
    std::vector<OuterLineStitchShape2DList> added(1);
    auto* stitch = new OuterLineStitchShape2D();
    stitch->GetSpan().Set(&curved, curved.GetLines()[2], curved.GetLines()[3], 0.1f, 0.9f, true);
    added[0].push_back(stitch);
    curved.GetOuterLineStitches().push_back(stitch);
    return new UnReAddOuterLineStitch(&editor, shapes, std::move(before), std::move(added), {}, {});
}

// Clears the outline topstitches of a shape and the topstitch pairs of a seam as a single undo
// step. The copies form two groups, one list per shape and one list per seam, and both are filled
// before the originals are cleared.
UnReFunction* SeamUndoDeleteStitchesEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Shape2DList shapes;
    shapes.push_back(garment.rect.get());
    std::vector<OuterLineStitchShape2DList> shapeLists(1);
    shapeLists[0].assign(garment.rect->GetOuterLineStitches().begin(), garment.rect->GetOuterLineStitches().end());
    std::vector<SeamLineStitchShape2DPairList> seamLists(1);
    seamLists[0].assign(garment.seam->m_StitchPairs.begin(), garment.seam->m_StitchPairs.end());
    garment.rect->GetOuterLineStitches().clear();
    garment.seam->m_StitchPairs.clear();
    return new UnReDeleteStitch(&editor, shapes, std::move(shapeLists), {garment.seam.get()}, std::move(seamLists), {},
                                {});
}

TEST(SeamUndoRecordsTest, KeepTheRecordLaw)
{
    using Tandrel::Test::GarmentUndoCase;
    // A case pairs a name with a function that performs the edit and returns its record without
    // pushing it, so the checker decides when undo and redo run.
    Tandrel::Test::CheckGarmentUndoCases({
        GarmentUndoCase("delete a seam", SeamUndoDeleteSeamEdit),
        GarmentUndoCase("reverse",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            garment.seam->m_SideA.Reverse();
                            // The record receives the seam but no earlier state, so undo has to
                            // work from the seam as it stands. The two show and hide cases below
                            // are built the same way.
                            return new UnReReverseSeamLine(&editor, SeamUndoListOf(garment.seam.get()));
                        }),
        GarmentUndoCase("hide the seam line",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            garment.seam->SetSeamLineShown(false);
                            return new UnReShowHideSeamLine(&editor, SeamUndoListOf(garment.seam.get()));
                        }),
        GarmentUndoCase("show the seam",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            garment.seam->m_SeamShown = true;
                            return new UnReShowHideSeam(&editor, SeamUndoListOf(garment.seam.get()));
                        }),
        GarmentUndoCase("drag a seam end",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            // This must be captured before m_EndT changes, or the record would
                            // hold the new end and undo would do nothing.
                            const ParametricLineForUndo before(&garment.seam->m_SideA);
                            garment.seam->m_SideA.m_EndT = 0.6f;
                            return new UnReTranslateParametricLine(&editor, garment.seam.get(), before);
                        }),
        GarmentUndoCase("drag a topstitch line",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            // A topstitch line uses the same record type as a seam end, with null
                            // in place of the seam. LevelsAndMarkedShapes shows that this choice
                            // also lowers the update level from 7 to 5.
                            const ParametricLineForUndo before(garment.stitch.get());
                            garment.stitch->m_StartT = 0.4f;
                            garment.stitch->m_EndT = 0.9f;
                            return new UnReTranslateParametricLine(&editor, nullptr, before);
                        }),
        GarmentUndoCase("add a topstitch pair", SeamUndoAddStitchPairEdit),
        GarmentUndoCase("drag a topstitch pair",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            SeamLineStitchShape2DPair* pair = garment.seam->m_StitchPairs[0];
                            pair->SetSpan(garment.seam.get(), 0.4f, 0.7f, false);
                            // The pair already has its new span here, so the old range, 0.2 to
                            // 0.5, is passed by hand.
                            return new UnReTranslateSeamLineStitch(&editor, garment.seam.get(), pair, 0.2f, 0.5f);
                        }),
        GarmentUndoCase("add an outline topstitch", SeamUndoAddOutlineStitchEdit),
        GarmentUndoCase("delete topstitches", SeamUndoDeleteStitchesEdit),
    });
}

// GetUpdateLevel only reports a level, while ApplyUpdateLevel also marks the affected shapes with
// it. A mark can rise but not fall, so the steps below build on the marks left by the ones before.
TEST(SeamUndoRecordsTest, LevelsAndMarkedShapes)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    const SeamLinePairList seams = SeamUndoListOf(garment.seam.get());
    UnReShowHideSeamLine line(&editor, seams);
    EXPECT_EQ(line.ApplyUpdateLevel(), 0);
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 0);

    // Starting at 6 shows that a level of 5 leaves a higher mark alone: curved stays at 6 while
    // rect goes from 0 to 5.
    garment.curved->m_pendingUpdateLevel = 6;
    UnReShowHideSeam seam(&editor, seams);
    EXPECT_EQ(seam.ApplyUpdateLevel(), 5);
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 5);
    EXPECT_EQ(garment.curved->m_pendingUpdateLevel, 6);

    // Level 7 is above both existing marks, so rect rises from 5 and curved from 6.
    UnReTranslateParametricLine seamEnd(&editor, garment.seam.get(), ParametricLineForUndo(&garment.seam->m_SideA));
    EXPECT_EQ(seamEnd.ApplyUpdateLevel(), 7);
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 7);
    EXPECT_EQ(garment.curved->m_pendingUpdateLevel, 7);

    // Without this reset the 7 left by the seam end would hide the 5 that the topstitch has to
    // set.
    garment.rect->m_pendingUpdateLevel = 0;
    UnReTranslateParametricLine topstitch(&editor, nullptr, ParametricLineForUndo(garment.stitch.get()));
    EXPECT_EQ(topstitch.GetUpdateLevel(), 5);
    EXPECT_EQ(topstitch.ApplyUpdateLevel(), 5);
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 5);
}

TEST(SeamUndoRecordsTest, UndoingASeamDeletionBringsBackTheSamePairsInOrder)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    // This pair lives on the stack, so the editor's list must hold it without owning it, also
    // after undo has refilled the list; the OwnsElements check guards that.
    SeamLinePair second;
    second.m_SideA.ParametricLine::Set(garment.rect.get(), garment.rect->GetLines()[3], garment.rect->GetLines()[3], 0, 1, true);
    second.m_SideB.ParametricLine::Set(garment.curved.get(), garment.curved->GetLines()[3], garment.curved->GetLines()[3], 0, 1, true);
    editor.GetSeamLinePairs().push_back(&second);
    // The edit runs while the argument is evaluated, so the seam list is already empty when the
    // record is pushed.
    editor.PushUndo(SeamUndoDeleteSeamEdit(editor, garment));
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
    editor.Undo();
    ASSERT_EQ(editor.GetSeamLinePairs().size(), 2u);
    // Pointers are compared, so equal copies of the pairs would not pass.
    EXPECT_EQ(editor.GetSeamLinePairs()[0], garment.seam.get());
    EXPECT_EQ(editor.GetSeamLinePairs()[1], &second);
    EXPECT_FALSE(editor.GetSeamLinePairs().OwnsElements());
    editor.Redo();
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
}

TEST(SeamUndoRecordsTest, ATopstitchRangeIsStoredInOrderAndDragsUndoExactly)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    SeamLineStitchShape2DPair* pair = garment.seam->m_StitchPairs[0];
    pair->SetSpan(garment.seam.get(), 0.4f, 0.7f, false);
    editor.PushUndo(new UnReTranslateSeamLineStitch(&editor, garment.seam.get(), pair, 0.2f, 0.5f));
    // The second round shows that the record can be replayed. Exact float comparison works because
    // the ends are stored values, not sums of a drag distance.
    for (int run = 0; run < 2; ++run) {
        editor.Undo();
        EXPECT_EQ(pair->GetRangeStart(), 0.2f);
        EXPECT_EQ(pair->GetRangeEnd(), 0.5f);
        editor.Redo();
        EXPECT_EQ(pair->GetRangeStart(), 0.4f);
        EXPECT_EQ(pair->GetRangeEnd(), 0.7f);
    }
    // The ends are given high first, 0.7 then 0.4, yet after undo the pair must read 0.4 as its
    // start and 0.7 as its end.
    UnReTranslateSeamLineStitch reversed(&editor, garment.seam.get(), pair, 0.7f, 0.4f);
    reversed.Undo(&editor);
    EXPECT_EQ(pair->GetRangeStart(), 0.4f);
    EXPECT_EQ(pair->GetRangeEnd(), 0.7f);
    EXPECT_EQ(reversed.ApplyUpdateLevel(), 5);
}

TEST(SeamUndoRecordsTest, OutlineTopstitchesOnThreeShapesMarkAllThree)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Shape2D inner(Tandrel::Test::Square(10, 10, 20), nullptr, true, false);
    Shape2DList shapes;
    shapes.push_back(garment.rect.get());
    shapes.push_back(garment.curved.get());
    shapes.push_back(&inner);
    // The stitch lists are empty but number three, one per shape. The level of 7 and the marks
    // therefore come from the shapes, not from any stitches.
    UnReAddOuterLineStitch record(&editor, shapes, std::vector<OuterLineStitchShape2DList>(3),
                                  std::vector<OuterLineStitchShape2DList>(3), {}, {});
    EXPECT_EQ(record.ApplyUpdateLevel(), 7);
    for (const Shape2D* shape : shapes)
        EXPECT_EQ(shape->m_pendingUpdateLevel, 7);
}

TEST(SeamUndoRecordsTest, UnequalCountsAndATranslateWithoutSeamFailTheAssertion)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Shape2DList shapes;
    shapes.push_back(garment.rect.get());
    Tandrel::Test::AssertionRecorder recorder;
    // One shape meets two before lists and one added list, which breaks the one entry per shape
    // rule. Undo must leave the shape's single stitch in place.
    UnReAddOuterLineStitch unequal(&editor, shapes, std::vector<OuterLineStitchShape2DList>(2),
                                   std::vector<OuterLineStitchShape2DList>(1), {}, {});
    unequal.Undo(&editor);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(garment.rect->GetOuterLineStitches().size(), 1u);
    UnReTranslateSeamLineStitch noSeam(&editor, nullptr, garment.seam->m_StitchPairs[0], 0.2f, 0.5f);
    EXPECT_EQ(noSeam.ApplyUpdateLevel(), 0);
    // The recorder's count runs on, so 2 means that the missing seam added one assertion to the
    // first.
    EXPECT_EQ(recorder.AssertionCount(), 2);
}

}  // namespace
}  // namespace Tandrel
