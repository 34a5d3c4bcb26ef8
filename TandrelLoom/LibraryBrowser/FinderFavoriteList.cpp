#include "LibraryBrowser/FinderFavoriteList.h"

#include "LibraryBrowser/FinderColumn.h"
#include "LibraryBrowser/FinderListWidgetItem.h"

#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 269;
constexpr int kPanelHeight = 255;
constexpr int kHeaderHeight = 24;
constexpr int kRowsHeight = 220;
const QString kFavoritePanelColour = QStringLiteral("#353537");
const QString kAddFolderKey = QStringLiteral("favoriteAddPath");

FinderFavoriteList::FolderChooser& FolderChooserSlot()
{
    static FinderFavoriteList::FolderChooser chooser;
    return chooser;
}

QSettings PathSettings()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
}

}  // namespace

void FinderFavoriteList::SetFolderChooser(FolderChooser chooser)
{
    FolderChooserSlot() = std::move(chooser);
}

FinderFavoriteList::FinderFavoriteList(std::vector<FinderFavorite>* favorites, int currentIndex,
                                       const FinderFavorite& current, FinderInterface* browser, QWidget* parent)
    : QWidget(parent)
    , m_favorites(favorites)
    , m_currentIndex(currentIndex)
    , m_current(current)
    , m_browser(browser)
    , m_normalCursor(cursor())
    , m_handCursor(QPixmap(QStringLiteral(":/TandrelLoom/Resources/Cursors/Hand_Select.png")), 0, 0)
{
    BuildPanel();
    CreateRows();
}

void FinderFavoriteList::BuildPanel()
{
    setFixedSize(kPanelWidth, kPanelHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("FavoriteListFrame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setStyleSheet(QStringLiteral("QFrame#FavoriteListFrame {background-color: %1;}").arg(kFavoritePanelColour));
    MakeFinderColumn(this)->addWidget(frame);

    auto* content = new QWidget(frame);
    content->setContentsMargins(10, 10, 0, 5);
    MakeFinderColumn(frame)->addWidget(content);
    QVBoxLayout* contentLayout = MakeFinderColumn(content);
    contentLayout->setContentsMargins(0, 0, 1, 0);
    contentLayout->addWidget(BuildHeader(content));

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("FavoriteListScrollArea"));
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setContentsMargins(0, 10, 0, 0);
    scroll->setFixedHeight(kRowsHeight);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#FavoriteListScrollArea {background-color: %1; border: none;}")
                              .arg(kFavoritePanelColour));
    auto* rows = new QWidget(scroll);
    m_rowsLayout = MakeFinderColumn(rows);
    scroll->setWidget(rows);
    contentLayout->addWidget(scroll);
}

QWidget* FinderFavoriteList::BuildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setFixedHeight(kHeaderHeight);
    auto* layout = new QHBoxLayout(header);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* logo = new QLabel(header);
    logo->setPixmap(QPixmap(QStringLiteral(":TandrelLoom/Resources/Library/library_img_file_tlm_S.png")));
    logo->setContentsMargins(0, 0, 3, 0);
    layout->addWidget(logo);
    auto* title = new QLabel(tr("FAVORITES LIST"), header);
    title->setObjectName(QStringLiteral("FavoriteTitleLabel"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("QLabel#FavoriteTitleLabel {font-size: 10px; color: #747477; }"));
    layout->addWidget(title);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    using Slot = void (FinderFavoriteList::*)();
    const std::pair<const char*, Slot> buttons[] = {
        {"FinderButtonRefresh", &FinderFavoriteList::RefreshClicked},
        {"FinderButtonAdd", &FinderFavoriteList::AddClicked},
        {"FinderButtonRename", &FinderFavoriteList::RenameClicked},
        {"FinderButtonDelete", &FinderFavoriteList::DeleteClicked},
    };
    // No text: the application's style sheet draws them by name.
    for (const auto& [name, slot] : buttons) {
        auto* button = new QPushButton(header);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(20, 19);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, slot);
        layout->addWidget(button);
    }
    return header;
}

void FinderFavoriteList::CreateRows()
{
    for (std::size_t i = 0; i < m_favorites->size(); ++i) {
        auto* row = new FinderListWidgetItem((*m_favorites)[i], m_browser, static_cast<int>(i), this);
        m_rows.push_back(row);
        m_rowsLayout->addWidget(row);
    }
    if (FinderListWidgetItem* current = GetRow(m_currentIndex))
        current->Select();
}

void FinderFavoriteList::RemoveRows()
{
    for (FinderListWidgetItem* row : m_rows) {
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_rows.clear();
}

FinderListWidgetItem* FinderFavoriteList::GetRow(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[std::size_t(index)] : nullptr;
}

void FinderFavoriteList::SetCurrent(int index)
{
    m_currentIndex = index;
    if (const FinderListWidgetItem* row = GetRow(index))
        m_current = row->GetFavorite();
}

bool FinderFavoriteList::IsRenaming(int index) const
{
    const FinderListWidgetItem* row = GetRow(index);
    return row != nullptr && row->IsRenaming();
}

bool FinderFavoriteList::AbandonRename()
{
    if (!IsRenaming(m_currentIndex))
        return false;
    m_browser->RenameFavorite(m_currentIndex, m_current);
    return true;
}

QString FinderFavoriteList::ReadAddFolder()
{
    return PathSettings().value(kAddFolderKey).toString();
}

void FinderFavoriteList::WriteAddFolder(const QString& folder)
{
    QSettings settings = PathSettings();
    settings.setValue(kAddFolderKey, folder);
    settings.sync();
}

void FinderFavoriteList::RefreshClicked()
{
    m_browser->Refresh();
}

void FinderFavoriteList::AddClicked()
{
    if (AbandonRename())
        return;
    QString start = ReadAddFolder();
    if (start.isEmpty()) {
        start = Tandrel::GetApplicationDirPath() + QStringLiteral("Model/");
        WriteAddFolder(start);
    }
    const QString title = tr("Select  Folder");
    const FolderChooser& chooser = FolderChooserSlot();
    QString folder = Tandrel::ToForwardSlashes(
        chooser ? chooser(this, title, start) : QFileDialog::getExistingDirectory(this, title, start));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QFileInfo chosen(folder);
    if (folder.isEmpty() || !chosen.isDir() || QDir(folder).isRoot() || !chosen.isReadable())
        return;

    RemoveRows();
    m_favorites->push_back(FinderFavorite{Tandrel::GetFileNameFromPath(folder), folder});
    WriteAddFolder(Tandrel::GetFolderPathNoSlash(folder));
    CreateRows();
    if (FinderListWidgetItem* previous = GetRow(m_currentIndex))
        previous->Unselect();
    SetCurrent(GetRowCount() - 1);
    FinderListWidgetItem* added = GetRow(m_currentIndex);
    added->Select();
    added->StartRename();
    m_browser->SetCurrentFavorite(m_currentIndex, m_current);
}

void FinderFavoriteList::RenameClicked()
{
    if (AbandonRename())
        return;
    if (m_currentIndex < m_browser->GetFixedFavoriteCount()) {
        Tandrel::ShowMessageBox(tr("You cannot rename the favorite name."), Tandrel::kMessageInformation);
        return;
    }
    if (FinderListWidgetItem* row = GetRow(m_currentIndex))
        row->StartRename();
}

void FinderFavoriteList::DeleteClicked()
{
    if (AbandonRename())
        return;
    if (m_currentIndex < m_browser->GetFixedFavoriteCount()) {
        Tandrel::ShowMessageBox(tr("You cannot delete the favorite name."), Tandrel::kMessageInformation);
        return;
    }
    if (Tandrel::ShowMessageBox(tr("Do you want to delete favorite?"), Tandrel::kMessageQuestion) ==
        Tandrel::kButtonYes)
        m_browser->DeleteFavorite(m_currentIndex);
}

void FinderFavoriteList::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    m_browser->ClosePendingRename();
}
