/*
 * Fills a list with one row per fabric in the library's list and keeps each fabric's id on the
 * row, never its pointer. A row is turned back into a fabric through the element registry on every
 * use, so a row can outlive its fabric. A changed selection goes to the main window as the set of
 * fabrics that still resolve. Rebuild is needed when fabrics are added, removed or reordered;
 * UpdateStates only renews the names of existing rows.
 */
#include "FabricListWidget.h"

#include "TandrelLoom.h"

#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <QSignalBlocker>

using namespace Tandrel;

FabricListWidget::FabricListWidget(QWidget* parent, TandrelLoom* mainWindow)
    : QListWidget(parent)
    , m_mainWindow(mainWindow)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &FabricListWidget::OnSelectionChanged);
}

FabricListWidget::~FabricListWidget() = default;

void FabricListWidget::Rebuild()
{
    // Clearing a list with selected rows would emit itemSelectionChanged, and OnSelectionChanged
    // would switch the property page in the middle of the rebuild.
    const QSignalBlocker blocker(this);
    clear();
    for (Fabric* fabric : Library::Instance().GetFabricList()) {
        if (!fabric)
            continue;
        auto* row = new QListWidgetItem(fabric->GetName(), this);
        row->setData(Qt::UserRole, fabric->GetId());
    }
}

Fabric* FabricListWidget::GetFabricAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    // A fabric deleted since the last rebuild no longer resolves.
    return dynamic_cast<Fabric*>(ElementRegistry::Lookup(item(row)->data(Qt::UserRole).toUInt()));
}

int FabricListWidget::GetFabricRow(const Fabric* fabric) const
{
    if (!fabric)
        return -1;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(Qt::UserRole).toUInt() == fabric->GetId())
            return row;
    }
    return -1;
}

std::vector<Element*> FabricListWidget::CollectSelection() const
{
    std::vector<Element*> fabrics;
    for (int row = 0; row < count(); ++row) {
        if (!item(row)->isSelected())
            continue;
        if (Fabric* fabric = GetFabricAt(row))
            fabrics.push_back(fabric);
    }
    return fabrics;
}

void FabricListWidget::UpdateStates()
{
    for (int row = 0; row < count(); ++row) {
        if (Fabric* fabric = GetFabricAt(row))
            item(row)->setText(fabric->GetName());
    }
}

void FabricListWidget::OnSelectionChanged()
{
    if (m_mainWindow)
        m_mainWindow->ChangePropertyWidget(CollectSelection(), false);
}
