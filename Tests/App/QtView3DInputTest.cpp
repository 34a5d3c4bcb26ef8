/*
 * Drives the 3D viewport of a shown host window with synthetic mouse events and checks what they
 * leave behind. Button state is kept in two places that the tests compare: four flags on the
 * scene, and the button and modifier numbers in the Library singleton. Library is shared by the
 * tests, so a test sets the buttons, modes or held keys it depends on before it sends events. The
 * two tests in application mode 2 look at notes and sketches instead of button state.
 */
#include "HostEvents.h"
#include "HostTestWindow.h"

#include "TRGraphicsItem/IconPanelSetup.h"

#include "Common/PromptSink.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// The shared pointer state as the view-control matchers read it.
std::pair<int, int> InputState3D()
{
    // First is the button number, second the modifier bits; the tests below see 1 for the left
    // button and 2 for the right.
    return {Library::Instance().GetCurrentMouseButtons(), Library::Instance().GetCurrentModifierKeys()};
}

// Types the text of every new note.
class NoteTextSink3D : public PromptSink {
public:
    // The sink is installed for exactly as long as the object lives; the destructor uninstalls it
    // so that no pointer to a dead object stays behind.
    NoteTextSink3D() { SetPromptSink(this); }
    ~NoteTextSink3D() override { SetPromptSink(nullptr); }
    bool EditNoteText(QString& text) override
    {
        text = QStringLiteral("Hem here");
        return true;
    }
};

}  // namespace

TEST(QtView3DInput, PressOnAPanelIconChangesNoButtonState)
{
    HostTestWindow window;
    window.AddAction(QStringLiteral("action_ShowCloth"), true);
    ASSERT_TRUE(window.ShowAndWait());
    IconPanelSetup::CreateView3DIconPanels(window);
    // Clears any number an earlier test left, so that a 0 after the press really means the press
    // was not recorded.
    Library::Instance().SetCurrentMouseButtons(0);
    Press(window.Viewport3D(), QPoint(30, 30));
    EXPECT_EQ(InputState3D().first, 0);
    EXPECT_EQ(window.Scene3D()->GetMouseState(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    Release(window.Viewport3D(), QPoint(30, 30));
    EXPECT_EQ(InputState3D().first, 0);

    // The same press beside the panel is the window's.
    Press(window.Viewport3D(), QPoint(500, 400));
    EXPECT_EQ(InputState3D().first, 1);
    EXPECT_EQ(window.Scene3D()->GetMouseState()[0], 1);
    Release(window.Viewport3D(), QPoint(500, 400));
    EXPECT_EQ(InputState3D().first, 0);
}

TEST(QtView3DInput, StrayReleaseClearsTheFourFlagsOnly)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    // Flags and button number are set to values that no press here produced, so the release has
    // nothing to match. It must clear even a flag that is not the left button's, yet keep the 4.
    window.Scene3D()->GetMouseState() = {0, 1, 0, 0};
    Library::Instance().SetCurrentMouseButtons(4);
    Release(window.Viewport3D(), QPoint(400, 300), Qt::LeftButton);
    EXPECT_EQ(window.Scene3D()->GetMouseState(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(InputState3D().first, 4);
}

TEST(QtView3DInput, ReleasingOneOfTwoButtonsLeavesNoPhantomBit)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QWidget* view = window.Viewport3D();
    Press(view, QPoint(400, 300), Qt::LeftButton);
    Press(view, QPoint(400, 300), Qt::RightButton, Qt::LeftButton);
    // The newer press replaces the number instead of adding to it: 2, not 1 | 2 = 3. Releasing the
    // left button must then leave the 2 alone.
    EXPECT_EQ(InputState3D().first, 2);
    Release(view, QPoint(400, 300), Qt::LeftButton, Qt::RightButton);
    EXPECT_EQ(InputState3D().first, 2);
    Release(view, QPoint(400, 300), Qt::RightButton);
    EXPECT_EQ(InputState3D(), std::make_pair(0, 0));
    EXPECT_EQ(window.Scene3D()->GetMouseState(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(QtView3DInput, ReleaseWithModifiersAndSpaceReturnsTheStateToEmpty)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Library::Instance().GetHeldKeys()[32] = true;
    Press(window.Viewport3D(), QPoint(400, 300), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // Entry 32 of the held keys is the space key and 0x20 is the same number; 0x2000000 is
    // Qt::ShiftModifier. Both are still held at the release, yet the modifiers must return to 0.
    EXPECT_EQ(InputState3D(), std::make_pair(1, 0x2000000 | 0x20));
    Release(window.Viewport3D(), QPoint(400, 300), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(InputState3D(), std::make_pair(0, 0));
}

TEST(QtView3DInput, RepeatedMoveToTheSamePointDoesNothing)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QWidget* view = window.Viewport3D();
    Move(view, QPoint(300, 300));
    // The cross serves as a marker: a move that is processed puts a bitmap cursor in its place, as
    // the one-pixel step to 301 shows.
    view->setCursor(Qt::CrossCursor);
    Move(view, QPoint(300, 300));
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    Move(view, QPoint(301, 300));
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
}

TEST(QtView3DInput, CommentToolNearTheLowerRightKeepsTheNoteInside)
{
    HostTestWindow window;
    NoteTextSink3D typing;
    ASSERT_TRUE(window.ShowAndWait());
    Library& library = Library::Instance();
    auto* sketch = new SketchEditor(window.Scene3D()->GetCamera(), 24);
    library.AddSketchEditor(sketch);
    library.SetActiveSketchEditor(sketch);
    library.SetEditMode(24);
    library.SetApplicationMode(2);
    // The expected position below is computed with this camera, so its viewport must have the size
    // of the 3D window.
    sketch->GetCamera().SetViewportRect(0, 0, HostTestWindow::kWidth3D, HostTestWindow::kHeight3D);

    QWidget* view = window.Viewport3D();
    Press(view, QPoint(990, 690));
    Move(view, QPoint(995, 695), Qt::LeftButton);
    Release(view, QPoint(995, 695));
    EXPECT_EQ(window.sketchesAdded, 0);
    ASSERT_EQ(sketch->GetComments().size(), 1u);
    const Comment* note = sketch->GetComments().front();
    // The note is expected 223 from the right edge and at window y 137, not at the 990 or 995 of
    // the drag. Converting through the sketch's own camera gives the point in the units the note
    // stores.
    const vec2 expected = sketch->GetCamera().NormalizedToWorld2D(
        sketch->GetCamera().WindowToNormalized(HostTestWindow::kWidth3D - 223.0f, 137.0f));
    EXPECT_FLOAT_EQ(note->GetModelPosition().x, expected.x);
    EXPECT_FLOAT_EQ(note->GetModelPosition().y, expected.y);
}

TEST(QtView3DInput, SketchModeWithoutSketchStartsOneOnASelectClick)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Library::Instance().SetApplicationMode(2);
    Library::Instance().SetEditMode(0);
    Press(window.Viewport3D(), QPoint(400, 300));
    Release(window.Viewport3D(), QPoint(400, 300));
    EXPECT_EQ(window.sketchesAdded, 1);
    // A right click is no select click.
    Press(window.Viewport3D(), QPoint(400, 300), Qt::RightButton);
    Release(window.Viewport3D(), QPoint(400, 300), Qt::RightButton);
    // The count runs on from the left click, so a 1 here means that the right click added nothing.
    EXPECT_EQ(window.sketchesAdded, 1);
}
