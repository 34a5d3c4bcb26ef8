#pragma once

#include <QColor>
#include <QLabel>

namespace Tandrel {

// A square of one fixed colour that reports it when pressed.
class ColorLabel : public QLabel {
    Q_OBJECT

public:
    ColorLabel(int red, int green, int blue);
    ~ColorLabel() override;

    const QColor& GetColor() const { return m_color; }

signals:
    void ChangeColor(const QColor& colour, bool pressed = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const QColor m_color;
};

}  // namespace Tandrel
