/*
 * Builds small shapes and patterns and checks their defaults, copying, bounding boxes, anchors,
 * selection, elastic values and child updates. Points are stored relative to the shape's centre,
 * so positions are compared after applying the world matrix. Copy tests check that a copy gets its
 * own points, lines and stitches and keeps working once its source is gone. Box tests follow a
 * change from a shape to its parent. Most shapes belong to the test, which detaches them from a
 * parent before they are destroyed.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "Core/MathExpect.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/ShapePointLine.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

// A closed square of corners from (x, y) with the given side, placed at its centre.
Shape2D* NewSquare(float x, float y, float side)
{
    // The caller owns the result; the tests here put it in a unique_ptr.
    return new Shape2D({vec2(x, y), vec2(x + side, y), vec2(x + side, y + side), vec2(x, y + side)}, nullptr, true,
                       false);
}

// Local positions depend on where a shape has its origin. Taking them to world space lets two
// shapes with different origins or parents be compared point by point.
std::vector<vec2> WorldPositions(const Shape2D& shape)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    std::vector<vec2> out;
    for (const Point* point : shape.GetPoints())
        out.push_back(world.TransformPoint2D(point->m_Position));
    return out;
}

}  // namespace

TEST(Shape2D, DefaultShapeHasTheDocumentedDefaults)
{
    const Shape2D shape;
    EXPECT_EQ(shape.GetType(), kElementTypeShape2D);
    EXPECT_EQ(shape.GetName(), QStringLiteral("Shape2D"));
    EXPECT_EQ(shape.GetModificationMode(), 7);
    EXPECT_TRUE(shape.IsVisible());
    EXPECT_TRUE(shape.IsFoldRendering());
    EXPECT_FLOAT_EQ(shape.GetFoldStrength(), 1.0f);
    EXPECT_FLOAT_EQ(shape.GetStrokeWidthValue(), 1.0f);
    EXPECT_FLOAT_EQ(shape.GetStrokeColorValue().w, 1.0f);
    // The line list must refer to this shape's own point list, as the lines work on those points.
    EXPECT_EQ(shape.GetLines().GetPointList(), &shape.GetPoints());
    EXPECT_TRUE(shape.GetPointStore().empty());
    EXPECT_FALSE(shape.IsSelected());
    EXPECT_FALSE(shape.IsEntirelySelected(true));  // no points: never entirely selected
    EXPECT_TRUE(Near(shape.GetColor(), vec3(0.55f, 0.2f, 0.2f)));

    // A pattern differs from a plain shape in its type and its default colour.
    const Pattern pattern;
    EXPECT_EQ(pattern.GetType(), kElementTypePattern);
    EXPECT_TRUE(Near(pattern.GetColor(), vec3(0.2f, 0.2f, 0.2f)));
}

// With true, the name, children, matrix and fold values survive while the hole flag and
// modification mode are reset. With false, the children and fold strength go back to their
// defaults too.
TEST(Shape2D, InitDefaultsWithKeepLeavesTheNodeAndFoldValues)
{
    Shape2D shape;
    Shape2D child;
    shape.AddChild(&child);
    shape.SetName(QStringLiteral("Front"));
    shape.SetLocalMatrix(mat3::Translation2D(3.0f, 4.0f));
    shape.SetFoldStrengthValue(1.4f);
    shape.SetFoldAngleValue(-1.0f);
    shape.SetHole(true);
    shape.SetModificationMode(0);
    shape.InitDefaults(true);
    EXPECT_EQ(shape.GetName(), QStringLiteral("Front"));
    EXPECT_EQ(shape.GetChildCount(), 1u);
    // Element 6 of the matrix holds the x translation, 3 from the call above.
    EXPECT_EQ(shape.GetLocalMatrix()[6], 3.0f);
    EXPECT_FLOAT_EQ(shape.GetFoldStrength(), 1.4f);
    EXPECT_FLOAT_EQ(shape.GetFoldAngle(), -1.0f);
    EXPECT_FALSE(shape.IsHole());
    EXPECT_EQ(shape.GetModificationMode(), 7);
    shape.InitDefaults(false);
    // The child is a local of this test, so it is detached here and not deleted.
    EXPECT_EQ(shape.GetChildCount(), 0u);
    EXPECT_FLOAT_EQ(shape.GetFoldStrength(), 1.0f);
}

TEST(Shape2D, CopyHasItsOwnOutlineBoundToItsOwnPoints)
{
    std::unique_ptr<Shape2D> source(new Shape2D({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(5, 15), vec2(0, 10)},
                                                {0, 0, 0, 2, 0}, nullptr, true, false, {1, 2, 3, 4}, {}));
    source->SetGID(31);
    source->SetName(QStringLiteral("Back"));
    source->SetLocked(true);
    source->SetFoldStrengthValue(2.0f);
    // Stale indices: the copy renumbers the source first.
    for (Point* point : source->GetPoints())
        point->m_Index = 0;

    Shape2D copy(*source, false, vec2(0, 0), nullptr, false);
    EXPECT_EQ(copy.GetGID(), 31u);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Back"));
    EXPECT_TRUE(copy.IsLocked());
    EXPECT_FLOAT_EQ(copy.GetFoldStrength(), 2.0f);
    // The gid is carried over but the id is not, so the id tells copy and source apart.
    EXPECT_NE(copy.GetId(), source->GetId());
    ASSERT_EQ(copy.GetLines().size(), source->GetLines().size());
    for (size_t i = 0; i < copy.GetLines().size(); ++i) {
        const Line* line = copy.GetLines()[i];
        EXPECT_NE(line, source->GetLines()[i]);
        // The source's index picks the matching point in the copy, which holds only because
        // copying renumbered the source.
        EXPECT_EQ(line->m_pStartPoint, copy.GetPoints()[source->GetLines()[i]->m_pStartPoint->m_Index]);
        EXPECT_EQ(line->m_pEndPoint, copy.GetPoints()[source->GetLines()[i]->m_pEndPoint->m_Index]);
    }
    EXPECT_EQ(copy.GetLines()[2]->m_ControlPointList.size(), 1u);
    EXPECT_NE(copy.GetLines()[2]->m_ControlPointList[0], source->GetLines()[2]->m_ControlPointList[0]);
    EXPECT_EQ(WorldPositions(copy), WorldPositions(*source));
    EXPECT_EQ(copy.GetPointStore().size(), copy.GetPoints().size());
    EXPECT_TRUE(copy.GetLineStore().OwnsElements());
    // Destroying the source first makes the geometry update below depend on the copy's own data.
    source.reset();  // the copy shares nothing with it
    copy.UpdateGeometry(true);
    // Three straight sides give 30, and the curve through (5, 15) is longer than the 10 between
    // its ends, so the sum exceeds 40.
    EXPECT_GT(copy.GetLines().GetTotalLength(), 40.0f);
}

// A picked part has to be translated, since a pointer into the source would be wrong in the copy.
// Control points are found through their curve, outline points and lines through their index.
TEST(Shape2D, CopyMapsThePickedPointAndLine)
{
    Shape2D source({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(5, 15), vec2(0, 10)}, {0, 0, 0, 2, 0}, nullptr, true,
                   false, {1, 2, 3, 4}, {});
    Line* curve = source.GetLines()[2];
    curve->m_ControlPointMode = true;
    curve->m_ControlPointList[0]->m_Selected = true;
    source.SetPickedPoint(curve->m_ControlPointList[0]);
    source.SetPickedLine(source.GetLines()[1]);
    Shape2D copy(source, false, vec2(), nullptr, true);
    EXPECT_EQ(copy.GetPickedPoint(), copy.GetLines()[2]->m_ControlPointList[0]);
    EXPECT_EQ(copy.GetPickedLine(), copy.GetLines()[1]);

    source.SetPickedPoint(source.GetPoints()[3]);
    Shape2D byIndex(source, false, vec2(), nullptr, true);
    EXPECT_EQ(byIndex.GetPickedPoint(), byIndex.GetPoints()[3]);

    // A curve point whose line is not being edited by its control points: none.
    curve->m_ControlPointMode = false;
    source.SetPickedPoint(curve->m_ControlPointList[0]);
    Shape2D none(source, false, vec2(), nullptr, true);
    // Compared with the first copy, only m_ControlPointMode has changed, so the mode decides
    // whether a picked control point is carried over.
    EXPECT_EQ(none.GetPickedPoint(), nullptr);
}

// The last constructor argument skips the stitches. Otherwise the copy gets new ones in both its
// current list and its store.
TEST(Shape2D, CopyCarriesOutlineStitchesUnlessSkipped)
{
    std::unique_ptr<Shape2D> source(NewSquare(0, 0, 10));
    auto* stitch = new OuterLineStitchShape2D();
    source->GetOuterLineStitches().push_back(stitch);
    source->GetOuterLineStitchStore().push_back(stitch);

    Shape2D skipped(*source, false, vec2(), nullptr, true);
    EXPECT_TRUE(skipped.GetOuterLineStitches().empty());
    EXPECT_TRUE(skipped.GetOuterLineStitchStore().empty());

    Shape2D copied(*source, false, vec2(), nullptr, false);
    ASSERT_EQ(copied.GetOuterLineStitches().size(), 1u);
    const OuterLineStitchShape2D* copy = copied.GetOuterLineStitches()[0];
    EXPECT_NE(copy, stitch);
    // The copied stitch must refer to the new shape, and its name is built from its own new id.
    EXPECT_EQ(copy->GetShape(), &copied);
    EXPECT_EQ(copy->GetName(), QStringLiteral("Stitch_%1").arg(copy->GetId()));
    EXPECT_EQ(copied.GetOuterLineStitchStore().size(), 1u);
}

TEST(Shape2D, CopyForANewParentIsRecentredAndCanBeMirroredAndMoved)
{
    std::unique_ptr<Shape2D> source(
        new Shape2D({vec2(0, 0), vec2(30, 0), vec2(0, 10)}, nullptr, true, false));
    Transformer2D parent;
    parent.SetLocalMatrix(mat3::Translation2D(50.0f, 20.0f));

    // Giving the parent does not attach the copy; it lets the copy choose a local matrix that
    // keeps its world place once attached.
    Shape2D placed(*source, false, vec2(0, 0), &parent, true);
    // The box centre (15, 5) becomes the origin of the copy's points.
    EXPECT_TRUE(Near(placed.GetPoints()[0]->m_Position, vec2(-15, -5)));
    parent.AddChild(&placed);
    // The parent sits at (50, 20) and the box centre at (15, 5), so the copy's local offset has to
    // be (-35, -15).
    EXPECT_EQ(WorldPositions(placed), WorldPositions(*source));
    parent.RemoveChild(&placed);

    Shape2D mirrored(*source, true, vec2(1.0f, 2.0f), nullptr, true);
    const std::vector<vec2> world = WorldPositions(mirrored);
    // Flipped about x = 15, then moved by (1, 2).
    EXPECT_TRUE(Near(world[0], vec2(31, 2)));
    // The new x is 30 - x + 1, so 30 becomes 1, and y just gains 2.
    EXPECT_TRUE(Near(world[1], vec2(1, 2)));
    EXPECT_TRUE(Near(world[2], vec2(31, 12)));
}

TEST(Shape2D, BoundingRectangleCoversControlPointsSamplesAndChildren)
{
    // A quadratic bounds by its control point, far above the curve itself.
    Shape2D quadratic({vec2(0, 0), vec2(5, 100), vec2(10, 0)}, {0, 1, 0}, nullptr, false, false);
    // The curve itself peaks at y = 50, half the height of its control point, so the box is wider
    // than the drawn line needs.
    EXPECT_FLOAT_EQ(quadratic.GetBoundingRectangle().m_Max.y, 100.0f);
    // A spline by its samples.
    Shape2D spline({vec2(0, 0), vec2(5, 10), vec2(10, 0)}, {0, 2, 0}, nullptr, false, false);
    // A spline passes through its given point (5, 10), so its samples reach about 10; the
    // tolerance allows for a sample that falls beside the peak.
    EXPECT_NEAR(spline.GetBoundingRectangle().m_Max.y, 10.0f, 0.5f);

    Pattern pattern;
    pattern.InitFromPositions({vec2(0, 0), vec2(100, 0), vec2(100, 50), vec2(0, 50)}, nullptr, true, false);
    pattern.SetType(kElementTypePattern);  // building the outline made it a plain shape again
    Shape2D* inner = new Shape2D({vec2(10, 10), vec2(20, 10), vec2(20, 20), vec2(10, 20)}, &pattern, true, false);
    pattern.AddChild(inner);
    // The shape is both a child, which brings it into the pattern's box, and an internal shape,
    // which gives it its index in the pattern.
    pattern.GetInternalShapes().push_back(inner);
    EXPECT_TRUE(Near(pattern.GetBoundingRectangle().m_Max, vec2(100, 50)));
    EXPECT_FLOAT_EQ(pattern.GetGrainLine().GetLength(), 50.0f);

    // An internal shape that grows past the pattern refreshes the pattern's box
    // without a recursive update, and the pattern's grain line with it.
    inner->Move(vec2(0, 80));
    EXPECT_TRUE(Near(inner->GetBoundingRectangle().m_Max, vec2(20, 100)));
    EXPECT_TRUE(Near(pattern.GetBoundingRectangle().m_Max, vec2(100, 100)));
    // m_OwnMax leaves the children out and stays at 50, while m_Max follows the moved shape to
    // 100.
    EXPECT_TRUE(Near(pattern.GetBoundingRectangle().m_OwnMax, vec2(100, 50)));
    // The grain line follows the full box, children included: its centre is at y = 50, not at the
    // 25 of the outline alone.
    EXPECT_TRUE(Near(pattern.GetGrainLine().GetCenter(), vec2(50, 50)));
    EXPECT_EQ(inner->GetNestingLevel(), 2);
    EXPECT_EQ(pattern.GetNestingLevel(), 1);
    EXPECT_EQ(inner->GetIndexInPattern(), 0);
    // The pattern is not an internal shape of itself, so its index is -1.
    EXPECT_EQ(pattern.GetIndexInPattern(), -1);
    EXPECT_TRUE(Near(pattern.GetBoundingBoxCenter(), vec2(50, 50)));

    // Both references to the shape are removed before it is deleted, so the pattern is not left
    // with a dangling pointer.
    pattern.GetInternalShapes().clear();
    pattern.RemoveChild(inner);
    delete inner;
}

TEST(Shape2D, DragRectangleAndAnchorsOfTheSelection)
{
    std::unique_ptr<Shape2D> shape(NewSquare(0, 0, 10));
    EXPECT_TRUE(shape->IsInsideDragRectangle(vec2(-1, -1), vec2(11, 11), 0.0f));
    EXPECT_TRUE(shape->IsInsideDragRectangle(vec2(11, 11), vec2(-1, -1), 0.0f));  // max first
    EXPECT_FALSE(shape->IsInsideDragRectangle(vec2(2, 2), vec2(11, 11), 0.0f));
    // The last argument widens the rectangle on each side: 2 - 2 = 0 just reaches the shape's
    // edge, and touching counts as inside.
    EXPECT_TRUE(shape->IsInsideDragRectangle(vec2(2, 2), vec2(11, 11), 2.0f));
    EXPECT_TRUE(shape->IsInsideDragRectangle(vec2(4, 4), vec2(6, 6), 4.9f));

    // Unselected without a parent: the empty box, whose anchor is not used.
    shape->GetPoints()[0]->m_Selected = true;
    // The anchor is the point that stays put while a handle is dragged, so the min-min handle
    // gives the opposite corner. One selected point brings in the whole shape's box.
    EXPECT_TRUE(Near(shape->GetSelectionAnchorPoint(kTransformScaleMinMin), vec2(10, 10)));
    EXPECT_TRUE(Near(shape->GetSelectionAnchorPoint(kTransformCentre), vec2(5, 5)));

    Transformer2D parent;
    std::unique_ptr<Shape2D> other(NewSquare(20, 0, 10));
    parent.AddChild(shape.get());
    parent.AddChild(other.get());
    // The sibling has no selection yet and does not count. Once one of its lines is selected, the
    // box grows to x = 30.
    EXPECT_TRUE(Near(shape->GetSelectionAnchorPoint(kTransformScaleMaxMax), vec2(0, 0)));
    other->GetLines()[0]->Select();
    EXPECT_TRUE(Near(shape->GetSelectionAnchorPoint(kTransformScaleMinMin), vec2(30, 10)));
    parent.RemoveChild(shape.get());
    parent.RemoveChild(other.get());

    Shape2DList list;
    list.push_back(shape.get());
    list.push_back(other.get());
    EXPECT_TRUE(Near(list.GetAnchorPoint(kTransformScaleMinY), vec2(0, 10)));
    other->SetGID(9);
    EXPECT_EQ(list.FindByGid(9), other.get());
    EXPECT_EQ(list.FindByGid(10), nullptr);
    // An empty list gives null even for gid 0.
    EXPECT_EQ(Shape2DList().FindByGid(0), nullptr);

    ShapePointLine record(other.get(), PointList(), PointList(), other->GetLines(), {1, 2});
    // One selected line out of four is not an entire selection.
    EXPECT_FALSE(record.m_EntirelySelected);
    // The bounds start inside out, so the first shape added sets both corners.
    vec2 min(FLT_MAX, FLT_MAX);
    vec2 max(-FLT_MAX, -FLT_MAX);
    record.ExtendBounds(min, max);
    EXPECT_TRUE(Near(min, vec2(20, 0)));
    EXPECT_TRUE(Near(max, vec2(30, 10)));
}

TEST(Shape2D, SelectionOfPointsLinesAndChildren)
{
    std::unique_ptr<Shape2D> shape(NewSquare(0, 0, 10));
    std::unique_ptr<Shape2D> child(NewSquare(2, 2, 2));
    child->SetLocked(true);
    shape->AddChild(child.get());
    shape->Select();
    EXPECT_TRUE(shape->IsSelected());
    EXPECT_TRUE(shape->IsEntirelySelected(true));
    EXPECT_TRUE(child->IsEntirelySelected(false));
    child->GetPoints()[0]->m_Selected = false;
    // The recursive check skips locked children, so the child's cleared point matters only after
    // it is unlocked. Passing false leaves children out altogether.
    EXPECT_TRUE(shape->IsEntirelySelected(true));  // locked children do not count
    child->SetLocked(false);
    EXPECT_FALSE(shape->IsEntirelySelected(true));
    EXPECT_TRUE(shape->IsEntirelySelected(false));
    // Four sides of 10 are selected; the child's lines are not added.
    EXPECT_FLOAT_EQ(shape->GetSelectedLinesLength(), 40.0f);

    shape->GetBoundingRectangle().m_ActiveHandle = 3;
    shape->Unselect();
    EXPECT_FALSE(shape->IsSelected());
    EXPECT_FALSE(child->IsSelected());
    // Unselect also lets go of the active box handle; -1 means none.
    EXPECT_EQ(shape->GetBoundingRectangle().m_ActiveHandle, -1);
    shape->RemoveChild(child.get());

    EXPECT_EQ(shape->FindLineByGid(0), shape->GetLines()[0]);
    shape->GetLines()[2]->m_GID = 44;
    EXPECT_EQ(shape->FindLineByGid(44), shape->GetLines()[2]);
    EXPECT_EQ(shape->FindLineByGid(45), nullptr);
    EXPECT_EQ(shape->GetLineIndex(shape->GetLines()[3]), 3);
    EXPECT_EQ(shape->GetLineIndex(nullptr), -1);
    // An empty slot in the outline is no line: a span without its line must
    // not be written as starting there.
    shape->GetLines().push_back(nullptr);
    EXPECT_EQ(shape->GetLineIndex(nullptr), -1);
    // The empty slot is taken out again so that later calls do not meet a null line.
    shape->GetLines().pop_back();
    EXPECT_TRUE(shape->IsEditableShape());
    EXPECT_FALSE(shape->IsPatternOrHole());
}

TEST(Shape2D, ElasticPropertiesOfTheSelectedLines)
{
    // Lines of 100, 50, 100 and 50 mm.
    Shape2D shape({vec2(0, 0), vec2(100, 0), vec2(100, 50), vec2(0, 50)}, nullptr, true, false);
    // Lengths are passed in the display unit, so it is set here to keep the numbers in millimetres
    // whatever ran before.
    Library::Instance().SetDisplayUnit(kUnitMillimetre);
    std::vector<float> lengths;
    shape.GetSelectedLinesElasticLength(lengths);
    EXPECT_TRUE(lengths.empty());
    shape.SetSelectedLinesElasticLength(90.0f);  // nothing selected: nothing changes
    EXPECT_FLOAT_EQ(shape.GetLines()[0]->GetElasticRatio(), 0.8f);

    Line* a = shape.GetLines()[0];
    Line* b = shape.GetLines()[1];
    Line* c = shape.GetLines()[2];
    a->Select();
    b->Select();
    shape.SetSelectedLinesElasticLength(90.0f);
    // The length is shared over the whole selection: 90 / (100 + 50) = 0.6 for both lines. Reading
    // gives one total, 150 * 0.6 = 90.
    EXPECT_FLOAT_EQ(a->GetElasticRatio(), 0.6f);
    EXPECT_FLOAT_EQ(b->GetElasticRatio(), 0.6f);
    shape.GetSelectedLinesElasticLength(lengths);
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_FLOAT_EQ(lengths[0], 90.0f);

    c->Select();
    a->m_ElasticStrength = 1.0e6f;
    b->m_ElasticStrength = 2.5e6f;
    c->m_ElasticStrength = 1.0e8f;
    std::vector<int32_t> strengths;
    shape.GetSelectedLinesElasticStrength(strengths);
    // Strengths are stored a million times larger than they are shown, and reading drops the
    // fraction, so 2.5e6 reads as 2.
    EXPECT_EQ(strengths, (std::vector<int32_t>{1, 2, 100}));
    shape.SetSelectedLinesElasticStrength(7);
    EXPECT_FLOAT_EQ(b->GetElasticStrength(), 7.0e6f);

    // Whole percentages read back as set, including those whose f32 value
    // lies just below the percentage.
    std::vector<int32_t> ratios;
    // As a float, 0.53 is about 0.52999997; cutting that to a whole percent would give 52, so
    // ratios cannot be read the way strengths are.
    for (const int32_t percent : {53, 59, 80, 105, 106, 117, 118, 0, 200}) {
        shape.SetSelectedLinesElasticRatio(percent);
        EXPECT_FLOAT_EQ(a->GetElasticRatio(), float(percent) / 100.0f);
        shape.GetSelectedLinesElasticRatio(ratios);
        EXPECT_EQ(ratios, (std::vector<int32_t>(3, percent))) << percent;
    }

    // Values setters restore one value per selected line; short lists stop early.
    shape.SetSelectedLinesElasticRatioValues({10, 20});
    EXPECT_FLOAT_EQ(a->GetElasticRatio(), 0.1f);
    EXPECT_FLOAT_EQ(b->GetElasticRatio(), 0.2f);
    // The list ends before the third line, which keeps the 200 percent from the last round of the
    // loop.
    EXPECT_FLOAT_EQ(c->GetElasticRatio(), 2.0f);
    shape.SetSelectedLinesElasticValues({true, false, true});
    std::vector<bool> flags;
    shape.GetSelectedLinesElastic(flags);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    shape.SetSelectedLinesElastic(false);
    shape.GetSelectedLinesElastic(flags);
    EXPECT_EQ(flags, (std::vector<bool>(3, false)));
    shape.SetSelectedLinesElasticStrengthValues({3, 4, 5});
    EXPECT_FLOAT_EQ(c->GetElasticStrength(), 5.0e6f);
    shape.SetSelectedLinesElasticLengthValues({125.0f, 25.0f});
    EXPECT_FLOAT_EQ(a->GetElasticRatio(), 0.5f);  // 125 / 250 mm selected
    // Each length is divided by the total of the selection and not by its own line: 25 / 250 =
    // 0.1, where 25 / 50 would be 0.5.
    EXPECT_FLOAT_EQ(b->GetElasticRatio(), 0.1f);

    // The recorder must exist before the call so that it can count the assertion. Strength lists
    // have to match the selection, unlike the short ratio and length lists above.
    Tandrel::Test::AssertionRecorder recorder;
    shape.SetSelectedLinesElasticStrengthValues({1});  // one value per selected line is required
    EXPECT_EQ(recorder.AssertionCount(), 1);

    shape.GetLines()[0]->m_MeshVertexIndices = {1};
    shape.GetLines()[0]->m_SpringIndices = {2};
    shape.ClearLineMeshIndices();
    EXPECT_TRUE(shape.GetLines()[0]->m_MeshVertexIndices.empty());
    EXPECT_TRUE(shape.GetLines()[0]->m_SpringIndices.empty());
}

TEST(Shape2D, ChildUpdatesRunTheGeometryChain)
{
    Transformer2D root;
    std::unique_ptr<Shape2D> shape(NewSquare(0, 0, 10));
    // Writing the position directly leaves the box stale until an update runs. The square's centre
    // is (5, 5), so local x = 50 means world x = 55.
    shape->GetPoints()[1]->m_Position = vec2(50, -5);
    root.AddChild(shape.get());  // the attach runs UpdateChildren
    EXPECT_FLOAT_EQ(shape->GetBoundingRectangle().m_Max.x, 55.0f);
    // The last line ends at 1, so outline positions are fractions of the full length. This shows
    // that the attach updated the lines as well as the box.
    EXPECT_EQ(shape->GetLines().back()->m_OutlineEnd, 1.0f);
    shape->GetLines()[2]->m_Index = 9;
    root.ReindexChildren();
    // Reindexing from the root reaches the shape's lines and puts back the index that was
    // overwritten with 9.
    EXPECT_EQ(shape->GetLines()[2]->m_Index, 2u);
    root.RemoveChild(shape.get());
}
