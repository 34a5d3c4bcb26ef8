#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class FinderIconProvider;
class FinderInterface;
class FinderThumbnailLoader;
class QGridLayout;
class QImage;
class TandrelLoomInterface;

// The library browser's folder grid: a tile for ".." and for every entry the
// browser shows, three to a row, filled up with empty cells to at least
// three rows. Built once for its folder; the browser makes a new grid for
// every folder it lists. Its tiles show their icons at once and the files'
// own pictures as worker threads read them.
class FinderView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 3;
    static constexpr int kMinimumCells = 9;

    FinderView(const QString& folder, FinderInterface* browser, TandrelLoomInterface* window,
               QWidget* parent = nullptr);

    // The names the grid shows for the folder: ".." first, then the entries
    // in listing order without the ones the browser hides. False for a
    // root, missing or unreadable folder, which is not listed.
    static bool ListEntries(const QString& folder, QStringList& names);
    // The number of cells for that many names.
    static int CellCount(int names);

    const QString& GetFolder() const { return m_folder; }
    const std::vector<FinderIconProvider*>& GetTiles() const { return m_tiles; }
    // Whether every tile shows its final picture.
    bool ArePicturesShown() const;

signals:
    // The last picture still being read is shown.
    void PicturesShown();

private:
    void SetupGrid();
    void Populate();
    void ShowPicture(int tile, const QImage& picture);

    QString m_folder;
    FinderInterface* m_browser = nullptr;
    TandrelLoomInterface* m_window = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<FinderIconProvider*> m_tiles;
    FinderThumbnailLoader* m_loader = nullptr;
};
