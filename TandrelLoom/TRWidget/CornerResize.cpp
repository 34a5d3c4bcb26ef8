/*
 * Keeps which window edges the pointer is near and turns drag offsets into new window geometry.
 * ShowCursor and Drag read the flags, so Locate or Forget has to run first.
 */
#include "TRWidget/CornerResize.h"

#include <QWidget>
#include <cstdlib>

namespace Tandrel {

void CornerResize::Locate(const QRect& window, const QPoint& globalPosition)
{
    m_nearLeft = std::abs(globalPosition.x() - window.left()) <= m_reach;
    m_nearRight = std::abs(globalPosition.x() - window.right()) <= m_reach;
    m_nearTop = std::abs(globalPosition.y() - window.top()) <= m_reach;
}

void CornerResize::Forget()
{
    m_nearLeft = m_nearRight = m_nearTop = false;
}

void CornerResize::ShowCursor(QWidget& bar, bool pressed)
{
    const bool upperLeft = m_nearLeft && m_nearTop;
    const bool upperRight = m_nearRight && m_nearTop;
    bar.setCursor(upperLeft ? Qt::SizeFDiagCursor : upperRight ? Qt::SizeBDiagCursor : Qt::ArrowCursor);
    // Hovering leaves m_resizing alone, so only a press can start or end a resize.
    if (pressed)
        m_resizing = upperLeft || upperRight;
}

void CornerResize::Drag(QWidget& window, const QPoint& offset, int pressWidth) const
{
    const QRect geometry = window.geometry();
    if (m_nearTop && m_nearLeft) {
        // The offset is the step since the previous move.
        window.resize(geometry.width() - offset.x(), geometry.height() - offset.y());
        // Reads the width after resize(), since a minimum size may hold it back: with x 100, width
        // 400 and minimum 300, a step of 150 gives width 300 and x 200, so the right side stays at
        // 500.
        window.move(geometry.x() + geometry.width() - window.width(),
                    geometry.y() + geometry.height() - window.height());
    } else if (m_nearTop && m_nearRight) {
        // The left edge stays, so the offset's x is the whole drag since the press.
        window.resize(pressWidth + offset.x(), geometry.height() - offset.y());
        window.move(geometry.x(), geometry.y() + geometry.height() - window.height());
    }
}

}  // namespace Tandrel
