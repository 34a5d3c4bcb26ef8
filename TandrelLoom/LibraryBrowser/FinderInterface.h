#pragma once

#include <QString>

// A favourite folder of the library browser: the name its row shows and the
// folder it lists (an absolute path with "/" separators, no trailing "/").
struct FinderFavorite {
    QString name;
    QString folder;
};

// What the favourites panel, its rows and the tiles ask of the library
// browser. They never change the browser's widgets themselves: every change
// comes back through here, so that the browser alone decides what to rebuild.
class FinderInterface {
public:
    virtual ~FinderInterface() = default;

    // Lists the shown folder again.
    virtual void Refresh() = 0;
    // Makes the favourite current and lists its folder. False while the
    // browser is rebuilding: the click changed nothing.
    virtual bool SelectFavorite(int index, const FinderFavorite& favorite) = 0;
    // Drops a rename in progress; nothing when none is.
    virtual void ClosePendingRename() = 0;
    virtual void OpenFolder(const QString& folder) = 0;
    // Stores the favourite under the index and shows it: commits a typed
    // name, or with the row's own favourite cancels a rename.
    virtual void RenameFavorite(int index, const FinderFavorite& favorite) = 0;
    virtual void DeleteFavorite(int index) = 0;
    // The tile of the path was pressed.
    virtual void SelectFile(const QString& path) = 0;
    // Records the current favourite without listing anything (a new
    // favourite that is still being named).
    virtual void SetCurrentFavorite(int index, const FinderFavorite& favorite) = 0;
    // Favourites below this index are the program's own: they cannot be
    // renamed or deleted.
    virtual int GetFixedFavoriteCount() const = 0;
    // The hovered tile's path; empty when the pointer left the tile.
    virtual void ShowFileName(const QString& path) = 0;
};
