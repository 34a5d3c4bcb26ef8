#include "TRWidget/TRFieldEditing.h"

#include "TRWidget/TRFieldLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QWheelEvent>

namespace Tandrel {

TRFieldEditing::TRFieldEditing(QWidget* field, QLabel* idleIcon, QLabel* editIcon)
    : m_field(field), m_idleIcon(idleIcon), m_editIcon(editIcon)
{
}

void TRFieldEditing::FocusIn()
{
    m_idleIcon->hide();
    m_editIcon->show();
    m_wheelArmed = true;
    m_carriedColour = TRFieldLook::CarriedColour(m_field->styleSheet());
    TRFieldLook::Show(m_field, TRFieldLook::State::kSunken, m_carriedColour);
}

void TRFieldEditing::FocusOut()
{
    m_idleIcon->show();
    m_editIcon->hide();
    TRFieldLook::Show(m_field, TRFieldLook::State::kIdle, m_carriedColour);
}

bool TRFieldEditing::Wheel(QEvent* event, const std::function<void(int angleDelta)>& step)
{
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!m_wheelArmed) {
        wheel->ignore();
        return true;
    }
    m_field->setFocus();
    const int delta = wheel->angleDelta().y();
    if (delta != 0)
        step(delta);
    wheel->accept();
    return true;
}

TRFieldEditing::Key TRFieldEditing::KeyOf(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return Key::kOther;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape)
        return Key::kEscape;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return Key::kReturn;
    return Key::kOther;
}

bool TRFieldEditing::IntegerFieldEvent(QEvent* event, QSpinBox* spinBox, int (*wheelSteps)(int angleDelta),
                                       const std::function<void()>& moveFocusOn, const std::function<void()>& applyShown)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        m_savedValue = spinBox->value();
        FocusIn();
        return false;
    case QEvent::FocusOut:
        FocusOut();
        return false;
    case QEvent::Leave:
        Disarm();
        return false;
    case QEvent::StyleChange:
        SheetChanged();
        return false;
    case QEvent::Wheel:
        return Wheel(event, [spinBox, wheelSteps](int delta) {
            spinBox->setValue(spinBox->value() + spinBox->singleStep() * wheelSteps(delta));
        });
    default:
        break;
    }
    switch (KeyOf(event)) {
    case Key::kEscape:
        spinBox->setValue(m_savedValue);
        return false;
    case Key::kReturn:
        moveFocusOn();  // leaving the field commits typed text
        if (spinBox->value() == m_savedValue)
            applyShown();
        return true;
    case Key::kOther:
        break;
    }
    return false;
}

}  // namespace Tandrel
