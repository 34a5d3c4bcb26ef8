#pragma once

#include "LibraryBrowser/FinderInterface.h"

#include <QCursor>
#include <QWidget>
#include <functional>
#include <vector>

class FinderListWidgetItem;
class QMouseEvent;
class QVBoxLayout;

// The favourites panel at the top of the library browser: one row per
// favourite folder and four buttons to refresh the grid, add a favourite
// (chosen in a folder dialog, then named in place), rename or delete the
// current one. The favourites belong to the browser; the panel shows them
// and asks the browser for every change.
class FinderFavoriteList : public QWidget {
    Q_OBJECT

public:
    // Asks for the folder of a new favourite; empty when cancelled. Tests
    // answer instead of the file dialog; an empty chooser restores it.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
    static void SetFolderChooser(FolderChooser chooser);

    // favorites: the browser's list, which adding a favourite appends to.
    FinderFavoriteList(std::vector<FinderFavorite>* favorites, int currentIndex, const FinderFavorite& current,
                       FinderInterface* browser, QWidget* parent);

    int GetCurrentIndex() const { return m_currentIndex; }
    const FinderFavorite& GetCurrent() const { return m_current; }
    // Records the index and the favourite of its row as current.
    void SetCurrent(int index);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Null for an index without a row.
    FinderListWidgetItem* GetRow(int index) const;
    bool IsRenaming(int index) const;
    const QCursor& GetHandCursor() const { return m_handCursor; }
    const QCursor& GetNormalCursor() const { return m_normalCursor; }

public slots:
    void RefreshClicked();
    void AddClicked();
    void RenameClicked();
    void DeleteClicked();

protected:
    // A click beside the rows drops a rename in progress.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildPanel();
    QWidget* BuildHeader(QWidget* parent);
    void CreateRows();
    void RemoveRows();
    // With the current row being renamed: stores the favourite unchanged,
    // which rebuilds the panel, and returns true.
    bool AbandonRename();
    static QString ReadAddFolder();
    static void WriteAddFolder(const QString& folder);

    std::vector<FinderFavorite>* m_favorites = nullptr;
    int m_currentIndex = 0;
    FinderFavorite m_current;
    FinderInterface* m_browser = nullptr;
    std::vector<FinderListWidgetItem*> m_rows;
    QVBoxLayout* m_rowsLayout = nullptr;
    QCursor m_normalCursor;
    QCursor m_handCursor;
};
