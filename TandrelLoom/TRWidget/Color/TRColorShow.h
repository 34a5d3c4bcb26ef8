#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>

class QMimeData;

namespace Tandrel {

// A sunken colour swatch: it reports presses, can be dragged away as a
// colour and takes colours dropped on it.
class TRColorShow : public QFrame {
    Q_OBJECT

public:
    explicit TRColorShow(QWidget* parent = nullptr);
    ~TRColorShow() override;

    // Every change of the colour is announced.
    void SetColor(const QColor& colour);
    const QColor& GetColor() const { return m_color; }

    // The colour as Qt's standard colour data, for a drag.
    QMimeData* CreateDragData() const;

    // The cell number its owner gives it.
    int m_index = 0;

signals:
    void CurrentColorChanged(const QColor& colour);
    void CurrentColorClicked(const QColor& colour, const int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QColor m_color{0, 0, 0};
    bool m_pressed = false;
    QPoint m_pressPosition;
};

}  // namespace Tandrel
