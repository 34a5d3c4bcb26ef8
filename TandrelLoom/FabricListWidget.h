#pragma once

#include <QListWidget>
#include <vector>

class TandrelLoom;

namespace Tandrel {
class Element;
class Fabric;
}  // namespace Tandrel

// The fabric tab's list: one row per fabric of the document, in the
// document's order. Selecting rows shows the fabrics' property page.
class FabricListWidget : public QListWidget {
    Q_OBJECT

public:
    FabricListWidget(QWidget* parent, TandrelLoom* mainWindow);
    ~FabricListWidget() override;

    // Rows again from the document's fabric list.
    void Rebuild();
    // The fabric of a row; null out of range or when the list changed.
    Tandrel::Fabric* GetFabricAt(int row) const;
    // The row of a fabric; -1 when it has none.
    int GetFabricRow(const Tandrel::Fabric* fabric) const;
    // The fabrics of the selected rows, in row order.
    std::vector<Tandrel::Element*> CollectSelection() const;
    // Names follow the fabrics without a rebuild.
    void UpdateStates();

private slots:
    void OnSelectionChanged();

private:
    TandrelLoom* m_mainWindow = nullptr;
};
