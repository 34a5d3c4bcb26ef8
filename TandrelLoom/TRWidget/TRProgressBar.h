#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace Tandrel {

// The small frameless progress window of long operations: a text line over a
// bar drawn from three pictures (left cap, stretched middle, right cap). It
// can be dragged with the left button.
class TRProgressBar : public QWidget {
    Q_OBJECT

public:
    // Centred over the parent, whose top-left corner is at position on the
    // screen; without a parent, centred on position itself.
    TRProgressBar(QWidget* parent, const QPoint& position);
    ~TRProgressBar() override;

    // "<text>... <percent>%" and the bar; shows the window when hidden.
    void SetProgress(const QString& text, int percent);
    // "<percent>%" and the bar; shows the window when hidden.
    void SetPercent(int percent);

    QString GetText() const;
    int GetMiddleX() const { return m_middleX; }
    int GetMiddleWidth() const { return m_middleWidth; }
    int GetRightCapX() const { return m_rightCapX; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void UpdateBar(int percent);

    QPixmap m_background;
    QLabel* m_label = nullptr;  // child widget, deleted with the window
    QPixmap m_leftCap;
    QPixmap m_middle;
    QPixmap m_rightCap;

    QPoint m_dragCursor;
    QRect m_dragGeometry;

    int m_leftCapX = 14;
    int m_middleX = 14;
    int m_rightCapX = 14;
    int m_barY = 41;
    int m_middleWidth = 0;
    int m_middleHeight = 0;
};

}  // namespace Tandrel
