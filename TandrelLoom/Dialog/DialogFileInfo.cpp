/*
 * Shows a garment's save history as plain text and hands back an edited cloth id. The id is stored
 * at construction and replaced only in accept, so Cancel leaves the one passed in.
 */
#include "Dialog/DialogFileInfo.h"

#include "TRWidget/TitleBar.h"

#include <cstdint>

namespace Tandrel {

DialogFileInfo::DialogFileInfo(const QString& clothId, QWidget* parent) : TRDialog(parent), m_clothId(clothId)
{
    setupUi(this);
    lineEdit->setText(clothId);
    m_titleBar = InstallTitleBar(windowTitle());
    connect(okButton, &QPushButton::clicked, this, &DialogFileInfo::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

DialogFileInfo::~DialogFileInfo() = default;

// Entries are appended, so a second call adds its lines below the first ones and numbers them from
// 0 again.
void DialogFileInfo::SetSaveHistory(const std::vector<ClothFileInfo>& history)
{
    for (std::size_t index = 0; index < history.size(); ++index) {
        const ClothFileInfo& entry = history[index];
        // One pass over the format: an id that holds "%3" stays as it is.
        textEdit->appendPlainText(
            QStringLiteral("%1 :: ID : %2   ,ModifCount : %3, FileVersion : %4, ClientVersion : %5 ")
                .arg(QString::number(index), entry.GetClothId(),
                     QString::number(static_cast<uint32_t>(entry.GetModifCount())),
                     QString::number(static_cast<uint32_t>(entry.GetFileVersion())), entry.GetClientVersion()));
    }
}

void DialogFileInfo::accept()
{
    // Copied before the base class closes the dialog, so code reacting to the close already finds
    // the new id.
    m_clothId = lineEdit->text();
    TRDialog::accept();
}

}  // namespace Tandrel
