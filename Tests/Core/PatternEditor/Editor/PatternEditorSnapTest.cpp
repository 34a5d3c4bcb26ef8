// Snapping in the pattern window: the tolerance, the edge and corner snaps of
// a moving point, the vertex pass that leaves a moving line's ends alone, the
// snapped drag of a shape and the inner-polygon tool's snapped point.
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Core/PatternMouseGarment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternMouseGarment;
using Tandrel::Test::PatternWindowDriver;

bool SnapNear(const vec2& a, const vec2& b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

TEST(PatternEditorSnap, ToleranceIsFourPixelsWithinItsBounds)
{
    struct Case {
        float halfWidth;
        float tolerance;
    };
    // 1000 pixels wide: 4 pixels are 0.04, 4 and 400 millimetres.
    for (const Case& c : {Case{5.0f, 0.55f}, Case{500.0f, 4.0f}, Case{50000.0f, 5.0f}}) {
        PatternMouseGarment garment;
        garment.editor.GetCamera().SetOrthoWidth(c.halfWidth);
        EXPECT_NEAR(garment.editor.SnapTolerance(), c.tolerance, 1e-4f) << c.halfWidth;
    }
}

TEST(PatternEditorSnap, CornerWinsOnlyWhileUnderTwiceTheEdgeDistance)
{
    struct Case {
        vec2 point;
        vec2 offset;
    };
    // Beside the right line of the square, 0.5 from it: at 0.4 below the
    // corner the corner (0.64 away) wins, at 2 below it (2.06) the line.
    for (const Case& c : {Case{vec2(100.5f, 99.6f), vec2(-0.5f, 0.4f)}, Case{vec2(100.5f, 98.0f), vec2(-0.5f, 0.0f)},
                          Case{vec2(100.5f, 50.0f), vec2(-0.5f, 0.0f)}, Case{vec2(110.0f, 50.0f), vec2(0.0f, 0.0f)}}) {
        PatternMouseGarment garment;
        Pattern& square = garment.PlaceSquare(0, 0, 100);
        garment.editor.BuildSnapTarget(&square, true);
        vec2 offset;
        garment.editor.SnapPointToTarget(offset, &square, c.point);
        EXPECT_TRUE(SnapNear(offset, c.offset, 1e-3f))
            << c.point.x << ", " << c.point.y << " -> " << offset.x << ", " << offset.y;
    }
}

TEST(PatternEditorSnap, WithoutATargetNothingSnaps)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.editor.BuildSnapTarget(nullptr, true);
    EXPECT_EQ(garment.editor.GetSnapTargetShape(), nullptr);
    vec2 offset(9, 9);
    garment.editor.SnapPointToTarget(offset, &square, vec2(100.5f, 50.0f));
    EXPECT_TRUE(SnapNear(offset, vec2()));
    garment.editor.SnapPointToTarget(offset, nullptr, vec2(100.5f, 50.0f));
    EXPECT_TRUE(SnapNear(offset, vec2()));
}

TEST(PatternEditorSnap, TargetCornerNearAMovingLineEndDoesNotAttractIt)
{
    struct Case {
        float lineStart;
        vec2 offset;
    };
    // A horizontal moving line 1 above the target's corner (100, 100): the
    // corner pulls the line down unless it falls in the line's first tenth.
    for (const Case& c : {Case{50.0f, vec2(0.0f, -1.0f)}, Case{99.5f, vec2(0.0f, 0.0f)}, Case{85.0f, vec2(0.0f, -1.0f)},
                          Case{0.5f, vec2(0.0f, 0.0f)}}) {
        PatternMouseGarment garment;
        Pattern& square = garment.PlaceSquare(0, 0, 100);
        garment.editor.BuildSnapTarget(&square, true);
        Pattern moving(Tandrel::Test::Square(c.lineStart, 101.0f, 100.0f));
        moving.UpdateGeometry(true);
        mat3 world;
        moving.GetWorldMatrix(world);
        auto& edges = garment.editor.GetSnapMovingEdges();
        edges.clear();
        edges.emplace_back(&moving, moving.GetPoints()[0], moving.GetPoints()[1], 0.0f, 1.0f, true, true,
                           &moving.GetLines(), 0, 0, world, true);
        edges.back().m_Kind = 0;
        vec2 offset;
        garment.editor.ComputeSnapOffset(offset, 0, 0, vec2(), true);
        EXPECT_TRUE(SnapNear(offset, c.offset, 1e-3f)) << c.lineStart << " -> " << offset.x << ", " << offset.y;
        edges.clear();
    }
}

TEST(PatternEditorSnap, DraggedInnerShapeSnapsOntoThePatternOutline)
{
    PatternMouseGarment garment;
    Pattern& pattern = garment.PlaceSquare(0, 0, 200);
    garment.editor.CreateDrawnInnerShape(vec2(50, 50), Tandrel::Test::Square(40, 40, 20), {}, false);
    ASSERT_EQ(pattern.GetInternalShapes().size(), 1u);
    garment.editor.SetSnappingActive(true);
    garment.driver.Click(garment.At(50, 50));
    ASSERT_TRUE(pattern.GetInternalShapes()[0]->IsSelected());
    // 39.2 to the left: the inner square's left line comes 0.8 from the outline.
    garment.driver.Press(garment.At(50, 50));
    garment.driver.Move(garment.At(30, 50));
    garment.driver.Move(garment.At(10.8f, 50));
    EXPECT_TRUE(SnapNear(garment.editor.GetSnapOffset(), vec2(-40.0f, 0.0f), 1e-2f))
        << garment.editor.GetSnapOffset().x << ", " << garment.editor.GetSnapOffset().y;
    // Far from the outline nothing pulls.
    garment.driver.Move(garment.At(30, 50));
    EXPECT_TRUE(SnapNear(garment.editor.GetSnapOffset(), vec2(-20.0f, 0.0f), 1e-2f));
    garment.driver.Release(garment.At(30, 50));
}

// A piece dragged whole is pulled onto a neighbour's outline once it comes
// within the tolerance (4 here); pieces dragged together never pull each
// other, and a neighbour beyond the tolerance does not pull.
TEST(PatternEditorSnap, APieceDraggedWholeSnapsOntoANeighboursOutline)
{
    struct Case {
        const char* what;
        float gap;  // left between the two pieces when the pointer stops
        bool bothDragged;
        float moved;
    };
    const Case cases[] = {
        {"within the tolerance", 1.7f, false, -50.0f},
        {"beyond the tolerance", 6.0f, false, -44.0f},
        {"dragged together", 1.7f, true, -48.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PatternMouseGarment garment;
        ASSERT_NEAR(garment.editor.SnapTolerance(), 4.0f, 1e-4f);
        Pattern& left = garment.PlaceSquare(0, 0, 100);
        Pattern& right = garment.PlaceSquare(150, 0, 100);
        garment.editor.SetSnappingActive(true);
        garment.driver.Click(garment.At(200, 50));
        if (c.bothDragged)
            garment.driver.Click(garment.At(50, 50), PatternWindowDriver::kShift);
        ASSERT_TRUE(right.IsSelected());
        ASSERT_EQ(left.IsSelected(), c.bothDragged);
        // The right piece's left line comes to the gap from the left one's.
        const float stop = 200.0f - 50.0f + c.gap;
        garment.driver.Press(garment.At(200, 50));
        garment.driver.Move(garment.At(180, 50));
        garment.driver.Move(garment.At(stop, 50));
        EXPECT_TRUE(SnapNear(garment.editor.GetSnapOffset(), vec2(c.moved, 0.0f), 1e-2f))
            << garment.editor.GetSnapOffset().x << ", " << garment.editor.GetSnapOffset().y;
        garment.driver.Release(garment.At(stop, 50));
        EXPECT_NEAR(right.GetBoundingBoxCenter().x, 200.0f + c.moved, 1e-2f);
    }
}

TEST(PatternEditorSnap, RotationAndScaleHandlesNeverSnap)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.PlaceSquare(150, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeTransformShape);
    garment.editor.SetSnappingActive(true);
    garment.driver.Click(garment.At(50, 50));
    std::vector<Shape2D*> selected{&square};
    garment.editor.GetSelectionBounds().SetFromShapes(selected);
    const auto handles = garment.editor.GetSelectionBounds().GetHandlePositions(&garment.editor.GetCamera());
    for (const int32_t handle : {BoundingRectangle::kRotationHandle, 3}) {
        const vec2 from = handles[handle];
        garment.editor.SetSnapOffset(vec2(123, 456));
        garment.driver.Press(garment.At(from.x, from.y));
        ASSERT_NE(garment.editor.GetHoverHandlePosition(), 0) << handle;
        garment.driver.Move(garment.At(from.x + 20, from.y + 5));
        garment.driver.Move(garment.At(from.x + 49.5f, from.y + 5));
        EXPECT_TRUE(SnapNear(garment.editor.GetSnapOffset(), vec2(123, 456))) << handle;
        garment.driver.Release(garment.At(from.x + 49.5f, from.y + 5));
        garment.editor.Undo();
    }
}

TEST(PatternEditorSnap, InnerPolygonPointLandsOnTheTargetOutline)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeCreateInnerPolygon);
    garment.editor.SetSnappingActive(true);
    // The first move makes the pattern the target, the next ones snap.
    garment.driver.Move(garment.At(50, 10), 0, 0);
    garment.driver.Move(garment.At(50, 1.5f), 0, 0);
    EXPECT_TRUE(SnapNear(garment.editor.GetMousePosition(), vec2(50, 0), 1e-2f))
        << garment.editor.GetMousePosition().x << ", " << garment.editor.GetMousePosition().y;
    garment.driver.Click(garment.At(50, 1.5f));
    ASSERT_EQ(garment.editor.GetDrawnPoints().size(), 1u);
    EXPECT_TRUE(SnapNear(garment.editor.GetDrawnPoints()[0], vec2(50, 0), 1e-2f));
    EXPECT_EQ(garment.driver.cursor, 15);
}

TEST(PatternEditorSnap, SwitchingSnappingOnTargetsThePickedShapesPatternOnce)
{
    PatternMouseGarment garment;
    Pattern& pattern = garment.PlaceSquare(0, 0, 200);
    Pattern& other = garment.PlaceSquare(300, 0, 100);
    garment.editor.CreateDrawnInnerShape(vec2(50, 50), Tandrel::Test::Square(40, 40, 20), {}, false);
    ASSERT_EQ(pattern.GetInternalShapes().size(), 1u);
    // The press of a drag leaves the shape picked and selected.
    Shape2D* inner = pattern.GetInternalShapes()[0];
    Library::Instance().UnselectAll();
    inner->Select();
    garment.editor.SetPickedShape(inner);

    // The inner shape moves: the outline of its pattern stays to snap to.
    garment.editor.SetSnappingActive(true);
    EXPECT_TRUE(garment.editor.GetSnappingActive());
    EXPECT_EQ(garment.editor.GetSnapTargetShape(), &pattern);
    EXPECT_FALSE(garment.editor.GetSnapTargetEdges().empty());

    // A target already built is kept; switching off keeps it too.
    garment.editor.SetPickedShape(&other);
    garment.editor.SetSnappingActive(true);
    EXPECT_EQ(garment.editor.GetSnapTargetShape(), &pattern);
    garment.editor.SetSnappingActive(false);
    EXPECT_FALSE(garment.editor.GetSnappingActive());
    EXPECT_EQ(garment.editor.GetSnapTargetShape(), &pattern);

    // A whole pattern picked and selected leaves nothing of itself to snap to.
    garment.editor.BuildSnapTarget(nullptr, true);
    Library::Instance().UnselectAll();
    other.Select();
    garment.editor.SetPickedShape(&other);
    garment.editor.SetSnappingActive(true);
    EXPECT_TRUE(garment.editor.GetSnapTargetEdges().empty());
    EXPECT_EQ(garment.editor.GetSnapTargetShape(), nullptr);
}

}  // namespace
}  // namespace Tandrel
