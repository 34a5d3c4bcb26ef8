/*
 * Lays out icons of which the checked one is the head, over a background of nine pictures that
 * stretches when the panel opens. UpdateCheckedIcon finds the head and keeps the current and
 * previous index; SwapHeadIcons slides those two icons and lets ReorderIcons rebuild the list to
 * match. Both indexes point into m_icons, so they hold only as long as its order does. Opening has
 * two parts, AnimateOpen for the icons and SetBackgroundOpen for the pictures, both along the axis
 * given by m_vertical. BuildBackground has to come before SetBackgroundOpen, which does nothing
 * without its nine pieces.
 */
#include "GroupIconPanel.h"

#include "BaseIcon.h"
#include "GroupIconBackgroundImage.h"

#include <QAction>
#include <QGraphicsScene>

#include <array>

namespace {

// Row by row, so the index is 3 * row + column: 4 is the centre and 5 the right edge. The
// positions in BuildBackground and the index sets in SetBackgroundOpen depend on this order.
constexpr std::array<const char*, 9> kPieces{
    "Group_BG_01Top_01Left.png",    "Group_BG_01Top_02Middle.png",    "Group_BG_01Top_03Right.png",
    "Group_BG_02Middle_01Left.png", "Group_BG_02Middle_02Middle.png", "Group_BG_02Middle_03Right.png",
    "Group_BG_03Bottom_01Left.png", "Group_BG_03Bottom_02Middle.png", "Group_BG_03Bottom_03Right.png"};

}  // namespace

GroupIconPanel::GroupIconPanel(QGraphicsScene* scene, int kind) : BasePanel(scene, kind)
{
    setAcceptHoverEvents(true);
    setFlag(ItemIsPanel);
}

QRectF GroupIconPanel::boundingRect() const
{
    return m_panelRect;
}

// Meant to run once per panel: another run would append nine more pieces, and SetBackgroundOpen
// accepts exactly nine.
void GroupIconPanel::BuildBackground(QGraphicsScene* scene)
{
    if (scene == nullptr)
        return;
    for (size_t i = 0; i < kPieces.size(); ++i) {
        auto* piece = new GroupIconBackgroundImage(
            this, QStringLiteral(":/TandrelLoom/Resources/IconIn3D/") + QLatin1String(kPieces[i]),
            static_cast<int>(i));
        m_background.append(piece);
        // A child joins its parent's scene by itself, so this matters only while the panel is not
        // in the given scene.
        if (piece->scene() != scene)
            scene->addItem(piece);
    }
    const auto w = [this](int i) { return m_background[i]->boundingRect().width(); };
    const auto h = [this](int i) { return m_background[i]->boundingRect().height(); };
    // Each piece starts where its neighbours end. With corners of 10 by 10, a centre of 20 by 20
    // and edges to match, the centre lands at (10, 10), the right edge at (30, 10) and the last
    // corner at (30, 30).
    const std::array<QPointF, 9> places{
        QPointF(0, 0),         QPointF(w(0), 0),         QPointF(w(0) + w(1), 0),
        QPointF(0, h(0)),      QPointF(w(0), h(0)),      QPointF(w(0) + w(4), h(0)),
        QPointF(0, h(0) + h(3)), QPointF(w(0), h(0) + h(4)), QPointF(w(0) + w(7), h(0) + h(4))};
    for (size_t i = 0; i < places.size(); ++i)
        m_background[static_cast<qsizetype>(i)]->setPos(places[i]);
}

void GroupIconPanel::SetBackgroundVisible(bool visible)
{
    for (GroupIconBackgroundImage* piece : m_background)
        piece->SetShown(visible);
}

void GroupIconPanel::UpdateCheckedIcon()
{
    for (qsizetype i = 0; i < m_icons.size(); ++i) {
        BaseIcon* icon = m_icons[i];
        if (!icon->GetAction()->isChecked()) {
            icon->SetHead(false);
            icon->setZValue(0.0);
            continue;
        }
        icon->SetHead(true);
        // Above the others at 0, so that they slide out from beneath the head.
        icon->setZValue(2.0);
        icon->setVisible(true);
        icon->update();
        // A repeated call with the same icon checked makes both indexes equal, which SwapHeadIcons
        // takes as nothing to swap.
        m_previousIndex = m_currentIndex;
        m_currentIndex = static_cast<uint>(i);
    }
}

void GroupIconPanel::SelectIcon(BaseIcon* icon)
{
    const qsizetype index = m_icons.indexOf(icon);
    if (index < 0)
        return;
    m_previousIndex = m_currentIndex;
    m_currentIndex = static_cast<uint>(index);
    icon->GetAction()->setChecked(true);
    UpdateCheckedIcon();
}

void GroupIconPanel::SwapHeadIcons()
{
    if (m_currentIndex == m_previousIndex || m_currentIndex >= static_cast<uint>(m_icons.size()) ||
        m_previousIndex >= static_cast<uint>(m_icons.size()))
        return;
    BaseIcon* current = m_icons[m_currentIndex];
    BaseIcon* previous = m_icons[m_previousIndex];
    // Both positions are read before either icon starts to slide, since each one's target is the
    // other's place. In a vertical panel with the old head at y 0 and the new one at y 78, the old
    // slides to 78 and the new to 0.
    const QPointF currentPos = current->pos();
    const QPointF previousPos = previous->pos();
    if (m_vertical) {
        previous->Slide(QPointF(0.0, currentPos.y()));
        current->Slide(QPointF(0.0, previousPos.y()));
    } else {
        previous->Slide(QPointF(currentPos.x(), 0.0));
        current->Slide(QPointF(previousPos.x(), 0.0));
    }
    ReorderIcons();
}

void GroupIconPanel::ReorderIcons()
{
    if (m_icons.isEmpty() || m_currentIndex >= static_cast<uint>(m_icons.size()) ||
        m_previousIndex >= static_cast<uint>(m_icons.size()))
        return;
    BaseIcon* current = m_icons[m_currentIndex];
    BaseIcon* previous = m_icons[m_previousIndex];
    // The new head first; the old head takes the place the new one left.
    QList<BaseIcon*> order{current};
    // With icons A B C D, previous index 0 and current index 2, the result is C B A D. When both
    // indexes are the same, that icon simply moves to the front.
    for (qsizetype i = 0; i < m_icons.size(); ++i) {
        if (static_cast<uint>(i) == m_currentIndex) {
            if (current != previous)
                order.append(previous);
        } else if (static_cast<uint>(i) != m_previousIndex) {
            order.append(m_icons[i]);
        }
    }
    m_icons = order;
    // The old indexes no longer fit the new order. Equal indexes also keep SwapHeadIcons idle
    // until another icon is chosen.
    m_currentIndex = 0;
    m_previousIndex = 0;
}

void GroupIconPanel::AnimateOpen(bool open)
{
    qreal sum = 0.0;
    for (BaseIcon* icon : m_icons) {
        if (icon->IsHead())
            continue;
        if (!open) {
            icon->MoveLinear(QPointF(0.0, 0.0), 250.0f);
        } else if (m_vertical) {
            // The extent is added before the icon is placed, which leaves the first slot to the
            // head: two further icons 39 high go to y 39 and y 78.
            sum += icon->boundingRect().height();
            icon->MoveWithBounce(QPointF(0.0, sum), 500.0f);
        } else {
            sum += icon->boundingRect().width();
            icon->MoveWithBounce(QPointF(sum, 0.0), 500.0f);
        }
    }
    ShowOpen(open);
    update();
}

void GroupIconPanel::MoveBy(const QPointF& offset)
{
    moveBy(offset.x(), offset.y());
}

void GroupIconPanel::SetBackgroundOpen(bool open)
{
    if (open == m_backgroundOpen || m_background.size() != 9)
        return;
    const QRectF full = ComputeRect(true);
    const auto along = [this](const QRectF& rect) { return m_vertical ? rect.height() : rect.width(); };
    const qreal length = along(full);
    const qreal corner = along(m_background[0]->boundingRect());
    const qreal middle = along(m_background[4]->boundingRect());
    // The centre must fill what the two corners leave, both taken to be as long as the first. A
    // length of 156 with corners of 10 and a centre of 20 gives (156 - 20) / 20 = 6.8. A centre
    // without extent keeps factor 1 and avoids a division by zero.
    const qreal factor = middle > 0.0 ? (length - 2.0 * corner) / middle : 1.0;
    const QPointF stretch = m_vertical ? QPointF(1.0, factor) : QPointF(factor, 1.0);
    const std::array<int, 3> stretched = m_vertical ? std::array<int, 3>{3, 4, 5} : std::array<int, 3>{1, 4, 7};
    const std::array<int, 3> ends = m_vertical ? std::array<int, 3>{6, 7, 8} : std::array<int, 3>{2, 5, 8};
    for (int i : stretched) {
        if (open)
            m_background[i]->Stretch(stretch);
        else
            m_background[i]->Unstretch(stretch);
    }
    for (int i : ends) {
        GroupIconBackgroundImage* piece = m_background[i];
        const QPointF from = piece->pos();
        const QRectF size = piece->boundingRect();
        // Aligns the piece with the far edge of m_panelRect as it is now, so that rectangle must
        // already have its new extent when this runs. At a height of 156, a piece 10 high goes to
        // y 146, just where a centre starting at 10 and stretched to 136 ends.
        const QPointF to = m_vertical ? QPointF(from.x(), m_panelRect.height() - size.height())
                                      : QPointF(m_panelRect.width() - size.width(), from.y());
        piece->MoveBackground(from, to, open);
    }
    m_backgroundOpen = open;
}
