#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>

namespace Tandrel {

// A strip of all hues from white at the top to black at the bottom; a click
// or drag picks the colour under the pointer.
class TRColorBar : public QLabel {
    Q_OBJECT

public:
    TRColorBar();
    ~TRColorBar() override;

    // The colour of the painted strip at a point of the widget; false when
    // nothing is painted there.
    bool PickColor(const QPoint& point);
    const QColor& GetColor() const { return m_color; }

signals:
    // The picked colour; true for a press, false for a move or release.
    void ChangeColorBar(const QColor& colour, bool pressed = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PickClamped(const QPoint& point);

    QColor m_color;
    QPixmap m_spectrum;
};

}  // namespace Tandrel
