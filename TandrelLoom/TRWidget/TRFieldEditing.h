#pragma once

#include "TRWidget/TRFieldLook.h"

#include <QString>
#include <functional>

class QEvent;
class QLabel;
class QSpinBox;
class QWidget;

namespace Tandrel {

// The editing discipline the kit's number fields share: flat while idle and
// sunken while focused, an icon pair that says which, a text colour the
// owner put into the field's sheet carried across both, and a wheel that
// acts only from a focus-in until the pointer leaves.
class TRFieldEditing {
public:
    enum class Key { kOther, kEscape, kReturn };

    TRFieldEditing(QWidget* field, QLabel* idleIcon, QLabel* editIcon);

    // Shows the sunken look and arms the wheel.
    void FocusIn();
    // Back to the idle look; the wheel stays armed.
    void FocusOut();
    void Disarm() { m_wheelArmed = false; }
    // The field's sheet changed: an owner's sheet takes the place of the look.
    void SheetChanged() { TRFieldLook::YieldToOwnerSheet(m_field, m_carriedColour); }
    bool IsArmed() const { return m_wheelArmed; }

    // An unarmed turn is ignored so that the page under the field scrolls;
    // an armed one focuses the field and hands a vertical delta to the step.
    // Either way the field never sees the turn.
    bool Wheel(QEvent* event, const std::function<void(int angleDelta)>& step);

    static Key KeyOf(const QEvent* event);

    // The whole discipline of an integer field: the looks, the wheel (the
    // steps of an angle delta given by the row), Escape bringing back the
    // focus-in value, Return moving on and applying an unchanged value.
    // Whether the event was consumed.
    bool IntegerFieldEvent(QEvent* event, QSpinBox* spinBox, int (*wheelSteps)(int angleDelta),
                           const std::function<void()>& moveFocusOn, const std::function<void()>& applyShown);
    int GetSavedValue() const { return m_savedValue; }

private:
    QWidget* m_field;
    QLabel* m_idleIcon;
    QLabel* m_editIcon;
    QString m_carriedColour;
    bool m_wheelArmed = false;
    int m_savedValue = 0;
};

}  // namespace Tandrel
