#pragma once

#include "LibraryBrowser/FinderInterface.h"

#include <QString>
#include <QWidget>
#include <vector>

class FinderFavoriteList;
class FinderStatus;
class FinderView;
class QScrollArea;
class QVBoxLayout;
class TandrelLoomInterface;

// The library browser of the "Library" dock: from top to bottom the
// favourites panel, the folder grid of tiles in a scroll area and the status
// line. It lets the user browse the program's data tree and their own
// folders, open a file by a double click, drag it into a window or add it to
// the scene. The favourites live here and in the settings "Favorite"/"List".
//
// Its widgets are rebuilt piecemeal, grid and status line on every folder
// change, everything on every change of the favourites; removed widgets are
// deleted later, so that the tile or row whose own event started a rebuild
// stays valid until its handler returns.
class ThumbnailExplorer : public QWidget, public FinderInterface {
    Q_OBJECT

public:
    static constexpr int kWidth = 270;

    // The program's own favourites, in their order: their names and folders
    // below the program folder.
    static const std::vector<FinderFavorite>& FixedFavorites();

    // folder: shown until the favourites are loaded, which list the first
    // favourite's folder. window: opens and adds files; may be null.
    ThumbnailExplorer(const QString& folder, TandrelLoomInterface* window, QWidget* parent = nullptr);
    // Stores the favourites.
    ~ThumbnailExplorer() override;

    QString GetCurrentFolder() const { return m_currentFolder; }
    const std::vector<FinderFavorite>& GetFavorites() const { return m_favorites; }
    int GetCurrentFavoriteIndex() const { return m_currentIndex; }
    const FinderFavorite& GetCurrentFavorite() const { return m_current; }
    const QString& GetSelectedFileName() const { return m_selectedFileName; }
    FinderFavoriteList* GetFavoriteList() const { return m_favoriteList; }
    FinderView* GetFolderView() const { return m_folderView; }
    QScrollArea* GetScrollArea() const { return m_scrollArea; }
    FinderStatus* GetStatus() const { return m_status; }

    // FinderInterface
    void Refresh() override;
    bool SelectFavorite(int index, const FinderFavorite& favorite) override;
    void ClosePendingRename() override;
    void OpenFolder(const QString& folder) override;
    void RenameFavorite(int index, const FinderFavorite& favorite) override;
    void DeleteFavorite(int index) override;
    void SelectFile(const QString& path) override;
    void SetCurrentFavorite(int index, const FinderFavorite& favorite) override;
    int GetFixedFavoriteCount() const override;
    void ShowFileName(const QString& path) override;

private:
    void LoadFavorites();
    void SaveFavorites() const;
    // Makes the favourite at the index current and lists its folder.
    void MakeCurrent(int index);
    void BuildLayout();
    void CreateFavoriteList();
    void RemoveFavoriteList();
    void CreateFolderView();
    void RemoveFolderView();
    void CreateStatus();
    void RemoveStatus();
    // Panel, grid and status line made again from the favourites.
    void Rebuild();
    // Grid and status line made again for the current folder.
    void RelistFolder();
    // A rename in progress is dropped: the favourite it renamed becomes
    // current again, the favourites are stored and everything is rebuilt.
    // False when no rename was in progress.
    bool AbandonPendingRename();

    bool m_rebuilding = false;
    TandrelLoomInterface* m_window = nullptr;
    std::vector<FinderFavorite> m_favorites;
    FinderFavorite m_current;
    QString m_currentFolder;
    int m_currentIndex = 0;
    QString m_selectedFileName;
    QVBoxLayout* m_layout = nullptr;
    FinderFavoriteList* m_favoriteList = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    FinderView* m_folderView = nullptr;
    FinderStatus* m_status = nullptr;
};
