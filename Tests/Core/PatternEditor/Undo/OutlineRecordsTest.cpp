/*
 * Checks the undo records for changes to a pattern's outline. The edit helpers change the
 * fixture's rectangle or curved pattern and return a record that is not yet pushed. They share one
 * order: copy what the record needs from before, change the model, then hand over the old state
 * together with the new elements. One test runs these helpers through the shared law check, while
 * others push records themselves and compare seam ends, list sizes, object identity and printed
 * text after Undo and Redo. The last two build records without a shape or without their lists and
 * count the failed assertions.
 */
#include "Core/GarmentUndoFixture.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/DummyShape2DList.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Undo/UnReAddCubicControlPoint.h"
#include "PatternEditor/Undo/UnReChangeToCurve.h"
#include "PatternEditor/Undo/UnReDeleteCubicControlPoint.h"
#include "PatternEditor/Undo/UnReMergeLine.h"
#include "PatternEditor/Undo/UnReSplitLine.h"
#include "PatternEditor/Undo/UnReUnfold.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/PrintedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::GarmentUndoFixture;

// Takes the middle of the straight line between the end points, also when the line is curved. For
// ends at (0, 0) and (100, 0) it gives (50, 0), whatever control points lie between them.
vec2 OutlineMiddleOf(const Line& line)
{
    return (line.m_pStartPoint->m_Position + line.m_pEndPoint->m_Position) * 0.5f;
}

// The rectangle's line 1, which carries seam side A, cut in the middle; the
// side is re-anchored on the two pieces as the editor does.
UnReSplitLine* OutlineSplitEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& rect = *garment.rect;
    // Copies, not references: replacing the line below changes the pattern's own lists.
    const PointList pointsBefore = rect.GetPoints();
    const LineList linesBefore = rect.GetLines();
    // Stores the anchoring of the seam side as it is now, so it has to be built before the side is
    // moved to the new pieces.
    std::vector<ParametricLineForUndo> spans{ParametricLineForUndo(&garment.seam->m_SideA)};
    const std::vector<ElementSelectionState> before = garment.Selection();
    Line* picked = rect.GetLines()[1];
    // ReplacePickedLine gets no line or position as an argument; it works on the picked ones, so
    // both have to be set first.
    rect.SetPickedLine(picked);
    rect.SetPickedPosition(OutlineMiddleOf(*picked));
    // Both lists own what they hold and move into the record, which thereby takes over the new
    // point and the two new lines.
    auto addedPoints = std::make_unique<PointList>(true);
    auto addedLines = std::make_unique<LineList>();
    addedLines->SetOwnsElements(true);
    rect.ReplacePickedLine(*addedPoints, *addedLines, true);
    // Only the lines change, not the values along them. A side that ran from 0 to 1 on the old
    // line now runs from 0 on the first piece to 1 on the second, which is the same stretch.
    garment.seam->m_SideA.m_pStartLine = (*addedLines)[0];
    garment.seam->m_SideA.m_pEndLine = (*addedLines)[1];
    return new UnReSplitLine(&editor, &rect, pointsBefore, linesBefore, std::move(addedPoints), std::move(addedLines),
                             std::move(spans), before, garment.Selection());
}

// The curved pattern's corner 1 taken out: its quadratic line 0 and line 1
// become one spline; seam side B lay on line 0 with both ends.
UnReMergeLine* OutlineMergeEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& curved = *garment.curved;
    const PointList pointsBefore = curved.GetPoints();
    const LineList linesBefore = curved.GetLines();
    const std::vector<ElementSelectionState> before = garment.Selection();
    SeamLine& side = garment.seam->m_SideB;
    // Lines and values are listed end by end, start first, and are read before the corner goes,
    // because the side is overwritten afterwards.
    std::vector<Line*> endLines{side.m_pStartLine, side.m_pEndLine};
    std::vector<float> endValues{side.m_StartT, side.m_EndT};
    auto merged = std::make_unique<LineList>();
    merged->SetOwnsElements(true);
    LineList removed;
    EXPECT_TRUE(curved.DeleteCornerPoint(curved.GetPoints()[1], *merged, removed));
    side.m_pStartLine = (*merged)[0];
    side.m_pEndLine = (*merged)[0];
    side.m_EndT = 0.5f;
    // The four lists run in parallel. Entry 0 is the side's start and entry 1 its end, which is
    // why the same side is given twice, with the flags true and false.
    return new UnReMergeLine(&editor, &curved, pointsBefore, linesBefore, std::move(merged), {&side, &side},
                             endLines, endValues, {true, false}, before, garment.Selection());
}

// An internal shape in the rectangle.
void OutlineAddInnerShape(GarmentUndoFixture& garment)
{
    // The fixture owns the shape, and the rectangle gets plain pointers to it, once as a child and
    // once in its list of internal shapes.
    garment.extraShapes.push_back(std::make_unique<Shape2D>(Tandrel::Test::Square(70, 40, 20), nullptr, true, false));
    garment.rect->AddChild(garment.extraShapes.back().get());
    garment.rect->GetInternalShapes().push_back(garment.extraShapes.back().get());
}

// The rectangle unfolded on its line 1 (the seam's side A goes with the
// axis, so the seam leaves the editor's list).
UnReUnfold* OutlineUnfoldEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& rect = *garment.rect;
    // Taken before anything moves, as the counterpart of the deposit made after the seam list is
    // cleared.
    auto depositBefore = std::make_unique<HierarchyDeposit>(&editor);
    const std::vector<ElementSelectionState> before = garment.Selection();
    // Copies the pointers, because the editor's list is emptied further down and the record needs
    // the seams to put them back.
    SeamLinePairList seamsBefore;
    seamsBefore.assign(editor.GetSeamLinePairs().begin(), editor.GetSeamLinePairs().end());
    Shape2DList innerBefore;
    innerBefore.assign(rect.GetInternalShapes().begin(), rect.GetInternalShapes().end());
    DummyShape2DList dummiesBefore;
    dummiesBefore.assign(rect.GetDummyShapes().begin(), rect.GetDummyShapes().end());
    // Owning lists that UnfoldOnLine fills with the mirrored copies; they stay empty when the
    // pattern has nothing to mirror.
    auto mirrored = std::make_unique<Shape2DList>(true);
    auto dummies = std::make_unique<DummyShape2DList>(true);
    ShapeOutlineState state;
    EXPECT_TRUE(rect.UnfoldOnLine(state, rect.GetLines()[1], *mirrored, *dummies));
    editor.GetSeamLinePairs().clear();
    // Has to wait until the unfolding is complete, or the record's "after" hierarchy would lack
    // the mirrored shapes.
    auto depositAfter = std::make_unique<HierarchyDeposit>(&editor);
    // Null rather than an empty list tells the record that there is nothing of this kind to
    // exchange.
    if (mirrored->empty())
        mirrored.reset();
    if (dummies->empty())
        dummies.reset();
    return new UnReUnfold(&editor, state, innerBefore, dummiesBefore, std::move(mirrored), std::move(dummies),
                          seamsBefore, std::move(depositBefore), std::move(depositAfter), before, garment.Selection());
}

// A base line inside the rectangle, kept by the pattern's store.
void OutlineAddBaseLine(GarmentUndoFixture& garment)
{
    // The store is made the owner before it receives the base line; the list in use shares the
    // same pointer without owning it.
    Pattern& rect = *garment.rect;
    rect.GetDummyShapes().push_back(new DummyShape2D({vec2(20, 50), vec2(80, 50)}, &rect, 0, false, false));
    rect.GetAllDummyShapes().SetOwnsElements(true);
    rect.GetAllDummyShapes().push_back(rect.GetDummyShapes().back());
}

// The rectangle's straight line 2 made a quadratic through a new point.
UnReFunction* OutlineToCurveEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& rect = *garment.rect;
    const std::vector<ElementSelectionState> before = garment.Selection();
    Line* line = rect.GetLines()[2];
    auto* point = new Point(OutlineMiddleOf(*line) + vec2(0, 10), true, 1);
    // Selected after the "before" selection was taken, so undo is expected to leave the line
    // unselected.
    line->m_Selected = true;
    line->MakeQuadratic(point);
    rect.UpdateGeometry(true);
    // The flag gives the direction of the change: false here, where a straight line became a
    // curve, and true in the opposite edit below.
    return new UnReChangeToCurve(&editor, &rect, line, point, false, before, garment.Selection());
}

// The curved pattern's quadratic made straight again.
UnReFunction* OutlineToStraightEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Pattern& curved = *garment.curved;
    const std::vector<ElementSelectionState> before = garment.Selection();
    Line* line = curved.GetLines()[0];
    Point* point = line->m_ControlPointList[0];
    line->ClearCurve();
    curved.UpdateGeometry(true);
    return new UnReChangeToCurve(&editor, &curved, line, point, true, before, garment.Selection());
}

// A control point added on the rectangle's straight line 3; the selection
// after is taken unless the creator leaves it empty.
UnReFunction* OutlineAddControlPointEdit(PatternEditor& editor, GarmentUndoFixture& garment, bool takeSelectionAfter)
{
    Pattern& rect = *garment.rect;
    const std::vector<ElementSelectionState> before = garment.Selection();
    Line* line = rect.GetLines()[3];
    // The old control points and curve type are saved together, since undo needs both to bring the
    // line back.
    const PointList controlsBefore = line->m_ControlPointList;
    const int32_t typeBefore = line->m_CurveType;
    // AddPointOnPickedLine takes its line and position from what is picked and only hands back the
    // new point.
    rect.SetPickedLine(line);
    rect.SetPickedPosition(OutlineMiddleOf(*line) + vec2(-8, 0));
    Point* created = nullptr;
    EXPECT_TRUE(rect.AddPointOnPickedLine(created));
    // The 3 is the index of the changed line in the pattern. With takeSelectionAfter false the
    // record gets an empty selection, and redo then leaves the new point unselected.
    return new UnReAddCubicControlPoint(&editor, &rect, controlsBefore, created, 3, typeBefore, before,
                                        takeSelectionAfter ? garment.Selection() : std::vector<ElementSelectionState>());
}

// The only control point of the curved pattern's line 0 taken off.
UnReFunction* OutlineDeleteControlPointEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Line& line = *garment.curved->GetLines()[0];
    const PointList controlsBefore = line.m_ControlPointList;
    const int32_t typeBefore = line.m_CurveType;
    // List and type have to change together, because a straight line has no control points and
    // type 0. The point itself remains reachable through controlsBefore.
    line.m_ControlPointList.clear();
    line.m_CurveType = 0;
    garment.curved->UpdateGeometry(true);
    // Unlike the other records here, this one is given no selections. The 0 is the index of the
    // line.
    return new UnReDeleteCubicControlPoint(&editor, garment.curved.get(), controlsBefore, 0, typeBefore);
}

TEST(OutlineRecordsTest, KeepTheRecordLaw)
{
    using Tandrel::Test::GarmentUndoCase;
    // Unfolding runs three times because the record holds optional lists: once with neither, once
    // with mirrored internal shapes and once with mirrored base lines.
    Tandrel::Test::CheckGarmentUndoCases({
        GarmentUndoCase("split", OutlineSplitEdit),
        GarmentUndoCase("merge", OutlineMergeEdit),
        GarmentUndoCase("unfold", OutlineUnfoldEdit),
        GarmentUndoCase("unfold with an internal shape", OutlineUnfoldEdit, OutlineAddInnerShape),
        GarmentUndoCase("unfold with a base line", OutlineUnfoldEdit, OutlineAddBaseLine),
        GarmentUndoCase("to curve", OutlineToCurveEdit),
        GarmentUndoCase("to straight", OutlineToStraightEdit),
        GarmentUndoCase("add a control point",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            // Fixes the third argument to true, as a case's edit takes only the
                            // editor and the garment. The empty selection has a test of its own
                            // further down.
                            return OutlineAddControlPointEdit(editor, garment, true);
                        }),
        GarmentUndoCase("delete a control point", OutlineDeleteControlPointEdit),
    });
}

std::string OutlinePrinted(const UnReFunction& record)
{
    return Tandrel::Test::PrintedText([&record](FILE* file) { record.Print(file); });
}

TEST(OutlineRecordsTest, ASplitPrintsTheListsItHoldsAndPutsTheSeamEndBack)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    // Kept from before the split, so that undo can be checked to bring back the same line object
    // and not an equal one.
    Line* line = garment.rect->GetLines()[1];
    editor.PushUndo(OutlineSplitEdit(editor, garment));
    const UnReFunction& record = *editor.GetUndoStack().back();
    const std::string name = garment.rect->GetName().toStdString();
    // The record prints the lists that are not in the model. After the split these are the old 4
    // points and 4 lines, plus one saved seam side, while the pattern itself has 5 lines.
    EXPECT_EQ(OutlinePrinted(record), "X class Tandrel::UnReSplitLine\n- shapeName: " + name + ", 4 4 1\n");
    EXPECT_EQ(garment.rect->GetLines().size(), 5u);

    editor.Undo();
    // Undo exchanged the lists, so the record now holds the split outline: 4 + 1 = 5 points and 4
    // - 1 + 2 = 5 lines.
    EXPECT_EQ(OutlinePrinted(record), "X class Tandrel::UnReSplitLine\n- shapeName: " + name + ", 5 5 1\n");
    EXPECT_EQ(garment.seam->m_SideA.m_pStartLine, line);
    EXPECT_EQ(garment.seam->m_SideA.m_pEndLine, line);
    EXPECT_EQ(garment.seam->m_SideA.m_EndT, 1.0f);
    // An undone record stays on the stack, so back() still reaches it.
    EXPECT_EQ(editor.GetUndoStack().back()->ApplyUpdateLevel(), 7);
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 7);
}

TEST(OutlineRecordsTest, AMergeMovesAStartAndAnEndBackEveryTime)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Pattern& curved = *garment.curved;
    Line* first = curved.GetLines()[0];
    Line* second = curved.GetLines()[1];
    // A second seam ends on the second line.
    SeamLinePair other;
    other.m_SideA.ParametricLine::Set(&curved, curved.GetLines()[4], second, 0.5f, 0.25f, true);
    const PointList pointsBefore = curved.GetPoints();
    const LineList linesBefore = curved.GetLines();
    auto merged = std::make_unique<LineList>();
    merged->SetOwnsElements(true);
    LineList removed;
    ASSERT_TRUE(curved.DeleteCornerPoint(curved.GetPoints()[1], *merged, removed));
    Line* joined = (*merged)[0];
    SeamLine& starting = garment.seam->m_SideB;
    starting.m_pStartLine = joined;
    other.m_SideA.m_pEndLine = joined;
    // Differs from the old 0.25, so the checks below can tell which of the two values is in place.
    other.m_SideA.m_EndT = 0.6f;
    // Entry 0 is a start that lay on the first line at 0, entry 1 an end that lay on the second
    // line at 0.25. Only these two ends are the record's to move.
    auto* record = new UnReMergeLine(&editor, &curved, pointsBefore, linesBefore, std::move(merged),
                                     {&starting, &other.m_SideA}, {first, second}, {0.0f, 0.25f}, {true, false}, {},
                                     {});
    editor.PushUndo(record);
    EXPECT_EQ(record->GetIsStart(), (std::vector<bool>{true, false}));
    // Two rounds, because each undo and redo has to leave the right values ready for the next one;
    // a record that could restore only once would pass a single round.
    for (int run = 0; run < 2; ++run) {
        editor.Undo();
        EXPECT_EQ(starting.m_pStartLine, first);
        EXPECT_EQ(other.m_SideA.m_pEndLine, second);
        EXPECT_EQ(other.m_SideA.m_EndT, 0.25f);
        EXPECT_EQ(curved.GetPoints().size(), 5u);
        editor.Redo();
        EXPECT_EQ(starting.m_pStartLine, joined);
        EXPECT_EQ(other.m_SideA.m_pEndLine, joined);
        EXPECT_EQ(other.m_SideA.m_EndT, 0.6f);
    }
    const std::string name = curved.GetName().toStdString();
    // After the last redo the record holds the old 5 points and 5 lines, followed by two entries
    // in each of the four parallel lists.
    EXPECT_EQ(OutlinePrinted(*record), "X class Tandrel::UnReMergeLine\n- shapeName: " + name + ", 5 5 2 2 2 2\n");
}

TEST(OutlineRecordsTest, UnfoldingExchangesTheInnerShapesOnlyWhenThePatternHadSome)
{
    // Both ways matter: without an internal shape the record gets null for the mirrored list, and
    // the pattern's list has to stay empty throughout.
    for (const bool withInner : {false, true}) {
        SCOPED_TRACE(withInner ? "with an internal shape" : "without");
        Tandrel::Test::GarmentUndoTestScene scene;
        PatternEditor& editor = scene.editor;
        GarmentUndoFixture& garment = scene.garment;
        Pattern& rect = *garment.rect;
        if (withInner)
            OutlineAddInnerShape(garment);
        editor.PushUndo(OutlineUnfoldEdit(editor, garment));
        const size_t innerAfter = rect.GetInternalShapes().size();
        EXPECT_EQ(innerAfter, withInner ? 2u : 0u);
        EXPECT_TRUE(editor.GetSeamLinePairs().empty());
        // The original stays at index 0 and its mirrored copy follows at index 1. Without an
        // internal shape there is no copy and this is null.
        Shape2D* copy = withInner ? rect.GetInternalShapes()[1] : nullptr;

        editor.Undo();
        EXPECT_EQ(rect.GetPoints().size(), 4u);
        EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
        EXPECT_EQ(rect.GetInternalShapes().size(), withInner ? 1u : 0u);
        // The mirrored copy is neither listed nor hung under the pattern.
        for (const Transformer* child : rect.GetChildren())
            EXPECT_NE(child, copy);
        editor.Redo();
        EXPECT_EQ(rect.GetInternalShapes().size(), innerAfter);
        // The same object has to return; redo must not mirror the shape afresh.
        if (withInner)
            EXPECT_EQ(rect.GetInternalShapes()[1], copy);
    }
}

TEST(OutlineRecordsTest, UnfoldingAPatternWithABaseLineKeepsTheMirroredCopyInTheRecordWhileUndone)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    Pattern& rect = *scene.garment.rect;
    // Added before the edit, so that the unfolding finds a base line to mirror.
    OutlineAddBaseLine(scene.garment);
    DummyShape2D* original = rect.GetDummyShapes()[0];
    editor.PushUndo(OutlineUnfoldEdit(editor, scene.garment));
    ASSERT_EQ(rect.GetDummyShapes().size(), 2u);
    DummyShape2D* copy = rect.GetDummyShapes()[1];
    EXPECT_TRUE(rect.GetInternalShapes().empty()) << "no internal shapes to mirror";

    editor.Undo();
    // Compares the whole list, so neither a leftover copy nor a replaced original would pass.
    EXPECT_EQ(std::vector<DummyShape2D*>(rect.GetDummyShapes().begin(), rect.GetDummyShapes().end()),
              std::vector<DummyShape2D*>{original});
    // The store owns its shapes. A copy left in it while undone would have two owners, the store
    // and the record.
    const DummyShape2DList& store = rect.GetAllDummyShapes();
    EXPECT_EQ(std::find(store.begin(), store.end(), copy), store.end()) << "the copy is only the record's";
    editor.Redo();
    ASSERT_EQ(rect.GetDummyShapes().size(), 2u);
    EXPECT_EQ(rect.GetDummyShapes()[1], copy);
}

TEST(OutlineRecordsTest, AThirdControlPointLeavesTheSplineOnUndoAndComesBackOnRedo)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Line& line = *garment.rect->GetLines()[3];
    // Two control points first, each a step of its own, then the third
    // between them.
    for (const float offset : {-30.0f, 30.0f, 0.0f}) {
        // Selection, control points and type are read anew in each round, because the step before
        // has changed them.
        const std::vector<ElementSelectionState> before = garment.Selection();
        const PointList controlsBefore = line.m_ControlPointList;
        const int32_t typeBefore = line.m_CurveType;
        garment.rect->SetPickedLine(&line);
        // The end points do not move, so the middle is the same in each round. The offsets -30, 30
        // and 0 put the third point between the first two, at index 1.
        garment.rect->SetPickedPosition(OutlineMiddleOf(line) + vec2(0, offset));
        Point* created = nullptr;
        ASSERT_TRUE(garment.rect->AddPointOnPickedLine(created));
        editor.PushUndo(new UnReAddCubicControlPoint(&editor, garment.rect.get(), controlsBefore, created, 3,
                                                     typeBefore, before, garment.Selection()));
    }
    ASSERT_EQ(line.m_ControlPointList.size(), 3u);
    // A separate copy of the pointers, to compare with after undo and redo have changed the line's
    // own list.
    const std::vector<Point*> three(line.m_ControlPointList.begin(), line.m_ControlPointList.end());
    Point* third = three[1];

    editor.Undo();
    // Only the last of the three steps is undone, so two control points remain and the line stays
    // a spline.
    EXPECT_EQ(line.m_CurveType, kCurveSpline);
    EXPECT_EQ(std::vector<Point*>(line.m_ControlPointList.begin(), line.m_ControlPointList.end()),
              (std::vector<Point*>{three[0], three[2]}));
    for (const Line* any : garment.rect->GetLines()) {
        EXPECT_EQ(std::find(any->m_ControlPointList.begin(), any->m_ControlPointList.end(), third),
                  any->m_ControlPointList.end());
    }
    EXPECT_EQ(std::find(garment.rect->GetPoints().begin(), garment.rect->GetPoints().end(), third),
              garment.rect->GetPoints().end());
    editor.Redo();
    EXPECT_EQ(std::vector<Point*>(line.m_ControlPointList.begin(), line.m_ControlPointList.end()), three);
}

TEST(OutlineRecordsTest, ToCurveAndBackGiveTheSamePointObject)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Line& line = *garment.rect->GetLines()[2];
    editor.PushUndo(OutlineToCurveEdit(editor, garment));
    Point* point = line.m_ControlPointList[0];
    // This record asks for level 6, while the split and the added control point ask for 7.
    EXPECT_EQ(editor.GetUndoStack().back()->GetUpdateLevel(), 6);
    editor.Undo();
    EXPECT_EQ(line.m_CurveType, 0);
    EXPECT_TRUE(line.m_ControlPointList.empty());
    // The edit selected the line after noting the selection before, and undo takes that back.
    EXPECT_FALSE(line.m_Selected);
    editor.Redo();
    EXPECT_EQ(line.m_CurveType, 1);
    ASSERT_EQ(line.m_ControlPointList.size(), 1u);
    // The record keeps the point while undone, so redo has to put back the same object.
    EXPECT_EQ(line.m_ControlPointList[0], point);
}

TEST(OutlineRecordsTest, AnAddedControlPointLeavesTheLineOnUndo)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Line& line = *garment.rect->GetLines()[3];
    // The false leaves the selection afterwards empty, the case that the law test does not cover.
    editor.PushUndo(OutlineAddControlPointEdit(editor, garment, false));
    editor.Undo();
    EXPECT_EQ(line.m_CurveType, 0);
    EXPECT_TRUE(line.m_ControlPointList.empty());
    editor.Redo();
    // A point added on the picked line gives type 2 even when it is the only one, whereas
    // MakeQuadratic gives 1.
    EXPECT_EQ(line.m_CurveType, 2);
    ASSERT_EQ(line.m_ControlPointList.size(), 1u);
    EXPECT_FALSE(line.m_ControlPointList[0]->m_Selected);
    EXPECT_EQ(editor.GetUndoStack().back()->ApplyUpdateLevel(), 7);
}

TEST(OutlineRecordsTest, AnUnfoldWithoutItsShapeFailsTheAssertionInsteadOfCrashing)
{
    PatternEditor editor;
    // Outlives the record in the inner block, so it also counts what the record's destructor
    // raises.
    Tandrel::Test::AssertionRecorder recorder;
    {
        UnReUnfold record(&editor, ShapeOutlineState(), Shape2DList(), DummyShape2DList(), nullptr, nullptr,
                          SeamLinePairList(), nullptr, nullptr, {}, {});
        // Called on the record directly, since it is a local object and never goes on the editor's
        // stack.
        record.Undo(&editor);
        EXPECT_EQ(recorder.AssertionCount(), 1);
    }
    // The second assertion comes from the record's destructor at the end of the block.
    EXPECT_EQ(recorder.AssertionCount(), 2);
}

TEST(OutlineRecordsTest, ASplitOrMergeWithoutItsOwnedListFailsTheAssertion)
{
    PatternEditor editor;
    // Declared before the block, so the pattern is still there when both records are destroyed.
    Pattern pattern(Tandrel::Test::Square(0, 0, 10));
    Tandrel::Test::AssertionRecorder recorder;
    {
        UnReSplitLine split(&editor, &pattern, pattern.GetPoints(), pattern.GetLines(), nullptr, nullptr, {}, {}, {});
        UnReMergeLine merge(&editor, &pattern, pattern.GetPoints(), pattern.GetLines(), nullptr, {}, {}, {}, {}, {},
                            {});
    }
    // One for each record, counted after both are gone, so whatever their constructors and
    // destructors raise is included.
    EXPECT_EQ(recorder.AssertionCount(), 2);
}

}  // namespace
}  // namespace Tandrel
