/*
 * Sends mouse and key events to the 2D pattern window and checks the prompts, patterns, seams,
 * cursors and undo records that result. The usual path is to show the window, fix the scale, draw
 * patterns, choose a tool through its action and slot, and then press, move and release at pixels
 * computed from pattern positions. The order matters: pixel positions depend on the camera, so the
 * scale comes before them, and the answers in window.prompts must be set before the event that
 * opens a dialog. An unset answer is a cancel. Mouse button state lives in the shared Library, so
 * several tests check that it ends at 0.
 */
#include "EventCounter.h"
#include "HostCloth.h"
#include "HostEvents.h"
#include "HostTestWindow.h"
#include "ViewHost/ViewCursor.h"

#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Width and height of a pattern's outline.
vec2 Extent2D(const Pattern& pattern)
{
    // The bounds start inside out, so the first point replaces both. A pattern without points
    // would give a huge negative size. Only points count, in the pattern's own coordinates;
    // neither its world matrix nor the bulge of a curve between two points is included.
    vec2 low(1e30f, 1e30f);
    vec2 high(-1e30f, -1e30f);
    for (const Point* point : pattern.GetPoints()) {
        low = vec2(std::min(low.x, point->m_Position.x), std::min(low.y, point->m_Position.y));
        high = vec2(std::max(high.x, point->m_Position.x), std::max(high.y, point->m_Position.y));
    }
    return high - low;
}

// The pattern window shows millimetresPerPixel mm in each pixel.
void Scale2D(HostTestWindow& window, float millimetresPerPixel)
{
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // The camera takes half of the visible width, hence the factor 0.5: at 4 mm per pixel the
    // whole window shows 4 * kSize2D mm.
    editor->GetCamera().SetOrthoWidth(0.5f * HostTestWindow::kSize2D * millimetresPerPixel);
    // Grid and snapping could pull a position away from the pixel it was sent to, and the expected
    // sizes would no longer follow from the drag.
    editor->SetGridActive(false);
    editor->SetSnappingActive(false);
}

// A pattern under the whole window, for the tools that draw inside one.
void InnerToolBase2D(HostTestWindow& window)
{
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // Reads the window's corners through the present camera, so Scale2D has to run first. Pixel
    // (0, 0) is the top left, so a.y is the upper edge and b.y the lower one; the corners are then
    // listed counterclockwise from the bottom left.
    const vec2 a = window.Scene2D()->ToWorld(QPointF(0, 0), false);
    const vec2 b = window.Scene2D()->ToWorld(QPointF(HostTestWindow::kSize2D, HostTestWindow::kSize2D), false);
    editor->CreateDrawnPattern({vec2(a.x, b.y), vec2(b.x, b.y), vec2(b.x, a.y), vec2(a.x, a.y)}, {0, 0, 0, 0});
}

void ChooseTool2D(HostTestWindow& window, const char* action, void (QtView2D::*slot)())
{
    // The action must be on before the slot runs, because the tool slots do nothing while their
    // action is unchecked.
    window.AddAction(QString::fromLatin1(action), true);
    (window.Scene2D()->*slot)();
}

void Drag2D(HostTestWindow& window, const QPoint& from, const QPoint& to)
{
    // Goes through the midpoint so that the tool sees a move before the final one. With equal ends
    // the pointer never leaves the spot, and the drag amounts to a plain click.
    Press(window.Viewport2D(), from);
    Move(window.Viewport2D(), (from + to) / 2, Qt::LeftButton);
    Move(window.Viewport2D(), to, Qt::LeftButton);
    Release(window.Viewport2D(), to);
}

}  // namespace

TEST(QtView2DInput, ARectangleClickAsksForItsSize)
{
    struct Case {
        const char* action;
        void (QtView2D::*slot)();
        float offered;
        bool inner;
    };
    // The offered sizes are fixed per tool, 500 for a pattern and 100 for an inner rectangle.
    for (const Case& c : {Case{"action_CreateRectanglePattern", &QtView2D::OnCreateRectanglePattern, 500.0f, false},
                          Case{"action_CreateInnerRectangle", &QtView2D::OnCreateInnerRectangle, 100.0f, true}}) {
        SCOPED_TRACE(c.action);
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 4.0f);
        if (c.inner)
            InnerToolBase2D(window);
        ChooseTool2D(window, c.action, c.slot);
        // The dialog is answered during the drag below, so the answer has to be in place before it
        // starts.
        window.prompts.rectangle = std::make_pair(300.0f, 200.0f);
        // A drag of one pixel across and many down is still a click.
        Drag2D(window, QPoint(130, 60), QPoint(130, 200));
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("rectangle"));
        // The drag is 140 pixels high, which is 560 mm at this scale. The offer is still the
        // tool's own size, so the drag has no influence on it.
        EXPECT_EQ(window.prompts.offers[0].first, c.offered);
        EXPECT_EQ(window.prompts.offers[0].second, c.offered);
        // In the inner case the collected pattern would be the base under the window, not the
        // rectangle, so its size says nothing here.
        if (!c.inner) {
            const std::vector<Pattern*> patterns = window.Scene2D()->GetEditor()->CollectPatterns();
            ASSERT_EQ(patterns.size(), 1u);
            EXPECT_NEAR(Extent2D(*patterns[0]).x, 300.0f, 0.01f);
            EXPECT_NEAR(Extent2D(*patterns[0]).y, 200.0f, 0.01f);
        }
    }
}

TEST(QtView2DInput, ACancelledRectangleDialogDropsTheDrawing)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Scale2D(window, 4.0f);
    ChooseTool2D(window, "action_CreateRectanglePattern", &QtView2D::OnCreateRectanglePattern);
    // No rectangle answer is set, so the dialog this click opens is cancelled.
    Drag2D(window, QPoint(130, 130), QPoint(130, 130));
    EXPECT_EQ(window.prompts.offers.size(), 1u);
    EXPECT_TRUE(window.Scene2D()->GetEditor()->CollectPatterns().empty());
    // Left-over points would count as an operation still under way, as in the Control+A test
    // below.
    EXPECT_TRUE(window.Scene2D()->GetEditor()->GetDrawnPoints().empty());
}

TEST(QtView2DInput, ACircleDragOfTwoAsksAndLongerDrawsItsRadius)
{
    {
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        // Both halves drag the same two pixels; only the scale differs. Here that is 2.0 mm, which
        // still asks, while 2.01 mm in the second half is enough to draw. The limit is therefore
        // measured in pattern units, not in pixels.
        Scale2D(window, 1.0f);
        ChooseTool2D(window, "actionCreate_Circle_Pattern", &QtView2D::OnCreateCirclePattern);
        window.prompts.diameter = 60.0f;
        Drag2D(window, QPoint(130, 130), QPoint(132, 130));
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        // The offer is the tool's own 20, not the 2 mm that were dragged.
        EXPECT_EQ(window.prompts.offers[0].first, 20.0f);
        const std::vector<Pattern*> patterns = window.Scene2D()->GetEditor()->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        // The dialog takes the diameter.
        EXPECT_NEAR(Extent2D(*patterns[0]).x, 60.0f, 0.5f);
    }
    {
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.005f);
        ChooseTool2D(window, "actionCreate_Circle_Pattern", &QtView2D::OnCreateCirclePattern);
        Drag2D(window, QPoint(130, 130), QPoint(132, 130));
        EXPECT_TRUE(window.prompts.offers.empty());
        const std::vector<Pattern*> patterns = window.Scene2D()->GetEditor()->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        // The drag length is the radius: 2 pixels at 1.005 mm make 2.01 mm, so the circle is 4.02
        // mm wide.
        EXPECT_NEAR(Extent2D(*patterns[0]).x, 2.0f * 2.01f, 0.02f);
    }
}

TEST(QtView2DInput, AnInnerCircleClickOffersFive)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Scale2D(window, 1.0f);
    // The inner circle tool draws inside a pattern, so one is laid under the window after the
    // scale is set and before the tool is chosen.
    InnerToolBase2D(window);
    ChooseTool2D(window, "actionCreate_Inner_Circle", &QtView2D::OnCreateInnerCircle);
    Drag2D(window, QPoint(130, 130), QPoint(130, 130));
    ASSERT_EQ(window.prompts.offers.size(), 1u);
    // The inner tool offers 5 where the pattern circle offers 20. The dialog is left unanswered,
    // as only the offer matters here.
    EXPECT_EQ(window.prompts.offers[0].first, 5.0f);
}

TEST(QtView2DInput, AContextMenuOpensOnlyWhenTheHeldButtonsMatchThePress)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QWidget* view = window.Viewport2D();
    // A right press and release at one spot with no other button down is the plain case that opens
    // a menu.
    Press(view, QPoint(130, 130), Qt::RightButton);
    Release(view, QPoint(130, 130), Qt::RightButton);
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(window.menus[0], 1);

    // The left button still down at the release: another combination.
    Press(view, QPoint(130, 130), Qt::RightButton);
    // The last argument names the button already held, so the left press arrives while the right
    // one is down.
    Press(view, QPoint(130, 130), Qt::LeftButton, Qt::RightButton);
    Release(view, QPoint(130, 130), Qt::RightButton, Qt::LeftButton);
    // Still the single menu from the first click; the mixed release added none.
    EXPECT_EQ(window.menus.size(), 1u);
    Release(view, QPoint(130, 130), Qt::LeftButton);
    // The state returns to 0 only if each of the mixed presses and releases was followed. The
    // Library outlives this window, so a button left over would carry into later tests.
    EXPECT_EQ(Library::Instance().GetCurrentMouseButtons(), 0);
}

TEST(QtView2DInput, ControlAWithAnOperationPendingChangesNothing)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Scale2D(window, 4.0f);
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // There must be a pattern to select, or the first Control+A would prove nothing by changing
    // nothing.
    editor->CreateDrawnPattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, {0, 0, 0, 0});
    ASSERT_EQ(editor->CollectPatterns().size(), 1u);
    Library::Instance().UnselectAll();
    ChooseTool2D(window, "action_PatternCreate", &QtView2D::OnPatternCreate);
    // The first corner of a polygon: an operation under way.
    Press(window.Viewport2D(), QPoint(20, 20));
    Release(window.Viewport2D(), QPoint(20, 20));
    ASSERT_FALSE(editor->GetDrawnPoints().empty());
    // The baseline is taken with the polygon already begun, so that only what the keys do is
    // measured.
    const int records = editor->GetCurrentStackPosition();
    window.Widget2D()->GetGraphicsView()->setFocus();
    QTest::keyClick(window.Viewport2D(), Qt::Key_A, Qt::ControlModifier);
    // Both halves matter: the pattern is not selected, and no empty record is added to the undo
    // stack either.
    EXPECT_FALSE(editor->CollectPatterns()[0]->IsSelected());
    EXPECT_EQ(editor->GetCurrentStackPosition(), records);

    // With nothing pending it selects every pattern, as one record.
    QTest::keyClick(window.Viewport2D(), Qt::Key_Escape);
    // Escape has to drop the begun polygon first; otherwise the next Control+A would be ignored
    // for the same reason as the one before.
    ASSERT_TRUE(editor->GetDrawnPoints().empty());
    QTest::keyClick(window.Viewport2D(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(editor->CollectPatterns()[0]->IsSelected());
    // The one extra record is the selection's, which also shows that Escape recorded nothing.
    EXPECT_EQ(editor->GetCurrentStackPosition(), records + 1);
}

namespace {

// The window pixel over a pattern point.
QPoint Pixel2D(HostTestWindow& window, const vec2& point)
{
    // The camera must already have its final scale, since the result is only good for the view as
    // it is now.
    vec2 pixel;
    window.Scene2D()->GetEditor()->GetCamera().WorldToWindow(pixel, point);
    // The camera counts y from the bottom and Qt from the top, hence the subtraction. Rounding to
    // whole pixels can shift a point by half a pixel, or 0.5 mm at 1 mm per pixel, which is why
    // lengths made with the mouse are compared with a tolerance.
    return QPoint(static_cast<int>(std::lround(pixel.x)),
                  static_cast<int>(std::lround(HostTestWindow::kSize2D - pixel.y)));
}

// Whether the pattern has an outline point at the world position.
bool HasPointAt(const Pattern& pattern, const vec2& world)
{
    // Outline points are stored in the pattern's coordinates, so each is taken through the world
    // matrix. A distance below 0.05 counts as the same place.
    mat3 matrix;
    pattern.GetWorldMatrix(matrix);
    return std::any_of(pattern.GetPoints().begin(), pattern.GetPoints().end(), [&](const Point* point) {
        return (matrix.TransformPoint2D(point->m_Position) - world).Length() < 0.05f;
    });
}

// Width and height of a pattern's outline in the window's coordinates.
vec2 WorldExtent2D(const Pattern& pattern)
{
    // Unlike Extent2D this applies the world matrix to each point, so a scale counts whether it
    // sits in the points or in the matrix.
    mat3 world;
    pattern.GetWorldMatrix(world);
    vec2 low(1e30f, 1e30f);
    vec2 high(-1e30f, -1e30f);
    for (const Point* point : pattern.GetPoints()) {
        const vec2 p = world.TransformPoint2D(point->m_Position);
        low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    return high - low;
}

}  // namespace

TEST(QtView2DInput, ATypedDistanceEndsADragOfACorner)
{
    struct Case {
        std::optional<float> typed;
        float endX;
    };
    // The corner starts at x = 100. A typed 30 ends it at 130, measured from where the drag began
    // and not from where the pointer is. A cancel puts it back at 100.
    for (const Case& c : {Case{30.0f, 130.0f}, Case{std::nullopt, 100.0f}}) {
        // The trace shows -1 for the cancelled case, as there is no typed value to print.
        SCOPED_TRACE(c.typed.value_or(-1.0f));
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.0f);
        PatternEditor* editor = window.Scene2D()->GetEditor();
        editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
        Library::Instance().UnselectAll();
        editor->SetEditMode(PatternEditor::ModeEditPattern);
        window.prompts.distance = c.typed;
        RightClickDuringDrag(window.Viewport2D(), Pixel2D(window, vec2(100, 100)));
        // Asserted rather than expected, because the lines below index the first offer.
        ASSERT_FALSE(window.prompts.offers.empty());
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("distance"));
        // The offer is the distance dragged so far, about 10 mm at this scale.
        EXPECT_NEAR(window.prompts.offers[0].second, 10.0f, 0.01f);
        const std::vector<Pattern*> patterns = editor->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        EXPECT_TRUE(HasPointAt(*patterns[0], vec2(c.endX, 100.0f)));
        // The dialog opened in the middle of a drag with a button down; the state must not stay
        // stuck at that press.
        EXPECT_EQ(Library::Instance().GetCurrentMouseButtons(), 0);
    }
}

TEST(QtView2DInput, ARightClickOnALineInTheAddPointToolSplitsItAtTheTypedLength)
{
    struct Case {
        std::optional<std::pair<float, float>> answer;
        size_t points;
        vec2 split;
    };
    // The clicked spot is the middle, but the typed 50 wins: the new point lands at x = -100 + 50
    // = -50. In the cancelled case the same position is given as the place where no point may
    // appear.
    for (const Case& c : {Case{std::make_pair(50.0f, 150.0f), 5u, vec2(-50, -100)},
                          Case{std::nullopt, 4u, vec2(-50, -100)}}) {
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.0f);
        PatternEditor* editor = window.Scene2D()->GetEditor();
        editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
        window.AddAction(QStringLiteral("action_PointAdd"), true);
        window.Scene2D()->OnPointAdd();
        window.prompts.lineLengths = c.answer;
        const QPoint middle = Pixel2D(window, vec2(0, -100));
        // The pointer is moved onto the line before the button goes down, as it would be by hand.
        Move(window.Viewport2D(), middle);
        Press(window.Viewport2D(), middle, Qt::RightButton);
        Release(window.Viewport2D(), middle, Qt::RightButton);
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("line lengths"));
        // The 200 mm line is clicked at its middle, so both parts are about 100. One pixel is 1
        // mm, hence the tolerance.
        EXPECT_NEAR(window.prompts.offers[0].first, 100.0f, 1.0f);
        EXPECT_NEAR(window.prompts.offers[0].second, 100.0f, 1.0f);
        const std::vector<Pattern*> patterns = editor->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        EXPECT_EQ(patterns[0]->GetPoints().size(), c.points);
        // One check serves both cases: the point exists exactly when an answer was given.
        EXPECT_EQ(HasPointAt(*patterns[0], c.split), c.answer.has_value());
    }
}

TEST(QtView2DInput, ARightClickDuringAHandleDragOfTheTransformToolScalesByTheTypedPercent)
{
    struct Case {
        std::optional<std::pair<float, float>> answer;
        float width;
    };
    // The answer is a percentage for width and one for height. 200 and 100 turn the 200 mm square
    // into 400 by 200; a cancel leaves it 200 by 200.
    for (const Case& c : {Case{std::make_pair(200.0f, 100.0f), 400.0f}, Case{std::nullopt, 200.0f}}) {
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.0f);
        PatternEditor* editor = window.Scene2D()->GetEditor();
        editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
        Pattern* square = editor->CollectPatterns().front();
        window.AddAction(QStringLiteral("action_TransformShape"), true);
        window.Scene2D()->OnTransformShape();
        QWidget* view = window.Viewport2D();
        // A click inside the square selects it, since the transform handles belong to the
        // selection.
        Press(view, Pixel2D(window, vec2(0, 0)));
        Release(view, Pixel2D(window, vec2(0, 0)));
        ASSERT_TRUE(square->IsSelected());
        std::vector<Shape2D*> selected{square};
        // The bounds are filled in from the selection so that the handle positions can be read for
        // the square just picked.
        editor->GetSelectionBounds().SetFromShapes(selected);
        // The handle in the middle of the right side.
        const auto handles = editor->GetSelectionBounds().GetHandlePositions(&editor->GetCamera());
        vec2 side = handles[0];
        // Takes the handle farthest to the right and, among those within 1 mm of each other in x,
        // the one nearest to y = 0. Of handles at (100, 100), (100, 0) and (100, -100) it keeps
        // (100, 0). The loop ends before the rotation handle, which must not be chosen.
        for (size_t i = 0; i < BoundingRectangle::kRotationHandle; ++i) {
            if (handles[i].x > side.x + 1.0f ||
                (std::fabs(handles[i].x - side.x) <= 1.0f && std::fabs(handles[i].y) < std::fabs(side.y)))
                side = handles[i];
        }
        window.prompts.scalePercent = c.answer;
        const QPoint handle = Pixel2D(window, side);
        // The pointer rests on the handle before the drag begins there.
        Move(view, handle);
        RightClickDuringDrag(view, handle);
        ASSERT_FALSE(window.prompts.offers.empty());
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("scale"));
        EXPECT_TRUE(window.prompts.offers[0].title.isEmpty());
        // Measured in world coordinates, because the scaling is judged by what the window shows.
        EXPECT_NEAR(WorldExtent2D(*square).x, c.width, 0.5f);
        EXPECT_NEAR(WorldExtent2D(*square).y, 200.0f, 0.5f);
    }
}

namespace {

// Two 100 mm squares side by side; the first one's right side is sewn to
// the second one's left side when sewn is set.
struct SeamSquares {
    // The pointers only refer to objects kept by the editor, so they are valid no longer than its
    // window. The seam stays null for squares that are not sewn.
    Pattern* left = nullptr;
    Pattern* right = nullptr;
    SeamLinePair* seam = nullptr;
};

// Draws the two squares and clears the selection, so what is selected later comes from the test's
// own input. It relies on CollectPatterns returning the squares in drawing order and on the editor
// being empty beforehand.
SeamSquares MakeSeamSquares(PatternEditor& editor, bool sewn)
{
    editor.CreateDrawnPattern({vec2(-110, -50), vec2(-10, -50), vec2(-10, 50), vec2(-110, 50)}, {0, 0, 0, 0});
    editor.CreateDrawnPattern({vec2(10, -50), vec2(110, -50), vec2(110, 50), vec2(10, 50)}, {0, 0, 0, 0});
    const std::vector<Pattern*> patterns = editor.CollectPatterns();
    SeamSquares squares{patterns.at(0), patterns.at(1), nullptr};
    Library::Instance().UnselectAll();
    if (!sewn)
        return squares;
    // The window's teardown deletes the pair with the editor's garment.
    squares.seam = new SeamLinePair();
    Line* a = squares.left->GetLines()[1];
    Line* b = squares.right->GetLines()[3];
    squares.seam->m_SideA.ParametricLine::Set(squares.left, a, a, 0.0f, 1.0f, true);
    squares.seam->m_SideB.ParametricLine::Set(squares.right, b, b, 1.0f, 0.0f, false);
    // Added to the list directly and not through AddSeamLinePairs, so the seam is there without a
    // sewing tool having worked on it.
    editor.GetSeamLinePairs().push_back(squares.seam);
    return squares;
}

}  // namespace

TEST(QtView2DInput, ControlAInTheSewingToolsSelectsEverySeamLinePair)
{
    struct Case {
        const char* action;
        void (QtView2D::*slot)();
    };
    // The same key must act alike in all three sewing tools, so each one gets a fresh window and a
    // fresh seam.
    const Case cases[] = {{"action_SeamAdd", &QtView2D::OnSegmentSewing},
                          {"actionFree_Sewing", &QtView2D::OnFreeSewing},
                          {"action_SeamModify", &QtView2D::OnSeamModify}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        PatternEditor* editor = window.Scene2D()->GetEditor();
        const SeamSquares squares = MakeSeamSquares(*editor, true);
        ChooseTool2D(window, c.action, c.slot);
        // Counted after the squares and the tool are set up, so only the key press can add to it.
        const int records = editor->GetCurrentStackPosition();
        window.Widget2D()->GetGraphicsView()->setFocus();
        QTest::keyClick(window.Viewport2D(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(squares.seam->IsSelected());
        // In these tools the key selects seams in place of patterns, so both squares must stay
        // unselected.
        EXPECT_FALSE(squares.left->IsSelected());
        EXPECT_FALSE(squares.right->IsSelected());
        EXPECT_EQ(editor->GetCurrentStackPosition(), records + 1);
    }
}

// In the cloth-vertex tools the tool hears the keys itself: Shift and
// Control turn its cursor at once, not at the next move of the pointer.
// A release of the mouse that ends its box redraws both windows.
TEST(QtView2DInput, TheClothVertexToolTurnsItsCursorWithTheKeysAndItsReleaseRedraws)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    // The box selection works on cloth vertices, so there must be a cloth before the tool is
    // started.
    ASSERT_NE(MakeHostCloth(window), nullptr);
    // The tool is started from the 3D window, and the 2D editor has to follow into the matching
    // mode.
    window.Scene3D()->OnBoxSelection();
    PatternEditor* editor = window.Scene2D()->GetEditor();
    ASSERT_EQ(editor->GetEditMode(), PatternEditor::ModeBoxSelectClothVertices);
    QWidget* view = window.Viewport2D();
    window.Widget2D()->GetGraphicsView()->setFocus();
    Move(view, QPoint(40, 40));
    // Compares the view's cursor kind and also the picture on the widget. A kind that changed
    // without the widget being given the new cursor would fail the second part.
    const auto shows = [&](int kind) {
        const QImage expected = ViewCursor::For2DKind(kind).MakeCursor().pixmap().toImage();
        return window.Scene2D()->GetCursorKind() == kind &&
               window.Widget2D()->cursor().pixmap().toImage() == expected;
    };
    // The box-selection cursors: plain, with Control, with Shift.
    EXPECT_TRUE(shows(62));
    // No pointer move is sent between the keys, so each change of cursor must come from the key
    // event itself.
    QTest::keyPress(view, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(shows(65));
    QTest::keyRelease(view, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(shows(62));
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(shows(64));
    QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(shows(62));

    Press(view, QPoint(40, 40));
    Move(view, QPoint(80, 80), Qt::LeftButton);
    // Handles the repaints caused by the drag before counting starts; otherwise they could pass
    // for the one the release must bring.
    QApplication::processEvents();
    // The counters are declared after the window and so are destroyed before it. Qt removes a
    // destroyed event filter from the objects it watches.
    EventCounter painted2D(QEvent::Paint);
    EventCounter painted3D(QEvent::Paint);
    window.Widget2D()->GetGraphicsView()->viewport()->installEventFilter(&painted2D);
    window.Widget3D()->GetGraphicsView()->viewport()->installEventFilter(&painted3D);
    Release(view, QPoint(80, 80));
    // Paint events arrive through the event loop and not within Release, so the test waits for
    // both windows and fails if the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted2D.count > 0 && painted3D.count > 0; }));
}

namespace {

// The two seam squares at full scale, with the free-sewing tool chosen.
PatternEditor* StartFreeSewingOnSquares(HostTestWindow& window)
{
    // The scale is set here, before callers turn pattern positions into pixels. The squares stay
    // unsewn, so the pending pair a test finds is the one it draws.
    Scale2D(window, 1.0f);
    PatternEditor* editor = window.Scene2D()->GetEditor();
    MakeSeamSquares(*editor, false);
    window.AddAction(QStringLiteral("actionFree_Sewing"), true);
    window.Scene2D()->OnFreeSewing();
    return editor;
}

}  // namespace

TEST(QtView2DInput, AMenuClickWhileASideIsFreelySewnGivesItTheTypedLength)
{
    struct Case {
        std::optional<std::pair<float, bool>> answer;
        float length;
        size_t clicks;
    };
    // The pointer stops 30 mm from the first click. A typed 50 replaces that length and sets the
    // side's end, making two clicks. A cancel keeps 30 and only the starting click.
    for (const Case& c : {Case{std::make_pair(50.0f, false), 50.0f, 2u}, Case{std::nullopt, 30.0f, 1u}}) {
        SCOPED_TRACE(c.length);
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        PatternEditor* editor = StartFreeSewingOnSquares(window);
        ASSERT_EQ(editor->GetEditMode(), PatternEditor::ModeFreeSewing);
        window.prompts.seamLength = c.answer;
        QWidget* view = window.Viewport2D();
        const QPoint start = Pixel2D(window, vec2(-90, -50));
        Move(view, start);
        Press(view, start);
        Release(view, start);
        const QPoint end = Pixel2D(window, vec2(-60, -50));
        // A short step along the line comes first, so the side already has a direction when the
        // pointer reaches its end.
        Move(view, start + QPoint(10, 0));
        Move(view, end);
        Press(view, end, Qt::RightButton);
        Release(view, end, Qt::RightButton);
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("seam length"));
        EXPECT_NEAR(window.prompts.offers[0].first, 30.0f, 1.0f);
        // The second value is the difference to the paired side. There is no such side yet, so it
        // equals the length itself: 30 - 0 = 30.
        EXPECT_NEAR(window.prompts.offers[0].second, window.prompts.offers[0].first, 1e-4f);
        ASSERT_FALSE(editor->GetPendingSeamLinePairs().empty());
        EXPECT_NEAR(editor->GetPendingSeamLinePairs()[0]->m_SideA.GetLength(false), c.length, 1.0f);
        // The sewing goes on from there: its clicks are kept.
        EXPECT_EQ(editor->GetDrawnPoints().size(), c.clicks);
    }
}

TEST(QtView2DInput, TheLengthOfferedWhileASecondSideIsFreelySewnIsThatSidesOwn)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    PatternEditor* editor = StartFreeSewingOnSquares(window);
    ASSERT_EQ(editor->GetEditMode(), PatternEditor::ModeFreeSewing);
    QWidget* view = window.Viewport2D();
    // Clicks at the first position and then only moves to the second, leaving the side open there
    // with no button down.
    const auto click = [&](const vec2& from, const vec2& to) {
        const QPoint a = Pixel2D(window, from);
        const QPoint b = Pixel2D(window, to);
        Move(view, a);
        Press(view, a);
        Release(view, a);
        Move(view, a + QPoint(5, 0));
        Move(view, b);
    };
    // A first side of 30 mm on the left square, then 10 mm of the second
    // side on the right one.
    click(vec2(-90, -50), vec2(-60, -50));
    // The click that ends the first side is separate, because the helper above stops at hovering.
    const QPoint firstEnd = Pixel2D(window, vec2(-60, -50));
    Press(view, firstEnd);
    Release(view, firstEnd);
    click(vec2(30, -50), vec2(40, -50));
    // Start and end of the first side plus the start of the second make three; the end of the
    // second is still following the pointer.
    ASSERT_EQ(editor->GetDrawnPoints().size(), 3u);
    const QPoint second = Pixel2D(window, vec2(40, -50));
    Press(view, second, Qt::RightButton);
    Release(view, second, Qt::RightButton);

    ASSERT_EQ(window.prompts.offers.size(), 1u);
    EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("seam length"));
    // From x = 30 to x = 40 is 10 mm. Getting 30 here would mean that the first side was measured.
    EXPECT_NEAR(window.prompts.offers[0].first, 10.0f, 1.0f);
    ASSERT_EQ(editor->GetPendingSeamLinePairs().size(), 1u);
    // The prompt was cancelled, and the finished first side must keep its 30 mm.
    EXPECT_NEAR(editor->GetPendingSeamLinePairs()[0]->m_SideA.GetLength(false), 30.0f, 1.0f);
}

TEST(QtView2DInput, AMenuClickWhileASeamEndIsDraggedGivesTheSeamTheTypedLength)
{
    struct Case {
        std::optional<std::pair<float, bool>> answer;
        float length;
    };
    // The seam starts at 100 mm. A typed 60 sets its length whatever was dragged, and a cancel
    // returns it to 100 and does not keep the 80 reached by the drag.
    for (const Case& c : {Case{std::make_pair(60.0f, false), 60.0f}, Case{std::nullopt, 100.0f}}) {
        SCOPED_TRACE(c.length);
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.0f);
        PatternEditor* editor = window.Scene2D()->GetEditor();
        const SeamSquares squares = MakeSeamSquares(*editor, true);
        window.AddAction(QStringLiteral("action_SeamModify"), true);
        window.Scene2D()->OnSeamModify();
        ASSERT_EQ(editor->GetEditMode(), PatternEditor::ModeEditSewing);
        window.prompts.seamLength = c.answer;
        QWidget* view = window.Viewport2D();
        // The end of the left side, dragged 20 mm down along the outline.
        const QPoint grab = Pixel2D(window, vec2(-10, 50));
        const QPoint to = Pixel2D(window, vec2(-10, 30));
        Move(view, grab);
        Press(view, grab);
        // Pixel y grows downwards, so adding 5 moves down along the side, in the direction of the
        // final position.
        Move(view, grab + QPoint(0, 5), Qt::LeftButton);
        Move(view, to, Qt::LeftButton);
        // The right button is clicked while the left one still holds the seam end, which is what
        // asks for a length here. The left release follows afterwards.
        Press(view, to, Qt::RightButton, Qt::LeftButton);
        Release(view, to, Qt::RightButton, Qt::LeftButton);
        Release(view, to);
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("seam length"));
        // The dragged length, and its difference to the paired side.
        EXPECT_NEAR(window.prompts.offers[0].first, 80.0f, 1.0f);
        // Dragging from y = 50 to y = 30 shortens the side from 100 to 80, while the paired side
        // keeps 100: 80 - 100 = -20.
        EXPECT_NEAR(window.prompts.offers[0].second, -20.0f, 1.0f);
        EXPECT_NEAR(squares.seam->m_SideA.GetLength(false), c.length, 0.5f);
        // Two buttons overlapped around a dialog, so this also checks that both releases were
        // counted.
        EXPECT_EQ(Library::Instance().GetCurrentMouseButtons(), 0);
    }
}

TEST(QtView2DInput, APrintTextureClickOnAPieceAsksForItsSizeButOneOnACornerPlacesNothing)
{
    // Declared outside the loop so that the image file exists for both cases; the folder is
    // deleted when the test ends.
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("Logo.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(image));
    struct Case {
        vec2 click;
        size_t offers;
        size_t prints;
    };
    // The centre of the piece gives one prompt and one print. The corner at (100, 100) is a point
    // of the outline, and a click there must give neither.
    for (const Case& c : {Case{vec2(0, 0), 1u, 1u}, Case{vec2(100, 100), 0u, 0u}}) {
        SCOPED_TRACE(c.click.x);
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.0f);
        PatternEditor* editor = window.Scene2D()->GetEditor();
        editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
        editor->SetPrintTextureImagePath(image);
        editor->SetEditMode(PatternEditor::ModeInsertPrintTexture);
        // The answer is set for the corner click as well, so the missing print there cannot be due
        // to a cancelled dialog.
        window.prompts.rectangle = std::make_pair(30.0f, 15.0f);
        const QPoint at = Pixel2D(window, c.click);
        Press(window.Viewport2D(), at);
        Release(window.Viewport2D(), at);
        ASSERT_EQ(window.prompts.offers.size(), c.offers);
        if (c.offers > 0)
            EXPECT_EQ(window.prompts.offers[0].title, QStringLiteral("Create Print Texture"));
        const std::vector<Pattern*> patterns = editor->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        // Counts the prints on the one piece, so a click must not have created a second pattern to
        // hold the image.
        EXPECT_EQ(patterns[0]->GetPrintTextures().size(), c.prints);
        // Either way the tool goes back to editing.
        EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    }
}
