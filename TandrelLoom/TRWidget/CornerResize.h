#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace Tandrel {

// The upper corners by which a title bar resizes its frameless window: which
// one the pointer is near, the cursor that says so, and the resize a drag
// begun there makes. The bar moves with the window, so a drag is measured
// in the bar's own coordinates.
class CornerResize {
public:
    // reach: how many pixels from both edges still count as the corner.
    explicit CornerResize(int reach) : m_reach(reach) {}

    // Finds the corners of the window's geometry near the global point.
    void Locate(const QRect& window, const QPoint& globalPosition);
    // Nothing is near any more (the resize under way, if any, goes on).
    void Forget();
    // Shows the diagonal cursor on the bar near a corner, the arrow elsewhere;
    // a press starts a resize near a corner and ends one elsewhere.
    void ShowCursor(QWidget& bar, bool pressed);

    bool IsResizing() const { return m_resizing; }

    // One step of a resize drag: offset is the pointer's move in the bar
    // since the press, pressWidth the window's width then. The upper-left
    // corner keeps the lower-right one where it is; the upper-right corner
    // keeps the lower-left one.
    void Drag(QWidget& window, const QPoint& offset, int pressWidth) const;

private:
    int m_reach;
    bool m_nearLeft = false;
    bool m_nearRight = false;
    bool m_nearTop = false;
    bool m_resizing = false;
};

}  // namespace Tandrel
