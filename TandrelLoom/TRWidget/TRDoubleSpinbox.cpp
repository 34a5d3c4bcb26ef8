#include "TRWidget/TRDoubleSpinbox.h"

#include "TRWidget/TRFieldEditing.h"
#include "TRWidget/TRFieldLook.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QLineEdit>

namespace Tandrel {

TRDoubleSpinbox::TRDoubleSpinbox(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    lbNone->show();
    lbEdit->hide();
    doubleSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    doubleSpinBox->installEventFilter(this);
    if (QLineEdit* edit = TRFieldLook::LineEditOf(doubleSpinBox))
        edit->installEventFilter(this);
    lbNone->installEventFilter(this);
    m_editing = std::make_unique<TRFieldEditing>(doubleSpinBox, lbNone, lbEdit);
    TRFieldLook::Show(doubleSpinBox, TRFieldLook::State::kRest, QString());
    frame->setProperty(TRFieldLook::kRowFrameProperty, true);
    Connect();
    SetLabel(caption);
}

TRDoubleSpinbox::~TRDoubleSpinbox() = default;

void TRDoubleSpinbox::Connect()
{
    m_valueConnection = connect(doubleSpinBox, &QDoubleSpinBox::valueChanged, this, &TRDoubleSpinbox::OnEditingFinished);
}

void TRDoubleSpinbox::Disconnect()
{
    disconnect(m_valueConnection);
}

void TRDoubleSpinbox::SetRange(double minimum, double maximum)
{
    Disconnect();
    doubleSpinBox->setRange(minimum, maximum);
    Connect();
}

void TRDoubleSpinbox::SetLabel(const QString& caption)
{
    label->setText(caption);
}

void TRDoubleSpinbox::SetReadOnly(bool readOnly)
{
    setEnabled(!readOnly);
    const QString sheet =
        TRStyleSheet::Fill(QStringLiteral("color: %1;"), {readOnly ? TRPalette::kDimmedText : TRPalette::kBrightText});
    doubleSpinBox->setStyleSheet(sheet);
    label->setStyleSheet(sheet);
    doubleSpinBox->setReadOnly(readOnly);
}

// A receiver may set the value again without coming back here.
void TRDoubleSpinbox::OnEditingFinished()
{
    Disconnect();
    emit editingFinished();
    Connect();
}

bool TRDoubleSpinbox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == doubleSpinBox)
        return SpinBoxEvent(event);
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == lbNone) {
        if (lbNone->isEnabled()) {
            doubleSpinBox->setFocus();
            doubleSpinBox->selectAll();
        }
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && edit->parent() == doubleSpinBox && !doubleSpinBox->isReadOnly() && !edit->hasSelectedText()) {
        edit->selectAll();
        return true;  // the next click places the cursor
    }
    return false;
}

bool TRDoubleSpinbox::SpinBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        m_savedValue = doubleSpinBox->value();
        m_editing->FocusIn();
        return false;
    case QEvent::FocusOut:
        m_editing->FocusOut();
        return false;
    case QEvent::Leave:
        m_editing->Disarm();
        return false;
    case QEvent::StyleChange:
        m_editing->SheetChanged();
        return false;
    case QEvent::Wheel:
        // Added in single precision, as the value is kept by the models.
        return m_editing->Wheel(event, [this](int delta) {
            const float step = float(doubleSpinBox->singleStep() * TRFieldLook::Notches(delta));
            doubleSpinBox->setValue(double(float(doubleSpinBox->value()) + step));
            emit editingFinishedWithChanges();
        });
    default:
        break;
    }
    switch (TRFieldEditing::KeyOf(event)) {
    case TRFieldEditing::Key::kEscape:
        doubleSpinBox->setValue(m_savedValue);
        return false;
    case TRFieldEditing::Key::kReturn:
        focusNextPrevChild(true);  // leaving the field commits typed text
        if (!(doubleSpinBox->value() == m_savedValue))
            emit editingFinishedWithChanges();
        else
            ApplyShownValue();
        return true;
    case TRFieldEditing::Key::kOther:
        break;
    }
    return false;
}

}  // namespace Tandrel
