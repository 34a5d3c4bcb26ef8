/*
 * Keeps the favourites and the current folder, and shows them as a panel, a scrolled grid and a
 * status line in one column. To show a change it removes parts, lets the event loop run and
 * creates them anew from the current members, so these have to be right before the Create calls.
 * RemoveFolderView sets m_rebuilding and CreateFolderView clears it; in between, OpenFolder,
 * SelectFavorite and Rebuild return at once. When the current row is being renamed, OpenFolder,
 * SelectFavorite and SelectFile just end the rename.
 */
#include "LibraryBrowser/ThumbnailExplorer.h"

#include "LibraryBrowser/FinderColumn.h"
#include "LibraryBrowser/FinderFavoriteList.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderListWidgetItem.h"
#include "LibraryBrowser/FinderStatus.h"
#include "LibraryBrowser/FinderView.h"

#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kGridMinimumHeight = 339;
const QString kListGroup = QStringLiteral("List");
const QString kListArray = QStringLiteral("favorite_list");

QSettings FavoriteSettings()
{
    // Returned straight from the constructor call, since a QSettings can be neither copied nor
    // moved.
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Favorite"));
}

// The number of elements the stored array really holds: its size entry is
// only a claim of the settings file.
int StoredElementCount(QSettings& settings)
{
    // QSettings stores array elements as numbered subgroups, so three elements make three child
    // groups. The group is closed again because the caller opens the same array from where it
    // stands.
    settings.beginGroup(kListArray);
    const auto groups = settings.childGroups().size();
    settings.endGroup();
    return static_cast<int>(groups);
}

}  // namespace

const std::vector<FinderFavorite>& ThumbnailExplorer::FixedFavorites()
{
    static const std::vector<FinderFavorite> kFixed = {
        {QStringLiteral("Garment"), QStringLiteral("Model/Cloth")},
        {QStringLiteral("Avatar"), QStringLiteral("Model/Avatar/AVT")},
        {QStringLiteral("Pose"), QStringLiteral("Model/Avatar/Pose")},
        {QStringLiteral("Motion"), QStringLiteral("Model/Avatar/Motion")},
    };
    return kFixed;
}

ThumbnailExplorer::ThumbnailExplorer(const QString& folder, TandrelLoomInterface* window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_currentFolder(folder)
{
    LoadFavorites();
    BuildLayout();
}

ThumbnailExplorer::~ThumbnailExplorer()
{
    SaveFavorites();
}

int ThumbnailExplorer::GetFixedFavoriteCount() const
{
    return static_cast<int>(FixedFavorites().size());
}

void ThumbnailExplorer::LoadFavorites()
{
    // The fixed favourites go in first: saving, deleting and renaming tell them from the user's by
    // index alone.
    const QString programFolder = Tandrel::GetApplicationDirPath();
    for (const FinderFavorite& fixed : FixedFavorites())
        m_favorites.push_back(FinderFavorite{fixed.name, programFolder + fixed.folder});

    QSettings settings = FavoriteSettings();
    settings.beginGroup(kListGroup);
    const int held = StoredElementCount(settings);
    // A size entry of 1000 over three stored elements gives 3, and a missing array gives 0.
    const int count = std::min(settings.beginReadArray(kListArray), held);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        m_favorites.push_back(FinderFavorite{settings.value(QStringLiteral("key")).toString(),
                                             settings.value(QStringLiteral("value")).toString()});
    }
    settings.endArray();
    settings.endGroup();
    if (count <= 0)
        SaveFavorites();
    MakeCurrent(0);
}

void ThumbnailExplorer::SaveFavorites() const
{
    const auto fixed = FixedFavorites().size();
    // A list shorter than its fixed part was not loaded; saving it would remove the stored entries
    // and write none back.
    if (m_favorites.size() < fixed)
        return;
    QSettings settings = FavoriteSettings();
    settings.beginGroup(kListGroup);
    // Elements beyond the new end would stay behind the new size otherwise.
    settings.remove(kListArray);
    settings.beginWriteArray(kListArray);
    // The fixed part is not stored: with four of them, m_favorites[4] becomes element 0, and
    // LoadFavorites puts it back at 4.
    for (std::size_t i = fixed; i < m_favorites.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i - fixed));
        settings.setValue(QStringLiteral("key"), m_favorites[i].name);
        settings.setValue(QStringLiteral("value"), m_favorites[i].folder);
    }
    settings.endArray();
    settings.endGroup();
    settings.sync();
}

void ThumbnailExplorer::MakeCurrent(int index)
{
    if (index < 0 || index >= static_cast<int>(m_favorites.size()))
        return;
    m_currentIndex = index;
    // A copy, so it has to be taken again after the list entry changes, as RenameFavorite does.
    m_current = m_favorites[std::size_t(index)];
    m_currentFolder = m_current.folder;
}

void ThumbnailExplorer::BuildLayout()
{
    m_layout = MakeFinderColumn(this);
    CreateFavoriteList();
    CreateFolderView();
    CreateStatus();
    setStyleSheet(QStringLiteral("QScrollArea#ThumbnailExplorerScrollArea {background-color: %1; font-size: %2; "
                                 "color: %3;background-image: url(:TandrelLoom/Resources/Library/library_img_bg.png); "
                                 "background-repeat: repeat-y; background-position: top left; }")
                      .arg(QStringLiteral("#353537"), QStringLiteral("11px"), QStringLiteral("#9B9B9D")));
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ThumbnailExplorer::CreateFavoriteList()
{
    m_favoriteList = new FinderFavoriteList(&m_favorites, m_currentIndex, m_current, this, this);
    m_layout->insertWidget(0, m_favoriteList);
}

void ThumbnailExplorer::RemoveFavoriteList()
{
    if (!m_favoriteList)
        return;
    m_layout->removeWidget(m_favoriteList);
    // Deferred, since the call can come from a row of this panel, by way of CommitRename and
    // Rebuild.
    m_favoriteList->deleteLater();
    m_favoriteList = nullptr;
}

void ThumbnailExplorer::CreateFolderView()
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setObjectName(QStringLiteral("ThumbnailExplorerScrollArea"));
    m_scrollArea->setMinimumSize(kWidth, kGridMinimumHeight);
    m_scrollArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_scrollArea->setWidgetResizable(true);

    Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager();
    if (progress) {
        // Begun before the grid is made, because the FinderView constructor fills the tiles and
        // reports its percentage to the same manager.
        progress->Begin(true);
        progress->SetProgress(tr("Refreshing Library"), 0);
    }
    m_folderView = new FinderView(m_currentFolder, this, m_window);
    m_scrollArea->setWidget(m_folderView);
    if (progress)
        progress->End();

    m_layout->insertWidget(m_favoriteList ? 1 : 0, m_scrollArea);
    // Cleared last, since filling the grid can run the event loop and requests arriving there must
    // still be refused.
    m_rebuilding = false;
}

void ThumbnailExplorer::RemoveFolderView()
{
    // Set even without a scroll area, so CreateFolderView has to follow, or later requests would
    // go on being refused.
    m_rebuilding = true;
    if (!m_scrollArea)
        return;
    m_layout->removeWidget(m_scrollArea);
    // The grid goes with its scroll area.
    m_scrollArea->deleteLater();
    m_scrollArea = nullptr;
    m_folderView = nullptr;
}

void ThumbnailExplorer::CreateStatus()
{
    m_status = new FinderStatus(this);
    m_layout->addWidget(m_status);
}

void ThumbnailExplorer::RemoveStatus()
{
    if (!m_status)
        return;
    m_layout->removeWidget(m_status);
    m_status->deleteLater();
    m_status = nullptr;
}

void ThumbnailExplorer::Rebuild()
{
    if (m_rebuilding)
        return;
    RemoveStatus();
    RemoveFavoriteList();
    RemoveFolderView();
    QCoreApplication::processEvents();
    CreateFavoriteList();
    CreateFolderView();
    CreateStatus();
}

void ThumbnailExplorer::RelistFolder()
{
    // The favourites panel stays: a clicked row is still in its mouse handler and calls Select on
    // itself once SelectFavorite returns.
    RemoveStatus();
    RemoveFolderView();
    QCoreApplication::processEvents();
    CreateFolderView();
    CreateStatus();
}

bool ThumbnailExplorer::AbandonPendingRename()
{
    if (!m_favoriteList || !m_favoriteList->IsRenaming(m_currentIndex))
        return false;
    // The typed text is dropped, since the new panel reads its names from m_favorites. MakeCurrent
    // also takes the folder back to the favourite's own if OpenFolder had moved on. The result
    // true tells the caller that the rebuild has been asked for and its own request is over.
    MakeCurrent(m_currentIndex);
    SaveFavorites();
    Rebuild();
    return true;
}

void ThumbnailExplorer::ClosePendingRename()
{
    AbandonPendingRename();
}

void ThumbnailExplorer::Refresh()
{
    OpenFolder(m_currentFolder);
}

void ThumbnailExplorer::OpenFolder(const QString& folder)
{
    if (m_rebuilding || AbandonPendingRename())
        return;
    // Taken before the old grid goes: the string may be a tile's own.
    const QString target = folder;
    RemoveStatus();
    RemoveFolderView();
    QCoreApplication::processEvents();
    m_currentFolder = target;
    CreateFolderView();
    CreateStatus();
    update();
}

bool ThumbnailExplorer::SelectFavorite(int index, const FinderFavorite& favorite)
{
    if (m_rebuilding)
        return false;
    if (AbandonPendingRename())
        return true;
    if (index < 0 || index >= static_cast<int>(m_favorites.size()))
        return false;
    const FinderFavorite chosen = favorite;
    // Unselect comes before Select, so a click on the current row leaves it selected.
    // m_currentIndex still names the old row here and changes afterwards.
    if (FinderListWidgetItem* previous = m_favoriteList->GetRow(m_currentIndex))
        previous->Unselect();
    if (FinderListWidgetItem* next = m_favoriteList->GetRow(index))
        next->Select();
    m_favoriteList->SetCurrent(index);
    m_currentIndex = index;
    m_current = chosen;
    m_currentFolder = chosen.folder;
    RelistFolder();
    return true;
}

void ThumbnailExplorer::RenameFavorite(int index, const FinderFavorite& favorite)
{
    if (index < 0 || index >= static_cast<int>(m_favorites.size()))
        return;
    if (m_favoriteList)
        m_favoriteList->SetCurrent(index);
    // The program's own favourites keep their names.
    if (index >= GetFixedFavoriteCount())
        m_favorites[std::size_t(index)] = favorite;
    SaveFavorites();
    MakeCurrent(index);
    // Needed for a fixed favourite too: its typed name was dropped, but the editor still has to
    // give way to a label.
    Rebuild();
}

void ThumbnailExplorer::DeleteFavorite(int index)
{
    if (index < GetFixedFavoriteCount() || index >= static_cast<int>(m_favorites.size()))
        return;
    m_favorites.erase(m_favorites.begin() + index);
    SaveFavorites();
    // Erasing moves the later entries down by one, so the old index may mean another favourite;
    // entry 0 is fixed and therefore still there.
    MakeCurrent(0);
    Rebuild();
}

void ThumbnailExplorer::SetCurrentFavorite(int index, const FinderFavorite& favorite)
{
    // Moves the mark alone: unlike MakeCurrent, it leaves m_currentFolder and the grid as they
    // are.
    m_currentIndex = index;
    m_current = favorite;
    if (m_favoriteList)
        m_favoriteList->SetCurrent(index);
}

void ThumbnailExplorer::SelectFile(const QString& path)
{
    if (m_favoriteList && m_favoriteList->IsRenaming(m_currentIndex)) {
        // Replaces the panel and leaves the grid standing; the typed text is lost, and the path is
        // not taken as the selected file.
        SaveFavorites();
        RemoveFavoriteList();
        QCoreApplication::processEvents();
        CreateFavoriteList();
        return;
    }
    m_selectedFileName = Tandrel::GetFileNameFromPath(path);
    if (m_status)
        m_status->SetText(m_selectedFileName);
    if (!m_folderView)
        return;
    // The tile of the path is cleared with the others; marking it is not done here.
    for (FinderIconProvider* tile : m_folderView->GetTiles()) {
        tile->SetSelected(false);
        tile->UpdateStyle(FinderIconProvider::kNormalLook);
    }
}

void ThumbnailExplorer::ShowFileName(const QString& path)
{
    // After "a/coat.zpac" was selected, an empty path shows "coat.zpac" again.
    if (m_status)
        m_status->SetText(path.isEmpty() ? m_selectedFileName : Tandrel::GetFileNameFromPath(path));
}
