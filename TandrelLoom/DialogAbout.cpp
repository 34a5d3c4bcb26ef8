#include "DialogAbout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

DialogAbout::DialogAbout(QWidget* parent, const QString& productName, const QString& text) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogAbout"));
    setWindowTitle(productName);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("aboutText"));
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString DialogAbout::GetText() const
{
    return m_text->text();
}
