#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QImage;
class QPushButton;
class SketchListWidget;
class TandrelLoom;

namespace Tandrel {
class SketchEditor;
}

// The "Spec Sheet" panel: the document's sketches as thumbnails in one
// column, with the buttons that add, delete, clear, complete and print them.
// Items carry sketch ids, never pointers, and the list is rebuilt after
// every change of the sketch list.
class SketchWidget : public QWidget {
    Q_OBJECT

public:
    explicit SketchWidget(TandrelLoom* mainWindow);
    ~SketchWidget() override;

    // One item per sketch in document order, the active one selected.
    void RefreshList();
    // The sketch's thumbnail from the 3D window as it is now, and its item's icon.
    void UpdateThumbnail(Tandrel::SketchEditor* sketch);
    // "Complete" whatever the mode: thumbnail, every sketch hidden, none active.
    void FinishActiveSketch();
    // The 3D window's image at thumbnail size; left alone without one.
    void GrabThumbnail(QImage& image) const;

    TandrelLoom* GetMainWindow() const { return m_mainWindow; }
    SketchListWidget* GetList() const { return m_sketchList; }

    static constexpr int kThumbnailSide = 100;

public slots:
    void OnAddSketch();
    void OnDeleteSketch();
    void OnClear();
    void UnselectAll();
    void OnComplete();
    void OnPrint();

private:
    // The main window when it has a 3D window to draw sketches in.
    TandrelLoom* WindowWith3DView() const;
    // A 3D redraw and the scene tree rebuilt with nothing selected.
    void RedrawAndRebuildTree() const;

    QPointer<TandrelLoom> m_mainWindow;
    SketchListWidget* m_sketchList = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_completeButton = nullptr;
    QPushButton* m_printButton = nullptr;
};
