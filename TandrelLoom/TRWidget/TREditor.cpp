#include "TRWidget/TREditor.h"

#include "TRWidget/TRFieldEditing.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QEvent>
#include <QPixmap>

namespace Tandrel {

TREditor::TREditor(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    labelNone->show();
    labelEdit->hide();
    lineEdit->installEventFilter(this);
    labelNone->installEventFilter(this);
    lineEdit->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QLineEdit {border-color: transparent;} QLineEdit[readOnly=\"true\"] {color: %1;}"),
        {TRPalette::kDimmedText}));
    Connect();
    label->setText(caption);
}

TREditor::~TREditor() = default;

void TREditor::Connect()
{
    m_finishedConnection = connect(lineEdit, &QLineEdit::editingFinished, this, &TREditor::OnEditingFinished);
}

void TREditor::SetText(const QString& text)
{
    disconnect(m_finishedConnection);
    lineEdit->setText(text);
    lineEdit->setCursorPosition(0);
    Connect();
}

void TREditor::SetReadOnly(bool readOnly)
{
    disconnect(m_finishedConnection);
    lineEdit->setReadOnly(readOnly);
    lineEdit->setStyleSheet(TRStyleSheet::Fill(QStringLiteral("QLineEdit {background-color : transparent; border-color: "
                                                              "transparent; color: %1;}QLineEdit[readOnly=\"true\"] "
                                                              "{color: %2;}"),
                                               {TRPalette::kBrightText, TRPalette::kDimmedText}));
    labelNone->show();
    labelEdit->hide();
    // The owner sets the icon it wants shown next.
    labelNone->setPixmap(QPixmap());
    label->setStyleSheet(TRStyleSheet::Fill(QStringLiteral("color: %1;"),
                                            {readOnly ? TRPalette::kDimmedText : TRPalette::kBrightText}));
    Connect();
}

// A receiver may change the field's text without coming back here.
void TREditor::OnEditingFinished()
{
    disconnect(m_finishedConnection);
    emit editingFinished();
    Connect();
}

bool TREditor::eventFilter(QObject* watched, QEvent* event)
{
    if (lineEdit->isReadOnly())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched != lineEdit)
            break;
        labelNone->hide();
        labelEdit->show();
        m_savedText = lineEdit->text();
        lineEdit->setStyleSheet(TRStyleSheet::Fill(
            QStringLiteral("QLineEdit{ background: %1;border-left-color: %2; border-top-color: %2; "
                           "border-right-color: %3; border-bottom-color: %3;}"),
            {TRPalette::kField, TRPalette::kSunkenDark, TRPalette::kSunkenLight}));
        break;
    case QEvent::FocusOut:
        if (watched != lineEdit)
            break;
        labelNone->show();
        labelEdit->hide();
        lineEdit->setStyleSheet(QStringLiteral("QLineEdit{background-color: transparent; border-color: transparent;}"));
        break;
    case QEvent::KeyPress:
        if (watched != lineEdit)
            break;
        switch (TRFieldEditing::KeyOf(event)) {
        case TRFieldEditing::Key::kEscape:
            lineEdit->setText(m_savedText);
            break;
        case TRFieldEditing::Key::kReturn:
            // The commit comes with the focus-out.
            focusNextChild();
            return true;
        case TRFieldEditing::Key::kOther:
            break;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == lineEdit && !lineEdit->hasSelectedText()) {
            lineEdit->selectAll();
            return true;
        }
        if (watched == labelNone) {
            lineEdit->setFocus();
            lineEdit->selectAll();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Tandrel
