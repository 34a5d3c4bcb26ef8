#include "LibraryBrowser/FinderIconProvider.h"

#include "LibraryBrowser/FinderColumn.h"
#include "LibraryBrowser/FinderInterface.h"
#include "LibraryBrowser/FinderThumbnail.h"
#include "TandrelLoomInterface.h"
#include "ViewHost/ViewDropData.h"

#include "Common/FileTable/FileTable.h"
#include "Common/FileTable/FileTypes.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kIconHeight = 87;
constexpr int kFinderNameHeight = 26;
constexpr int kNameSideMargin = 2;
// What the name may take of the label: its width less one, its side margins
// and room for the border and the label's own indent.
constexpr int kNameWidth = FinderIconProvider::kWidth - 1 - 2 * kNameSideMargin - 11;
const QString kParentEntry = QStringLiteral("..");

FinderIconProvider::DragStarter& DragStarterSlot()
{
    static FinderIconProvider::DragStarter starter;
    return starter;
}

// The file name cut to the width with "..." before its extension, so that
// the kind stays readable: "ALongGarmentName.zpac" may read "ALongGar...zpac".
QString ElideKeepingExtension(const QString& name, const QFontMetrics& metrics, int width)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QString dots = QStringLiteral("...");
    const int room = width - metrics.horizontalAdvance(dots) - metrics.horizontalAdvance(extension);
    qsizetype length = std::max<qsizetype>(0, base.size() - 1);
    while (length > 0 && metrics.horizontalAdvance(base.left(length)) >= room)
        --length;
    return base.left(length) + dots + extension;
}

}  // namespace

void FinderIconProvider::SetDragStarter(DragStarter starter)
{
    DragStarterSlot() = std::move(starter);
}

FinderIconProvider::FinderIconProvider(const QString& path, FinderInterface* browser, TandrelLoomInterface* window)
    : m_path(path)
    , m_name(Tandrel::GetFileNameFromPath(path))
    , m_browser(browser)
    , m_window(window)
{
    const qsizetype dot = m_name.lastIndexOf(QLatin1Char('.'));
    m_extension = dot < 0 ? QString() : m_name.mid(dot + 1).toLower();
    m_isFolder = !m_path.isEmpty() && QFileInfo(m_path).isDir();
    setFixedWidth(kWidth);
    setFocusPolicy(Qt::WheelFocus);
    BuildFrame();
    BuildIcon();
    BuildNameLabel();
}

void FinderIconProvider::BuildFrame()
{
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("IconProviderFrame"));
    MakeFinderColumn(this)->addWidget(m_frame);
    MakeFinderColumn(m_frame);
    m_iconFrame = new QFrame(m_frame);
    m_iconFrame->setObjectName(QStringLiteral("IconFrame"));
    m_frame->layout()->addWidget(m_iconFrame);
}

void FinderIconProvider::BuildIcon()
{
    m_iconLabel = new QLabel(m_iconFrame);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_iconLabel->setFixedSize(kWidth, kIconHeight);
    m_iconLabel->setContentsMargins(7, 7, 7, 10);
    MakeFinderColumn(m_iconFrame, false)->addWidget(m_iconLabel);
    if (m_path.isEmpty())
        return;
    m_iconLabel->setPixmap(FinderThumbnail::Icon(m_path));
    m_iconLabel->setToolTip(m_isFolder ? m_path : m_name);
}

void FinderIconProvider::ShowPicture(const QPixmap& picture)
{
    m_iconLabel->setPixmap(picture);
}

void FinderIconProvider::BuildNameLabel()
{
    m_nameLabel = new QLabel(m_frame);
    m_nameLabel->setObjectName(QStringLiteral("FilenameLabel"));
    m_nameLabel->setFixedSize(kWidth, kFinderNameHeight);
    m_nameLabel->setContentsMargins(kNameSideMargin, 0, kNameSideMargin, 0);
    m_frame->layout()->addWidget(m_nameLabel);
    const QFontMetrics metrics(QApplication::font());
    if (metrics.horizontalAdvance(m_name) < kNameWidth) {
        m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_nameLabel->setText(m_name);
        return;
    }
    // A folder's name is cut by the label: it has no kind to keep readable.
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_nameLabel->setText(m_isFolder ? m_name : ElideKeepingExtension(m_name, metrics, kNameWidth));
}

void FinderIconProvider::UpdateStyle(int look)
{
    if (look == m_styledLook && m_lastInRow == m_styledLastInRow)
        return;
    m_styledLook = look;
    m_styledLastInRow = m_lastInRow;
    const QString border = QStringLiteral("#2F2F30");
    QString sheet = QStringLiteral("QFrame#IconProviderFrame, QLabel#FilenameLabel {border-top: none; "
                                   "border-top-width: 0px; border-left: none; border-left-width: 0px;"
                                   "border-bottom-width: 1px; border-bottom-color: %1; border-style: solid;"
                                   "font: %2; color: %3;")
                        .arg(border, QStringLiteral("11px"), QStringLiteral("#8C8C8E"));
    sheet += m_lastInRow ? QStringLiteral("border-right: none; border-right-width: 0px;")
                         : QStringLiteral("border-right-width: 1px; border-right-color: %1;").arg(border);
    sheet += QStringLiteral("background-color: %1;")
                 .arg(look == kSelectedLook ? QStringLiteral("#4b4b4d") : QStringLiteral("#222224"));
    sheet += QStringLiteral("}");
    m_frame->setStyleSheet(sheet);
}

bool FinderIconProvider::IsFolderEntry() const
{
    return m_isFolder || m_name == kParentEntry;
}

bool FinderIconProvider::IsOnIcon(const QPoint& position) const
{
    return m_iconLabel->rect().contains(m_iconLabel->mapFrom(this, position));
}

void FinderIconProvider::mousePressEvent(QMouseEvent* event)
{
    if (m_path.isEmpty()) {
        event->ignore();
        return;
    }
    if (!m_selected) {
        if (m_browser)
            m_browser->SelectFile(m_path);
        m_selected = true;
        UpdateStyle(kSelectedLook);
        update();
    }
    // A start point left over from an earlier press must not start a drag.
    m_dragStart.reset();
    const QPoint position = event->position().toPoint();
    if (IsFolderEntry() || !IsOnIcon(position))
        return;
    if (event->button() == Qt::LeftButton) {
        if (Tandrel::IsLoadableFileExtension(m_extension) || Tandrel::IsTextureImageExtension(m_extension))
            m_dragStart = position;
    } else if (event->button() == Qt::RightButton && Tandrel::HasFileContextMenu(m_extension)) {
        ShowContextMenu();
    }
}

void FinderIconProvider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_dragStart)
        return;
    const QPoint position = event->position().toPoint();
    if ((position - *m_dragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStart.reset();
    QMimeData* data = ViewDropData::MakePathData(m_path);
    if (const DragStarter& starter = DragStarterSlot()) {
        starter(this, data);
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void FinderIconProvider::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_path.isEmpty() || event->button() != Qt::LeftButton)
        return;
    if (IsFolderEntry())
        EnterFolder();
    else
        OpenFile();
}

void FinderIconProvider::EnterFolder()
{
    QString target = m_path;
    if (m_name == kParentEntry) {
        target = Tandrel::GetFolderPathNoSlash(Tandrel::GetFolderPathNoSlash(m_path));
        if (target.isEmpty())
            target = QDir::rootPath();
    }
    const QFileInfo folder(target);
    if (!folder.isDir())
        return;
    if (QDir(target).isRoot()) {
        Tandrel::ShowMessageBox(tr("Can't move to the root folder."), Tandrel::kMessageInformation);
        return;
    }
    if (!folder.isReadable()) {
        Tandrel::ShowMessageBox(tr("No read permission."), Tandrel::kMessageInformation);
        return;
    }
    if (m_browser)
        m_browser->OpenFolder(target);
}

void FinderIconProvider::OpenFile()
{
    if (Tandrel::IsLoadableFileExtension(m_extension)) {
        if (m_window)
            m_window->OpenFileByPath(m_path);
    } else if (Tandrel::IsTextureImageExtension(m_extension)) {
        Tandrel::ShowMessageBox(tr("Please drop the image file onto pattern."), Tandrel::kMessageInformation);
    } else {
        Tandrel::ShowMessageBox(tr("Unsupported file type."), Tandrel::kMessageInformation);
    }
}

void FinderIconProvider::ShowContextMenu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        QAction* add = m_menu->addAction(tr("Add to Workplace"));
        add->setObjectName(QStringLiteral("actionAddToWorkplace"));
        connect(add, &QAction::triggered, this, &FinderIconProvider::OnAddToWorkplace);
        connect(m_menu, &QMenu::aboutToShow, this, &FinderIconProvider::UpdateMenu);
    }
    m_menu->popup(QCursor::pos());
}

void FinderIconProvider::OnAddToWorkplace()
{
    if (!m_window)
        return;
    const Tandrel::FileCode code = Tandrel::WorkplaceFileCode(m_extension);
    if (code != Tandrel::kFileCodeUnknown)
        m_window->OpenFileOfType(code, m_path);
}

void FinderIconProvider::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_browser)
        m_browser->ShowFileName(m_path);
}

void FinderIconProvider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_browser)
        m_browser->ShowFileName(QString());
}
