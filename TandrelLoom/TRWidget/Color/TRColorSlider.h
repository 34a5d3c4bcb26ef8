#pragma once

#include <QFrame>
#include <QPixmap>
#include <array>

namespace Tandrel {

// One channel strip of a colour slider group: the gradient its channel
// gives while the other channels stay at the group's colour, and a
// triangle under it at the channel's value. A click or drag reports the
// value under the pointer; the group sets the channels.
class TRColorSlider : public QFrame {
    Q_OBJECT

public:
    enum SliderType : int {
        Red = 0,
        Green = 1,
        Blue = 2,
        Hue = 3,
        Sat = 4,
        Val = 5,
        Cyan = 6,
        Magenta = 7,
        Yellow = 8,
        Black = 9,
    };

    explicit TRColorSlider(SliderType type, QWidget* parent = nullptr);
    ~TRColorSlider() override;

    SliderType GetType() const { return m_type; }
    // 360 for the hue strip, 255 for every other.
    int Top() const;
    // Which of the four channels the type edits.
    int ChannelIndex() const;
    // The colour of the gradient at value v with the other channels.
    QRgb GradientColor(int v) const;

    // The group's colour in the group's space (hue 0-360, the rest 0-255).
    std::array<int, 4> m_channels{};

signals:
    // The picked value; true for a press, false for a move or release.
    void ChangeColorSlider(int value, Tandrel::TRColorSlider::SliderType type, bool pressed = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Pick(int x, bool pressed);

    const SliderType m_type;
    QPixmap m_gradient;
};

}  // namespace Tandrel
