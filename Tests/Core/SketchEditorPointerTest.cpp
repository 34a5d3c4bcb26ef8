// The sketch tools under the pointer, as the 3D window passes its events.
#include "PatternEditor/SketchEditorPointer.h"

#include "PatternEditor/SketchEditor.h"

#include "Ingredient/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Point.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"
#include "Shape2DTestSupport.h"
#include "Support/UsualViewBindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int32_t kPasteTool = 17;
constexpr int32_t kPolylinePen = 22;
constexpr int32_t kFreePen = 23;
// No test sets this mode; the paste test expects GetMode() to report it once the paste is done.
constexpr int32_t kSketchEdit = 25;

// A sketch under the document's root with a 1000-pixel view of 500 units,
// and the usual bindings (popup: right button; panning: middle button;
// zoom: Alt with the right button), put back afterwards.
class SketchPointerScene {
public:
    // Saves the view settings before overwriting them, since the Library is shared by the whole
    // test program. If the Library has no settings, nothing is saved and the destructor puts
    // nothing back.
    SketchPointerScene()
    {
        if (ViewControlSettings* settings = Library::Instance().GetViewControlSettings()) {
            savedSettings = *settings;
            Tandrel::Test::ApplyUsualViewBindings(*settings);
        }
        sketch->m_Camera.SetViewportRect(0, 0, 1000, 1000);
        sketch->m_Camera.SetOrthoWidth(500.0f);
        // The root gets a plain pointer while the unique_ptr keeps ownership, so the destructor
        // has to detach the sketch again.
        Library::Instance().GetSceneRoot().AddChild(sketch.get());
        Library::Instance().UnselectAll();
        Hold(0);
    }
    // The body runs before the members are destroyed, so the sketch leaves the root while it still
    // exists. Without RemoveChild the root would keep a pointer to a freed sketch.
    ~SketchPointerScene()
    {
        Hold(0);
        if (ViewControlSettings* settings = Library::Instance().GetViewControlSettings())
            *settings = savedSettings;
        Library::Instance().GetSceneRoot().RemoveChild(sketch.get());
    }
    SketchPointerScene(const SketchPointerScene&) = delete;
    SketchPointerScene& operator=(const SketchPointerScene&) = delete;

    // The handlers learn the held button from the Library: a left and a right press below pass the
    // same arguments apart from the point. So this must be called before the press it is meant
    // for. It also clears the modifier keys, so no earlier key state changes which binding
    // matches.
    static void Hold(int32_t buttons)
    {
        Library::Instance().SetCurrentModifierKeys(0);
        Library::Instance().SetCurrentMouseButtons(buttons);
    }
    // A left-button press, moves with the button held, and the release.
    int32_t Stroke(const std::vector<vec2>& points)
    {
        // The list must not be empty, because front() and back() are read unconditionally. With
        // one point the loop is skipped, leaving a press and a release on the same spot.
        int32_t cursor = 0;
        Hold(ViewControlSettings::kLeftButton);
        SketchEditorPointer::OnMousePress(*sketch, 0, points.front(), cursor, false, vec2());
        for (size_t i = 1; i < points.size(); ++i)
            SketchEditorPointer::OnMouseMove(*sketch, 0, points[i], points[i] - points[i - 1], true, cursor);
        // The button is up before the release is passed on, so the handler sees no button held at
        // that moment.
        Hold(0);
        return SketchEditorPointer::OnMouseRelease(*sketch, points.back(), vec2());
    }
    // A press and release at one point with no move between them, which is how the polyline and
    // paste tests place things.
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
        // The square spans x to x + 10 and 0 to 10. It is entered by hand as a child, in the shape
        // list and in the pool, without going through a tool, so the undo counts in the tests
        // reflect the tool's work.
        auto* stroke = new Shape2D(Tandrel::Test::Square(x, 0, 10), nullptr, true, false);
        sketch->AddChild(stroke);
        sketch->GetShapes().push_back(stroke);
        sketch->GetShapePool().push_back(stroke);
        return stroke;
    }
    // Lowest and highest x of the stroke in world space. The points go through the world matrix,
    // so the result holds whether a paste moved the points or the matrix. A stroke with no points
    // gives back the starting values, low above high.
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
        // A new scene for each case, so the shape and undo counts start from zero.
        SketchPointerScene scene;
        scene.sketch->SetMode(kFreePen);
        EXPECT_EQ(scene.Stroke(c.points), 0);
        // The points collected while drawing are cleared on release even when they were too few
        // for a stroke.
        EXPECT_TRUE(scene.sketch->m_DrawnPoints.empty());
        if (c.strokePoints == 0) {
            EXPECT_TRUE(scene.sketch->GetShapes().empty()) << c.points.size();
            // A press without a move must not leave an undo step that would undo nothing.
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
    EXPECT_TRUE(scene.sketch->m_DrawnPoints.empty());
}

// Three clicks only collect points. The fourth, on the first point, ends the outline without
// adding a point, so three points remain with three lines, the last joining (100, 100) back to (0,
// 0). An open outline would have two lines.
TEST(SketchEditorPointer, ThePolylinePenClosesOnItsFirstPoint)
{
    SketchPointerScene scene;
    scene.sketch->SetMode(kPolylinePen);
    for (const vec2& p : {vec2(0, 0), vec2(100, 0), vec2(100, 100)})
        scene.Click(p);
    EXPECT_EQ(scene.sketch->m_DrawnPoints.size(), 3u);
    EXPECT_TRUE(scene.sketch->GetShapes().empty());
    scene.Click(vec2(0, 0));
    ASSERT_EQ(scene.sketch->GetShapes().size(), 1u);
    EXPECT_EQ(scene.sketch->GetShapes()[0]->GetPoints().size(), 3u);
    EXPECT_EQ(scene.sketch->GetShapes()[0]->GetLines().size(), 3u);
    EXPECT_TRUE(scene.sketch->m_DrawnPoints.empty());
}

// Mirror paste turns the clipboard about the centre of all of it: the
// left square lands on the right and the other way round.
TEST(SketchEditorPointer, PasteFollowsThePointerAndMirrorsAboutTheWholeClipboard)
{
    for (const bool mirror : {false, true}) {
        SketchPointerScene scene;
        Shape2D* left = scene.AddSquare(0);
        Shape2D* right = scene.AddSquare(40);
        // Both strokes are selected before Copy, so the clipboard holds two and has a common
        // centre that differs from the centre of either.
        left->Select();
        right->Select();
        scene.sketch->Copy();
        ASSERT_EQ(scene.sketch->GetClipboard().size(), 2u);
        scene.sketch->m_MirrorPaste = mirror;
        scene.sketch->SetMode(kPasteTool);

        int32_t cursor = 0;
        // The squares cover x 0 to 50 and y 0 to 10, so their centre is (25, 5). Moving the
        // pointer to (125, 5) therefore gives an offset of (100, 0).
        EXPECT_TRUE(SketchEditorPointer::OnMouseMove(*scene.sketch, 0, vec2(125, 5), vec2(), false, cursor));
        EXPECT_NEAR(scene.sketch->m_PasteOffset.x, 100.0f, 1e-4f);
        EXPECT_NEAR(scene.sketch->m_PasteOffset.y, 0.0f, 1e-4f);
        scene.Click(vec2(125, 5));

        ASSERT_EQ(scene.sketch->GetShapes().size(), 4u) << mirror;
        // The originals stay at indexes 0 and 1, and the pasted strokes follow in clipboard order.
        const auto first = SketchPointerScene::XRange(*scene.sketch->GetShapes()[2]);
        const auto second = SketchPointerScene::XRange(*scene.sketch->GetShapes()[3]);
        // Mirroring about x = 25 maps 0..10 to 40..50, and the offset brings it to 140..150. The
        // other square goes from 40..50 to 0..10 and ends at 100..110. Unmirrored, they start at
        // 100 and 140.
        EXPECT_NEAR(first.first, mirror ? 140.0f : 100.0f, 1e-3f) << mirror;
        EXPECT_NEAR(second.first, mirror ? 100.0f : 140.0f, 1e-3f) << mirror;
        EXPECT_EQ(scene.sketch->GetMode(), kSketchEdit);
        // Both strokes are pasted as a single undo step.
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
    // (300, 300) is far from the square at 0 to 10, so the press hits nothing.
    SketchEditorPointer::OnMousePress(*scene.sketch, 0, vec2(300, 300), cursor, false, vec2());
    // Returns 2 here, where the free pen's release after a left-button stroke returns 0.
    EXPECT_EQ(SketchEditorPointer::OnMouseRelease(*scene.sketch, vec2(300, 300), vec2(10, 10)), 2);
    EXPECT_FALSE(stroke->IsSelected());
    // The pen is the current tool, yet the right button must not draw, so the square is still the
    // only stroke.
    EXPECT_TRUE(scene.sketch->GetShapes().size() == 1u);
}
