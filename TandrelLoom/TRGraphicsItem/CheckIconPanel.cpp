/*
 * Lets the panel react to the pointer over its computed rectangle and lays its options out one
 * after another as it opens.
 */
#include "CheckIconPanel.h"

#include "BaseIcon.h"

CheckIconPanel::CheckIconPanel(QGraphicsScene* scene, int kind) : BasePanel(scene, kind)
{
    setAcceptHoverEvents(true);
    setFlag(ItemIsPanel);
}

QRectF CheckIconPanel::boundingRect() const
{
    return m_panelRect;
}

void CheckIconPanel::AnimateOpen(bool open)
{
    // Adding before placing leaves the first slot to the head: 40-pixel options open at x = 42 and
    // 84 in a row, at y = 40 and 80 in a column.
    qreal sum = 0.0;
    for (BaseIcon* icon : m_icons) {
        if (icon->IsHead())
            continue;
        if (!open) {
            icon->Disappear(QPointF(0.0, 0.0));
        } else if (m_vertical) {
            sum += icon->boundingRect().height();
            icon->Appear(QPointF(0.0, sum));
        } else {
            sum += icon->boundingRect().width() + 2.0;
            icon->Appear(QPointF(sum, 0.0));
        }
    }
    ShowOpen(open);
    update();
}

void CheckIconPanel::MoveBy(const QPointF& offset)
{
    moveBy(offset.x(), offset.y());
}
