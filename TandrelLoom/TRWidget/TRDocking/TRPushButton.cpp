/*
 * Draws a push button upright, upside down or on its side, with a size hint to match.
 */
#include "TRWidget/TRDocking/TRPushButton.h"

#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace Tandrel {

TRPushButton::TRPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    setObjectName(QStringLiteral("TRPushButton"));
}

TRPushButton::~TRPushButton() = default;

QSize TRPushButton::sizeHint() const
{
    // The padding is added before the sides are swapped: a base hint of 80 by 20 becomes 90 by 35,
    // and 35 by 90 when vertical.
    const QSize hint = QPushButton::sizeHint() + QSize(10, 15);
    return m_orientation == 2 ? hint.transposed() : hint;
}

void TRPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const bool vertical = m_orientation == 2;
    if (!vertical && m_mirrored) {
        painter.rotate(180);
        painter.translate(-width(), -height());
    } else if (vertical && m_mirrored) {
        painter.rotate(-90);
        painter.translate(-height(), 0);
    } else if (vertical) {
        // After these two steps a label point (x, y) lands at (27 - y, x): the label starts at the
        // top, its text runs down, and its row 27 falls on the left edge.
        painter.rotate(90);
        painter.translate(0, -27);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws in the turned coordinates, where a button 25 wide and 90 high is 90 wide and
    // 25 high.
    if (vertical)
        option.rect.setSize(option.rect.size().transposed());
    painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace Tandrel
