#include "Dialog/StyleListWidget.h"

#include "Dialog/DialogAvatarEditor.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMouseEvent>

namespace Tandrel {
namespace {

constexpr int kStyleListSpacing = 7;
constexpr int kStyleListBatchSize = 100;
constexpr int kStyleListFontPoints = 7;
const QSize kStyleListMinimumSize(470, 128);

}  // namespace

StyleListWidget::StyleListWidget(AvatarStyleCatalogue::Kind kind, DialogAvatarEditor& editor, QWidget* parent)
    : QListWidget(parent)
    , m_kind(kind)
    , m_editor(editor)
{
    static const char* const kObjectNames[] = {"avatarListWidget", "hairListWidget", "shoesListWidget"};
    setObjectName(QLatin1String(kObjectNames[kind]));
    setAttribute(Qt::WA_MouseTracking);
    SetupItems();
}

StyleListWidget::~StyleListWidget() = default;

void StyleListWidget::SetupItems()
{
    for (const AvatarStyleCatalogue::Row& row : AvatarStyleCatalogue::Rows(m_kind)) {
        auto* item = new QListWidgetItem(this);
        item->setIcon(QIcon(QLatin1String(row.icon)));
        item->setStatusTip(QLatin1String(row.group));
        item->setWhatsThis(QLatin1String(row.file));
        // The name under the picture, and with the file it loads as the tip.
        const QString name = QLatin1String(row.name);
        item->setText(name);
        const QString file = QFileInfo(QLatin1String(row.file)).fileName();
        if (!name.isEmpty())
            item->setToolTip(file.isEmpty() || file == QLatin1String(AvatarStyleCatalogue::kNone)
                                 ? name
                                 : name + QLatin1Char('\n') + file);
    }
    const bool avatars = m_kind == AvatarStyleCatalogue::kAvatar;
    setViewMode(QListView::IconMode);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSpacing(kStyleListSpacing);
    setBatchSize(kStyleListBatchSize);
    setSortingEnabled(false);
    setFont(QFont(QStringLiteral("DejaVu Sans"), kStyleListFontPoints));
    setMinimumSize(kStyleListMinimumSize);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setLineWidth(0);
    setIconSize(avatars ? QSize(80, 81) : QSize(80, 80));
    setTextElideMode(avatars ? Qt::ElideRight : Qt::ElideMiddle);
    if (avatars)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setDragEnabled(false);
    setAcceptDrops(false);
}

void StyleListWidget::mousePressEvent(QMouseEvent* event)
{
    // Qt's own press handling would move the current item or start a
    // rubber band; a press here only chooses.
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (item == nullptr)
        return;
    clearSelection();
    item->setSelected(true);
    switch (m_kind) {
    case AvatarStyleCatalogue::kAvatar:
        m_editor.OnSelectAvatar(item);
        break;
    case AvatarStyleCatalogue::kHair:
        m_editor.OnSelectHair(item);
        break;
    case AvatarStyleCatalogue::kShoes:
        m_editor.OnSelectShoes(item);
        break;
    }
}

void StyleListWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // The first press of the double click has chosen the row already.
}

void StyleListWidget::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(itemAt(event->position().toPoint()) != nullptr ? m_editor.GetHandCursor() : m_editor.GetDefaultCursor());
}

}  // namespace Tandrel
