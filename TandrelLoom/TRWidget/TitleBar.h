#pragma once

#include "TRWidget/CornerResize.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Tandrel {

// The 25-pixel picture title bar of the program's frameless dialogs and
// popups: a centred title and a close button. Dragging it moves the window;
// dragging one of its two upper corners resizes it.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    // The parent is the window the bar belongs to; its close() is what the
    // close button calls.
    TitleBar(QWidget* parent, const QString& title);
    ~TitleBar() override;

    void SetTitle(const QString& title);
    QString GetTitle() const;
    QToolButton* GetCloseButton() const { return m_closeButton; }

    // Decides from a global position whether a press there resizes the
    // window, and shows the matching cursor.
    void UpdateResizeCursor(const QPoint& globalPosition, bool leftButtonDown);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
    QLabel* m_leftEnd = nullptr;
    QLabel* m_rightEnd = nullptr;
    QHBoxLayout* m_outerLayout = nullptr;
    QFrame* m_titleFrame = nullptr;
    QHBoxLayout* m_innerLayout = nullptr;
    QToolButton* m_closeButton = nullptr;

    QPoint m_pressOffset;    // press point in the window's coordinates
    QPoint m_pressPosition;  // press point in the bar's coordinates
    QRect m_pressGeometry;   // the window's geometry at the press
    // Five pixels from both edges still count as a corner.
    CornerResize m_corners{5};
};

}  // namespace Tandrel
