/*
 * Lists the size names and keeps the chosen one. A double-click stores its item's name and accepts
 * the dialog itself; the button's handler only reads the selection. If neither yields a name, it
 * stays empty.
 */
#include "TRWidget/DialogSelectSize.h"

#include "Common/MessageBox.h"

#include <QListWidgetItem>

namespace Tandrel {

DialogSelectSize::DialogSelectSize(const QStringList& sizeNames) : QDialog(nullptr)
{
    // Creates sizeList and okButton, so it precedes every use of them.
    setupUi(this);
    sizeList->clear();
    m_selectedSizeName.clear();
    for (const QString& name : sizeNames)
        sizeList->addItem(name);
    if (sizeList->count() > 0)
        sizeList->item(0)->setSelected(true);
    if (sizeNames.isEmpty())
        okButton->setEnabled(false);
    connect(sizeList, &QListWidget::itemDoubleClicked, this, &DialogSelectSize::OnGetSelectedItemName);
    connect(okButton, &QPushButton::clicked, this, &DialogSelectSize::OnSelectedPatternSize);
}

DialogSelectSize::~DialogSelectSize() = default;

void DialogSelectSize::OnGetSelectedItemName(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    m_selectedSizeName = item->text();
    accept();
}

// "Load" has already accepted the dialog (its first connection): the name
// is taken afterwards.
void DialogSelectSize::OnSelectedPatternSize()
{
    const QList<QListWidgetItem*> selected = sizeList->selectedItems();
    // Only a single selected item sets the name; with several, it stays as it was and no message
    // appears.
    if (selected.size() == 1) {
        m_selectedSizeName = selected.front()->text();
        return;
    }
    if (selected.isEmpty())
        ShowInformationMessage(QStringLiteral("No Size selected - Select a Size."));
}

}  // namespace Tandrel
