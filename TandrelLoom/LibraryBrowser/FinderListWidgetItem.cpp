/*
 * Draws one favourites row and passes what the user does with it on to the browser. ApplyLook
 * turns the selected and renaming state into style sheets, so that state has to be set before the
 * call. A left click goes to SelectFavorite and a typed name to RenameFavorite, both under the
 * row's index; the browser holds the list and rebuilds the panel after a rename.
 */
#include "LibraryBrowser/FinderListWidgetItem.h"

#include "LibraryBrowser/FinderColumn.h"
#include "LibraryBrowser/FinderFavoriteList.h"
#include "LibraryBrowser/FinderLineEdit.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

const QString kSelectedBackground = QStringLiteral("#222224");
const QString kNormalBackground = QStringLiteral("#353537");
const QString kFixedName = QStringLiteral("#FFF08E");

bool IsProgressShowing()
{
    const Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager();
    return progress != nullptr && progress->IsShowing();
}

}  // namespace

FinderListWidgetItem::FinderListWidgetItem(const FinderFavorite& favorite, FinderInterface* browser, int index,
                                           FinderFavoriteList* panel)
    : m_favorite(favorite)
    , m_index(index)
    , m_panel(panel)
    , m_browser(browser)
{
    // ApplyLook styles m_frame without testing it, so the row must be built first.
    BuildRow();
    ApplyLook();
}

bool FinderListWidgetItem::IsFixed() const
{
    // The browser lists the program's favourites first: with four of them, indices 0 to 3 are
    // fixed and 4 is the user's first. Without a browser no row counts as fixed.
    return m_browser != nullptr && m_index < m_browser->GetFixedFavoriteCount();
}

void FinderListWidgetItem::BuildRow()
{
    QVBoxLayout* column = MakeFinderColumn(this);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("FavoriteListWidgetItem"));
    m_frame->setFixedSize(kWidth, kHeight);
    m_frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(m_frame);

    auto* row = new QHBoxLayout(m_frame);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* indent = new QLabel(m_frame);
    indent->setFixedWidth(5);
    indent->setContentsMargins(0, 0, 0, 0);
    row->addWidget(indent);
    m_nameLabel = new QLabel(m_favorite.name, m_frame);
    m_nameLabel->setObjectName(QStringLiteral("FavoriteNameLabel"));
    row->addWidget(m_nameLabel);
}

void FinderListWidgetItem::ApplyLook()
{
    const QString background = m_selected ? kSelectedBackground : kNormalBackground;
    // The object name keeps the rule off the labels, which are QFrames too.
    m_frame->setStyleSheet(m_selected
                               ? QStringLiteral("QFrame#FavoriteListWidgetItem {background-color : %1; border: none;}")
                                     .arg(background)
                               : QStringLiteral("QFrame#FavoriteListWidgetItem {background-color : %1;}").arg(background));
    // Fixed wins over selected, so a selected fixed row shows it by font and background, not by
    // the name's colour.
    const QString nameColour = IsFixed() ? kFixedName
                               : m_selected ? QStringLiteral("#EAEAEF")
                                            : QStringLiteral("#8C8C8E");
    const QString nameSheet =
        QStringLiteral("QLabel#FavoriteNameLabel, QLineEdit#FavoriteNameLineEdit {background-color : %1; font: %2; "
                       "color: %3;}")
            .arg(background, m_selected ? QStringLiteral("bold 11px") : QStringLiteral("11px"), nameColour);
    // StartRename puts the editor in the label's place, so one of the two pointers is null here.
    if (m_nameLabel)
        m_nameLabel->setStyleSheet(nameSheet);
    if (m_lineEdit)
        m_lineEdit->setStyleSheet(nameSheet);
    setAutoFillBackground(true);
    update();
}

void FinderListWidgetItem::Select()
{
    m_selected = true;
    ApplyLook();
    // A disabled widget cannot take the focus.
    setEnabled(true);
    setFocus();
}

void FinderListWidgetItem::Unselect()
{
    m_selected = false;
    // CommitRename clears m_renaming before it calls the browser, so an Unselect reached from
    // there does not commit again.
    if (m_renaming)
        CommitRename();
    ApplyLook();
}

void FinderListWidgetItem::StartRename()
{
    m_renaming = true;
    if (m_nameLabel) {
        m_frame->layout()->removeWidget(m_nameLabel);
        m_nameLabel->deleteLater();
        // Cleared at once: the label lives on until the event loop deletes it, and ApplyLook would
        // still style it.
        m_nameLabel = nullptr;
    }
    m_lineEdit = new FinderLineEdit(m_favorite.name, this, m_frame);
    m_lineEdit->setObjectName(QStringLiteral("FavoriteNameLineEdit"));
    m_frame->layout()->addWidget(m_lineEdit);
    ApplyLook();
    m_lineEdit->selectAll();
    m_lineEdit->setFocus();
}

void FinderListWidgetItem::CommitRename()
{
    m_renaming = false;
    // The row's own copy keeps the old name; the new one goes into the browser's list, and the
    // folder passes through unchanged.
    const QString typed = m_lineEdit ? m_lineEdit->text() : m_favorite.name;
    if (m_browser)
        m_browser->RenameFavorite(m_index, FinderFavorite{typed, m_favorite.folder});
}

void FinderListWidgetItem::mousePressEvent(QMouseEvent* event)
{
    // A click while the grid fills must not start a second listing.
    if (event->button() != Qt::LeftButton || IsProgressShowing() || !m_browser)
        return;
    if (m_browser->SelectFavorite(m_index, m_favorite))
        Select();
}

void FinderListWidgetItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setCursor(m_panel->GetHandCursor());
}

void FinderListWidgetItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setCursor(m_panel->GetNormalCursor());
}
