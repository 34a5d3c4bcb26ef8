#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class FabricListWidget;
class QFrame;
class QLabel;
class QMimeData;
class QPushButton;
class QSpacerItem;
class QHBoxLayout;
class TandrelLoom;

namespace Tandrel {
class Element;
class Fabric;
}  // namespace Tandrel

// One row of the fabric list: the fabric's swatch, its name and a delete
// button. The row keeps the fabric's id and looks it up on every use, so a
// fabric gone since the last rebuild makes every operation do nothing.
class FabricItemWidget : public QWidget {
    Q_OBJECT

public:
    // Hands a started drag's data to the window system; tests take the data
    // instead. An empty starter restores the window system's drag.
    using DragStarter = std::function<void(QWidget* source, QMimeData* data)>;
    static void SetDragStarter(DragStarter starter);

    FabricItemWidget(FabricListWidget* list, TandrelLoom* mainWindow, uint32_t fabricId);
    ~FabricItemWidget() override;

    Tandrel::Fabric* GetFabric() const;
    int GetRow() const { return m_row; }
    // The row stands for another fabric from now on, as a new row would:
    // its swatch and name, and no press pending.
    void Rebind(uint32_t fabricId);
    void SetStyle(const QString& background, const QString& colour, const QString& font);
    void ShowName();
    void ShowThumbnail();
    void FitNameWidth();
    QPushButton* GetDeleteButton() const { return m_deleteButton; }
    QLabel* GetSwatch() const { return m_swatch; }

public slots:
    void OnDeleteFabric();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildForm();
    void SnapshotSelection();
    void Select(Qt::KeyboardModifiers modifiers);

    FabricListWidget* m_list = nullptr;
    TandrelLoom* m_mainWindow = nullptr;
    int m_row = -1;
    uint32_t m_fabricId = 0;
    bool m_pressed = false;
    std::vector<Tandrel::Element*> m_pressSelection;
    QFrame* m_frame = nullptr;
    // Background, text colour and font of the row's sheet as last set.
    std::array<QString, 3> m_look;
    QHBoxLayout* m_rowLayout = nullptr;
    QLabel* m_swatch = nullptr;
    QLabel* m_name = nullptr;
    QSpacerItem* m_leftSpacer = nullptr;
    QSpacerItem* m_rightSpacer = nullptr;
    QWidget* m_buttonHolder = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
