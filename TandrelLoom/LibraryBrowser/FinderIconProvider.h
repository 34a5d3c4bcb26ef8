#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class FinderInterface;
class QAction;
class QEnterEvent;
class QEvent;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QMouseEvent;
class QPixmap;
class TandrelLoomInterface;

// One cell of the library browser's folder grid: the picture of a file or
// folder above its name. A press selects it, a double click opens the file
// or enters the folder, a drag carries the path into the 3D or 2D window,
// and a right click offers to add the file to the scene. A tile of the empty
// path is an empty cell that fills up the grid's last row. A tile shows the
// icon of its folder or kind until its grid hands it the file's own picture.
class FinderIconProvider : public QWidget {
    Q_OBJECT

public:
    enum Look { kSelectedLook = 0, kNormalLook = 1 };
    static constexpr int kWidth = 84;

    // Hands a started drag's data to the window system; tests take the data
    // instead. An empty starter restores the window system's drag.
    using DragStarter = std::function<void(QWidget* source, QMimeData* data)>;
    static void SetDragStarter(DragStarter starter);

    FinderIconProvider(const QString& path, FinderInterface* browser, TandrelLoomInterface* window);

    // Restyles only when the look or the row position changed since the last
    // call: a click restyles every tile of the grid.
    void UpdateStyle(int look);
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    // A tile in the grid's third column has no right border.
    void SetLastInRow(bool last) { m_lastInRow = last; }
    // The file's own picture in place of the icon.
    void ShowPicture(const QPixmap& picture);

    const QString& GetPath() const { return m_path; }
    QLabel* GetIconLabel() const { return m_iconLabel; }
    QLabel* GetNameLabel() const { return m_nameLabel; }
    // Made when it first pops up.
    QMenu* GetContextMenu() const { return m_menu; }

public slots:
    void OnAddToWorkplace();
    void UpdateMenu() {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void BuildFrame();
    void BuildIcon();
    void BuildNameLabel();
    void ShowContextMenu();
    bool IsOnIcon(const QPoint& position) const;
    // A folder or the ".." tile: selected by a press, never dragged.
    bool IsFolderEntry() const;
    void EnterFolder();
    void OpenFile();

    QString m_path;
    QString m_name;
    QString m_extension;  // lower case, without the dot
    bool m_isFolder = false;
    bool m_lastInRow = false;
    bool m_selected = false;
    int m_styledLook = -1;
    bool m_styledLastInRow = false;
    // Only the press that recorded it may start a drag.
    std::optional<QPoint> m_dragStart;
    FinderInterface* m_browser = nullptr;
    TandrelLoomInterface* m_window = nullptr;
    QFrame* m_frame = nullptr;
    QFrame* m_iconFrame = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QMenu* m_menu = nullptr;
};
