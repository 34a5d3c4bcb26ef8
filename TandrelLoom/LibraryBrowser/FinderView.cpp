/*
 * Lists a folder's entries, drops the hidden ones and lays the rest out as tiles whose own
 * pictures are read in the background. A tile's position in m_tiles is also the key of its picture
 * request, which is how ShowPicture finds the tile again. The loader is connected before Populate
 * runs, because Populate makes the requests and may run the event loop that delivers the answers.
 */
#include "LibraryBrowser/FinderView.h"

#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderThumbnail.h"
#include "LibraryBrowser/FinderThumbnailLoader.h"

#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

constexpr int kMinimumHeight = 339;
const QString kViewParentEntry = QStringLiteral("..");

// The text after the last '.'; none for a name without one.
QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool IsNeverShown(const QString& name)
{
    // The listing can return "..", which ListEntries puts in front itself; let through here, it
    // would show twice.
    if (name == QLatin1String(".") || name == kViewParentEntry)
        return true;
    // The garment's own parts and the motion-capture sources, compared with
    // their case: "X.BVH" is shown.
    const QString extension = ExtensionOf(name);
    return extension == QLatin1String("mpac") || extension == QLatin1String("bvh") ||
           extension == QLatin1String("mtl");
}

// A garment or project carries its picture in a PNG of the same name, which
// the tile of the document already shows: the first entry of exactly that
// name goes.
void RemoveProjectThumbnails(QStringList& names)
{
    // Marks by position first and copies afterwards, so the positions stay valid. Of "coat.zpac",
    // "coat.png" and "hat.png" the second is marked and the last stays. The document's extension
    // may be in any case, the picture's must be "png".
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < names.size(); ++i)
        positions.insert(names[i], i);
    std::vector<bool> removed(std::size_t(names.size()), false);
    for (const QString& name : std::as_const(names)) {
        const QString extension = ExtensionOf(name).toLower();
        if (extension != QLatin1String("zpac") && extension != QLatin1String("raze"))
            continue;
        const auto found = positions.constFind(Tandrel::ReplaceFileExtension(name, QStringLiteral("png")));
        if (found != positions.constEnd())
            removed[std::size_t(*found)] = true;
    }
    QStringList kept;
    kept.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!removed[std::size_t(i)])
            kept.append(names[i]);
    }
    names = std::move(kept);
}

}  // namespace

FinderView::FinderView(const QString& folder, FinderInterface* browser, TandrelLoomInterface* window,
                       QWidget* parent)
    : QWidget(parent)
    , m_folder(folder)
    , m_browser(browser)
    , m_window(window)
    , m_loader(new FinderThumbnailLoader(this))
{
    connect(m_loader, &FinderThumbnailLoader::Loaded, this, &FinderView::ShowPicture);
    connect(m_loader, &FinderThumbnailLoader::AllLoaded, this, &FinderView::PicturesShown);
    SetupGrid();
    Populate();
}

bool FinderView::ArePicturesShown() const
{
    // A folder without pictures makes no request and so emits no PicturesShown; for it this is
    // true from the start.
    return m_loader->GetPendingCount() == 0;
}

void FinderView::ShowPicture(int tile, const QImage& picture)
{
    // A null picture leaves the tile its icon.
    if (!picture.isNull() && tile >= 0 && std::size_t(tile) < m_tiles.size())
        m_tiles[std::size_t(tile)]->ShowPicture(QPixmap::fromImage(picture));
}

int FinderView::CellCount(int names)
{
    // Rounds up to full rows: 10 names give 12 / 3 * 3 = 12 cells, while 4 names give 6, raised to
    // the minimum of 9.
    const int rounded = (names + kColumns - 1) / kColumns * kColumns;
    return std::max(kMinimumCells, rounded);
}

bool FinderView::ListEntries(const QString& folder, QStringList& names)
{
    // Cleared before the tests, so a refused folder leaves an empty list.
    names.clear();
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || QDir(folder).isRoot())
        return false;
    QStringList listed = QDir(folder).entryList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoSymLinks |
                                                    QDir::Readable | QDir::NoDot,
                                                QDir::Name | QDir::DirsFirst);
    RemoveProjectThumbnails(listed);
    QSet<QString> lowerNames;
    lowerNames.reserve(listed.size());
    for (const QString& name : std::as_const(listed))
        lowerNames.insert(name.toLower());

    names.reserve(listed.size() + 1);
    names.append(kViewParentEntry);
    for (const QString& name : std::as_const(listed)) {
        if (IsNeverShown(name))
            continue;
        // Compares the names without case, unlike RemoveProjectThumbnails: "Coat.png" goes when
        // "coat.zpac" is listed. A "raze" document has no such second test.
        if (ExtensionOf(name) == QLatin1String("png") &&
            lowerNames.contains(Tandrel::ReplaceFileExtension(name, QStringLiteral("zpac")).toLower()))
            continue;
        names.append(name);
    }
    return true;
}

void FinderView::SetupGrid()
{
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void FinderView::Populate()
{
    QStringList names;
    // A refused folder leaves the grid without cells, padding included.
    if (!ListEntries(m_folder, names))
        return;
    for (FinderIconProvider* tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();

    const int cells = CellCount(int(names.size()));
    Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager();
    m_tiles.reserve(std::size_t(cells));
    for (int i = 0; i < cells; ++i) {
        const QString path = i < names.size() ? m_folder + QLatin1Char('/') + names[i] : QString();
        // Created without a parent; addWidget hands it to this widget.
        auto* tile = new FinderIconProvider(path, m_browser, m_window);
        // Stored before the request: its picture may arrive in a processEvents call below, and
        // ShowPicture looks the tile up by this index.
        m_tiles.push_back(tile);
        m_grid->addWidget(tile, i / kColumns, i % kColumns);
        // Padding cells have an empty path and folders no picture, so neither makes a request.
        if (FinderThumbnail::MayHavePicture(path))
            m_loader->Request(i, path);
        if (progress) {
            // Of 9 cells, index 4 reports 44 and the last one 88; ending the progress is left to
            // the caller.
            progress->SetPercent(std::min(100, static_cast<int>(i * (100.0 / cells))));
            // User input stays queued, so no click reaches a half-built grid, while repaints and
            // finished pictures get through.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        tile->SetLastInRow(i % kColumns == kColumns - 1);
        tile->UpdateStyle(FinderIconProvider::kNormalLook);
    }
}
