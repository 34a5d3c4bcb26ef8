#pragma once

#include "LibraryBrowser/FinderInterface.h"
#include "LibraryBrowser/ItemInterface.h"

#include <QWidget>

class FinderFavoriteList;
class FinderLineEdit;
class QEnterEvent;
class QEvent;
class QFrame;
class QLabel;
class QMouseEvent;

// One row of the favourites panel: the favourite's name, or while it is
// being renamed a line edit holding it. A row leaves the renaming state
// only by being replaced when the browser rebuilds the panel.
class FinderListWidgetItem : public QWidget, public ItemInterface {
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 24;

    FinderListWidgetItem(const FinderFavorite& favorite, FinderInterface* browser, int index,
                         FinderFavoriteList* panel);

    void Select();
    // Commits a rename in progress first.
    void Unselect();
    void StartRename();
    // ItemInterface
    void CommitRename() override;

    bool IsSelected() const { return m_selected; }
    bool IsRenaming() const { return m_renaming; }
    // The program's own favourites keep their yellow name in both looks.
    bool IsFixed() const;
    int GetIndex() const { return m_index; }
    const FinderFavorite& GetFavorite() const { return m_favorite; }
    QLabel* GetNameLabel() const { return m_nameLabel; }
    FinderLineEdit* GetLineEdit() const { return m_lineEdit; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void BuildRow();
    void ApplyLook();

    FinderFavorite m_favorite;
    int m_index = 0;
    bool m_selected = false;
    bool m_renaming = false;
    FinderFavoriteList* m_panel = nullptr;
    FinderInterface* m_browser = nullptr;
    QFrame* m_frame = nullptr;
    QLabel* m_nameLabel = nullptr;
    FinderLineEdit* m_lineEdit = nullptr;
};
