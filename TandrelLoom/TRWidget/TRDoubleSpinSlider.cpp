#include "TRWidget/TRDoubleSpinSlider.h"

#include "TRWidget/TRFieldLook.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRSliderScale.h"
#include "TRWidget/TRSpinSliderLook.h"
#include "TRWidget/TRStyleSheet.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace Tandrel {

namespace {

constexpr const char* kSunkenPlain =
    "background-color: %1; border: 1px solid;border-left-color: %2; border-top-color: %2; border-right-color: %3; "
    "border-bottom-color: %3;";
constexpr const char* kSunkenColoured =
    "background-color: %1; border: 1px solid;border-left-color: %2; border-top-color: %2; border-right-color: %3; "
    "border-bottom-color: %3;color: %4;";
constexpr const char* kLineIdlePlain = "QLineEdit{background-color: transparent; border-color: transparent;}";
constexpr const char* kLineIdleColoured =
    "QLineEdit{background-color: transparent; border-color: transparent; color: %1;}";

bool IsReturn(const QEvent* event)
{
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsEscape(const QEvent* event)
{
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

TRDoubleSpinSlider::TRDoubleSpinSlider(const QString& caption, const QString& unitText, QWidget* parent,
                                       int scaleIndex)
    : QWidget(parent), m_scaleIndex(scaleIndex)
{
    setupUi(this);
    m_skipNextCommit = false;
    m_wheelArmed = false;
    lbSliderNone->show();
    lbSliderModif->hide();
    SetRealValueShown(false);
    frameReal->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame{background: %1;} QWidget{background: %1;} QLabel{background: %1;}"), {TRPalette::kPanel}));
    QLineEdit* spinEdit = TRFieldLook::LineEditOf(spinBox);
    for (QObject* watched : std::initializer_list<QObject*>{spinBox, lineReal, hSlider, lbOpen, lbClose, spinEdit,
                                                            lbSliderNone, lbRealNone})
        if (watched)
            watched->installEventFilter(this);
    spinBox->setStyleSheet(QStringLiteral("border-color: transparent;"));
    m_realDecimals = 2;
    hSlider->setStyleSheet(QLatin1String(TRSpinSliderLook::kSliderResting));
    if (!caption.isEmpty())
        lbPropertyName->setText(caption);
    if (!unitText.isEmpty())
        lbPropertyScale->setText(unitText);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    SetConnected(true);
}

TRDoubleSpinSlider::~TRDoubleSpinSlider() = default;

void TRDoubleSpinSlider::SetConnected(bool on)
{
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
    hSlider->setValue(ValueToPosition(value));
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
    if (m_skipNextCommit) {
        m_skipNextCommit = false;
        return;
    }
    SetConnected(false);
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

void TRDoubleSpinSlider::OnEditingFinished()
{
    SetConnected(false);
    hSlider->setValue(spinBox->value());
    ShowRealText(PositionToValue(spinBox->value()));
    SetConnected(true);
}

bool TRDoubleSpinSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == spinBox || watched == hSlider)
        return PositionFieldEvent(event);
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

bool TRDoubleSpinSlider::PositionFieldEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        lbSliderNone->hide();
        lbSliderModif->show();
        m_wheelArmed = true;
        m_savedPosition = spinBox->value();
        m_carriedColour = TRFieldLook::CarriedColour(spinBox->styleSheet());
        spinBox->setStyleSheet(TRFieldLook::Sunken(kSunkenPlain, kSunkenColoured, m_carriedColour));
        hSlider->setStyleSheet(QLatin1String(TRSpinSliderLook::kSliderEditing));
        return false;
    case QEvent::FocusOut:
        lbSliderNone->show();
        lbSliderModif->hide();
        spinBox->setStyleSheet(
            TRFieldLook::Idle(TRSpinSliderLook::kSpinIdlePlain, TRSpinSliderLook::kSpinIdleColoured, m_carriedColour));
        hSlider->setStyleSheet(QLatin1String(TRSpinSliderLook::kSliderResting));
        return false;
    case QEvent::Leave:
        m_wheelArmed = false;
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!m_wheelArmed) {
            wheel->ignore();  // the page under the row scrolls instead
            return true;
        }
        spinBox->setFocus();
        const int delta = wheel->angleDelta().y();
        if (delta != 0)
            spinBox->setValue(spinBox->value() + spinBox->singleStep() * TRSpinSliderLook::WheelSteps(delta));
        wheel->accept();
        return true;
    }
    case QEvent::KeyPress:
        if (IsEscape(event)) {
            spinBox->setValue(m_savedPosition);
            return false;
        }
        if (!IsReturn(event))
            return false;
        focusNextPrevChild(true);
        if (spinBox->value() == m_savedPosition)
            ApplyShownValue();
        return true;
    default:
        return false;
    }
}

bool TRDoubleSpinSlider::RealLineEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        lbRealNone->hide();
        lbRealModif->show();
        m_savedRealText = lineReal->text();
        m_carriedColour = TRFieldLook::CarriedColour(lineReal->styleSheet());
        lineReal->setStyleSheet(TRFieldLook::Sunken(kSunkenPlain, kSunkenColoured, m_carriedColour));
        m_skipNextCommit = false;
        return false;
    case QEvent::FocusOut:
        lbRealNone->show();
        lbRealModif->hide();
        lineReal->setStyleSheet(TRFieldLook::Idle(kLineIdlePlain, kLineIdleColoured, m_carriedColour));
        m_skipNextCommit = true;
        return false;
    case QEvent::KeyPress:
        if (IsEscape(event)) {
            lineReal->setText(m_savedRealText);
            return false;
        }
        if (!IsReturn(event))
            return false;
        focusNextPrevChild(true);
        if (lineReal->text() == m_savedRealText)
            ApplyShownRealValue();
        return true;
    case QEvent::MouseButtonPress:
        if (lineReal->hasSelectedText())
            return false;
        lineReal->selectAll();
        return true;
    default:
        return false;
    }
}

}  // namespace Tandrel
