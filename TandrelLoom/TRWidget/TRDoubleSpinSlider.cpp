/*
 * Keeps three views of one number in step: a slider, a spin box with the same integer position,
 * and a text line with the real value, converted through TRSliderScale. A change in one runs a
 * handler that updates the others with the connections cut by SetConnected, so the updates don't
 * trigger more handlers. The slider's handlers also emit SliderChanged. Events of the fields pass
 * through eventFilter first, which also opens and closes the real value part.
 */
#include "TRWidget/TRDoubleSpinSlider.h"

#include "TRWidget/TRFieldEditing.h"
#include "TRWidget/TRFieldLook.h"
#include "TRWidget/TRSliderScale.h"
#include "TRWidget/TRSpinSliderLook.h"

#include <QLineEdit>

namespace Tandrel {

TRDoubleSpinSlider::TRDoubleSpinSlider(const QString& caption, const QString& unitText, QWidget* parent,
                                       int scaleIndex)
    : QWidget(parent), m_scaleIndex(scaleIndex)
{
    setupUi(this);
    m_skipNextCommit = false;
    // Both helpers have to exist before the event filters go in, since eventFilter uses them
    // without a null check.
    m_positionEditing = std::make_unique<TRFieldEditing>(spinBox, lbSliderNone, lbSliderModif);
    m_realEditing = std::make_unique<TRFieldEditing>(lineReal, lbRealNone, lbRealModif);
    lbSliderNone->show();
    lbSliderModif->hide();
    SetRealValueShown(false);
    frameReal->setProperty(TRFieldLook::kRealFrameProperty, true);
    QLineEdit* spinEdit = TRFieldLook::LineEditOf(spinBox);
    for (QObject* watched : std::initializer_list<QObject*>{spinBox, lineReal, hSlider, lbOpen, lbClose, spinEdit,
                                                            lbSliderNone, lbRealNone})
        if (watched)
            watched->installEventFilter(this);
    TRFieldLook::Show(spinBox, TRFieldLook::State::kRest, QString());
    m_realDecimals = 2;
    TRSpinSliderLook::ShowResting(hSlider);
    if (!caption.isEmpty())
        lbPropertyName->setText(caption);
    if (!unitText.isEmpty())
        lbPropertyScale->setText(unitText);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Connected last, so the setup above reaches none of the handlers.
    SetConnected(true);
}

TRDoubleSpinSlider::~TRDoubleSpinSlider() = default;

void TRDoubleSpinSlider::SetConnected(bool on)
{
    // Old connections go first, so turning an already connected widget on again doesn't double the
    // handlers. Disconnecting a handle that is already cut does nothing.
    for (QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    if (!on)
        return;
    m_connections = {
        connect(hSlider, &QSlider::valueChanged, this, &TRDoubleSpinSlider::OnSliderValueChange),
        connect(hSlider, &QSlider::sliderPressed, this, &TRDoubleSpinSlider::OnSliderPress),
        connect(hSlider, &QSlider::sliderReleased, this, &TRDoubleSpinSlider::OnSliderRelease),
        connect(spinBox, &QSpinBox::valueChanged, this, &TRDoubleSpinSlider::OnEditingFinished),
        connect(lineReal, &QLineEdit::editingFinished, this, &TRDoubleSpinSlider::OnSetRealTextValue),
    };
}

void TRDoubleSpinSlider::ShowRealText(float value)
{
    lineReal->setText(QString::number(double(value), 'f', m_realDecimals));
}

void TRDoubleSpinSlider::SetValue(float value)
{
    ShowRealText(value);
    lineReal->setCursorPosition(0);
    // While connected, a changed position runs OnSliderValueChange, which emits SliderChanged and
    // rewrites the real text from the position. After SetConnected(false) the text stays as given
    // and that signal isn't sent.
    hSlider->setValue(ValueToPosition(value));
    // The position is read back from the slider because QSlider clamps it to its range.
    spinBox->setValue(hSlider->value());
}

int TRDoubleSpinSlider::ValueToPosition(float value) const
{
    return TRSliderScale::ValueToPosition(m_scaleIndex, value);
}

float TRDoubleSpinSlider::PositionToValue(int position) const
{
    return TRSliderScale::PositionToValue(m_scaleIndex, position);
}

void TRDoubleSpinSlider::SetRealValueShown(bool shown)
{
    lbClose->setVisible(shown);
    lbPropertyScale->setVisible(shown);
    lbRealNone->setVisible(shown);
    lineReal->setVisible(shown);
    lbOpen->setVisible(!shown);
    lbRealModif->hide();
}

void TRDoubleSpinSlider::OnShowRealValue()
{
    SetRealValueShown(true);
}

void TRDoubleSpinSlider::OnHideRealValue()
{
    SetRealValueShown(false);
}

void TRDoubleSpinSlider::OnSetRealTextValue()
{
    // The mark is set when the line loses focus, so the editingFinished that QLineEdit sends for
    // the focus loss is swallowed once.
    if (m_skipNextCommit) {
        m_skipNextCommit = false;
        return;
    }
    SetConnected(false);
    // toFloat gives 0 for text that isn't a number, including an empty line, so such text moves
    // the slider to the position of 0. The text itself is left as typed.
    const int position = ValueToPosition(lineReal->text().toFloat());
    hSlider->setValue(position);
    spinBox->setValue(position);
    SetConnected(true);
}

void TRDoubleSpinSlider::OnSliderValueChange()
{
    SetConnected(false);
    spinBox->setValue(hSlider->value());
    ShowRealText(PositionToValue(hSlider->value()));
    // Sent once all three controls agree and while still disconnected, so a listener that calls
    // SetValue starts no further round.
    emit SliderChanged(TRSubPropertyItemT::kSliderMoved);
    SetConnected(true);
}

void TRDoubleSpinSlider::OnSliderPress()
{
    SetConnected(false);
    emit SliderChanged(TRSubPropertyItemT::kSliderPressed);
    SetConnected(true);
}

void TRDoubleSpinSlider::OnSliderRelease()
{
    SetConnected(false);
    emit SliderChanged(TRSubPropertyItemT::kSliderReleased);
    SetConnected(true);
}

// This is connected to the spin box's valueChanged, so it runs on each change of the number and
// not just at the end of editing.
void TRDoubleSpinSlider::OnEditingFinished()
{
    SetConnected(false);
    hSlider->setValue(spinBox->value());
    ShowRealText(PositionToValue(spinBox->value()));
    SetConnected(true);
}

bool TRDoubleSpinSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == spinBox || watched == hSlider) {
        TRSpinSliderLook::FollowFocus(hSlider, event);
        return m_positionEditing->IntegerFieldEvent(
            event, spinBox, &TRSpinSliderLook::WheelSteps, [this] { focusNextPrevChild(true); },
            [this] { ApplyShownValue(); });
    }
    if (watched == lineReal)
        return RealLineEvent(event);
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == lbOpen) {
        OnShowRealValue();
    } else if (watched == lbClose) {
        OnHideRealValue();
    } else if (watched == lbSliderNone) {
        spinBox->setFocus();
        spinBox->selectAll();
    } else if (watched == lbRealNone) {
        lineReal->setFocus();
        lineReal->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->hasSelectedText()) {
        edit->selectAll();  // the spin box's own field: the next click places the cursor
        return true;
    }
    return false;
}

bool TRDoubleSpinSlider::RealLineEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        m_savedRealText = lineReal->text();
        m_realEditing->FocusIn();
        // Clears a mark left by a focus loss that no editingFinished followed; otherwise the next
        // commit would be dropped.
        m_skipNextCommit = false;
        return false;
    case QEvent::FocusOut:
        // An event filter sees the event before the line does, so the mark is set before QLineEdit
        // reacts to the focus loss.
        m_realEditing->FocusOut();
        m_skipNextCommit = true;  // the line's own editingFinished follows
        return false;
    case QEvent::StyleChange:
        m_realEditing->SheetChanged();
        return false;
    case QEvent::MouseButtonPress:
        if (lineReal->hasSelectedText())
            return false;
        lineReal->selectAll();
        return true;
    default:
        break;
    }
    switch (TRFieldEditing::KeyOf(event)) {
    case TRFieldEditing::Key::kEscape:
        lineReal->setText(m_savedRealText);
        return false;
    case TRFieldEditing::Key::kReturn:
        // Moving the focus sends FocusOut through this filter before the comparison below runs.
        // Returning true keeps the key from the line, so QLineEdit sends no editingFinished for
        // Return itself.
        focusNextPrevChild(true);
        if (lineReal->text() == m_savedRealText)
            ApplyShownRealValue();
        return true;
    case TRFieldEditing::Key::kOther:
        break;
    }
    return false;
}

}  // namespace Tandrel
