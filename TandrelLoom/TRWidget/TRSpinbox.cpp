/*
 * Runs an integer field through an editing helper and reports its value changes to owners as one
 * signal. A change reaches OnEditFinished through the stored connection, which is down while the
 * signal goes out, so a handler that sets the field again does not re-enter the slot.
 */
#include "TRWidget/TRSpinbox.h"

#include "TRWidget/TRFieldEditing.h"
#include "TRWidget/TRFieldLook.h"

#include <QLineEdit>

namespace Tandrel {

TRSpinbox::TRSpinbox(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    lbNone->show();
    lbEdit->hide();
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox->installEventFilter(this);
    if (QLineEdit* edit = TRFieldLook::LineEditOf(spinBox))
        edit->installEventFilter(this);
    lbNone->installEventFilter(this);
    m_editing = std::make_unique<TRFieldEditing>(spinBox, lbNone, lbEdit);
    TRFieldLook::Show(spinBox, TRFieldLook::State::kRest, QString());
    frame->setProperty(TRFieldLook::kRowFrameProperty, true);
    Connect();
    label->setText(caption);
}

// Defined here, where TRFieldEditing is a complete type, as the unique_ptr needs in order to
// delete it.
TRSpinbox::~TRSpinbox() = default;

void TRSpinbox::Connect()
{
    m_valueConnection = connect(spinBox, &QSpinBox::valueChanged, this, &TRSpinbox::OnEditFinished);
}

void TRSpinbox::Disconnect()
{
    disconnect(m_valueConnection);
}

void TRSpinbox::OnEditFinished()
{
    Disconnect();
    emit editingFinished();
    Connect();
}

bool TRSpinbox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == spinBox)
        return m_editing->IntegerFieldEvent(
            event, spinBox, &TRFieldLook::Notches, [this] { focusNextPrevChild(true); }, [this] { ApplyShownValue(); });
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == lbNone) {
        spinBox->setFocus();
        spinBox->selectAll();
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Consumes a press in the field's own line edit while nothing is selected; letting it through
    // would place the cursor and drop the selection.
    if (edit && edit->parent() == spinBox && !edit->hasSelectedText()) {
        edit->selectAll();
        return true;
    }
    return false;
}

}  // namespace Tandrel
