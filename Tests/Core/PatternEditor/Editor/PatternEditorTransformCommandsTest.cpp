// Reflect, quarter turns, typed moves and unfold of the pattern window:
// each one undo step, none when the command cannot apply.
#include "Ingredient/Library/Library.h"
#include "Math/mat4.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Files/MirrorPointsAcrossAxis.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UnReRotation.h"
#include "PatternEditor/Undo/UnReScaling.h"
#include "PatternEditor/Undo/UnReUnfold.h"
#include "Core/PatternEditorCommandScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternEditorCommandScene;

// Returns the corners in world space and in point order, so a test sees the same result whether a
// command changes the points themselves or the shape's matrix.
std::vector<vec2> TransformTestCorners(const Shape2D& shape)
{
    std::vector<vec2> out;
    for (size_t i = 0; i < shape.GetPoints().size(); ++i)
        out.push_back(PatternEditorCommandScene::WorldPoint(shape, i));
    return out;
}

// A size mismatch ends this helper before it can index past the shorter list, but the calling test
// goes on, since ASSERT returns from the current function only. The index printed with a failure
// names the corner.
void TransformTestExpectCorners(const std::vector<vec2>& actual, const std::vector<vec2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << i;
    }
}

// The triangle spans x from 0 to 100, so the reflection about its centre maps x to 100 - x: (0, 0)
// goes to (100, 0) and (0, 50) to (100, 50). Point order is kept, so corner 0 is still corner 0
// after the flip.
TEST(PatternEditorTransformCommands, ReflectingLeftRightTwiceRestoresEveryPointInTwoSteps)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.Place({vec2(0, 0), vec2(100, 0), vec2(0, 50)});
    a->Select();
    const std::vector<vec2> before = TransformTestCorners(*a);

    scene.editor.ScaleSelection(10, vec2(-1, 1));
    TransformTestExpectCorners(TransformTestCorners(*a), {vec2(100, 0), vec2(0, 0), vec2(100, 50)});
    scene.editor.ScaleSelection(10, vec2(-1, 1));
    TransformTestExpectCorners(TransformTestCorners(*a), before);
    // The second reflection is a step of its own and does not cancel the first, although the shape
    // is back where it began.
    ASSERT_EQ(scene.Records(), 2u);
    for (const UnReFunction* record : scene.editor.GetUndoStack())
        EXPECT_NE(dynamic_cast<const UnReScaling*>(record), nullptr);

    // The first undo must show the reflected shape again, which proves that each record holds its
    // own half of the round trip.
    scene.editor.Undo();
    TransformTestExpectCorners(TransformTestCorners(*a), {vec2(100, 0), vec2(0, 0), vec2(100, 50)});
    scene.editor.Undo();
    TransformTestExpectCorners(TransformTestCorners(*a), before);
}

// The centre of the 100 by 50 rectangle is (50, 25), and a turn of +90 degrees maps (x, y) to (75
// - y, x - 25). Corner (0, 0) lands on (75, -25) and corner (100, 50) on (25, 75).
TEST(PatternEditorTransformCommands, AQuarterTurnTurnsAboutTheCentreOfTheSelection)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.Place({vec2(0, 0), vec2(100, 0), vec2(100, 50), vec2(0, 50)});
    a->Select();
    scene.editor.RotateSelection(90.0f);
    ASSERT_EQ(scene.Records(), 1u);
    EXPECT_NE(dynamic_cast<const UnReRotation*>(scene.editor.GetUndoStack().back()), nullptr);
    TransformTestExpectCorners(TransformTestCorners(*a), {vec2(75, -25), vec2(75, 75), vec2(25, 75), vec2(25, -25)});
    scene.editor.Undo();
    TransformTestExpectCorners(TransformTestCorners(*a), {vec2(0, 0), vec2(100, 0), vec2(100, 50), vec2(0, 50)});
}

// Covers two ways of having no shape to turn: an empty selection, and a selection that holds
// nothing but a seam.
TEST(PatternEditorTransformCommands, NothingTurnsWithoutASelectedShapeFirst)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    scene.editor.RotateSelection(90.0f);
    scene.editor.ScaleSelection(10, vec2(-1, 1));
    // The seam is selected while both of its patterns are not, so the next call finds a selection
    // but no shape in it.
    scene.Sew(a, 1, b, 3)->Select();
    scene.editor.RotateSelection(-90.0f);
    EXPECT_EQ(scene.Records(), 0u);
    TransformTestExpectCorners(TransformTestCorners(*a), {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
}

// The square is selected, so the missing drag is what stops the move, not a missing selection.
TEST(PatternEditorTransformCommands, ATypedMoveWithoutADragDoesNothing)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    a->Select();
    scene.editor.MoveSelectionByDistance(vec2(1, 0), 30.0f, 0.0f);
    EXPECT_EQ(scene.Records(), 0u);
}

// Pins the order at the end of the snapshot: shapes, then seams, then seam stitches. The positions
// are counted from the back, so the test does not depend on how many states come earlier.
TEST(PatternEditorTransformCommands, TheSelectionSnapshotEndsWithTheSelectedSeamsAndSeamStitches)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Pattern* b = scene.PlaceSquare(200, 0, 100);
    SeamLinePair* seam = scene.Sew(a, 1, b, 3);
    auto* stitch = new SeamLineStitchShape2DPair();
    seam->m_StitchPairs.push_back(stitch);
    seam->m_OwnedStitchPairs.push_back(stitch);
    b->Select();
    seam->Select();
    stitch->Select();

    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    // Guards the index arithmetic below: with fewer than three states the unsigned size() - 3
    // would wrap round to a huge index.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 2].handle.Get(), seam);
    EXPECT_EQ(states.back().handle.Get(), stitch);
    EXPECT_EQ(states[states.size() - 3].handle.Get(), b);

    // A deleted seam comes back selected with its undo.
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    scene.editor.DeleteSelection();
    // The seam has left the editor, yet the same pointer is read after the undo, so the undo
    // record has to keep the deleted object alive.
    ASSERT_TRUE(scene.editor.GetSeamLinePairs().empty());
    // Clears the selection between deletion and undo, so a selected seam afterwards can only come
    // from what the record restored.
    Library::Instance().UnselectAll();
    scene.editor.Undo();
    EXPECT_TRUE(seam->IsSelected());
}

TEST(PatternEditorUnfold, AHalfPatternUnfoldsWithMirroredInternalShapesInOneStep)
{
    PatternEditorCommandScene scene;
    Pattern* half = scene.Place({vec2(0, 0), vec2(50, 0), vec2(50, 100), vec2(0, 100)});
    PatternEditorCommandScene::AddInnerSquare(half, 10, 10, 20);
    PatternEditorCommandScene::AddInnerSquare(half, 10, 60, 20);
    Pattern* other = scene.PlaceSquare(200, 0, 100);
    // The seam is there to check that it is still in place, once, after the unfold and its undo.
    scene.Sew(half, 0, other, 0);
    half->Select();
    half->SetPickedLine(half->GetLines()[3]);

    // Null shape and line make the command fall back on the selected shape and its picked line,
    // both set just above.
    scene.editor.UnfoldShape(nullptr, nullptr, true);
    ASSERT_EQ(scene.Records(), 1u);
    EXPECT_NE(dynamic_cast<const UnReUnfold*>(scene.editor.GetUndoStack().back()), nullptr);
    EXPECT_EQ(half->GetInternalShapes().size(), 4u);
    // The original half has no corner left of 0, so only mirrored corners can bring this minimum
    // down.
    float minX = 0.0f;
    for (const vec2& p : TransformTestCorners(*half))
        minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, -50.0f, 1e-3f);

    scene.editor.Undo();
    EXPECT_EQ(half->GetInternalShapes().size(), 2u);
    EXPECT_EQ(half->GetPoints().size(), 4u);
    EXPECT_EQ(scene.editor.GetSeamLinePairs().size(), 1u);
}

// Two refusals, one for a curved line of a pattern and one for an inner shape whose outline is
// open. Neither may push a record or change the pattern.
TEST(PatternEditorUnfold, ACurvedLineOrAnOpenOutlineIsRefusedWithItsMessage)
{
    PatternEditorCommandScene scene;
    auto* curved = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(150, 50), vec2(100, 100), vec2(0, 100)},
                               std::vector<int32_t>{0, 0, 2, 0, 0});
    curved->UpdateGeometry(true);
    // A pattern built by hand has to be entered in the editor's list, in the Library and in the
    // scene tree, and its reference count raised.
    scene.editor.GetPatterns().push_back(curved);
    Library::Instance().AddPattern(curved);
    curved->PlusRefer();
    scene.editor.AddChild(curved);
    ASSERT_TRUE(curved->GetLines()[1]->IsCurve());
    const size_t corners = curved->GetPoints().size();
    // Shape and line are passed directly, so nothing needs to be selected or picked here.
    scene.editor.UnfoldShape(curved, curved->GetLines()[1], true);
    ASSERT_FALSE(scene.messages.Messages().empty());
    EXPECT_EQ(scene.messages.Messages().back().text,
              QStringLiteral("It is impossible to unfold the shape on the selected line."));

    // Three points with no line back from (80, 80) to (20, 20). The shape is made a child of the
    // pattern and entered in both internal shape lists.
    auto* open = new Shape2D(std::vector<vec2>{vec2(20, 20), vec2(80, 20), vec2(80, 80)}, curved, false, false);
    curved->AddChild(open);
    curved->GetInternalShapes().push_back(open);
    curved->GetAllInternalShapes().push_back(open);
    open->UpdateGeometry(true);
    scene.editor.UnfoldShape(open, open->GetLines()[0], true);
    // The wording differs from the first refusal, so this match also proves that a second message
    // was sent.
    EXPECT_EQ(scene.messages.Messages().back().text,
              QStringLiteral("It is impossible to mirror the shape on the selected line."));
    EXPECT_EQ(scene.Records(), 0u);
    EXPECT_EQ(curved->GetPoints().size(), corners);
}

// The axis runs from (2, 0) to (2, 10), so mirroring maps x to 4 - x: 3 becomes 1 and 5 becomes
// -1, with y unchanged. The return value is the direction of the axis, a quarter turn here, and it
// comes back whether or not the points are mirrored.
TEST(PatternEditorUnfold, MirroringAnImportedViewFlipsAboutItsFirstPoint)
{
    std::vector<vec2> points = {vec2(3, 1), vec2(5, 2)};
    MirrorAxisRecord record{2, 0, 2, 10, false};
    EXPECT_NEAR(MirrorPointsAcrossAxis(points, record), std::numbers::pi_v<float> / 2.0f, 1e-6f);
    EXPECT_EQ(points[0], vec2(3, 1)) << "a view that is not mirrored keeps its points";
    record.mirrored = true;
    MirrorPointsAcrossAxis(points, record);
    EXPECT_EQ(points[0], vec2(1, 1));
    EXPECT_EQ(points[1], vec2(-1, 2));
    std::vector<vec2> none;
    // With no points the angle is 0, although the record still holds a vertical axis and is marked
    // as mirrored.
    EXPECT_EQ(MirrorPointsAcrossAxis(none, record), 0.0f);
}

// Fixes the sign convention of both matrix classes.
TEST(PatternEditorUnfold, RotationMatricesFollowTheAxisAngleTable)
{
    mat4 m = mat4::Translation(vec3(5, 6, 7));
    // SetRotation replaces the rotation and keeps the translation: (1, 0, 0) turns to (0, 1, 0),
    // and adding (5, 6, 7) gives (5, 7, 7).
    m.SetRotation(std::numbers::pi_v<float> / 2.0f, vec3(0, 0, 1));
    const vec3 x = m.TransformPoint(vec3(1, 0, 0));
    EXPECT_NEAR(x.x, 5.0f, 1e-5f);
    EXPECT_NEAR(x.y, 7.0f, 1e-5f);
    EXPECT_NEAR(x.z, 7.0f, 1e-5f);
    const mat3 r = mat3::FromAxisAngle(0.3f, vec3(1, 0, 0));
    // The two sines have opposite signs, so a transposed matrix, which turns the other way, fails
    // both checks.
    EXPECT_NEAR(r(2, 1), std::sin(0.3f), 1e-6f);
    EXPECT_NEAR(r(1, 2), -std::sin(0.3f), 1e-6f);
}

}  // namespace
}  // namespace Tandrel
