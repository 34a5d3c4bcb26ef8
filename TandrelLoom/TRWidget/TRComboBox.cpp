#include "TRWidget/TRComboBox.h"

#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace Tandrel {

namespace {

constexpr int kComboHeight = 20;

// The focus goes to the list or to a message box and comes back: the user
// has neither entered nor left the field.
bool IsPassingFocus(const QEvent* event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

}  // namespace

TRComboBox::TRComboBox(const QString& caption) : QWidget(nullptr)
{
    setupUi(this);
    comboBox->setFixedHeight(kComboHeight);
    comboBox->setStyleSheet(TRStyleSheet::Fill(QStringLiteral("QComboBox {background: %1;}"), {TRPalette::kField}));
    // Typed text that names no entry is refused, never added to the list.
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    comboBox->installEventFilter(this);
    Connect();
    m_savedText.clear();
    label->setText(caption);
}

TRComboBox::~TRComboBox() = default;

void TRComboBox::Connect()
{
    m_indexConnection = connect(comboBox, &QComboBox::currentIndexChanged, this,
                                qOverload<int>(&TRComboBox::OnCurrentIndexChanged));
    m_textConnection = connect(comboBox, &QComboBox::currentIndexChanged, this,
                               [this](int index) { OnCurrentIndexChanged(comboBox->itemText(index)); });
}

void TRComboBox::Disconnect()
{
    disconnect(m_indexConnection);
    disconnect(m_textConnection);
}

bool TRComboBox::SelectSilently(const QString& text)
{
    const int index = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    Disconnect();
    comboBox->setCurrentIndex(index);
    Connect();
    return true;
}

void TRComboBox::SetIndex(int index)
{
    if (index == -1) {
        SelectSilently(NotAssignedText());
        return;
    }
    Disconnect();
    comboBox->setCurrentIndex(index);
    Connect();
}

void TRComboBox::SetText(const QString& text)
{
    if (!SelectSilently(text))
        SelectSilently(NotAssignedText());
}

void TRComboBox::SelectText(const QString& text)
{
    SelectSilently(text);
}

int TRComboBox::GetIndex() const
{
    return comboBox->currentText() == NotAssignedText() ? -1 : comboBox->currentIndex();
}

QString TRComboBox::GetText() const
{
    return comboBox->currentText();
}

void TRComboBox::SetLabel(const QString& caption)
{
    label->setText(caption);
}

void TRComboBox::SetReadOnly(bool readOnly)
{
    comboBox->setEnabled(!readOnly);
    const QLatin1String text = readOnly ? TRPalette::kDimmedText : TRPalette::kBrightText;
    comboBox->setStyleSheet(
        TRStyleSheet::Fill(QStringLiteral("background-color: %1; color: %2;"), {TRPalette::kField, text}));
    label->setStyleSheet(TRStyleSheet::Fill(QStringLiteral("color: %1;"), {text}));
}

void TRComboBox::setCurrentIndex(int index)
{
    comboBox->setCurrentIndex(index);
}

bool TRComboBox::AcceptChangedText()
{
    const int index = comboBox->findText(comboBox->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    comboBox->setCurrentIndex(index);
    if (comboBox->isEditable())
        comboBox->setEditText(comboBox->itemText(index));
    emit editingFinishedWithChanges();
    return true;
}

bool TRComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != comboBox)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!IsPassingFocus(event))
            m_savedText = comboBox->currentText();
        return false;
    case QEvent::FocusOut:
        if (IsPassingFocus(event))
            return false;
        if (comboBox->currentText() != m_savedText && !AcceptChangedText()) {
            SelectText(m_savedText);
            if (comboBox->isEditable())
                comboBox->setEditText(m_savedText);
            QMessageBox::information(this, tr("Invalid String"), tr("Returning to the original string"),
                                     QMessageBox::Ok, QMessageBox::NoButton);
        }
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            SelectText(m_savedText);
            if (comboBox->isEditable())
                comboBox->setEditText(m_savedText);
            return false;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // A move of the focus has decided the text already.
        const QWidget* focusedBefore = comboBox->window()->focusWidget();
        focusNextPrevChild(true);
        const bool moved = comboBox->window()->focusWidget() != focusedBefore;
        if (!moved && comboBox->currentText() != m_savedText && !AcceptChangedText())
            QMessageBox::information(this, tr("Please input valid string"),
                                     tr("Failed to find matched itemt. Please input the string which exsts in the list"),
                                     QMessageBox::Ok);
        return false;
    }
    case QEvent::Wheel:
        event->ignore();  // the page under the row scrolls instead
        return true;
    default:
        return false;
    }
}

}  // namespace Tandrel
