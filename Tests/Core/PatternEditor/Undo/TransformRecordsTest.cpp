/*
 * Checks the undo records for moving, turning and scaling shapes, points and print textures.
 * Points are stored in the local space of their shape, so the tests compare world positions to see
 * what a user would see, and local positions to tell a changed transform from changed points. A
 * record is built from ShapePointLine entries, normally before the edit itself is made, and undo
 * and redo then run through the editor or directly on the record. Further tests cover update
 * levels, the printed history text and input that must trip an assertion.
 */
#include "Core/GarmentUndoFixture.h"
#include "Math/mat3.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/Undo/UnReRotation.h"
#include "PatternEditor/Undo/UnReScaling.h"
#include "PatternEditor/Undo/UnReTranslation.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/PrintedText.h"
#include "Support/TexturedFabric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::GarmentUndoFixture;

// Applies the shape's current world matrix to the stored local position, so the result follows
// both a change of the transform and a change of the point.
vec2 TransformWorldOf(const Shape2D& shape, const Point& point)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world.TransformPoint2D(point.m_Position);
}

// A whole shape's snapshot entry (the shape is selected first; the law
// cases select it before the state is read).
ShapePointLine TransformWholeEntry(Shape2D& shape)
{
    shape.Select();
    // Empty point, control point and line lists make the entry stand for the shape as a whole, so
    // no displacements are needed either.
    return ShapePointLine(&shape, PointList(), PointList(), LineList(), std::vector<vec2>());
}

// Moves the points by the world displacement, as the editor's move does.
void TransformMovePoints(Shape2D& shape, const PointList& points, const vec2& d)
{
    mat3 toLocal;
    shape.GetInverseWorldMatrix(toLocal);
    for (Point* point : points) {
        // Only the 2x2 part of the matrix is used, because a displacement has a direction and a
        // length but no place; adding the translation would shift the points by the shape's own
        // offset. In a pattern turned by 90 degrees, a world drag of (10, 0) becomes a step of 10
        // along the local y axis.
        point->m_Position.x += toLocal(0, 0) * d.x + toLocal(0, 1) * d.y;
        point->m_Position.y += toLocal(1, 0) * d.x + toLocal(1, 1) * d.y;
    }
    // The points were written directly, so the geometry has to be brought up to date by hand.
    shape.UpdateGeometry(true);
}

// Two points of the curved pattern and the control point of its quadratic
// (carried by half the drag) moved by the drag.
UnReFunction* TransformMovePointsEdit(PatternEditor& editor, GarmentUndoFixture& garment)
{
    Shape2D& shape = *garment.curved;
    const vec2 drag(6.0f, 4.0f);
    PointList ends;
    ends.push_back(shape.GetPoints()[1]);
    ends.push_back(shape.GetPoints()[2]);
    PointList controls;
    controls.push_back(shape.GetLines()[0]->m_ControlPointList[0]);
    // The displacements follow the order of the entry's lists, end points first and control points
    // after them: (6, 4), (6, 4) and (3, 2).
    std::vector<vec2> displacements{drag, drag, drag * 0.5f};
    ShapePointLine entry(&shape, ends, controls, LineList(), displacements);
    auto* record = new UnReTranslation(&editor, 0, {entry}, drag, 0, false);
    TransformMovePoints(shape, ends, drag);
    // The helper moves a whole list by one displacement, so the control point needs a call of its
    // own with half the drag.
    TransformMovePoints(shape, controls, drag * 0.5f);
    return record;
}

TEST(TransformRecordsTest, KeepTheRecordLaw)
{
    using Tandrel::Test::GarmentUndoCase;
    // Cases that use whole entries also pass a setup function that selects the shapes.
    // TransformWholeEntry selects them during the edit, and without the setup that selection would
    // count as a change that undo fails to take back.
    Tandrel::Test::CheckGarmentUndoCases({
        GarmentUndoCase("move a whole pattern",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            auto* record = new UnReTranslation(&editor, 0, {TransformWholeEntry(*garment.rect)},
                                                               vec2(12, -3), 0, false);
                            garment.rect->Move(vec2(12, -3));
                            return record;
                        },
                        [](GarmentUndoFixture& garment) { garment.rect->Select(); }),
        GarmentUndoCase("move points and a control point", TransformMovePointsEdit),
        GarmentUndoCase("turn a pattern",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            auto* record = new UnReRotation(&editor, 1, {TransformWholeEntry(*garment.rect)}, 90.0f,
                                                            vec2(50, 50));
                            // Angle and centre must match those given to the record, since redo
                            // has only the record's values to repeat the turn.
                            garment.rect->Rotate2D(90.0f, vec2(50, 50));
                            return record;
                        },
                        [](GarmentUndoFixture& garment) { garment.rect->Select(); }),
        GarmentUndoCase("mirror two patterns",
                        [](PatternEditor& editor, GarmentUndoFixture& garment) -> UnReFunction* {
                            auto* record = new UnReScaling(
                                &editor, 2, {TransformWholeEntry(*garment.rect), TransformWholeEntry(*garment.curved)},
                                vec2(150, 0), 0);
                            // A factor of -1 about x = 150 sends x to 300 - x, so a point at 100
                            // lands at 200. The record is given the centre but not the factors.
                            garment.rect->Scale2D(vec2(-1, 1), vec2(150, 0), true);
                            garment.curved->Scale2D(vec2(-1, 1), vec2(150, 0), true);
                            return record;
                        },
                        [](GarmentUndoFixture& garment) {
                            garment.rect->Select();
                            garment.curved->Select();
                        }),
    });
}

// A whole move is kept in the pattern's transform. Undo must therefore shift the world position by
// the reverse of (12, -3), which is (-12, 3), and leave the local point where it was.
TEST(TransformRecordsTest, UndoingAWholePatternMoveMovesItBackThroughItsTransform)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Pattern& rect = *garment.rect;
    const vec2 firstLocal = rect.GetPoints()[0]->m_Position;
    editor.PushUndo(new UnReTranslation(&editor, 0, {TransformWholeEntry(rect)}, vec2(12, -3), 0, false));
    rect.Move(vec2(12, -3));
    const UnReFunction& record = *editor.GetUndoStack().back();
    EXPECT_EQ(record.GetUpdateLevel(), 1);

    const vec2 before = TransformWorldOf(rect, *rect.GetPoints()[0]);
    editor.Undo();
    const vec2 after = TransformWorldOf(rect, *rect.GetPoints()[0]);
    EXPECT_NEAR(after.x - before.x, -12.0f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, 3.0f, 1e-4f);
    EXPECT_NEAR(rect.GetPoints()[0]->m_Position.x, firstLocal.x, 1e-5f);
    EXPECT_NEAR(rect.GetPoints()[0]->m_Position.y, firstLocal.y, 1e-5f);
    // The record is still on the stack after undo, where redo can find it, so its level can be
    // applied from there.
    EXPECT_EQ(editor.GetUndoStack().back()->ApplyUpdateLevel(), 1);
    EXPECT_EQ(rect.m_pendingUpdateLevel, 1);
}

TEST(TransformRecordsTest, PointsOfATurnedPatternReturnToTheirWorldPlaces)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    Pattern& rect = *garment.rect;
    // This turn is setup and has no record. It makes local and world axes differ, so a drag used
    // without conversion would send the points the wrong way.
    rect.Rotate2D(90.0f, vec2(0, 0));
    Point& a = *rect.GetPoints()[1];
    Point& b = *rect.GetPoints()[2];
    const vec2 worldA = TransformWorldOf(rect, a);
    const vec2 worldB = TransformWorldOf(rect, b);
    const vec2 drag(10.0f, 0.0f);
    PointList ends;
    ends.push_back(&a);
    ends.push_back(&b);
    a.m_Selected = true;
    b.m_Selected = true;
    // One displacement per point, both in world units; the record has to convert them to local
    // space itself.
    editor.PushUndo(new UnReTranslation(&editor, 0, {ShapePointLine(&rect, ends, PointList(), LineList(), {drag, drag})},
                                        drag, 0, false));
    TransformMovePoints(rect, ends, drag);
    EXPECT_NEAR(TransformWorldOf(rect, a).x, worldA.x + 10.0f, 1e-3f);
    // Moving single points changes the outline and reports level 6, where moving the whole pattern
    // reports 1.
    EXPECT_EQ(editor.GetUndoStack().back()->GetUpdateLevel(), 6);

    editor.Undo();
    // Both axes are checked, because a drag taken back along the wrong axis would also leave an
    // error in y.
    EXPECT_NEAR(TransformWorldOf(rect, a).x, worldA.x, 1e-3f);
    EXPECT_NEAR(TransformWorldOf(rect, a).y, worldA.y, 1e-3f);
    EXPECT_NEAR(TransformWorldOf(rect, b).x, worldB.x, 1e-3f);
    EXPECT_NEAR(TransformWorldOf(rect, b).y, worldB.y, 1e-3f);
    editor.Redo();
    EXPECT_NEAR(TransformWorldOf(rect, b).x, worldB.x + 10.0f, 1e-3f);
}

// With a single corner selected, the record must skip the print texture in both directions instead
// of bending its outline. The comparison is exact because the point is not to be touched at all.
TEST(TransformRecordsTest, APartlySelectedPrintTextureStaysWhereItIs)
{
    PatternEditor editor;
    Pattern pattern(Tandrel::Test::Square(0, 0, 100));
    PrintTexture texture(&pattern, 20.0f, 20.0f, vec2(50, 50));
    texture.GetPoints()[0]->m_Selected = true;
    PointList ends;
    ends.push_back(texture.GetPoints()[0]);
    const vec2 local = ends[0]->m_Position;
    UnReTranslation record(&editor, 0, {ShapePointLine(&texture, ends, PointList(), LineList(), {vec2(5, 5)})},
                           vec2(5, 5), 0, false);
    record.Undo(&editor);
    record.Redo(&editor);
    EXPECT_EQ(ends[0]->m_Position.x, local.x);
    EXPECT_EQ(ends[0]->m_Position.y, local.y);
    // Both objects live on the stack and the texture is destroyed first, so the pattern must not
    // be left with a pointer to it.
    pattern.RemoveChild(&texture);
}

// Turning patterns alone gives level 2, a mix with another shape gives 6, and an empty record
// gives 0. Scaling gives 6 even for a lone pattern.
TEST(TransformRecordsTest, UpdateLevelsFollowWhatWasTurned)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    auto inner = std::make_unique<Shape2D>(Tandrel::Test::Square(10, 10, 20), nullptr, true, false);
    UnReRotation patterns(&editor, 1, {TransformWholeEntry(*garment.rect), TransformWholeEntry(*garment.curved)}, 90,
                          vec2());
    UnReRotation mixed(&editor, 1, {TransformWholeEntry(*garment.rect), TransformWholeEntry(*inner)}, 90, vec2());
    UnReRotation empty(&editor, 1, {}, 90, vec2());
    UnReScaling scaling(&editor, 2, {TransformWholeEntry(*garment.rect)}, vec2(), 0);
    EXPECT_EQ(patterns.GetUpdateLevel(), 2);
    EXPECT_EQ(mixed.GetUpdateLevel(), 6);
    EXPECT_EQ(empty.GetUpdateLevel(), 0);
    EXPECT_EQ(scaling.GetUpdateLevel(), 6);
    // The call returns the highest level in the record but marks the shapes one by one: the result
    // is 6, yet the pattern gets 2 and the inner shape 6.
    EXPECT_EQ(mixed.ApplyUpdateLevel(), 6);
    // Only patterns ever take the whole-pattern levels.
    EXPECT_EQ(garment.rect->m_pendingUpdateLevel, 2);
    EXPECT_EQ(inner->m_pendingUpdateLevel, 6);
}

TEST(TransformRecordsTest, UndoingAMirrorKeepsThePrintTexturesInTheirWorldPlace)
{
    PatternEditor editor;
    Pattern pattern(Tandrel::Test::Square(0, 0, 100));
    auto* texture = new PrintTexture(&pattern, 20.0f, 10.0f, vec2(30, 40));
    pattern.AddChild(texture);
    pattern.GetPrintTextures().push_back(texture);
    // Of the two texture lists, this one is made the owner and deletes the texture; the other only
    // refers to it.
    pattern.GetAllPrintTextures().SetOwnsElements(true);
    pattern.GetAllPrintTextures().push_back(texture);
    const mat3 matrixBefore = pattern.GetLocalMatrix();
    // The record is pushed before the pattern is scaled, while the entry can still see the
    // unmirrored state.
    editor.PushUndo(new UnReScaling(&editor, 2, {TransformWholeEntry(pattern)}, vec2(50, 50), 0));
    pattern.Scale2D(vec2(-1, 1), vec2(50, 50), true);
    // Both places are read after the mirror. Undo has to restore the pattern's matrix and still
    // leave the texture's corner at this world position, and redo must not move that corner
    // either.
    const vec2 world = TransformWorldOf(*texture, *texture->GetPoints()[0]);
    const vec2 patternCorner = TransformWorldOf(pattern, *pattern.GetPoints()[1]);

    editor.Undo();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pattern.GetLocalMatrix().m[i], matrixBefore.m[i], 1e-5f);
    EXPECT_NEAR(TransformWorldOf(*texture, *texture->GetPoints()[0]).x, world.x, 1e-3f);
    EXPECT_NEAR(TransformWorldOf(*texture, *texture->GetPoints()[0]).y, world.y, 1e-3f);
    editor.Redo();
    EXPECT_NEAR(TransformWorldOf(pattern, *pattern.GetPoints()[1]).x, patternCorner.x, 1e-3f);
    EXPECT_NEAR(TransformWorldOf(*texture, *texture->GetPoints()[0]).x, world.x, 1e-3f);
    EXPECT_EQ(editor.GetUndoStack().back()->ApplyUpdateLevel(), 6);
}

TEST(TransformRecordsTest, AScaledPrintTextureGetsItsPictureSizeBack)
{
    PatternEditor editor;
    Pattern pattern(Tandrel::Test::Square(0, 0, 100));
    auto* texture = new PrintTexture(&pattern, 20.0f, 10.0f, vec2(30, 40));
    // The print owns its fabric; this one shows a picture on every face.
    texture->SetFabric(new Tandrel::Test::TexturedFabric);
    // The picture starts at the size of the print, 20 by 10, so that the scaling has a known size
    // to change.
    texture->SetTextureSize(0, vec2(20.0f, 10.0f));
    pattern.AddChild(texture);
    pattern.GetPrintTextures().push_back(texture);
    pattern.GetAllPrintTextures().SetOwnsElements(true);
    pattern.GetAllPrintTextures().push_back(texture);
    const vec2 sizeBefore = texture->GetTextureSize(0);
    editor.PushUndo(new UnReScaling(&editor, 2, {TransformWholeEntry(*texture)}, vec2(30, 40), 0));
    texture->Scale2D(vec2(2, 3), vec2(30, 40), true);
    const vec2 sizeAfter = texture->GetTextureSize(0);
    // If the scaling left the picture size alone, the checks below would pass without proving
    // anything, so the test stops here.
    ASSERT_NE(sizeAfter.x, sizeBefore.x);

    // The second round shows that sizes return to the same two values instead of growing with
    // repeated undo and redo.
    for (int run = 0; run < 2; ++run) {
        editor.Undo();
        EXPECT_FLOAT_EQ(texture->GetTextureSize(0).x, sizeBefore.x);
        EXPECT_FLOAT_EQ(texture->GetTextureSize(0).y, sizeBefore.y);
        editor.Redo();
        EXPECT_FLOAT_EQ(texture->GetTextureSize(0).x, sizeAfter.x);
        EXPECT_FLOAT_EQ(texture->GetTextureSize(0).y, sizeAfter.y);
    }
}

// Print writes to a FILE, so the helper supplies one and hands back what was written as a string
// that can be compared.
std::string TransformPrinted(const UnReFunction& record)
{
    return Tandrel::Test::PrintedText([&record](FILE* file) { record.Print(file); });
}

TEST(TransformRecordsTest, HistoryLinesCarryTheDetail)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    // Mode 2 is used here instead of the 0 of the other tests, so the printed TPLMode shows that
    // the argument really reaches the text.
    UnReTranslation move(&editor, 0, {TransformWholeEntry(*garment.rect)}, vec2(12, -3), 2, false);
    UnReRotation turn(&editor, 1, {TransformWholeEntry(*garment.rect), TransformWholeEntry(*garment.curved)}, 90,
                      vec2());
    EXPECT_EQ(TransformPrinted(move), "X class Tandrel::UnReTranslation\n- dv: 12.000000 -3.000000, "
                                      "shapePointLineSize: 1, TPLMode: 2, bUpdateStitch: 0\n");
    // The turn prints only its number of entries, 2, and neither the angle nor the centre.
    EXPECT_EQ(TransformPrinted(turn), "X class Tandrel::UnReRotation\n- shapePointLineListSize: 2\n");
}

TEST(TransformRecordsTest, AMissingShapeOrTooFewDisplacementsFailTheAssertion)
{
    Tandrel::Test::GarmentUndoTestScene scene;
    PatternEditor& editor = scene.editor;
    GarmentUndoFixture& garment = scene.garment;
    PointList ends;
    ends.push_back(garment.curved->GetPoints()[0]);
    ends.push_back(garment.curved->GetPoints()[1]);
    UnReTranslation noShape(&editor, 0, {ShapePointLine(nullptr, ends, PointList(), LineList(), {vec2(), vec2()})},
                            vec2(), 0, false);
    // Two end points come with a single displacement, so the second point has no distance to go
    // back by.
    UnReTranslation short_(&editor, 0, {ShapePointLine(garment.curved.get(), ends, PointList(), LineList(), {vec2(1, 0)})},
                           vec2(1, 0), 0, false);
    // The recorder is created after both records, so it counts only what the Undo calls raise. The
    // count runs on from 1 to 2, one assertion for each bad record.
    Tandrel::Test::AssertionRecorder recorder;
    noShape.Undo(&editor);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    short_.Undo(&editor);
    EXPECT_EQ(recorder.AssertionCount(), 2);
}

}  // namespace
}  // namespace Tandrel
