#include "TRWidget/TRRadioButton.h"

namespace Tandrel {

TRRadioButton::TRRadioButton(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    Connect();
    label->setText(caption);
}

TRRadioButton::~TRRadioButton() = default;

void TRRadioButton::Connect()
{
    m_toggleConnection = connect(radioButton, &QRadioButton::toggled, this, &TRRadioButton::OnCheckValue);
}

void TRRadioButton::OnCheckValue()
{
    if (!radioButton->isChecked()) {
        radioButton->setChecked(true);  // comes back here through toggled
        return;
    }
    disconnect(m_toggleConnection);
    radioButton->setText(QStringLiteral("On"));
    Connect();
}

void TRRadioButton::OnClick()
{
    if (radioButton->isChecked())
        return;
    disconnect(m_toggleConnection);
    radioButton->setChecked(true);
    Connect();
}

}  // namespace Tandrel
