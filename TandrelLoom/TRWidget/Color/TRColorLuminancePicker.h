#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <memory>

namespace Tandrel {

// The colour dialog's one-channel strip beside the field: it runs through
// the channel the channel id names, with an arrow at the current value. A
// click or drag picks the value under the pointer.
class TRColorLuminancePicker : public QWidget {
    Q_OBJECT

public:
    explicit TRColorLuminancePicker(QWidget* parent = nullptr);
    ~TRColorLuminancePicker() override;

    // Takes the colour and channel id without reporting it.
    void SetFromColor(const QColor& colour, int cid);

    const QColor& GetColor() const { return m_color; }
    int GetChannelId() const { return m_cid; }
    // The strip channel's top: 360 when it is the hue.
    int StripTop() const;
    bool HasCachedStrip() const { return m_strip != nullptr; }

    int m_a = 0;
    int m_x = 0;
    int m_y = 255;

public slots:
    void OnChangedColorFromSpinBox(int a, int x, int y);
    void OnSetCID(int cid, int a, int x, int y);
    void OnChangedColorFromPicker(const QColor& colour, int cid);
    void OnChangedColorFromCustomColor(const QColor& colour, int cid);
    void OnChangedColorFromViewer(const QColor& colour, int cid);

signals:
    // Only after a mouse action on the strip.
    void ColorChanged(const QColor& colour, int cid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool HasStrip() const;
    void PickAt(int y);
    void DropStrip();

    int m_cid = 0;
    std::unique_ptr<QPixmap> m_strip;
    QPoint m_lastPosition;
    QColor m_color = QColor::fromHsv(0, 0, 255);
};

}  // namespace Tandrel
