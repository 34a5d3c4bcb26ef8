#pragma once

#include <QColor>
#include <QTreeWidget>
#include <cstdint>
#include <map>
#include <vector>

class TandrelLoom;
class QTreeWidgetItem;

namespace Tandrel {
class Arrangement;
class Element;
class Measure;
class Pan;
class PatternEditor;
class Transformer;
}  // namespace Tandrel

// A tree of the object browser: the scene, the arrangement points, the
// arrangement boards or the avatar's measures. It mirrors the model: the
// main window refills it after changes and pushes the model's selection in;
// a selection made here goes into the model with an undo record.
class SelectTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    SelectTreeCtrl(QWidget* parent, TandrelLoom* mainWindow);
    ~SelectTreeCtrl() override;

    void FillSceneTree(Tandrel::Element* root, Tandrel::Element* current);
    void FillBoardTree(const std::vector<Tandrel::Pan*>& pans, Tandrel::Element* current);
    void FillPlacementTree(const std::vector<Tandrel::Arrangement*>& arrangements, Tandrel::Element* current);
    void FillMeasureTree(const std::vector<Tandrel::Measure*>& measures, Tandrel::Element* current);

    // The model's selection into the tree; returns what the property page shows.
    std::vector<Tandrel::Element*> SyncSelection(Tandrel::Element* current);
    void UpdateSeamLineItems(const std::vector<Tandrel::Element*>& elements);
    void UpdateMeasureItems(const std::vector<Tandrel::Measure*>& measures);

    // The selected items' elements of the current element's kind, under
    // the same parent row.
    std::vector<Tandrel::Element*> CollectSelectedSiblings(Tandrel::Element* element) const;
    std::vector<Tandrel::Element*> CollectPropertySelection(Tandrel::Element* element) const;
    // The elements behind the selected items; rows without one give none.
    std::vector<Tandrel::Element*> CollectSelectedElements() const;

    QTreeWidgetItem* FindItem(uint32_t id) const;
    static uint32_t ItemId(const QTreeWidgetItem* item);
    static const QColor& InactiveColor();

public slots:
    void OnUpdateSelectedItem();
    void OnAddPan();
    void OnDeletePan();
    void OnSavePan();
    void OnLoadPan();
    void OnFitPan();
    void OnAdd();
    void OnDelete();
    void OnSave();
    void OnLoad();
    void OnSaveMeasure();
    void OnLoadMeasure();
    void OnDeleteMeasure();
    void OnFittingMeasure();
    void OnValueChanged(QTreeWidgetItem* item, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ConnectSignals();
    void DisconnectSignals();
    QTreeWidgetItem* MakeItem(QTreeWidgetItem* parent, Tandrel::Element* element, int itemType);
    void AddElementItem(Tandrel::Element* element, QTreeWidgetItem* parent);
    void AddSeamLinePairs(Tandrel::PatternEditor* editor, QTreeWidgetItem* editorItem);
    void FillList(const char* groupName, const std::vector<Tandrel::Element*>& elements, Tandrel::Element* current);
    void FinishFill(std::vector<Tandrel::Element*> selection);
    void SyncItemSelection(QTreeWidgetItem* item);
    void WidenColumnFor(QTreeWidgetItem* item);
    void MarkCurrent(QTreeWidgetItem* item);
    Tandrel::PatternEditor* Editor() const;
    void Redraw3D() const;

    std::map<uint32_t, QTreeWidgetItem*> m_items;
    TandrelLoom* m_mainWindow = nullptr;
    QColor m_inactiveColor{140, 140, 142, 255};
    QColor m_activeColor{0, 0, 0, 255};
    bool m_columnResized = false;
    QTreeWidgetItem* m_lastSynced = nullptr;  // during SyncSelection only
};
