#include "TRWidget/TRCheckbox.h"

#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

namespace Tandrel {

TRCheckbox::TRCheckbox(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    m_stateConnection = connect(checkBox, &QCheckBox::stateChanged, this, &TRCheckbox::OnCheckValue);
    connect(checkBox, &QCheckBox::clicked, this, &TRCheckbox::OnClick);
    label->setText(caption);
}

TRCheckbox::~TRCheckbox() = default;

void TRCheckbox::UpdateText()
{
    checkBox->setText(checkBox->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
}

void TRCheckbox::SetCheckEnabled(bool enable)
{
    checkBox->setEnabled(enable);
    label->setStyleSheet(
        TRStyleSheet::Fill(QStringLiteral("color: %1;"), {enable ? TRPalette::kBrightText : TRPalette::kDimmedText}));
}

void TRCheckbox::OnCheckValue()
{
    disconnect(m_stateConnection);
    UpdateText();
    emit CheckTriggered(checkBox->isChecked());
    m_stateConnection = connect(checkBox, &QCheckBox::stateChanged, this, &TRCheckbox::OnCheckValue);
}

void TRCheckbox::OnClick()
{
    emit CheckTriggered(checkBox->isChecked());
}

}  // namespace Tandrel
