/*
 * Keeps an integer spin box and a slider on one value: whichever of the two changes, its slot
 * copies the value to the other and takes the row's own four connections down meanwhile, so the
 * change does not echo back. The same bracket surrounds the signal sent on press and release.
 * Events of both widgets pass through the event filter to one editing helper.
 */
#include "TRWidget/TRSpinSlider.h"

#include "TRWidget/TRFieldEditing.h"
#include "TRWidget/TRFieldLook.h"
#include "TRWidget/TRSpinSliderLook.h"

#include <QLineEdit>

namespace Tandrel {

namespace {

constexpr int kPageStepsPerRange = 10;

}  // namespace

TRSpinSlider::TRSpinSlider(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    labelNone->show();
    labelModif->hide();
    // Must exist before the filters below are installed, since eventFilter calls it without a
    // check.
    m_editing = std::make_unique<TRFieldEditing>(spinBox, labelNone, labelModif);
    for (QObject* watched :
         std::initializer_list<QObject*>{spinBox, TRFieldLook::LineEditOf(spinBox), hSlider, labelNone})
        if (watched)
            watched->installEventFilter(this);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    TRFieldLook::Show(spinBox, TRFieldLook::State::kRest, QString());
    TRSpinSliderLook::ShowResting(hSlider);
    SetConnected(true);
    label->setText(caption);
}

TRSpinSlider::~TRSpinSlider() = default;

void TRSpinSlider::SetConnected(bool on)
{
    // Dropping all four first means that a repeated call with true cannot connect a slot twice.
    for (QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    if (!on)
        return;
    m_connections = {
        connect(spinBox, &QSpinBox::valueChanged, this, &TRSpinSlider::OnSetSpinValue),
        connect(hSlider, &QSlider::valueChanged, this, &TRSpinSlider::OnSetSliderValue),
        connect(hSlider, &QSlider::sliderPressed, this, &TRSpinSlider::OnSliderPress),
        connect(hSlider, &QSlider::sliderReleased, this, &TRSpinSlider::OnSliderRelease),
    };
}

void TRSpinSlider::SetRange(int minimum, int maximum)
{
    SetConnected(false);
    hSlider->setRange(minimum, maximum);
    // In 64 bits: the span of a range over all of int does not fit in int.
    hSlider->setPageStep(int((qint64(maximum) - qint64(minimum)) / kPageStepsPerRange));
    spinBox->setRange(minimum, maximum);
    // Reconnects even if the caller had disconnected before, so these brackets do not nest.
    SetConnected(true);
}

void TRSpinSlider::OnSetSliderValue()
{
    SetConnected(false);
    spinBox->setValue(hSlider->value());
    SetConnected(true);
}

void TRSpinSlider::OnSetSpinValue()
{
    SetConnected(false);
    hSlider->setValue(spinBox->value());
    SetConnected(true);
}

void TRSpinSlider::OnSliderPress()
{
    SetConnected(false);
    emit SliderChanged();
    SetConnected(true);
}

void TRSpinSlider::OnSliderRelease()
{
    OnSliderPress();
}

bool TRSpinSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == spinBox || watched == hSlider) {
        TRSpinSliderLook::FollowFocus(hSlider, event);
        return m_editing->IntegerFieldEvent(
            event, spinBox, &TRSpinSliderLook::WheelSteps, [this] { focusNextPrevChild(true); },
            [this] { ApplyShownValue(); });
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == labelNone) {
        spinBox->setFocus();
        spinBox->selectAll();
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The first press only selects the whole number and is consumed, so the line edit cannot place
    // the cursor and undo the selection; a press with text already selected passes through.
    if (edit && !edit->hasSelectedText()) {
        edit->selectAll();
        return true;
    }
    return false;
}

}  // namespace Tandrel
