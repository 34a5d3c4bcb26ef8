/*
 * Checks how held keys and mouse buttons are matched against the view control bindings. The first
 * tests fix the two tolerance rules on raw bit masks, one for modifiers and one for buttons, and
 * their combination. The next ones apply them to a settings record filled with small setting
 * codes, covering rotation, zoom, panning, axis movement and the popup menu. The last test uses
 * the overloads without a settings argument, which take the record and the held state from the
 * shared Library, so it has to put both back afterwards.
 */
#include "Common/KeyBinding.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace Tandrel {
namespace {

// Held keys and held buttons are two separate masks, each combined with bitwise or. The button
// bits are not the mouse codes of the settings: bit value 1 is the left button here, while mouse
// code 1 selects the right one.
constexpr int kShift = 0x2000000;
constexpr int kCtrl = 0x4000000;
constexpr int kAlt = 0x8000000;
constexpr int kSpace = 0x20;
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;

// The settings store's defaults, loaded through the code setters.
ViewControlSettings DefaultSettings()
{
    // Key codes as the tests below use them: 0 is no key, 1 Ctrl, 2 Alt, 3 Shift and 4 Space.
    // Mouse codes: 1 is right, 2 middle and 3 left and right together. Rotation and the popup menu
    // therefore share the same default binding, and both match a plain right button.
    ViewControlSettings s;
    s.SetPanningKey1(0);
    s.SetPanningKey2(0);
    s.SetPanningMouse(2);
    s.SetPanningSubMouse(2);
    s.SetAxisMovementKey(3);
    s.SetPopupMenuKey1(0);
    s.SetPopupMenuKey2(0);
    s.SetPopupMenuMouse(1);
    s.SetRotationKey1(0);
    s.SetRotationKey2(0);
    s.SetRotationMouse(1);
    s.SetZoomKey1(0);
    s.SetZoomKey2(0);
    s.SetZoomMouse(3);
    return s;
}

TEST(KeyBinding, ModifierToleranceTable)
{
    // A binding together with the complete list of held masks that satisfy it; a combination
    // absent from the list must be rejected.
    struct Row {
        int binding;
        std::initializer_list<int> accepted;
    };
    // Extra Ctrl or Shift is forgiven only when the binding is empty or is one of those two keys
    // alone. As soon as Alt, Space or a second key is bound, the held keys must be equal to it.
    // Ctrl alone thus accepts Ctrl+Shift, but Ctrl+Alt does not accept Ctrl+Alt+Shift.
    const Row rows[] = {
        {0, {0, kCtrl, kShift, kCtrl | kShift}},
        {kCtrl, {kCtrl, kCtrl | kShift}},
        {kShift, {kShift, kCtrl | kShift}},
        {kSpace, {kSpace}},
        {kAlt, {kAlt}},
        {kCtrl | kShift, {kCtrl | kShift}},
        {kShift | kSpace, {kShift | kSpace}},
        {kCtrl | kAlt, {kCtrl | kAlt}},
        {kAlt | kSpace, {kAlt | kSpace}},
        {kCtrl | kShift | kAlt, {kCtrl | kShift | kAlt}},
        {kCtrl | kShift | kAlt | kSpace, {kCtrl | kShift | kAlt | kSpace}},
    };
    const int keys[] = {kShift, kCtrl, kAlt, kSpace};
    for (const Row& row : rows) {
        // Every combination of the four keys.
        for (int combination = 0; combination < 16; ++combination) {
            // Each bit of the counter switches one entry of the key array: combination 5 is binary
            // 0101, which picks entries 0 and 2 and so holds Shift and Alt.
            int current = 0;
            for (int bit = 0; bit < 4; ++bit) {
                if (combination & (1 << bit))
                    current |= keys[bit];
            }
            bool expected = false;
            for (int accepted : row.accepted)
                expected = expected || accepted == current;
            EXPECT_EQ(MatchesModifierBinding(row.binding, current), expected)
                << std::hex << "binding 0x" << row.binding << " held 0x" << current;
        }
    }
}

TEST(KeyBinding, OnlyTheFourModifierBitsTakePart)
{
    // Foreign bits are dropped from both sides before comparing. Without that, the exact match
    // needed for Alt would fail in the second check, where the extra bit sits in the binding.
    const int keypad = 0x20000000;  // a window-system modifier the views never record
    EXPECT_TRUE(MatchesModifierBinding(kCtrl, kCtrl | keypad));
    EXPECT_TRUE(MatchesModifierBinding(kAlt | keypad, kAlt));
}

TEST(KeyBinding, ButtonToleranceTable)
{
    struct Case {
        int binding;
        int held;
        bool matches;
    };
    // A left button held in addition is ignored, but an extra right or middle button is not. Left
    // still counts when it is bound: left and right together is not met by right alone. An empty
    // binding accepts no button, or left alone.
    const Case cases[] = {
        {kRight, kRight, true},
        {kRight, kRight | kLeft, true},
        {kRight, kLeft, false},
        {kRight, kRight | kMiddle, false},
        {kRight, 0, false},
        {kLeft | kRight, kLeft | kRight, true},
        {kLeft | kRight, kRight, false},
        {kLeft | kRight, kLeft, false},
        {kMiddle, kMiddle, true},
        {kMiddle, kMiddle | kLeft, true},
        {kMiddle, kMiddle | kRight, false},
        {kMiddle | kRight, kMiddle | kRight | kLeft, true},
        {kLeft, kLeft, true},
        {kLeft, kLeft | kRight, false},
        {0, 0, true},
        {0, kLeft, true},
        {0, kRight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesButtonBinding(c.binding, c.held), c.matches) << c.binding << " held " << c.held;
}

TEST(KeyBinding, ViewBindingNeedsBothTests)
{
    // Both tolerances may be used at once, here an extra Shift and an extra left button; the next
    // two checks fail on one half each.
    EXPECT_TRUE(MatchesViewBinding(kCtrl, kRight, kCtrl | kShift, kRight | kLeft));
    EXPECT_FALSE(MatchesViewBinding(kCtrl, kRight, kCtrl, kMiddle));
    EXPECT_FALSE(MatchesViewBinding(kCtrl, kRight, kAlt, kRight));
}

TEST(KeyBinding, DefaultRotationIsTheRightButtonWithCtrlOrShiftTolerated)
{
    const ViewControlSettings s = DefaultSettings();
    EXPECT_TRUE(MatchRotationBinding(s, 0, kRight));
    EXPECT_TRUE(MatchRotationBinding(s, kCtrl, kRight));
    EXPECT_TRUE(MatchRotationBinding(s, kShift, kRight));
    EXPECT_TRUE(MatchRotationBinding(s, kCtrl | kShift, kRight));
    EXPECT_FALSE(MatchRotationBinding(s, kAlt, kRight));
    EXPECT_FALSE(MatchRotationBinding(s, kSpace, kRight));
    // This is also the default zoom chord, so with the default settings rotation and zoom both
    // match while left and right are held.
    EXPECT_TRUE(MatchRotationBinding(s, 0, kLeft | kRight));
    EXPECT_FALSE(MatchRotationBinding(s, 0, kLeft));
}

TEST(KeyBinding, DefaultZoomNeedsLeftAndRightTogether)
{
    // Mouse code 3 stands for two buttons, and neither of them is enough by itself.
    const ViewControlSettings s = DefaultSettings();
    EXPECT_TRUE(MatchZoomBinding(s, 0, kLeft | kRight));
    EXPECT_FALSE(MatchZoomBinding(s, 0, kRight));
    EXPECT_FALSE(MatchZoomBinding(s, 0, kLeft));
}

TEST(KeyBinding, DefaultPanningIsTheMiddleButton)
{
    const ViewControlSettings s = DefaultSettings();
    EXPECT_TRUE(MatchPanningBinding(s, 0, kMiddle));
    EXPECT_TRUE(MatchPanningBinding(s, 0, kMiddle | kLeft));
    EXPECT_FALSE(MatchPanningBinding(s, 0, kRight));
    EXPECT_FALSE(MatchPanningBinding(s, kAlt, kMiddle));
}

TEST(KeyBinding, DefaultPopupMenuIsTheRightButton)
{
    const ViewControlSettings s = DefaultSettings();
    EXPECT_TRUE(MatchPopupMenuBinding(s, 0, kRight));
    EXPECT_FALSE(MatchPopupMenuBinding(s, 0, kMiddle));
}

TEST(KeyBinding, TwoKeyBindingsMatchExactlyThoseKeys)
{
    // With two keys set, the Ctrl and Shift tolerance of the defaults is gone: one key too many
    // fails just like one too few.
    ViewControlSettings s = DefaultSettings();
    s.SetRotationKey1(3);  // Shift
    s.SetRotationKey2(4);  // Space
    EXPECT_TRUE(MatchRotationBinding(s, kShift | kSpace, kRight));
    EXPECT_FALSE(MatchRotationBinding(s, kCtrl | kShift | kSpace, kRight));
    EXPECT_FALSE(MatchRotationBinding(s, kShift, kRight));

    s.SetZoomKey1(1);  // Ctrl
    s.SetZoomKey2(2);  // Alt
    EXPECT_TRUE(MatchZoomBinding(s, kCtrl | kAlt, kLeft | kRight));
    EXPECT_FALSE(MatchZoomBinding(s, kCtrl, kLeft | kRight));
    EXPECT_FALSE(MatchZoomBinding(s, kCtrl | kAlt | kShift, kLeft | kRight));
}

TEST(KeyBinding, TheSameKeyInBothFieldsIsThatKeyAlone)
{
    ViewControlSettings s = DefaultSettings();
    // The two key fields merge into one mask, so Ctrl twice is still the single-key binding Ctrl
    // and keeps its tolerance for an added Shift.
    s.SetPopupMenuKey1(1);
    s.SetPopupMenuKey2(1);
    EXPECT_TRUE(MatchPopupMenuBinding(s, kCtrl, kRight));
    EXPECT_TRUE(MatchPopupMenuBinding(s, kCtrl | kShift, kRight));
    EXPECT_FALSE(MatchPopupMenuBinding(s, 0, kRight));
}

TEST(KeyBinding, DefaultAxisMovementIsShiftWithTheMiddleButton)
{
    // Axis movement has a key of its own but no mouse of its own; it borrows the panning mouse.
    const ViewControlSettings s = DefaultSettings();
    EXPECT_TRUE(MatchAxisMovementBinding(s, kShift, kMiddle));
    EXPECT_TRUE(MatchAxisMovementBinding(s, kCtrl | kShift, kMiddle));
    EXPECT_FALSE(MatchAxisMovementBinding(s, 0, kMiddle));
    EXPECT_FALSE(MatchAxisMovementBinding(s, kShift, kRight));
}

TEST(KeyBinding, AxisMovementAlsoMatchesTheSecondPanningMouse)
{
    // The second mouse adds to the first one and does not replace it, so the middle button keeps
    // working.
    ViewControlSettings s = DefaultSettings();
    s.SetPanningSubMouse(1);  // right
    EXPECT_TRUE(MatchAxisMovementBinding(s, kShift, kRight));
    EXPECT_TRUE(MatchAxisMovementBinding(s, kShift, kMiddle));
}

TEST(KeyBinding, ADifferentSecondPanningMouseMatchesWithoutThePanningKeys)
{
    // Each panning mouse has its own rule here. The middle button needs Alt, while the right one
    // is matched as if no key were bound, which tolerates Ctrl and Shift but rejects Alt.
    ViewControlSettings s = DefaultSettings();
    s.SetPanningKey1(2);      // Alt
    s.SetPanningSubMouse(1);  // right, unlike the middle panning mouse
    EXPECT_TRUE(MatchPanningBinding(s, kAlt, kMiddle));
    EXPECT_FALSE(MatchPanningBinding(s, 0, kMiddle));
    EXPECT_TRUE(MatchPanningBinding(s, 0, kRight));
    EXPECT_TRUE(MatchPanningBinding(s, kCtrl, kRight));
    EXPECT_TRUE(MatchPanningBinding(s, kShift, kRight));
    EXPECT_TRUE(MatchPanningBinding(s, kCtrl | kShift, kRight));
    EXPECT_FALSE(MatchPanningBinding(s, kAlt, kRight));

    // The same second mouse as the panning mouse keeps the panning keys.
    s.SetPanningSubMouse(2);
    // If an equal second mouse also skipped the keys, the Alt requirement on the middle button
    // would have no effect.
    EXPECT_FALSE(MatchPanningBinding(s, 0, kMiddle));
}

// The matchers without arguments read the Library's record and held state at
// each call, so a reloaded record counts from the next event on.
TEST(KeyBinding, LibraryMatchersReadTheCurrentRecordAndState)
{
    Library& library = Library::Instance();
    ViewControlSettings* record = library.GetViewControlSettings();
    ASSERT_NE(record, nullptr);
    // Taken by value, since the record is overwritten in place. The Library is shared by the whole
    // process, so other tests would otherwise see the values set here.
    const ViewControlSettings savedRecord = *record;
    const int savedKeys = library.GetCurrentModifierKeys();
    const int savedButtons = library.GetCurrentMouseButtons();

    *record = DefaultSettings();
    library.SetCurrentModifierKeys(kShift);
    library.SetCurrentMouseButtons(kMiddle);
    // Shift with the middle button satisfies two bindings at once: panning has no key and
    // tolerates Shift, and axis movement asks for Shift.
    EXPECT_TRUE(MatchPanningBinding());
    EXPECT_TRUE(MatchAxisMovementBinding());
    EXPECT_FALSE(MatchRotationBinding());
    EXPECT_FALSE(MatchZoomBinding());
    EXPECT_FALSE(MatchPopupMenuBinding());
    EXPECT_TRUE(MatchesViewBinding(0, kMiddle));

    library.SetCurrentMouseButtons(kRight);
    EXPECT_TRUE(MatchRotationBinding());
    EXPECT_TRUE(MatchPopupMenuBinding());
    // Changed through the pointer with the held state left alone, so the next result can differ
    // only if the matcher reads the record again.
    record->SetRotationMouse(2);  // middle
    EXPECT_FALSE(MatchRotationBinding());

    library.SetCurrentMouseButtons(kLeft | kRight);
    library.SetCurrentModifierKeys(0);
    EXPECT_TRUE(MatchZoomBinding());

    *record = savedRecord;
    // The checks after the save are the non-fatal kind, so this restoring is reached even when one
    // of them fails.
    library.SetCurrentModifierKeys(savedKeys);
    library.SetCurrentMouseButtons(savedButtons);
}

}  // namespace
}  // namespace Tandrel
