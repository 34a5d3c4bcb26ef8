#pragma once

#include <QWidget>
#include <optional>
#include <vector>

class FabricItemWidget;
class QFrame;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TandrelLoom;

namespace Tandrel {
class Element;
class Fabric;
class Pattern;
struct ElementSelectionState;
}  // namespace Tandrel

// The fabric tab's list: one row per active fabric of the document, in the
// document's order, under the ADD and COPY buttons. Rows are clicked to
// select, dragged onto patterns and take dropped fabric files and pictures;
// files dropped on the list become new fabrics.
class FabricListWidget : public QWidget {
    Q_OBJECT

public:
    FabricListWidget(QWidget* hostPage, TandrelLoom* mainWindow);
    ~FabricListWidget() override;

    // Rows again from the document's fabric list; the selected fabrics stay
    // selected.
    void Rebuild();
    // Each row's look from its fabric's use and selection.
    void UpdateStates();
    void UpdateNames();
    void UpdateName(Tandrel::Fabric* fabric);
    void UpdateThumbnail(Tandrel::Fabric* fabric);
    void UpdateThumbnails();
    // The fabric of a row; null out of range or when the fabric is gone.
    Tandrel::Fabric* GetFabricAt(int row) const;
    // The row of a fabric; -1 when it has none.
    int GetFabricRow(const Tandrel::Fabric* fabric) const;
    // The selected fabrics, in row order.
    std::vector<Tandrel::Element*> GetSelectedFabrics();
    // Deactivates the selected fabrics that no pattern uses; the first
    // row's fabric always stays.
    void DeleteSelectedFabrics();

    // The pattern and 3D windows a change of the selection shows in. Pieces
    // draw with their fabric's selection, so a change among fabrics alone
    // shows only where a piece takes one of those fabrics.
    struct ViewsToRedraw {
        // The pieces of the pattern window that change their look; it
        // repaints only where they lie. No list: the whole window.
        std::optional<std::vector<const Tandrel::Pattern*>> patternsChanged = std::vector<const Tandrel::Pattern*>();
        bool window3D = false;

        static ViewsToRedraw Everything() { return {std::nullopt, true}; }
    };
    static ViewsToRedraw ViewsShowingSelectionChange(const std::vector<Tandrel::ElementSelectionState>& before,
                                                     const std::vector<Tandrel::ElementSelectionState>& after);
    // Asks those windows for one paint each, on the next pass of the event loop.
    static void RedrawViews(ViewsToRedraw views);

    int GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int row) { m_currentIndex = row; }
    int GetRowCount() const { return static_cast<int>(m_items.size()); }
    FabricItemWidget* GetRow(int row) const;
    TandrelLoom* GetMainWindow() const { return m_mainWindow; }

public slots:
    void OnAddFabric();
    void OnCopyFabric();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void FitWidth();
    void MarkFabricsOfSelection();
    void UpdateCopyButton();

    QWidget* m_hostPage = nullptr;
    TandrelLoom* m_mainWindow = nullptr;
    int m_currentIndex = -1;
    std::vector<FabricItemWidget*> m_items;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_scrollContents = nullptr;
    QVBoxLayout* m_rowLayout = nullptr;
};
