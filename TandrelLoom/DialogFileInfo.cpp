#include "DialogFileInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

DialogFileInfo::DialogFileInfo(const QString& clothId, QWidget* parent) : QDialog(parent), m_clothId(clothId)
{
    setObjectName(QStringLiteral("DialogFileInfo"));
    setWindowTitle(tr("Garment File Info"));
    auto* layout = new QFormLayout(this);
    m_idEdit = new QLineEdit(clothId, this);
    m_idEdit->setObjectName(QStringLiteral("clothIdEdit"));
    layout->addRow(tr("Cloth ID"), m_idEdit);
    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(QStringLiteral("historyText"));
    m_history->setReadOnly(true);
    layout->addRow(tr("History"), m_history);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

void DialogFileInfo::FillHistory(const std::vector<Tandrel::ClothFileInfo>& history)
{
    QStringList lines;
    for (const Tandrel::ClothFileInfo& entry : history)
        lines << QStringLiteral("%1  version %2  changes %3  %4")
                     .arg(entry.GetClothId())
                     .arg(entry.GetFileVersion())
                     .arg(entry.GetModifCount())
                     .arg(entry.GetClientVersion());
    m_history->setPlainText(lines.join(QLatin1Char('\n')));
}

void DialogFileInfo::accept()
{
    m_clothId = m_idEdit->text();
    QDialog::accept();
}
