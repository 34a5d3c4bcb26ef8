// The typed sizes of the 2D creation tools: the rectangle, circle and dart
// dialogs with their unit conversion, coupling and live preview, answered
// by hand in the real main window, and the memo text dialog.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "HostEvents.h"
#include "SaveAndReopen.h"
#include "ShownMainWindowSuite.h"

#include "Dialog/DialogCreateCircle.h"
#include "Dialog/DialogCreateRectangle.h"
#include "Dialog/DialogEditScale.h"
#include "Dialog/Dialog_Create_Dart.h"
#include "Dialog/InsertMemoDlg.h"
#include "DialogHostPrompts.h"
#include "TRWidget/ClickLabel.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "Support/EditorGarment.h"
#include "Support/FabricTestScope.h"
#include "Support/TexturedFabric.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Tandrel;
using TandrelAppTest::AnswerModal;

namespace {

// The display unit the test needs, given back afterwards.
class ScopedDisplayUnit {
public:
    // The member initialiser reads the old unit before the body overwrites it. The unit is held by
    // the one Library instance, so a test creates this object before the dialog whose boxes should
    // show that unit.
    explicit ScopedDisplayUnit(int unit) : m_saved(Library::Instance().GetDisplayUnit())
    {
        Library::Instance().SetDisplayUnit(unit);
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
    // failing test does not hand its unit on to the next one.
    ~ScopedDisplayUnit() { Library::Instance().SetDisplayUnit(m_saved); }
    // A copy would restore the unit a second time, at the end of its own life, so copying is ruled
    // out.
    ScopedDisplayUnit(const ScopedDisplayUnit&) = delete;
    ScopedDisplayUnit& operator=(const ScopedDisplayUnit&) = delete;

private:
    int m_saved;
};

// Replaces the box's text as a user typing into it does.
void TypeInto(QAbstractSpinBox* box, const QString& text)
{
    // Selecting everything makes the first key replace the old text; without it the digits would
    // be mixed into a value such as "500.00". The keys arrive one by one, so typing "300" passes
    // through 3 and 30, and a handler of the box has to cope with those values too.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The bounds start inverted, so the first point sets all four. With no points the width overflows
// to negative infinity, which fails a nearness check instead of passing for an empty shape.
struct Extent {
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    // The negated max() is the lowest float. numeric_limits<float>::min() would be the smallest
    // positive normal value and would give a wrong maximum for points that are all negative.
    float maxX = -std::numeric_limits<float>::max();
    float maxY = -std::numeric_limits<float>::max();
    float Width() const { return maxX - minX; }
    float Height() const { return maxY - minY; }
};

// Point positions are local to the pattern, so each one goes through the world matrix before it is
// measured. A move or scale held in that matrix therefore counts as well. Only the points of
// GetPoints() are measured, not the course of the line between them.
Extent WorldExtent(Pattern& pattern)
{
    mat3 world;
    pattern.GetWorldMatrix(world);
    Extent extent;
    for (const Point* point : pattern.GetPoints()) {
        const vec2 p = world.TransformPoint2D(point->m_Position);
        extent.minX = std::min(extent.minX, p.x);
        extent.minY = std::min(extent.minY, p.y);
        extent.maxX = std::max(extent.maxX, p.x);
        extent.maxY = std::max(extent.maxY, p.y);
    }
    return extent;
}

// The comparison depends on the order: the same corners listed from another start fail. The size
// is asserted first so that the loop cannot index past the shorter list. That ASSERT leaves only
// this helper, and the calling test goes on.
void ExpectPoints(const std::vector<vec2>& actual, const std::vector<vec2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f);
    }
}

// The corners of a w x h rectangle around c, in the order the editor
// outlines it.
std::vector<vec2> Corners(const vec2& c, float w, float h)
{
    // Starts at the lowest x and y and goes round by way of the highest x. Around (100, 200) with
    // 300 x 200 this gives (-50, 100), (250, 100), (250, 300), (-50, 300).
    return {vec2(c.x - w / 2, c.y - h / 2), vec2(c.x + w / 2, c.y - h / 2), vec2(c.x + w / 2, c.y + h / 2),
            vec2(c.x - w / 2, c.y + h / 2)};
}

// Gives each test an empty editor inside the real main window, and the helpers that turn points of
// the plane into mouse events. The editor is emptied both before and after a test, so the tests
// can count patterns from zero and take the first one as their own.
class ShapeSizeDialogs : public ShownMainWindowSuite<ShapeSizeDialogs> {
protected:
    void SetUp() override
    {
        // The base goes first because Editor() reaches the editor through the window the base
        // provides. A skip in the base returns from the base's function only, so it has to be
        // asked for here before the window is touched.
        ShownMainWindowSuite::SetUp();
        if (IsSkipped())
            return;
        Editor()->ClearAll();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown for a skipped test too, hence the same question again. The
        // editor is emptied before the base's own TearDown, while the window can still be reached.
        if (!IsSkipped()) {
            Editor()->ClearAll();
            Tandrel::Test::ReleaseEditorRecords(*Editor());
        }
        ShownMainWindowSuite::TearDown();
    }

    PatternEditor* Editor() const { return s_built->window->GetView2DWidget()->GetScene()->GetEditor(); }
    QWidget* Viewport2D() const { return s_built->window->GetView2DWidget(); }
    QPoint Pixel2D(const vec2& point) const
    {
        // The camera counts window y upwards from the bottom and Qt counts it downwards from the
        // top, so y is taken from the height. In a viewport 600 high, a window y of 150.4 rounds
        // to 150 and becomes pixel row 450.
        vec2 window;
        Editor()->GetCamera().WorldToWindow(window, point);
        return QPoint(static_cast<int>(std::lround(window.x)),
                      Viewport2D()->height() - static_cast<int>(std::lround(window.y)));
    }
    void Choose(const char* name)
    {
        // The action is looked up by its object name. A missing one fails the test here, but the
        // ASSERT returns from Choose only, so the caller still runs on.
        auto* tool = s_built->window->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(tool, nullptr) << name;
        // Triggering a checkable action that is already checked would switch it off. Unchecking it
        // first makes the trigger switch the tool on afresh, even when the same test chooses it
        // twice.
        if (tool->isCheckable() && tool->isChecked())
            tool->setChecked(false);
        tool->trigger();
    }
    // A click of the current tool on the 2D window at a point of the plane.
    void Click2D(const vec2& point)
    {
        // The pointer is moved to the pixel first, so the press finds it already there, and the
        // release on the same pixel makes this a click and not a drag. When one of these events
        // opens a modal dialog, the call returns only after that dialog has closed.
        Move(Viewport2D(), Pixel2D(point));
        Press(Viewport2D(), Pixel2D(point));
        Release(Viewport2D(), Pixel2D(point));
    }
    // Where the click lands on the plane, after the window's own snapping.
    vec2 Anchor() const { return Editor()->GetPressPosition(); }
};

// Walks the whole path of the tool: the click opens the dialog, typing redraws the outline, OK
// turns it into a pattern, and a single undo removes it.
TEST_F(ShapeSizeDialogs, RectangleToolClickTakesTypedSizeWithLivePreviewAsOneUndoStep)
{
    Choose("action_CreateRectanglePattern");
    vec2 anchor;
    // The first function opens the dialog and the second one answers it while it is open. The
    // result tells whether the dialog appeared at all; without checking it, a click that opened
    // nothing would leave the expectations inside unrun and unnoticed.
    const bool shown = AnswerModal<DialogCreateRectangle>([&] { Click2D(vec2(100.0f, 200.0f)); },
                                                          [&](DialogCreateRectangle& dialog) {
        // Read while the dialog is open and kept for the checks after it. The expected corners are
        // built from this point and not from (100, 200), because snapping may have moved the
        // click.
        anchor = Anchor();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Rectangle"));
        EXPECT_EQ(dialog.parentWidget(), s_built->window->GetPatternDock());
        EXPECT_EQ(dialog.RectWidth->text(), QStringLiteral("500.00"));
        EXPECT_EQ(dialog.WidthUnitLabel->text(), QStringLiteral("mm"));
        // The outline stands at the default size before anything has been typed.
        ExpectPoints(Editor()->GetDrawnPoints(), Corners(anchor, 500.0f, 500.0f));
        // The width goes first. A lock that is on would pull the height along with it, and the
        // height typed next replaces that value without changing the width back.
        TypeInto(dialog.RectWidth, QStringLiteral("300"));
        TypeInto(dialog.RectHeight, QStringLiteral("200"));
        // Every keystroke is previewed at once.
        ExpectPoints(Editor()->GetDrawnPoints(), Corners(anchor, 300.0f, 200.0f));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    // The outline belongs to the open dialog and must be gone once the pattern exists.
    EXPECT_TRUE(Editor()->GetDrawnPoints().empty());
    std::vector<Pattern*> patterns = Editor()->CollectPatterns();
    ASSERT_EQ(patterns.size(), 1u);
    const Extent extent = WorldExtent(*patterns[0]);
    EXPECT_NEAR(extent.Width(), 300.0f, 1e-2f);
    EXPECT_NEAR(extent.Height(), 200.0f, 1e-2f);
    // The click is the centre of the rectangle, so its low edges lie half of 300 and half of 200
    // away from the anchor.
    EXPECT_NEAR(extent.minX, anchor.x - 150.0f, 1e-2f);
    EXPECT_NEAR(extent.minY, anchor.y - 100.0f, 1e-2f);

    // One undo has to be enough. If the preview or the single keystrokes had left records of their
    // own, the pattern would still be there after it.
    Editor()->Undo();
    EXPECT_TRUE(Editor()->CollectPatterns().empty());
}

TEST_F(ShapeSizeDialogs, ATypedRectangleKeepsItsSizeThroughSaveAndReopen)
{
    Choose("action_CreateRectanglePattern");
    const bool shown = AnswerModal<DialogCreateRectangle>([&] { Click2D(vec2(0.0f, 0.0f)); },
                                                          [&](DialogCreateRectangle& dialog) {
        TypeInto(dialog.RectWidth, QStringLiteral("300"));
        TypeInto(dialog.RectHeight, QStringLiteral("200"));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    // The folder is deleted when this object goes out of scope, so it is declared where it
    // outlives both the saving and the reopening.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*s_built->window, folder.filePath(QStringLiteral("rectangle.zpac"))));
    // Collected only after the reopening, so the pattern measured is the one read from the file
    // and not the one that was drawn.
    std::vector<Pattern*> patterns = Editor()->CollectPatterns();
    ASSERT_EQ(patterns.size(), 1u);
    const Extent extent = WorldExtent(*patterns[0]);
    EXPECT_NEAR(extent.Width(), 300.0f, 1e-2f);
    EXPECT_NEAR(extent.Height(), 200.0f, 1e-2f);
}

// The preview as the pattern window paints it: the outline's dark grey at
// each corner of the typed size, the window's own colour beyond them.
TEST_F(ShapeSizeDialogs, TheOpenRectangleDialogShowsItsOutlineAtTheTypedCorners)
{
    Choose("action_CreateRectanglePattern");
    // All three channels have to be dark, so a strong colour with one bright channel does not pass
    // for the outline.
    const auto outline = [](const QColor& colour) {
        return colour.red() < 90 && colour.green() < 90 && colour.blue() < 90;
    };
    // Whether the outline passes within a pixel of the point.
    const auto outlineNear = [&](const QImage& shot, const QPoint& pixel) {
        // A corner is rounded to a whole pixel, and the painted line may fall on the neighbouring
        // one, so the 3 x 3 block around it is searched.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (outline(shot.pixelColor(pixel + QPoint(dx, dy))))
                    return true;
            }
        }
        return false;
    };
    const bool shown = AnswerModal<DialogCreateRectangle>([&] { Click2D(vec2(100.0f, 50.0f)); },
                                                          [&](DialogCreateRectangle& dialog) {
        TypeInto(dialog.RectWidth, QStringLiteral("300"));
        TypeInto(dialog.RectHeight, QStringLiteral("200"));
        // The grab paints the viewport at this moment, with the dialog still open, so the picture
        // holds the preview and not a finished pattern.
        const QImage shot = Viewport2D()->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const std::vector<vec2> corners = Corners(Anchor(), 300.0f, 200.0f);
        // Outward from each corner, away from the outline.
        const QPoint outward[] = {QPoint(-6, 6), QPoint(6, 6), QPoint(6, -6), QPoint(-6, -6)};
        // The offsets follow the order of Corners(). Corner 0 has the lowest x and y and so lies
        // at the lower left of the screen; (-6, 6) leads left and down from it, because pixel rows
        // grow downwards.
        for (size_t i = 0; i < corners.size(); ++i) {
            SCOPED_TRACE(i);
            const QPoint pixel = Pixel2D(corners[i]);
            // The allowed area is one pixel smaller on each side, so the 3 x 3 search around the
            // corner stays inside the image.
            ASSERT_TRUE(QRect(QPoint(1, 1), shot.size() - QSize(2, 2)).contains(pixel));
            EXPECT_TRUE(outlineNear(shot, pixel));
            // Six pixels out is well beyond the one pixel of tolerance. Without this check, a
            // picture that was dark all over would pass as an outline.
            EXPECT_FALSE(outline(shot.pixelColor(pixel + outward[i])));
        }
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
}

TEST_F(ShapeSizeDialogs, CancelledRectangleCreatesNothingAndLeavesNoOutline)
{
    Choose("action_CreateRectanglePattern");
    const bool shown = AnswerModal<DialogCreateRectangle>([&] { Click2D(vec2(0.0f, 0.0f)); },
                                                          [&](DialogCreateRectangle& dialog) {
        // Typing first makes sure there is a changed preview for the cancel to remove.
        TypeInto(dialog.RectWidth, QStringLiteral("300"));
        // The key goes to the dialog itself, where QDialog turns Escape into a rejection.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(Editor()->CollectPatterns().empty());
    EXPECT_TRUE(Editor()->GetDrawnPoints().empty());
}

TEST_F(ShapeSizeDialogs, CircleToolInCentimetresPreviewsThroughTheCurrentPointAndBuildsTheTypedDiameter)
{
    // Has to stand before the click, because the dialog is created during that click. The editor
    // keeps working in millimetres whatever the display unit is.
    const ScopedDisplayUnit centimetres(kUnitCentimetre);
    Choose("actionCreate_Circle_Pattern");
    vec2 anchor;
    const bool shown = AnswerModal<DialogCreateCircle>([&] { Click2D(vec2(-50.0f, 30.0f)); },
                                                       [&](DialogCreateCircle& dialog) {
        anchor = Anchor();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Circle Creation"));
        EXPECT_EQ(dialog.lineEdit_Diameter->text(), QStringLiteral("2.00"));
        EXPECT_EQ(dialog.UnitLabelDiameter->text(), QStringLiteral("cm"));
        // The preview circle runs through the current mouse position, which the dialog places one
        // radius to the right of the anchor. The default of 2.00 cm is a diameter of 20 mm, hence
        // 10; the 6 cm typed below is 60 mm, hence 30.
        EXPECT_NEAR(Editor()->GetMousePosition().x, anchor.x + 10.0f, 1e-3f);
        TypeInto(dialog.lineEdit_Diameter, QStringLiteral("6"));
        EXPECT_NEAR(Editor()->GetMousePosition().x, anchor.x + 30.0f, 1e-3f);
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    std::vector<Pattern*> patterns = Editor()->CollectPatterns();
    ASSERT_EQ(patterns.size(), 1u);
    const Extent extent = WorldExtent(*patterns[0]);
    // The typed value is the full width: 6 cm gives 60 mm across. Taking it for a radius would
    // give 120.
    EXPECT_NEAR(extent.Width(), 60.0f, 0.5f);
    EXPECT_NEAR(extent.Height(), 60.0f, 0.5f);
}

TEST_F(ShapeSizeDialogs, DartPreviewFollowsEachExtentAlone)
{
    PatternEditor* editor = Editor();
    // No click happens here, so the press position is set by hand. It has to be set before the
    // dialog is constructed, because the constructor already draws the preview around it.
    editor->SetPressPosition(vec2(10.0f, 20.0f));
    Dialog_Create_Dart dialog(nullptr, QString(), editor);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dart Creation"));
    // The order is top, left, bottom, right, each 100 from the centre (10, 20).
    ExpectPoints(editor->GetDrawnPoints(), {vec2(10, 120), vec2(-90, 20), vec2(10, -80), vec2(110, 20)});
    TypeInto(dialog.dartTopHeight, QStringLiteral("50"));
    // Only the top point moves, to 20 + 50 = 70. The bottom one stays at -80, so the upper and
    // lower heights are not coupled.
    ExpectPoints(editor->GetDrawnPoints(), {vec2(10, 70), vec2(-90, 20), vec2(10, -80), vec2(110, 20)});
    TypeInto(dialog.dartRightWidth, QStringLiteral("30"));
    ExpectPoints(editor->GetDrawnPoints(), {vec2(10, 70), vec2(-90, 20), vec2(10, -80), vec2(40, 20)});
    // The values behind the untouched left side and the upper height typed earlier are still the
    // same after the right width has changed.
    EXPECT_DOUBLE_EQ(dialog.m_leftWidth, 100.0);
    EXPECT_DOUBLE_EQ(dialog.m_upHeight, 50.0);
}

TEST_F(ShapeSizeDialogs, PrintTextureTitleAndAFixedCentreFromTheThreeDWindow)
{
    PatternEditor* editor = Editor();
    // The press position is put far from the centre passed in. A preview that used the press
    // position would miss the expected corners by almost 1000.
    editor->SetPressPosition(vec2(1000.0f, 1000.0f));
    const vec2 centre(5.0f, 6.0f);
    DialogCreateRectangle dialog(nullptr, QStringLiteral("Create Print Texture"), editor, 40.0f, 20.0f, true, &centre,
                                 true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Print Texture"));
    TypeInto(dialog.RectWidth, QStringLiteral("80"));
    // The dialog was opened at 40 x 20 with the lock on, so a width of 80 brings the height to 40,
    // and the outline lies around the given centre (5, 6).
    ExpectPoints(editor->GetDrawnPoints(), Corners(centre, 80.0f, 40.0f));
}

// The box of the transform working copies, from its four corner anchors.
Extent PreviewExtent(PatternEditor& editor)
{
    Extent extent;
    // Codes 2 to 5 are the four corners. Taking the lowest and highest of them makes the result
    // independent of which corner has which code.
    for (int32_t code = 2; code <= 5; ++code) {
        const vec2 p = editor.GetPreviewShapes().GetAnchorPoint(code);
        extent.minX = std::min(extent.minX, p.x);
        extent.minY = std::min(extent.minY, p.y);
        extent.maxX = std::max(extent.maxX, p.x);
        extent.maxY = std::max(extent.maxY, p.y);
    }
    return extent;
}

// Transform-box handle indices by the code the tools know them by.
constexpr int32_t kCornerHandleIndex = 0;     // code 2
// Index and code are two different numberings. SetPickedHandle() and the list from
// GetHandlePositions() use the index, while GetAnchorPoint() uses the code, so the two must not be
// exchanged.
constexpr int32_t kBottomEdgeHandleIndex = 1;  // code 8
constexpr int32_t kLeftEdgeHandleIndex = 7;    // code 6

// Reaches the scale dialog in two ways. SelectRectangle() and Open() build it directly around a
// picked handle; PickedWithTheTransformTool() prepares a piece whose handle the test then drags
// with real mouse events.
class TransformDialog : public ShapeSizeDialogs {
protected:
    // One selected w x h rectangle at the origin, picked by the handle.
    void SelectRectangle(float w, float h, int32_t handleIndex)
    {
        Editor()->CreateDrawnPattern({vec2(0, 0), vec2(w, 0), vec2(w, h), vec2(0, h)}, {0, 0, 0, 0});
        Library::Instance().UnselectAll();
        // The first pattern is the new one only if the editor was empty before. A test that calls
        // this repeatedly has to clear the editor between the calls.
        Editor()->CollectPatterns().at(0)->Select();
        Editor()->SetPickedHandle(handleIndex);
    }
    // A 200 x 100 piece drawn and clicked with the transform tool, its
    // selection box around it for the handles; null when the click did not
    // select it.
    Pattern* PickedWithTheTransformTool()
    {
        Editor()->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 100), vec2(0, 100)}, {0, 0, 0, 0});
        Pattern* piece = Editor()->CollectPatterns().at(0);
        Choose("action_TransformShape");
        Click2D(vec2(100.0f, 50.0f));
        // An ASSERT can only be used in a function returning void, so the failure is passed on as
        // null and asserted by the caller.
        if (!piece->IsSelected())
            return nullptr;
        std::vector<Shape2D*> selected{piece};
        // The handle positions are read from these bounds, so they are fitted to the piece before
        // a test asks where its corner is.
        Editor()->GetSelectionBounds().SetFromShapes(selected);
        return piece;
    }
    std::unique_ptr<DialogEditScale> Open(float percentW, float percentH, float w, float h)
    {
        // These arrays end with this function while the dialog lives on in the caller, so the
        // dialog has to take their values during construction and may not keep the pointers.
        const float percent[] = {percentW, percentH};
        const float dimensions[] = {w, h};
        return std::make_unique<DialogEditScale>(nullptr, Editor(), percent, dimensions, false);
    }
    void TearDown() override
    {
        // Ends a transform still under way before the base class removes the patterns it works on.
        if (!IsSkipped())
            Editor()->StartOverOperation();
        ShapeSizeDialogs::TearDown();
    }
};

TEST_F(TransformDialog, ACornerLocksBothGroupsAndAPercentageScalesBothDimensionsAndThePreview)
{
    SelectRectangle(200.0f, 100.0f, kCornerHandleIndex);
    const auto dialog = Open(100.0f, 100.0f, 200.0f, 100.0f);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transform"));
    EXPECT_EQ(dialog->size(), QSize(331, 285));
    // The dialog is never shown here. isVisible() would be false for every child of it, while
    // isHidden() tells only whether the child itself was hidden.
    EXPECT_FALSE(dialog->per_constrainProportions->isHidden());
    EXPECT_FALSE(dialog->dim_constrainProportions->isHidden());
    // One typed value drives the other three boxes: 50 % of 200 is 100, the lock carries 50 % over
    // to the height, and 50 % of 100 is 50.
    TypeInto(dialog->per_Width, QStringLiteral("50"));
    EXPECT_EQ(dialog->per_Height->text(), QStringLiteral("50.00"));
    EXPECT_EQ(dialog->dim_Width->text(), QStringLiteral("100.00"));
    EXPECT_EQ(dialog->dim_Height->text(), QStringLiteral("50.00"));
    const Extent preview = PreviewExtent(*Editor());
    EXPECT_NEAR(preview.Width(), 100.0f, 1e-2f);
    EXPECT_NEAR(preview.Height(), 50.0f, 1e-2f);
    // The selection itself waits for the caller.
    EXPECT_NEAR(WorldExtent(*Editor()->CollectPatterns().at(0)).Width(), 200.0f, 1e-3f);
}

// With only one axis to scale there is no ratio to keep, so both locks are expected to be hidden
// along with the frames of the other axis.
TEST_F(TransformDialog, AnEdgeHandleShowsItsOwnAxisOnly)
{
    struct Case {
        const char* name;
        int32_t handle;
        bool widthShown;
        bool heightShown;
    };
    const Case cases[] = {{"left edge", kLeftEdgeHandleIndex, true, false},
                          {"bottom edge", kBottomEdgeHandleIndex, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRectangle(200.0f, 100.0f, c.handle);
        const auto dialog = Open(100.0f, 100.0f, 200.0f, 100.0f);
        EXPECT_EQ(!dialog->frame_per_width->isHidden(), c.widthShown);
        EXPECT_EQ(!dialog->frame_dim_width->isHidden(), c.widthShown);
        EXPECT_EQ(!dialog->frame_per_height->isHidden(), c.heightShown);
        EXPECT_EQ(!dialog->frame_dim_height->isHidden(), c.heightShown);
        EXPECT_TRUE(dialog->per_constrainProportions->isHidden());
        EXPECT_TRUE(dialog->dim_constrainProportions->isHidden());
        // focusWidget() names the child that would get the focus in its window, so it can be asked
        // without showing the dialog. The first box that is shown should have it.
        EXPECT_EQ(dialog->focusWidget(), c.heightShown ? dialog->per_Height : dialog->per_Width);
        // The next round takes the first pattern in the editor, so this round's rectangle has to
        // go.
        Editor()->StartOverOperation();
        Editor()->ClearAll();
    }
}

TEST_F(TransformDialog, PercentagesAreAbsoluteAndOnesLeavingTheDimensionRangeAreTakenBack)
{
    SelectRectangle(200.0f, 100.0f, kCornerHandleIndex);
    {
        const auto dialog = Open(100.0f, 100.0f, 200.0f, 100.0f);
        // Both percentages refer to the original 200: the second gives 240. If it were applied on
        // top of the first, the width would be 360.
        TypeInto(dialog->per_Width, QStringLiteral("150"));
        TypeInto(dialog->per_Width, QStringLiteral("120"));
        EXPECT_NEAR(PreviewExtent(*Editor()).Width(), 240.0f, 1e-2f);
    }
    struct Case {
        const char* name;
        float width;
        double percent;
    };
    // 9000 % of 20 m is over 100 m; 0.1 % of 100 mm is under 0.2 mm.
    const Case cases[] = {{"over the largest", 20000.0f, 9000.0}, {"under the smallest", 100.0f, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = Open(100.0f, 100.0f, c.width, 100.0f);
        // Set in one piece and not typed. The keystrokes of 9000 would pass through 9 and 90,
        // which are within the range for 20 m and would be accepted on the way.
        dialog->per_Width->setValue(c.percent);
        // A refused percentage goes back to the last valid one, here 100, and is not moved to the
        // nearest limit. The height and the dimension stay as they were too.
        EXPECT_EQ(dialog->per_Width->text(), QStringLiteral("100.00"));
        EXPECT_EQ(dialog->per_Height->text(), QStringLiteral("100.00"));
        EXPECT_NEAR(dialog->dim_Width->value(), c.width, 1e-2);
    }
}

TEST_F(TransformDialog, CentimetreDimensionsAndTheirRange)
{
    const ScopedDisplayUnit centimetres(kUnitCentimetre);
    SelectRectangle(200.0f, 100.0f, kCornerHandleIndex);
    const auto dialog = Open(100.0f, 100.0f, 200.0f, 100.0f);
    EXPECT_EQ(dialog->dim_Width->text(), QStringLiteral("20.00"));
    EXPECT_EQ(dialog->dim_Width_Label->text(), QStringLiteral("cm"));
    // The limits are the same lengths in another unit: 0.02 cm is 0.2 mm and 10000 cm is 100 m.
    EXPECT_NEAR(dialog->dim_Width->minimum(), 0.02, 1e-6);
    EXPECT_NEAR(dialog->dim_Width->maximum(), 10000.0, 1e-2);
}

TEST_F(TransformDialog, TheToolsTypedScaleIsOneUndoStepAndCancelLeavesTheSelection)
{
    // The same steps run once with CANCEL and once with OK, so the only difference in the outcome
    // is the button.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        Pattern* piece = PickedWithTheTransformTool();
        ASSERT_NE(piece, nullptr);
        const vec2 corner = Editor()->GetSelectionBounds().GetHandlePositions(&Editor()->GetCamera())[kCornerHandleIndex];
        // Counted after the piece has been drawn and picked, so only what the dialog adds shows up
        // in the difference.
        const int records = Editor()->GetCurrentStackPosition();
        Move(Viewport2D(), Pixel2D(corner));
        const bool shown = AnswerModal<DialogEditScale>([&] { RightClickDuringDrag(Viewport2D(), Pixel2D(corner)); },
                                                        [&](DialogEditScale& dialog) {
            EXPECT_EQ(dialog.parentWidget(), s_built->window->GetPatternDock());
            TypeInto(dialog.per_Width, QStringLiteral("50"));
            QTest::mouseClick(accept ? dialog.okButton : dialog.cancelButton, Qt::LeftButton);
        });
        ASSERT_TRUE(shown);
        const Extent extent = WorldExtent(*piece);
        // The typed percentage counts from the size before the drag, so the result is exactly half
        // of 200, whatever the drag did to the preview.
        EXPECT_NEAR(extent.Width(), accept ? 100.0f : 200.0f, 0.05f);
        EXPECT_NEAR(extent.Height(), accept ? 50.0f : 100.0f, 0.05f);
        EXPECT_EQ(Editor()->GetCurrentStackPosition(), records + (accept ? 1 : 0));
        // Only an accepted scale has left a record. After a cancel, an undo would reach back to a
        // step from before the dialog.
        if (accept) {
            Editor()->Undo();
            EXPECT_NEAR(WorldExtent(*piece).Width(), 200.0f, 0.05f);
            EXPECT_NEAR(WorldExtent(*piece).Height(), 100.0f, 0.05f);
        }
        Editor()->StartOverOperation();
        Editor()->ClearAll();
    }
}

// A dialog opened by a press takes the releases of the buttons that opened
// it: the window never sees them. Edit > Undo, chosen straight after OK,
// still takes the typed scale back.
TEST_F(TransformDialog, UndoTakesBackTheTypedScaleThoughTheDialogTookTheReleases)
{
    Pattern* piece = PickedWithTheTransformTool();
    ASSERT_NE(piece, nullptr);
    // Kept as a pixel, because the drag below is measured in pixels from it.
    const QPoint corner =
        Pixel2D(Editor()->GetSelectionBounds().GetHandlePositions(&Editor()->GetCamera())[kCornerHandleIndex]);
    const int records = Editor()->GetCurrentStackPosition();
    // The left drag of the handle and the right press; no release follows.
    Move(Viewport2D(), corner);
    Press(Viewport2D(), corner);
    // The held button is passed along with each move, since a move without one is no drag.
    Move(Viewport2D(), corner + QPoint(5, 0), Qt::LeftButton);
    Move(Viewport2D(), corner + QPoint(10, 0), Qt::LeftButton);
    // The right press, with the left button still held, opens the dialog and returns only after
    // OK.
    const bool shown = AnswerModal<DialogEditScale>(
        [&] { Press(Viewport2D(), corner + QPoint(10, 0), Qt::RightButton, Qt::LeftButton); },
        [](DialogEditScale& dialog) {
            TypeInto(dialog.per_Width, QStringLiteral("50"));
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        });
    ASSERT_TRUE(shown);
    // The record has to exist already at this point, without a release having ended the drag.
    ASSERT_EQ(Editor()->GetCurrentStackPosition(), records + 1);
    EXPECT_NEAR(WorldExtent(*piece).Width(), 100.0f, 0.05f);
    // Chosen through the window's own action and not by calling Undo() on the editor, so whatever
    // the window does with an unfinished drag is part of the test.
    Choose("action_EditUndo");
    EXPECT_EQ(Editor()->GetCurrentStackPosition(), records);
    EXPECT_NEAR(WorldExtent(*piece).Width(), 200.0f, 0.05f);
    EXPECT_NEAR(WorldExtent(*piece).Height(), 100.0f, 0.05f);
    // A release that still comes ends nothing more.
    Release(Viewport2D(), corner + QPoint(10, 0));
    EXPECT_EQ(Editor()->GetCurrentStackPosition(), records);
}

// Pixels of the proportion lock drawn in its locked tone and in its
// unlocked one.
std::pair<int, int> LockTones(QWidget& lock)
{
    // Counts by colour, so the test needs no stored picture of the lock. The first number is the
    // locked tone and the second the unlocked one.
    const QImage image = lock.grab().toImage();
    const auto near = [](QRgb pixel, int r, int g, int b) {
        // Less than 16 per channel allows for small differences in drawing. The two tones differ
        // by 115 in red alone, so no pixel can be counted for both.
        return std::abs(qRed(pixel) - r) < 16 && std::abs(qGreen(pixel) - g) < 16 && std::abs(qBlue(pixel) - b) < 16;
    };
    std::pair<int, int> tones{0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            tones.first += near(pixel, 0xFF, 0xC9, 0x54) ? 1 : 0;
            tones.second += near(pixel, 0x8C, 0x8C, 0x8E) ? 1 : 0;
        }
    }
    return tones;
}

// The lock of the rectangle dialog and of both groups of the transform
// dialog shows whether the sizes keep their ratio, and a click turns it.
TEST_F(TransformDialog, TheProportionLockShowsWhetherItHoldsAndAClickTurnsIt)
{
    // The corner handle is needed because an edge handle hides both locks of the transform dialog.
    SelectRectangle(200.0f, 100.0f, kCornerHandleIndex);
    DialogCreateRectangle rectangle(nullptr, QString(), nullptr, 200.0f, 100.0f, true, nullptr, false);
    const auto transform = Open(100.0f, 100.0f, 200.0f, 100.0f);
    struct Case {
        const char* name;
        QWidget* dialog;
        ClickLabel* lock;
    };
    const Case cases[] = {{"rectangle", &rectangle, rectangle.constrainProportions},
                          {"transform percentages", transform.get(), transform->per_constrainProportions},
                          {"transform dimensions", transform.get(), transform->dim_constrainProportions}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock is clicked and painted in a real window, so the test waits until that window is
        // exposed.
        c.dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.dialog));
        const std::pair<int, int> locked = LockTones(*c.lock);
        // The number of pixels only has to be clearly above zero, while the other tone has to be
        // absent altogether.
        EXPECT_GT(locked.first, 20);
        EXPECT_EQ(locked.second, 0);
        QTest::mouseClick(c.lock, Qt::LeftButton);
        const std::pair<int, int> unlocked = LockTones(*c.lock);
        EXPECT_EQ(unlocked.first, 0);
        EXPECT_GT(unlocked.second, 20);
        QTest::mouseClick(c.lock, Qt::LeftButton);
        // Comparing the whole pair shows that the second click brings back the same picture and
        // not merely some locked pixels.
        EXPECT_EQ(LockTones(*c.lock), locked);
        c.dialog->hide();
    }
}

// The texture tool's handle drag asks for the texture's scale: CANCEL puts
// back the size the press found, OK keeps the typed one as one step.
TEST_F(TransformDialog, ATextureScaleIsRestoredOnCancelAndOneUndoStepOnOk)
{
    Tandrel::Test::FabricTestScope fabrics;
    auto* textured = new Tandrel::Test::TexturedFabric;
    textured->SetTextureSize(0, vec2(100, 50));
    // From here the scope looks after the fabric, which has to last until the pattern wearing it
    // is gone.
    fabrics.Keep(textured);
    Editor()->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 200), vec2(0, 200)}, {0, 0, 0, 0});
    Pattern* piece = Editor()->CollectPatterns().at(0);
    piece->SetFabric(textured);
    // CANCEL goes first because both rounds share one pattern and one fabric: it has to put the
    // width back to 100 for the second round to start from the same size.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        Choose("action_EditTexture");
        // The first click puts the texture box on the pattern; its side
        // handle is 90 pixels right of the box's centre.
        Click2D(vec2(100.0f, 100.0f));
        const QPoint side = Pixel2D(vec2(100.0f, 100.0f)) + QPoint(90, 0);
        const int records = Editor()->GetCurrentStackPosition();
        Move(Viewport2D(), side);
        const bool shown = AnswerModal<DialogEditScale>([&] { RightClickDuringDrag(Viewport2D(), side); },
                                                        [&](DialogEditScale& dialog) {
            // The drag has already scaled it; the dialog starts from there.
            EXPECT_NE(textured->GetTextureSize(0).x, 100.0f);
            TypeInto(dialog.per_Width, QStringLiteral("200"));
            // The texture itself changes while the dialog is open. 200 % gives 200 because it
            // counts from the 100 found by the press, not from the size the drag had reached.
            EXPECT_NEAR(textured->GetTextureSize(0).x, 200.0f, 1e-2f);
            QTest::mouseClick(accept ? dialog.okButton : dialog.cancelButton, Qt::LeftButton);
        });
        ASSERT_TRUE(shown);
        EXPECT_NEAR(textured->GetTextureSize(0).x, accept ? 200.0f : 100.0f, 1e-2f);
        // The side handle scales the width only, so the height stays at 50 in both rounds.
        EXPECT_NEAR(textured->GetTextureSize(0).y, 50.0f, 1e-2f);
        EXPECT_EQ(Editor()->GetCurrentStackPosition(), records + (accept ? 1 : 0));
    }
    // Only the second round left a record, so one undo leads back to the original width.
    Editor()->Undo();
    EXPECT_NEAR(textured->GetTextureSize(0).x, 100.0f, 1e-2f);
    // The fabric goes with the scope: nothing may name it after.
    Editor()->StartOverOperation();
    // TearDown does this too, but it would come too late: the local scope ends with the test body,
    // before TearDown runs.
    Editor()->ClearAll();
    Tandrel::Test::ReleaseEditorRecords(*Editor());
}

TEST_F(TransformDialog, AStraightLineSelectionScalesByPercentageWithoutItsMissingDimension)
{
    SelectRectangle(200.0f, 100.0f, kCornerHandleIndex);
    // A height of zero stands for a straight line. Any percentage of it stays zero, below the
    // smallest dimension of 0.2 mm, so the range check has to leave this axis out; otherwise every
    // typed percentage would be taken back.
    const auto dialog = Open(100.0f, 100.0f, 200.0f, 0.0f);
    EXPECT_FALSE(dialog->frame_dim_height->isEnabled());
    EXPECT_TRUE(dialog->frame_dim_width->isEnabled());
    TypeInto(dialog->per_Width, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(dialog->per_Width->value(), 50.0);
    EXPECT_EQ(dialog->per_Height->text(), QStringLiteral("50.00"));
    EXPECT_EQ(dialog->dim_Width->text(), QStringLiteral("100.00"));
}

}  // namespace

// The dialogs alone, without an editor: what the boxes show and couple.
TEST(RectangleSizeDialog, CentimetresShowTheSameMillimetresAndGiveThemBackUnchanged)
{
    const ScopedDisplayUnit centimetres(kUnitCentimetre);
    DialogCreateRectangle dialog(nullptr, QString(), nullptr, 500.0f, 500.0f, false, nullptr, false);
    EXPECT_EQ(dialog.RectWidth->text(), QStringLiteral("50.00"));
    EXPECT_EQ(dialog.RectHeight->text(), QStringLiteral("50.00"));
    EXPECT_EQ(dialog.WidthUnitLabel->text(), QStringLiteral("cm"));
    EXPECT_EQ(dialog.HeightUnitLabel->text(), QStringLiteral("cm"));
    // 0.02 cm and 1000 cm are the rectangle's limits of 0.2 mm and 10 m.
    EXPECT_NEAR(dialog.RectWidth->minimum(), 0.02, 1e-6);
    EXPECT_NEAR(dialog.RectWidth->maximum(), 1000.0, 1e-3);
    // The dialog already exists here, so the opening function only runs it, and the one being
    // answered is the same object.
    const bool shown = AnswerModal<DialogCreateRectangle>(
        [&] { EXPECT_EQ(dialog.exec(), QDialog::Accepted); },
        [](DialogCreateRectangle& open) { QTest::mouseClick(open.okButton, Qt::LeftButton); });
    ASSERT_TRUE(shown);
    // OK without any typing must not alter the size on its way from millimetres to centimetres and
    // back.
    EXPECT_NEAR(dialog.m_width, 500.0, 1e-3);
    EXPECT_NEAR(dialog.m_height, 500.0, 1e-3);
}

TEST(RectangleSizeDialog, TheLockCouplesOneWayFromTheRatioTakenWhenItWasTurnedOn)
{
    struct Case {
        const char* name;
        bool constrained;
        bool relockAtHeight50;
        const char* width;
        double height;
    };
    // All start at 200 x 100. Locked, 300 gives 150; unlocked, the height stays at 100. In the
    // third case the height becomes 50 while unlocked, so locking again takes 200:50, and a width
    // of 100 gives 25.
    const Case cases[] = {
        {"locked", true, false, "300", 150.0},
        {"unlocked", false, false, "300", 100.0},
        {"relocked at 4:1", true, true, "100", 25.0},
        // 0.15 mm is under the smallest height: the box stops at it.
        {"below the minimum", true, false, "0.3", 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogCreateRectangle dialog(nullptr, QString(), nullptr, 200.0f, 100.0f, c.constrained, nullptr, false);
        if (c.relockAtHeight50) {
            QTest::mouseClick(dialog.constrainProportions, Qt::LeftButton);
            TypeInto(dialog.RectHeight, QStringLiteral("50"));
            QTest::mouseClick(dialog.constrainProportions, Qt::LeftButton);
        }
        // The coupled height is worked out anew at each keystroke: on the way to 300 it passes
        // through the values for 3 and 30. The result is right only if it comes from the stored
        // ratio and not from the last, perhaps clamped, height.
        TypeInto(dialog.RectWidth, QString::fromLatin1(c.width));
        EXPECT_NEAR(dialog.RectHeight->value(), c.height, 1e-6);
        EXPECT_NEAR(dialog.m_height, c.height, 1e-4);
        // The coupled height did not couple back.
        EXPECT_NEAR(dialog.RectWidth->value(), QString::fromLatin1(c.width).toDouble(), 1e-6);
    }
    // The clamp left the ratio alone: the next width couples at 1:2 again.
    DialogCreateRectangle dialog(nullptr, QString(), nullptr, 200.0f, 100.0f, true, nullptr, false);
    // The width of 0.3 clamps the height to 0.2. Had the ratio been taken anew from that pair, the
    // 60 typed next would give 40 and not 30.
    TypeInto(dialog.RectWidth, QStringLiteral("0.3"));
    TypeInto(dialog.RectWidth, QStringLiteral("60"));
    EXPECT_NEAR(dialog.RectHeight->value(), 30.0, 1e-6);
}

TEST(RectangleSizeDialog, ValuesOutsideTheRangeAreClampedNeverPreviewed)
{
    const double inputs[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e30, -5.0};
    for (const double input : inputs) {
        SCOPED_TRACE(input);
        DialogCreateRectangle dialog(nullptr, QString(), nullptr, 200.0f, 100.0f, false, nullptr, false);
        // Set directly, because the keyboard cannot enter values such as NaN or infinity into the
        // box.
        dialog.RectWidth->setValue(input);
        // Only a finite value inside the limits is required, not which limit a given input ends
        // at. The small margins allow for float rounding.
        EXPECT_TRUE(std::isfinite(dialog.m_width));
        EXPECT_GE(dialog.m_width, 0.2 - 1e-6);
        EXPECT_LE(dialog.m_width, 10000.0 + 1e-3);
    }
}

TEST(ShapeSizeDialogClicks, TheRectangleSelectsAtEveryClickTheOthersAtTheFirstOnly)
{
    DialogCreateRectangle rectangle(nullptr, QString(), nullptr, 200.0f, 100.0f, false, nullptr, false);
    Dialog_Create_Dart dart(nullptr, QString(), nullptr);
    struct Case {
        const char* name;
        QDialog* dialog;
        QAbstractSpinBox* box;
        bool secondClickSelects;
    };
    const Case cases[] = {{"rectangle", &rectangle, rectangle.RectHeight, true},
                          {"dart", &dart, dart.dartRightWidth, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.dialog));
        // This is the object name Qt gives the line edit inside a spin box. The click has to land
        // on that child, since it is the one that receives the mouse and holds the selection.
        auto* edit = c.box->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        EXPECT_EQ(edit->selectedText(), edit->text());
        // Clears what the first click selected, so the next check shows only what the second click
        // does.
        edit->deselect();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        EXPECT_EQ(edit->selectedText() == edit->text(), c.secondClickSelects);
        c.dialog->hide();
    }
}

TEST(CircleSizeDialog, TheDiameterCannotReachZero)
{
    DialogCreateCircle dialog(nullptr, 20.0f, QString(), nullptr);
    EXPECT_NEAR(dialog.lineEdit_Diameter->minimum(), 0.2, 1e-6);
    // The box raises 0 to its minimum, and the stored diameter has to follow the raised value and
    // not the one asked for.
    dialog.lineEdit_Diameter->setValue(0.0);
    EXPECT_NEAR(dialog.m_diameter, 0.2f, 1e-6f);
}

TEST(MemoTextPrompt, ReturnBreaksTheLineOkTakesAnyTextCancelAndEscapeDecline)
{
    struct Case {
        const char* name;
        const char* typed;
        bool returnBetween;
        int closeKey;  // 0: OK button, else this key; -1 the CANCEL button
        bool accepted;
        QString text;
    };
    // An accepted empty text replaces the old one, whereas both ways of declining leave the
    // caller's text alone even though something was typed.
    const Case cases[] = {
        {"two lines", "first", true, 0, true, QStringLiteral("first\nsecond")},
        {"empty", "", false, 0, true, QString()},
        {"cancel", "kept out", false, -1, false, QStringLiteral("unchanged")},
        {"escape", "kept out", false, Qt::Key_Escape, false, QStringLiteral("unchanged")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHostPrompts prompts;
        // Starts with a text of its own, so a text left alone can be told from one that was
        // emptied.
        QString text = QStringLiteral("unchanged");
        bool accepted = false;
        // The call blocks until the dialog closes. It reports the decision as its result and hands
        // the text back through the reference.
        const bool shown = AnswerModal<InsertMemoDlg>([&] { accepted = prompts.AskMemoText(text); },
                                                      [&](InsertMemoDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Memo Insertion"));
            EXPECT_EQ(dialog.parentWidget(), nullptr);
            EXPECT_EQ(dialog.size(), QSize(342, 270));
            QTest::keyClicks(dialog.plainTextEdit, QString::fromLatin1(c.typed));
            if (c.returnBetween) {
                // Return has to reach the text as a line break. If the default button took it, the
                // dialog would close, which the visibility check below would show.
                QTest::keyClick(dialog.plainTextEdit, Qt::Key_Return);
                QTest::keyClicks(dialog.plainTextEdit, QStringLiteral("second"));
                EXPECT_TRUE(dialog.isVisible());
            }
            if (c.closeKey == 0)
                QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            else if (c.closeKey < 0)
                QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, static_cast<Qt::Key>(c.closeKey));
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(text, c.text);
    }
}
