#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QPoint>

namespace Tandrel {

// The colour dialog's two-channel field: it spans the two channels that the
// channel id leaves beside the strip's, at the strip's value, with a cross
// at the current colour. A click or drag picks the colour under the
// pointer.
class TRColorPicker : public QFrame {
    Q_OBJECT

public:
    explicit TRColorPicker(QWidget* parent = nullptr);
    ~TRColorPicker() override;

    // Takes the colour and channel id without reporting it.
    void SetFromColor(const QColor& colour, int cid);

    const QColor& GetColor() const { return m_color; }
    int GetChannelId() const { return m_cid; }
    QPoint GetMarker() const { return m_marker; }
    // The horizontal channel's top: 360 when it is the hue.
    int HorizontalTop() const;

    int m_a = 0;
    int m_x = 0;
    int m_y = 0;

public slots:
    void OnChangedColorFromSpinBox(int a, int x, int y);
    void OnSetCID(int cid, int a, int x, int y);
    void OnChangedColorFromLuminancePicker(const QColor& colour, int cid);
    void OnChangedColorFromCustomColor(const QColor& colour, int cid);
    void OnChangedColorFromViewer(const QColor& colour, int cid);

signals:
    // Only after a mouse action on the field.
    void ColorChanged(const QColor& colour, int cid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The cross at the triple's two field channels, scaled to the contents.
    void PlaceMarkerFromValues();
    bool HasField() const;
    void Pick();

    int m_cid = 0;
    bool m_keepMarker = false;
    QColor m_color;
    QPixmap m_field;
    QPoint m_marker;
};

}  // namespace Tandrel
