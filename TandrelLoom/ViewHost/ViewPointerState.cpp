/*
 * Translates Qt's buttons and modifiers into the Library's bits and writes them to its shared
 * record. Record and RecordModifiers replace what was there, whereas ClearReleased only takes bits
 * away. The space bar is not a Qt modifier, so its bit comes from the Library's held-key table,
 * which must be up to date before these methods run.
 */
#include "ViewPointerState.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <QKeyEvent>

namespace {

constexpr int kSpaceKey = 32;
constexpr int kSpaceBit = 0x20;

bool SpaceHeld()
{
    // A key without an entry counts as not held.
    const auto& keys = Tandrel::Library::Instance().GetHeldKeys();
    const auto found = keys.find(kSpaceKey);
    return found != keys.end() && found->second;
}

}  // namespace

int ViewPointerState::ButtonBits(Qt::MouseButtons buttons)
{
    using Tandrel::ViewControlSettings;
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= ViewControlSettings::kLeftButton;
    if (buttons & Qt::RightButton)
        bits |= ViewControlSettings::kRightButton;
    if (buttons & Qt::MiddleButton)
        bits |= ViewControlSettings::kMiddleButton;
    return bits;
}

int ViewPointerState::ModifierBits(Qt::KeyboardModifiers modifiers)
{
    using Tandrel::ViewControlSettings;
    int bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= ViewControlSettings::kCtrlMask;
    if (modifiers & Qt::ShiftModifier)
        bits |= ViewControlSettings::kShiftMask;
    if (modifiers & Qt::AltModifier)
        bits |= ViewControlSettings::kAltMask;
    return bits;
}

void ViewPointerState::RecordModifiers(Qt::KeyboardModifiers modifiers)
{
    Tandrel::Library::Instance().SetCurrentModifierKeys(ModifierBits(modifiers) | (SpaceHeld() ? kSpaceBit : 0));
}

// If Shift is let go while Control is down and the event still reports both, the Shift flag is
// cleared and Control alone is recorded. For a key that is no modifier, the event's modifiers are
// taken as they are.
void ViewPointerState::RecordKeyModifiers(const QKeyEvent& event, bool pressed)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Shift: own = Qt::ShiftModifier; break;
    case Qt::Key_Control: own = Qt::ControlModifier; break;
    case Qt::Key_Alt: own = Qt::AltModifier; break;
    default: break;
    }
    if (own != Qt::NoModifier)
        modifiers.setFlag(own, pressed);
    RecordModifiers(modifiers);
}

void ViewPointerState::Record(int buttons, Qt::KeyboardModifiers modifiers)
{
    Tandrel::Library::Instance().SetCurrentMouseButtons(buttons);
    RecordModifiers(modifiers);
}

void ViewPointerState::ClearReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    // With left and right recorded (1 | 2 = 3), releasing left leaves 2; releasing it again
    // changes nothing.
    library.SetCurrentMouseButtons(library.GetCurrentMouseButtons() & ~ButtonBits(button));
    // Modifiers the event does not report stay in the record.
    int keys = library.GetCurrentModifierKeys() & ~ModifierBits(modifiers);
    // Space is treated like the other modifiers: held at the release, it is cleared.
    if (SpaceHeld())
        keys &= ~kSpaceBit;
    library.SetCurrentModifierKeys(keys);
}
