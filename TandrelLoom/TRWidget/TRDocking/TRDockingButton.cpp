/*
 * Builds one entry of the docking bar as a small column: an optional line on top and the push
 * button below. The bar creates the entry, hands it a push button through SetPushButton and adds
 * the line when other entries come before it.
 */
#include "TRWidget/TRDocking/TRDockingButton.h"

#include "TRWidget/TRDocking/TRPushButton.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Tandrel {

TRDockingButton::TRDockingButton()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(7);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

TRDockingButton::~TRDockingButton() = default;

QString TRDockingButton::GetText() const
{
    return m_pushButton ? m_pushButton->text() : QString();
}

void TRDockingButton::SetPushButton(TRPushButton* button)
{
    m_pushButton = button;
    m_layout->addWidget(button);
    // Orientation 2 without mirroring makes the label read from top to bottom. The style sheet
    // below selects by the object name TRPushButton, which the button's constructor sets.
    button->m_orientation = 2;
    button->m_mirrored = false;
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    button->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QPushButton#TRPushButton {border-image: none; border-width: 0px; background: transparent; "
                       "font: %1; color: %2; border-style: none;}QPushButton#TRPushButton:hover {color: %3;}"
                       "QPushButton#TRPushButton:pressed {padding: 0px 0px 0px 0px;}"),
        {TRPalette::kFontBold, TRPalette::kDimmedText, TRPalette::kAccent}));
}

void TRDockingButton::AddSeparator()
{
    if (m_separator)
        return;
    m_separator = new QLabel(this);
    m_separator->setFixedHeight(2);
    m_separator->setStyleSheet(
        QStringLiteral("border-image: url(:TandrelLoom/Resources/HideBar/hidebar_img_bar.png) 1; border-width: 1px;"));
    m_layout->insertWidget(0, m_separator);
}

void TRDockingButton::HideSeparator()
{
    if (!m_separator)
        return;
    // The label is kept, hidden and still owned by this widget, so a second call changes nothing.
    m_layout->removeWidget(m_separator);
    m_separator->hide();
}

}  // namespace Tandrel
