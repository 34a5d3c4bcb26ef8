#include "TRWidget/TRSpinbox.h"

#include "TRWidget/TRFieldLook.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace Tandrel {

namespace {

// Without a type selector the sunken colours reach the line edit too.
constexpr const char* kSunkenPlain =
    "background-color: %1;border-left-color: %2; border-top-color: %2; border-right-color: %3; border-bottom-color: %3;";
constexpr const char* kSunkenColoured =
    "background-color: %1;border-left-color: %2; border-top-color: %2; border-right-color: %3; "
    "border-bottom-color: %3;color: %4;";
constexpr const char* kIdlePlain = "QSpinBox{background-color: transparent; border-color: transparent;}";
constexpr const char* kIdleColoured = "QSpinBox{background-color: transparent; border-color: transparent; color: %1;}";

}  // namespace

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
    spinBox->setStyleSheet(QStringLiteral("border-color: transparent;"));
    frame->setStyleSheet(TRStyleSheet::Fill(QStringLiteral("background-color: %1; border: none;"), {TRPalette::kPanel}));
    Connect();
    label->setText(caption);
}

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
        return SpinBoxEvent(event);
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == lbNone) {
        spinBox->setFocus();
        spinBox->selectAll();
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && edit->parent() == spinBox && !edit->hasSelectedText()) {
        edit->selectAll();
        return true;
    }
    return false;
}

bool TRSpinbox::SpinBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        lbNone->hide();
        lbEdit->show();
        m_wheelArmed = true;
        m_savedValue = spinBox->value();
        m_carriedColour = TRFieldLook::CarriedColour(spinBox->styleSheet());
        spinBox->setStyleSheet(TRFieldLook::Sunken(kSunkenPlain, kSunkenColoured, m_carriedColour));
        return false;
    case QEvent::FocusOut:
        lbNone->show();
        lbEdit->hide();
        spinBox->setStyleSheet(TRFieldLook::Idle(kIdlePlain, kIdleColoured, m_carriedColour));
        return false;
    case QEvent::Leave:
        m_wheelArmed = false;
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!m_wheelArmed) {
            wheel->ignore();
            return true;
        }
        spinBox->setFocus();
        const int delta = wheel->angleDelta().y();
        if (delta != 0)
            spinBox->setValue(spinBox->value() + spinBox->singleStep() * TRFieldLook::Notches(delta));
        wheel->accept();
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            spinBox->setValue(m_savedValue);
            return false;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        focusNextPrevChild(true);
        if (spinBox->value() == m_savedValue)
            ApplyShownValue();
        return true;
    }
    default:
        return false;
    }
}

}  // namespace Tandrel
