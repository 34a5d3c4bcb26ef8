// The sketch tools under the pointer, as the 3D window passes its events.
#include "PatternEditor/Editor/SketchEditorPointer.h"

#include "PatternEditor/Editor/SketchEditor.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/UsualViewBindings.h"
#include "PatternEditor/Undo/UnReAddCubicControlPoint.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UnReTranslation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int32_t kCurvePointTool = 14;
constexpr int32_t kPasteTool = 17;
constexpr int32_t kPolylinePen = 22;
constexpr int32_t kFreePen = 23;
constexpr int32_t kSketchEdit = 25;

// A sketch under the document's root with a 1000-pixel view of 500 units,
// and the usual bindings (popup: right button; panning: middle button;
// zoom: Alt with the right button), put back afterwards.
class SketchPointerScene {
public:
    SketchPointerScene()
    {
        if (ViewControlSettings* settings = Library::Instance().GetViewControlSettings()) {
            savedSettings = *settings;
            Tandrel::Test::ApplyUsualViewBindings(*settings);
        }
        sketch->GetCamera().SetViewportRect(0, 0, 1000, 1000);
        sketch->GetCamera().SetOrthoWidth(500.0f);
        Library::Instance().GetSceneRoot().AddChild(sketch.get());
        Library::Instance().UnselectAll();
        Hold(0);
    }
    ~SketchPointerScene()
    {
        Hold(0);
        if (ViewControlSettings* settings = Library::Instance().GetViewControlSettings())
            *settings = savedSettings;
        Library::Instance().GetSceneRoot().RemoveChild(sketch.get());
    }
    SketchPointerScene(const SketchPointerScene&) = delete;
    SketchPointerScene& operator=(const SketchPointerScene&) = delete;

    static void Hold(int32_t buttons, int32_t keys = 0)
    {
        Library::Instance().SetCurrentModifierKeys(keys);
        Library::Instance().SetCurrentMouseButtons(buttons);
    }
    // A left-button press, moves with the button held, and the release, the
    // keys held throughout.
    int32_t Stroke(const std::vector<vec2>& points, int32_t keys = 0)
    {
        int32_t cursor = 0;
        Hold(ViewControlSettings::kLeftButton, keys);
        SketchEditorPointer::OnMousePress(*sketch, 0, points.front(), cursor, false, vec2());
        for (size_t i = 1; i < points.size(); ++i)
            SketchEditorPointer::OnMouseMove(*sketch, 0, points[i], points[i] - points[i - 1], true, cursor);
        Hold(0, keys);
        const int32_t kind = SketchEditorPointer::OnMouseRelease(*sketch, points.back(), vec2());
        Hold(0);
        return kind;
    }
    void Click(const vec2& point)
    {
        int32_t cursor = 0;
        Hold(ViewControlSettings::kLeftButton);
        SketchEditorPointer::OnMousePress(*sketch, 0, point, cursor, false, vec2());
        Hold(0);
        SketchEditorPointer::OnMouseRelease(*sketch, point, vec2());
    }
    // A stroke already on the sketch, as read from a file.
    Shape2D* AddSquare(float x)
    {
        auto* stroke = new Shape2D(Tandrel::Test::Square(x, 0, 10), nullptr, true, false);
        sketch->AddChild(stroke);
        sketch->GetShapes().push_back(stroke);
        sketch->GetShapePool().push_back(stroke);
        return stroke;
    }
    static std::pair<float, float> XRange(const Shape2D& stroke)
    {
        mat3 world;
        stroke.GetWorldMatrix(world);
        float low = 1e30f;
        float high = -1e30f;
        for (const Point* point : stroke.GetPoints()) {
            const float x = world.TransformPoint2D(point->m_Position).x;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        return {low, high};
    }

    ViewControlSettings savedSettings;
    std::unique_ptr<SketchEditor> sketch = std::make_unique<SketchEditor>();
};

}  // namespace

TEST(SketchEditorPointer, TheFreePenMakesOneStrokeOfTwoOrMorePoints)
{
    struct Case {
        std::vector<vec2> points;
        size_t strokePoints;  // 0: no stroke
    };
    const Case cases[] = {
        {{vec2(0, 0)}, 0},
        {{vec2(0, 0), vec2(10, 0)}, 2},
        {{vec2(0, 0), vec2(10, 0), vec2(20, 5), vec2(30, 5)}, 4},
    };
    for (const Case& c : cases) {
        SketchPointerScene scene;
        scene.sketch->SetMode(kFreePen);
        EXPECT_EQ(scene.Stroke(c.points), 0);
        EXPECT_TRUE(scene.sketch->GetDrawnPoints().empty());
        if (c.strokePoints == 0) {
            EXPECT_TRUE(scene.sketch->GetShapes().empty()) << c.points.size();
            EXPECT_TRUE(scene.sketch->GetUndoStack().empty()) << c.points.size();
            continue;
        }
        ASSERT_EQ(scene.sketch->GetShapes().size(), 1u) << c.points.size();
        const Shape2D& stroke = *scene.sketch->GetShapes()[0];
        EXPECT_EQ(stroke.GetPoints().size(), c.strokePoints);
        EXPECT_TRUE(stroke.AreSketchPointsHidden());
        EXPECT_EQ(scene.sketch->GetUndoStack().size(), 1u);
    }
}

// Moving with the pen up draws nothing and asks for no redraw.
TEST(SketchEditorPointer, TheFreePenIgnoresMovesBeforeAPress)
{
    SketchPointerScene scene;
    scene.sketch->SetMode(kFreePen);
    int32_t cursor = 0;
    EXPECT_FALSE(SketchEditorPointer::OnMouseMove(*scene.sketch, 0, vec2(5, 5), vec2(5, 5), false, cursor));
    EXPECT_TRUE(scene.sketch->GetDrawnPoints().empty());
}

TEST(SketchEditorPointer, ThePolylinePenClosesOnItsFirstPoint)
{
    SketchPointerScene scene;
    scene.sketch->SetMode(kPolylinePen);
    for (const vec2& p : {vec2(0, 0), vec2(100, 0), vec2(100, 100)})
        scene.Click(p);
    EXPECT_EQ(scene.sketch->GetDrawnPoints().size(), 3u);
    EXPECT_TRUE(scene.sketch->GetShapes().empty());
    scene.Click(vec2(0, 0));
    ASSERT_EQ(scene.sketch->GetShapes().size(), 1u);
    EXPECT_EQ(scene.sketch->GetShapes()[0]->GetPoints().size(), 3u);
    EXPECT_EQ(scene.sketch->GetShapes()[0]->GetLines().size(), 3u);
    EXPECT_TRUE(scene.sketch->GetDrawnPoints().empty());
}

// Mirror paste turns the clipboard about the centre of all of it: the
// left square lands on the right and the other way round.
TEST(SketchEditorPointer, PasteFollowsThePointerAndMirrorsAboutTheWholeClipboard)
{
    for (const bool mirror : {false, true}) {
        SketchPointerScene scene;
        Shape2D* left = scene.AddSquare(0);
        Shape2D* right = scene.AddSquare(40);
        left->Select();
        right->Select();
        scene.sketch->Copy();
        ASSERT_EQ(scene.sketch->GetClipboard().size(), 2u);
        scene.sketch->SetMirrorPaste(mirror);
        scene.sketch->SetMode(kPasteTool);

        int32_t cursor = 0;
        EXPECT_TRUE(SketchEditorPointer::OnMouseMove(*scene.sketch, 0, vec2(125, 5), vec2(), false, cursor));
        EXPECT_NEAR(scene.sketch->GetPasteOffset().x, 100.0f, 1e-4f);
        EXPECT_NEAR(scene.sketch->GetPasteOffset().y, 0.0f, 1e-4f);
        scene.Click(vec2(125, 5));

        ASSERT_EQ(scene.sketch->GetShapes().size(), 4u) << mirror;
        const auto first = SketchPointerScene::XRange(*scene.sketch->GetShapes()[2]);
        const auto second = SketchPointerScene::XRange(*scene.sketch->GetShapes()[3]);
        EXPECT_NEAR(first.first, mirror ? 140.0f : 100.0f, 1e-3f) << mirror;
        EXPECT_NEAR(second.first, mirror ? 100.0f : 140.0f, 1e-3f) << mirror;
        EXPECT_EQ(scene.sketch->GetMode(), kSketchEdit);
        EXPECT_EQ(scene.sketch->GetUndoStack().size(), 1u);
    }
}

// The popup button on an empty place offers paste, with nothing selected.
TEST(SketchEditorPointer, APopupReleaseOpensThePasteMenu)
{
    SketchPointerScene scene;
    Shape2D* stroke = scene.AddSquare(0);
    stroke->Select();
    scene.sketch->SetMode(kFreePen);
    int32_t cursor = 0;
    SketchPointerScene::Hold(ViewControlSettings::kRightButton);
    SketchEditorPointer::OnMousePress(*scene.sketch, 0, vec2(300, 300), cursor, false, vec2());
    EXPECT_EQ(SketchEditorPointer::OnMouseRelease(*scene.sketch, vec2(300, 300), vec2(10, 10)), 2);
    EXPECT_FALSE(stroke->IsSelected());
    EXPECT_TRUE(scene.sketch->GetShapes().size() == 1u);
}

namespace {

template <class Record>
size_t SketchRecordCount(const SketchEditor& sketch)
{
    const auto& stack = sketch.GetUndoStack();
    return static_cast<size_t>(std::count_if(stack.begin(), stack.end(), [](const UnReFunction* record) {
        return dynamic_cast<const Record*>(record) != nullptr;
    }));
}

// A leader of the note from start to its free end, as the polyline pen
// leaves one.
Shape2D* AddSketchLeader(SketchPointerScene& scene, Comment* note, const vec2& start, const vec2& end)
{
    auto* leader = new Shape2D(std::vector<vec2>{start, end}, nullptr, false, false);
    leader->SetArrow(true);
    leader->SetLinkedElement(note);
    note->AddLeader(leader);
    scene.sketch->AddChild(leader);
    scene.sketch->GetShapes().push_back(leader);
    scene.sketch->GetShapePool().push_back(leader);
    return leader;
}

vec2 SketchWorldPoint(const Shape2D& stroke, size_t index)
{
    mat3 world;
    stroke.GetWorldMatrix(world);
    return world.TransformPoint2D(stroke.GetPoints()[index]->m_Position);
}

size_t SelectedPointCount(const Shape2D& stroke)
{
    return static_cast<size_t>(std::count_if(stroke.GetPoints().begin(), stroke.GetPoints().end(),
                                             [](const Point* point) { return point->m_Selected; }));
}

}  // namespace

// Pressing picks the stroke under the pointer (4 pixels, here 4 units):
// a leader only by its free end, which also hides whatever lies under the
// rest of it.
TEST(SketchEditorPointer, PickingFindsStrokesByPartOrInsideAndLeadersByTheirFreeEnd)
{
    SketchPointerScene scene;
    Comment* note = scene.sketch->CreateComment(QString(), vec2(300, 300), 40, 20, -1.0f, true);
    // The leader comes first and its start lies on the square's corner (10, 10).
    Shape2D* leader = AddSketchLeader(scene, note, vec2(10, 10), vec2(60, 10));
    Shape2D* square = scene.AddSquare(0);
    const struct {
        vec2 point;
        int32_t flags;
        Shape2D* expected;
        bool pointPicked;
    } cases[] = {
        {vec2(0, 0), 21, square, true},        // a corner
        {vec2(5, 1), 21, square, false},       // the bottom line
        {vec2(5, 5), 21, square, false},       // inside
        {vec2(5, 5), 4, nullptr, false},       // inside, lines only
        {vec2(60, 11), 21, leader, true},      // the leader's free end
        {vec2(10, 10), 21, nullptr, false},    // the leader's start covers the corner below
        {vec2(35, 10), 21, nullptr, false},    // the middle of a leader is nothing
        {vec2(200, 200), 21, nullptr, false},  // an empty place
    };
    for (const auto& c : cases) {
        Shape2D* picked = scene.sketch->Pick(c.point, 0.0f, false, c.flags, &scene.sketch->GetCamera());
        EXPECT_EQ(picked, c.expected) << c.point.x << ", " << c.point.y;
        if (picked != nullptr)
            EXPECT_EQ(picked->GetPickedPoint() != nullptr, c.pointPicked) << c.point.x << ", " << c.point.y;
    }
}

TEST(SketchEditorPointer, TheEditToolSelectsByClickAndRubberBand)
{
    SketchPointerScene scene;
    Shape2D* left = scene.AddSquare(0);
    Shape2D* right = scene.AddSquare(100);
    scene.sketch->SetMode(kSketchEdit);

    // A click inside a stroke selects all of it; one selection step.
    scene.Click(vec2(5, 5));
    EXPECT_TRUE(left->IsEntirelySelected(false));
    EXPECT_FALSE(right->IsSelected());
    EXPECT_EQ(SketchRecordCount<UnReSelection>(*scene.sketch), 1u);

    // A click on a corner selects that corner alone.
    scene.Click(vec2(100, 0));
    EXPECT_FALSE(left->IsSelected());
    EXPECT_EQ(SelectedPointCount(*right), 1u);
    EXPECT_FALSE(right->IsEntirelySelected(false));

    // A band round the left square takes all of it, without the right one.
    scene.Stroke({vec2(-20, -20), vec2(0, 0), vec2(30, 30)});
    EXPECT_TRUE(left->IsEntirelySelected(false));
    EXPECT_FALSE(right->HasSelection());
    EXPECT_FALSE(scene.sketch->IsRubberBandActive());

    // A band of no size only clears the selection.
    scene.Stroke({vec2(50, 50), vec2(50.05f, 50)});
    EXPECT_FALSE(left->HasSelection());
    EXPECT_FALSE(right->HasSelection());

    // Undo walks the selections back while no button is held.
    scene.sketch->Undo();
    EXPECT_TRUE(left->IsEntirelySelected(false));
}

TEST(SketchEditorPointer, ADragMovesTheSelectionInOneStepAndAStillDragIsAClick)
{
    SketchPointerScene scene;
    Shape2D* square = scene.AddSquare(0);
    Shape2D* other = scene.AddSquare(100);
    scene.sketch->SetMode(kSketchEdit);
    scene.Click(vec2(5, 5));
    const size_t before = scene.sketch->GetUndoStack().size();

    // Press inside, drag 30 to the right: the preview follows, the release
    // moves the stroke for good.
    int32_t cursor = 0;
    SketchPointerScene::Hold(ViewControlSettings::kLeftButton);
    SketchEditorPointer::OnMousePress(*scene.sketch, 0, vec2(5, 5), cursor, false, vec2());
    SketchEditorPointer::OnMouseMove(*scene.sketch, 0, vec2(20, 5), vec2(15, 0), true, cursor);
    SketchEditorPointer::OnMouseMove(*scene.sketch, 0, vec2(35, 5), vec2(15, 0), true, cursor);
    ASSERT_EQ(scene.sketch->GetPreviewShapes().size(), 1u);
    EXPECT_NEAR(SketchPointerScene::XRange(*scene.sketch->GetPreviewShapes()[0]).first, 30.0f, 1e-3f);
    EXPECT_NEAR(SketchPointerScene::XRange(*square).first, 0.0f, 1e-3f);
    SketchPointerScene::Hold(0);
    EXPECT_EQ(SketchEditorPointer::OnMouseRelease(*scene.sketch, vec2(35, 5), vec2()), 0);
    EXPECT_NEAR(SketchPointerScene::XRange(*square).first, 30.0f, 1e-3f);
    EXPECT_NEAR(SketchPointerScene::XRange(*other).first, 100.0f, 1e-3f);
    EXPECT_TRUE(scene.sketch->GetPreviewShapes().empty());
    EXPECT_EQ(scene.sketch->GetUndoStack().size(), before + 1);
    EXPECT_EQ(SketchRecordCount<UnReTranslation>(*scene.sketch), 1u);

    scene.sketch->Undo();
    EXPECT_NEAR(SketchPointerScene::XRange(*square).first, 0.0f, 1e-3f);
    scene.sketch->Redo();
    EXPECT_NEAR(SketchPointerScene::XRange(*square).first, 30.0f, 1e-3f);

    // Back where it started: a click on the other square, no move.
    scene.Stroke({vec2(105, 5), vec2(120, 5), vec2(105, 5)});
    EXPECT_EQ(SketchRecordCount<UnReTranslation>(*scene.sketch), 1u);
    EXPECT_TRUE(other->IsEntirelySelected(false));
    EXPECT_FALSE(square->IsSelected());
    EXPECT_NEAR(SketchPointerScene::XRange(*other).first, 100.0f, 1e-3f);
}

// A leader's free end dragged back into its note records nothing; dragged
// elsewhere the whole leader moves.
TEST(SketchEditorPointer, ALeaderEndReleasedInsideTheCurrentNoteIsNotMoved)
{
    SketchPointerScene scene;
    Comment* note = scene.sketch->CreateComment(QString(), vec2(200, 100), 40, 20, -1.0f, true);
    note->Relayout(scene.sketch->GetCamera());
    Shape2D* leader = AddSketchLeader(scene, note, vec2(100, 90), vec2(150, 90));
    scene.sketch->SetMode(kSketchEdit);
    const struct {
        vec2 to;
        bool moves;
    } cases[] = {{vec2(220, 90), false}, {vec2(170, 50), true}};
    for (const auto& c : cases) {
        const vec2 from = SketchWorldPoint(*leader, 1);
        const size_t before = scene.sketch->GetUndoStack().size();
        scene.sketch->SetCurrentComment(note);
        scene.Stroke({from, (from + c.to) * 0.5f, c.to});
        const vec2 end = SketchWorldPoint(*leader, 1);
        const vec2 expected = c.moves ? c.to : from;
        EXPECT_NEAR(end.x, expected.x, 1e-3f) << c.to.x;
        EXPECT_NEAR(end.y, expected.y, 1e-3f) << c.to.x;
        EXPECT_EQ(SketchRecordCount<UnReTranslation>(*scene.sketch), c.moves ? 1u : 0u) << c.to.x;
        EXPECT_LE(scene.sketch->GetUndoStack().size(), before + 2) << c.to.x;
    }
}

TEST(SketchEditorPointer, TheCurvePointToolAddsAPointOnALineAndSelectsPoints)
{
    SketchPointerScene scene;
    auto* stroke = new Shape2D(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 50)}, nullptr, false, false);
    scene.sketch->AddChild(stroke);
    scene.sketch->GetShapes().push_back(stroke);
    scene.sketch->GetShapePool().push_back(stroke);
    scene.sketch->SetMode(kCurvePointTool);

    // A press on a line puts a control point there, one step.
    scene.Click(vec2(40, 1));
    ASSERT_EQ(SketchRecordCount<UnReAddCubicControlPoint>(*scene.sketch), 1u);
    ASSERT_EQ(stroke->GetLines().size(), 2u);
    const Line* first = stroke->GetLines()[0];
    ASSERT_EQ(first->m_ControlPointList.size(), 1u);
    EXPECT_TRUE(first->IsCurve());
    // The click's release may add a selection step above it.
    while (scene.sketch->GetCurrentStackPosition() >= 0)
        scene.sketch->Undo();
    EXPECT_TRUE(first->m_ControlPointList.empty());
    EXPECT_FALSE(first->IsCurve());

    // A press on an end point selects it alone.
    scene.Click(vec2(100, 50));
    EXPECT_EQ(SelectedPointCount(*stroke), 1u);
    EXPECT_TRUE(stroke->GetPoints().back()->m_Selected);
}

// The curve-point tool drags a corner freely, with Shift along the nearest
// axis or diagonal, with Control along the corner's own edges. On the grid
// the press is taken to the picked corner and the drag goes in grid steps.
TEST(SketchEditorPointer, TheCurvePointToolConstrainsAndSnapsCornerDrags)
{
    struct Case {
        const char* name;
        int32_t keys;
        bool grid;
        vec2 press;
        vec2 to;
        vec2 expected;
    };
    const int32_t shift = ViewControlSettings::kShiftMask;
    const int32_t control = ViewControlSettings::kCtrlMask;
    const Case cases[] = {
        {"free", 0, false, vec2(100, 0), vec2(110, 40), vec2(110, 40)},
        {"shift", shift, false, vec2(100, 0), vec2(110, 40), vec2(100, 40)},
        // The corner's edge towards (130, 60) is nearer than its bottom edge.
        {"control", control, false, vec2(100, 0), vec2(110, 40), vec2(118, 36)},
        {"grid", 0, true, vec2(101, 1), vec2(113, 37), vec2(110, 40)},
        {"grid with shift", shift, true, vec2(101, 1), vec2(103, 37), vec2(100, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SketchPointerScene scene;
        auto* stroke =
            new Shape2D(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(130, 60)}, nullptr, false, false);
        scene.sketch->AddChild(stroke);
        scene.sketch->GetShapes().push_back(stroke);
        scene.sketch->GetShapePool().push_back(stroke);
        scene.sketch->SetMode(kCurvePointTool);
        scene.sketch->SetGridActive(c.grid);

        scene.Stroke({c.press, (c.press + c.to) * 0.5f, c.to}, c.keys);
        const vec2 moved = SketchWorldPoint(*stroke, 1);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-2f);
        EXPECT_NEAR(moved.y, c.expected.y, 1e-2f);
        const vec2 first = SketchWorldPoint(*stroke, 0);
        EXPECT_NEAR(first.x, 0.0f, 1e-3f);
        EXPECT_NEAR(first.y, 0.0f, 1e-3f);
        EXPECT_EQ(SketchRecordCount<UnReTranslation>(*scene.sketch), 1u);
        scene.sketch->Undo();
        const vec2 back = SketchWorldPoint(*stroke, 1);
        EXPECT_NEAR(back.x, 100.0f, 1e-3f);
        EXPECT_NEAR(back.y, 0.0f, 1e-3f);
    }
}

// What the context menu offers follows what lies under the pointer.
TEST(SketchEditorPointer, ThePopupMenuFollowsWhatIsUnderThePointer)
{
    const struct {
        const char* what;
        int32_t tool;
        vec2 at;
        int32_t kind;
    } cases[] = {
        {"empty place", kSketchEdit, vec2(300, 300), 2},
        {"inside a stroke", kSketchEdit, vec2(5, 5), 17},
        {"a corner", kSketchEdit, vec2(10, 10), 18},
        {"a line", kSketchEdit, vec2(5, 0.5f), 19},
        {"a corner, curve-point tool", kCurvePointTool, vec2(10, 10), 0},
        {"the free pen", kFreePen, vec2(5, 5), 2},
    };
    for (const auto& c : cases) {
        SketchPointerScene scene;
        scene.AddSquare(0);
        scene.sketch->SetMode(c.tool);
        int32_t cursor = 0;
        SketchPointerScene::Hold(ViewControlSettings::kRightButton);
        SketchEditorPointer::OnMousePress(*scene.sketch, 0, c.at, cursor, false, vec2());
        EXPECT_EQ(SketchEditorPointer::OnMouseRelease(*scene.sketch, c.at, vec2(10, 10)), c.kind) << c.what;
    }
}
